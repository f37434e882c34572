// The user's clipboard saved whole while the selection fill has the target copy onto it, and put
// back after: every format held in a memory block (text in each form, HTML, rich text, images as
// device-independent bitmaps, file lists, programs' own formats). Formats held as GDI objects are
// left out; the system makes the bitmap form again from the saved DIB.
#pragma once

#include <windows.h>

#include <expected>
#include <string>
#include <vector>

namespace lucidra::platform {

class SavedClipboard {
 public:
  // Reads what the clipboard holds now, with `owner` opening it.
  static std::expected<SavedClipboard, std::string> save(HWND owner);
  // Empties the clipboard and puts every saved format back; an empty save leaves it empty.
  std::expected<void, std::string> restore(HWND owner) const;

 private:
  struct Format {
    UINT id;
    std::vector<unsigned char> bytes;
  };
  std::vector<Format> formats_;
};

}  // namespace lucidra::platform
