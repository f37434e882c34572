// Owning holders for GLib and WebKit objects, so that no path forgets an unref.
#pragma once

#include <glib-object.h>

#include <memory>

namespace lucidra::shell::gtk {

struct GObjectUnref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
// A reference to a GObject-derived instance, dropped with the holder.
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectUnref>;

template <class T, void (*Free)(T*)>
struct FreeWith {
  void operator()(T* p) const { Free(p); }
};
// A boxed or plain GLib value with its own free function, e.g. GPtr<GError, g_error_free>.
template <class T, void (*Free)(T*)>
using GPtr = std::unique_ptr<T, FreeWith<T, Free>>;

}  // namespace lucidra::shell::gtk
