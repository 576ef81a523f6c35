#!/usr/bin/env python3
"""Fixes every real paper of the shared corpus with never-worse (printed through LibreOffice) and compares the
faults it names with the known-faults file: a fault the file does not list means a change made a real paper worse;
a line of the file that no longer occurs must be taken out (the file only shrinks). Exit 0 when both agree, 1 when
they do not, 77 (skipped) without the corpus, the tool or LibreOffice.

usage: never_worse_check.py TESSALINE KNOWN.tsv NEVER_WORSE PAPERS_DIR OUT_DIR [--jobs N]

The known-faults file has three tab-separated columns: paper, kind, reason. Lines whose kind names a test
("Suite.Name") belong to the corpus tests and are left out here. A reason that repeats the tool's words keeps its
count ("2 blank or nearly blank pages"): a paper whose count of a listed kind grows is made worse too. A reason
starting "stays:" says why the tool's finding is not worse in print; it has no count."""
import argparse
import collections
import os
import re
import shutil
import subprocess
import sys
import time

SKIP = 77
FAULT = re.compile(r"^(worse|error) ([^:]+): ([a-z0-9]+):(.*)$")
COUNT = re.compile(r"\d+")


def count_of(text):
    m = COUNT.search(text)
    return int(m.group(0)) if m else None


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


def known_count(reason):
    return None if reason.startswith("stays:") else count_of(reason)


def run(tool, exe, papers, out, jobs, only=None):
    cmd = [sys.executable, tool, exe, papers, out, "--print", "--jobs", str(jobs)]  # the tool needs lxml
    if only:
        cmd += ["--only", only]
    r = subprocess.run(cmd, capture_output=True, text=True)
    faults, lines, counts = set(), {}, {}
    for line in r.stdout.splitlines():
        m = FAULT.match(line)
        if m:
            key = (m.group(2), m.group(3))
            faults.add(key)
            if key not in lines:
                lines[key] = line
                counts[key] = count_of(m.group(4))
    summary = (r.stdout.strip().splitlines() or [""])[-1]
    if not summary.startswith("papers "):
        sys.exit("never-worse did not finish:\n" + r.stdout[-2000:] + r.stderr[-2000:])
    return faults, lines, counts, summary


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
    faults, lines, counts, summary = run(o.never_worse, o.tessaline, o.papers, o.out, o.jobs)

    def grown(key, n):
        was = known_count(known[key]) if key in known else None
        return was is not None and n is not None and n > was

    # A fault the file does not list, or one whose count grew, is tried once more on its own: a print that
    # timed out on a loaded machine is not a paper made worse.
    suspects = sorted((faults - set(known)) | {k for k in faults & set(known) if grown(k, counts[k])})
    worse = set()
    for paper, kind in suspects:
        only = paper.replace("__", "/") + ".docx"
        again, _, again_counts, _ = run(o.never_worse, o.tessaline, o.papers, o.out + "-again", 1, only)
        key = (paper, kind)
        if key not in again or (key in known and not grown(key, again_counts[key])):
            print("not repeated on its own, left out: %s" % lines[key])
            if key not in known:
                faults.discard(key)
        elif key in known:
            worse.add(key)
    new = sorted(faults - set(known))
    gone = sorted(set(known) - faults)
    kinds = collections.Counter(k for _, k in faults)
    print("never-worse: %s (%.0f s)" % (summary, time.time() - started))
    print("faults by kind: " + ", ".join("%s %d" % kv for kv in sorted(kinds.items(), key=lambda kv: (-kv[1], kv[0]))))
    for key in new:
        print("NEW (a fix made this paper worse; not in %s): %s" % (os.path.basename(o.known), lines[key]))
    for key in sorted(worse):
        print("WORSE (more than the %d the file lists; a fix made this paper worse): %s"
              % (known_count(known[key]), lines[key]))
    for paper, kind in gone:
        print("GONE (no longer found: take this line out of %s): %s\t%s\t%s"
              % (os.path.basename(o.known), paper, kind, known[(paper, kind)]))
    if new or gone or worse:
        print("%d new, %d grown, %d gone" % (len(new), len(worse), len(gone)))
        return 1
    print("every fault is a known one, and every known one is still there")
    return 0


if __name__ == "__main__":
    sys.exit(main())
