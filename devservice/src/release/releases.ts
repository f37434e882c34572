// The release the host publishes: its manifest, its installer file and how both are delivered.
// Tests publish releases through the control path; a fresh service offers version 1.0.0, the
// program's own, so a development build finds no update.
import type { Clock } from '../clock.ts';
import { defaultTrustedComment, signFile, type SecretKey, type SignatureMode } from './minisign.ts';

export const MANIFEST_PATH = '/releases/latest/download/latest.json';
export const DEFAULT_PLATFORMS = ['linux-x86_64', 'windows-x86_64'];
const INITIAL_VERSION = '1.0.0';

export interface ReleaseSpec {
  version: string;
  // null leaves the member out of the manifest.
  notes?: string | null;
  pubDate?: string | null;
  // Platform keys of the manifest; null puts url and signature at the top level instead.
  platforms?: string[] | null;
  file?: Buffer;
  fileName?: string;
  signatureMode?: SignatureMode;
  tamperSignature?: boolean;
  // How the manifest request is answered.
  status?: 200 | 204 | 404;
  contentLength?: boolean;
  pieceSize?: number;
  piecePauseMs?: number;
  // Served verbatim in place of the manifest built from the fields above.
  manifestText?: string;
}

export interface Published {
  version: string;
  status: 200 | 204 | 404;
  manifestText: string;
  url: string;
  signature: string;
  filePath: string;
  file: Buffer;
  delivery: { contentLength: boolean; pieceSize?: number; piecePauseMs: number };
}

// A stand-in installer: starts like a Windows executable, so it is taken for an NSIS installer.
export function placeholderInstaller(version: string): Buffer {
  const filler = Buffer.alloc(4096, `Lucidra ${version} development installer\n`);
  return Buffer.concat([Buffer.from('MZ', 'latin1'), filler]);
}

export class Releases {
  private current!: Published;

  constructor(
    private readonly key: SecretKey,
    private readonly clock: Clock,
    private readonly origin: () => string,
  ) {
    this.reset();
  }

  reset(): void {
    this.current = this.build({ version: INITIAL_VERSION });
  }

  publish(spec: ReleaseSpec): Published {
    this.current = this.build(spec);
    return this.current;
  }

  latest(): Published {
    return this.current;
  }

  latestVersion(): string {
    return this.current.version;
  }

  sign(file: Buffer, fileName: string, mode: SignatureMode, tamper = false): string {
    const trustedComment = defaultTrustedComment(fileName, mode, this.clock.now());
    return Buffer.from(signFile(this.key, file, { mode, trustedComment, tamper })).toString('base64');
  }

  private build(spec: ReleaseSpec): Published {
    const file = spec.file ?? placeholderInstaller(spec.version);
    const fileName = spec.fileName ?? `Lucidra_${spec.version}_x64-setup.exe`;
    const filePath = `/releases/download/v${encodeURIComponent(spec.version)}/${encodeURIComponent(fileName)}`;
    const url = `${this.origin()}${filePath}`;
    const signature = this.sign(file, fileName, spec.signatureMode ?? 'prehashed', spec.tamperSignature);
    const manifest: Record<string, unknown> = { version: spec.version };
    const notes = spec.notes === undefined ? `Lucidra ${spec.version}` : spec.notes;
    if (notes !== null) manifest.notes = notes;
    const pubDate = spec.pubDate === undefined ? new Date(this.clock.now()).toISOString().replace(/\.\d+Z$/, 'Z') : spec.pubDate;
    if (pubDate !== null) manifest.pub_date = pubDate;
    const platforms = spec.platforms === undefined ? DEFAULT_PLATFORMS : spec.platforms;
    if (platforms === null) {
      manifest.url = url;
      manifest.signature = signature;
    } else {
      manifest.platforms = Object.fromEntries(platforms.map((key) => [key, { url, signature }]));
    }
    return {
      version: spec.version,
      status: spec.status ?? 200,
      manifestText: spec.manifestText ?? JSON.stringify(manifest, null, 2),
      url,
      signature,
      filePath,
      file,
      delivery: {
        contentLength: spec.contentLength ?? true,
        pieceSize: spec.pieceSize,
        piecePauseMs: spec.piecePauseMs ?? 50,
      },
    };
  }
}
