#!/usr/bin/env python3
"""Runs two zorvex binaries on the same inputs and compares every byte they
produce: every output file, standard output (less the title line, which holds
the build time), standard error and the exit status.

    bench/compare_builds.py --old OLD/zorvex --new build/zorvex [--random 200] [--types 0-12]

Inputs: the sample, the real files of tests/fixtures/realdata and
../shared/realdata (each read as its own type), their conversions into 3DS and
Imagine (so those readers see more), and random RAW models. Each input runs
through every output type the binaries share, with and without /u and /v.
"""
import argparse
import os
import random
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
INPUT_TYPES = {"raw": 0, "3ds": 1}
OPTION_SETS = [[], ["/u"], ["/v"], ["/u", "/v", "/s30", "/e20", "/r0.1"]]


def output_types(binary):
    usage = subprocess.run([binary], capture_output=True).stdout.decode("latin-1")
    listing = usage.split("/ovalue")[1]
    return [int(line.split()[2]) for line in listing.splitlines() if line.strip().startswith("val =")]


def random_raw(rng, path):
    lines = []
    for obj in range(rng.randint(1, 4)):
        lines.append("obj%d" % obj)
        pts = [tuple(round(rng.uniform(-5, 5), rng.choice([0, 1, 3, 6])) for _ in range(3)) for _ in range(rng.randint(3, 30))]
        for _ in range(rng.randint(1, 60)):
            a, b, c = rng.sample(pts, 3)
            lines.append(" ".join("%g" % v for v in a + b + c))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


def run(binary, workdir, name, args):
    result = subprocess.run([binary, name] + args, cwd=workdir, capture_output=True, timeout=600)
    stdout = result.stdout.split(b"\n", 1)[1] if b"\n" in result.stdout else b""
    files = {}
    for entry in sorted(os.listdir(workdir)):
        with open(os.path.join(workdir, entry), "rb") as f:
            files[entry] = f.read()
    return result.returncode, stdout, result.stderr, files


def compare(old, new, source, input_type, types, scratch):
    differences = 0
    name = os.path.basename(source)
    for out in types:
        for options in OPTION_SETS:
            args = ["/i%d" % input_type, "/o%d" % out] + options
            results = []
            for label, binary in (("old", old), ("new", new)):
                workdir = os.path.join(scratch, label)
                shutil.rmtree(workdir, ignore_errors=True)
                os.makedirs(workdir)
                shutil.copy(source, os.path.join(workdir, name))
                results.append(run(binary, workdir, "./" + name, args))
            if results[0] != results[1]:
                differences += 1
                parts = ["status", "stdout", "stderr", "files"]
                which = [p for p, a, b in zip(parts, results[0], results[1]) if a != b]
                print("DIFFERENT %s %s: %s" % (source, " ".join(args), ", ".join(which)), flush=True)
    return differences


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--old", required=True)
    parser.add_argument("--new", required=True)
    parser.add_argument("--random", type=int, default=100)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--types", help="only these output types, as FIRST-LAST (for example 0-12)")
    args = parser.parse_args()
    old, new = os.path.abspath(args.old), os.path.abspath(args.new)
    types = sorted(set(output_types(old)) & set(output_types(new)))
    if args.types:
        first, last = (int(v) for v in args.types.split("-"))
        types = [t for t in types if first <= t <= last]
    rng = random.Random(args.seed)
    scratch = tempfile.mkdtemp(prefix="zorvex-compare-")
    inputs = [os.path.join(ROOT, "examples", "chess.raw")]
    for folder in (os.path.join(ROOT, "tests", "fixtures", "realdata"), os.path.join(ROOT, "..", "shared", "realdata")):
        if os.path.isdir(folder):
            inputs += sorted(os.path.join(folder, f) for f in os.listdir(folder))
    generated = os.path.join(scratch, "inputs")
    os.makedirs(generated)
    for k in range(args.random):
        path = os.path.join(generated, "random%d.raw" % k)
        random_raw(rng, path)
        inputs.append(path)
    # 3DS and Imagine versions of the RAW inputs, as the old build writes them.
    derived = []
    for source in inputs[:1] + [p for p in inputs if p.endswith(".raw")][:20]:
        for out, extension, input_type in ((7, "3ds", 1), (10, "obj", 2)):
            workdir = os.path.join(generated, "derive")
            shutil.rmtree(workdir, ignore_errors=True)
            os.makedirs(workdir)
            shutil.copy(source, workdir)
            subprocess.run([old, "./" + os.path.basename(source), "/o%d" % out], cwd=workdir, capture_output=True)
            made = os.path.join(workdir, os.path.splitext(os.path.basename(source))[0] + "." + extension)
            if os.path.exists(made):
                target = os.path.join(generated, "d%d_%s" % (len(derived), os.path.basename(made)))
                shutil.move(made, target)
                derived.append((target, input_type))
    cases = [(p, INPUT_TYPES.get(os.path.splitext(p)[1].lower()[1:])) for p in inputs] + derived
    cases = [(p, t) for p, t in cases if t is not None]
    differences = 0
    for source, input_type in cases:
        differences += compare(old, new, source, input_type, types, scratch)
    runs = len(cases) * len(types) * len(OPTION_SETS)
    print("%d runs on %d inputs, %d output types: %d different" % (runs, len(cases), len(types), differences))
    shutil.rmtree(scratch, ignore_errors=True)
    return 1 if differences else 0


if __name__ == "__main__":
    sys.exit(main())
