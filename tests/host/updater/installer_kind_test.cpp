/*
 * Checks that installer_kind recognises a download by its leading bytes alone and gives no value
 * for anything else.
 */
#include "updater/installer_kind.h"

#include <gtest/gtest.h>

namespace lucidra::updater {
namespace {

TEST(InstallerKind, TellsTheKindByTheFirstBytes) {
  using Bytes = std::vector<unsigned char>;
  // Bytes after the prefix do not matter. The zip form with 0x30 0x30 counts only when a normal
  // local header follows at once; without it, the same four bytes are in the unknown table.
  const std::pair<Bytes, InstallerKind> known[] = {
      {{0x50, 0x4B, 0x03, 0x04, 0}, InstallerKind::zip},
      {{0x50, 0x4B, 0x05, 0x06}, InstallerKind::zip},
      {{0x50, 0x4B, 0x07, 0x08}, InstallerKind::zip},
      {{0x50, 0x4B, 0x30, 0x30, 0x50, 0x4B, 0x03, 0x04}, InstallerKind::zip},
      {{'M', 'Z'}, InstallerKind::nsis},
      {{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1, 0}, InstallerKind::msi},
      {{0x7F, 'E', 'L', 'F', 2, 1, 1}, InstallerKind::elf},
  };
  for (const auto& [bytes, kind] : known) {
    auto found = installer_kind(bytes);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, kind);
  }
  // Mostly prefixes cut short, which must neither match nor be read past their end. Lower-case
  // "mz" shows that case matters.
  const Bytes unknown[] = {{},
                           {'M'},
                           {'m', 'z'},
                           {0x50, 0x4B, 0x03},
                           {0x50, 0x4B, 0x30, 0x30},
                           {0xD0, 0xCF, 0x11, 0xE0},
                           {0x7F, 'E', 'L'},
                           {'#', '!', '/'}};
  for (const auto& bytes : unknown) EXPECT_FALSE(installer_kind(bytes).has_value());
}

}  // namespace
}  // namespace lucidra::updater
