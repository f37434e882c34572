/*
 * Unpacks an archive entry by entry into a folder and picks the installer among the files written.
 * unpack_zip opens the archive and lets unpack_entries check each name before anything is created
 * for it; write_entry then streams the content to disk. One byte budget is shared by all entries.
 * The first refusal ends the work, and unpack_zip then empties the folder.
 */
#include "updater/zip_unpack.h"

#include <fstream>
#include <set>

#include "base/utf8.h"
#include "updater/path_text.h"
#include "updater/zip_archive.h"

namespace lucidra::updater {
namespace {

using Error = std::unexpected<std::string>;

// Only plain relative names with "/" separators: no root, drive, backslash, "." or "..".
bool safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find_first_of("\\:") != std::string_view::npos)
    return false;
  // One final slash marks a folder and is dropped. "a//" still fails: it becomes "a/", whose
  // second part is empty.
  if (name.back() == '/') name.remove_suffix(1);
  while (true) {
    auto end = name.find('/');
    auto part = name.substr(0, end);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) return true;
    name.remove_prefix(end + 1);
  }
}

// Streams one entry to `target`, replacing a file already there. `budget` is what the whole
// archive may still write, and is lowered in place for the entries that follow.
std::expected<void, std::string> write_entry(const ZipArchive& archive, std::size_t index,
                                             const std::filesystem::path& target,
                                             std::uint64_t& budget) {
  std::ofstream out(target, std::ios::binary);
  if (!out) return Error("cannot write " + utf8_of(target));
  auto read = archive.read(index, [&](std::span<const char> piece) -> std::expected<void, std::string> {
    // Compared before subtracting, so the unsigned budget cannot wrap, and before writing, so the
    // limit is never passed on disk. With 100 left, pieces of 60 and 50 leave 40 and then refuse.
    if (piece.size() > budget) return Error("the archive unpacks to too many bytes");
    budget -= piece.size();
    if (!out.write(piece.data(), static_cast<std::streamsize>(piece.size())))
      return Error("cannot write " + utf8_of(target));
    return {};
  });
  if (!read) return read;
  // Closing flushes what is still buffered, so a full disk may show only here.
  out.close();
  if (!out) return Error("cannot write " + utf8_of(target));
  return {};
}

std::expected<std::vector<std::string>, std::string> unpack_entries(
    const ZipArchive& archive, const std::filesystem::path& dir, std::uint64_t budget) {
  std::vector<std::string> files;
  std::set<std::string> seen;
  for (std::size_t index = 0; index < archive.size(); ++index) {
    auto entry = archive.entry(index);
    if (!entry) return Error(entry.error());
    std::string name = entry->name;
    // Comes first, because the later errors quote the name.
    if (!base::is_valid_utf8(name)) return Error("the archive has an entry whose name is not UTF-8");
    if (!safe_name(name)) return Error("the archive entry '" + name + "' would leave its folder");
    if (entry->link) return Error("the archive entry '" + name + "' is a link");
    const bool directory = name.back() == '/';
    if (directory) name.pop_back();
    // The final slash is already gone, so a folder "a/" and a file "a" count as the same name.
    if (!seen.insert(name).second) return Error("the archive entry '" + name + "' occurs twice");
    const auto target = dir / path_from_utf8(name);
    std::error_code ec;
    // An archive need not list its folders, so a file's parents are created on demand; "a/b.txt"
    // works without an entry "a/".
    std::filesystem::create_directories(directory ? target : target.parent_path(), ec);
    if (ec) return Error("cannot create " + utf8_of(target) + ": " + ec.message());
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
  // A failure to open returns before anything is written, so there is nothing to clear away.
  auto archive = ZipArchive::open(bytes);
  if (!archive) return Error(archive.error());
  auto files = unpack_entries(*archive, dir, max_total);
  if (!files) {
    // Nothing of a refused archive stays; the folder is ours and holds no links.
    std::error_code ec;
    // Removes what the folder contains but keeps the folder itself.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
      std::filesystem::remove_all(entry.path(), ec);
  }
  return files;
}

// `files` must hold names with "/" separators, as unpack_zip gives them. From "docs/a.exe",
// "readme.txt" and "setup.msi" it picks "setup.msi". The comparison is case-sensitive, so
// "Setup.EXE" does not count, and a bare ".exe" is too short.
std::expected<std::string, std::string> pick_installer(const std::vector<std::string>& files) {
  for (const auto& name : files) {
    if (name.find('/') != std::string::npos) continue;
    if (name.size() > 4 && (name.ends_with(".exe") || name.ends_with(".msi"))) return name;
  }
  return Error("the archive holds no installer (.exe or .msi) at its top");
}

}  // namespace lucidra::updater
