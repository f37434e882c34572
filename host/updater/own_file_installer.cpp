/*
 * Looks up the program's own file only when the install step runs, then hands the download to
 * replace_executable_installer for that path.
 */
#include "updater/own_file_installer.h"

#include "platform/executable_file.h"

namespace lucidra::updater {

Installer own_file_installer() {
  return [](const VerifiedDownload& download) -> std::expected<void, std::string> {
    auto file = platform::own_executable_file();
    if (!file) return std::unexpected(file.error());
    return replace_executable_installer(*file)(download);
  };
}

}  // namespace lucidra::updater
