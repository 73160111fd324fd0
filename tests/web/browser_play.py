#!/usr/bin/env python3
"""Plays the built page in headless Chromium and checks it against the desktop runner.

The page plays salon.script (launch, map, salon, a lens bought with stars), posts what it
printed and its picture to our server, saves, and loads itself again to play reload.script.
The desktop runner plays salon.script too: the browser's state must be the desktop's, its
picture the desktop's but for a few pixels, the stars must survive the reload, and the page's
console must hold nothing but the game's own log lines. Then the page plays for a few seconds
in real time beside the demo maker service, which it reaches through the browser's fetch: it
must hold the service's catalogue as the desktop runner does, and show the banner.

Then a phone: a phone-sized Chromium with a touch screen, driven through the DevTools protocol
(tools/webcdp.py), plays the first screens with its finger, where a pinch zooms nothing; its
console stays clean (the icons included) and it finds the page installable; the same profile
loads the page again with the server gone and reaches the map; the exit popup's quit leaves a page that offers to play again; a page
with an option it cannot read says so. Two servers of one site each serve their own settings.
"""

import argparse
import base64
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools'))
import webcdp  # noqa: E402
from website import decode_png  # noqa: E402

SCRIPT = 'salon.script'
RELOAD = 'reload.script'
SERVICE_SCRIPT = 'service.script'
SERVICE_SECONDS = 8
# The desktop runner's shape, which the pictures are compared in (a page without a size takes the
# window's).
OPTIONS = 'seed=1&lang=en&country=US&size=1080x1920'
SHOTS = ('video.png', 'salon.png')
# Mesa on the desktop and SwiftShader in the browser round a few edges differently.
MAX_DIFFERENT_PIXELS = 0.01
PIXEL_TOLERANCE = 8
# What the browser itself says on the page's console, about the page.
BROWSER_NOTICES = re.compile(r'ScriptProcessorNode|WebGL-|GPU stall|GL Driver Message')
PLAY_SECONDS = 300


def share_of_different_pixels(first, second):
    (w1, h1, rows1), (w2, h2, rows2) = first, second
    if (w1, h1) != (w2, h2):
        return 1.0
    different = 0
    for row1, row2 in zip(rows1, rows2):
        for x in range(0, 4 * w1, 4):
            if max(abs(row1[x + i] - row2[x + i]) for i in range(3)) > PIXEL_TOLERANCE:
                different += 1
    return different / (w1 * h1)


def states(lines):
    return [json.loads(line) for line in lines if line.startswith('{')]


def play_on_desktop(runner, content, work, script, settings=None):
    run = os.path.join(work, 'desktop')
    shutil.rmtree(run, ignore_errors=True)
    command = [runner, '--headless', '--content', content, '--data', os.path.join(run, 'data'), '--out',
               os.path.join(run, 'shots'), '--lang', 'en', '--country', 'US', '--seed', '1', '--script', script]
    played = subprocess.run(command + (['--settings', settings] if settings else []), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True, timeout=PLAY_SECONDS)
    if played.returncode != 0:
        raise SystemExit('the desktop runner did not play %s:\n%s' % (script, played.stderr))
    pictures = {}
    for name in SHOTS:
        path = os.path.join(run, 'shots', name)
        if os.path.exists(path):
            with open(path, 'rb') as shot:
                pictures[name] = shot.read()
    return played.stdout.splitlines(), played.stderr.splitlines(), pictures


def start_service(program):
    """The demo maker service on a free port, and its address."""
    service = subprocess.Popen([program, '--port', '0'], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    port = service.stdout.readline().strip()
    if not port.isdigit():
        service.kill()
        raise SystemExit('the demo service did not start')
    return service, 'http://127.0.0.1:' + port


def play_in_browser(site, work, name, query, reports_wanted):
    reports = os.path.join(work, name, 'reports')
    profile = os.path.join(work, name, 'profile')
    for folder in (reports, profile):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
    server, address = serve(site, '--reports', reports, '--reports-wanted', str(reports_wanted))
    log_path = os.path.join(work, name, 'chromium.log')
    started = time.monotonic()
    with open(log_path, 'w') as log:
        sandbox = ['--no-sandbox'] if hasattr(os, 'geteuid') and os.geteuid() == 0 else []
        browser = subprocess.Popen([webcdp.find_chromium(), '--headless=new', *sandbox, '--use-angle=swiftshader',
                                    '--enable-unsafe-swiftshader', '--mute-audio', '--no-first-run', '--disable-gpu',
                                    '--disable-quic', '--disable-background-networking', '--disable-component-update',
                                    '--disable-sync',
                                    '--enable-logging=stderr', '--user-data-dir=' + profile, address + '?' + query],
                                   stdout=subprocess.DEVNULL, stderr=log, start_new_session=True)
    try:
        server.wait(timeout=PLAY_SECONDS)
    except subprocess.TimeoutExpired:
        server.kill()
        raise SystemExit('the page did not report within %d s; see %s' % (PLAY_SECONDS, log_path))
    finally:
        try:
            os.killpg(browser.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        browser.wait()
    seconds = time.monotonic() - started
    found = []
    for number in range(1, reports_wanted + 1):
        with open(os.path.join(reports, 'report-%d.json' % number)) as report:
            found.append(json.load(report))
    with open(log_path, errors='replace') as log:
        console = re.findall(r':CONSOLE(?::\d+)?\] "(.*)", source: ', log.read())
    return found, console, seconds


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for name in ('site', 'work', 'content', 'runner', 'service', 'scripts'):
        parser.add_argument('--' + name, required=True)
    options = parser.parse_args()
    os.makedirs(os.path.join(options.site, 'scripts'), exist_ok=True)
    for name in (SCRIPT, RELOAD):
        shutil.copy(os.path.join(options.scripts, name), os.path.join(options.site, 'scripts', name))

    desktop_lines, desktop_log, desktop_shots = play_on_desktop(options.runner, options.content, options.work,
                                                               os.path.join(options.scripts, SCRIPT))
    query = 'script=scripts/%s&then=scripts/%s&report=/report&%s' % (SCRIPT, RELOAD, OPTIONS)
    (played, reloaded), console, seconds = play_in_browser(options.site, options.work, 'salon', query, 2)
    print('browser: both scripts played in %.1f s; first frames at %.0f ms and %.0f ms' %
          (seconds, played['firstFrameMs'], reloaded['firstFrameMs']))

    problems = []
    for report in (played, reloaded):
        if report['result'] != 0:
            problems.append('%s ended with %s in the browser:\n  %s' %
                            (report['script'], report['result'], '\n  '.join(report['errors'])))
    if states(played['lines']) != states(desktop_lines):
        problems.append('the browser\'s state after %s is not the desktop\'s' % SCRIPT)
    for name in SHOTS:
        if name not in played['shots'] or name not in desktop_shots:
            problems.append('no picture %s from the browser and the desktop both' % name)
            continue
        different = share_of_different_pixels(decode_png(base64.b64decode(played['shots'][name])),
                                              decode_png(desktop_shots[name]))
        print('browser: %.3f %% of the pixels of %s differ from the desktop\'s' % (100 * different, name))
        if different > MAX_DIFFERENT_PIXELS:
            problems.append('the browser\'s %s differs from the desktop\'s in %.1f %% of its pixels' %
                            (name, 100 * different))
    after = states(reloaded['lines'])
    before = states(played['lines'])
    if not after or not before or after[-1].get('star_count') != before[-1].get('star_count'):
        problems.append('the stars did not survive the reload')
    game_lines = set(desktop_log) | set(line for line in desktop_lines if not line.startswith('{'))
    strangers = [line for line in console if not BROWSER_NOTICES.search(line) and line not in game_lines]
    if strangers:
        problems.append('the console holds lines the game does not print:\n  ' + '\n  '.join(strangers))

    service, host = start_service(options.service)
    try:
        settings = os.path.join(options.site, 'scripts', 'service.json')
        with open(settings, 'w') as out:
            json.dump({'host': host}, out)
        desktop_lines, _, _ = play_on_desktop(options.runner, options.content, options.work,
                                              os.path.join(options.scripts, SERVICE_SCRIPT), settings)
        query = 'settings=scripts/service.json&report=/report&wait=%d&%s' % (SERVICE_SECONDS, OPTIONS)
        (beside,), _, _ = play_in_browser(options.site, options.work, 'service', query, 1)
    finally:
        service.kill()
        service.wait()
    apps = states(desktop_lines)[-1].get('apps')
    print('browser: %d apps of the service\'s catalogue on the desktop, %d in the browser' %
          (len(apps or []), len(states(beside['lines'])[-1].get('apps') or [])))
    if not apps or states(beside['lines'])[-1].get('apps') != apps:
        problems.append('the browser does not hold the service\'s catalogue as the desktop does')
    # Real play: the platform's own timers have loaded the banner, and the game shows it.
    platform = states(beside['lines'])[-1].get('platform') or {}
    if platform.get('banner') != 'loaded' or not platform.get('banner_shown'):
        problems.append('no banner after %d s of play in the browser: %s' % (SERVICE_SECONDS, platform))

    problems += play_on_a_phone(options.site, options.work)
    problems += serve_settings_of_their_own(options.site, options.work)

    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


# What Chromium says of SwiftShader and of SDL's sound, not of the page: the engine reads its
# render textures back (a stall on any GPU), and SDL 2.26 plays through a ScriptProcessorNode.
PHONE_NOTICES = (r'GPU stall due to ReadPixels', r'ScriptProcessorNode is deprecated')
PHONE_OPTIONS = 'seed=1&lang=en&country=US'


def serve(site, *extra):
    serve_py = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'browser', 'serve.py')
    server = subprocess.Popen([sys.executable, serve_py, site, *extra], stdout=subprocess.PIPE, text=True)
    return server, server.stdout.readline().strip()


def main_view(tab, view, seconds=30):
    return tab.wait_for('partySalon.firstFrameMs !== null && partySalon.state().main_view === %s' % json.dumps(view),
                        seconds)


def curtain_open(tab, seconds=30):
    """Once the loading curtain has gone: a screen built behind it is drawn, but not yet seen."""
    return tab.wait_for('partySalon.state().effect_layer.length === 0', seconds)


def play_on_a_phone(site, work):
    problems = []
    server, address = serve(site)
    browser = webcdp.Browser(os.path.join(work, 'phone', 'profile'))
    shots = os.path.join(work, 'phone')
    try:
        tab = browser.tab()
        tab.go(address + '?' + PHONE_OPTIONS)
        if not main_view(tab, 'HomeView') or not curtain_open(tab):
            return ['the phone did not reach the home screen']
        # The game takes the phone's own shape: its screen filled from edge to edge.
        shape = tab.evaluate('(() => { const c = document.getElementById("canvas"), b = c.getBoundingClientRect();'
                             ' return [b.width, b.height, innerWidth, innerHeight, c.width, c.height]; })()')
        width, height, inner_width, inner_height, across, tall = shape
        if abs(width - inner_width) > 1 or abs(height - inner_height) > 1 or \
                abs(tall / across - inner_height / inner_width) > 0.01:
            problems.append('the game keeps bands on the phone: %s' % shape)
        # A pinch on the canvas zooms nothing.
        centre = tab.where('kaishi')
        tab.touch('touchStart', [(centre['x'] - 20, centre['y'] - 20), (centre['x'] + 20, centre['y'] + 20)])
        for step in range(1, 6):
            tab.touch('touchMove', [(centre['x'] - 20 - 20 * step, centre['y'] - 20 - 20 * step),
                                    (centre['x'] + 20 + 20 * step, centre['y'] + 20 + 20 * step)])
            browser.pump(0.03)
        tab.touch('touchEnd', [])
        if tab.evaluate('visualViewport.scale') != 1:
            problems.append('a pinch zoomed the page to %s' % tab.evaluate('visualViewport.scale'))
        tab.tap_node('kaishi')
        if not main_view(tab, 'MapView'):
            problems.append('a finger on the start button did not lead to the map')
        # The map is built behind the curtain: the picture waits for it to open.
        curtain_open(tab)
        tab.screenshot(os.path.join(shots, 'map.png'))
        late = tab.evaluate('partySalon.lateFiles')
        if late:
            problems.append('files read before their bundle came: %s' % late)
        if not tab.wait_for('Object.values(partySalon.bundles).every((s) => s === "loaded") &&'
                            ' navigator.serviceWorker.controller !== null', 120):
            problems.append('not every bundle came, or no service worker took the page: %s' %
                            tab.evaluate('partySalon.bundles'))
        tab.wait_for('caches.open("partysalon").then((c) => c.keys()).then((k) => k.length > 10)', 30)
        # Chromium's own judgement of whether a phone could put the game on its home screen.
        unfit = tab.call('Page.getInstallabilityErrors')['installabilityErrors']
        manifest = tab.call('Page.getAppManifest')
        if unfit or manifest.get('errors'):
            problems.append('the page cannot be installed: %s %s' % (unfit, manifest.get('errors')))
        problems += ['the phone\'s console at a normal load: ' + line for line in tab.problems(PHONE_NOTICES)]

        # Again, with the server gone: the service worker has everything.
        server.kill()
        server.wait()
        tab.go(address + '?' + PHONE_OPTIONS)
        if not main_view(tab, 'HomeView') or not curtain_open(tab):
            problems.append('the page did not start offline')
        else:
            tab.tap_node('kaishi')
            if not main_view(tab, 'MapView'):
                problems.append('offline, the start button did not lead to the map')
            curtain_open(tab)
            tab.screenshot(os.path.join(shots, 'offline-map.png'))
            # The back key opens the exit popup; its quit says goodbye.
            tab.key('Escape', 'Escape', 27)
            tab.tap_node('tuichu')
            if not tab.wait_for('document.getElementById("ps-goodbye").classList.contains("shown") &&'
                                ' !!document.getElementById("ps-play-again").offsetParent', 20):
                problems.append('the exit popup\'s quit left no page to play again from')
            tab.screenshot(os.path.join(shots, 'goodbye.png'))
            problems += ['the phone\'s console offline: ' + line for line in tab.problems(PHONE_NOTICES)]
    finally:
        browser.close()
        server.kill()
        server.wait()

    # A page with an option it cannot read says so, with a button to start again.
    server, address = serve(site)
    browser = webcdp.Browser(os.path.join(work, 'phone', 'profile-bad-option'))
    try:
        tab = browser.tab()
        tab.go(address + '?seed=many')
        said = tab.wait_for('document.getElementById("ps-message").classList.contains("shown") &&'
                            ' document.getElementById("ps-message-text").textContent', 30)
        if not said or not tab.evaluate('!!document.getElementById("ps-reload").offsetParent'):
            problems.append('a bad option left the page without a message and a button')
        tab.screenshot(os.path.join(shots, 'bad-option.png'))
    finally:
        browser.close()
        server.kill()
        server.wait()
    return problems


def serve_settings_of_their_own(site, work):
    """Two servers of one site, as two ./web runs in one tree: each page reaches its own service;
    and what they serve is compressed and cached as a web game's files are."""
    problems, servers = [], []
    try:
        for number in (1, 2):
            settings = os.path.join(work, 'settings-%d.json' % number)
            with open(settings, 'w') as out:
                json.dump({'host': 'http://127.0.0.1:%d' % number}, out)
            servers.append(serve(site, '--settings', settings))
        for number, (_, address) in enumerate(servers, 1):
            served = urllib.request.urlopen(address.replace('partysalon.html', 'service-settings.json')).read()
            if json.loads(served)['host'] != 'http://127.0.0.1:%d' % number:
                problems.append('server %d serves another run\'s settings: %s' % (number, served))
        # Served as a web game: the code compressed and kept for good, the page asked again.
        address = servers[0][1]
        with open(os.path.join(site, 'partysalon.html')) as page:
            code = re.search(r'src="(a/partysalon\.[0-9a-f]+\.js)"', page.read()).group(1)
        for path, encoding, caching in ((code, 'br', 'immutable'), ('partysalon.html', 'br', 'no-cache')):
            request = urllib.request.Request(address.replace('partysalon.html', path),
                                             headers={'Accept-Encoding': 'gzip, br'})
            with urllib.request.urlopen(request) as answer:
                got = (answer.headers.get('Content-Encoding'), answer.headers.get('Cache-Control', ''))
            if got[0] != encoding or caching not in got[1]:
                problems.append('%s is served with %s' % (path, got))
    finally:
        for server, _ in servers:
            server.kill()
            server.wait()
    return problems


if __name__ == '__main__':
    sys.exit(main())
