#!/usr/bin/env python3
# The main job's summary, what a user reads: per document what the program did with it (from
# its journal: saved, unchanged and left as it was, skipped with the reason it did not open, or
# never reached), the frames relinked (old link, new file), the pictures still missing and why,
# the folders that could not be searched, and the totals. With --dialog (the watcher's
# dialog.txt) its counts are set beside the dialog's own messages. With --expect (the job's
# sample's expected-links.tsv) every frame must link exactly the file written there. Exit code 1
# when a document was skipped, not reached or does not read back, a relink points at a missing
# file, an expected link is not there, or a count disagrees with the dialog's.
#   lhd_summary.py --journal FILE [--dialog FILE] [--folder DIR]... [--expect FILE] <originals> <documents>
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

SHOWN = 50  # relinks and missing pictures listed one by one; the rest are counted


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def local(folder, path):
    if len(path) > 1 and path[1] == ":":
        return path[2:].replace("\\", "/") if path[:2].upper() == "Z:" else path
    return os.path.normpath(os.path.join(folder, path.replace("\\", "/")))


def frames(path):
    """frame uid -> (link attributes, layer uid); layer uid -> locked."""
    tree = ET.parse(path)
    locked = {l.get("uid"): l.get("locked") == "1" for l in tree.iter("layer")}
    out = {}
    for frame in tree.iter("frame"):
        link = frame.find("image/link")
        if link is not None:
            out[frame.get("uid")] = (dict(link.attrib), frame.get("layer"))
    return out, locked


def journal_states(journal):
    """Windows path (lower case) -> ("saved" | "unchanged" | "skipped", reason)."""
    states = {}
    try:
        lines = open(journal, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return states
    for line in lines:
        for word, state in (("save ", "saved"), ("unchanged ", "unchanged"), ("skipped ", "skipped")):
            if line.startswith(word):
                rest = line[len(word):]
                path, _, reason = rest.partition(": ") if state == "skipped" else (rest, "", "")
                states[path.lower()] = (state, reason)
    return states


def unsearchable(folders):
    """The folders (given ones or below them) that cannot be searched: missing or unreadable."""
    out = []
    for top in folders:
        if not os.path.isdir(top):
            out.append(top)
            continue
        for _ in os.walk(top, onerror=lambda e: out.append(e.filename)):
            pass
    return out


def dialog_counts(dialog):
    """What the dialog's messages counted: pictures not found, folders not searched."""
    counts = {}
    try:
        text = open(dialog, encoding="utf-8", errors="replace").read()
    except OSError:
        return counts
    for key, pattern in (("not found", r"(\d+) picture\(s\) could not be found"),
                         ("not searched", r"(\d+) folder\(s\) could not be searched")):
        m = re.search(pattern, text)
        counts[key] = int(m.group(1)) if m else 0
    return counts


def picture_name(path):
    """The name the tool searches a frame's picture by: the file name without its suffix."""
    leaf = path.replace("\\", "/").rsplit("/", 1)[-1]
    return leaf.rsplit(".", 1)[0] if "." in leaf else leaf


def listed(title, rows):
    for row in rows[:SHOWN]:
        print(f"  {title}: {row}")
    if len(rows) > SHOWN:
        print(f"  ... and {len(rows) - SHOWN} more {title} lines")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--journal", required=True)
    ap.add_argument("--expect")
    ap.add_argument("--dialog")
    ap.add_argument("--folder", action="append", default=[])
    ap.add_argument("originals")
    ap.add_argument("documents")
    a = ap.parse_args()
    states = journal_states(a.journal)
    expected = {}
    if a.expect:
        root = os.path.dirname(os.path.abspath(a.expect))
        for row in open(a.expect, encoding="utf-8").read().splitlines():
            doc, frame, file = row.split("\t")
            expected[(doc + ".lhd", frame)] = win(os.path.join(root, file.replace("\\", "/")))
    totals = {"relinked": 0, "failed": 0, "kept": 0, "missing": 0, "wrong": 0}
    bad = 0
    relinks, missing = [], []
    unfound = set()  # names of pictures with no candidate, as the dialog counts them
    for name in sorted(os.listdir(a.originals)):
        if not name.endswith(".lhd"):
            continue
        doc = os.path.join(a.documents, name)
        state, reason = states.get(win(doc).lower(), ("not reached", ""))
        if state == "skipped":
            print(f"skipped:   {doc}: {reason} (left as it was)")
            bad += 1
            continue
        if state == "not reached":
            print(f"not saved: {doc}: the program did not get to save it (see the journal)")
            bad += 1
            continue
        try:
            before, _ = frames(os.path.join(a.originals, name))
            after, locked = frames(doc)
        except (ET.ParseError, OSError) as e:
            print(f"{state}: {doc}: does not read back: {e}")
            bad += 1
            continue
        print(f"{state + ':':10} {doc}")
        for uid, (link, layer) in after.items():
            old = before.get(uid, ({}, None))[0]
            exists = os.path.exists(local(a.documents, link["path"]))
            if (name, uid) in expected and link["path"].lower() != expected[(name, uid)].lower() and \
                    local(a.documents, link["path"]) != local(a.documents, expected[(name, uid)]):
                print(f"  frame {uid}: links {link['path']}, expected {expected[(name, uid)]}")
                totals["wrong"] += 1
                bad += 1
            if link != old and exists:
                totals["relinked"] += 1
                relinks.append(f"{name} frame {uid}: {old.get('path', '(none)')} -> {link['path']}")
            elif link != old:
                totals["failed"] += 1
                print(f"  frame {uid}: relinked to a missing file {link['path']}")
                bad += 1
            else:
                totals["kept"] += 1
                if link.get("stored") == "embedded":
                    continue
                if not exists:
                    totals["missing"] += 1
                    why = "on a locked layer" if locked.get(layer) else "no candidate was found"
                    if not locked.get(layer):
                        unfound.add(picture_name(link["path"]))
                    missing.append(f"{name} frame {uid}: {link['path']} ({why})")
    listed("relinked", relinks)
    listed("still missing", missing)
    folders = unsearchable(a.folder)
    listed("not searched", folders)
    print("frames relinked {relinked}, relinks to a missing file {failed}, left as they were {kept} "
          "(of them still missing {missing})".format(**totals))
    print(f"pictures without a candidate {len(unfound)}, folders that could not be searched {len(folders)}")
    if a.dialog:
        said = dialog_counts(a.dialog)
        for what, mine, theirs in (("pictures without a candidate", len(unfound), said.get("not found", 0)),
                                   ("folders that could not be searched", len(folders), said.get("not searched", 0))):
            if mine != theirs:
                print(f"  the dialog counted {theirs} {what}, the documents and folders show {mine}")
                bad += 1
    if a.expect:
        print("every frame links the file it must" if totals["wrong"] == 0 else f"{totals['wrong']} frame(s) do not link the file they must")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
