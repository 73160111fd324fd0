"""Headless Chromium driven through the DevTools protocol, for the browser test and the benchmark.

Python's standard library only: Chromium is started with a fresh profile and a debugging port,
and spoken to over a small WebSocket client. A Tab is one page: it evaluates script, touches
the screen with fingers, emulates a network (on the page and on its service worker alike),
reads the console and takes screenshots.
"""

import base64
import json
import os
import re
import shutil
import socket
import struct
import subprocess
import time
import urllib.parse

# 4G as the benchmark and the tests emulate it.
FOUR_G = {'latency': 170, 'downloadThroughput': 9_000_000 / 8, 'uploadThroughput': 9_000_000 / 8}
# A phone's screen: CSS pixels and their density.
PHONE = {'width': 412, 'height': 915, 'deviceScaleFactor': 2.625, 'mobile': True}


def find_chromium():
    """Chromium from the setting PS_CHROMIUM, else from the PATH."""
    for candidate in (os.environ.get('PS_CHROMIUM'), 'chromium', 'chromium-browser', 'google-chrome'):
        if candidate and shutil.which(candidate):
            return shutil.which(candidate)
    raise SystemExit('no Chromium: install Debian\'s chromium or name one in PS_CHROMIUM')


class WebSocket:
    """Text frames over one connection, as the DevTools protocol needs them."""

    def __init__(self, url):
        parts = urllib.parse.urlsplit(url)
        self.sock = socket.create_connection((parts.hostname, parts.port), timeout=120)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall(('GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n'
                           'Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n' %
                           (parts.path, parts.hostname, parts.port, key)).encode())
        answer = b''
        while b'\r\n\r\n' not in answer:
            block = self.sock.recv(4096)
            if not block:
                raise ConnectionError('the browser closed the DevTools connection')
            answer += block
        if b' 101 ' not in answer.split(b'\r\n', 1)[0]:
            raise ConnectionError('no WebSocket: ' + answer.split(b'\r\n', 1)[0].decode(errors='replace'))
        self.buffer = answer.split(b'\r\n\r\n', 1)[1]

    def send(self, text):
        data = text.encode()
        header = bytes([0x81])
        if len(data) < 126:
            header += bytes([0x80 | len(data)])
        elif len(data) < 1 << 16:
            header += bytes([0x80 | 126]) + struct.pack('>H', len(data))
        else:
            header += bytes([0x80 | 127]) + struct.pack('>Q', len(data))
        mask = os.urandom(4)
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))

    def _read(self, count):
        while len(self.buffer) < count:
            block = self.sock.recv(1 << 20)
            if not block:
                raise ConnectionError('the browser closed the DevTools connection')
            self.buffer += block
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data

    def receive(self, timeout):
        self.sock.settimeout(timeout)
        message = b''
        while True:
            first, second = self._read(2)
            length = second & 0x7f
            if length == 126:
                length = struct.unpack('>H', self._read(2))[0]
            elif length == 127:
                length = struct.unpack('>Q', self._read(8))[0]
            payload = self._read(length)
            opcode = first & 0x0f
            if opcode == 0x9:
                continue
            if opcode == 0x8:
                raise ConnectionError('the browser closed the DevTools connection')
            message += payload
            if first & 0x80:
                return message.decode()


class Browser:
    """One headless Chromium with a profile of its own, until close()."""

    def __init__(self, profile, extra=()):
        shutil.rmtree(profile, ignore_errors=True)
        os.makedirs(profile)
        command = [find_chromium(), '--headless=new', '--disable-gpu', '--use-angle=swiftshader',
                   '--enable-unsafe-swiftshader', '--disable-quic', '--no-first-run', '--no-default-browser-check',
                   '--disable-background-networking', '--disable-component-update', '--disable-sync',
                   '--disable-features=Translate,MediaRouter', '--mute-audio', '--remote-debugging-port=0',
                   '--user-data-dir=' + profile, *extra, 'about:blank']
        if hasattr(os, 'geteuid') and os.geteuid() == 0:
            command.insert(1, '--no-sandbox')
        self.log_path = os.path.join(profile, 'chromium.log')
        self.log = open(self.log_path, 'w')
        self.process = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=self.log, start_new_session=True)
        address = None
        for _ in range(600):
            with open(self.log_path, errors='replace') as log:
                found = re.search(r'DevTools listening on (ws://\S+)', log.read())
            if found:
                address = found.group(1)
                break
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        if not address:
            self.close()
            raise SystemExit('Chromium did not start; see ' + self.log_path)
        self.ws = WebSocket(address)
        self.next_id = 0
        self.events = []

    def call(self, method, params=None, session=None, timeout=120):
        self.next_id += 1
        message = {'id': self.next_id, 'method': method, 'params': params or {}}
        if session:
            message['sessionId'] = session
        self.ws.send(json.dumps(message))
        deadline = time.monotonic() + timeout
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(method)
            answer = json.loads(self.ws.receive(left))
            if answer.get('id') == self.next_id:
                if 'error' in answer:
                    raise RuntimeError('%s: %s' % (method, answer['error'].get('message')))
                return answer.get('result', {})
            if 'method' in answer:
                self.events.append(answer)
                self.on_event(answer)

    def on_event(self, event):
        for tab in getattr(self, 'tabs', []):
            tab.on_event(event)

    def pump(self, seconds):
        """Reads events for a while."""
        deadline = time.monotonic() + seconds
        while True:
            left = deadline - time.monotonic()
            if left <= 0:
                return
            try:
                answer = json.loads(self.ws.receive(left))
            except (socket.timeout, TimeoutError):
                return
            if 'method' in answer:
                self.events.append(answer)
                self.on_event(answer)

    def tab(self, phone=True):
        target = self.call('Target.createTarget', {'url': 'about:blank'})['targetId']
        session = self.call('Target.attachToTarget', {'targetId': target, 'flatten': True})['sessionId']
        tab = Tab(self, target, session, phone)
        self.tabs = getattr(self, 'tabs', []) + [tab]
        return tab

    def close(self):
        try:
            os.killpg(self.process.pid, 9)
        except ProcessLookupError:
            pass
        self.process.wait()
        self.log.close()


class Tab:
    def __init__(self, browser, target, session, phone):
        self.browser, self.target, self.session = browser, target, session
        self.console, self.network = [], None
        self.workers = []
        self.transferred = []  # (finished at, bytes, url), page and workers
        self.requests = {}
        for domain in ('Page', 'Runtime', 'Log', 'Network'):
            self.call(domain + '.enable')
        # The page's service worker is a target of its own: it is attached too, so that the network
        # it sees is the emulated one.
        self.call('Target.setAutoAttach', {'autoAttach': True, 'waitForDebuggerOnStart': False, 'flatten': True})
        self.browser.call('Target.setDiscoverTargets', {'discover': True})
        self.browser.call('Target.setAutoAttach', {'autoAttach': True, 'waitForDebuggerOnStart': False,
                                                   'flatten': True})
        if phone:
            self.call('Emulation.setDeviceMetricsOverride', PHONE)
            self.call('Emulation.setTouchEmulationEnabled', {'enabled': True, 'maxTouchPoints': 5})

    def call(self, method, params=None, timeout=120):
        return self.browser.call(method, params, self.session, timeout)

    def on_event(self, event):
        method, params = event['method'], event.get('params', {})
        session = event.get('sessionId')
        if method == 'Target.attachedToTarget' and params['targetInfo']['type'] in ('service_worker', 'worker'):
            worker = params['sessionId']
            self.workers.append(worker)
            # Set up after this event is handled, as calls cannot nest inside the reading loop.
            self.pending_workers = getattr(self, 'pending_workers', []) + [worker]
            return
        if session not in [self.session] + self.workers:
            return
        if method == 'Runtime.consoleAPICalled':
            text = ' '.join(str(arg.get('value', arg.get('description', ''))) for arg in params.get('args', []))
            self.console.append((params.get('type'), text))
        elif method == 'Log.entryAdded':
            entry = params['entry']
            self.console.append((entry.get('level'), entry.get('text', '') + ' ' + entry.get('url', '')))
        elif method == 'Runtime.exceptionThrown':
            details = params.get('exceptionDetails', {})
            self.console.append(('error', details.get('text', '') + ' ' +
                                 str(details.get('exception', {}).get('description', ''))))
        elif method == 'Network.responseReceived':
            self.requests[params['requestId']] = params['response'].get('url', '')
        elif method == 'Network.loadingFinished':
            self.transferred.append((time.monotonic(), params.get('encodedDataLength', 0),
                                     self.requests.get(params['requestId'], '')))

    def settle_workers(self):
        for worker in getattr(self, 'pending_workers', []):
            try:
                self.browser.call('Runtime.runIfWaitingForDebugger', {}, worker)
                self.browser.call('Network.enable', {}, worker)
                self.browser.call('Log.enable', {}, worker)
                self.browser.call('Runtime.enable', {}, worker)
                if self.network:
                    self.browser.call('Network.emulateNetworkConditions', self.network, worker)
            except RuntimeError:
                pass
        self.pending_workers = []

    def emulate_network(self, conditions):
        """FOUR_G, {'offline': True}, or None for the machine's own."""
        self.network = dict(offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
        self.network.update(conditions or {})
        self.call('Network.emulateNetworkConditions', self.network)
        for worker in self.workers:
            try:
                self.browser.call('Network.emulateNetworkConditions', self.network, worker)
            except RuntimeError:
                pass

    def go(self, url):
        self.console.clear()
        self.transferred.clear()
        self.call('Page.navigate', {'url': url})

    def evaluate(self, expression, await_promise=False, timeout=120):
        self.settle_workers()
        result = self.call('Runtime.evaluate', {'expression': expression, 'returnByValue': True,
                                                'awaitPromise': await_promise}, timeout)
        if 'exceptionDetails' in result:
            raise RuntimeError('%s: %s' % (expression, result['exceptionDetails'].get('text')))
        return result.get('result', {}).get('value')

    def wait_for(self, expression, timeout=60, step=0.05):
        """The expression's value once it is truthy; None when the time ran out."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            try:
                value = self.evaluate(expression)
            except RuntimeError:
                value = None
            if value:
                return value
            self.browser.pump(step)
        return None

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(x, y), ...] in the window's pixels."""
        touch_points = [{'x': x, 'y': y, 'id': i, 'radiusX': 4, 'radiusY': 4, 'force': 1}
                        for i, (x, y) in enumerate(points)]
        self.call('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': touch_points})

    def tap(self, x, y, hold=0.08):
        self.touch('touchStart', [(x, y)])
        self.browser.pump(hold)
        self.touch('touchEnd', [])

    def where(self, target, timeout=20):
        """Where the named node rests on the window, once the page shows it there and it has stopped moving."""
        expression = ('(() => { const at = window.partySalon && partySalon.firstFrameMs !== null && partySalon.where(%s);'
                      ' return at && at.x >= 0 && at.y >= 0 && at.x <= innerWidth && at.y <= innerHeight && at; })()'
                      % json.dumps(target))
        deadline = time.monotonic() + timeout
        last = None
        while time.monotonic() < deadline:
            at = self.wait_for(expression, max(0.1, deadline - time.monotonic()))
            if at and last and abs(at['x'] - last['x']) < 0.5 and abs(at['y'] - last['y']) < 0.5:
                return at
            last = at
            self.browser.pump(0.15)
        raise RuntimeError('no node %s to touch' % target)

    def tap_node(self, target, timeout=20):
        """Taps the node a finger would reach by that name, once it rests on the screen."""
        at = self.where(target, timeout)
        self.tap(at['x'], at['y'])
        return at

    def key(self, code, key, windows_code):
        for kind in ('rawKeyDown', 'keyUp'):
            self.call('Input.dispatchKeyEvent', {'type': kind, 'code': code, 'key': key,
                                                 'windowsVirtualKeyCode': windows_code})

    def screenshot(self, path):
        data = self.call('Page.captureScreenshot', {'format': 'png'})['data']
        with open(path, 'wb') as out:
            out.write(base64.b64decode(data))
        return path

    def problems(self, allowed=()):
        """Console lines that are warnings or errors, but for the allowed patterns."""
        bad = []
        for level, text in self.console:
            if level in ('error', 'warning', 'assert') and not any(re.search(p, text) for p in allowed):
                bad.append('%s: %s' % (level, text.strip()))
        return bad
