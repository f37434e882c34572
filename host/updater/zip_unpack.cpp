#include "updater/zip_unpack.h"

#include <zip.h>

#include <fstream>
#include <memory>

namespace lucidra::updater {
namespace {

using Error = std::unexpected<std::string>;

// Only plain relative names with "/" separators: no root, drive, backslash, "." or "..".
bool safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find_first_of("\\:") != std::string_view::npos)
    return false;
  if (name.back() == '/') name.remove_suffix(1);
  while (true) {
    auto end = name.find('/');
    auto part = name.substr(0, end);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    name.remove_prefix(end + 1);
  }
}

bool is_link(zip_t* archive, zip_uint64_t index) {
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0) return false;
  constexpr zip_uint32_t type_mask = 0170000, link_type = 0120000;
  return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & type_mask) == link_type;
}

std::expected<void, std::string> write_entry(zip_t* archive, zip_uint64_t index,
                                             const std::filesystem::path& target,
                                             std::uint64_t& budget) {
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(archive, index, 0),
                                                        zip_fclose);
  if (!in) return Error(std::string("cannot read from the archive: ") + zip_strerror(archive));
  std::ofstream out(target, std::ios::binary);
  if (!out) return Error("cannot write " + target.string());
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    if (n < 0) return Error(std::string("the archive is damaged: ") + zip_file_strerror(in.get()));
    if (n == 0) break;
    if (static_cast<std::uint64_t>(n) > budget)
      return Error("the archive unpacks to too many bytes");
    budget -= static_cast<std::uint64_t>(n);
    if (!out.write(buffer, n)) return Error("cannot write " + target.string());
  }
  out.close();
  if (!out) return Error("cannot write " + target.string());
  return {};
}

std::expected<std::vector<std::string>, std::string> unpack_entries(
    zip_t* archive, const std::filesystem::path& dir, std::uint64_t budget) {
  std::vector<std::string> files;
  const zip_int64_t count = zip_get_num_entries(archive, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const auto index = static_cast<zip_uint64_t>(i);
    const char* raw = zip_get_name(archive, index, ZIP_FL_ENC_GUESS);
    if (!raw) return Error("the archive has an entry without a name");
    std::string name = raw;
    if (!safe_name(name)) return Error("the archive entry '" + name + "' would leave its folder");
    if (is_link(archive, index)) return Error("the archive entry '" + name + "' is a link");
    const bool directory = name.back() == '/';
    if (directory) name.pop_back();
    const auto target = dir / std::filesystem::path(name);
    std::error_code ec;
    std::filesystem::create_directories(directory ? target : target.parent_path(), ec);
    if (ec) return Error("cannot create " + target.string() + ": " + ec.message());
    if (directory) continue;
    if (auto written = write_entry(archive, index, target, budget); !written)
      return Error(written.error());
    files.push_back(name);
  }
  return files;
}

}  // namespace

std::expected<std::vector<std::string>, std::string> unpack_zip(
    std::span<const unsigned char> bytes, const std::filesystem::path& dir,
    std::uint64_t max_total) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!archive) {
    if (source) zip_source_free(source);
    std::string text = std::string("the archive cannot be opened: ") + zip_error_strerror(&error);
    zip_error_fini(&error);
    return Error(text);
  }
  zip_error_fini(&error);
  auto files = unpack_entries(archive, dir, max_total);
  zip_discard(archive);
  if (!files) {
    // Nothing of a refused archive stays; the folder is ours and holds no links.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      std::filesystem::remove_all(entry.path(), ec);
  }
  return files;
}

std::expected<std::string, std::string> pick_installer(const std::vector<std::string>& files) {
  for (const auto& name : files) {
    if (name.find('/') != std::string::npos) continue;
    if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".msi"))) return name;
  }
  return Error("the archive holds no installer (.exe or .msi) at its top");
}

}  // namespace lucidra::updater
