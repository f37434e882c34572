#!/usr/bin/python3
"""Another Wayland program using the clipboard. A Wayland desktop serves the clipboard only to
the window with the keyboard, so its window takes the focus first; then "copy TEXT" puts TEXT on
the clipboard and keeps serving it until stopped, and "paste" prints what the clipboard holds."""
import json
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

window = Gtk.Window(title='Other program')
window.add(Gtk.Entry())
window.set_default_size(300, 80)
clipboard = Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD)


def focused(*_):
    if sys.argv[1] == 'copy':
        clipboard.set_text(sys.argv[2], -1)
        print('owned', flush=True)
    else:
        print(json.dumps({'pasted': clipboard.wait_for_text()}), flush=True)
        Gtk.main_quit()
    return False


window.connect('focus-in-event', focused)
window.show_all()
window.present()
Gtk.main()
