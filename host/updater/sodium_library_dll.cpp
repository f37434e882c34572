#include <windows.h>

#include "platform/executable_file.h"
#include "platform/windows/os_text.h"
#include "updater/path_text.h"
#include "updater/sodium_library.h"

namespace lucidra::updater {
namespace {

constexpr const char* kNeeds =
    "libsodium.dll checks the update's signature and needs the Microsoft Visual C++ runtime "
    "(VCRUNTIME140.dll)";

std::expected<SodiumLibrary, std::string> load() {
  auto program = platform::own_executable_file();
  if (!program) return std::unexpected(program.error());
  const std::filesystem::path file = program->parent_path() / L"libsodium.dll";
  // The program's folder alone, never the current folder or PATH: a DLL planted there would run
  // inside the updater. Its own imports come from its folder and the system folder.
  HMODULE module = LoadLibraryExW(file.c_str(), nullptr,
                                  LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (!module)
    return std::unexpected("cannot load " + utf8_of(file) + ": " +
                           platform::os_error_text(GetLastError()) + "; " + kNeeds);
  const char* missing = nullptr;
  auto find = [&]<typename Function>(const char* name, Function& out) {
    out = reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    if (!out && !missing) missing = name;
  };
  SodiumLibrary library{};
  decltype(&::sodium_init) init = nullptr;
  find("sodium_init", init);
  find("sodium_base642bin", library.base642bin);
  find("sodium_bin2hex", library.bin2hex);
  find("randombytes_buf", library.randombytes_buf);
  find("crypto_generichash", library.generichash);
  find("crypto_sign_verify_detached", library.sign_verify_detached);
  if (missing) return std::unexpected(utf8_of(file) + " has no function " + missing);
  if (init() < 0) return std::unexpected("libsodium could not be initialised");
  return library;
}

}  // namespace

std::expected<const SodiumLibrary*, std::string> sodium() {
  // Loaded once; the module stays for the life of the process.
  static const std::expected<SodiumLibrary, std::string> library = load();
  if (!library) return std::unexpected(library.error());
  return &*library;
}

}  // namespace lucidra::updater
