// Named events between the host and the pages. Each page says which events it listens to;
// listeners belong to the page, so a reload or a closed window drops them. Each window's page
// also hears "window-focus" when its window gains or loses the keyboard focus. An event for a page
// that was let go (page_release.h) and listened to it is kept, and the page is loaded again; the
// new page hears it once it listens to it.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lucidra::shell {

class CommandTable;
class Shell;

class Events {
 public:
  explicit Events(Shell& shell);

  void add_operations(CommandTable& commands);

  // To every page that listens to `event`.
  void emit(const std::string& event, const nlohmann::json& payload);
  // To the page of one window, if it listens; false when no such window exists.
  bool emit_to(const std::string& label, const std::string& event, const nlohmann::json& payload);

 private:
  struct Kept {
    std::string event;
    nlohmann::json payload;
  };
  void deliver_kept(const std::string& label, const std::string& event);

  Shell& shell_;
  std::map<std::string, std::set<std::string>, std::less<>> listeners_;  // window label → events
  // Per window whose page was let go: the events the page listened to, and those sent since.
  std::map<std::string, std::set<std::string>, std::less<>> awaited_;
  std::map<std::string, std::vector<Kept>, std::less<>> kept_;
};

}  // namespace lucidra::shell
