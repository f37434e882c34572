// The install step on Linux: the verified executable replaces the program's own file (the one
// APPIMAGE names, else the running executable); after it the program restarts.
#pragma once

#include "updater/updater.h"

namespace lucidra::updater {

Installer own_file_installer();

}  // namespace lucidra::updater
