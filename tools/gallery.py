#!/usr/bin/env python3
"""Plays the tours of the game on a phone and a tablet shape and writes a picture of every screen
and popup they pass, with a page that shows them all.

    tools/gallery.py --runner R --store-tool S --content C --out DIR [--service P]
                     [--shape WxH ...] [--expect FILE] [--small FOLDER]

The tours are the demo (content/demo) and the cake party (tests/e2e/chi_cake_party.script) on
the phone shape and the scripts that check every screen's fit (tests/e2e/fit/*.script) on every
shape, played with the banner showing (but the cake party's), each from a fresh data folder
seeded with its "# store" lines and launched with its "# runner" options; with --service the
demo maker service runs beside them and its own tours (the more-apps corner, list and exit
popup) are played too. The pictures go to DIR/<shape>/<tour>/<shot>.png and the page to
DIR/gallery.md. With --expect, every screen and popup FILE names (one a line) must be in some
picture, or the run fails: a new screen or popup is shown by adding it to a tour. With
--small, the few pictures docs/gallery.md shows are written small into FOLDER (docs/gallery/).
"""

import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from website import decode_png, encode_png  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SHAPES = {'1080x1920': 'phone', '1536x2048': 'tablet'}
STORE_LINE = re.compile(r'^# store ([A-Za-z0-9_]+) ([-A-Za-z0-9]+)$')
RUNNER_LINE = re.compile(r'^# runner (.+)$')
SERVICE_TOURS = ['more_apps', 'exit_popup']
# The pictures docs/gallery.md shows from the repository (--small), each a quarter of the
# phone's size or a sixth of the tablet's.
SMALL = [('phone/demo/05-home-ready.png', 4), ('phone/demo/07-invitation.png', 4),
         ('phone/demo/10-makeup-lips.png', 4), ('phone/demo/13-dressup-look.png', 4),
         ('phone/demo/19-butterflies-playing.png', 4), ('phone/demo/22-photo-friends.png', 4),
         ('tablet/screens/home.png', 6), ('tablet/screens/dressup_hair.png', 6)]


def tours(shape, with_service):
    """(name, script, banner) of every tour on a shape. The demo and the cake party paint and
    drag at the phone's points, so they tour the phone shape only, the cake party without the
    banner, which would move its cakes; the fit scripts reach every shape."""
    phone = shape == '1080x1920'
    found = [('demo', os.path.join(ROOT, 'content', 'demo'), True)] if phone else []
    fit = os.path.join(ROOT, 'tests', 'e2e', 'fit')
    for name in sorted(os.listdir(fit)):
        if name.endswith('.script'):
            found.append((name[:-len('.script')], os.path.join(fit, name), True))
    if phone:
        found.append(('cake', os.path.join(ROOT, 'tests', 'e2e', 'chi_cake_party.script'), False))
    if with_service:
        for name in SERVICE_TOURS:
            found.append((name, os.path.join(ROOT, 'tests', 'e2e', 'service', name + '.script'), True))
    return found


def played_script(text, banner):
    """The tour with the banner loaded first (where it may show), its fit checks and its checks of the platform's
    banner left out (their own tests make them) and the state printed after every picture, so
    each picture knows its screen and popups."""
    lines = ['platform banner-loaded'] if banner else []
    for line in text.splitlines():
        words = line.split()
        if words[:1] == ['fit'] or words[:2] == ['expect', 'platform']:
            continue
        lines.append(line)
        if words[:1] == ['shot']:
            lines.append('state')
    return '\n'.join(lines) + '\n'


class Service:
    def __init__(self, program, content, folder):
        self.log = os.path.join(folder, 'service.log')
        with open(self.log, 'w') as log:
            self.process = subprocess.Popen([program, '--port', '0', '--icons',
                                             os.path.join(content, 'kqad', 'demo_icons')],
                                            stdout=log, stderr=subprocess.STDOUT)
        self.settings = os.path.join(folder, 'settings.json')
        for _ in range(400):
            with open(self.log) as log:
                first = log.readline().strip()
            if first.isdigit():
                with open(self.settings, 'w') as out:
                    json.dump({'host': 'http://127.0.0.1:' + first}, out)
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        self.stop()
        raise SystemExit('gallery: the demo service did not start')

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def play(args, service, shape, tour, script, banner, work):
    """Plays one tour on one shape; returns its pictures as (name, file, screen, popups)."""
    data = os.path.join(work, shape, tour)
    shots = os.path.join(args.out, SHAPES.get(shape, shape), tour)
    shutil.rmtree(shots, ignore_errors=True)
    with open(script) as f:
        text = f.read()
    pairs = [m.group(1) + '=' + m.group(2) for m in map(STORE_LINE.match, text.splitlines()) if m]
    if pairs:
        subprocess.run([args.store_tool, data] + pairs, check=True)
    played = os.path.join(work, shape + '-' + tour + '.script')
    with open(played, 'w') as f:
        f.write(played_script(text, banner))
    command = [args.runner, '--headless', '--content', args.content, '--data', data, '--out', shots,
               '--size', shape, '--lang', 'en', '--country', 'US', '--seed', '1', '--script', played]
    if service:
        command += ['--settings', service.settings]
    # A tour's "# runner OPTION VALUE" lines are options of its launch, as its test gives them.
    for m in filter(None, map(RUNNER_LINE.match, text.splitlines())):
        command += m.group(1).split()
    run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    states = [json.loads(line) for line in run.stdout.splitlines() if line.startswith('{')]
    names = [line.split()[1] for line in played_script(text, banner).splitlines() if line.split()[:1] == ['shot']]
    pictures = []
    for name, state in zip(names, states):
        pictures.append((name, os.path.join(shots, name + '.png'), state.get('main_view') or '',
                         state.get('popups') or []))
    problems = [] if run.returncode == 0 else [
        '%s on %s ended with %d: %s' % (tour, shape, run.returncode,
                                         ' / '.join(l for l in run.stderr.splitlines() if l.startswith('line ')))]
    return pictures, problems


def page(args, results):
    out = ['# Gallery', '',
           'Every screen and popup the tours pass, with the banner showing, made by `tools/gallery`.',
           'Each picture is named for its place in its tour, with the screen and the popups open.', '']
    for shape, by_tour in results:
        out += ['## %s (%s)' % (SHAPES.get(shape, shape).capitalize(), shape.replace('x', ' × ')), '']
        for tour, pictures in by_tour:
            out += ['### %s' % tour, '']
            cells = []
            for name, path, screen, popups in pictures:
                where = ' + '.join([screen] + popups)
                rel = os.path.relpath(path, args.out)
                cells.append('<figure><img src="%s" width="180" alt="%s"><figcaption>%s<br><sub>%s</sub>'
                             '</figcaption></figure>' % (rel, name, name.replace('_', ' '), where))
            out += ['<div>', '\n'.join(cells), '</div>', '']
    with open(os.path.join(args.out, 'gallery.md'), 'w') as f:
        f.write('\n'.join(out))


def shrunk(path, factor):
    """The picture averaged down by factor each way, without its alpha (shots are opaque)."""
    with open(path, 'rb') as f:
        width, height, rows = decode_png(f.read())
    w, h = width // factor, height // factor
    out = []
    for y in range(h):
        sums = [0] * (w * 3)
        for row in rows[y * factor:(y + 1) * factor]:
            for x in range(w):
                at = x * factor * 4
                for i in range(at, at + factor * 4, 4):
                    sums[x * 3] += row[i]
                    sums[x * 3 + 1] += row[i + 1]
                    sums[x * 3 + 2] += row[i + 2]
        line = bytearray(w * 4)
        area = factor * factor
        for x in range(w):
            line[x * 4:x * 4 + 4] = bytes((sums[x * 3] // area, sums[x * 3 + 1] // area, sums[x * 3 + 2] // area, 255))
        out.append(line)
    return encode_png(w, h, out)


def write_small(args, folder):
    os.makedirs(folder, exist_ok=True)
    for name, factor in SMALL:
        with open(os.path.join(folder, name.replace('/', '-')), 'wb') as f:
            f.write(shrunk(os.path.join(args.out, name), factor))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--runner', required=True)
    parser.add_argument('--store-tool', required=True)
    parser.add_argument('--content', required=True)
    parser.add_argument('--out', required=True)
    parser.add_argument('--service')
    parser.add_argument('--shape', action='append')
    parser.add_argument('--expect')
    parser.add_argument('--small', help='also write the few small pictures docs/gallery.md shows into this folder')
    args = parser.parse_args()
    args.content = os.path.join(os.path.abspath(args.content), '')
    os.makedirs(args.out, exist_ok=True)
    work = tempfile.mkdtemp(prefix='gallery-')
    service = Service(args.service, args.content, work) if args.service else None
    results, problems, seen = [], [], set()
    try:
        for shape in args.shape or list(SHAPES):
            by_tour = []
            for tour, script, banner in tours(shape, service is not None):
                pictures, failed = play(args, service, shape, tour, script, banner, work)
                by_tour.append((tour, pictures))
                problems += failed
                for _, _, screen, popups in pictures:
                    seen.update([screen] + popups)
            results.append((shape, by_tour))
    finally:
        if service:
            service.stop()
        shutil.rmtree(work, ignore_errors=True)
    page(args, results)
    if args.small:
        write_small(args, args.small)
    if args.expect:
        with open(args.expect) as f:
            wanted = [line.strip() for line in f if line.strip() and not line.startswith('#')]
        problems += ['no picture shows %s' % name for name in wanted if name not in seen]
    count = sum(len(p) for _, by_tour in results for _, p in by_tour)
    print('gallery: %d pictures, %s' % (count, os.path.join(args.out, 'gallery.md')))
    for problem in problems:
        print('gallery: ' + problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
