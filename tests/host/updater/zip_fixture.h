// Builds zip archives in memory with libzip, including entries a safe unpacker must refuse.
#pragma once

#include <zip.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures.h"

namespace lucidra::updater::testing {

// A name ending in a slash makes a directory, and its content is not used. Without a unix_mode the
// attributes stay as libzip sets them.
struct ZipEntry {
  std::string name;
  std::string content;
  std::optional<unsigned> unix_mode;  // e.g. 0120777 for a symbolic link
};

inline std::string make_zip(const std::vector<ZipEntry>& entries) {
  TempDir dir;
  const auto path = dir / "archive.zip";
  int error = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive) throw std::runtime_error("zip_open failed");
  for (const auto& entry : entries) {
    // The last argument 0 leaves the buffer with the caller, and libzip reads it only in
    // zip_close, so the entries must stay alive until then.
    zip_source_t* source =
        zip_source_buffer(archive, entry.content.data(), entry.content.size(), 0);
    const zip_int64_t index =
        entry.name.ends_with('/')
            ? zip_dir_add(archive, entry.name.c_str(), ZIP_FL_ENC_UTF_8)
            : zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
    // zip_file_add takes over the source, but zip_dir_add does not use it, so it is freed here.
    if (entry.name.ends_with('/')) zip_source_free(source);
    if (index < 0) throw std::runtime_error("cannot add " + entry.name);
    if (entry.unix_mode)
      zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX,
                                       *entry.unix_mode << 16);
  }
  // The archive reaches the disk only in this call, so reading it back has to come afterwards.
  if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
  return read_text(path);
}

inline std::span<const unsigned char> bytes_of(const std::string& s) {
  return {reinterpret_cast<const unsigned char*>(s.data()), s.size()};
}

}  // namespace lucidra::updater::testing
