/*
 * Copies clipboard contents into byte vectors and later rebuilds them as fresh global memory
 * blocks. save() and restore() each open the clipboard for themselves, and a busy one fails the
 * call before anything is read or emptied.
 */
#include "platform/windows/target_window/saved_clipboard.h"

#include <cstring>

#include "platform/windows/clipboard_text.h"
#include "platform/windows/os_text.h"

namespace lucidra::platform {
namespace {

// These handles are not global memory blocks, so GlobalSize and GlobalLock cannot be used to copy
// them.
bool held_as_gdi_object(UINT format) {
  switch (format) {
    case CF_BITMAP:
    case CF_DSPBITMAP:
    case CF_ENHMETAFILE:
    case CF_DSPENHMETAFILE:
    case CF_METAFILEPICT:
    case CF_DSPMETAFILEPICT:
    case CF_PALETTE:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::expected<SavedClipboard, std::string> SavedClipboard::save(HWND owner) {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return std::unexpected(clipboard_busy_text());
  SavedClipboard saved;
  for (UINT format = EnumClipboardFormats(0); format != 0; format = EnumClipboardFormats(format)) {
    if (held_as_gdi_object(format)) continue;
    // The handle stays the clipboard's, so it is copied and never freed here. Formats without data
    // or with size zero are skipped, so each saved one has at least one byte.
    HANDLE data = GetClipboardData(format);
    const SIZE_T size = data ? GlobalSize(data) : 0;
    const void* bytes = size ? GlobalLock(data) : nullptr;
    if (!bytes) continue;
    const auto* first = static_cast<const unsigned char*>(bytes);
    saved.formats_.push_back({format, std::vector<unsigned char>(first, first + size)});
    GlobalUnlock(data);
  }
  return saved;
}

std::expected<void, std::string> SavedClipboard::restore(HWND owner) const {
  OpenClipboardScope clipboard(owner);
  if (!clipboard.open()) return std::unexpected(clipboard_busy_text());
  EmptyClipboard();
  for (const Format& format : formats_) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, format.bytes.size());
    if (!block) return std::unexpected("cannot restore the clipboard: out of memory");
    std::memcpy(GlobalLock(block), format.bytes.data(), format.bytes.size());
    GlobalUnlock(block);
    // Once accepted, the block belongs to the system; it is freed here only when refused.
    if (!SetClipboardData(format.id, block)) {
      GlobalFree(block);
      return std::unexpected("cannot restore the clipboard: " + os_error_text(GetLastError()));
    }
  }
  return {};
}

}  // namespace lucidra::platform
