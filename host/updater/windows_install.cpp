/*
 * Makes the install step that prepares an installer from a verified download, checks its publisher
 * against the running program and starts it. A successful start ends the process inside
 * check_and_start, so what follows that call handles a refusal or a failed start.
 */
#include "updater/windows_install.h"

#include <cstdio>
#include <cstdlib>

#include "platform/code_signature.h"
#include "platform/command_line.h"
#include "platform/executable_file.h"
#include "platform/installer_start.h"
#include "platform/windows/os_text.h"
#include "updater/publisher_check.h"

namespace lucidra::updater {
namespace {

std::expected<void, std::string> check_and_start(const PreparedInstaller& prepared) {
  auto program = platform::own_executable_file();
  if (!program) return std::unexpected(program.error());
  auto publisher = check_publisher(
      prepared.file, *program,
      {platform::verify_code_signature, platform::code_signer_subject});
  if (!publisher) return std::unexpected(publisher.error());
  // A text here is a remark, not a refusal: it is printed and the start goes on. It is flushed at
  // once because the process may end in the next call.
  if (*publisher) {
    std::fprintf(stderr, "updater: %s\n", (*publisher)->c_str());
    std::fflush(stderr);
  }
  return platform::start_installer_and_exit(prepared.command.program,
                                            prepared.command.parameters);
}

}  // namespace

Installer start_windows_installer(InstallMode mode) {
  return [mode](const VerifiedDownload& download) -> std::expected<void, std::string> {
    WindowsInstallOptions options;
    options.mode = mode;
    options.current_args = platform::command_line_arguments();
    // The first argument, by convention the program itself, is dropped; erase needs an element,
    // hence the test for an empty list.
    if (!options.current_args.empty()) options.current_args.erase(options.current_args.begin());
    // With SYSTEMROOT unset, system_root keeps its default.
    if (const wchar_t* root = _wgetenv(L"SYSTEMROOT")) options.system_root = platform::to_utf8(root);
    auto prepared = prepare_windows_installer(download, options);
    if (!prepared) return std::unexpected(prepared.error());
    auto started = check_and_start(*prepared);
    std::error_code ec;
    // The error_code form does not throw, so a failed removal cannot hide the reason in started.
    std::filesystem::remove_all(prepared->folder, ec);
    return started;
  };
}

}  // namespace lucidra::updater
