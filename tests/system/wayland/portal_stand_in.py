#!/usr/bin/python3
"""A stand-in for the desktop portal's GlobalShortcuts interface on the session bus.

It answers CreateSession and BindShortcuts as the interface documents them, writes each call it
receives to standard output as one JSON line, and emits Activated and Deactivated when a line
"activate <shortcut id> [<activation token>]" or "deactivate <shortcut id>" arrives on standard
input. With --decline the user declines every binding; --trigger gives the trigger description
the desktop reports.
"""
import argparse
import json
import sys
import time

import dbus
import dbus.service
from dbus.mainloop.glib import DBusGMainLoop
from gi.repository import GLib

PORTAL = 'org.freedesktop.portal.Desktop'
PATH = '/org/freedesktop/portal/desktop'
SHORTCUTS = 'org.freedesktop.portal.GlobalShortcuts'
REGISTRY = 'org.freedesktop.host.portal.Registry'
REQUEST = 'org.freedesktop.portal.Request'
SESSION = 'org.freedesktop.portal.Session'


def record(entry):
    print(json.dumps(entry), flush=True)


def plain(value):
    """D-Bus values as JSON values."""
    if isinstance(value, dict):
        return {str(k): plain(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [plain(v) for v in value]
    if isinstance(value, (dbus.Boolean, bool)):
        return bool(value)
    if isinstance(value, (int, dbus.UInt32, dbus.UInt64, dbus.Int32, dbus.Int64)):
        return int(value)
    return str(value)


def sender_part(sender):
    return sender.lstrip(':').replace('.', '_')


class Request(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)

    @dbus.service.signal(REQUEST, signature='ua{sv}')
    def Response(self, code, results):
        pass


class Session(dbus.service.Object):
    def __init__(self, portal, bus, path):
        super().__init__(bus, path)
        self.portal = portal
        self.path = path
        self.shortcuts = []

    @dbus.service.method(SESSION, in_signature='', out_signature='')
    def Close(self):
        record({'call': 'Close', 'session': self.path})
        self.portal.sessions.pop(self.path, None)
        self.remove_from_connection()


class Portal(dbus.service.Object):
    def __init__(self, bus, options):
        super().__init__(bus, PATH)
        self.bus = bus
        self.options = options
        self.sessions = {}

    def respond(self, sender, token, code, results):
        request = Request(self.bus, f'{PATH}/request/{sender_part(sender)}/{token}')
        # The answer comes after the call has returned its handle, as from a real desktop.
        def send():
            request.Response(dbus.UInt32(code), dbus.Dictionary(results, signature='sv'))
            request.remove_from_connection()
            return False
        GLib.timeout_add(50, send)
        return request.__dbus_object_path__

    @dbus.service.method(REGISTRY, in_signature='sa{sv}', out_signature='')
    def Register(self, app_id, options):
        record({'call': 'Register', 'app_id': str(app_id)})

    @dbus.service.method(SHORTCUTS, in_signature='a{sv}', out_signature='o', sender_keyword='sender')
    def CreateSession(self, options, sender=None):
        record({'call': 'CreateSession', 'options': plain(options)})
        path = f'{PATH}/session/{sender_part(sender)}/{options["session_handle_token"]}'
        self.sessions[path] = Session(self, self.bus, path)
        return self.respond(sender, options['handle_token'], 0, {'session_handle': dbus.ObjectPath(path)})

    @dbus.service.method(SHORTCUTS, in_signature='oa(sa{sv})sa{sv}', out_signature='o', sender_keyword='sender')
    def BindShortcuts(self, session, shortcuts, parent_window, options, sender=None):
        record({'call': 'BindShortcuts', 'session': str(session), 'shortcuts': plain(shortcuts),
                'parent_window': str(parent_window)})
        if self.options.decline:
            return self.respond(sender, options['handle_token'], 1, {})
        bound = dbus.Array([
            dbus.Struct((shortcut_id, dbus.Dictionary({
                'description': properties['description'],
                'trigger_description': self.options.trigger,
            }, signature='sv'))) for shortcut_id, properties in shortcuts], signature='(sa{sv})')
        self.sessions[str(session)].shortcuts = [str(s) for s, _ in shortcuts]
        return self.respond(sender, options['handle_token'], 0, {'shortcuts': bound})

    @dbus.service.signal(SHORTCUTS, signature='osta{sv}')
    def Activated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.signal(SHORTCUTS, signature='osta{sv}')
    def Deactivated(self, session, shortcut_id, timestamp, options):
        pass

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature='ss', out_signature='v')
    def Get(self, interface, name):
        return dbus.UInt32(1)

    def key(self, line):
        words = line.split()
        if not words:
            return True
        action, shortcut_id = words[0], words[1]
        options = {'activation_token': words[2]} if len(words) > 2 else {}
        signal = self.Activated if action == 'activate' else self.Deactivated
        for path, session in list(self.sessions.items()):
            if shortcut_id in session.shortcuts:
                signal(dbus.ObjectPath(path), shortcut_id, dbus.UInt64(int(time.time() * 1e6)),
                       dbus.Dictionary(options, signature='sv'))
        record({'emitted': action, 'shortcut_id': shortcut_id})
        return True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--decline', action='store_true')
    parser.add_argument('--trigger', default='Ctrl+Shift+A')
    options = parser.parse_args()
    DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    portal = Portal(bus, options)
    name = dbus.service.BusName(PORTAL, bus, do_not_queue=True)  # held while the loop runs
    loop = GLib.MainLoop()

    def read(channel, condition):
        line = sys.stdin.readline()
        if not line:
            loop.quit()
            return False
        return portal.key(line)

    GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, read)
    record({'ready': True})
    loop.run()


if __name__ == '__main__':
    main()
