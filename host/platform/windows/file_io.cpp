#include "platform/file_io.h"

#include <optional>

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

// The kind of a file that is not a regular one, or nothing when it is regular.
std::optional<std::string_view> irregular_kind(HANDLE file) {
  switch (GetFileType(file)) {
    case FILE_TYPE_DISK: break;
    case FILE_TYPE_PIPE: return "a named pipe";
    case FILE_TYPE_CHAR: return "a device";
    default: return std::string_view{};
  }
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileInformationByHandle(file, &info) &&
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
    return "a folder";
  return std::nullopt;
}

// A write that was killed part way leaves its temporary file ".<name>.<pid>.tmp" behind; the
// next write removes such files, so at most one can ever be left. A file that another write
// still has open cannot be deleted and stays.
void remove_stale_temporaries(const std::filesystem::path& path) {
  const std::wstring prefix = L"." + path.filename().wstring() + L".";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((path.parent_path() / (prefix + L"*.tmp")).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::wstring_view name = found.cFileName;
    if (name.size() <= prefix.size() + 4 || !name.starts_with(prefix) || !name.ends_with(L".tmp"))
      continue;
    const std::wstring_view pid = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (pid.find_first_not_of(L"0123456789") != std::wstring_view::npos) continue;
    DeleteFileW((path.parent_path() / std::wstring(name)).c_str());
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

std::expected<std::string, std::string> read_file(const std::filesystem::path& path) {
  // Backup semantics let a folder open too, so that it is named as such below rather than
  // failing as "access denied"; a pipe or device is refused before any read could wait on it.
  Handle file(CreateFileW(path.c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS,
                          nullptr));
  if (!file.valid()) return last_error();
  if (auto kind = irregular_kind(file.get()))
    return std::unexpected(not_regular_file_text(to_utf8(path.wstring()), *kind));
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
  remove_stale_temporaries(path);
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
