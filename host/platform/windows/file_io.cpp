#include "platform/file_io.h"

#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() { close(); }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;

  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  bool close() {
    bool ok = !valid() || CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
    return ok;
  }

 private:
  HANDLE handle_;
};

std::unexpected<std::string> last_error() { return std::unexpected(os_error_text(GetLastError())); }

}  // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error();
  std::string content;
  char buffer[16384];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr)) return last_error();
    if (read == 0) break;
    content.append(buffer, read);
  }
  return content;
}

std::expected<void, std::string> replace_file(const std::filesystem::path& path,
                                              std::string_view content) {
  auto temp = path.parent_path() / (L"." + path.filename().wstring() + L"." +
                                    std::to_wstring(GetCurrentProcessId()) + L".tmp");
  Handle file(CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.valid()) return last_error();

  auto fail = [&] {
    DWORD error = GetLastError();
    file.close();
    DeleteFileW(temp.c_str());
    return std::unexpected(os_error_text(error));
  };
  while (!content.empty()) {
    DWORD written = 0;
    if (!WriteFile(file.get(), content.data(), static_cast<DWORD>(content.size()), &written,
                   nullptr))
      return fail();
    content.remove_prefix(written);
  }
  // Flushed before the rename, so a crash cannot leave an empty settings file behind.
  if (!FlushFileBuffers(file.get()) || !file.close()) return fail();
  if (!MoveFileExW(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return fail();
  return {};
}

}  // namespace lucidra::platform
