#!/usr/bin/env python3
"""Fails when an include under src/ points up or sideways.

The folders stack as app -> formats -> process -> mesh -> core: a file may
include its own folder and the folders below it. Inside formats, each family
(raw, chunked, scene, ...) may include the shared files at the formats root
and its own family, never another family.
"""
import os
import re
import sys

LEVELS = ["core", "mesh", "process", "formats", "app"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folder_of(path):
    parts = path.split("/")
    family = parts[1] if parts[0] == "formats" and len(parts) > 2 else None
    return parts[0], family


def main():
    src = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "src")
    faults = []
    for root, _, files in os.walk(src):
        for name in files:
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src).replace(os.sep, "/")
            level, family = folder_of(rel)
            if level not in LEVELS:
                faults.append("%s: folder %s is not in the stack" % (rel, level))
                continue
            with open(full, encoding="utf-8") as f:
                text = f.read()
            for target in INCLUDE.findall(text):
                if "/" not in target:
                    continue
                to_level, to_family = folder_of(target)
                if to_level not in LEVELS:
                    continue
                if LEVELS.index(to_level) > LEVELS.index(level):
                    faults.append("%s includes %s, which is above it" % (rel, target))
                elif to_level == "formats" == level and to_family and to_family != family:
                    faults.append("%s includes %s, another format family" % (rel, target))
    for fault in faults:
        print(fault)
    print("%d include faults" % len(faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
