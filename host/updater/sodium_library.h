// The few libsodium functions the updater calls, reached through one table in both programs. The
// Linux program links libsodium; the Windows program loads libsodium.dll from its own folder only
// when the updater first needs it, because that DLL needs the Visual C++ runtime: a machine
// without the runtime still starts the program, and only the update says what is missing.
#pragma once

#include <sodium.h>

#include <expected>
#include <string>

namespace lucidra::updater {

struct SodiumLibrary {
  decltype(&::sodium_base642bin) base642bin;
  decltype(&::sodium_bin2hex) bin2hex;
  decltype(&::randombytes_buf) randombytes_buf;
  decltype(&::crypto_generichash) generichash;
  decltype(&::crypto_sign_verify_detached) sign_verify_detached;
};

// The functions with libsodium initialised, or why libsodium is not available. The first call
// loads and initialises; every later call, from any thread, gives the same answer.
std::expected<const SodiumLibrary*, std::string> sodium();

}  // namespace lucidra::updater
