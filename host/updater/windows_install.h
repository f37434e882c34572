// The install step on Windows: the verified installer goes into a new temporary folder and is
// started in its NSIS or MSI form, and the program ends.
#pragma once

#include "updater/installer_file.h"
#include "updater/updater.h"

namespace lucidra::updater {

// Takes the running program's arguments and SYSTEMROOT when it runs. Returns only when the
// installer could not be prepared or started, with nothing of it left on disk.
Installer start_windows_installer(InstallMode mode = InstallMode::passive);

}  // namespace lucidra::updater
