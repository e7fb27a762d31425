#!/usr/bin/env python3
# The main job's summary on small hand-made runs: why a frame still links a missing file, told
# from the documents' layers and stories and the dialog's messages, never from a search of its
# own; the documents checked against the dialog's counts; why a document was not saved, a run
# with nothing to relink, and the whole list kept beside a short one.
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


def run_summary(work, document, dialog, original=None, listing=False, saved=True, picture=None, expect=None, prefix=()):
    """Runs the summary on one document a.lhd (its original: `original`, or the same text), saved
    by the program or, with saved False, never reached, or with a text, the journal's line for it
    ({path}: its path); beside it a picture folder that holds cut.png (made by `picture` from its
    path: an empty file unless told); `expect` gives the sample's expected-links.tsv rows
    (document, frame, file below the work folder); `prefix` runs the summary under another
    command. Answers the exit code, the output and the whole list it wrote (or None)."""
    for sub in ("originals", "documents", "pictures"):
        os.makedirs(os.path.join(work, sub), exist_ok=True)
    for sub, text in (("originals", original or document), ("documents", document)):
        with open(os.path.join(work, sub, "a.lhd"), "w", encoding="utf-8") as f:
            f.write(text)
    (picture or (lambda path: open(path, "wb").close()))(os.path.join(work, "pictures", "cut.png"))
    journal = os.path.join(work, "journal.txt")
    with open(journal, "w", encoding="utf-8") as f:
        line = saved if isinstance(saved, str) else "save {path}" if saved else ""
        f.write(line.format(path=win(os.path.join(work, "documents", "a.lhd"))) + "\n")
    said = os.path.join(work, "dialog.txt")
    with open(said, "w", encoding="utf-8") as f:
        f.write(dialog)
    kept = os.path.join(work, "relinked.tsv")
    more = ["--list", kept] if listing else []
    if expect is not None:
        with open(os.path.join(work, "expected-links.tsv"), "w", encoding="utf-8") as f:
            f.write("".join("\t".join(row) + "\n" for row in expect))
        more += ["--expect", os.path.join(work, "expected-links.tsv")]
    run = subprocess.run([*prefix, sys.executable, SCRIPT, "--journal", journal, "--dialog", said] + more +
                         [os.path.join(work, "originals"), os.path.join(work, "documents")],
                         capture_output=True, text=True)
    rows = None
    if listing:
        with open(kept, encoding="utf-8") as f:
            rows = f.read().splitlines()
    return run.returncode, run.stdout, rows


def frames_document(frames, extra=""):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<layout-document format="1" name="a">\n'
            '<layers><layer uid="10" name="Pictures"/><layer uid="12" name="Locked" locked="1"/></layers>\n' +
            frames + extra + "</layout-document>\n")


def frame(uid, path, layer=10, stored="linked", image=""):
    return (f'<frame uid="{uid}" layer="{layer}"><image uid="{uid + 1}"{image}>'
            f'<link uid="{uid + 2}" path="{path}" stored="{stored}"/></image></frame>\n')


NOT_FOUND = "message: Some pictures could not be found.\n{} picture(s) could not be found,\n"
FAILED = "message: {} of {} frames could not be relinked.\nrelink failed\n"


class MissingFrames(unittest.TestCase):
    # Why a frame the tool listed still links a missing file is what its dialog told, not a search
    # of the summary's own: that one took cut.png in the folder for a candidate that the tool's
    # name rule (a wildcard mask, a suffix) does not take, and missed a candidate that vanished
    # before its relink, contradicting a right dialog.
    def test_the_reason_is_what_the_dialog_told(self):
        cases = [
            ("no candidate, though a file of the very name is there", NOT_FOUND.format(2), "no candidate was found", 0),
            ("candidates vanished before the relink", FAILED.format(2, 2),
             "a candidate was found, but the relink failed and was undone", 1),
            ("no candidate chosen", "message: 2 pictures could not be selected automatically.\n",
             "a candidate was found, but the set's rules chose none", 0),
            ("more than one kind", NOT_FOUND.format(1) + FAILED.format(1, 1),
             "one of those the dialog told: 1 picture(s) without a candidate, 1 failed relink(s)", 1),
            ("nothing told", "assign pressed: no\n", "the dialog told no reason (see its screenshot and pages)", 0),
        ]
        for name, dialog, reason, status in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                code, out, _ = run_summary(work, DOCUMENT, dialog)
                self.assertIn(f"still missing: a.lhd frame 5: Links\\old\\cut.png ({reason})", out)
                self.assertIn(f"still missing: a.lhd frame 8: Links\\old\\gone.png ({reason})", out)
                self.assertNotIn("the dialog counted", out)
                self.assertNotIn("the dialog relinked", out)
                self.assertEqual(code, status, out)

    # The message as the user read it: on one line, its last one not ending in a comma; the
    # counts are the dialog's.
    def test_the_dialog_is_told_as_read(self):
        said = "message: 1 folder(s) could not be searched.\n" + NOT_FOUND.format(2)
        with tempfile.TemporaryDirectory() as work:
            code, out, _ = run_summary(work, DOCUMENT, said)
        self.assertIn("dialog: Some pictures could not be found. 2 picture(s) could not be found.\n", out)
        self.assertIn("the dialog's counts: pictures without a candidate 2, folders that could not be searched 1\n", out)
        self.assertEqual(code, 0, out)

    # A folder the summary's user can list but not enter (mode 0444), or not open at all: the
    # dialog's count of the folders it could not search stands, where the summary's own walk
    # listed the first one's names and disagreed. Root reads every folder: the summary runs
    # without the capabilities that override the folders' permissions.
    def test_an_unreadable_folder_is_the_dialogs_word(self):
        said = "message: 1 folder(s) could not be searched.\n" + NOT_FOUND.format(2)
        prefix = ("setpriv", "--bounding-set=-dac_override,-dac_read_search") if os.geteuid() == 0 else ()
        for mode in (0o444, 0):
            def picture(path):
                shut = os.path.join(os.path.dirname(path), "gesperrt")
                os.makedirs(shut)
                open(os.path.join(shut, "gone.png"), "wb").close()
                os.chmod(shut, mode)
            with self.subTest(oct(mode)), tempfile.TemporaryDirectory() as work:
                try:
                    code, out, _ = run_summary(work, DOCUMENT, said, picture=picture, prefix=prefix)
                finally:
                    os.chmod(os.path.join(work, "pictures", "gesperrt"), 0o755)
                self.assertIn("still missing: a.lhd frame 8: Links\\old\\gone.png (no candidate was found)", out)
                self.assertIn("folders that could not be searched 1\n", out)
                self.assertNotIn("the dialog counted", out)
                self.assertEqual(code, 0, out)

    # The documents are checked against the dialog: the frames it relinked are the frames
    # changed, and each picture it left leaves a frame still missing.
    def test_documents_that_disagree_with_the_dialog(self):
        here = win(os.path.abspath(__file__))
        relinked = frames_document(frame(5, here) + frame(8, "Links\\old\\gone.png"))
        before = frames_document(frame(5, "Links\\old\\cut.png") + frame(8, "Links\\old\\gone.png"))
        cases = [
            ("as many relinks as told", relinked, FAILED.format(1, 2), None),
            ("fewer relinks than told", before, FAILED.format(1, 2), "  the dialog relinked 1 frame, the documents show 0"),
            ("more pictures left than frames", relinked, NOT_FOUND.format(2),
             "  the dialog counted 2 picture(s) without a candidate, the documents show 1 frame it left still missing"),
        ]
        for name, after, dialog, told in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                code, out, _ = run_summary(work, after, dialog, original=before)
                if told:
                    self.assertIn(told + "\n", out)
                    self.assertEqual(code, 1, out)
                else:
                    self.assertNotIn("the dialog relinked", out)
                    self.assertNotIn("the dialog counted", out)

    # A picture anchored in a story that no text frame shows is never listed by the dialog: its
    # reason is not that of a candidate left unassigned.
    def test_a_picture_in_a_story_no_frame_shows(self):
        story = ('<stories><story uid="40"><p>x</p><owned at="0" class="0x208" uid="41">' +
                 frame(50, "Links\\old\\cut.png") + "</owned></story></stories>\n")
        with tempfile.TemporaryDirectory() as work:
            code, out, _ = run_summary(work, frames_document("", story), "assign pressed: no\n")
        self.assertIn("still missing: a.lhd frame 50: Links\\old\\cut.png (not in any frame's view (a story no frame shows))", out)
        self.assertIn("pictures anchored in text or tables: 1, all still in place", out)
        self.assertEqual(code, 0, out)


class WhatIsTold(unittest.TestCase):
    # Nothing the rules leave open: the summary says so, with what the frames are.
    def test_nothing_to_relink(self):
        here = os.path.abspath(__file__)
        document = frames_document(frame(5, win(here)) + frame(8, "Links\\x.png", stored="embedded") +
                                   frame(11, "Links\\old\\gone.png", layer=12))
        with tempfile.TemporaryDirectory() as work:
            code, out, _ = run_summary(work, document, "assign pressed: no\n")
        self.assertIn("nothing to relink: 1 frame intact, 1 embedded, 1 on locked layers", out)
        self.assertEqual(code, 0, out)

    # A second run with pictures still missing relinks nothing: told as such and why, not as a
    # result of relinks, and the whole list is named by what it holds.
    def test_nothing_could_be_relinked(self):
        here = win(os.path.abspath(__file__))
        document = frames_document(frame(5, here) + frame(8, "Links\\old\\gone.png") + frame(11, "Links\\old\\lost.png", layer=12))
        found = "message: Some pictures could not be found.\n1 picture(s) could not be found,\n"
        with tempfile.TemporaryDirectory() as work:
            code, out, rows = run_summary(work, document, found, listing=True)
        self.assertIn("nothing could be relinked: 2 frames still missing (1 with no candidate found, 1 on a locked layer); "
                      "1 intact, 0 embedded\n", out)
        self.assertNotIn("frames relinked", out)
        self.assertIn("every frame still missing, with the reason: ", out)
        self.assertNotIn("every frame relinked", out)
        self.assertEqual(len(rows), 3)
        self.assertEqual(code, 0, out)

    # The program stopped, crashed or failed its save: the document is read as it stands, its
    # frames are still missing and told so, where "nothing to relink: 0 frames intact" was said;
    # a save that failed is told with the program's reason, not as a save it did not get to.
    def test_a_document_the_program_did_not_save(self):
        found = NOT_FOUND.format(1)
        failed = "script-error line 9: save-all: {path}: the folder is read-only"
        cases = [("stopped before its report", "", False, "the program did not get to save it (see the journal)"),
                 ("stopped after its report", found, False, "the program did not get to save it (see the journal)"),
                 ("its save failed", found, failed, "the program could not save it: the folder is read-only")]
        for name, dialog, journal, told in cases:
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                code, out, rows = run_summary(work, DOCUMENT, dialog, listing=True, saved=journal)
                path = os.path.join(work, "documents", "a.lhd")
                self.assertIn(f"not saved: {path}: {told}\n", out)
                self.assertIn("still missing: a.lhd frame 5: Links\\old\\cut.png (the program did not save this document)", out)
                self.assertIn("still missing: a.lhd frame 8: Links\\old\\gone.png (the program did not save this document)", out)
                self.assertIn("nothing was relinked: 2 frames still missing (2 in a document the program did not save); "
                              "0 intact, 0 embedded\n", out)
                self.assertNotIn("nothing to relink", out)
                # What the dialog counted, if it got so far, is not set beside a run that did not end.
                self.assertNotIn("the dialog counted", out)
                self.assertEqual(len(rows), 3)
                self.assertEqual(code, 1, out)

    # On Wine's drive a name that differs only in letter case is another file: the job's own check
    # took Cut.png for the expected cut.png.
    def test_an_expected_link_is_compared_exactly(self):
        pictures = lambda work: win(os.path.join(work, "pictures"))
        for name, linked, verdict in (("its case twin", "Cut.png", "1 frame(s) do not link the file they must"),
                                      ("the very file", "cut.png", "every frame links the file it must")):
            with self.subTest(name), tempfile.TemporaryDirectory() as work:
                before = frames_document(frame(5, "Links\\old\\cut.png"))
                after = frames_document(frame(5, pictures(work) + "\\" + linked))
                os.makedirs(os.path.join(work, "pictures"))
                open(os.path.join(work, "pictures", "Cut.png"), "wb").close()
                code, out, _ = run_summary(work, after, "assign pressed: no\n", original=before,
                                           expect=[("a", "5", "pictures\\cut.png")])
                self.assertIn(verdict + "\n", out)
                self.assertEqual(code, 0 if linked == "cut.png" else 1, out)

    # A document refused for one damaged plug-in record: the user is told how to get at it.
    def test_a_document_with_damaged_plugin_data(self):
        with tempfile.TemporaryDirectory() as work:
            run_summary(work, DOCUMENT, "assign pressed: no\n")
            path = os.path.join(work, "documents", "a.lhd")
            with open(os.path.join(work, "journal.txt"), "w", encoding="utf-8") as f:
                f.write(f"skipped {win(path)}: frame 77: its plug-in data is damaged\n")
            run = subprocess.run([sys.executable, SCRIPT, "--journal", os.path.join(work, "journal.txt"),
                                  os.path.join(work, "originals"), os.path.join(work, "documents")],
                                 capture_output=True, text=True)
        self.assertIn(f"skipped:   {path}: frame 77: its plug-in data is damaged (left as it was) (the program opens no "
                      "document with damaged plug-in data: remove or repair that element's <data> part", run.stdout)
        self.assertEqual(run.returncode, 1, run.stdout)

    # A link's path is in the document's form: a relink into a folder named with U+FFFF is a
    # relink to a file that is there, and a lone surrogate in a path still missing is shown.
    def test_paths_in_the_document_form(self):
        with tempfile.TemporaryDirectory() as work:
            folder = os.path.join(work, "pictures", "sub\uffffx")
            os.makedirs(folder)
            open(os.path.join(folder, "cut.png"), "wb").close()
            written = win(os.path.join(folder, "cut.png")).replace("\uffff", "&#xFDD0;FFFF")
            after = frames_document(frame(5, written) + frame(8, "Links\\a&#xFDD0;D800b.png"))
            before = frames_document(frame(5, "Links\\old\\cut.png") + frame(8, "Links\\a&#xFDD0;D800b.png"))
            dialog = "message: Some pictures could not be found.\n1 picture(s) could not be found,\n"
            code, out, _ = run_summary(work, after, dialog, original=before)
        self.assertIn("relinked: a.lhd frame 5: Links\\old\\cut.png -> " + win(os.path.join(folder, "cut.png")), out)
        self.assertIn("still missing: a.lhd frame 8: Links\\a\\ud800b.png", out)
        self.assertEqual(code, 0, out)

    # Thousands of relinks: the printed list stays short, the whole one is kept, every frame once.
    def test_the_whole_list_is_kept(self):
        count = 60
        here = win(os.path.abspath(__file__))
        before = frames_document("".join(frame(100 + 3 * i, f"Links\\p{i}.png") for i in range(count)))
        after = frames_document("".join(frame(100 + 3 * i, here) for i in range(count)))
        with tempfile.TemporaryDirectory() as work:
            code, out, rows = run_summary(work, after, "assign pressed: no\n", original=before, listing=True)
        self.assertEqual(code, 0, out)
        self.assertLess(out.count("  relinked: "), 30)
        self.assertIn("... and ", out)
        self.assertIn("relinked.tsv", out)
        self.assertEqual(len(rows), count + 1)
        self.assertEqual(rows[1].split("\t"), ["a.lhd", "100", "Links\\p0.png", here, ""])
        self.assertEqual(len({r.split("\t")[1] for r in rows[1:]}), count)
        self.assertIn("frames relinked 60,", out)
        self.assertIn("every frame relinked: ", out)

    # A frame relinked to a file whose preview could not be made still shows the old picture:
    # listed, counted and noted in the whole list; a good relink beside it is not.
    def test_a_relink_with_the_old_preview(self):
        here = win(os.path.abspath(__file__))
        before = frames_document(frame(5, "Links\\a.png") + frame(8, "Links\\b.png"))
        after = frames_document(frame(5, here, image=' stale-proxy="1"') + frame(8, here))
        with tempfile.TemporaryDirectory() as work:
            code, out, rows = run_summary(work, after, "assign pressed: no\n", original=before, listing=True)
        self.assertEqual(code, 0, out)
        self.assertIn(f"  old preview: a.lhd frame 5: {here} (its preview could not be made: the frame still shows "
                      "the picture it linked before)", out)
        self.assertNotIn("old preview: a.lhd frame 8", out)
        self.assertIn("frames relinked 2, relinks to a missing file 0, left as they were 0 (of them still missing 0); "
                      "relinked with the old preview 1", out)
        self.assertEqual(rows[0].split("\t")[4], "note")
        self.assertTrue(rows[1].endswith("\tits preview could not be made: the frame still shows the picture it linked before"), rows)
        self.assertTrue(rows[2].endswith("\t"), rows)


if __name__ == "__main__":
    unittest.main()
