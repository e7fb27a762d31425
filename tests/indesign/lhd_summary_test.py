#!/usr/bin/env python3
# The main job's summary on small hand-made runs: why a frame still links a missing file, told
# from the searched folders and the dialog's messages, and the counts set beside the dialog's.
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "lhd_summary.py")

DOCUMENT = """<?xml version="1.0" encoding="UTF-8"?>
<layout-document format="1" name="a">
<layers><layer uid="10" name="Pictures"/></layers>
<frame uid="5" layer="10"><image uid="6"><link uid="7" path="Links\\old\\cut.png" stored="linked"/></image></frame>
<frame uid="8" layer="10"><image uid="9"><link uid="11" path="Links\\old\\gone.png" stored="linked"/></image></frame>
</layout-document>
"""


def win(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class MissingFrames(unittest.TestCase):
    def summary(self, dialog):
        """Runs the summary on one document whose two frames were left linking missing files:
        cut.png, of which the searched folder holds a file, and gone.png, of which it holds none."""
        with tempfile.TemporaryDirectory() as work:
            for sub in ("originals", "documents", "pictures"):
                os.mkdir(os.path.join(work, sub))
            for sub in ("originals", "documents"):
                with open(os.path.join(work, sub, "a.lhd"), "w", encoding="utf-8") as f:
                    f.write(DOCUMENT)
            open(os.path.join(work, "pictures", "cut.png"), "wb").close()
            journal = os.path.join(work, "journal.txt")
            with open(journal, "w", encoding="utf-8") as f:
                f.write("save " + win(os.path.join(work, "documents", "a.lhd")) + "\n")
            said = os.path.join(work, "dialog.txt")
            with open(said, "w", encoding="utf-8") as f:
                f.write(dialog)
            run = subprocess.run([sys.executable, SCRIPT, "--journal", journal, "--dialog", said,
                                  "--folder", os.path.join(work, "pictures"),
                                  os.path.join(work, "originals"), os.path.join(work, "documents")],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout

    def test_reasons(self):
        found = "message: Some pictures could not be found.\n1 picture(s) could not be found,\n"
        cases = [
            ("its relink failed", found + "message: 1 of 1 frames could not be relinked.\nrelink failed\n",
             "a candidate was found, but the relink failed and was undone"),
            ("more relinks failed than frames are left", found + "message: 2 of 3 frames could not be relinked.\nrelink failed\n",
             "a candidate was found, but it was not relinked; 2 relink(s) failed and were undone"),
            ("nothing failed", found, "a candidate was found, but none was assigned"),
        ]
        for name, dialog, reason in cases:
            with self.subTest(name):
                code, out = self.summary(dialog)
                self.assertIn(f"still missing: a.lhd frame 5: Links\\old\\cut.png ({reason})", out)
                self.assertIn("still missing: a.lhd frame 8: Links\\old\\gone.png (no candidate was found)", out)
                # Only gone.png is without a candidate, as the dialog counted.
                self.assertIn("pictures without a candidate 1,", out)
                self.assertNotIn("the dialog counted", out)
                self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
