#!/usr/bin/python3
"""Another Wayland program that copies text: its window takes the focus and sets the clipboard
to the first argument, then keeps serving it until it is stopped."""
import sys

import gi

gi.require_version('Gtk', '3.0')
gi.require_version('Gdk', '3.0')
from gi.repository import Gdk, Gtk  # noqa: E402

window = Gtk.Window(title='Other program')
window.add(Gtk.Entry())
window.set_default_size(300, 80)


def focused(*_):
    Gtk.Clipboard.get(Gdk.SELECTION_CLIPBOARD).set_text(sys.argv[1], -1)
    print('owned', flush=True)
    return False


window.connect('focus-in-event', focused)
window.show_all()
window.present()
Gtk.main()
