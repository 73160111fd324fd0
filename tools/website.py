#!/usr/bin/env python3
"""Puts the page together with the content pack into a folder any static web server serves.

    website.py PAGE CONTENT SITE [--cache DIR]

PAGE holds what emscripten built (partysalon.html, .js, .wasm), CONTENT the pack. SITE gets
the page (partysalon.html, short-lived), its service worker (sw.js) and web app manifest, and
under a/ every other file with its content's digest in its name, so that it can be cached for
good: the code, one bundle per group of screens (browser/bundles.txt), the fonts cut to the
pack's characters and the whole fonts behind them, the icons. Pictures are recompressed
losslessly where that pays; every file that compresses is written beside itself as .gz and .br.
Slow steps keep their results in the cache folder, keyed by what went in.
"""

import argparse
import concurrent.futures
import fnmatch
import gzip
import hashlib
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
BROWSER = os.path.join(HERE, '..', 'browser')
CONTENT_ROOT = '/content/'
# Where the page writes the files of a bundle, and the cut fonts at the paths the engine opens.
ASSETS = 'a'
# Kinds of file a compressed copy can pay for: pictures and sounds are compressed already.
COMPRESSIBLE = ('.html', '.js', '.wasm', '.json', '.webmanifest', '.pack', '.ttf', '.ttc', '.txt')
# A compressed copy is kept only when it saves this share of the bytes.
WORTH_COMPRESSING = 0.95
# The first bundle's pictures delay the first frame, so they get the slow, tighter compressor.
ZOPFLI_ITERATIONS = 15
# Printable ASCII and Latin-1 are always in a cut font: the catalogue's app names are mostly made of them.
ALWAYS_CUT_IN = ''.join(chr(c) for c in range(0x20, 0x7F)) + ''.join(chr(c) for c in range(0xA0, 0x100))
THEME_COLOUR = '#e8579a'
BACKGROUND_COLOUR = '#fbe4f0'
# The square of the logo the icons show (x, y, side), and the sizes phones and browsers ask for.
ICON_CROP = (60, 420, 560)
ICON_SIZES = (512, 192, 180, 48)
# Files of older sites are removed once they are this old, so that a second ./web beside a first
# does not take the first one's files away.
STALE_SECONDS = 24 * 3600


def digest(data):
    return hashlib.sha256(data).hexdigest()


class Rules:
    """browser/bundles.txt: bundles with their patterns, cut fonts, screen groups, the first bundles."""

    def __init__(self, path):
        self.bundles, self.fonts, self.groups, self.first = [], [], {}, []
        current = None
        with open(path, encoding='utf-8') as text:
            for number, raw in enumerate(text, 1):
                line = raw.split('#', 1)[0].rstrip()
                if not line.strip():
                    continue
                words = line.split()
                if line.startswith((' ', '\t')):
                    if current is None:
                        raise SystemExit('%s:%d: a pattern outside a bundle' % (path, number))
                    current[1].extend(words)
                    continue
                current = None
                if words[0] == 'bundle' and len(words) == 2:
                    current = (words[1], [])
                    self.bundles.append(current)
                elif words[0] == 'font' and len(words) == 3:
                    self.fonts.append((words[1], words[2]))
                elif words[0] == 'group' and len(words) >= 2 and words[1].endswith(':'):
                    self.groups[words[1][:-1]] = words[2:]
                elif words[0] == 'first:':
                    self.first = words[1:]
                else:
                    raise SystemExit('%s:%d: cannot read "%s"' % (path, number, line.strip()))
        names = [name for name, _ in self.bundles]
        for bundle in [b for _, b in self.fonts] + [b for g in self.groups.values() for b in g] + self.first:
            if bundle not in names:
                raise SystemExit('%s: no bundle "%s"' % (path, bundle))

    def bundle_of(self, relative):
        for name, patterns in self.bundles:
            if any(fnmatch.fnmatchcase(relative, pattern) for pattern in patterns):
                return name
        return None


# Pictures ---------------------------------------------------------------------------------

def recompressed_png(data, tighter, cache):
    """The smallest of the picture and its losslessly recompressed forms, cached by content."""
    key = digest(data) + ('-z%d' % ZOPFLI_ITERATIONS if tighter else '-o2')
    cached = os.path.join(cache, 'png', key + '.png')
    if os.path.exists(cached):
        with open(cached, 'rb') as found:
            return found.read()
    os.makedirs(os.path.dirname(cached), exist_ok=True)
    work = cached + '.%d.in.png' % os.getpid()
    out = cached + '.%d.out.png' % os.getpid()
    with open(work, 'wb') as original:
        original.write(data)
    if tighter:
        command = ['zopflipng', '-y', '--iterations=%d' % ZOPFLI_ITERATIONS, work, out]
    else:
        command = ['optipng', '-quiet', '-o2', '-strip', 'all', '-out', out, work]
    best = data
    if subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).returncode == 0 \
            and os.path.exists(out):
        with open(out, 'rb') as smaller:
            candidate = smaller.read()
        if len(candidate) < len(best) and same_pixels(data, candidate):
            best = candidate
    for path in (work, out):
        if os.path.exists(path):
            os.remove(path)
    with open(cached + '.tmp', 'wb') as keep:
        keep.write(best)
    os.replace(cached + '.tmp', cached)
    return best


def png_chunks(data):
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise ValueError('not a PNG')
    pos = 8
    while pos + 8 <= len(data):
        length, kind = struct.unpack('>I4s', data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def decode_png(data):
    """Width, height and RGBA rows of a non-interlaced PNG of 8-bit samples (any colour type)."""
    header, palette, transparency, idat = None, None, None, []
    for kind, chunk in png_chunks(data):
        if kind == b'IHDR':
            header = struct.unpack('>IIBBBBB', chunk)
        elif kind == b'PLTE':
            palette = chunk
        elif kind == b'tRNS':
            transparency = chunk
        elif kind == b'IDAT':
            idat.append(chunk)
    width, height, depth, colour, _, _, interlace = header
    if interlace:
        raise ValueError('interlaced')
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    bits = depth * channels
    stride = (width * bits + 7) // 8
    step = max(1, bits // 8)
    raw = zlib.decompress(b''.join(idat))
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        unfilter(kind, line, previous, step)
        rows.append(rgba_row(line, width, depth, colour, palette, transparency))
        previous = line
    return width, height, rows


def unfilter(kind, line, previous, step):
    for x in range(len(line)) if kind else ():
        left = line[x - step] if x >= step else 0
        up = previous[x]
        corner = previous[x - step] if x >= step else 0
        if kind == 1:
            line[x] = (line[x] + left) & 255
        elif kind == 2:
            line[x] = (line[x] + up) & 255
        elif kind == 3:
            line[x] = (line[x] + (left + up) // 2) & 255
        elif kind == 4:
            guess = left + up - corner
            near = min((abs(guess - left), 0, left), (abs(guess - up), 1, up), (abs(guess - corner), 2, corner))
            line[x] = (line[x] + near[2]) & 255


def rgba_row(line, width, depth, colour, palette, transparency):
    if depth == 16:
        line = line[0::2]
        depth = 8
    if depth < 8:
        per_byte = 8 // depth
        mask = (1 << depth) - 1
        samples = bytearray(((line[x // per_byte] >> (8 - depth * (x % per_byte + 1))) & mask) for x in range(width))
        if colour == 0:
            samples = bytearray(s * 255 // mask for s in samples)
        line = samples
    out = bytearray(width * 4)
    for x in range(width):
        if colour == 6:
            out[x * 4:x * 4 + 4] = line[x * 4:x * 4 + 4]
        elif colour == 2:
            rgb = line[x * 3:x * 3 + 3]
            opaque = transparency is None or bytes(rgb) != bytes(transparency[1::2][:3])
            out[x * 4:x * 4 + 4] = rgb + bytes([255 if opaque else 0])
        elif colour == 3:
            index = line[x]
            alpha = transparency[index] if transparency and index < len(transparency) else 255
            out[x * 4:x * 4 + 4] = palette[index * 3:index * 3 + 3] + bytes([alpha])
        elif colour == 0:
            grey = line[x]
            opaque = transparency is None or grey != transparency[1]
            out[x * 4:x * 4 + 4] = bytes([grey, grey, grey, 255 if opaque else 0])
        elif colour == 4:
            grey, alpha = line[x * 2], line[x * 2 + 1]
            out[x * 4:x * 4 + 4] = bytes([grey, grey, grey, alpha])
    return out


def same_pixels(first, second):
    """Whether two PNGs hold the same pixels; fully transparent pixels match whatever their colour."""
    try:
        a, b = decode_png(first), decode_png(second)
    except (ValueError, KeyError, zlib.error, TypeError, struct.error):
        return False
    if a[:2] != b[:2]:
        return False
    for row_a, row_b in zip(a[2], b[2]):
        if row_a == row_b:
            continue
        for x in range(0, len(row_a), 4):
            if row_a[x + 3] == 0 and row_b[x + 3] == 0:
                continue
            if row_a[x:x + 4] != row_b[x:x + 4]:
                return False
    return True


def encode_png(width, height, rows):
    raw = b''.join(b'\x00' + bytes(row) for row in rows)

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def icon(logo, size):
    """The logo's square, averaged down to size × size (each pixel of at least one of the logo's)."""
    _, _, rows = decode_png(logo)
    left, top, side = ICON_CROP
    out = []
    for y in range(size):
        y0 = top + y * side // size
        y1 = max(y0 + 1, top + (y + 1) * side // size)
        line = bytearray(size * 4)
        for x in range(size):
            x0 = left + x * side // size
            x1 = max(x0 + 1, left + (x + 1) * side // size)
            total = [0, 0, 0, 0]
            for row in rows[y0:y1]:
                for i in range(x0 * 4, x1 * 4, 4):
                    for c in range(4):
                        total[c] += row[i + c]
            count = max(1, (y1 - y0) * (x1 - x0))
            line[x * 4:x * 4 + 4] = bytes(t // count for t in total)
        out.append(line)
    return encode_png(size, size, out)


# Fonts ------------------------------------------------------------------------------------

def pack_characters(content):
    """Every character of the pack's text files (texts, layouts, property lists)."""
    found = set(ALWAYS_CUT_IN)
    for folder, _, names in os.walk(content):
        for name in names:
            if name.endswith(('.png', '.mp3', '.wav', '.ogg')):
                continue
            with open(os.path.join(folder, name), 'rb') as text:
                found.update(text.read().decode('utf-8', errors='ignore'))
    return ''.join(sorted(c for c in found if ord(c) >= 0x20))


def cut_font(path, characters, cache):
    with open(path, 'rb') as whole:
        key = digest(whole.read() + characters.encode('utf-8'))
    cached = os.path.join(cache, 'fonts', key + os.path.splitext(path)[1])
    if not os.path.exists(cached):
        os.makedirs(os.path.dirname(cached), exist_ok=True)
        text = cached + '.txt'
        with open(text, 'w', encoding='utf-8') as out:
            out.write(characters)
        command = ['pyftsubset', path, '--text-file=' + text, '--output-file=' + cached + '.tmp',
                   '--layout-features=*', '--notdef-outline']
        if path.endswith('.ttc'):
            command.append('--font-number=0')
        cut = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        os.remove(text)
        if cut.returncode != 0:
            raise SystemExit('website: cannot cut %s: %s' % (path, cut.stderr.strip()))
        os.replace(cached + '.tmp', cached)
    with open(cached, 'rb') as done:
        return done.read()


# The site ---------------------------------------------------------------------------------

class Site:
    def __init__(self, folder):
        self.folder = folder
        self.written = set()
        os.makedirs(os.path.join(folder, ASSETS), exist_ok=True)

    def asset(self, name, data):
        """Writes data under a name with its digest in it and returns its address on the site."""
        stem, extension = os.path.splitext(name)
        url = '%s/%s.%s%s' % (ASSETS, stem, digest(data)[:16], extension)
        self.write(url, data)
        return url

    def write(self, url, data):
        path = os.path.join(self.folder, url)
        self.written.add(url)
        current = None
        if os.path.exists(path):
            with open(path, 'rb') as old:
                current = old.read()
        if current != data:
            with open(path + '.tmp', 'wb') as out:
                out.write(data)
            os.replace(path + '.tmp', path)
        compress_beside(path, data)

    def remove_stale(self):
        now = time.time()
        folder = os.path.join(self.folder, ASSETS)
        for name in os.listdir(folder):
            url = '%s/%s' % (ASSETS, re.sub(r'\.(gz|br)$', '', name))
            path = os.path.join(folder, name)
            if url not in self.written and now - os.path.getmtime(path) > STALE_SECONDS:
                os.remove(path)


def compress_beside(path, data):
    """path.gz and path.br where they are worth it; none where they are not."""
    worth = path.endswith(COMPRESSIBLE)
    for suffix, make in (('.gz', gzipped), ('.br', brotlied)):
        copy = path + suffix
        if not worth:
            if os.path.exists(copy):
                os.remove(copy)
            continue
        # Content-addressed files never change, so their copies are made once.
        if os.path.exists(copy) and os.path.getmtime(copy) >= os.path.getmtime(path):
            continue
        packed = make(data)
        if packed is not None and len(packed) < WORTH_COMPRESSING * len(data):
            with open(copy + '.tmp', 'wb') as out:
                out.write(packed)
            os.replace(copy + '.tmp', copy)
        elif os.path.exists(copy):
            os.remove(copy)


def gzipped(data):
    return gzip.compress(data, compresslevel=9, mtime=0)


def brotlied(data):
    if not shutil.which('brotli'):
        return None
    made = subprocess.run(['brotli', '-c', '-q', '11'], input=data, stdout=subprocess.PIPE)
    return made.stdout if made.returncode == 0 else None


def pack_files(site, name, files):
    """One bundle: the files end to end, and where each lies in it."""
    blob, table, at = bytearray(), {}, 0
    for path in sorted(files):
        data = files[path]
        table[path] = [at, len(data)]
        blob += data
        at += len(data)
    url = site.asset(name + '.pack', bytes(blob))
    return {'url': url, 'bytes': len(blob), 'files': table}


def read(path):
    with open(path, 'rb') as source:
        return source.read()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument('page')
    parser.add_argument('content')
    parser.add_argument('site')
    parser.add_argument('--cache', default=os.path.join(os.environ.get('XDG_CACHE_HOME') or
                                                        os.path.expanduser('~/.cache'), 'partysalon', 'site'))
    parser.add_argument('--rules', default=os.path.join(BROWSER, 'bundles.txt'))
    parser.add_argument('--sizes', help='writes the bytes of each part here, as JSON')
    options = parser.parse_args()
    rules = Rules(options.rules)
    site = Site(options.site)

    # The pack, file by file, into its bundles.
    members = {name: {} for name, _ in rules.bundles}
    unnamed, pictures = [], []
    for folder, _, names in os.walk(options.content):
        for file_name in names:
            full = os.path.join(folder, file_name)
            relative = os.path.relpath(full, options.content).replace(os.sep, '/')
            bundle = rules.bundle_of(relative)
            if bundle is None:
                unnamed.append(relative)
                continue
            members[bundle][CONTENT_ROOT + relative] = read(full)
            if relative.endswith('.png'):
                pictures.append((bundle, CONTENT_ROOT + relative))
    if unnamed:
        raise SystemExit('website: no bundle in %s names these files of the pack:\n  %s' %
                         (options.rules, '\n  '.join(sorted(unnamed))))
    sizes = {'pictures': [0, 0], 'fonts': [0, 0]}
    with concurrent.futures.ProcessPoolExecutor(os.cpu_count() or 2) as workers:
        jobs = {workers.submit(recompressed_png, members[b][p], b in rules.first, options.cache): (b, p)
                for b, p in pictures}
        for job in concurrent.futures.as_completed(jobs):
            bundle, path = jobs[job]
            sizes['pictures'][0] += len(members[bundle][path])
            members[bundle][path] = job.result()
            sizes['pictures'][1] += len(members[bundle][path])

    # The fonts the engine draws with, cut to the pack's characters; the whole ones behind them.
    characters = pack_characters(options.content)
    fuller = {}
    for path, bundle in rules.fonts:
        if not os.path.exists(path):
            continue
        whole = read(path)
        cut = cut_font(path, characters, options.cache)
        members[bundle][path] = cut
        fuller[path] = {'url': site.asset(os.path.basename(path), whole), 'bytes': len(whole)}
        sizes['fonts'][0] += len(whole)
        sizes['fonts'][1] += len(cut)

    bundles = {name: pack_files(site, name, files) for name, files in members.items()}

    # The code, under its digests; the page finds it through the index.
    code = {}
    for name in ('partysalon.js', 'partysalon.wasm'):
        data = read(os.path.join(options.page, name))
        code[name] = site.asset(name, data)
        sizes[name] = len(data)

    logo = members[rules.first[0]].get(CONTENT_ROOT + 'loader/logo.png') if rules.first else None
    icons = {}
    if logo:
        for size in ICON_SIZES:
            icons[size] = site.asset('icon-%d.png' % size, icon(logo, size))
    manifest = {
        'name': 'Party Salon', 'short_name': 'Party Salon', 'start_url': 'partysalon.html', 'scope': './',
        'display': 'fullscreen', 'orientation': 'portrait', 'theme_color': THEME_COLOUR,
        'background_color': BACKGROUND_COLOUR, 'lang': 'en',
        'icons': [{'src': url, 'sizes': '%dx%d' % (size, size), 'type': 'image/png',
                   'purpose': 'any maskable' if size >= 192 else 'any'} for size, url in icons.items()],
    }
    site.write('manifest.webmanifest', json.dumps(manifest, indent=1).encode('utf-8'))

    first = [bundles[name]['url'] for name in rules.first]
    index = {
        'code': code, 'bundles': bundles, 'groups': rules.groups, 'first': rules.first,
        'order': [name for name, _ in rules.bundles], 'fuller': fuller,
        'icons': {str(size): url for size, url in icons.items()},
    }
    index['version'] = digest(json.dumps(index, sort_keys=True).encode('utf-8'))[:16]
    # Kept at install, so that the page starts with no network: the page, the code, the first bundles.
    keep = ['partysalon.html', 'manifest.webmanifest'] + list(code.values()) + first + list(index['icons'].values())

    page = read(os.path.join(options.page, 'partysalon.html')).decode('utf-8')
    page = page.replace('/*PS_SITE*/null', json.dumps(index, separators=(',', ':')))
    page = page.replace('src="partysalon.js"', 'src="%s"' % code['partysalon.js'])
    page = page.replace('{{ICON}}', index['icons'].get('48', '')).replace('{{TOUCH_ICON}}', index['icons'].get('180', ''))
    page = page.replace('{{THEME}}', THEME_COLOUR)
    site.write('partysalon.html', page.encode('utf-8'))
    worker = read(os.path.join(BROWSER, 'sw.js')).decode('utf-8')
    worker = worker.replace('/*PS_VERSION*/""', json.dumps(index['version']))
    worker = worker.replace('/*PS_KEEP*/[]', json.dumps(keep))
    site.write('sw.js', worker.encode('utf-8'))
    # The site's own icon where browsers look without being told.
    if '48' in index['icons']:
        site.write('favicon.ico', read(os.path.join(options.site, index['icons']['48'])))
    site.remove_stale()

    if options.sizes:
        sizes['bundles'] = {name: bundle['bytes'] for name, bundle in bundles.items()}
        sizes['first'] = first
        with open(options.sizes, 'w') as out:
            json.dump(sizes, out, indent=1)
    return 0


if __name__ == '__main__':
    sys.exit(main())
