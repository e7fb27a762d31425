#!/usr/bin/env python3
"""Checks the image engine on real pictures against the reference tools.

The corpus is the test images that ship with the sources of the JPEG, PNG, TIFF and GIF
libraries (collected by scripts/setup.sh), plus files made here with ImageMagick and exiftool
where a case needs one. For every file the engine's answers (run under Wine through
image_answers.exe) are compared with what `identify` and `exiftool` read on the Linux side,
and printed as a table: file, expected, answered. Every bad input (zero bytes, cut files,
random bytes, forged headers) runs in a process of its own and must end with a clean error
code, no crash, and bounded memory.

Usage: check_corpus.py --build BUILD --exe IMAGE_ANSWERS_EXE --pictures CORPUS_FOLDER [--part corpus|bad]
"""
import argparse
import json
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

MODELS = {"sRGB": 1, "RGB": 1, "scRGB": 1, "CMYK": 2, "Gray": 3, "LinearGray": 3}
FORMATS = {"JPEG": 4, "PNG": 7, "GIF": 3, "BMP": 1, "BMP3": 1, "BMP2": 1, "TIFF": 10}
# Every answer on a bad input of at most 1 MB stays within this much memory, writes no more
# than this to disk and, shown beside it, takes about 2 s (printed, not asserted: the machine
# may be loaded; a hang still fails).
PEAK_MB_LIMIT = 256
WRITTEN_MB_LIMIT = 64
SLOW_MS = 2000

# Where the engine answers differently from the reference tools on purpose: file -> field ->
# (the engine's answer, why).
EXPLAINED = {
    # The colour models are RGB, CMYK, Gray and Other: CIE L*u*v* (LogLuv) is none of the first
    # three, although ImageMagick converts it to RGB when it reads it.
    "logluv-3c-16b.tiff": {"model": (4, "LogLuv samples are reported as Other")},
    # YCbCr is how these TIFFs store an RGB picture (as every JPEG does).
    "ojpeg_chewey_subsamp21_multi_strip.tiff": {"model": (1, "YCbCr is an RGB picture")},
    "ojpeg_zackthecat_subsamp22_single_strip.tiff": {"model": (1, "YCbCr is an RGB picture")},
}


def wine_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run_engine(args, files, workdir, isolated=False):
    """The engine's answers by file, and per file the exit code of the process that answered
    it, its peak memory in megabytes, (isolated) its time in milliseconds and the megabytes it
    wrote (None where the platform does not count them)."""
    cmd = ["bash", os.path.join(args.root, "scripts", "wine-run.sh"), "--build", args.build, args.exe] + \
        (["--isolated"] if isolated else []) + [wine_path(workdir)] + [wine_path(f) for f in files]
    proc = subprocess.run(cmd, capture_output=True, timeout=600)
    answers, ends, peak, work, written = {}, {}, None, None, None
    for line in proc.stdout.decode("utf-8", "replace").replace("\r", "").splitlines():
        cells = line.split("\t")
        if cells[0] == "peak_mb":
            peak = int(cells[1])
        elif cells[0] == "work_ms":
            work = int(cells[1])
        elif cells[0] == "written_mb":
            written = int(cells[1])
        elif cells[0] == "isolated":
            # The child's own figures where it printed them: Wine keeps no counters of an
            # ended process, and the whole run includes starting one.
            ends[cells[1].replace("\\", "/")] = (int(cells[2]), max(peak or 0, int(cells[3])),
                                                 work if work is not None else int(cells[4]), written)
            peak = work = written = None
        elif len(cells) == 9:
            answers[cells[0].replace("\\", "/")] = {
                "info": int(cells[1]), "width": int(cells[2]), "height": int(cells[3]), "dpi": cells[4],
                "model": int(cells[5]), "format": int(cells[6]), "preview": int(cells[7]),
                "convert": int(cells[8])}
    if not isolated:
        ends = {name: (proc.returncode, peak, None, written) for name in answers}
    return answers, ends


def identify_all(paths):
    """identify's reading of the first frame of every file, in one run."""
    fmt = "%i|%m|%w|%h|%W|%H|%[colorspace]\n"
    out = subprocess.run(["identify", "-quiet", "-format", fmt] + [p + "[0]" for p in paths],
                         capture_output=True, text=True, timeout=300)
    refs = {}
    for line in out.stdout.splitlines():
        cells = line.rsplit("|", 6)
        if len(cells) == 7:
            name, m, w, h, pw, ph, space = cells
            refs[name.replace("[0]", "")] = {"magick": m, "width": int(w), "height": int(h),
                                             "page_width": int(pw), "page_height": int(ph), "space": space}
    return refs


def resolution_of(tags):
    """The stated resolution in dots per inch, by the priority a reader gives them: JFIF with a
    unit, EXIF, the Photoshop resolution resource, PNG's pixels per metre; 72 when none."""
    unit = tags.get("JFIF:ResolutionUnit")
    if unit in (1, 2) and tags.get("JFIF:XResolution", 0) > 0:
        return tags["JFIF:XResolution"] * (2.54 if unit == 2 else 1)
    for group in ("EXIF", "IFD0"):
        x, unit = tags.get(group + ":XResolution"), tags.get(group + ":ResolutionUnit", 2)
        if x and unit in (2, 3):
            return x * (2.54 if unit == 3 else 1)
    if tags.get("Photoshop:XResolution"):
        return tags["Photoshop:XResolution"]
    if tags.get("PNG:PixelUnits") == 1 and tags.get("PNG:PixelsPerUnitX"):
        return tags["PNG:PixelsPerUnitX"] * 0.0254
    return 72.0


def expected_all(paths):
    refs = identify_all(paths)
    out = subprocess.run(["exiftool", "-j", "-G", "-n", "-q", "-q"] + paths, capture_output=True, text=True,
                         timeout=300)
    tags = {t["SourceFile"]: t for t in json.loads(out.stdout or "[]")}
    expected = {}
    for path in paths:
        ref = refs.get(path)
        if ref is None or ref["magick"] not in FORMATS:
            continue  # the reference tools cannot read it either
        gif, tag = ref["magick"] == "GIF", tags.get(path, {})
        # identify reads no 12-bit JPEG here; exiftool still tells its size.
        expected[path] = {"width": ref["page_width"] if gif else ref["width"] or tag.get("File:ImageWidth", 0),
                          "height": ref["page_height"] if gif else ref["height"] or tag.get("File:ImageHeight", 0),
                          "dpi": str(int(round(resolution_of(tag)))),
                          "model": MODELS.get(ref["space"], 4),
                          "format": FORMATS[ref["magick"]]}
    return expected


def make_derived(folder, corpus):
    """Files the library test images do not cover, made with the reference tools."""
    made = []
    def magick(name, *spec):
        path = os.path.join(folder, name)
        subprocess.run(["convert", *spec, path], check=True, capture_output=True)
        made.append(path)
        return path
    def exif(path, *tags):
        subprocess.run(["exiftool", "-q", "-overwrite_original", *tags, path], check=True, capture_output=True)
    exif(magick("exif-only-300dpi.jpg", "-size", "64x48", "xc:red", "-strip"),
         "-JFIF:all=", "-EXIF:XResolution=300", "-EXIF:YResolution=300", "-EXIF:ResolutionUnit=inches")
    # exiftool writes no resolution resource into a file without one: the segment is made here.
    path = magick("photoshop-only-240dpi.jpg", "-size", "48x64", "xc:blue", "-strip")
    exif(path, "-JFIF:all=")
    fixed = struct.pack(">IHHIHH", 240 << 16, 1, 1, 240 << 16, 1, 1)
    resource = b"8BIM" + struct.pack(">H", 0x03ED) + b"\x00\x00" + struct.pack(">I", len(fixed)) + fixed
    app13 = b"Photoshop 3.0\x00" + resource
    data = open(path, "rb").read()
    with open(path, "wb") as f:
        f.write(data[:2] + b"\xFF\xED" + struct.pack(">H", len(app13) + 2) + app13 + data[2:])
    magick("cmyk-200dpi.jpg", "-size", "40x30", "xc:red", "-colorspace", "CMYK", "-density", "200", "-units",
           "PixelsPerInch")
    magick("gray-alpha.png", "-size", "30x20", "xc:gray50", "-alpha", "set", "-channel", "A", "-evaluate", "set",
           "50%", "+channel", "-define", "png:color-type=4")
    magick("no-resolution.png", "-size", "20x20", "xc:green", "-strip")
    magick("gray-16.tif", "-size", "40x20", "gradient:", "-depth", "16", "-define", "tiff:endian=msb")
    magick("planar-rgb.tif", "-size", "40x20", "xc:orange", "-interlace", "plane")
    magick("lab.tif", "-size", "20x20", "xc:purple", "-colorspace", "Lab")
    magick("rgb-le-16.tif", "-size", "40x20", "xc:orange", "-depth", "16", "-define", "tiff:endian=lsb")
    magick("bmp-top-down.bmp", "-size", "30x10", "xc:yellow", "-flip", "-define", "bmp:format=bmp3")
    # Names outside the system code page.
    for name in ("тест-кириллица.jpg", "日本語の名前.png"):
        src = os.path.join(corpus, "jpeg", "testorig.jpg") if name.endswith("jpg") else \
              os.path.join(corpus, "png", "basn2c08.png")
        dst = os.path.join(folder, name)
        shutil.copy(src, dst)
        made.append(dst)
    # A path longer than the classic 260-character limit.
    deep = os.path.join(folder, *(["folder-of-forty-characters-for-the-path"] * 8))
    os.makedirs(deep)
    dst = os.path.join(deep, "deep.jpg")
    shutil.copy(os.path.join(corpus, "jpeg", "testorig.jpg"), dst)
    made.append(dst)
    return made


def be32(v):
    return struct.pack(">I", v)


def png_chunk(kind, data):
    return be32(len(data)) + kind + data + be32(zlib.crc32(kind + data) & 0xFFFFFFFF)


def jpeg_frame(marker, size, components, scan_components):
    """SOI, a quantisation table, a frame header of size x size and one scan of the first
    scan_components components, with no data behind it."""
    dqt = b"\xFF\xDB" + struct.pack(">HB", 67, 0) + b"\x01" * 64
    comps = b"".join(struct.pack(">BBB", i + 1, 0x11, 0) for i in range(components))
    sof = b"\xFF" + bytes([marker]) + struct.pack(">HBHHB", 8 + 3 * components, 8, size, size, components) + comps
    scan = b"".join(struct.pack(">BB", i + 1, 0) for i in range(scan_components))
    sos = b"\xFF\xDA" + struct.pack(">HB", 6 + 2 * scan_components, scan_components) + scan + \
        (b"\x00\x00\x00" if marker == 0xC2 else b"\x00\x3F\x00")
    return b"\xFF\xD8" + dqt + sof + sos + b"\x00" * 64


def jpeg_scans(size, components, scan, count):
    """A progressive frame of size x size with Huffman tables of one code each, its DC scan,
    then count copies of one scan of the first component without data (ten bytes each): Ss, Se
    and Ah/Al as given."""
    one_code = b"\x01" + b"\x00" * 15 + b"\x00"
    dht = b"\xFF\xC4" + struct.pack(">H", 2 + 2 * 18) + b"\x00" + one_code + b"\x10" + one_code
    frame = jpeg_frame(0xC2, size, components, components)[:-64]
    sof = frame.index(b"\xFF\xC2")
    head = frame[:sof] + dht + frame[sof:]
    ss, se, approx = scan
    one = b"\xFF\xDA" + struct.pack(">HBBBBBB", 8, 1, 1, 0, ss, se, approx)
    return head + one * count + b"\xFF\xD9"


def tiled_tiff(side, tile, kind):
    """A 64 x 64 gray TIFF whose one tile is claimed tile x tile, the sizes of the given type."""
    value = struct.pack("<HH", tile, 0) if kind in (3, 8) else struct.pack("<I", tile)
    entries = [struct.pack("<HHI", 256, 3, 1) + struct.pack("<HH", side, 0),
               struct.pack("<HHI", 257, 3, 1) + struct.pack("<HH", side, 0),
               struct.pack("<HHI", 258, 3, 1) + struct.pack("<HH", 8, 0),
               struct.pack("<HHI", 259, 3, 1) + struct.pack("<HH", 8, 0),
               struct.pack("<HHI", 262, 3, 1) + struct.pack("<HH", 1, 0),
               struct.pack("<HHI", 277, 3, 1) + struct.pack("<HH", 1, 0),
               struct.pack("<HHI", 322, kind, 1) + value, struct.pack("<HHI", 323, kind, 1) + value]
    data = zlib.compress(b"\x80" * (side * side), 9)
    data_at = 8 + 2 + 12 * (len(entries) + 2) + 4
    entries += [struct.pack("<HHII", 324, 4, 1, data_at), struct.pack("<HHII", 325, 4, 1, len(data))]
    return b"II*\x00" + struct.pack("<IH", 8, len(entries)) + b"".join(entries) + b"\x00" * 4 + data


def striped_tiff(side, data):
    """A side x side gray TIFF in one Deflate strip of the given data."""
    entries = [(256, 4, 1, side), (257, 4, 1, side), (258, 3, 1, 8), (259, 3, 1, 8), (262, 3, 1, 1),
               (273, 4, 1, 8 + 2 + 12 * 9 + 4), (277, 3, 1, 1), (278, 4, 1, side), (279, 4, 1, len(data))]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\x00" * 4
    return b"II*\x00" + struct.pack("<I", 8) + ifd + data


def ztxt_bomb_png():
    """A 16 x 16 PNG whose zTXt chunk inflates to 512 MB."""
    packer = zlib.compressobj(9)
    text = b"".join(packer.compress(b"\x00" * (16 << 20)) for _ in range(32)) + packer.flush()
    ihdr = struct.pack(">IIBBBBB", 16, 16, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + png_chunk(b"zTXt", b"Comment\x00\x00" + text) + \
        png_chunk(b"IDAT", zlib.compress(b"\x00" * (16 * 49))) + png_chunk(b"IEND", b"")


def looping_page_tree_pdf():
    """A page tree node that is its own kid, the last object of a stream with 16 MB behind it."""
    tree = b"<< /Type /Catalog /Pages 2 0 R >> << /Type /Pages /Kids [2 0 R] /MediaBox [0 0 100 200] >>"
    index = b"1 0 2 %d " % tree.index(b"<< /Type /Pages")
    packed = zlib.compress(index + tree + b" " * (16 << 20), 9)
    return b"%PDF-1.5\n10 0 obj << /Type /ObjStm /N 2 /First " + str(len(index)).encode() + \
        b" /Filter /FlateDecode /Length " + str(len(packed)).encode() + b" >>\nstream\n" + packed + \
        b"\nendstream\nendobj\ntrailer << /Root 1 0 R >>\n"


def bmp_header(w, h, bits, compression, extra=b"", data=b""):
    off = 14 + 40 + len(extra)
    return b"BM" + struct.pack("<IHHI", off + len(data), 0, 0, off) + \
        struct.pack("<IiiHHIIiiII", 40, w, h, 1, bits, compression, len(data), 0, 0, 0, 0) + extra + data


def make_forged():
    """Forged files, most a few hundred bytes, whose headers claim far more than they hold."""
    forged = {}
    forged["progressive-16384.jpg"] = jpeg_frame(0xC2, 16384, 3, 3)
    forged["progressive-cmyk-16384.jpg"] = jpeg_frame(0xC2, 16384, 4, 4)
    # One component per scan: libjpeg keeps every coefficient, as for a progressive picture.
    forged["one-component-scans-16384.jpg"] = jpeg_frame(0xC0, 16384, 3, 1)
    forged["claims-16384-square.bmp"] = bmp_header(16384, 16384, 24, 0, data=b"\x80" * 100)
    forged["bit-fields-16777219x2.bmp"] = bmp_header(16777219, 2, 32, 3, struct.pack("<III", 0xFF0000, 0xFF00, 0xFF),
                                                     b"\x80" * 96)
    forged["run-length-16384-square.bmp"] = bmp_header(16384, 16384, 8, 1, b"\x00" * 1024, b"\x00\x01" * 50)
    entries = [(256, 3, 1, 64), (257, 3, 1, 64), (258, 3, 1, 8), (259, 3, 461000000, 300), (262, 3, 1, 1),
               (273, 4, 1, 8), (277, 3, 1, 1), (278, 3, 1, 64), (279, 4, 1, 4096)]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\x00" * 4
    forged["compression-of-461M-values.tif"] = b"II*\x00" + struct.pack("<I", 8) + ifd + b"\x80" * 350
    ihdr = struct.pack(">IIBBBBB", 16384, 16384, 8, 2, 0, 0, 0)
    forged["claims-16384-square.png"] = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + \
        png_chunk(b"IDAT", zlib.compress(b"\x00" * 1000)) + png_chunk(b"IEND", b"")
    forged["objstm-tokens.pdf"] = b"%PDF-1.5\n" + b"/ObjStm " * (1 << 17)
    index = b"".join(b"%d %d " % (i + 1, 0 if i % 2 else 1000000) for i in range(1000))
    packed = zlib.compress(index + b" " * 1048576, 9)
    forged["objstm-alternating.pdf"] = b"%PDF-1.5\n1 0 obj << /Type /ObjStm /N 1000 /First " + \
        str(len(index)).encode() + b" /Filter /FlateDecode /Length " + str(len(packed)).encode() + \
        b" >>\nstream\n" + packed + b"\nendstream\nendobj\n"
    # Scans without data cost ten bytes of file each, and each was a pass over the whole
    # coefficient buffer, swapped to disk past the memory bound.
    forged["ac-scans-gray-16384.jpg"] = jpeg_scans(16384, 1, (1, 63, 0), 48000)
    forged["dc-scans-gray-16384.jpg"] = jpeg_scans(16384, 1, (0, 0, 0x10), 48000)
    forged["ac-scans-1024.jpg"] = jpeg_scans(1024, 3, (1, 63, 0), 100000)
    forged["ac-scans-cmyk-8192.jpg"] = jpeg_scans(8192, 4, (1, 63, 0), 100000)
    # Tiles far beyond their 64 x 64 picture, in the signed types libtiff takes too.
    forged["slong-tiles-16384.tif"] = tiled_tiff(64, 16384, 9)
    forged["sshort-tiles-16384.tif"] = tiled_tiff(64, 16384, 8)
    forged["slong-tiles-32768.tif"] = tiled_tiff(64, 32768, 9)
    forged["looping-page-tree.pdf"] = looping_page_tree_pdf()
    # Headers that crashed the system decoder or made it allocate what they claim.
    forged["1x1-no-colour-table.gif"] = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0, 0, 0) + b"\x2C" + \
        struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00\x3B"
    forged["width-minus-16.bmp"] = bmp_header(-16, 16, 24, 0, data=b"\x80" * 768)
    forged["long-tiles-65536.tif"] = tiled_tiff(64, 65536, 4)
    forged["claims-16384-square.gif"] = b"GIF89a" + struct.pack("<HHBBB", 16384, 16384, 0x80, 0, 0) + \
        b"\x00\x00\x00\xFF\xFF\xFF\x2C" + struct.pack("<HHHHB", 0, 0, 16384, 16384, 0) + b"\x02\x02\x44\x01\x00\x3B"
    forged["claims-16384-square.tif"] = striped_tiff(16384, zlib.compress(b"\x00" * 1000))
    forged["ztxt-bomb.png"] = ztxt_bomb_png()
    forged["one-byte-sub-blocks.gif"] = b"GIF89a" + struct.pack("<HHBBB", 16, 16, 0, 0, 0) + b"\x21\xFE" + \
        b"\x01x" * 500000 + b"\x00\x2C" + struct.pack("<HHHHB", 0, 0, 16, 16, 0x80) + b"\x00" * 6 + \
        b"\x02\x02\x4C\x01\x00\x3B"
    return forged


def make_bad(folder, corpus):
    """Bad inputs: each must answer a clean error (or a bare answer without preview)."""
    rng = random.Random(20261215)
    bad = {}
    bad["zero-bytes.jpg"] = b""
    bad["random.bin"] = bytes(rng.randrange(256) for _ in range(4096))
    # A baseline JPEG header claiming 60000 x 60000 pixels with no data behind it.
    sof = b"\xFF\xC0" + struct.pack(">HBHHB", 17, 8, 60000, 60000, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    bad["forged-huge.jpg"] = b"\xFF\xD8" + sof + b"\xFF\xDA\x00\x0C\x03\x01\x00\x02\x11\x03\x11\x00\x3F\x00" + b"\x00" * 160
    ihdr = struct.pack(">IIBBBBB", 60000, 60000, 8, 2, 0, 0, 0)
    bad["forged-huge.png"] = b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", ihdr) + \
        png_chunk(b"IDAT", zlib.compress(b"\x00" * 1000)) + png_chunk(b"IEND", b"")
    bmp = b"BM" + struct.pack("<IHHI", 70, 0, 0, 54) + struct.pack("<IiiHHIIiiII", 40, 16, -2**31, 1, 24, 0, 0, 0, 0, 0, 0)
    bad["height-min.bmp"] = bmp + b"\x00" * 16
    gif = b"GIF89a" + struct.pack("<HHBBB", 16, 16, 0, 0, 0) + b"\x2C" + struct.pack("<HHHHB", 0, 0, 16, 16, 0) + \
        b"\x02\x02\x4C\x01\x00\x3B"
    bad["no-colour-table.gif"] = gif
    # A TIFF that claims a billion strips.
    entries = [(256, 3, 1, 64), (257, 3, 1, 64), (258, 3, 1, 8), (259, 3, 1, 1), (262, 3, 1, 1),
               (273, 4, 1 << 30, 8), (277, 3, 1, 1), (278, 3, 1, 1), (279, 4, 1 << 30, 8)]
    ifd = struct.pack("<H", len(entries)) + b"".join(struct.pack("<HHII", *e) for e in entries) + b"\x00" * 4
    bad["huge-strip-count.tif"] = b"II*\x00" + struct.pack("<I", 8) + ifd
    bad.update(make_forged())
    # Cut files: every format's first file, at a tenth and at half its length.
    for sub in ("jpeg", "png", "tiff", "gif"):
        first = sorted(os.listdir(os.path.join(corpus, sub)))[0]
        data = open(os.path.join(corpus, sub, first), "rb").read()
        for frac in (10, 2):
            bad["cut-%d-%s" % (frac, first)] = data[:len(data) // frac]
    paths = []
    for name, data in bad.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        paths.append(path)
    return paths


def compare(path, got, want):
    name = os.path.basename(path)
    explained = EXPLAINED.get(name, {})
    problems = []
    if got["info"] != 0:
        return ["information failed with %d" % got["info"]]
    for field in ("width", "height", "dpi", "model", "format"):
        if field in explained and got[field] == explained[field][0]:
            continue
        if got[field] != want[field]:
            problems.append("%s: expected %s, answered %s" % (field, want[field], got[field]))
    if got["preview"] and got["convert"] != 0:
        problems.append("has a preview but converting it failed with %d" % got["convert"])
    return problems


def check_corpus(args, work):
    """The corpus and the files derived from it against the reference tools; the problems."""
    failures = 0
    derived = os.path.join(work, "derived")
    os.makedirs(derived)
    files = sorted(os.path.join(args.pictures, sub, f) for sub in ("jpeg", "png", "tiff", "gif")
                   for f in os.listdir(os.path.join(args.pictures, sub)))
    files += make_derived(derived, args.pictures)
    expected = expected_all(files)
    answers, _ = run_engine(args, files, work)
    print("%-42s %-34s %s" % ("file", "expected (w h dpi model format)", "answered"))
    for path in files:
        want = expected.get(path)
        if want is None:
            continue
        got = answers.get(wine_path(path).replace("\\", "/"))
        problems = ["missing from the engine's answers"] if got is None else compare(path, got, want)
        exp = "%d %d %s %d %d" % (want["width"], want["height"], want["dpi"], want["model"], want["format"])
        ans = "-" if got is None else "%d %d %s %d %d preview=%d" % (
            got["width"], got["height"], got["dpi"], got["model"], got["format"], got["preview"])
        print("%-42s %-34s %s%s" % (os.path.basename(path)[:42], exp, ans,
                                    "" if not problems else "   <- " + "; ".join(problems)))
        failures += bool(problems)
    return failures


def check_bad(args, work):
    """Every bad and forged input in a process of its own; the problems."""
    failures = 0
    print("bad and forged inputs, one process each:")
    print("%-42s %7s %5s %7s %8s %7s %7s %10s" % ("file", "bytes", "exit", "info", "convert", "ms", "peak_mb",
                                                  "written_mb"))
    bad = os.path.join(work, "bad")
    os.makedirs(bad)
    paths = make_bad(bad, args.pictures)
    answers, ends = run_engine(args, paths, bad, isolated=True)
    for path in paths:
        key = wine_path(path).replace("\\", "/")
        got, (code, peak, ms, written) = answers.get(key), ends.get(key, (-1, None, None, None))
        ok = code == 0 and got is not None and peak is not None and peak <= PEAK_MB_LIMIT and \
            (written is None or written <= WRITTEN_MB_LIMIT)
        print("%-42s %7d %5d %7s %8s %7s %7s %10s%s%s" % (
            os.path.basename(path)[:42], os.path.getsize(path), code, got and got["info"],
            got and got["convert"], ms, peak, written, "" if ms is None or ms <= SLOW_MS else "  (slow)",
            "" if ok else "   <- crash, hang, unbounded memory or disk writes"))
        failures += not ok
    return failures


PARTS = {"corpus": check_corpus, "bad": check_bad}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--exe", required=True)
    parser.add_argument("--pictures", required=True)
    # The two halves run as tests of their own, side by side.
    parser.add_argument("--part", choices=sorted(PARTS), action="append")
    args = parser.parse_args()
    args.root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    failures = 0
    with tempfile.TemporaryDirectory(prefix="corpus-") as work:
        for part in args.part or sorted(PARTS, reverse=True):
            failures += PARTS[part](args, work)
            print()
    print("%d problem(s)" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
