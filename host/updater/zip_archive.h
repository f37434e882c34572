// Read access to a zip archive in memory, behind one small interface: libzip on Linux, a reader
// over zlib's inflate on Windows. The rules for unpacking (zip_unpack.h) sit above it.
#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <memory>
#include <span>
#include <string>

namespace lucidra::updater {

struct ZipEntryInfo {
  std::string name;  // UTF-8, as stored; a folder's name ends in "/"
  bool link = false;  // a symbolic link made on a Unix system
};

class ZipArchive {
 public:
  // Receives the content of an entry piece by piece; an error stops the reading.
  using Sink = std::function<std::expected<void, std::string>(std::span<const char>)>;

  // `bytes` must outlive the archive.
  static std::expected<ZipArchive, std::string> open(std::span<const unsigned char> bytes);

  ZipArchive(ZipArchive&&) noexcept;
  ZipArchive& operator=(ZipArchive&&) noexcept;
  ~ZipArchive();

  std::size_t size() const;
  std::expected<ZipEntryInfo, std::string> entry(std::size_t index) const;
  // Fails when the stored data is damaged (its checksum or size do not match).
  std::expected<void, std::string> read(std::size_t index, const Sink& sink) const;

 private:
  struct Impl;
  explicit ZipArchive(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace lucidra::updater
