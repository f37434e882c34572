// Puts a verified Windows installer on disk in a new temporary folder and gives its command.
#pragma once

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "updater/installer_command.h"
#include "updater/updater.h"

namespace lucidra::updater {

struct WindowsInstallOptions {
  std::vector<std::string> current_args{};  // without the program's own path
  std::optional<std::string> system_root{};
  std::filesystem::path temp_parent = std::filesystem::temp_directory_path();
  InstallMode mode = InstallMode::passive;
  std::uint64_t max_unpacked = 1ull << 30;
};

struct PreparedInstaller {
  InstallerCommand command;
  std::filesystem::path folder;  // the new folder that holds the installer
  std::filesystem::path file;    // the installer itself, whose publisher is checked
};

// An NSIS installer is written as a ".exe", an MSI package as a ".msi"; a zip archive is
// unpacked and its first installer at the top taken. On failure the folder is removed.
std::expected<PreparedInstaller, std::string> prepare_windows_installer(
    const VerifiedDownload& download, const WindowsInstallOptions& options);

}  // namespace lucidra::updater
