#!/usr/bin/env python3
"""The listings of the sample issue that claim to be complete, cut out of the
articles' sources as a reader would type them in, compiled around a small
stand-in for the PC (no DOS: a screen array, a retrace that a port read
advances) under AddressSanitizer and UndefinedBehaviorSanitizer, and run
to the result the article promises.

    listings.py SOURCE_DIR [CC [CXX]]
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

# For a listing whose ints must hold in 16 bits, as under a DOS compiler:
# compiled as C++ with int standing for a 16-bit number that stops the run
# when a sum, difference or product leaves its range (unsigned arithmetic
# wraps at 65536, as it does there).
INT16 = r'''
#include <cstdio>
#include <cstdlib>
#include <type_traits>
struct u16;
struct i16 {
    long v;
    i16(long x = 0) : v(x) {
        if (x < -32768 || x > 32767) { std::printf("%ld does not fit a 16-bit int\n", x); std::exit(1); }
    }
    operator long() const { return v; }
    i16& operator++() { *this = i16(v + 1); return *this; }
    i16 operator++(int) { i16 old = *this; ++*this; return old; }
    i16& operator+=(long d) { *this = i16(v + d); return *this; }
};
struct u16 {
    unsigned long v;
    u16(unsigned long x) : v(x & 0xFFFF) {}
    operator unsigned long() const { return v; }
};
template <class T> using Result = std::conditional_t<std::is_unsigned_v<T>, u16, i16>;
#define ZINDO_OPS(op) \
    inline i16 operator op(i16 a, i16 b) { return i16(a.v op b.v); } \
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>> \
    Result<T> operator op(i16 a, T b) { return Result<T>(a.v op b); } \
    template <class T, class = std::enable_if_t<std::is_arithmetic_v<T>>> \
    Result<T> operator op(T a, i16 b) { return Result<T>(a op b.v); } \
    inline u16 operator op(u16 a, i16 b) { return u16(a.v op b.v); } \
    inline u16 operator op(i16 a, u16 b) { return u16(a.v op b.v); }
ZINDO_OPS(+) ZINDO_OPS(-) ZINDO_OPS(*) ZINDO_OPS(/)
#define ZINDO_CMP(op) \
    template <class T> bool operator op(i16 a, T b) { return a.v op static_cast<long>(b); }
ZINDO_CMP(<) ZINDO_CMP(<=) ZINDO_CMP(>) ZINDO_CMP(>=) ZINDO_CMP(==) ZINDO_CMP(!=)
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
        'int16': True,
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
        'cut': [(25, 3, 2, 14, True)],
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
        # The band the listing clears and copies, as it asks for it.
        'before': r'''
static void WaitRetrace(void) {}
static long ClearFrom = -1, ClearTo, CopyFrom = -1, CopyTo;
static void *ClearBand(void *to, int value, size_t n) {
    if ((unsigned char *) to >= Buffer && (unsigned char *) to < Buffer + 64000) {
        ClearFrom = (unsigned char *) to - Buffer; ClearTo = ClearFrom + (long) n;
    }
    return memset(to, value, n);
}
static void *CopyBand(void *to, const void *from, size_t n) {
    if ((unsigned char *) to >= Screen && (unsigned char *) to < Screen + 64000) {
        CopyFrom = (unsigned char *) to - Screen; CopyTo = CopyFrom + (long) n;
    }
    return memcpy(to, from, n);
}
#define memset ClearBand
#undef _fmemcpy
#define _fmemcpy CopyBand
''',
        'main': r'''
#undef memset
int main(void) {
    int t, i;
    InitTables();
    memset(Font, 1, sizeof Font);          /* every glyph solid ink */
    for (t = 0; t < 400; t++) {
        memset(Buffer, 0xEE, sizeof Buffer);   /* a mark the listing must clear or leave */
        ScrollFrame(t);
        /* every pixel of the letters lies in the band that is cleared and shown */
        for (i = 0; i < 64000; i++) {
            if (Buffer[i] == 0xEE || Buffer[i] == 0) continue;
            if (i < ClearFrom || i >= ClearTo) { printf("line %d drawn outside the cleared band: debris\n", i / 320); return 1; }
            if (i < CopyFrom || i >= CopyTo) { printf("line %d drawn outside the copied band: cut off\n", i / 320); return 1; }
        }
    }
    return 0;
}''',
    },
}


# The assembly retrace wait (article 22), run by a small interpreter of the
# few 8086 instructions it uses against the same retrace as the C ones.
ASM_WAIT = (22, 3, 9, 15)


def run_asm_wait(lines, start):
    labels, program = {}, []
    for line in lines:
        code = line.split(';')[0].strip()
        if ':' in code:
            label, code = code.split(':', 1)
            labels[label.strip()] = len(program)
            code = code.strip()
        if code:
            op, _, args = code.partition(' ')
            program.append((op, [a.strip() for a in args.split(',')] if args.strip() else []))
    clock, regs, zero, pc, steps = start, {}, False, 0, 0
    number = lambda text: int(text[:-1], 16) if text.lower().endswith('h') else int(text)
    while pc < len(program):
        steps += 1
        if steps > 100000:
            raise RuntimeError('the wait never returns')
        op, args = program[pc]
        pc += 1
        if op == 'mov':
            regs[args[0]] = number(args[1])
        elif op == 'in':
            if regs.get('dx') != 0x3DA:
                raise RuntimeError('reads port %r' % regs.get('dx'))
            regs['al'] = 8 if clock % 100 >= 90 else 0
            clock += 1
        elif op == 'test':
            zero = (regs[args[0]] & number(args[1])) == 0
        elif op in ('jz', 'jnz'):
            if zero == (op == 'jz'):
                pc = labels[args[0]]
        else:
            raise RuntimeError('no interpreter for ' + op)
    return clock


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


def cut(source_dir, article, page, first, last, followed=False):
    # A listing stands between blank lines (or a page's heading; followed:
    # the next listing starts right after it): a range that has slipped off
    # it is named, not compiled.
    lines = page_lines(source_dir, article)[page - 1]
    text = lines[first - 1:last]
    before = lines[first - 2].strip() if first >= 2 else ''
    after = lines[last].strip() if last < len(lines) else ''
    if not text or not text[0].strip() or not text[-1].strip() or (before and not before.startswith('══') and not before.startswith('}')) or (after and not followed):
        raise ValueError('article %d, page %d, lines %d to %d are not one whole listing' % (article, page, first, last))
    return text


def main():
    source_dir = sys.argv[1]
    cc = sys.argv[2] if len(sys.argv) > 2 else 'cc'
    cxx = sys.argv[3] if len(sys.argv) > 3 else 'c++'
    failed = []
    with tempfile.TemporaryDirectory() as work:
        for name, case in CASES.items():
            text = []
            try:
                for where in case['cut']:
                    text += cut(source_dir, *where)
            except ValueError as e:
                failed.append('%s: %s' % (name, e))
                continue
            listing = '\n'.join(text)
            if 'wrap' in case:
                listing = case['wrap'] % listing
            if case.get('rename_main'):
                listing = listing.replace('int main(void)', 'static int listing_main(void)', 1)
            sixteen = case.get('int16', False)
            if sixteen:
                listing = '#define int i16\n' + listing + '\n#undef int'
            program = os.path.join(work, name + ('.cpp' if sixteen else '.c'))
            with open(program, 'w') as f:
                f.write((INT16 if sixteen else '') + PRELUDE + case.get('before', '') + '\n#line 1 "%s"\n' % name +
                        listing + '\n#line 1 "harness"\n' + case['main'] + '\n')
            binary = os.path.join(work, name)
            language = ['-x', 'c++', '-std=c++17'] if sixteen else ['-std=gnu99']
            build = subprocess.run([cxx if sixteen else cc] + language + ['-g', '-O1', '-fsanitize=address,undefined',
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
    try:
        wait = cut(source_dir, *ASM_WAIT)
        wrong = [start for start in range(0, 300, 7) if run_asm_wait(wait, start) % 100 != 91]
        if wrong:
            failed.append('asm_wait_retrace: returns at %d of the frame' % (run_asm_wait(wait, wrong[0]) % 100))
        else:
            print('listing asm_wait_retrace: returns as the retrace begins')
    except (RuntimeError, ValueError) as e:
        failed.append('asm_wait_retrace: %s' % e)
    for f in failed:
        print('FAILED', f)
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
