/*
 * Keeps each command under its name in one asynchronous form; a plain handler is wrapped so that
 * its result is replied before the call returns.
 */
#include "shell/command_table.h"

namespace lucidra::shell {

void CommandTable::add(std::string name, Access access, Handler handler) {
  add_async(std::move(name), access,
            [handler = std::move(handler)](const CommandCall& call, Reply reply) {
              reply(handler(call));
            });
}

void CommandTable::add_async(std::string name, Access access, AsyncHandler handler) {
  // A second registration under the same name replaces the first.
  entries_[std::move(name)] = Entry{access, std::move(handler)};
}

const CommandTable::Entry* CommandTable::find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second;
}

}  // namespace lucidra::shell
