#!/usr/bin/env python3
# The large folder tree of the dialog tests and the dialog benchmarks: 100 folders of 1,000 files,
# the first N per folder (2 unless a second argument says) small JPEG pictures named after
# pictures (pic0000.jpg ... pic0199.jpg for two), the rest empty. Made once per folder on the
# Linux side, where making 10^5 files takes a second instead of a minute under Wine.
import os, subprocess, sys
root = sys.argv[1]
per = int(sys.argv[2]) if len(sys.argv) > 2 else 2
done = os.path.join(root, "complete")
if not os.path.exists(done):
    os.makedirs(root, exist_ok=True)
    picture = os.path.join(root, "picture.jpg")
    subprocess.run(["convert", "-size", "16x12", "xc:#3070a0", "-density", "300", picture], check=True)
    jpeg = open(picture, "rb").read()
    for k in range(100):
        folder = os.path.join(root, "F%03d" % k)
        os.makedirs(folder, exist_ok=True)
        for i in range(1000):
            name = "pic%04d.jpg" % (k * per + i) if i < per else "other%06d.dat" % (k * 1000 + i)
            with open(os.path.join(folder, name), "wb") as f:
                if i < per:
                    f.write(jpeg)
    open(done, "w").close()
