// A Secret Service of its own on a private D-Bus bus that answers every search and store late,
// as a slow keyring or one waiting on an unlock prompt would. It keeps its items in memory and
// offers the "plain" session only, which is all a client on a private bus needs.
import dbus from 'dbus-next';
import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';

const { Interface } = dbus.interface;

type Secret = [string, Buffer, Buffer, string]; // session, parameters, value, content type

interface Item {
  attributes: Record<string, string>;
  value: Buffer;
}

const root = '/org/freedesktop/secrets';
const collection = `${root}/collection/login`;

const matches = (item: Item, wanted: Record<string, string>) =>
  Object.entries(wanted).every(([k, v]) => item.attributes[k] === v);

class ItemInterface extends Interface {
  constructor(
    private readonly service: SlowSecretService,
    private readonly path: string,
  ) {
    super('org.freedesktop.Secret.Item');
  }
  Delete(): string {
    this.service.remove(this.path);
    return '/';
  }
}
ItemInterface.configureMembers({ methods: { Delete: { inSignature: '', outSignature: 'o' } } });

class ServiceInterface extends Interface {
  constructor(private readonly service: SlowSecretService) {
    super('org.freedesktop.Secret.Service');
  }
  get Collections(): string[] {
    return [collection];
  }
  OpenSession(algorithm: string): [InstanceType<typeof dbus.Variant>, string] {
    if (algorithm !== 'plain') throw new dbus.DBusError('org.freedesktop.DBus.Error.NotSupported', 'plain only');
    return [new dbus.Variant('s', ''), `${root}/session/s${++this.service.sessions}`];
  }
  async SearchItems(attributes: Record<string, string>): Promise<[string[], string[]]> {
    await this.service.late();
    return [[...this.service.items].filter(([, item]) => matches(item, attributes)).map(([path]) => path), []];
  }
  Unlock(objects: string[]): [string[], string] {
    return [objects, '/'];
  }
  GetSecrets(items: string[], session: string): Record<string, Secret> {
    const found: Record<string, Secret> = {};
    for (const path of items) {
      const item = this.service.items.get(path);
      if (item) found[path] = [session, Buffer.alloc(0), item.value, 'text/plain'];
    }
    return found;
  }
  ReadAlias(name: string): string {
    return name === 'default' ? collection : '/';
  }
}
ServiceInterface.configureMembers({
  properties: { Collections: { signature: 'ao', access: dbus.interface.ACCESS_READ } },
  methods: {
    OpenSession: { inSignature: 'sv', outSignature: 'vo' },
    SearchItems: { inSignature: 'a{ss}', outSignature: 'aoao' },
    Unlock: { inSignature: 'ao', outSignature: 'aoo' },
    GetSecrets: { inSignature: 'aoo', outSignature: 'a{o(oayays)}' },
    ReadAlias: { inSignature: 's', outSignature: 'o' },
  },
});

class CollectionInterface extends Interface {
  constructor(private readonly service: SlowSecretService) {
    super('org.freedesktop.Secret.Collection');
  }
  async CreateItem(properties: Record<string, InstanceType<typeof dbus.Variant>>, secret: Secret, replace: boolean): Promise<[string, string]> {
    await this.service.late();
    const attributes = (properties['org.freedesktop.Secret.Item.Attributes']?.value ?? {}) as Record<string, string>;
    const item: Item = { attributes, value: Buffer.from(secret[2]) };
    const existing = replace ? [...this.service.items].find(([, i]) => matches(i, attributes)) : undefined;
    return [this.service.add(item, existing?.[0]), '/'];
  }
}
CollectionInterface.configureMembers({
  methods: { CreateItem: { inSignature: 'a{sv}(oayays)b', outSignature: 'oo' } },
});

export class SlowSecretService {
  readonly items = new Map<string, Item>();
  sessions = 0;
  private next = 0;

  private constructor(
    private readonly daemon: ChildProcess,
    private readonly bus: dbus.MessageBus,
    readonly address: string,
    private readonly delayMs: number,
  ) {}

  // Starts a private bus and the service on it; programs reach it with `address` as their
  // DBUS_SESSION_BUS_ADDRESS.
  static async start(delayMs: number): Promise<SlowSecretService> {
    const daemon = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'ignore'] });
    const [line] = (await once(daemon.stdout!, 'data')) as [Buffer];
    const address = line.toString().trim().split('\n')[0];
    const bus = dbus.sessionBus({ busAddress: address });
    const service = new SlowSecretService(daemon, bus, address, delayMs);
    bus.export(root, new ServiceInterface(service));
    // Clients store through the alias path of the default collection.
    bus.export(collection, new CollectionInterface(service));
    bus.export(`${root}/aliases/default`, new CollectionInterface(service));
    await bus.requestName('org.freedesktop.secrets', 0);
    return service;
  }

  late(): Promise<void> {
    return new Promise((resolve) => setTimeout(resolve, this.delayMs));
  }

  private readonly exported = new Map<string, ItemInterface>();

  add(item: Item, replacing?: string): string {
    const path = replacing ?? `${collection}/i${++this.next}`;
    if (!replacing) {
      const exported = new ItemInterface(this, path);
      this.bus.export(path, exported);
      this.exported.set(path, exported);
    }
    this.items.set(path, item);
    return path;
  }

  remove(path: string): void {
    this.items.delete(path);
    const exported = this.exported.get(path);
    if (exported) this.bus.unexport(path, exported);
    this.exported.delete(path);
  }

  async stop(): Promise<void> {
    this.bus.disconnect();
    this.daemon.kill('SIGTERM');
    await once(this.daemon, 'exit');
  }
}
