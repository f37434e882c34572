// The bridge's commands by name: the host's own commands and the facilities' operations. One
// table holds both; an entry says whether the permission set is asked before it runs.
#pragma once

#include <expected>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lucidra::shell {

class Window;

struct CommandCall {
  std::string name;
  nlohmann::json args;  // always an object
  Window& window;       // the window whose page called
};

// Ordered, so that records keep their members in the order they are written.
using CommandResult = std::expected<nlohmann::ordered_json, std::string>;
// Answers a call; called exactly once, possibly later.
using Reply = std::function<void(CommandResult)>;

enum class Access {
  any_page,  // the host's own commands: every page of the UI origin
  granted,   // facility operations: only windows that the permission set grants them to
};

class CommandTable {
 public:
  using Handler = std::function<CommandResult(const CommandCall&)>;
  using AsyncHandler = std::function<void(const CommandCall&, Reply)>;

  struct Entry {
    Access access;
    AsyncHandler run;
  };

  void add(std::string name, Access access, Handler handler);
  // For commands that answer later, e.g. once the desktop or a worker thread has answered.
  void add_async(std::string name, Access access, AsyncHandler handler);

  const Entry* find(std::string_view name) const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace lucidra::shell
