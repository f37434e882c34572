// Text on the desktop clipboard, as the backend reaches it.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace lucidra::shell {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // Calls back with the text, or nothing when the clipboard holds none. Waiting for the owning
  // program never blocks the loop.
  virtual void read_text(std::function<void(std::optional<std::string>)> done) = 0;
  virtual void write_text(const std::string& text) = 0;
};

}  // namespace lucidra::shell
