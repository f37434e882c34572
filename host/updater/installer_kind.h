// What a verified download is, told by its first bytes.
#pragma once

#include <expected>
#include <span>
#include <string>

namespace lucidra::updater {

enum class InstallerKind {
  zip,   // an archive holding an NSIS installer or an MSI package
  nsis,  // a Windows executable ("MZ")
  msi,   // a compound file
  elf,   // a Linux executable, which replaces the program's own file
};

std::expected<InstallerKind, std::string> installer_kind(std::span<const unsigned char> data);

}  // namespace lucidra::updater
