/*
 * Runs prepare_windows_installer against a temporary directory, then checks both the command it
 * returns and what it leaves on disk. A successful call must put the installer in a new folder
 * directly under temp_parent and return a command that names that file. A refused call must leave
 * temp_parent empty. The archives are built in memory by make_zip.
 */
#include "updater/installer_file.h"

#include <gtest/gtest.h>

#include "zip_fixture.h"

namespace lucidra::updater {
namespace {

using testing::make_zip;
using testing::read_text;
using testing::TempDir;

// Lists files as well as folders, but only direct entries, so an empty result means that nothing
// at all was left in the directory.
std::vector<std::filesystem::path> folders_in(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> out;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) out.push_back(entry.path());
  return out;
}

TEST(WindowsInstaller, WritesTheInstallerIntoANewFolder) {
  TempDir temp;
  const WindowsInstallOptions options{.current_args = {"lucidra://auth/callback?token=t"},
                                      .system_root = "C:\\Windows",
                                      .temp_parent = temp.path()};
  const std::string nsis = "MZ" + std::string(300, 'n');
  const std::string msi = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1" + std::string(300, 'm');
  const std::string inner = "MZ inner installer";
  const std::string zip =
      make_zip({{"notes.txt", "n", {}}, {"Lucidra_1.0.1_x64-setup.exe", inner, {}}});
  struct Case {
    VerifiedDownload download;
    std::string extension;
    std::string content;
    // Empty for the MSI, whose parameters hold a folder name that the test cannot know beforehand;
    // the program is compared instead.
    std::string parameters;
  } cases[] = {
      {{InstallerKind::nsis, nsis},
       ".exe",
       nsis,
       R"(/P /R /UPDATE /ARGS "lucidra://auth/callback?token=t")"},
      {{InstallerKind::zip, zip},
       ".exe",
       inner,
       R"(/P /R /UPDATE /ARGS "lucidra://auth/callback?token=t")"},
      {{InstallerKind::msi, msi}, ".msi", msi, ""},
  };
  std::set<std::filesystem::path> folders;
  for (const auto& c : cases) {
    auto prepared = prepare_windows_installer(c.download, options);
    ASSERT_TRUE(prepared.has_value()) << prepared.error();
    const InstallerCommand* command = &prepared->command;
    // An MSI path has to be cut out of the parameters. They begin with the three characters "/i ",
    // so the path runs from index 3 to the next space: in "/i /tmp/x/a.msi /passive" that space is
    // at 15, which gives 12 characters. This relies on a path without spaces, as one with spaces
    // would be quoted.
    const std::filesystem::path file =
        c.extension == ".msi" ? command->parameters.substr(3, command->parameters.find(' ', 3) - 3)
                              : command->program;
    EXPECT_EQ(file.extension(), c.extension);
    EXPECT_EQ(read_text(file), c.content);
    EXPECT_EQ(file, prepared->file);
    EXPECT_EQ(file.parent_path(), prepared->folder);
    EXPECT_EQ(file.parent_path().parent_path(), temp.path());
    // The set lives across all cases, and insert reports false for a folder that an earlier case
    // already used.
    EXPECT_TRUE(folders.insert(file.parent_path()).second) << "a folder was used twice";
    if (!c.parameters.empty())
      EXPECT_EQ(command->parameters, c.parameters);
    else
      EXPECT_EQ(command->program, "C:\\Windows\\System32\\msiexec.exe");
  }
}

TEST(WindowsInstaller, LeavesNothingWhenItCannotPrepare) {
  TempDir temp;
  const WindowsInstallOptions options{.temp_parent = temp.path()};
  // In turn: an archive with no installer, one with an entry name that climbs out through "..",
  // bytes that merely begin like a zip, and a kind that Windows cannot run.
  const VerifiedDownload downloads[] = {
      {InstallerKind::zip, make_zip({{"readme.txt", "no installer here", {}}})},
      {InstallerKind::zip, make_zip({{"setup.exe", "MZ", {}}, {"../setup.exe", "MZ", {}}})},
      {InstallerKind::zip, "PK\x03\x04 not really an archive"},
      {InstallerKind::elf, "\177ELF"},
  };
  for (const auto& download : downloads) {
    EXPECT_FALSE(prepare_windows_installer(download, options).has_value());
    // The cases share one directory, so a leftover from one would also fail the checks after it.
    EXPECT_TRUE(folders_in(temp.path()).empty());
  }
}

}  // namespace
}  // namespace lucidra::updater
