#!/usr/bin/env python3
# Reads the documents of the layout program back after the main job and says, per picture
# frame, what became of its link: relinked (path, size or time changed, to an existing file),
# failed (changed, but to a file that does not exist), kept (as it was; those whose file is
# missing are counted again as still missing). Prints the saved documents and the totals; exit
# code 1 when a document does not read back or a relink failed, or with --must-relink when no
# frame was relinked.
#   lhd_summary.py [--must-relink] <documents before> <documents after>
import os
import sys
import xml.etree.ElementTree as ET


def links(path):
    tree = ET.parse(path)
    out = {}
    for frame in tree.iter("frame"):
        link = frame.find("image/link")
        if link is not None:
            out[frame.get("uid")] = dict(link.attrib)
    return out


def local(folder, path):
    if len(path) > 1 and path[1] == ":":
        path = path[2:] if path[:2].upper() == "Z:" else path
        return path.replace("\\", "/")
    return os.path.join(folder, path.replace("\\", "/"))


def main(before_dir, after_dir, must_relink=False):
    totals = {"found": 0, "relinked": 0, "failed": 0, "kept": 0, "missing": 0}
    bad = 0
    for name in sorted(os.listdir(after_dir)):
        if not name.endswith(".lhd"):
            continue
        saved = os.path.join(after_dir, name)
        try:
            before, after = links(os.path.join(before_dir, name)), links(saved)
        except (ET.ParseError, OSError) as e:
            print(f"{saved}: does not read back: {e}")
            bad += 1
            continue
        print(f"saved: {saved}")
        for uid, link in after.items():
            totals["found"] += 1
            exists = os.path.exists(local(after_dir, link["path"]))
            if link != before.get(uid) and exists:
                totals["relinked"] += 1
            elif link != before.get(uid):
                totals["failed"] += 1
                print(f"  frame {uid}: relinked to a missing file {link['path']}")
                bad += 1
            else:
                totals["kept"] += 1
                totals["missing"] += 0 if exists else 1
    print("frames found {found}, relinked {relinked}, failed {failed}, kept {kept} (still missing {missing})".format(**totals))
    if must_relink and totals["relinked"] == 0:
        print("no frame was relinked")
        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    args = sys.argv[1:]
    must = "--must-relink" in args
    args = [a for a in args if a != "--must-relink"]
    if len(args) != 2:
        print("usage: lhd_summary.py [--must-relink] <documents before> <documents after>", file=sys.stderr)
        sys.exit(2)
    sys.exit(main(args[0], args[1], must))
