"""A loopback HTTPS server for the window's network tests.

Listens on 127.0.0.1 (a free port, written to --port-file) with the certificate the test made.
Each request is answered from the routes file, read afresh per request: a JSON object mapping a
path to {"status", "body", "repeat" (the body written that many times), "delay" (seconds before
answering), "type" (Content-Type)}; other paths get 404. Every request is appended to the log file
as one JSON line: method, path, headers and body.
"""

import argparse
import json
import os
import ssl
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LOG_LOCK = threading.Lock()


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        with LOG_LOCK, open(self.server.log_file, "a", encoding="utf-8") as log:
            entry = {
                "method": self.command,
                "path": self.path,
                "headers": {k: v for k, v in self.headers.items()},
                "body": body.decode("utf-8", "replace"),
            }
            log.write(json.dumps(entry) + "\n")
        try:
            with open(self.server.routes_file, encoding="utf-8") as f:
                routes = json.load(f)
        except (OSError, ValueError):
            routes = {}
        route = routes.get(self.path, {"status": 404, "body": "<html>not here</html>", "type": "text/html"})
        time.sleep(float(route.get("delay", 0)))
        payload = route.get("body", "").encode("utf-8") * int(route.get("repeat", 1))
        try:
            self.send_response(int(route.get("status", 200)))
            self.send_header("Content-Type", route.get("type", "application/json"))
            self.send_header("Content-Length", str(len(payload)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(payload)
        except OSError:
            pass

    do_GET = answer
    do_POST = answer


def main():
    p = argparse.ArgumentParser()
    for name in ("--cert", "--key", "--routes", "--log", "--port-file"):
        p.add_argument(name, required=True)
    a = p.parse_args()
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.routes_file = a.routes
    server.log_file = a.log
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(a.cert, a.key)
    server.socket = ctx.wrap_socket(server.socket, server_side=True)
    tmp = a.port_file + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(str(server.server_address[1]))
    os.rename(tmp, a.port_file)
    server.serve_forever()


if __name__ == "__main__":
    main()
