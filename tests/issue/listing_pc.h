/* The PC that the C listings are written for, as far as they touch
   it: the 64 KB window at A000h over a card with 1024-byte lines and eight
   banks, the DAC's ports (every byte written to 3C9h is kept), a retrace
   that a read of port 3DAh advances, the keyboard's ports 60h and 61h and
   the interrupt controller's 20h, the interrupt vectors, and int86 answering
   the video BIOS, VESA and a mouse driver. Compiled as C or as C++. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <math.h>
#define far
#define interrupt
#define _fmemcpy memcpy

/* The tables the listings share; the test defines those a listing does
   not define itself. */
extern signed char Sin[256];
extern unsigned char Buffer[64000];
extern unsigned char Font[256 * 128];
extern unsigned char Palette[768];

/* Video memory: a 1 MB card seen through the 64 KB window at A000h. The
   window is one array, so a write past its end is caught; choosing a bank
   puts the window's bytes back on the card and fetches the new bank's. */
static unsigned char Card[16][65536];
static unsigned char Window[65536];
static long WindowBank;
#define PC_SCREEN_ADDRESS ((unsigned char *) Window)

static long VideoMode = 3;
static void PcSetBank(long bank) {
    if (bank < 0 || bank > 15) { printf("bank %ld does not exist\n", bank); exit(1); }
    if (bank == WindowBank) return;
    memcpy(Card[WindowBank], Window, 65536);
    memcpy(Window, Card[bank], 65536);
    WindowBank = bank;
}
/* A byte of the card, at line y and column x of 1024-byte lines. */
static unsigned char CardByte(long y, long x) {
    long at = y * 1024 + x;
    return at / 65536 == WindowBank ? Window[at % 65536] : Card[at / 65536][at % 65536];
}

/* The DAC as the card sees it, and how many times it was filled whole. */
static unsigned char Dac[768];
static long DacIndex, DacWrites, DacUploads;
static unsigned char DacLastUpload[768];
/* The keyboard: bytes waiting at port 60h, and what was written to 61h. */
static unsigned char KeyBytes[64];
static int KeyCount, KeyNext;
static unsigned char Port61 = 0x30, Port61Log[64];
static int Port61Writes, EndsOfInterrupt;
static long Clock;

static unsigned char inportb(int port) {
    if (port == 0x3DA) return (unsigned char) ((Clock++ % 100) >= 90 ? 8 : 0);
    if (port == 0x60) return KeyNext < KeyCount ? KeyBytes[KeyNext++] : 0;
    if (port == 0x61) return Port61;
    printf("reads port %Xh\n", port);
    exit(1);
}
static void outportb(int port, unsigned char value) {
    if (port == 0x3C8) { DacIndex = 3L * value; return; }
    if (port == 0x3C9) {
        Dac[DacIndex % 768] = value;
        if (value > 63) { printf("DAC component %d is more than 6 bits\n", value); exit(1); }
        DacIndex++;
        if (++DacWrites % 768 == 0 && DacIndex == 768) { DacUploads++; memcpy(DacLastUpload, Dac, 768); }
        return;
    }
    if (port == 0x61) { Port61 = value; if (Port61Writes < 64) Port61Log[Port61Writes] = value; Port61Writes++; return; }
    if (port == 0x20) { if (value == 0x20) EndsOfInterrupt++; return; }
    printf("writes port %Xh\n", port);
    exit(1);
}

/* Interrupt vectors: a handler is a function of no arguments. */
typedef void (*PcVector)(void);
static void PcBiosKeyboard(void) {}
static PcVector Vectors[256] = {0};
static PcVector getvect(int n) { return Vectors[n] ? Vectors[n] : PcBiosKeyboard; }
static void setvect(int n, PcVector handler) { Vectors[n] = handler; }

/* int86: the registers of the DOS compilers' union REGS. */
struct PcWordRegs { unsigned short ax, bx, cx, dx, si, di, cflag, flags; };
struct PcByteRegs { unsigned char al, ah, bl, bh, cl, ch, dl, dh; };
union REGS { struct PcWordRegs x; struct PcByteRegs h; };
static long VesaMode, LineLength, MouseX = 320, MouseY = 240, MouseButtons, MouseCalls[16];
static long MouseRange[4] = {0, 0, 639, 199};
static int int86(int n, union REGS *in, union REGS *out) {
    union REGS r = *in;
    if (n == 0x10 && r.h.ah == 0x00) { VideoMode = r.h.al; }
    else if (n == 0x10 && r.x.ax == 0x4F02) { VesaMode = r.x.bx; r.x.ax = 0x004F; }
    else if (n == 0x10 && r.x.ax == 0x4F06 && r.h.bl == 0) { LineLength = r.x.cx; r.x.ax = 0x004F; }
    else if (n == 0x33 && r.x.ax < 16) {
        MouseCalls[r.x.ax]++;
        if (r.x.ax == 0) { r.x.ax = 0xFFFF; r.x.bx = 2; }
        else if (r.x.ax == 3) { r.x.bx = (unsigned short) MouseButtons; r.x.cx = (unsigned short) MouseX; r.x.dx = (unsigned short) MouseY; }
        else if (r.x.ax == 7) { MouseRange[0] = r.x.cx; MouseRange[2] = r.x.dx; }
        else if (r.x.ax == 8) { MouseRange[1] = r.x.cx; MouseRange[3] = r.x.dx; }
    } else { printf("int86(%Xh) with AX %04Xh is not one of the calls the issue makes\n", n, r.x.ax); exit(1); }
    *out = r;
    return r.x.ax;
}

/* What the listings call and the article leaves to the toolbox. */
static void SetBank(long bank) { PcSetBank(bank); }
static int getch(void) { return 13; }
