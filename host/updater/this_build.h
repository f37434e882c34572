// The update settings compiled into this build, and its install step.
#pragma once

#include "updater/updater.h"

namespace lucidra::updater {

UpdaterSettings this_build_settings();

// The install step on Linux: the verified executable replaces the program's own file (the one
// APPIMAGE names, else the running executable); after it the program restarts.
Installer own_file_installer();

}  // namespace lucidra::updater
