/*
 * Reads a ZIP archive held in memory through its central directory and hands each entry's content
 * to a caller's sink piece by piece. open() finds the end record, walks the directory once and
 * keeps an Entry for each record; read() later takes such an Entry, goes to its local header for
 * the stored bytes, and copies or inflates them. Sizes, checksum and method come from the
 * directory alone, and read() compares the first two with what really came out. The archive bytes
 * are borrowed, not copied, so they must outlive the ZipArchive.
 */
#include "updater/zip_archive.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace lucidra::updater {
namespace {

using Error = std::unexpected<std::string>;

constexpr std::uint32_t kEndSignature = 0x06054b50;
constexpr std::uint32_t kCentralSignature = 0x02014b50;
constexpr std::uint32_t kLocalSignature = 0x04034b50;
// The fixed parts of the three records. Names, extra fields and comments of varying length follow
// them, so a record's real length has to be added up from its own fields.
constexpr std::size_t kEndSize = 22, kCentralSize = 46, kLocalSize = 30;
constexpr unsigned kMadeOnUnix = 3;

// What one directory record says about a file. local_offset counts from the start of the archive;
// crc and size describe the unpacked bytes, compressed the stored ones.
struct Entry {
  ZipEntryInfo info;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressed = 0;
  std::uint32_t size = 0;
  std::uint32_t local_offset = 0;
};

// Little-endian fields at a position already checked to lie inside the archive.
std::uint32_t u16(std::span<const unsigned char> b, std::size_t at) {
  return b[at] | (b[at + 1] << 8);
}
// The low half comes first: the bytes 50 4b 05 06 give 0x4b50 | 0x0605 << 16 = 0x06054b50, which
// is kEndSignature. The halves are unsigned, so the shift by 16 cannot overflow a signed int.
std::uint32_t u32(std::span<const unsigned char> b, std::size_t at) {
  return u16(b, at) | (u16(b, at + 2) << 16);
}

std::expected<std::size_t, std::string> find_end(std::span<const unsigned char> b) {
  if (b.size() < kEndSize) return Error("the archive cannot be opened: it is too short");
  // The end record sits last, followed only by a comment of at most 65535 bytes.
  const std::size_t lowest = b.size() > kEndSize + 0xffff ? b.size() - kEndSize - 0xffff : 0;
  // Searches backwards. The test comes before the decrement, so the body also runs for `lowest`
  // and the unsigned index never wraps into it: with 100 bytes and no comment, 79 passes the test
  // and the body sees 78, where 78 + 22 + 0 = 100 fits. Requiring the comment to end exactly at
  // the last byte passes over signature bytes that merely occur inside a comment.
  for (std::size_t at = b.size() - kEndSize + 1; at-- > lowest;)
    if (u32(b, at) == kEndSignature && at + kEndSize + u16(b, at + 20) == b.size()) return at;
  return Error("the archive cannot be opened: it has no end record");
}

// Walks `count` records from `offset`, each of which must end at or before the end record. One bad
// record refuses the whole archive, so callers never see a partial list.
std::expected<std::vector<Entry>, std::string> read_directory(std::span<const unsigned char> b) {
  auto end = find_end(b);
  if (!end) return Error(end.error());
  const std::uint32_t count = u16(b, *end + 10);
  const std::uint32_t offset = u32(b, *end + 16);
  // The two counts differ when the directory is spread over several disks; the all-ones values
  // mark numbers that are kept in zip64 records instead.
  if (u16(b, *end + 4) != 0 || u16(b, *end + 8) != count || count == 0xffff ||
      offset == 0xffffffff)
    return Error("the archive cannot be opened: split and zip64 archives are not read");
  std::vector<Entry> entries;
  std::size_t at = offset;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + kCentralSize > *end || u32(b, at) != kCentralSignature)
      return Error("the archive cannot be opened: its directory is damaged");
    const std::size_t name_length = u16(b, at + 28);
    // With a 9-byte name and neither extra field nor comment this is 46 + 9 = 55, and the next
    // record starts 55 bytes on. It is checked against the end record before the name is read.
    const std::size_t record = kCentralSize + name_length + u16(b, at + 30) + u16(b, at + 32);
    if (at + record > *end) return Error("the archive cannot be opened: its directory is damaged");
    Entry e;
    e.info.name.assign(reinterpret_cast<const char*>(&b[at + kCentralSize]), name_length);
    // The upper half of the external attributes holds a Unix mode only if the upper byte of the
    // "made by" field says Unix. Mode 0120777 masked with 0170000 leaves 0120000, a symbolic link;
    // 0100644 leaves 0100000, a regular file.
    e.info.link = (u16(b, at + 4) >> 8) == kMadeOnUnix &&
                  ((u32(b, at + 38) >> 16) & 0170000) == 0120000;
    e.flags = static_cast<std::uint16_t>(u16(b, at + 8));
    e.method = static_cast<std::uint16_t>(u16(b, at + 10));
    e.crc = u32(b, at + 16);
    e.compressed = u32(b, at + 20);
    e.size = u32(b, at + 24);
    e.local_offset = u32(b, at + 42);
    if (e.compressed == 0xffffffff || e.size == 0xffffffff || e.local_offset == 0xffffffff)
      return Error("the archive cannot be opened: zip64 entries are not read");
    entries.push_back(std::move(e));
    at += record;
  }
  return entries;
}

// The entry's stored bytes, found through its local header.
std::expected<std::span<const unsigned char>, std::string> stored_data(
    std::span<const unsigned char> b, const Entry& e) {
  const std::size_t at = e.local_offset;
  if (at + kLocalSize > b.size() || u32(b, at) != kLocalSignature)
    return Error("the archive is damaged: '" + e.info.name + "' has no local header");
  // The local header has its own name and extra lengths, which may differ from the directory's, so
  // the data's start must come from these.
  const std::size_t start = at + kLocalSize + u16(b, at + 26) + u16(b, at + 28);
  // `start` is checked first, so the subtraction cannot wrap below zero.
  if (start > b.size() || b.size() - start < e.compressed)
    return Error("the archive is damaged: '" + e.info.name + "' is cut short");
  return b.subspan(start, e.compressed);
}

// Inflates `in` into one fixed buffer and passes each filled part to the sink, so memory use does
// not grow with the entry. `crc` and `produced` are carried on from the caller's values. Every way
// out of the loop reaches inflateEnd, which frees zlib's state.
std::expected<void, std::string> inflate_into(std::span<const unsigned char> in,
                                              const ZipArchive::Sink& sink,
                                              const std::string& name, uLong& crc,
                                              std::uint64_t& produced) {
  z_stream z{};
  // Negative window bits mean raw deflate data, as ZIP stores it, without zlib's own header and
  // trailer.
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return Error("zlib could not be initialised");
  z.next_in = const_cast<Bytef*>(in.data());
  z.avail_in = static_cast<uInt>(in.size());
  char buffer[65536];
  int status = Z_OK;
  std::expected<void, std::string> result;
  while (status != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    if (status != Z_OK && status != Z_STREAM_END) {
      result = Error("the archive is damaged: '" + name + "' does not inflate");
      break;
    }
    const std::size_t n = sizeof buffer - z.avail_out;
    // No output, no input left and no end mark: the stream stops too early. Without this test such
    // an entry would go round again for nothing.
    if (n == 0 && status == Z_OK && z.avail_in == 0) {
      result = Error("the archive is damaged: '" + name + "' is cut short");
      break;
    }
    crc = crc32(crc, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
    produced += n;
    // A sink that fails ends the work at once, and its error is returned unchanged.
    if (result = sink({buffer, n}); !result) break;
  }
  inflateEnd(&z);
  return result;
}

}  // namespace

struct ZipArchive::Impl {
  std::span<const unsigned char> bytes;
  std::vector<Entry> entries;
};

// The constructor, the moves and the destructor are defined here because unique_ptr needs the
// complete Impl to delete it. A moved-from archive has no Impl and must not be asked for entries.
ZipArchive::ZipArchive(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ZipArchive::ZipArchive(ZipArchive&&) noexcept = default;
ZipArchive& ZipArchive::operator=(ZipArchive&&) noexcept = default;
ZipArchive::~ZipArchive() = default;

std::expected<ZipArchive, std::string> ZipArchive::open(std::span<const unsigned char> bytes) {
  auto entries = read_directory(bytes);
  if (!entries) return Error(entries.error());
  return ZipArchive(std::make_unique<Impl>(Impl{bytes, std::move(*entries)}));
}

std::size_t ZipArchive::size() const { return impl_->entries.size(); }

// An index past the end throws std::out_of_range from at(); it does not come back as an error
// value.
std::expected<ZipEntryInfo, std::string> ZipArchive::entry(std::size_t index) const {
  return impl_->entries.at(index).info;
}

// The sink receives bytes before the checksum is known, so on failure the caller must discard
// whatever it has taken.
std::expected<void, std::string> ZipArchive::read(std::size_t index, const Sink& sink) const {
  const Entry& e = impl_->entries.at(index);
  if (e.flags & 1) return Error("the archive entry '" + e.info.name + "' is encrypted");
  auto data = stored_data(impl_->bytes, e);
  if (!data) return Error(data.error());
  uLong crc = crc32(0, nullptr, 0);
  std::uint64_t produced = 0;
  if (e.method == Z_DEFLATED) {
    if (auto inflated = inflate_into(*data, sink, e.info.name, crc, produced); !inflated)
      return inflated;
  } else if (e.method == 0) {
    const std::span<const char> plain(reinterpret_cast<const char*>(data->data()), data->size());
    crc = crc32(crc, data->data(), static_cast<uInt>(data->size()));
    produced = data->size();
    if (auto taken = sink(plain); !taken) return taken;
  } else {
    return Error("the archive entry '" + e.info.name + "' uses an unknown compression method");
  }
  // Checked for both methods, against the directory's values. A deflate stream that ends cleanly
  // but gives 90 bytes where the directory says 100 fails here.
  if (crc != e.crc || produced != e.size)
    return Error("the archive is damaged: '" + e.info.name + "' does not match its checksum");
  return {};
}

}  // namespace lucidra::updater
