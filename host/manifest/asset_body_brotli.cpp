/*
 * Streams the packed bytes through a 16 KiB buffer into a growing string, so the unpacked size
 * need not be known beforehand.
 */
#include <brotli/decode.h>

#include <array>

#include "manifest/asset_body.h"

namespace lucidra::manifest {

std::expected<std::string, std::string> unpack_asset_body(std::span<const std::uint8_t> in) {
  BrotliDecoderState* st = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (!st) return std::unexpected(std::string("cannot create a Brotli decoder"));
  std::string out;
  std::array<std::uint8_t, 16384> buf;
  const std::uint8_t* next_in = in.data();
  std::size_t avail_in = in.size();
  BrotliDecoderResult r;
  do {
    std::uint8_t* next_out = buf.data();
    std::size_t avail_out = buf.size();
    r = BrotliDecoderDecompressStream(st, &avail_in, &next_in, &avail_out, &next_out, nullptr);
    // What the decoder left unused in the buffer is subtracted, so a last round with 100 bytes
    // appends just those.
    out.append(reinterpret_cast<const char*>(buf.data()), buf.size() - avail_out);
  } while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(st);
  // Truncated input ends the loop with a request for more input, so it fails here too.
  if (r != BROTLI_DECODER_RESULT_SUCCESS)
    return std::unexpected(std::string("asset data is corrupt"));
  return out;
}

}  // namespace lucidra::manifest
