/*
 * Reads a zip archive through libzip directly from the caller's memory. open passes ownership from
 * the source to the zip_t and on to Impl, which closes it; entry and read then address entries by
 * index, from 0 to size() - 1.
 */
#include "updater/zip_archive.h"

#include <zip.h>

namespace lucidra::updater {

struct ZipArchive::Impl {
  zip_t* archive = nullptr;
  // zip_discard closes the archive without writing and releases its source as well.
  ~Impl() {
    if (archive) zip_discard(archive);
  }
};

ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here, where Impl is complete: unique_ptr needs the full type to delete it.
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::expected<ZipArchive, std::string> ZipArchive::open(std::span<const unsigned char> bytes) {
  zip_error_t error;
  zip_error_init(&error);
  // The 0 tells libzip not to free the buffer, which stays the caller's.
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  zip_t* archive =
      source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
  if (!archive) {
    // libzip takes the source over only when opening succeeds; after a failure it must be freed
    // here.
    if (source) zip_source_free(source);
    // Copied into a string first, because zip_error_fini releases the text libzip returned.
    std::string text = std::string("the archive cannot be opened: ") + zip_error_strerror(&error);
    zip_error_fini(&error);
    return std::unexpected(text);
  }
  zip_error_fini(&error);
  auto impl = std::make_unique<Impl>();
  impl->archive = archive;
  return ZipArchive(std::move(impl));
}

std::size_t ZipArchive::size() const {
  return static_cast<std::size_t>(zip_get_num_entries(impl_->archive, 0));
}

std::expected<ZipEntryInfo, std::string> ZipArchive::entry(std::size_t index) const {
  const char* name = zip_get_name(impl_->archive, index, ZIP_FL_ENC_GUESS);
  if (!name) return std::unexpected("the archive has an entry without a name");
  ZipEntryInfo info{name};
  zip_uint8_t opsys = 0;
  zip_uint32_t attributes = 0;
  // If the attributes cannot be read, the entry counts as no link.
  if (zip_file_get_external_attributes(impl_->archive, index, 0, &opsys, &attributes) == 0) {
    constexpr zip_uint32_t type_mask = 0170000, link_type = 0120000;
    // Unix systems keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0120777, and the
    // mask leaves 0120000, a symbolic link.
    info.link = opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & type_mask) == link_type;
  }
  return info;
}

std::expected<void, std::string> ZipArchive::read(std::size_t index, const Sink& sink) const {
  std::unique_ptr<zip_file_t, decltype(&zip_fclose)> in(zip_fopen_index(impl_->archive, index, 0),
                                                        zip_fclose);
  if (!in)
    return std::unexpected(std::string("cannot read from the archive: ") +
                           zip_strerror(impl_->archive));
  char buffer[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(in.get(), buffer, sizeof buffer);
    // libzip compares the checksum at the entry's end, so the sink may have received pieces before
    // damage shows; they count only when read succeeds.
    if (n < 0)
      return std::unexpected(std::string("the archive is damaged: ") +
                             zip_file_strerror(in.get()));
    if (n == 0) return {};
    // The sink's own error ends the reading and is returned unchanged; the unique_ptr closes the
    // entry.
    if (auto taken = sink({buffer, static_cast<std::size_t>(n)}); !taken) return taken;
  }
}

}  // namespace lucidra::updater
