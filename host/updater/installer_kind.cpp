/*
 * Compares the start of the data with one signature after another and returns the kind of the
 * first match; the bytes after it are not looked at.
 */
#include "updater/installer_kind.h"

#include <algorithm>
#include <initializer_list>

namespace lucidra::updater {
namespace {

// The size test comes first so that std::equal cannot read past short data; empty data matches no
// signature.
bool begins_with(std::span<const unsigned char> data, std::initializer_list<unsigned char> magic) {
  return data.size() >= magic.size() && std::equal(magic.begin(), magic.end(), data.begin());
}

}  // namespace

std::expected<InstallerKind, std::string> installer_kind(std::span<const unsigned char> data) {
  if (begins_with(data, {0x50, 0x4B, 0x03, 0x04}) || begins_with(data, {0x50, 0x4B, 0x05, 0x06}) ||
      begins_with(data, {0x50, 0x4B, 0x07, 0x08}) ||
      begins_with(data, {0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}))
    return InstallerKind::zip;
  // Two bytes suffice, so other Windows executables count as nsis too.
  if (begins_with(data, {0x4D, 0x5A})) return InstallerKind::nsis;
  if (begins_with(data, {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1}))
    return InstallerKind::msi;
  if (begins_with(data, {0x7F, 0x45, 0x4C, 0x46})) return InstallerKind::elf;
  return std::unexpected("the download is of an unknown installer format");
}

}  // namespace lucidra::updater
