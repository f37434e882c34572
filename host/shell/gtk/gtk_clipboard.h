// The desktop clipboard through GTK.
#pragma once

#include "shell/clipboard.h"

namespace lucidra::shell::gtk {

class GtkClipboardAccess final : public Clipboard {
 public:
  void read_text(std::function<void(std::optional<std::string>)> done) override;
  void write_text(const std::string& text) override;
};

}  // namespace lucidra::shell::gtk
