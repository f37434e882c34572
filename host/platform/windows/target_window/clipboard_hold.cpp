/*
 * Promises a text to the clipboard and supplies it when a reader asks, so the first read of each
 * offer arrives as a window message. offer() places the promise; WM_RENDERFORMAT then renders the
 * text and, once watch() has set its callbacks, judges the reader and posts either the report of
 * the paste or a fresh offer. offered_ and rendered_ record whether the clipboard still holds this
 * content and whether it was asked for, and later steps check them before replacing anything.
 */
#include "platform/windows/target_window/clipboard_hold.h"

#include "platform/windows/clipboard_text.h"
#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

using namespace std::chrono_literals;

// Both are posted from WM_RENDERFORMAT instead of acted on there: the reader is still waiting for
// its text with the clipboard open, so the follow-up must come after that answer.
constexpr UINT kTaken = WM_APP + 1;
constexpr UINT kOfferAgain = WM_APP + 2;
// A reader holds the clipboard open for as long as it copies the text.
constexpr auto kFreeEvery = 10ms;
constexpr auto kFreeLimit = 1000ms;

// The formats by which clipboard history and the cloud clipboard leave content out, each
// with a DWORD 0.
constexpr const wchar_t* kMarks[] = {L"ExcludeClipboardContentFromMonitorProcessing",
                                     L"CanIncludeInClipboardHistory"};

// Needs the clipboard open. The block belongs to this function until SetClipboardData accepts it;
// from then on the system owns it, so only the failure paths free it.
std::expected<void, std::string> put_mark(const wchar_t* name) {
  const UINT format = RegisterClipboardFormatW(name);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(DWORD));
  if (format == 0 || !block) {
    if (block) GlobalFree(block);
    return std::unexpected("cannot mark the clipboard: " + os_error_text(GetLastError()));
  }
  *static_cast<DWORD*>(GlobalLock(block)) = 0;
  GlobalUnlock(block);
  if (!SetClipboardData(format, block)) {
    GlobalFree(block);
    return std::unexpected("cannot mark the clipboard: " + os_error_text(GetLastError()));
  }
  return {};
}

}  // namespace

std::expected<std::unique_ptr<ClipboardHold>, std::string> ClipboardHold::offer(std::string text) {
  // On the heap from the start, so the raw pointer in the window's callback stays valid when the
  // unique_ptr moves to the caller.
  std::unique_ptr<ClipboardHold> hold(new ClipboardHold(std::move(text)));
  auto window = MessageWindow::create([self = hold.get()](UINT message, WPARAM wparam, LPARAM) {
    return self->handle(message, wparam);
  });
  if (!window) return std::unexpected(window.error());
  hold->window_ = std::move(*window);
  auto poll = Poll::create();
  if (!poll) return std::unexpected(poll.error());
  hold->poll_ = std::move(*poll);
  OpenClipboardScope clipboard(hold->window_->handle());
  if (!clipboard.open()) return std::unexpected(clipboard_busy_text());
  if (auto placed = hold->place_offer(); !placed) return std::unexpected(placed.error());
  return hold;
}

ClipboardHold::~ClipboardHold() {
  poll_.reset();
  window_.reset();  // WM_RENDERALLFORMATS comes now, while the members still live
}

std::expected<void, std::string> ClipboardHold::place_offer() {
  // EmptyClipboard sends WM_DESTROYCLIPBOARD to the owner, which is this hold's own window when an
  // offer is renewed; the flag keeps handle() from taking that for another program's change.
  emptying_ = true;
  EmptyClipboard();
  emptying_ = false;
  // No data: the clipboard asks with WM_RENDERFORMAT when somebody reads.
  SetClipboardData(CF_UNICODETEXT, nullptr);
  for (const wchar_t* mark : kMarks)
    if (auto marked = put_mark(mark); !marked) return marked;
  offered_ = true;
  rendered_ = false;
  return {};
}

bool ClipboardHold::render() {
  HGLOBAL block = clipboard_block(text_);
  if (block && SetClipboardData(CF_UNICODETEXT, block)) {
    rendered_ = true;
    return true;
  }
  if (block) GlobalFree(block);
  return false;
}

std::optional<LRESULT> ClipboardHold::handle(UINT message, WPARAM wparam) {
  switch (message) {
    case WM_RENDERFORMAT: {
      if (wparam != CF_UNICODETEXT) return 0;
      // The reader holds the clipboard open while it waits for this answer.
      const HWND opener = GetOpenClipboardWindow();
      render();
      // Before watch() there is no judge, so a read only leaves rendered_ set; after the accepted
      // paste, further reads post nothing.
      if (!is_paste_ || paste_seen_) return 0;
      paste_seen_ = is_paste_(opener);
      PostMessageW(window_->handle(), paste_seen_ ? kTaken : kOfferAgain, 0, 0);
      return 0;
    }
    case WM_RENDERALLFORMATS:
      if (OpenClipboard(window_->handle())) {
        // Another program may have taken the clipboard before it could be opened here, so
        // ownership is checked first.
        if (GetClipboardOwner() == window_->handle() && offered_ && !rendered_) render();
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:
      if (!emptying_) offered_ = false;
      return 0;
    case kTaken:
      if (taken_) {
        // Moved to a local because the call may destroy this object and the member with it.
        auto taken = std::move(taken_);
        taken_ = nullptr;
        taken();  // may end this hold
      }
      return 0;
    case kOfferAgain:
      poll_->until([this] {
        if (!offered_) return true;
        if (!OpenClipboard(window_->handle())) return false;
        (void)place_offer();
        CloseClipboard();
        return true;
      }, kFreeEvery, kFreeLimit, [](bool) {});
      return 0;
    default:
      return std::nullopt;
  }
}

std::expected<void, std::string> ClipboardHold::watch(IsPaste is_paste,
                                                       std::function<void()> taken) {
  is_paste_ = std::move(is_paste);
  taken_ = std::move(taken);
  // An earlier read turned the promise into stored text, which a paste would get without asking;
  // only then is a new offer needed.
  if (!offered_ || !rendered_) return {};
  OpenClipboardScope clipboard(window_->handle());
  if (!clipboard.open()) return std::unexpected(clipboard_busy_text());
  return place_offer();
}

void ClipboardHold::end(std::string text, Done done) {
  // With both cleared, a kTaken still in the queue does nothing.
  taken_ = nullptr;
  is_paste_ = nullptr;
  // Shared by the two lambdas: the condition stores a failure, the completion reports it. It
  // starts as success, which also stands when other content has replaced the offer.
  auto outcome = std::make_shared<std::expected<void, std::string>>();
  poll_->until([this, text = std::move(text), outcome] {
    if (!offered_) return true;
    if (!OpenClipboard(window_->handle())) return false;
    HGLOBAL block = clipboard_block(text);
    emptying_ = true;
    EmptyClipboard();
    emptying_ = false;
    offered_ = false;
    if (!block || !SetClipboardData(CF_UNICODETEXT, block)) {
      if (block) GlobalFree(block);
      *outcome = std::unexpected("cannot set the clipboard: " + os_error_text(GetLastError()));
    }
    CloseClipboard();
    return true;
  }, kFreeEvery, kFreeLimit, [outcome, done = std::move(done)](bool free) {
    if (!free) return done(std::unexpected(std::string("the clipboard stayed busy")));
    done(std::move(*outcome));
  });
}

}  // namespace lucidra::platform
