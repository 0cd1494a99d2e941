"""The issue's assembly listings, assembled with nasm and run on an emulated
processor (Unicorn) in real mode, with the ports they use answered by
Python: the keyboard at 60h and 61h, the interrupt controller at 20h.

The listings are written for TASM/MASM; nasm spells three things another
way, and only those are changed: a segment override goes inside the
brackets (es:[di] becomes [es:di]), a size has no "ptr" (dword ptr [b]
becomes dword [b]), and "seg Name" becomes the segment the test puts the
data in (nasm's flat binaries have no relocations).
"""
import os
import re
import subprocess
import tempfile

from unicorn import Uc, UC_ARCH_X86, UC_MODE_16, UC_HOOK_INSN, UcError
from unicorn.x86_const import (UC_X86_INS_IN, UC_X86_INS_OUT, UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CS,
                               UC_X86_REG_DI, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_IP, UC_X86_REG_SP,
                               UC_X86_REG_SS, UC_X86_REG_EAX)

CODE, DATA, STACK, VIDEO = 0x1000, 0x2000, 0x3000, 0xA000


def to_nasm(lines, segments=None):
    out = []
    for line in lines:
        line = re.sub(r'\b([cdes]s):\[', r'[\1:', line)
        line = re.sub(r'\b(byte|word|dword)\s+ptr\b', r'\1', line)
        for name, value in (segments or {}).items():
            line = re.sub(r'\bseg\s+' + name + r'\b', '%d' % value, line)
        out.append(line)
    return out


def assemble(source):
    with tempfile.TemporaryDirectory() as work:
        asm, binary = os.path.join(work, 'listing.asm'), os.path.join(work, 'listing.bin')
        with open(asm, 'w') as f:
            f.write(source)
        run = subprocess.run(['nasm', '-f', 'bin', '-o', binary, asm], capture_output=True, text=True)
        if run.returncode != 0:
            raise RuntimeError('nasm: ' + run.stdout + run.stderr)
        with open(binary, 'rb') as f:
            return f.read()


def machine(code):
    uc = Uc(UC_ARCH_X86, UC_MODE_16)
    uc.mem_map(0, 0x100000)
    uc.mem_write(CODE * 16, code)
    for reg, value in ((UC_X86_REG_CS, CODE), (UC_X86_REG_SS, STACK), (UC_X86_REG_SP, 0xFFF0),
                       (UC_X86_REG_DS, DATA), (UC_X86_REG_ES, DATA)):
        uc.reg_write(reg, value)
    return uc


def snippet(lines, variables):
    """An article's snippet as a program that halts where it ends, its
    variables after it: the code and the address of the halt."""
    source = 'bits 16\norg 0\n' + '\n'.join(to_nasm(lines)) + '\ndone: hlt\nalign 16\n' + variables
    return assemble(source), _symbol(source, 'done')


def run_snippet(code, done, variables, count, registers=None):
    """The snippet run once, DS on its code, its variables (the code's last
    bytes) holding the bytes given: the processor as it leaves it."""
    uc = machine(code)
    uc.reg_write(UC_X86_REG_DS, CODE)
    for reg, value in (registers or {}).items():
        uc.reg_write(reg, value)
    uc.mem_write(CODE * 16 + len(code) - len(variables), variables)
    uc.emu_start(CODE * 16, CODE * 16 + done, count=count)
    return uc


def pixel_address(lines, points):
    """The address code of the mode 13h article: for each (x, y), DI and the
    byte written at A000h:DI. Returns the first wrong answer, or None."""
    code, done = snippet(lines, 'y: dw 0\nx: dw 0\n')
    for x, y in points:
        uc = run_snippet(code, done, bytes([y & 255, y >> 8, x & 255, x >> 8]), 1000,
                         {UC_X86_REG_ES: VIDEO, UC_X86_REG_AX: 0x5A})
        di = uc.reg_read(UC_X86_REG_DI)
        if di != 320 * y + x:
            return '(%d, %d): DI is %d, not %d' % (x, y, di, 320 * y + x)
        if uc.mem_read(VIDEO * 16 + di, 1)[0] != 0x5A:
            return '(%d, %d): the colour is not at A000h:%04Xh' % (x, y, di)
    return None


def fixed_point(lines, cases, result):
    """A fixed-point snippet of the fixed-point article on the 386's 32-bit
    registers, with a and b dwords in memory: for each (a, b), EAX against
    result(a, b). Returns the first wrong answer, or None."""
    code, done = snippet(lines, 'a: dd 0\nb: dd 0\n')
    for a, b in cases:
        variables = (a & 0xFFFFFFFF).to_bytes(4, 'little') + (b & 0xFFFFFFFF).to_bytes(4, 'little')
        uc = run_snippet(code, done, variables, 100)
        got = uc.reg_read(UC_X86_REG_EAX)
        got = got - (1 << 32) if got >= 1 << 31 else got
        if got != result(a, b):
            return '%d, %d gives %d, not %d' % (a, b, got, result(a, b))
    return None


def key_handler(lines, label, table):
    """The keyboard handler of the scan-code article, entered as interrupt 9
    with each byte at port 60h. Returns a list of faults (empty if none)."""
    source = ('bits 16\norg 0\n' + '\n'.join(to_nasm(lines, {table: DATA})) + '\nreturned: hlt\n' +
              '%s equ 0\n' % table)
    code = assemble(source)
    returned = _symbol(source, 'returned')
    faults = []
    for byte in (0x1E, 0x9E, 0xE0, 0x48, 0xC8, 0x01, 0xFA, 0x1C):
        uc = machine(code)
        uc.mem_write(DATA * 16, bytes([0x55]) * 128)
        ports = {'out': [], 'in': []}

        def port_in(uc, port, size, data):
            ports['in'].append(port)
            return {0x60: byte, 0x61: 0x30}.get(port, 0xFF)

        def port_out(uc, port, size, value, data):
            ports['out'].append((port, value & 0xFF))

        uc.hook_add(UC_HOOK_INSN, port_in, None, 1, 0, UC_X86_INS_IN)
        uc.hook_add(UC_HOOK_INSN, port_out, None, 1, 0, UC_X86_INS_OUT)
        # What INT 9 leaves on the stack: flags, CS, IP of the return.
        sp = 0xFFF0 - 6
        uc.mem_write(STACK * 16 + sp, bytes([returned & 255, returned >> 8, CODE & 255, CODE >> 8, 0x02, 0x02]))
        uc.reg_write(UC_X86_REG_SP, sp)
        uc.reg_write(UC_X86_REG_DS, 0x4321)
        uc.reg_write(UC_X86_REG_AX, 0x1234)
        uc.reg_write(UC_X86_REG_BX, 0x5678)
        start = CODE * 16 + _symbol(source, label)
        try:
            uc.emu_start(start, CODE * 16 + returned, count=200)
        except UcError as e:
            faults.append('%02Xh: the processor stops: %s' % (byte, e))
            continue
        name = '%02Xh' % byte
        if uc.reg_read(UC_X86_REG_IP) != returned or uc.reg_read(UC_X86_REG_CS) != CODE:
            faults.append(name + ': does not return to the interrupted code')
        if uc.reg_read(UC_X86_REG_SP) != 0xFFF0:
            faults.append(name + ': leaves the stack unbalanced')
        if (uc.reg_read(UC_X86_REG_AX), uc.reg_read(UC_X86_REG_BX), uc.reg_read(UC_X86_REG_DS)) != (0x1234, 0x5678, 0x4321):
            faults.append(name + ': does not restore AX, BX and DS')
        entries = uc.mem_read(DATA * 16, 128)
        want = (byte & 0x80) ^ 0x80
        if entries[byte & 0x7F] != want:
            faults.append('%s: entry %02Xh is %02Xh, not %02Xh' % (name, byte & 0x7F, entries[byte & 0x7F], want))
        if any(entries[i] != 0x55 for i in range(128) if i != byte & 0x7F):
            faults.append(name + ': writes other entries of the table')
        if [v for p, v in ports['out'] if p == 0x61] != [0xB0, 0x30]:
            faults.append(name + ': port 61h gets %r, not the pulse B0h, 30h' % [v for p, v in ports['out'] if p == 0x61])
        if [v for p, v in ports['out'] if p == 0x20] != [0x20]:
            faults.append(name + ': not one end of interrupt')
        if ports['in'].count(0x60) != 1:
            faults.append(name + ': reads port 60h %d times' % ports['in'].count(0x60))
    return faults


def _symbol(source, name):
    # nasm's map of the flat binary, for one label.
    with tempfile.TemporaryDirectory() as work:
        asm, binary, listing = (os.path.join(work, n) for n in ('a.asm', 'a.bin', 'a.map'))
        with open(asm, 'w') as f:
            f.write(source + '\n[map symbols %s]\n' % listing)
        subprocess.run(['nasm', '-f', 'bin', '-o', binary, asm], check=True, capture_output=True)
        with open(listing) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[2] == name:
                    return int(parts[1], 16)
    raise RuntimeError('no label ' + name)
