#!/usr/bin/env python3
"""Valid pictures that are small on disk and huge in pixels, each made here from a few lines of
code: every one must get its information and its 150-pixel preview in a process of its own
within 256 MB of peak memory, writing to disk no more than the picture's own size. The table prints each child's time and peak beside its answers
(time is not asserted: the machine may be loaded).

Usage: check_large.py --build BUILD --exe IMAGE_ANSWERS_EXE
"""
import argparse
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

PEAK_MB_LIMIT = 256
# A loaded machine may take a while over 268 million pixels; only a child that never ends fails.
CHILD_SECONDS = 120
SIDE = 16384


def be32(v):
    return struct.pack(">I", v)


def png_chunk(kind, data):
    return be32(len(data)) + kind + data + be32(zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, colour_type, channels, interlaced, pixel_of_row):
    """A PNG whose rows (each pass's, when interlaced) are one pixel repeated, the pixel chosen by
    the row's place in the picture."""
    passes = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)] \
        if interlaced else [(0, 0, 1, 1)]
    z = zlib.compressobj(9)
    data = []
    for x0, y0, dx, dy in passes:
        cols = (width - x0 + dx - 1) // dx
        if cols <= 0:
            continue
        rows = {}
        for y in range(y0, height, dy):
            pixel = pixel_of_row(y)
            if pixel not in rows:
                rows[pixel] = b"\x00" + pixel * cols
            data.append(z.compress(rows[pixel]))
    data.append(z.flush())
    ihdr = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 1 if interlaced else 0)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", b"".join(data)) + \
        png_chunk(b"IEND", b"")


class Lzw:
    """Codes of runs of one byte value with a growing table: each code is the one being defined
    (a run one longer than the last), so a table's worth covers 8 million bytes. GIF packs the
    bits from the lowest up and widens codes as the table fills; TIFF from the highest down and
    one code earlier."""

    def __init__(self, min_size, tiff):
        self.min_size, self.tiff = min_size, tiff
        self.clear, self.out, self.acc, self.nbits = 1 << min_size, bytearray(), 0, 0
        self.reset()
        self.put(self.clear)

    def reset(self):
        self.next, self.bits, self.last = self.clear + 2, self.min_size + 1, None

    def put(self, code):
        if self.tiff:
            self.acc = (self.acc << self.bits) | code
            self.nbits += self.bits
            while self.nbits >= 8:
                self.nbits -= 8
                self.out.append((self.acc >> self.nbits) & 0xFF)
            self.acc &= (1 << self.nbits) - 1
        else:
            self.acc |= code << self.nbits
            self.nbits += self.bits
            while self.nbits >= 8:
                self.out.append(self.acc & 0xFF)
                self.acc >>= 8
                self.nbits -= 8

    def grow(self):
        self.next += 1
        limit = (1 << self.bits) - (1 if self.tiff else 0)
        if self.next >= limit and self.bits < 12:
            self.bits += 1

    def run(self, value, count):
        while count > 0:
            if self.last != value or self.next >= 4094:
                if self.last is not None:
                    self.put(self.clear)
                    self.reset()
                self.put(value)
                self.last, self.length, count = value, 1, count - 1
                continue
            # The code being defined is the last string and its first byte: one longer.
            length = self.length + 1
            if length > count:
                self.put(self.clear)
                self.reset()
                self.last = None
                continue
            self.put(self.next)
            self.grow()
            self.length, count = length, count - length

    def end(self):
        self.put(self.clear + 1)
        if self.nbits:
            self.put_pad()
        return bytes(self.out)

    def put_pad(self):
        self.out.append((self.acc << (8 - self.nbits)) & 0xFF if self.tiff else self.acc & 0xFF)
        self.acc = self.nbits = 0


def lzw_runs(min_size, tiff, runs):
    lzw = Lzw(min_size, tiff)
    for value, count in runs:
        lzw.run(value, count)
    return lzw.end()


def tiff(width, height, compression, data, samples=3, bits=8, tile=None, extra=None):
    """A little-endian TIFF of chunky samples in one strip (or tiles of the given side, each a copy
    of the data)."""
    entries = [(256, 4, 1, width), (257, 4, 1, height), (258, 3, 1, bits), (259, 3, 1, compression),
               (262, 3, 1, 2 if samples >= 3 else 1), (277, 3, 1, samples), (284, 3, 1, 1)]
    if extra is not None:
        entries.append((338, 3, 1, extra))
    n_entries = len(entries) + 2
    ifd_size = 2 + 12 * n_entries + 4
    data_at = 8 + ifd_size
    if tile is None:
        entries += [(273, 4, 1, data_at), (279, 4, 1, len(data)), (278, 4, 1, height)]
        n_entries += 1
    else:
        tiles = ((width + tile - 1) // tile) * ((height + tile - 1) // tile)
        entries += [(322, 3, 1, tile), (323, 3, 1, tile)]
        n_entries += 2
    ifd_size = 2 + 12 * n_entries + 4
    data_at = 8 + ifd_size
    tail = b""
    if tile is None:
        entries = [e if e[0] != 273 else (273, 4, 1, data_at) for e in entries]
    else:
        offsets_at = data_at + len(data) * tiles
        entries += [(324, 4, tiles, offsets_at), (325, 4, tiles, offsets_at + 4 * tiles)]
        tail = struct.pack("<%dI" % tiles, *(data_at + i * len(data) for i in range(tiles))) + \
            struct.pack("<%dI" % tiles, *([len(data)] * tiles))
        data *= tiles
    entries.sort()
    ifd = struct.pack("<H", len(entries))
    for tag, kind, count, value in entries:
        ifd += struct.pack("<HHI", tag, kind, count) + (struct.pack("<HH", value, 0) if kind == 3 and count == 1
                                                       else struct.pack("<I", value))
    ifd += b"\x00" * 4
    return b"II*\x00" + struct.pack("<I", 8) + ifd + data + tail


def gif(screen_w, screen_h, frame, data, min_size=2):
    left, top, w, h = frame
    blocks = b"".join(bytes([len(data[i:i + 255])]) + data[i:i + 255] for i in range(0, len(data), 255))
    return b"GIF89a" + struct.pack("<HHBBB", screen_w, screen_h, 0x81, 0, 0) + \
        b"\xFF\x00\x00\x00\x00\xFF\x00\x00\x00\x00\x00\x00" + \
        b"\x2C" + struct.pack("<HHHHB", left, top, w, h, 0) + bytes([min_size]) + blocks + b"\x00\x3B"


def rle8_bmp(width, height):
    """Every row runs of 255 pixels of index 0 (the bottom half) or 1 (the top half)."""
    rows = []
    for y in range(height):
        index = 0 if y < height // 2 else 1
        row = bytearray()
        left = width
        while left:
            n = min(255, left)
            row += bytes([n, index])
            left -= n
        rows.append(bytes(row) + b"\x00\x00")
    data = b"".join(rows) + b"\x00\x01"
    palette = b"\xFF\x00\x00\x00\x00\x00\xFF\x00"  # blue, red
    off = 14 + 40 + len(palette)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + \
        struct.pack("<IiiHHIIiiII", 40, width, height, 1, 8, 1, len(data), 2835, 2835, 2, 0) + palette + data


def red_blue(y, height, channels):
    red, blue = b"\xFF\x00\x00", b"\x00\x00\xFF"
    pixel = red if y < height // 2 else blue
    return pixel + b"\xFF" if channels == 4 else pixel


def make_pictures():
    half = SIDE * SIDE * 3 // 2
    deflated = zlib.compressobj(9)
    strip = b"".join(deflated.compress(b"\xFF" * (SIDE * 3)) for _ in range(SIDE // 2)) + \
        b"".join(deflated.compress(b"\x00" * (SIDE * 3)) for _ in range(SIDE // 2)) + deflated.flush()
    tile_data = zlib.compress(b"\x80" * (256 * 256 * 4 * 2), 9)
    return {
        "interlaced-rgba.png": png(SIDE, SIDE, 6, 4, True, lambda y: red_blue(y, SIDE, 4)),
        "interlaced-rgb.png": png(SIDE, SIDE, 2, 3, True, lambda y: red_blue(y, SIDE, 3)),
        "lzw-one-strip.tif": tiff(SIDE, SIDE, 5, lzw_runs(8, True, [(255, half), (0, half)])),
        "deflate-one-strip.tif": tiff(SIDE, SIDE, 8, strip),
        "deflate-tiles-rgba16.tif": tiff(SIDE, SIDE, 8, tile_data, samples=4, bits=16, tile=256, extra=2),
        "lzw-frame.gif": gif(SIDE, SIDE, (0, 0, SIDE, SIDE), lzw_runs(2, False, [(0, SIDE * SIDE // 2),
                                                                                 (1, SIDE * SIDE // 2)])),
        "one-pixel-frame-on-a-wide-screen.gif": gif(65535, 4096, (30000, 2000, 1, 1), lzw_runs(2, False, [(0, 1)])),
        "run-length-8.bmp": rle8_bmp(SIDE, SIDE),
        # Damaged on purpose: its data ends halfway and a checksum is wrong; what is there is shown.
        "cut-with-a-bad-checksum.png": cut_png(noisy_png(256, 256)),
    }


def noisy_png(width, height):
    rng = random.Random(44)
    rows = b"".join(b"\x00" + bytes(rng.randrange(256) for _ in range(width * 3)) for _ in range(height))
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"IDAT", zlib.compress(rows)) + \
        png_chunk(b"IEND", b"")


def cut_png(data):
    idat = data.index(b"IDAT")
    flip = idat + 4 + (len(data) - idat) // 4
    damaged = data[:flip] + bytes([data[flip] ^ 0x55]) + data[flip + 1:]
    return damaged[:idat + 4 + (len(data) - idat) // 2]


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", required=True)
    args = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    failures = 0
    with tempfile.TemporaryDirectory(prefix="large-") as work:
        paths = []
        for name, data in make_pictures().items():
            path = os.path.join(work, name)
            with open(path, "wb") as f:
                f.write(data)
            paths.append(path)
        # A progressive 4:2:0 JPEG of 100 megapixels, made by vips from a PNG: its coefficients
        # (300 MB) are more than the process may hold, so libjpeg keeps most in a temporary file.
        source = os.path.join(work, "source-100mp.png")
        with open(source, "wb") as f:
            f.write(png(10000, 10000, 2, 3, False, lambda y: red_blue(y, 10000, 3)))
        paths.append(os.path.join(work, "progressive-100mp.jpg"))
        subprocess.run(["vips", "copy", source, paths[-1] + "[Q=85,interlace]"], check=True, capture_output=True,
                       timeout=300)
        os.remove(source)
        cmd = ["bash", os.path.join(root, "scripts", "wine-run.sh"), "--build", args.build, args.exe, "--isolated",
               "--wait=%d" % CHILD_SECONDS, wine_path(work)] + [wine_path(p) for p in paths]
        proc = subprocess.run(cmd, capture_output=True, timeout=1500)
        answers, ends, peak, work_ms, written = {}, {}, None, None, None
        for line in proc.stdout.decode("utf-8", "replace").replace("\r", "").splitlines():
            cells = line.split("\t")
            if cells[0] == "peak_mb":
                peak = int(cells[1])
            elif cells[0] == "work_ms":
                work_ms = int(cells[1])
            elif cells[0] == "written_mb":
                written = int(cells[1])
            elif cells[0] == "isolated":
                ends[cells[1]] = (int(cells[2]), max(peak or 0, int(cells[3])), work_ms, written)
                peak = work_ms = written = None
            elif len(cells) == 9:
                answers[cells[0]] = cells
        print("%-40s %8s %5s %5s %8s %8s %7s %7s %10s" % ("file", "bytes", "exit", "info", "preview", "convert",
                                                            "ms", "peak_mb", "written_mb"))
        for path in paths:
            key = wine_path(path)
            got, (code, peak, ms, written) = answers.get(key), ends.get(key, (-1, None, None, None))
            # The preview is written too, and the kernel counts whole pages the process dirtied
            # (Wine's own included): 4 MB are allowed for them, against the gigabytes of the fault.
            size_mb = (os.path.getsize(path) >> 20) + 4
            ok = code == 0 and got is not None and got[1] == "0" and got[7] == "1" and got[8] == "0" and \
                peak is not None and peak <= PEAK_MB_LIMIT and (written is None or written <= size_mb)
            print("%-40s %8d %5d %5s %8s %8s %7s %7s %10s%s" % (
                os.path.basename(path), os.path.getsize(path), code, got and got[1], got and got[7], got and got[8],
                ms, peak, written, "" if ok else "   <- no preview, a crash, over %d MB or more written than the file"
                % PEAK_MB_LIMIT))
            failures += not ok
    print("\n%d problem(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
