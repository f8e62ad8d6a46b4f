"""Serves a download folder over HTTP/1.1 on 127.0.0.1 for the updater's end-to-end tests.

Prints "PORT <n>" once listening. Requests in absolute form ("GET http://host:port/name"),
which HTTP/1.1 servers must accept and the updater sends, are served like "GET /name".
"""
import http.server
import sys
import urllib.parse


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.path.startswith("http://"):
            self.path = urllib.parse.urlsplit(self.path).path or "/"
        super().do_GET()

    def log_message(self, format, *args):
        sys.stderr.write((format % args) + "\n")


def main():
    folder = sys.argv[1]
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), lambda *a, **k: Handler(*a, directory=folder, **k))
    print("PORT %d" % server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
