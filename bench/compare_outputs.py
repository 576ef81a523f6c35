#!/usr/bin/env python3
"""Compares two builds of tessaline over a folder of .docx files: `check` (markdown and --json), `fix --json`
(stdout, stderr, exit code), every part of the fixed copies byte for byte, `fix --preview` output, and a
second fix of the copy, under every built-in spec. Comment dates are the one thing left out of the comparison.

usage: compare_outputs.py OLD_PROGRAM NEW_PROGRAM CORPUS_DIR [WORK_DIR] [-j N]
Prints the runs and parts compared and every difference; exits 1 when anything differs.
"""
import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
import re

# The time a comment was written is the one thing two runs may write differently.
COMMENT_DATE = re.compile(rb'(<w:comment\b[^>]*?\bw:date=")[^"]*(")')

SPECS = ["APA-Student", "APA-Professional", "MLA", "IEEE-Conference", "IEEE-Journal", "Other"]


def run(program, args, cwd):
    p = subprocess.run([program] + args, cwd=cwd, capture_output=True, timeout=600)
    return p.returncode, p.stdout, p.stderr


def parts_of(path):
    if not os.path.exists(path):
        return None
    with zipfile.ZipFile(path) as z:
        return {i.filename: COMMENT_DATE.sub(rb"\1DATE\2", z.read(i.filename)) for i in z.infolist()}


def one(job):
    old, new, docx, spec, work = job
    diffs = []
    parts = 0
    runs = 0
    dirs = {}
    for tag, program in (("old", old), ("new", new)):
        d = os.path.join(work, tag)
        os.makedirs(d, exist_ok=True)
        dirs[tag] = d
    results = {}
    for tag, program in (("old", old), ("new", new)):
        d = dirs[tag]
        check = run(program, ["check", docx, "--spec", spec], d)
        check_json = run(program, ["check", docx, "--spec", spec, "--json"], d)
        fix = run(program, ["fix", docx, "--spec", spec, "--out", "fixed.docx", "--json"], d)
        preview = run(program, ["fix", docx, "--spec", spec, "--preview"], d)
        preview_json = run(program, ["fix", docx, "--spec", spec, "--preview", "--json"], d)
        # The second fix, of the copy: it strips the first fix's comments and so measures anew.
        second = (None, b"", b"")
        if os.path.exists(os.path.join(d, "fixed.docx")):
            second = run(program, ["fix", "fixed.docx", "--spec", spec, "--out", "fixed2.docx", "--json"], d)
        results[tag] = (fix, preview, preview_json, second, check, check_json, parts_of(os.path.join(d, "fixed.docx")),
                        parts_of(os.path.join(d, "fixed2.docx")))
    name = f"{docx} [{spec}]"
    for i, what in enumerate(("fix --json", "fix --preview", "fix --preview --json", "second fix --json", "check",
                              "check --json")):
        runs += 1
        if results["old"][i] != results["new"][i]:
            diffs.append(f"{name}: {what} differs")
    for i, copy in ((6, "copy"), (7, "second copy")):
        a, b = results["old"][i], results["new"][i]
        if (a is None) != (b is None):
            diffs.append(f"{name}: a {copy} written by one build only")
        elif a is not None:
            if list(a) != list(b):
                diffs.append(f"{name}: {copy}: entry lists differ")
            for k in a:
                parts += 1
                if a.get(k) != b.get(k):
                    diffs.append(f"{name}: {copy}: part {k} differs")
    shutil.rmtree(work, ignore_errors=True)
    return runs, parts, diffs


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("corpus")
    ap.add_argument("work", nargs="?")
    ap.add_argument("-j", type=int, default=3)
    args = ap.parse_args()
    work = args.work or tempfile.mkdtemp(prefix="tess-compare-")
    files = sorted(
        os.path.join(r, f) for r, _, fs in os.walk(args.corpus) for f in fs if f.lower().endswith(".docx"))
    jobs = []
    for n, f in enumerate(files):
        for spec in SPECS:
            jobs.append((os.path.abspath(args.old), os.path.abspath(args.new), os.path.abspath(f), spec,
                         os.path.join(work, f"{n}-{spec}")))
    runs = parts = 0
    diffs = []
    with concurrent.futures.ThreadPoolExecutor(args.j) as ex:
        for r, p, d in ex.map(one, jobs):
            runs += r
            parts += p
            diffs += d
    for d in diffs:
        print(d)
    print(f"{len(files)} files x {len(SPECS)} specs: {runs} outputs compared, {parts} parts compared, "
          f"{len(diffs)} differences")
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main())
