#!/usr/bin/env python3
"""Watches the layout program of one main-job run from outside, for bench/mainjob/real_road.sh:
reads its journal as it grows and its working set (the resident memory Linux gives its Wine
process) every tenth of a second, until the journal's exit line or the FLAG file. Prints the
program's phases, the relink rate in each thousand relinks (the time between a thousandth
relink line and the next) and the working set after opening the documents (when the tool's menu
action comes), at the first relink, at the end of the dialog (when the menu returns, before
save-all), the highest seen in each phase, and the process's own peak (Linux's VmHWM, which no
look between two tenths can miss) beside the working set after opening.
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


def memory_mib(pid):
    """The working set and the process's peak of it so far, (None, None) once it is gone."""
    found = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key = line.split(":", 1)[0]
                if key in ("VmRSS", "VmHWM"):
                    found[key] = int(line.split()[1]) / 1024
    except OSError:
        pass
    return found.get("VmRSS"), found.get("VmHWM")


class Watch:
    def __init__(self):
        self.relinks = 0
        self.thousands = []  # time of every thousandth relink line, the first relink's first
        self.opened = self.relinking = self.dialog_end = None  # working set at those moments
        self.saves = 0
        self.phase = "opening"  # the phase the program is in, by its last journal line
        self.phase_peaks = {}  # the highest working set seen in each phase
        self.hwm = None  # the process's peak, the last read
        self.ended = False
        self.times = {}  # the first time of each phase's mark

    def mark(self, name, now):
        self.times.setdefault(name, now)

    def look(self, mib, hwm):
        if mib:
            self.phase_peaks[self.phase] = max(self.phase_peaks.get(self.phase, 0.0), mib)
        self.hwm = hwm or self.hwm

    def line(self, text, now, mib):
        self.mark("start", now)
        if text.startswith("relink "):
            self.phase = "relink"
            self.mark("first relink", now)
            self.relinking = self.relinking or mib
            self.times["last relink"] = now
            self.relinks += 1
            if self.relinks == 1 or self.relinks % 1000 == 0:
                self.thousands.append((self.relinks, now))
        elif text.startswith("action ") and self.opened is None:
            self.opened = mib
            self.phase = "dialog before the relink"
            self.mark("menu", now)
        elif text.startswith("menu-returned "):
            self.dialog_end = mib
            self.phase = "saving"
            self.mark("dialog closed", now)
        elif text.startswith("save ") or text.startswith("unchanged "):
            self.saves += 1
        elif text.startswith("close handle ") or text.startswith("exit "):
            self.phase = "closing"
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
              f" the rows, the search and the choice), {fmt(self.dialog_end)} when the dialog closed;"
              f" {self.saves} documents saved")
        print("  highest seen: " + ", ".join(f"{fmt(v)} {k}" for k, v in self.phase_peaks.items()))
        print(f"  the process's peak (VmHWM) {fmt(self.hwm)}", end="")
        print(f" ({self.hwm / self.opened:.2f}x the working set after opening)" if self.opened and self.hwm else "")


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    journal, flag = sys.argv[1:]
    watch, pid, read, tail = Watch(), None, 0, b""
    while not watch.ended and not os.path.exists(flag):
        pid = pid or program_pid(journal)
        mib, hwm = memory_mib(pid) if pid else (None, None)
        now = time.monotonic()
        watch.look(mib, hwm)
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
