// How a window is made: the panel's record is part of the manifest, the settings window's is
// built by code when it opens.
#pragma once

#include <string>

namespace lucidra::manifest {

struct WindowRecord {
  std::string label;
  std::string page;   // relative to the UI origin, fragment allowed
  std::string title;
  int width = 800;
  int height = 600;
  int min_width = 0;
  int min_height = 0;
  bool centered = false;
  bool decorations = true;
  bool visible = true;
  bool skip_taskbar = false;
  bool create_at_start = false;
};

}  // namespace lucidra::manifest
