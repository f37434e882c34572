#!/usr/bin/env python3
"""An RFC 3161 time-stamp server on loopback for the signing tests, answering with openssl ts.

    timestamp_server.py CERT_DIR PORT_FILE

CERT_DIR holds timestamp.pem, timestamp.key and authority.pem (scripts/dev-signing-certificate).
Writes its port to PORT_FILE once it listens; stops by itself after two minutes.
"""
import http.server
import os
import subprocess
import sys
import tempfile
import threading

cert_dir, port_file = sys.argv[1], sys.argv[2]
work = tempfile.mkdtemp()
config = os.path.join(work, 'tsa.cnf')
with open(config, 'w') as out:
    out.write(f"""[tsa]
default_tsa = tsa
[tsa]
serial = {work}/serial
crypto_device = builtin
signer_digest = sha256
default_policy = 1.3.6.1.4.1.4146.2.3
digests = sha256, sha384, sha512, sha1
accuracy = secs:1
ess_cert_id_alg = sha256
""")
with open(os.path.join(work, 'serial'), 'w') as out:
    out.write('01\n')


class Handler(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        query = os.path.join(work, 'query.tsq')
        reply = os.path.join(work, 'reply.tsr')
        with open(query, 'wb') as out:
            out.write(self.rfile.read(int(self.headers.get('Content-Length', '0'))))
        made = subprocess.run(
            ['openssl', 'ts', '-reply', '-config', config, '-queryfile', query,
             '-inkey', os.path.join(cert_dir, 'timestamp.key'),
             '-signer', os.path.join(cert_dir, 'timestamp.pem'),
             '-chain', os.path.join(cert_dir, 'authority.pem'), '-out', reply],
            capture_output=True)
        if made.returncode != 0:
            sys.stderr.write(made.stderr.decode())
            self.send_error(500)
            return
        with open(reply, 'rb') as answer:
            body = answer.read()
        self.send_response(200)
        self.send_header('Content-Type', 'application/timestamp-reply')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(('127.0.0.1', 0), Handler)
threading.Timer(120, server.shutdown).start()
with open(port_file + '.part', 'w') as out:
    out.write(str(server.server_port))
os.rename(port_file + '.part', port_file)
server.serve_forever()
