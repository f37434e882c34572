// Control of the release host: publish a release, and sign arbitrary files with the release key.
import { parseJsonObject } from '../http/body.ts';
import type { Incoming } from '../http/pipeline.ts';
import { HttpError, json, type Reply } from '../http/reply.ts';
import type { Published, ReleaseSpec } from '../release/releases.ts';
import type { Service } from '../service.ts';
import { base64, bool, int, nullableStr, oneOf, requiredStr, str } from './fields.ts';

const MODES = ['prehashed', 'legacy'] as const;
const FILE_NAME = /^[A-Za-z0-9._-]+$/;

export function publishRelease(service: Service, request: Incoming): Reply {
  const body = parseJsonObject(request.body);
  const spec: ReleaseSpec = {
    version: requiredStr(body, 'version'),
    notes: nullableStr(body, 'notes'),
    pubDate: nullableStr(body, 'pubDate'),
    platforms: platformKeys(body.platforms),
    file: base64(body, 'file'),
    fileName: str(body, 'fileName'),
    signatureMode: oneOf(body, 'signatureMode', MODES),
    tamperSignature: bool(body, 'tamperSignature'),
    status: oneOf(body, 'status', [200, 204, 404] as const),
    contentLength: bool(body, 'contentLength'),
    pieceSize: int(body, 'pieceSize', 1, 16 * 1024 * 1024),
    piecePauseMs: int(body, 'piecePauseMs', 0, 10_000),
    manifestText: str(body, 'manifestText'),
  };
  if (spec.fileName !== undefined && !FILE_NAME.test(spec.fileName)) {
    throw new HttpError(400, '"fileName" may hold only letters, digits, ".", "_" and "-"');
  }
  return json(200, describe(service.releases.publish(spec)));
}

export function currentRelease(service: Service): Reply {
  return json(200, describe(service.releases.latest()));
}

export function signBytes(service: Service, request: Incoming): Reply {
  const body = parseJsonObject(request.body);
  const file = base64(body, 'file');
  if (file === undefined) throw new HttpError(400, '"file" must be standard Base64');
  const mode = oneOf(body, 'signatureMode', MODES) ?? 'prehashed';
  const signature = service.releases.sign(file, str(body, 'fileName') ?? 'installer', mode, bool(body, 'tamperSignature'));
  return json(200, { signature });
}

function platformKeys(value: unknown): string[] | null | undefined {
  if (value === undefined || value === null) return value;
  if (!Array.isArray(value) || value.some((key) => typeof key !== 'string' || key === '')) {
    throw new HttpError(400, '"platforms" must be a list of platform keys or null');
  }
  return value as string[];
}

function describe(release: Published) {
  return {
    version: release.version,
    status: release.status,
    manifest: release.manifestText,
    url: release.url,
    signature: release.signature,
    size: release.file.length,
  };
}
