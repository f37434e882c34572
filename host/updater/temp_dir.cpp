/*
 * Draws a random name and lets create_directory decide whether it is free, so no gap lies between
 * a test and the creation. The random bytes come from libsodium, so without it the call ends
 * before the disk is touched.
 */
#include "updater/temp_dir.h"

#include <system_error>

#include "updater/path_text.h"
#include "updater/sodium_library.h"

namespace lucidra::updater {

std::expected<std::filesystem::path, std::string> make_temp_dir(
    const std::filesystem::path& parent) {
  auto library = sodium();
  if (!library) return std::unexpected(library.error());
  for (int attempt = 0; attempt < 16; ++attempt) {
    unsigned char random[8];
    (*library)->randombytes_buf(random, sizeof random);
    // Two digits for each byte and the closing zero: 8 bytes need 17 characters.
    char hex[2 * sizeof random + 1];
    (*library)->bin2hex(hex, sizeof hex, random, sizeof random);
    const auto dir = parent / (std::string("lucidra-update-") + hex);
    std::error_code ec;
    // create_directory reports false, not an error, for a folder that is there already.
    if (std::filesystem::create_directory(dir, ec)) {
      std::filesystem::permissions(dir, std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::replace, ec);
      return dir;
    }
    // A taken name leaves ec clear and the loop draws another; a real error would only repeat, so
    // it ends the call.
    if (ec)
      return std::unexpected("cannot create a folder in " + utf8_of(parent) + ": " + ec.message());
  }
  return std::unexpected("cannot find a free folder name in " + utf8_of(parent));
}

}  // namespace lucidra::updater
