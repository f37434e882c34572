/*
 * Feeds archives built in memory to unpack_zip and its list of names to pick_installer. The good
 * case pins the order of the list and the choice of installer. The refusals look at the disk as
 * well as the error, because a rejected archive must leave nothing behind, not even the good
 * entries that came before the bad one.
 */
#include "updater/zip_unpack.h"

#include <gtest/gtest.h>

#include "zip_fixture.h"

namespace lucidra::updater {
namespace {

using testing::bytes_of;
using testing::make_zip;
using testing::TempDir;

// Includes directories, so an empty leftover folder shows too. Sorted because directory iteration
// has no defined order.
std::vector<std::string> listing(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    names.push_back(std::filesystem::relative(entry.path(), dir).string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(ZipUnpack, UnpacksInArchiveOrderAndPicksTheFirstTopInstaller) {
  TempDir dir;
  const auto archive = make_zip({{"readme.txt", "read me", {}},
                                 {"sub/", "", {}},
                                 {"sub/inner.exe", "MZ inner", {}},
                                 {"Setup.EXE", "MZ upper", {}},
                                 {"Lucidra_1.0.1_x64-setup.exe", "MZ setup", 0100755},
                                 {"lucidra.msi", "msi", {}}});
  auto files = unpack_zip(bytes_of(archive), dir.path(), 1 << 20);
  ASSERT_TRUE(files.has_value()) << files.error();
  // The entry "sub/" is missing from the list: files are reported, directories are not.
  EXPECT_EQ(*files, (std::vector<std::string>{"readme.txt", "sub/inner.exe", "Setup.EXE",
                                              "Lucidra_1.0.1_x64-setup.exe", "lucidra.msi"}));
  EXPECT_EQ(testing::read_text(dir / "sub/inner.exe"), "MZ inner");
  // "sub/inner.exe" is not at the top and "Setup.EXE" fails because the extension is matched by
  // case, so the third program wins.
  EXPECT_EQ(pick_installer(*files), "Lucidra_1.0.1_x64-setup.exe");
  // Position decides and not the kind: c.msi stands before d.exe.
  EXPECT_EQ(pick_installer({"a.txt", "x/b.exe", "c.msi", "d.exe"}), "c.msi");
  // Each name fails for its own reason: wrong extension, inside a folder, wrong case, nothing
  // before the extension, and an extension that is not last.
  EXPECT_FALSE(pick_installer({"a.txt", "x/b.exe", "c.Msi", ".exe", "setup.exe.txt"}).has_value());
}

TEST(ZipUnpack, RefusesArchivesThatReachOutOrExplode) {
  const std::string ok = "MZ fine";
  const std::pair<std::vector<testing::ZipEntry>, const char*> cases[] = {
      {{{"setup.exe", ok, {}}, {"../evil.exe", "x", {}}}, "leave its folder"},
      {{{"/tmp/evil.exe", "x", {}}}, "leave its folder"},
      {{{"a/../../evil.exe", "x", {}}}, "leave its folder"},
      {{{"a/./b.exe", "x", {}}}, "leave its folder"},
      {{{"C:evil.exe", "x", {}}}, "leave its folder"},
      {{{"..\\evil.exe", "x", {}}}, "leave its folder"},
      {{{"setup.exe", ok, {}}, {"link.exe", "/usr/bin/sh", 0120777}}, "is a link"},
      {{{"setup.exe", std::string(5000, 'x'), {}}}, "too many bytes"},
      {{{"a.exe", std::string(3000, 'x'), {}}, {"b.exe", std::string(3000, 'x'), {}}},
       "too many bytes"},
  };
  for (const auto& [entries, error] : cases) {
    TempDir parent;
    // Unpacking one level below the temporary directory means that a file written through "../"
    // would land in parent, where the listing sees it.
    const auto dir = parent / "unpacked";
    std::filesystem::create_directory(dir);
    // With a limit of 4096 the single entry of 5000 bytes is too large by itself, while the two of
    // 3000 bytes pass one by one and fail only on their sum of 6000.
    auto files = unpack_zip(bytes_of(make_zip(entries)), dir, 4096);
    ASSERT_FALSE(files.has_value()) << entries.back().name;
    EXPECT_NE(files.error().find(error), std::string::npos)
        << entries.back().name << ": " << files.error();
    EXPECT_EQ(listing(parent.path()), std::vector<std::string>{"unpacked"}) << entries.back().name;
  }
}

TEST(ZipUnpack, RefusesAnEntryThatOccursTwice) {
  // libzip will not write the same name twice; rename the second entry in the finished bytes.
  std::string archive = make_zip({{"setup.exe", "MZ first", {}}, {"setup.ex_", "MZ second", {}}});
  // A zip holds each name twice, in the local header and in the central directory, so both are
  // changed. Offset 8 is the underscore, and a name of equal length leaves the archive's offsets
  // valid.
  for (auto at = archive.find("setup.ex_"); at != std::string::npos; at = archive.find("setup.ex_"))
    archive[at + 8] = 'e';
  TempDir dir;
  auto files = unpack_zip(bytes_of(archive), dir.path(), 1 << 20);
  EXPECT_FALSE(files.has_value());
  EXPECT_TRUE(listing(dir.path()).empty());
}

TEST(ZipUnpack, RefusesDamagedArchives) {
  TempDir dir;
  std::string archive = make_zip({{"setup.exe", std::string(10000, 'q'), {}}});
  // The central directory stands at the end of a zip, so half the bytes lack the index needed to
  // open it.
  EXPECT_FALSE(unpack_zip(bytes_of(archive.substr(0, archive.size() / 2)), dir.path(), 1 << 20));
  // A changed byte of the compressed data fails its checksum.
  archive[archive.find("setup.exe") + 20] ^= 0x55;
  EXPECT_FALSE(unpack_zip(bytes_of(archive), dir.path(), 1 << 20));
  // Both attempts used the same directory, so this covers the cut archive and the altered one.
  EXPECT_TRUE(listing(dir.path()).empty());
}

}  // namespace
}  // namespace lucidra::updater
