#include "shell/win32/page_rest.h"

namespace lucidra::shell::win32 {

std::vector<PageCall> PageRest::sleep() {
  std::vector<PageCall> calls;
  if (offered_.memory_level) calls.push_back(PageCall::low_level);
  if (offered_.suspend) {
    calls.push_back(PageCall::try_suspend);
    sleep_asked_ = true;
  }
  return calls;
}

std::vector<PageCall> PageRest::hide() {
  if (hidden_) return {};
  hidden_ = true;
  std::vector<PageCall> calls{PageCall::hide};
  for (PageCall call : sleep()) calls.push_back(call);
  return calls;
}

std::vector<PageCall> PageRest::show() {
  std::vector<PageCall> calls;
  if (sleep_asked_) calls.push_back(PageCall::resume);
  // Resume restores the normal level only of a page that did sleep; a refused suspend left
  // the low level behind.
  if (hidden_ && offered_.memory_level) calls.push_back(PageCall::normal_level);
  calls.push_back(PageCall::show);
  hidden_ = false;
  sleep_asked_ = false;
  return calls;
}

std::vector<PageCall> PageRest::wake() {
  if (!hidden_ || !sleep_asked_) return {};
  sleep_asked_ = false;
  std::vector<PageCall> calls{PageCall::resume};
  if (offered_.memory_level) calls.push_back(PageCall::low_level);
  return calls;
}

std::vector<PageCall> PageRest::quiet() {
  if (!hidden_ || sleep_asked_) return {};
  // Only the suspend was undone; the level stayed low.
  if (!offered_.suspend) return {};
  sleep_asked_ = true;
  return {PageCall::try_suspend};
}

std::vector<PageCall> PageRest::suspend_answered(bool suspended) {
  // Asleep as wanted, or nothing fell asleep.
  if (!suspended || sleep_asked_) return {};
  // The page was woken or shown while the suspend was on its way, and it landed after: the
  // wake wins. The level follows what the window is now.
  std::vector<PageCall> calls{PageCall::resume};
  if (offered_.memory_level) calls.push_back(hidden_ ? PageCall::low_level : PageCall::normal_level);
  return calls;
}

}  // namespace lucidra::shell::win32
