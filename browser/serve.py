#!/usr/bin/env python3
"""Serves the built page on 127.0.0.1 for ./web, the browser test and the benchmark.

Serves as a web game is served (docs/web.md gives the same headers for any static server): a
file's Brotli or gzip copy beside it when the browser takes it, files whose names hold their
digest (under a/) cached for a year, everything else revalidated at every load. Prints the
page's address as its first line. --settings FILE is served as /service-settings.json, so
that two servers of one site each point their page at their own service. What a page posts to
/report is kept, one JSON file each, in the --reports folder; with --reports-wanted N the
server ends once N have come.
"""

import argparse
import email.utils
import http.server
import os
import posixpath
import sys
import threading
import urllib.parse

TYPES = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.pack': 'application/octet-stream',
    '.data': 'application/octet-stream', '.png': 'image/png', '.ico': 'image/x-icon', '.ttf': 'font/ttf',
    '.ttc': 'font/collection', '.txt': 'text/plain; charset=utf-8',
}
# Names that hold their content's digest never change: cached for good.
FOREVER = 'public, max-age=31536000, immutable'
# The page, its service worker, its manifest and the settings: asked again at every load.
REVALIDATE = 'no-cache'
SETTINGS_PATH = '/service-settings.json'


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'

    def do_GET(self):
        self.serve(with_body=True)

    def do_HEAD(self):
        self.serve(with_body=False)

    def serve(self, with_body):
        path = self.local_path()
        if path is None or not os.path.isfile(path):
            self.send_error(404)
            return
        name = os.path.basename(path)
        served, encoding = path, None
        accepted = self.headers.get('Accept-Encoding', '')
        for token, suffix in (('br', '.br'), ('gzip', '.gz')):
            if token in accepted and os.path.isfile(path + suffix):
                served, encoding = path + suffix, token
                break
        stat = os.stat(served)
        tag = '"%x-%x%s"' % (int(stat.st_mtime_ns), stat.st_size, '-' + encoding if encoding else '')
        headers = {
            'Content-Type': TYPES.get(os.path.splitext(name)[1], 'application/octet-stream'),
            'Cache-Control': FOREVER if self.path.lstrip('/').startswith('a/') else REVALIDATE,
            'ETag': tag, 'Last-Modified': email.utils.formatdate(stat.st_mtime, usegmt=True),
            'Vary': 'Accept-Encoding', 'X-Content-Type-Options': 'nosniff',
        }
        if encoding:
            headers['Content-Encoding'] = encoding
        if self.headers.get('If-None-Match') == tag:
            self.send_response(304)
            for key in ('Cache-Control', 'ETag', 'Vary'):
                self.send_header(key, headers[key])
            self.send_header('Content-Length', '0')
            self.end_headers()
            return
        self.send_response(200)
        for key, value in headers.items():
            self.send_header(key, value)
        self.send_header('Content-Length', str(stat.st_size))
        self.end_headers()
        if with_body:
            with open(served, 'rb') as body:
                while True:
                    block = body.read(1 << 16)
                    if not block:
                        break
                    self.wfile.write(block)

    def local_path(self):
        address = urllib.parse.urlsplit(self.path).path
        if address == SETTINGS_PATH and self.server.settings:
            return self.server.settings
        parts = [part for part in posixpath.normpath(urllib.parse.unquote(address)).split('/') if part]
        if any(part in ('.', '..') for part in parts):
            return None
        return os.path.join(self.server.site, *parts) if parts else os.path.join(self.server.site, 'partysalon.html')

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
        self.send_header('Content-Length', '0')
        self.end_headers()
        if done:
            threading.Thread(target=server.shutdown, daemon=True).start()

    def log_message(self, *args):
        pass


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    # A browser that goes away mid-answer (a page reloaded, a test's browser closed) is no fault.
    def handle_error(self, request, client_address):
        if not isinstance(sys.exc_info()[1], (ConnectionError, TimeoutError)):
            super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('site', help='the folder to serve')
    parser.add_argument('--port', type=int, default=0, help='0: any free port')
    parser.add_argument('--query', default='', help='added to the printed address')
    parser.add_argument('--settings', help='served as ' + SETTINGS_PATH)
    parser.add_argument('--reports', help='where reports posted to /report are kept')
    parser.add_argument('--reports-wanted', type=int, default=0)
    options = parser.parse_args()

    server = Server(('127.0.0.1', options.port), Handler)
    server.site = os.path.abspath(options.site)
    server.settings = os.path.abspath(options.settings) if options.settings else None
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
