// Later launches' hand-offs as the single-instance guard receives them, held while the running
// instance is still starting and passed on, in their order, once it is ready for them.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace lucidra::shell {

class HandOffInbox {
 public:
  using Deliver = std::function<void(std::string_view data)>;

  // Called by the guard on the main thread with a hand-off's data.
  void receive(std::string_view data);
  // Passes the held hand-offs on, then each one as it arrives.
  void open(Deliver deliver);

 private:
  void pass_on();

  std::deque<std::string> held_;
  Deliver deliver_;
  bool passing_ = false;
};

}  // namespace lucidra::shell
