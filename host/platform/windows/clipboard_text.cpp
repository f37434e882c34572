/*
 * Carries text between UTF-8 strings and the clipboard's UTF-16 memory blocks. Reading and writing
 * both hold the clipboard through an `OpenClipboardScope`, which closes it on each return path,
 * and check `open()` before they touch it. Writing builds its block first, so a failed allocation
 * leaves the clipboard's contents as they were.
 */
#include "platform/windows/clipboard_text.h"

#include <cstring>

#include "platform/windows/os_text.h"

namespace lucidra::platform {

OpenClipboardScope::OpenClipboardScope(HWND owner) {
  // Ten failed tries, each followed by a 5 ms sleep, block the calling thread for at least about
  // 50 ms.
  for (int attempt = 0; attempt < 10 && !open_; ++attempt) {
    open_ = OpenClipboard(owner) != FALSE;
    if (!open_) Sleep(5);
  }
}

OpenClipboardScope::~OpenClipboardScope() {
  if (open_) CloseClipboard();
}

std::string clipboard_busy_text() {
  return "the clipboard is busy: " + os_error_text(GetLastError());
}

HGLOBAL clipboard_block(const std::string& text) {
  const std::wstring wide = to_wide(text);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), wide.c_str(), bytes);
  GlobalUnlock(block);
  return block;
}

std::expected<std::optional<std::string>, std::string> read_clipboard_text(HWND owner) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return std::unexpected(clipboard_busy_text());
  HANDLE data = GetClipboardData(CF_UNICODETEXT);
  // A clipboard without text is an empty result, not an error; the error is kept for a clipboard
  // that cannot be opened.
  if (!data) return std::optional<std::string>();
  const auto* text = static_cast<const wchar_t*>(GlobalLock(data));
  if (!text) return std::optional<std::string>();
  // The text ends at its first NUL or at the end of the block, whichever comes first.
  const std::size_t capacity = GlobalSize(data) / sizeof(wchar_t);
  std::size_t length = 0;
  while (length < capacity && text[length]) ++length;
  // The view points into the locked block, so the conversion must come before the unlock.
  std::string utf8 = to_utf8(std::wstring_view(text, length));
  GlobalUnlock(data);
  return std::optional<std::string>(std::move(utf8));
}

std::expected<void, std::string> write_clipboard_text(HWND owner, const std::string& text) {
  HGLOBAL block = clipboard_block(text);
  if (!block) return std::unexpected(std::string("out of memory for the clipboard"));
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) {
    GlobalFree(block);
    return std::unexpected(clipboard_busy_text());
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, block)) {
    // The system takes the block over only when the call succeeds; after a failure it is still
    // ours to free.
    GlobalFree(block);
    return std::unexpected("cannot set the clipboard: " + os_error_text(GetLastError()));
  }
  return {};  // the clipboard owns the block now
}

}  // namespace lucidra::platform
