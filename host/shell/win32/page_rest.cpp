#include "shell/win32/page_rest.h"

namespace lucidra::shell::win32 {

std::vector<PageCall> PageRest::hide() {
  if (hidden_) return {};
  hidden_ = true;
  return {PageCall::hide};
}

std::vector<PageCall> PageRest::quiet() {
  if (!hidden_ || resting_) return {};
  resting_ = true;
  std::vector<PageCall> calls;
  // Again after a wake too: a resumed page may be back at the normal level.
  if (offered_.memory_level) {
    calls.push_back(PageCall::low_level);
    lowered_ = true;
  }
  if (offered_.suspend) {
    calls.push_back(PageCall::try_suspend);
    resume_owed_ = true;
  }
  return calls;
}

std::vector<PageCall> PageRest::show() {
  std::vector<PageCall> calls;
  if (resume_owed_) calls.push_back(PageCall::resume);
  // Resume brings back the normal level only of a page that did sleep; a refused suspend, or a
  // runtime without suspend, leaves the low level behind.
  if (lowered_) calls.push_back(PageCall::normal_level);
  calls.push_back(PageCall::show);
  hidden_ = resting_ = lowered_ = resume_owed_ = false;
  return calls;
}

std::vector<PageCall> PageRest::wake() {
  // A page at the low level alone still runs what it is given.
  if (!resume_owed_) return {};
  resume_owed_ = resting_ = false;
  return {PageCall::resume};
}

std::vector<PageCall> PageRest::suspend_answered(bool suspended) {
  // Asleep as wanted, or nothing fell asleep.
  if (!suspended || resume_owed_) return {};
  // The page was woken or shown while the suspend was on its way, and it landed after: the
  // wake wins.
  std::vector<PageCall> calls{PageCall::resume};
  if (!hidden_ && offered_.memory_level) calls.push_back(PageCall::normal_level);
  return calls;
}

}  // namespace lucidra::shell::win32
