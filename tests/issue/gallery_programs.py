"""The gallery's three programs (article 42), cut out of its pages, compiled
and run, and their pictures compared pixel by pixel and colour by colour
with the three pictures in the archive.

The fractal's program is the picture's own: not one pixel may differ. The
printed seascape leaves out the clouds and the glitter, and the printed
spheres the shadows and the highlights, to keep each under a page; the
gallery says so and how many pixels that makes, and every pixel that
differs must be one of those, and their number the one the gallery states.

Their integers stay far inside 16 bits; they are compiled as plain C (the
16-bit stand-in has no overloads for the floating-point library).
"""
import os
import re
import subprocess
import tempfile

ARTICLE = 42
PRELUDE = '#include <stdio.h>\n#include <string.h>\n#include <math.h>\n'
TOOLS = [(2, 2, 9)]
PROGRAMS = {
    'seascape': dict(cut=[(1, 3, 20)], call='Seascape', region='gallery 1'),
    'fractal': dict(cut=[(2, 11, 20)], call='Fractal', region='gallery 2'),
    'spheres': dict(cut=[(5, 17, 20), (6, 2, 20)], call='Spheres', region='gallery 3'),
}
MAIN = r'''
int main(int argc, char **argv) {
    FILE *f = fopen(argv[1], "wb");
    memset(Pic, 0xAA, sizeof Pic);     /* a mark no picture uses: every pixel must be drawn */
    %s();
    fwrite(Pic, 1, sizeof Pic, f);
    fwrite(Pal, 1, sizeof Pal, f);
    return fclose(f) != 0;
}
'''


def pages(source_dir):
    with open(os.path.join(source_dir, 'issue', 'articles', '%02d.txt' % ARTICLE), encoding='utf-8') as f:
        body = f.read().split('\n---\n', 1)[1]
    return [[l for l in p.split('\n') if l.strip() != '@wide'] for p in body.split('\n@page\n')]


def stated(page, pattern):
    # A number the gallery states, found in a page's text read as one line.
    m = re.search(pattern, ' '.join(l.strip() for l in page))
    return int(m.group(1)) if m else None


def allowed_seascape(mine, theirs):
    # the clouds (48..55) and the glitter (36..43) of the picture
    return 48 <= theirs <= 55 or 36 <= theirs <= 43


def allowed_spheres(mine, theirs):
    # a highlight, or the same floor square darker in the picture: a shadow
    return theirs == 63 or (mine < 16 and theirs < 16 and mine // 8 == theirs // 8 and theirs < mine)


def check(source_dir, archive, cc, read_pcx, region):
    failed = []
    text = pages(source_dir)
    tools = [l for page, first, last in TOOLS for l in text[page - 1][first - 1:last]]
    claims = {'seascape': (allowed_seascape, stated(text[2], r'(\d+) of its 64000 pixels differ')),
              'fractal': (None, 0),
              'spheres': (allowed_spheres, stated(text[4], r'so (\d+) pixels differ'))}
    with tempfile.TemporaryDirectory() as work:
        for name, p in PROGRAMS.items():
            listing = tools + [l for page, first, last in p['cut'] for l in text[page - 1][first - 1:last]]
            source = os.path.join(work, name + '.c')
            with open(source, 'w') as f:
                f.write(PRELUDE + '#line 1 "%s"\n' % name + '\n'.join(listing) + '\n#line 1 "harness"\n' +
                        MAIN % p['call'])
            binary, picture = os.path.join(work, name), os.path.join(work, name + '.pic')
            build = subprocess.run([cc, '-std=gnu89', '-O1', '-g', '-fsanitize=address,undefined',
                                    '-fno-sanitize-recover=all', '-Wall', '-o', binary, source, '-lm'],
                                   capture_output=True, text=True)
            if build.returncode != 0:
                failed.append('gallery %s: does not compile:\n    %s' % (name, '\n    '.join(
                    l for l in build.stderr.splitlines() if 'error' in l)))
                continue
            run = subprocess.run([binary, picture], capture_output=True, text=True, timeout=120)
            if run.returncode != 0:
                failed.append('gallery %s: %s' % (name, (run.stdout + run.stderr)[:1000]))
                continue
            with open(picture, 'rb') as f:
                drawn = f.read()
            pixels, palette = drawn[:64000], drawn[64000:]
            width, height, theirs, their_palette = read_pcx(region(archive, p['region']))
            allowed, count = claims[name]
            wrong_colours = [i // 3 for i in range(192) if palette[i] != their_palette[i] >> 2]
            differ = [i for i in range(64000) if pixels[i] != theirs[i]]
            strays = [i for i in differ if not (allowed and allowed(pixels[i], theirs[i]))]
            if (width, height) != (320, 200):
                failed.append('gallery %s: the archive holds a %dx%d picture' % (name, width, height))
            elif wrong_colours:
                failed.append('gallery %s: colour %d differs from the picture\'s' % (name, wrong_colours[0]))
            elif strays:
                i = strays[0]
                failed.append('gallery %s: %d pixels differ where the gallery says none may, the first at %d,%d '
                              '(%d, the picture has %d)' % (name, len(strays), i % 320, i // 320, pixels[i], theirs[i]))
            elif len(differ) != count:
                failed.append('gallery %s: %d pixels differ, the gallery says %s' % (name, len(differ), count))
            else:
                print('gallery %s: draws the picture%s' % (
                    name, ' but for the %d pixels the gallery names' % count if count else ', every pixel and colour'))
    return failed
