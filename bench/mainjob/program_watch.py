#!/usr/bin/env python3
"""Watches the layout program of one main-job run from outside, for bench/mainjob/real_road.sh:
reads its journal as it grows and its working set (the resident memory Linux gives its Wine
process) every tenth of a second, until the journal's exit line or the FLAG file. Prints the
program's phases, the relink rate in each thousand relinks (the time between a thousandth
relink line and the next) and the working set after opening the documents (when the tool's menu
action comes), at the first relink, at the end of the dialog (when the menu returns, before
save-all) and the peak during save-all.
    program_watch.py JOURNAL FLAG          (JOURNAL: the path the program writes, Linux form)
"""
import os
import sys
import time

LOOK = 0.1  # seconds between two looks


def windows_form(path):
    return "Z:" + path.replace("/", "\\")


def program_pid(journal):
    """The Wine process of the program that writes this journal (others may run beside it)."""
    wanted = windows_form(journal).lower()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/comm") as f:
                name = f.read().strip()
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                line = f.read().replace(b"\0", b" ").decode("utf-8", "replace").lower()
        except OSError:
            continue
        # The Wine process itself, not the shell and timeout that started it with the same words.
        if name == "LayoutHost.exe" and wanted in line:
            return entry
    return None


def resident_mib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
    except OSError:
        pass
    return None


class Watch:
    def __init__(self):
        self.relinks = 0
        self.thousands = []  # time of every thousandth relink line, the first relink's first
        self.opened = self.relinking = self.dialog_end = None  # working set at those moments
        self.saving = False
        self.save_peak = 0.0
        self.saves = 0
        self.ended = False
        self.times = {}  # the first time of each phase's mark

    def mark(self, name, now):
        self.times.setdefault(name, now)

    def line(self, text, now, mib):
        self.mark("start", now)
        if text.startswith("relink "):
            self.mark("first relink", now)
            self.relinking = self.relinking or mib
            self.times["last relink"] = now
            self.relinks += 1
            if self.relinks == 1 or self.relinks % 1000 == 0:
                self.thousands.append((self.relinks, now))
        elif text.startswith("action ") and self.opened is None:
            self.opened = mib
            self.mark("menu", now)
        elif text.startswith("menu-returned "):
            self.dialog_end = mib
            self.mark("dialog closed", now)
            self.saving = True
        elif text.startswith("save ") or text.startswith("unchanged "):
            self.saves += 1
        elif text.startswith("close handle ") or text.startswith("exit "):
            self.saving = False
            self.mark("saved", now)
            self.ended = self.ended or text.startswith("exit ")

    def report(self):
        t = self.times
        span = lambda a, b: f"{t[b] - t[a]:.1f} s" if a in t and b in t else "?"
        print(f"the program: {span('start', 'menu')} to the tool's menu, {span('menu', 'first relink')} in the dialog"
              f" before the first relink (rows, search, found files, choice), {span('first relink', 'last relink')}"
              f" relinking, {span('last relink', 'dialog closed')} to the dialog's end, {span('dialog closed', 'saved')} saving")
        print(f"relink rate on the real road (the program's journal, {self.relinks} relinks):")
        rates = []
        for (n0, t0), (n1, t1) in zip(self.thousands, self.thousands[1:]):
            rates.append((n1 - n0) / max(t1 - t0, 1e-6))
            print(f"  relinks {n0:5d} to {n1:5d}: {rates[-1]:6.1f} frames/s")
        if len(rates) > 1:
            print(f"  last thousand beside the first: {rates[-1] / rates[0]:.2f}x")
        fmt = lambda v: "?" if v is None else f"{v:.0f} MiB"
        print(f"working set: {fmt(self.opened)} after opening the documents, {fmt(self.relinking)} at the first relink (after"
              f" the rows, the search and the choice), {fmt(self.dialog_end)} when the dialog closed,"
              f" peak {fmt(self.save_peak or None)} while saving {self.saves} documents", end="")
        if self.opened and self.save_peak:
            print(f" ({self.save_peak / self.opened:.2f}x the working set after opening)")
        else:
            print()


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    journal, flag = sys.argv[1:]
    watch, pid, read, tail = Watch(), None, 0, b""
    while not watch.ended and not os.path.exists(flag):
        pid = pid or program_pid(journal)
        mib = resident_mib(pid) if pid else None
        now = time.monotonic()
        if watch.saving and mib:
            watch.save_peak = max(watch.save_peak, mib)
        try:
            with open(journal, "rb") as f:
                f.seek(read)
                grown = f.read()
        except OSError:
            grown = b""
        read += len(grown)
        lines = (tail + grown).split(b"\n")
        tail = lines.pop()
        for line in lines:
            watch.line(line.decode("utf-8", "replace").rstrip("\r"), now, mib)
        time.sleep(LOOK)
    watch.report()


if __name__ == "__main__":
    main()
