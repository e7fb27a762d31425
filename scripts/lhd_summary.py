#!/usr/bin/env python3
# The main job's summary, what a user reads: the dialog's messages as the user read them, per
# document what the program did with it (from its journal: saved, unchanged and left as it was,
# skipped with the reason it did not open, or not saved: read as it stands, its frames counted as
# left, with the reason its save failed), the frames relinked (old link, new file) and those of
# them whose new preview could not be made (they show the old one), the pictures still missing
# and why, and the totals; "nothing to relink" when every picture was left as it is by the set's
# rules, "nothing could be relinked" with the reasons when pictures are missing. The whole list of
# relinked and missing frames goes to --list (tab-separated: document, frame, old link, new file,
# a note: why it was left, or that its preview is the old one); the printed one is short. What was
# searched, found and relinked is the tool's word: with --dialog (the watcher's dialog.txt) its
# messages give why a frame the tool listed was left and how many pictures and folders it could
# not find or search, and the documents are checked against them; the summary does not search
# the folders again. With --expect (the job's sample's expected-links.tsv) every frame must link
# exactly the file written there. Exit code 1 when a document was skipped, not reached, not saved
# or does not read back, a relink points at a missing file or failed, the dialog did not open, an
# expected link is not there, or the documents disagree with the dialog.
#   lhd_summary.py --journal FILE [--dialog FILE] [--list FILE] [--expect FILE] <originals> <documents>
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

SHOWN = 20  # relinks and missing pictures printed one by one; the rest are counted


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


MARKED = re.compile("\ufdd0([0-9A-F]{4})")


def document_text(value):
    """An attribute in the document's own form, as the program reads it: the mark U+FDD0 and four
    hexadecimal digits stand for a character XML cannot hold (U+0000 to U+001F but tab and line
    breaks, U+FFFE, U+FFFF, a lone surrogate) or for the mark itself; any other mark stays."""
    def back(m):
        code = int(m.group(1), 16)
        escaped = (code < 0x20 and code not in (9, 10, 13)) or code in (0xFDD0, 0xFFFE, 0xFFFF) or 0xD800 <= code <= 0xDFFF
        return chr(code) if escaped else m.group(0)
    return MARKED.sub(back, value)


def local(folder, path):
    if len(path) > 1 and path[1] == ":":
        return path[2:].replace("\\", "/") if path[:2].upper() == "Z:" else path
    return os.path.normpath(os.path.join(folder, path.replace("\\", "/")))


class Document:
    """What the summary reads of a document, in one parse: frame uid -> (link attributes, layer
    uid) of the picture frames, the frames whose preview still shows the file linked before,
    layer uid -> locked, frame uid -> (story uid, text index) of the frames anchored in text, and
    the frames anchored in stories that no text frame shows."""

    def __init__(self, path):
        tree = ET.parse(path)
        self.locked = {l.get("uid"): l.get("locked") == "1" for l in tree.iter("layer")}
        self.frames, self.stale = {}, set()
        for frame in tree.iter("frame"):
            link = frame.find("image/link")
            if link is not None:
                attrs = dict(link.attrib)
                attrs["path"] = document_text(attrs.get("path", ""))
                self.frames[frame.get("uid")] = (attrs, frame.get("layer"))
                if frame.find("image").get("stale-proxy") == "1":
                    self.stale.add(frame.get("uid"))
        shown = {text.get("story") for text in tree.iter("text")}
        self.anchored, self.unshown = {}, set()
        for story in tree.iter("story"):
            for owned in story.iter("owned"):
                for frame in owned.findall("frame"):
                    self.anchored[frame.get("uid")] = (story.get("uid"), owned.get("at"))
                    if story.get("uid") not in shown:
                        self.unshown.update(f.get("uid") for f in frame.iter("frame"))


# A save the program tried and could not do: its script step's error, which names the document.
SAVE_FAILED = re.compile(r"script-error line \d+: save(?:-all)?: (?:([A-Za-z]:\\.*?\.lhd): )?(.*)$", re.IGNORECASE)


def journal_states(journal):
    """Windows path (lower case) -> ("saved" | "unchanged" | "skipped" | "save failed", reason);
    under None the reason of a save that failed without naming a document."""
    states = {}
    try:
        lines = open(journal, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return states
    for line in lines:
        failed = SAVE_FAILED.match(line)
        if failed:
            states[failed.group(1).lower() if failed.group(1) else None] = ("save failed", failed.group(2))
        for word, state in (("save ", "saved"), ("unchanged ", "unchanged"), ("skipped ", "skipped")):
            if line.startswith(word):
                rest = line[len(word):]
                path, _, reason = rest.partition(": ") if state == "skipped" else (rest, "", "")
                states[path.lower()] = (state, reason)
    return states


def not_saved_reason(state, reason, states):
    """Why a document the program opened has no save in the journal, as the journal tells it."""
    if state == "save failed":
        return f"the program could not save it: {reason}"
    if any(s == "save failed" for s, _ in states.values()):
        return "the program did not save it: a save before it failed (see the journal)"
    return "the program did not get to save it (see the journal)"


def dialog_lines(dialog):
    """The watcher's lines as a user reads them: the dialog's messages on one line each (a
    message's last line may end in a comma: it reads as the end of the sentence), a failed relink
    and the watcher's failure."""
    try:
        lines = open(dialog, encoding="utf-8", errors="replace").read().splitlines()
    except OSError:
        return []
    out, message = [], None  # a message's further lines follow its first one
    for line in lines:
        if line.startswith("message: "):
            message = len(out)
            out.append(line[len("message: "):].strip())
        elif line == "relink failed" or line.startswith("failure: "):
            message = None
            out.append(line.replace("failure: ", "", 1))
        elif line.startswith(("assign pressed: ", "screenshot: ")):
            message = None
        elif message is not None and line.strip():
            out[message] += " " + line.strip()
    return [text[:-1] + "." if text.endswith(",") else text for text in out]


def dialog_counts(dialog):
    """What the dialog's messages counted: pictures not found, pictures with candidates but none
    chosen, folders not searched, frames whose relink failed, and the frames it relinked or tried
    to (None when it did not say)."""
    counts = {}
    try:
        text = open(dialog, encoding="utf-8", errors="replace").read()
    except OSError:
        return counts
    for key, pattern in (("not found", r"(\d+) picture\(s\) could not be found"),
                         ("not chosen", r"(\d+) pictures could not be selected automatically"),
                         ("not searched", r"(\d+) folder\(s\) could not be searched")):
        m = re.search(pattern, text)
        counts[key] = int(m.group(1)) if m else 0
    m = re.search(r"(\d+) of (\d+) frames could not be relinked", text)
    counts["relink failed"] = int(m.group(1)) if m else 0
    counts["relinks tried"] = int(m.group(2)) if m else None
    return counts


def plural(count, word):
    return f"{count} {word}" + ("" if count == 1 else "s")


NOT_FOUND, LOCKED, UNSHOWN = "no candidate was found", "on a locked layer", "not in any frame's view (a story no frame shows)"
NOT_SAVED = "the program did not save this document"
TOLD = "told"  # a frame the tool listed and left: its reason is what the dialog said (told_reason)
# Each reason as the totals count it.
COUNTED = {NOT_SAVED: "in a document the program did not save", LOCKED: "on a locked layer",
           UNSHOWN: "in a story no frame shows"}
# What the dialog counts of the pictures and frames it left: its count, the reason of one of
# them, and the reason as the totals count it.
LEFT = (("not found", NOT_FOUND, "with no candidate found", "picture(s) without a candidate"),
        ("not chosen", "a candidate was found, but the set's rules chose none", "with no candidate chosen",
         "picture(s) with no candidate chosen"),
        ("relink failed", "a candidate was found, but the relink failed and was undone", "whose relink failed",
         "failed relink(s)"))


def why_missing(uid, locked, unshown, saved):
    """Why a frame still links a missing file, where the document tells it: on a locked layer, in
    a story that no frame shows (the frame scan does not list it), in a document the program did
    not save; otherwise the tool listed it and left it, for the reason its dialog told."""
    if locked:
        return LOCKED
    if uid in unshown:
        return UNSHOWN
    return TOLD if saved else NOT_SAVED


def told_reason(said):
    """The reason of the frames the tool listed and left, and how the totals count them, from the
    dialog's counts: which of them is not said per frame, so with more than one kind the reason
    names them all."""
    kinds = [(said[key], reason, counted, told) for key, reason, counted, told in LEFT if said.get(key)]
    if len(kinds) == 1:
        return kinds[0][1], kinds[0][2]
    if kinds:
        return ("one of those the dialog told: " + ", ".join(f"{n} {told}" for n, _, _, told in kinds),
                "left as the dialog told")
    return "the dialog told no reason (see its screenshot and pages)", "with no reason told"


def listed(title, rows, kept=None):
    for row in rows[:SHOWN]:
        print(f"  {title}: {row}")
    if len(rows) > SHOWN:
        print(f"  ... and {len(rows) - SHOWN} more {title} lines" + (f" (all in {kept})" if kept else ""))


STALE = "its preview could not be made: the frame still shows the picture it linked before"


def write_list(path, rows):
    """The whole list of relinked and missing frames, one tab-separated line each; the note says
    why a frame was left, or that a relinked one's preview is stale."""
    with open(path, "w", encoding="utf-8", errors="backslashreplace", newline="\n") as f:
        f.write("document\tframe\told link\tnew file\tnote\n")
        for row in rows:
            f.write("\t".join(row) + "\n")


def damaged_hint(reason):
    """How a user gets at a document that does not open because of damaged plug-in data."""
    if "plug-in data is damaged" not in reason:
        return ""
    return " (the program opens no document with damaged plug-in data: remove or repair that element's <data> part to relink the rest)"


class Totals:
    def __init__(self):
        self.relinked = self.failed = self.kept = self.missing = self.wrong = self.anchored = self.unanchored = 0
        self.intact = self.embedded = self.locked = 0
        self.bad = 0
        self.unsaved = 0  # documents the program did not get to save, read as they stand
        self.relinks, self.missed = [], []  # (document, frame, old link, new file) and (row, why)
        self.stale = set()  # (document, frame) relinked, whose preview shows the file linked before


def check_document(name, doc, original, expected, t, saved=True):
    """Sets one saved or unchanged document beside its original: anchors kept, every frame
    relinked to an existing file, left as it was (and why, when its file is missing), or, on the
    job's sample, not linked as expected. One the program did not save is read as it stands: its
    frames that are not linked as expected are counted, as the program's end is why."""
    for uid, where in original.anchored.items():
        if doc.anchored.get(uid) != where:
            print(f"  frame {uid}: no longer anchored in story {where[0]} at {where[1]}")
            t.unanchored += 1
            t.bad += 1
        else:
            t.anchored += 1
    for uid, (link, layer) in doc.frames.items():
        old = original.frames.get(uid, ({}, None))[0]
        exists = os.path.exists(local(doc.folder, link["path"]))
        must = expected.get((name, uid))
        # Exactly: on Wine's drive a name that differs in letter case only is another file.
        if must and local(doc.folder, link["path"]) != local(doc.folder, must):
            if saved:
                print(f"  frame {uid}: links {link['path']}, expected {must}")
            t.wrong += 1
            t.bad += 1
        if link != old and exists:
            t.relinked += 1
            t.relinks.append((name, uid, old.get("path", "(none)"), link["path"]))
            if uid in doc.stale:
                t.stale.add((name, uid))
        elif link != old:
            t.failed += 1
            print(f"  frame {uid}: relinked to a missing file {link['path']}")
            t.bad += 1
        else:
            t.kept += 1
            if link.get("stored") == "embedded":
                t.embedded += 1
            elif exists:
                t.intact += 1
            else:
                t.missing += 1
                why = why_missing(uid, doc.locked.get(layer), doc.unshown, saved)
                t.locked += why == LOCKED
                t.missed.append(((name, uid, link["path"], ""), why))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--journal", required=True)
    ap.add_argument("--expect")
    ap.add_argument("--dialog")
    ap.add_argument("--list")
    ap.add_argument("originals")
    ap.add_argument("documents")
    a = ap.parse_args()
    sys.stdout.reconfigure(errors="backslashreplace")  # a link's lone surrogate is shown, not fatal
    t = Totals()
    if a.dialog:
        for line in dialog_lines(a.dialog):
            print(f"dialog: {line}")
            t.bad += line == "relink failed" or line == "the main dialog did not open"
    states = journal_states(a.journal)
    said = dialog_counts(a.dialog) if a.dialog else {}
    expected = {}
    if a.expect:
        root = os.path.dirname(os.path.abspath(a.expect))
        for row in open(a.expect, encoding="utf-8").read().splitlines():
            doc, frame, file = row.split("\t")
            expected[(doc + ".lhd", frame)] = win(os.path.join(root, file.replace("\\", "/")))
    for name in sorted(os.listdir(a.originals)):
        if not name.endswith(".lhd"):
            continue
        path = os.path.join(a.documents, name)
        state, reason = states.get(win(path).lower(), ("not reached", ""))
        if state == "skipped":
            print(f"skipped:   {path}: {reason} (left as it was){damaged_hint(reason)}")
            t.bad += 1
            continue
        saved = state in ("saved", "unchanged")
        if not saved:
            print(f"not saved: {path}: {not_saved_reason(state, reason, states)}")
            t.bad += 1
            t.unsaved += 1
        try:
            original, doc = Document(os.path.join(a.originals, name)), Document(path)
        except (ET.ParseError, OSError) as e:
            print(f"{state}: {path}: does not read back: {e}")
            t.bad += 1
            continue
        doc.folder = a.documents
        if saved:
            print(f"{state + ':':10} {path}")
        check_document(name, doc, original, expected, t, saved)
    report(a, t, said)
    return 1 if t.bad else 0


def totals_line(t, counted_reasons):
    """What the run did with the frames: nothing to relink, nothing relinked and why, or its counts."""
    if t.relinked == 0 and t.failed == 0 and t.missing == t.locked:
        return f"nothing to relink: {plural(t.intact, 'frame')} intact, {t.embedded} embedded, {t.locked} on locked layers"
    if t.relinked == 0 and t.failed == 0:
        reasons = [why for _, why in t.missed]
        counted = ", ".join(f"{reasons.count(why)} {told}" for why, told in counted_reasons.items() if why in reasons)
        return (f"nothing {'was' if t.unsaved else 'could be'} relinked: {plural(t.missing, 'frame')} still missing ({counted}); "
                f"{t.intact} intact, {t.embedded} embedded")
    return (f"frames relinked {t.relinked}, relinks to a missing file {t.failed}, left as they were {t.kept} "
            f"(of them still missing {t.missing})" + (f"; relinked with the old preview {len(t.stale)}" if t.stale else ""))


def list_content(relinked, missing):
    """What the whole list holds, in words."""
    if relinked and missing:
        return "every frame relinked, and every one still missing with the reason"
    if relinked:
        return "every frame relinked"
    if missing:
        return "every frame still missing, with the reason"
    return "no frame relinked or still missing (the list is empty)"


def report(a, t, said):
    """The lists (short) and the totals, the whole list to --list, the documents checked against
    the dialog's counts."""
    told, counted = told_reason(said)
    left = [(row, told if why == TOLD else why) for row, why in t.missed]
    if a.list:
        write_list(a.list, [(*r, STALE if r[:2] in t.stale else "") for r in t.relinks] +
                   [(d, u, o, "", why) for (d, u, o, _), why in left])
    kept = a.list and os.path.basename(a.list)
    listed("relinked", [f"{d} frame {u}: {o} -> {n}" for d, u, o, n in t.relinks], kept)
    listed("old preview", [f"{d} frame {u}: {n} ({STALE})" for d, u, o, n in t.relinks if (d, u) in t.stale], kept)
    listed("still missing", [f"{d} frame {u}: {o} ({why})" for (d, u, o, _), why in left], kept)
    print(totals_line(t, {TOLD: counted, **COUNTED}))
    if t.anchored or t.unanchored:
        print(f"pictures anchored in text or tables: {t.anchored + t.unanchored}, " +
              (f"{t.unanchored} no longer in place" if t.unanchored else "all still in place"))
    if a.dialog:
        print(f"the dialog's counts: pictures without a candidate {said.get('not found', 0)}, "
              f"folders that could not be searched {said.get('not searched', 0)}")
    if a.list:
        print(f"{list_content(t.relinked, len(left))}: {a.list}")
    # A program that did not get to save may not have got to its report either: a run that did
    # not end is not checked against it.
    if a.dialog and not t.unsaved:
        t.bad += disagrees_with_dialog(t, said, sum(why == TOLD for _, why in t.missed))
    if a.expect:
        print("every frame links the file it must" if t.wrong == 0 else f"{t.wrong} frame(s) do not link the file they must")


def disagrees_with_dialog(t, said, left):
    """The documents checked against what the dialog counted: the frames it relinked are the
    frames changed, and each picture it could not find, could not choose for or could not relink
    left a frame of its own still missing (fLeft: the frames it listed and left). 1 when they
    disagree, told."""
    tried, failed = said.get("relinks tried"), said.get("relink failed", 0)
    if tried is not None and tried - failed != t.relinked + t.failed:
        print(f"  the dialog relinked {plural(tried - failed, 'frame')}, the documents show {t.relinked + t.failed}")
        return 1
    told = sum(said.get(key, 0) for key, _, _, _ in LEFT)
    if told > left:
        named = ", ".join(f"{said[key]} {words}" for key, _, _, words in LEFT if said.get(key))
        print(f"  the dialog counted {named}, the documents show {plural(left, 'frame')} it left still missing")
        return 1
    return 0

if __name__ == "__main__":
    sys.exit(main())
