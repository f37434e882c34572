// What the tray shows: an image, a tooltip and a one-level menu of plain items.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lucidra::shell {

struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // rows of width × 4 bytes
};

struct TrayMenuItem {
  std::string id;     // carried by the menu event
  std::string label;  // what the user sees
};

struct TraySpec {
  std::string tooltip;
  std::vector<TrayMenuItem> items;
};

}  // namespace lucidra::shell
