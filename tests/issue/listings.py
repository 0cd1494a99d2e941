#!/usr/bin/env python3
"""The listings of the sample issue that claim to be complete, cut out of the
articles' sources as a reader would type them in, compiled around a small
stand-in for the PC (no DOS: a screen array, a retrace that a port read
advances) under AddressSanitizer and UndefinedBehaviorSanitizer, and run
to the result the article promises.

    listings.py SOURCE_DIR [CC]
"""
import os
import subprocess
import sys
import tempfile

PRELUDE = r'''
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>
#define far
#define _fmemcpy memcpy
signed char Sin[256];
unsigned char Buffer[64000];
unsigned char Screen[64000];
unsigned char *screen = Screen;
unsigned char Font[256 * 128];
unsigned char Palette[768];
static int VideoMode;
static void SetVideoMode(int mode) { VideoMode = mode; }
static void UploadPalette(void) {}
static int getch(void) { return 13; }
/* The retrace: port 3DAh bit 3 is set for the last 10 of every 100 reads,
   so a wait that returns mid-frame or at the retrace's end shows. */
static long Clock;
static unsigned char inportb(int port) {
    if (port != 0x3DA) abort();
    return (unsigned char) ((Clock++ % 100) >= 90 ? 8 : 0);
}
static void InitTables(void) {
    int i;
    for (i = 0; i < 256; i++) Sin[i] = (signed char) lround(127 * sin(2 * M_PI * i / 256));
}
'''

# (article, page, first line, last line) as the reader numbers them.
CASES = {
    'wait_retrace': {
        'cut': [(17, 6, 9, 13)],
        'main': r'''
int main(void) {
    long start;
    for (start = 0; start < 300; start += 7) {
        Clock = start;
        WaitRetrace();
        /* it returns as a retrace begins, with all of it ahead */
        if (Clock % 100 != 91) { printf("returned at %ld of the frame\n", Clock % 100); return 1; }
    }
    return 0;
}''',
    },
    'grey_ramp': {
        'cut': [(17, 7, 3, 17)],
        'rename_main': True,
        'before': 'static void WaitRetrace(void) {}',
        'main': r'''
int main(void) {
    int x, y;
    listing_main();
    for (y = 0; y < 200; y++)
        for (x = 0; x < 320; x++)
            if (Screen[320 * y + x] != x * 256 / 320) { printf("pixel %d,%d\n", x, y); return 1; }
    if (VideoMode != 3) return 1;
    return 0;
}''',
    },
    'plasma': {
        'cut': [(25, 3, 2, 14)],
        'main': r'''
int main(void) {
    int t;
    InitTables();
    for (t = 0; t < 600; t += 37) Plasma(t);
    return 0;
}''',
    },
    'plasma_palette': {
        'cut': [(25, 3, 15, 20)],
        'wrap': 'static void MakePalette(void) { int i;\n%s\n}',
        'main': r'''
int main(void) {
    int i;
    InitTables();
    MakePalette();
    for (i = 0; i < 768; i++) if (Palette[i] > 63) { printf("entry %d\n", i); return 1; }
    return 0;
}''',
    },
    'sine_scroller': {
        'cut': [(25, 21, 2, 17)],
        'before': 'static void WaitRetrace(void) {}',
        'main': r'''
int main(void) {
    int t, i;
    InitTables();
    memset(Font, 1, sizeof Font);          /* every glyph solid ink */
    memset(Buffer, 0xEE, sizeof Buffer);   /* a mark outside the band */
    for (t = 0; t < 400; t++) {
        ScrollFrame(t);
        /* the letters stay inside the band that is cleared and copied */
        for (i = 0; i < 64000; i++) {
            int inBand = i >= 48 * 320 && i < 128 * 320;
            if (!inBand && Buffer[i] != 0xEE) { printf("line %d drawn outside the band\n", i / 320); return 1; }
            if (inBand && Screen[i] != Buffer[i]) { printf("line %d not shown\n", i / 320); return 1; }
        }
    }
    return 0;
}''',
    },
}


def page_lines(source_dir, article):
    with open(os.path.join(source_dir, 'issue', 'articles', '%02d.txt' % article), encoding='utf-8') as f:
        lines = f.read().split('\n')
    body = lines[lines.index('---') + 1:]
    pages = [[]]
    for line in body:
        if line.rstrip() == '@page':
            pages.append([])
        elif line.rstrip() != '@wide':
            pages[-1].append(line)
    return pages


def main():
    source_dir = sys.argv[1]
    cc = sys.argv[2] if len(sys.argv) > 2 else 'cc'
    failed = []
    with tempfile.TemporaryDirectory() as work:
        for name, case in CASES.items():
            text = []
            for article, page, first, last in case['cut']:
                text += page_lines(source_dir, article)[page - 1][first - 1:last]
            listing = '\n'.join(text)
            if 'wrap' in case:
                listing = case['wrap'] % listing
            if case.get('rename_main'):
                listing = listing.replace('int main(void)', 'static int listing_main(void)', 1)
            program = os.path.join(work, name + '.c')
            with open(program, 'w') as f:
                f.write(PRELUDE + case.get('before', '') + '\n#line 1 "%s"\n' % name + listing + '\n#line 1 "harness"\n' + case['main'] + '\n')
            binary = os.path.join(work, name)
            build = subprocess.run([cc, '-std=gnu99', '-g', '-O1', '-fsanitize=address,undefined',
                                    '-fno-sanitize-recover=all', '-Wall', '-Wno-unused-function',
                                    '-Wno-char-subscripts', '-o', binary, program, '-lm'],
                                   capture_output=True, text=True)
            if build.returncode != 0:
                failed.append(name + ': does not compile\n' + build.stderr)
                continue
            run = subprocess.run([binary], capture_output=True, text=True, timeout=120)
            if run.returncode != 0:
                failed.append(name + ': ' + run.stdout + run.stderr)
            else:
                print('listing %s: compiles and gives its result' % name)
    for f in failed:
        print('FAILED', f)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
