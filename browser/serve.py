#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 for ./web and the browser test.

Prints the page's address as its first line. What a page posts to /report is kept, one JSON
file each, in the --reports folder; with --reports-wanted N the server ends once N have come.
"""

import argparse
import http.server
import os
import sys
import threading


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.data': 'application/octet-stream',
                      '.js': 'text/javascript', '.html': 'text/html'}

    def end_headers(self):
        # A new build is never hidden behind a cached old one.
        self.send_header('Cache-Control', 'no-store')
        super().end_headers()

    def do_POST(self):
        server = self.server
        if self.path != '/report' or not server.reports:
            self.send_error(404)
            return
        length = int(self.headers.get('Content-Length') or 0)
        body = self.rfile.read(min(length, 64 << 20))
        with server.lock:
            server.received += 1
            path = os.path.join(server.reports, 'report-%d.json' % server.received)
            with open(path, 'wb') as out:
                out.write(body)
            done = server.wanted and server.received >= server.wanted
        self.send_response(204)
        self.end_headers()
        if done:
            threading.Thread(target=server.shutdown, daemon=True).start()

    def log_message(self, *args):
        pass


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('site', help='the folder to serve')
    parser.add_argument('--port', type=int, default=0, help='0: any free port')
    parser.add_argument('--query', default='', help='added to the printed address')
    parser.add_argument('--reports', help='where reports posted to /report are kept')
    parser.add_argument('--reports-wanted', type=int, default=0)
    options = parser.parse_args()

    handler = lambda *args, **kwargs: Handler(*args, directory=options.site, **kwargs)
    server = http.server.ThreadingHTTPServer(('127.0.0.1', options.port), handler)
    server.reports = options.reports
    server.wanted = options.reports_wanted
    server.received = 0
    server.lock = threading.Lock()
    address = 'http://127.0.0.1:%d/partysalon.html' % server.server_address[1]
    print(address + ('?' + options.query if options.query else ''), flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    server.server_close()
    return 0


if __name__ == '__main__':
    sys.exit(main())
