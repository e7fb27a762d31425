#!/usr/bin/env python3
"""What the user installs: the installer itself, the installer's data and the stage hold the
binaries stripped, each with a debug link to its debug information kept in the .debug folder
beside the staged file (beside Installer.exe for the installer), and that file still turns an
address of the staged binary into its function and source line.
  shipped_binaries_test.py OBJDUMP OBJCOPY ADDR2LINE STAGE INSTDATA"""
import re
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

OBJDUMP, OBJCOPY, ADDR2LINE = sys.argv[1:4]
STAGE, INSTDATA = Path(sys.argv[4]), Path(sys.argv[5])
QUENVAR = STAGE / "Plug-Ins" / "Quenvar"
INSTALLER = INSTDATA.parent / "Installer.exe"
# (shipped file, its staged original, an export to find again through the debug information)
SHIPPED = [
    (INSTALLER, INSTALLER, None),
    (INSTDATA / "Pixtrovar" / "Pixtrovar.pln", QUENVAR / "Pixtrovar.pln", None),
    (INSTDATA / "Pixtrovar" / "Pixtrovar.xdll", QUENVAR / "Pixtrovar.xdll", "CreateApplicationObject"),
    (INSTDATA / "Pixtrovar" / "Pixtrovar" / "Plugins" / "ZFK_Images.xdll",
     QUENVAR / "Pixtrovar" / "Plugins" / "ZFK_Images.xdll", "CreateApplicationObject"),
]
failures = []


def objdump(*args):
    return subprocess.run([OBJDUMP, *args], check=True, capture_output=True, text=True).stdout


def debug_link(binary):
    """The file name and CRC the binary's .gnu_debuglink section holds, or None."""
    if ".gnu_debuglink" not in objdump("-h", str(binary)):
        return None
    with tempfile.TemporaryDirectory() as folder:
        section = Path(folder) / "link"
        subprocess.run([OBJCOPY, f"--dump-section=.gnu_debuglink={section}", str(binary), str(Path(folder) / "copy")],
                       check=True, capture_output=True)
        raw = section.read_bytes()
    name = raw[:raw.index(0)].decode()
    crc_at = (len(name) + 4) & ~3
    return name, int.from_bytes(raw[crc_at:crc_at + 4], "little")


def export_address(binary, name):
    """The export's virtual address: the image base and the RVA of its ordinal in the export table."""
    dump = objdump("-p", str(binary))
    base = int(re.search(r"^ImageBase\s+([0-9a-f]+)", dump, re.M).group(1), 16)
    rvas = dict(re.findall(r"^\s*\[\s*(\d+)\] \+base\[\s*\d+\]\s+([0-9a-f]+) Export RVA$", dump, re.M))
    named = re.search(r"^\s*\[\s*(\d+)\] " + name + "$", dump, re.M)
    return base + int(rvas[named.group(1)], 16) if named and named.group(1) in rvas else None


def stripped_with_link(binary, debug):
    """The binary holds no DWARF and links the debug file by its name; the link, or None."""
    if not binary.is_file():
        failures.append(f"{binary}: missing")
        return None
    if ".debug_" in objdump("-h", str(binary)):
        failures.append(f"{binary}: still holds DWARF sections")
    link = debug_link(binary)
    if link is None or link[0] != debug.name:
        failures.append(f"{binary}: debug link {link}, expected {debug.name}")
        return None
    return link


# The installer's copy is checked as shipped; the staged file, which a later build of one target
# may have replaced since the installer's data was made, also against its debug information.
def check(shipped, staged, export):
    debug = staged.parent / ".debug" / (staged.name + ".debug")
    stripped_with_link(shipped, debug)
    link = stripped_with_link(staged, debug)
    if link is None:
        return
    if not debug.is_file() or zlib.crc32(debug.read_bytes()) != link[1]:
        failures.append(f"{debug}: missing, or its CRC is not the one the link holds")
        return
    if ".debug_info" not in objdump("-h", str(debug)):
        failures.append(f"{debug}: holds no debug information")
    if export:
        address = export_address(staged, export)
        lines = subprocess.run([ADDR2LINE, "-f", "-e", str(debug), hex(address or 0)],
                               check=True, capture_output=True, text=True).stdout.split("\n")
        if address is None or lines[0] != export or not re.search(r"\.cpp:\d+", lines[1]):
            failures.append(f"{debug}: {export} at {address} reads back as {lines[:2]}")
    print(f"{staged.name}: {staged.stat().st_size} bytes staged, {debug.stat().st_size} bytes of debug information")


for entry in SHIPPED:
    check(*entry)
print("\n".join(failures) or "every shipped binary is stripped and linked to its debug information")
sys.exit(1 if failures else 0)
