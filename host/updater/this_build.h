// The update settings compiled into this build.
#pragma once

#include "updater/updater.h"

namespace lucidra::updater {

UpdaterSettings this_build_settings();

}  // namespace lucidra::updater
