// The release host's answers: the latest manifest and the installer it points at.
import type { Incoming } from '../http/pipeline.ts';
import { empty, errorReply, HttpError, type Reply } from '../http/reply.ts';
import type { Service } from '../service.ts';
import { MANIFEST_PATH } from './releases.ts';

export function releaseAnswer(service: Service, request: Incoming): Reply {
  if (request.method !== 'GET') throw new HttpError(405, `${request.method} is not allowed here`, { allow: 'GET' });
  const release = service.releases.latest();
  if (request.path === MANIFEST_PATH) {
    if (release.status === 204) return empty(204);
    if (release.status === 404) return errorReply(404, 'No release has been published');
    return { status: 200, headers: { 'content-type': 'application/json' }, body: release.manifestText };
  }
  if (request.path === release.filePath) {
    const { contentLength, pieceSize, piecePauseMs } = release.delivery;
    return {
      status: 200,
      headers: { 'content-type': 'application/octet-stream' },
      body: release.file,
      omitLength: !contentLength,
      pieces: pieceSize ? { size: pieceSize, pauseMs: piecePauseMs } : undefined,
    };
  }
  throw new HttpError(404, `Nothing here: ${request.path}`);
}
