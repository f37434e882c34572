/*
 * Takes the functions from the libsodium linked into the program and initialises it once; C++ runs
 * a function's static initialisers once even when several threads call first.
 */
#include "updater/sodium_library.h"

namespace lucidra::updater {

std::expected<const SodiumLibrary*, std::string> sodium() {
  static const SodiumLibrary library{&sodium_base642bin, &sodium_bin2hex, &randombytes_buf,
                                     &crypto_generichash, &crypto_sign_verify_detached};
  // sodium_init gives 1 when the library was initialised before, so only a negative result is a
  // failure.
  static const bool ready = sodium_init() >= 0;
  if (!ready) return std::unexpected("libsodium could not be initialised");
  return &library;
}

}  // namespace lucidra::updater
