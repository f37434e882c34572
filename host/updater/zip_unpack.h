// Unpacking an installer archive into a folder of our own, every entry kept inside it.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace lucidra::updater {

// Gives the names of the files written, in the archive's order. Refuses the whole archive,
// leaving `dir` empty, when an entry is a link, names an absolute path or climbs out with "..",
// when a name occurs twice, or when the files would exceed `max_total` bytes together.
std::expected<std::vector<std::string>, std::string> unpack_zip(
    std::span<const unsigned char> archive, const std::filesystem::path& dir,
    std::uint64_t max_total);

// Among the files at the top of the archive, in its order, the first whose extension is
// exactly "exe" or "msi".
std::expected<std::string, std::string> pick_installer(const std::vector<std::string>& files);

}  // namespace lucidra::updater
