# A web server on two loopback ports, plain and TLS, that sets the cookies that a request asks for and writes down the
# Cookie field of each request. A query's "set" values are sent back as Set-Cookie fields; "bomb=N&prefix=P" sends N
# cookies named P0, P1 and so on; "big=N" one cookie "big" with a value of N bytes. Arguments: the certificate and key files.
import http.server, ssl, sys, threading, urllib.parse

class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        scheme = 'https' if isinstance(self.connection, ssl.SSLSocket) else 'http'
        host = (self.headers.get('Host') or '').split(':')[0]
        path = urllib.parse.urlsplit(self.path).path
        print('request', scheme, host, path, self.headers.get('Cookie', '-'), flush=True)
        query = urllib.parse.parse_qs(urllib.parse.urlsplit(self.path).query)
        lines = query.get('set', [])
        count = int(query.get('bomb', ['0'])[0])
        prefix = query.get('prefix', ['c'])[0]
        lines += ['%s%d=%s' % (prefix, i, 'v' * 40) for i in range(count)]
        if 'big' in query:
            lines.append('big=' + 'x' * int(query['big'][0]))
        self.send_response(200)
        for line in lines:
            self.send_header('Set-Cookie', line)
        self.send_header('Content-Length', '2')
        self.end_headers()
        self.wfile.write(b'ok')

    def log_message(self, *arguments):
        pass

plain = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
secure = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(sys.argv[1], sys.argv[2])
secure.socket = context.wrap_socket(secure.socket, server_side=True)
for server in (plain, secure):
    threading.Thread(target=server.serve_forever, daemon=True).start()
print('ports', plain.server_address[1], secure.server_address[1], flush=True)
threading.Event().wait()
