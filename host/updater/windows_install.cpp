#include "updater/windows_install.h"

#include <cstdlib>

#include "platform/command_line.h"
#include "platform/installer_start.h"
#include "platform/windows/os_text.h"

namespace lucidra::updater {

Installer start_windows_installer(InstallMode mode) {
  return [mode](const VerifiedDownload& download) -> std::expected<void, std::string> {
    WindowsInstallOptions options;
    options.mode = mode;
    options.current_args = platform::command_line_arguments();
    if (!options.current_args.empty()) options.current_args.erase(options.current_args.begin());
    if (const wchar_t* root = _wgetenv(L"SYSTEMROOT")) options.system_root = platform::to_utf8(root);
    auto prepared = prepare_windows_installer(download, options);
    if (!prepared) return std::unexpected(prepared.error());
    auto started = platform::start_installer_and_exit(prepared->command.program,
                                                      prepared->command.parameters);
    std::error_code ec;
    std::filesystem::remove_all(prepared->folder, ec);
    return started;
  };
}

}  // namespace lucidra::updater
