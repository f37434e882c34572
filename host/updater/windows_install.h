// The install step on Windows: the verified installer goes into a new temporary folder, its
// publisher is checked (updater/publisher_check.h), and it is started in its NSIS or MSI form,
// and the program ends.
#pragma once

#include "updater/installer_file.h"
#include "updater/updater.h"

namespace lucidra::updater {

// Takes the running program's arguments and SYSTEMROOT when it runs. Returns only when the
// installer was refused or could not be prepared or started, with nothing of it left on disk.
// When only the installer's signature could be checked, says so on the standard error stream.
Installer start_windows_installer(InstallMode mode = InstallMode::passive);

}  // namespace lucidra::updater
