#!/usr/bin/env python3
"""Fixes every real paper of the shared corpus with never-worse (printed through LibreOffice) and compares the
faults it names with the known-faults file: a fault the file does not list means a change made a real paper worse;
a line of the file that no longer occurs must be taken out (the file only shrinks). Exit 0 when both agree, 1 when
they do not, 77 (skipped) without the corpus, the tool or LibreOffice.

usage: never_worse_check.py TESSALINE KNOWN.tsv NEVER_WORSE PAPERS_DIR OUT_DIR [--jobs N]

The known-faults file has three tab-separated columns: paper, kind, reason. Lines whose kind names a test
("Suite.Name") belong to the corpus tests and are left out here."""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77
FAULT = re.compile(r"^(worse|error) ([^:]+): ([a-z0-9]+):")


def read_known(path):
    known = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#") or line.startswith("paper\t"):
                continue
            cells = line.split("\t")
            if len(cells) < 3 or not cells[2].strip():
                sys.exit("%s:%d: a line needs paper, kind and reason" % (path, n))
            if "." in cells[1]:
                continue
            known[(cells[0], cells[1])] = cells[2]
    return known


def run(tool, exe, papers, out, jobs, only=None):
    cmd = [sys.executable, tool, exe, papers, out, "--print", "--jobs", str(jobs)]  # the tool needs lxml
    if only:
        cmd += ["--only", only]
    r = subprocess.run(cmd, capture_output=True, text=True)
    faults, lines = set(), {}
    for line in r.stdout.splitlines():
        m = FAULT.match(line)
        if m:
            faults.add((m.group(2), m.group(3)))
            lines.setdefault((m.group(2), m.group(3)), line)
    summary = (r.stdout.strip().splitlines() or [""])[-1]
    if not summary.startswith("papers "):
        sys.exit("never-worse did not finish:\n" + r.stdout[-2000:] + r.stderr[-2000:])
    return faults, lines, summary


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("tessaline")
    ap.add_argument("known")
    ap.add_argument("never_worse")
    ap.add_argument("papers")
    ap.add_argument("out")
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    o = ap.parse_args()
    if not os.path.isdir(o.papers) or not os.path.exists(o.never_worse):
        print("no real papers or no never-worse beside the repository: skipped")
        return SKIP
    if not (shutil.which("soffice") and shutil.which("pdftotext")):
        print("LibreOffice or pdftotext is missing: skipped")
        return SKIP
    known = read_known(o.known)
    shutil.rmtree(o.out, ignore_errors=True)
    started = time.time()
    faults, lines, summary = run(o.never_worse, o.tessaline, o.papers, o.out, o.jobs)
    # A fault the file does not list is tried once more on its own: a print that timed out on a loaded
    # machine is not a paper made worse.
    for paper, kind in sorted(faults - set(known)):
        only = paper.replace("__", "/") + ".docx"
        again, again_lines, _ = run(o.never_worse, o.tessaline, o.papers, o.out + "-again", 1, only)
        if (paper, kind) not in again:
            print("not repeated on its own, left out: %s" % lines[(paper, kind)])
            faults.discard((paper, kind))
    new = sorted(faults - set(known))
    gone = sorted(set(known) - faults)
    kinds = collections.Counter(k for _, k in faults)
    print("never-worse: %s (%.0f s)" % (summary, time.time() - started))
    print("faults by kind: " + ", ".join("%s %d" % kv for kv in sorted(kinds.items(), key=lambda kv: (-kv[1], kv[0]))))
    for key in new:
        print("NEW (a fix made this paper worse; not in %s): %s" % (os.path.basename(o.known), lines[key]))
    for paper, kind in gone:
        print("GONE (no longer found: take this line out of %s): %s\t%s\t%s"
              % (os.path.basename(o.known), paper, kind, known[(paper, kind)]))
    if new or gone:
        print("%d new, %d gone" % (len(new), len(gone)))
        return 1
    print("every fault is a known one, and every known one is still there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
