// The release host's TLS: a development certificate authority made once per data folder, and a
// certificate for 127.0.0.1 and localhost that it signs at every start. Tests trust the CA
// through SSL_CERT_FILE.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

export interface ReleaseTls {
  caCertPath: string;
  caCertPem: string;
  key: Buffer;
  cert: Buffer;
}

function openssl(args: string[]): void {
  try {
    execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  } catch (err) {
    const detail = (err as { stderr?: Buffer }).stderr?.toString().trim() ?? (err as Error).message;
    throw new Error(`openssl ${args[0]} failed: ${detail}`);
  }
}

const P256 = ['-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:P-256', '-nodes'];

export function releaseTls(dir: string): ReleaseTls {
  const caCertPath = join(dir, 'release-ca.pem');
  const caKeyPath = join(dir, 'release-ca.key');
  if (!existsSync(caCertPath) || !existsSync(caKeyPath)) {
    openssl(['req', '-x509', ...P256, '-keyout', caKeyPath, '-out', caCertPath, '-days', '3650',
      '-subj', '/CN=Lucidra Development CA',
      '-addext', 'basicConstraints=critical,CA:TRUE',
      '-addext', 'keyUsage=critical,keyCertSign,cRLSign']);
  }
  const keyPath = join(dir, 'release-host.key');
  const certPath = join(dir, 'release-host.pem');
  openssl(['req', '-x509', ...P256, '-keyout', keyPath, '-out', certPath, '-days', '365',
    '-CA', caCertPath, '-CAkey', caKeyPath,
    '-subj', '/CN=127.0.0.1',
    '-addext', 'subjectAltName=IP:127.0.0.1,IP:::1,DNS:localhost',
    '-addext', 'basicConstraints=critical,CA:FALSE',
    '-addext', 'keyUsage=critical,digitalSignature',
    '-addext', 'extendedKeyUsage=serverAuth']);
  return {
    caCertPath,
    caCertPem: readFileSync(caCertPath, 'utf8'),
    key: readFileSync(keyPath),
    cert: readFileSync(certPath),
  };
}
