#include "shell/hand_off_inbox.h"

#include <utility>

namespace lucidra::shell {

void HandOffInbox::receive(std::string_view data) {
  held_.emplace_back(data);
  if (deliver_ && !passing_) pass_on();
}

void HandOffInbox::open(Deliver deliver) {
  deliver_ = std::move(deliver);
  pass_on();
}

// A hand-off that arrives while an earlier one is passed on (its handler waited on the OS and
// let the next message in) queues behind the rest, so the order holds.
void HandOffInbox::pass_on() {
  passing_ = true;
  while (!held_.empty()) {
    const std::string data = std::move(held_.front());
    held_.pop_front();
    deliver_(data);
  }
  passing_ = false;
}

}  // namespace lucidra::shell
