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


def anchored(path):
    """frame uid -> (story uid, text index) of the picture frames anchored in text."""
    out = {}
    for story in ET.parse(path).iter("story"):
        for owned in story.findall("owned"):
            for frame in owned.findall("frame"):
                out[frame.get("uid")] = (story.get("uid"), owned.get("at"))
    return out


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


def file_names(folders):
    """The names of the files in the given folders and below them."""
    names = set()
    for top in folders:
        for _, _, files in os.walk(top):
            names.update(files)
    return names


def dialog_counts(dialog):
    """What the dialog's messages counted: pictures not found, folders not searched, frames
    whose relink failed."""
    counts = {}
    try:
        text = open(dialog, encoding="utf-8", errors="replace").read()
    except OSError:
        return counts
    for key, pattern in (("not found", r"(\d+) picture\(s\) could not be found"),
                         ("not searched", r"(\d+) folder\(s\) could not be searched")):
        m = re.search(pattern, text)
        counts[key] = int(m.group(1)) if m else 0
    m = re.search(r"(\d+) of \d+ frames could not be relinked", text)
    counts["relink failed"] = int(m.group(1)) if m else 0
    return counts


def picture_name(path):
    """The name the tool searches a frame's picture by: the file name without its suffix."""
    leaf = path.replace("\\", "/").rsplit("/", 1)[-1]
    return leaf.rsplit(".", 1)[0] if "." in leaf else leaf


def why_missing(link, locked, found):
    """Why a frame still links a missing file: on a locked layer, "candidate" when a file of the
    picture's very name is in the searched folders (a candidate under every name rule), or not
    found."""
    if locked:
        return "on a locked layer"
    if link["path"].replace("\\", "/").rsplit("/", 1)[-1] in found:
        return "candidate"
    return "no candidate was found"


def candidate_reason(frames, failed):
    """The reason told for the frames that had a candidate but still link a missing file. The
    dialog counts the relinks that failed, not which: when the counts agree they are these."""
    if failed and failed == frames:
        return "a candidate was found, but the relink failed and was undone"
    if failed:
        return f"a candidate was found, but it was not relinked; {failed} relink(s) failed and were undone"
    return "a candidate was found, but none was assigned"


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
    said = dialog_counts(a.dialog) if a.dialog else {}
    # A file of a missing picture's very name in the searched folders is a candidate under every
    # name rule: such a frame was not relinked though the search found something.
    found = file_names(a.folder)
    expected = {}
    if a.expect:
        root = os.path.dirname(os.path.abspath(a.expect))
        for row in open(a.expect, encoding="utf-8").read().splitlines():
            doc, frame, file = row.split("\t")
            expected[(doc + ".lhd", frame)] = win(os.path.join(root, file.replace("\\", "/")))
    totals = {"relinked": 0, "failed": 0, "kept": 0, "missing": 0, "wrong": 0, "anchored": 0}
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
        anchors = anchored(doc)
        for uid, where in anchored(os.path.join(a.originals, name)).items():
            if anchors.get(uid) != where:
                print(f"  frame {uid}: no longer anchored in story {where[0]} at {where[1]}")
                bad += 1
            else:
                totals["anchored"] += 1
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
                    why = why_missing(link, locked.get(layer), found)
                    if why == "no candidate was found":
                        unfound.add(picture_name(link["path"]))
                    missing.append((f"{name} frame {uid}: {link['path']}", why))
    listed("relinked", relinks)
    reason = candidate_reason(sum(why == "candidate" for _, why in missing), said.get("relink failed", 0))
    listed("still missing", [f"{row} ({reason if why == 'candidate' else why})" for row, why in missing])
    folders = unsearchable(a.folder)
    listed("not searched", folders)
    print("frames relinked {relinked}, relinks to a missing file {failed}, left as they were {kept} "
          "(of them still missing {missing})".format(**totals))
    print("frames anchored in text, still at their index: {anchored}".format(**totals))
    print(f"pictures without a candidate {len(unfound)}, folders that could not be searched {len(folders)}")
    if a.dialog:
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
