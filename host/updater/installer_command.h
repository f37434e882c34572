// The Windows installer's command line: the program to start and its one parameter string.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lucidra::updater {

enum class InstallMode { passive, quiet, basic_ui };

struct InstallerCommand {
  std::string program;
  std::string parameters;  // the arguments joined by single spaces
};

// Quoting of the running program's arguments, which the installer hands back to the new
// version: for an NSIS installer's command line, and for msiexec's LAUNCHAPPARGS property.
std::string quote_for_nsis(std::string_view argument);
std::string quote_for_msi(std::string_view argument);

InstallerCommand nsis_command(const std::string& installer, InstallMode mode,
                              const std::vector<std::string>& current_args,
                              const std::vector<std::string>& extra_args = {});

// `system_root` is the SYSTEMROOT environment variable, if set.
InstallerCommand msi_command(const std::string& package, InstallMode mode,
                             const std::vector<std::string>& current_args,
                             const std::optional<std::string>& system_root,
                             const std::vector<std::string>& extra_args = {});

}  // namespace lucidra::updater
