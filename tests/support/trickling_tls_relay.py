# A TLS web server on 127.0.0.1 behind a relay that passes the server's bytes on one at a time, every DELAY
# milliseconds, so that even the handshake trickles; what the client sends goes through at once. Each relayed
# connection ends after LIFETIME seconds. Prints "port N" for the relay. Arguments: certificate, key, DELAY, LIFETIME.
import http.server, socket, ssl, sys, threading, time

certificate, key, delay, lifetime = sys.argv[1], sys.argv[2], int(sys.argv[3]) / 1000, float(sys.argv[4])

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.send_response(200)
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')

    def log_message(self, *arguments):
        pass

server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(certificate, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
threading.Thread(target=server.serve_forever, daemon=True).start()

def forward(source, target):
    try:
        while data := source.recv(65536):
            target.sendall(data)
    except OSError:
        pass

def trickle(source, target, end):
    try:
        source.settimeout(0.05)
        while time.monotonic() < end:
            try:
                byte = source.recv(1)
            except socket.timeout:
                continue
            if not byte:
                break
            target.sendall(byte)
            time.sleep(delay)
    except OSError:
        pass
    for each in (source, target):
        each.close()

def relay(client):
    upstream = socket.create_connection(server.server_address)
    threading.Thread(target=forward, args=(client, upstream), daemon=True).start()
    trickle(upstream, client, time.monotonic() + lifetime)

listener = socket.create_server(('127.0.0.1', 0))
print('port', listener.getsockname()[1], flush=True)
while True:
    accepted, _ = listener.accept()
    threading.Thread(target=relay, args=(accepted,), daemon=True).start()
