import assert from 'node:assert/strict';
import { createPublicKey } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { loadSecretKey } from '../src/release/minisign.ts';

const keys = (name: string) => new URL(`../keys/${name}`, import.meta.url);

test('the committed Base64 line is the whole public key file, and the secret key matches it', () => {
  const pub = readFileSync(keys('release-dev.pub'));
  const line = readFileSync(keys('release-dev.pubkey.b64'), 'utf8');
  assert.match(line, /^[A-Za-z0-9+/=]{152}\n?$/);
  assert.deepEqual(Buffer.from(line.trim(), 'base64'), pub);

  const keyLine = Buffer.from(pub.toString().split('\n')[1]!, 'base64');
  assert.equal(keyLine.length, 42);
  assert.equal(keyLine.subarray(0, 2).toString(), 'Ed');
  const secret = loadSecretKey(keys('release-dev.key').pathname);
  assert.deepEqual(secret.keyId, keyLine.subarray(2, 10));
  const x = createPublicKey(secret.privateKey).export({ format: 'jwk' }).x;
  assert.equal(x, keyLine.subarray(10).toString('base64url'));
});
