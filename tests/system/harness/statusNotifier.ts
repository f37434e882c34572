// A status-notifier watcher on the session bus, as a desktop's panel runs one: tray icons
// register with it, and tests read an item's properties and its D-Bus menu, and click items.
import dbus from 'dbus-next';

const { Interface, ACCESS_READ } = dbus.interface;
const Variant = dbus.Variant;

class Watcher extends Interface {
  items: string[] = [];

  get RegisteredStatusNotifierItems(): string[] {
    return this.items;
  }
  get IsStatusNotifierHostRegistered(): boolean {
    return true;
  }
  get ProtocolVersion(): number {
    return 0;
  }
  RegisterStatusNotifierItem(service: string): void {
    this.items.push(service);
  }
  RegisterStatusNotifierHost(_service: string): void {}
}
Watcher.configureMembers({
  properties: {
    RegisteredStatusNotifierItems: { signature: 'as', access: ACCESS_READ },
    IsStatusNotifierHostRegistered: { signature: 'b', access: ACCESS_READ },
    ProtocolVersion: { signature: 'i', access: ACCESS_READ },
  },
  methods: {
    RegisterStatusNotifierItem: { inSignature: 's', outSignature: '' },
    RegisterStatusNotifierHost: { inSignature: 's', outSignature: '' },
  },
});

export interface MenuItem {
  id: number;
  label: string;
}

export interface TrayItem {
  title: string;
  menu: MenuItem[];
  click: (label: string) => Promise<void>;
}

type Layout = [number, Record<string, InstanceType<typeof Variant>>, InstanceType<typeof Variant>[]];

export class StatusNotifierWatcher {
  private constructor(
    private readonly bus: dbus.MessageBus,
    private readonly watcher: Watcher,
  ) {}

  static async start(): Promise<StatusNotifierWatcher> {
    const bus = dbus.sessionBus();
    const watcher = new Watcher('org.kde.StatusNotifierWatcher');
    bus.export('/StatusNotifierWatcher', watcher);
    await bus.requestName('org.kde.StatusNotifierWatcher', 0);
    return new StatusNotifierWatcher(bus, watcher);
  }

  // The item that the process `pid` registered: its title and its menu, read over D-Bus.
  async itemOf(pid: number): Promise<TrayItem | undefined> {
    const daemon = (await this.bus.getProxyObject('org.freedesktop.DBus', '/org/freedesktop/DBus')).getInterface('org.freedesktop.DBus');
    for (const registered of this.watcher.items) {
      // An item registers by its object path; its bus name is the connection of that process.
      const names: string[] = await daemon.ListNames();
      for (const name of names.filter((n) => n.startsWith(':'))) {
        const owner: number = await daemon.GetConnectionUnixProcessID(name).catch(() => -1);
        if (owner !== pid) continue;
        const path = registered.startsWith('/') ? registered : '/StatusNotifierItem';
        const item = await this.bus.getProxyObject(name, path).catch(() => undefined);
        if (!item) continue;
        const properties = item.getInterface('org.freedesktop.DBus.Properties');
        const all = await properties.GetAll('org.kde.StatusNotifierItem').catch(() => undefined);
        if (!all) continue;
        const menuPath: string = all.Menu.value;
        const menu = (await this.bus.getProxyObject(name, menuPath)).getInterface('com.canonical.dbusmenu');
        const [, layout]: [number, Layout] = await menu.GetLayout(0, -1, []);
        const entries = layout[2].map((child) => {
          const [id, props] = child.value as Layout;
          return { id, label: String(props.label?.value ?? '') };
        });
        return {
          title: String(all.Title?.value ?? ''),
          menu: entries,
          click: async (label: string) => {
            const entry = entries.find((e) => e.label === label);
            if (!entry) throw new Error(`no menu item ${label}`);
            await menu.Event(entry.id, 'clicked', new Variant('i', 0), 0);
          },
        };
      }
    }
    return undefined;
  }

  close(): void {
    this.bus.disconnect();
  }
}
