// Signs files in minisign's signature format with an unencrypted minisign secret key.
//
// Secret key file: an untrusted comment line, then Base64 of
//   "Ed" | kdf algorithm (two zero bytes when unencrypted) | "B2" | salt[32] | opslimit[8] |
//   memlimit[8] | key id[8] | Ed25519 secret key[64] (seed[32] + public key[32]) | checksum[32]
// Signature file: untrusted comment, Base64 of (algorithm[2] | key id[8] | signature[64]),
// "trusted comment: " + text, Base64 of the global signature over (signature[64] | text).
// Algorithm "ED" signs the BLAKE2b-512 digest of the file (prehashed), "Ed" the file itself.
import { createHash, createPrivateKey, createPublicKey, sign, type KeyObject } from 'node:crypto';
import { readFileSync } from 'node:fs';

export type SignatureMode = 'prehashed' | 'legacy';

export interface SecretKey {
  keyId: Buffer;
  privateKey: KeyObject;
}

const SECRET_KEY_BYTES = 158;

export function loadSecretKey(path: string): SecretKey {
  const lines = readFileSync(path, 'utf8').split('\n');
  const raw = Buffer.from(lines[1] ?? '', 'base64');
  if (raw.length !== SECRET_KEY_BYTES || raw.subarray(0, 2).toString('latin1') !== 'Ed') {
    throw new Error(`${path} is not a minisign secret key`);
  }
  if (raw[2] !== 0 || raw[3] !== 0) {
    throw new Error(`${path} is password-protected; the service needs a key made with minisign -G -W`);
  }
  const keyId = raw.subarray(54, 62);
  const seed = raw.subarray(62, 94);
  const publicKey = raw.subarray(94, 126);
  const privateKey = createPrivateKey({
    key: { kty: 'OKP', crv: 'Ed25519', d: seed.toString('base64url'), x: publicKey.toString('base64url') },
    format: 'jwk',
  });
  // The stored public half must be the one the seed yields, or the file is damaged.
  const derived = createPublicKey(privateKey).export({ format: 'jwk' }).x;
  if (derived !== publicKey.toString('base64url')) throw new Error(`${path} is damaged: its key halves do not match`);
  return { keyId: Buffer.from(keyId), privateKey };
}

export interface SignOptions {
  mode: SignatureMode;
  trustedComment: string;
  // Flip a bit of the file signature so that verification fails (for tests of rejection).
  tamper?: boolean;
}

export function signFile(key: SecretKey, data: Buffer, options: SignOptions): string {
  if (/[\r\n]/.test(options.trustedComment)) throw new Error('a trusted comment must be one line');
  const prehashed = options.mode === 'prehashed';
  const message = prehashed ? createHash('blake2b512').update(data).digest() : data;
  const signature = sign(null, message, key.privateKey);
  const comment = Buffer.from(options.trustedComment, 'utf8');
  const globalSignature = sign(null, Buffer.concat([signature, comment]), key.privateKey);
  if (options.tamper) signature[0]! ^= 0x01;
  const algorithm = Buffer.from(prehashed ? 'ED' : 'Ed', 'latin1');
  return [
    'untrusted comment: signature from the Lucidra development release key',
    Buffer.concat([algorithm, key.keyId, signature]).toString('base64'),
    `trusted comment: ${options.trustedComment}`,
    globalSignature.toString('base64'),
    '',
  ].join('\n');
}

// The trusted comment minisign itself writes.
export function defaultTrustedComment(fileName: string, mode: SignatureMode, at: number): string {
  return `timestamp:${Math.floor(at / 1000)}\tfile:${fileName}${mode === 'prehashed' ? '\thashed' : ''}`;
}
