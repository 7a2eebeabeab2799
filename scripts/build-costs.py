#!/usr/bin/env python3
"""Where a build's time went, from Ninja's log of the last build of every step.

    python3 scripts/build-costs.py [build folder] [--top N] [--header PATH ...]

Prints the summed step times by kind and by folder, the costliest steps, and for each project
header the summed time of the steps that depend on it: what a change to that header costs
again. Step times are wall times; on a busy machine compare them with each other, and take
the build's CPU time from /usr/bin/time. Measure a build made with CCACHE_DISABLE=1, since
steps served by ccache take no time.
"""

import argparse
import collections
import os
import subprocess
import sys


def read_steps(build):
    """The time in seconds of every output's last build, from .ninja_log (format 5)."""
    steps = {}
    with open(os.path.join(build, ".ninja_log"), encoding="utf-8") as log:
        for line in log:
            if line.startswith("#"):
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _, output, _ = fields
            steps[output] = (int(end) - int(start)) / 1000.0
    return steps


def kind_of(output):
    if output.endswith(".gch"):
        return "precompiled header"
    if output.endswith(".o"):
        where = "test" if output.startswith("tests/") else (
            "benchmark" if output.startswith("bench/") else "library")
        return f"compile {where}" + (" batch" if "/Unity/" in output else "")
    if output.endswith(".a"):
        return "archive"
    return "link or other"


def folder_of(output):
    parts = output.split("/")
    if parts[0] in ("tests", "bench", "platform") and len(parts) > 2:
        return "/".join(parts[:2])
    return parts[0] if len(parts) > 1 else "(top)"


def header_costs(build, source_root, steps):
    """Summed step time and count of the steps depending on each project header."""
    deps = subprocess.run(["ninja", "-C", build, "-t", "deps"], capture_output=True,
                          text=True, check=True).stdout
    cost = collections.defaultdict(float)
    count = collections.Counter()
    current = None
    for line in deps.splitlines():
        if not line.strip():
            continue
        if not line.startswith(" "):
            current = line.split(":")[0]
            continue
        path = os.path.normpath(os.path.join(build, line.strip()))
        if path.startswith(source_root + os.sep) and path.endswith(".h"):
            header = os.path.relpath(path, source_root)
            cost[header] += steps.get(current, 0.0)
            count[header] += 1
    return cost, count


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--top", type=int, default=25)
    parser.add_argument("--header", action="append", default=[])
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    source_root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    steps = read_steps(build)
    if not steps:
        sys.exit(f"{build}/.ninja_log lists no step")

    total = sum(steps.values())
    print(f"{len(steps)} steps, {total / 60:.1f} min summed")
    by_kind = collections.defaultdict(float)
    kind_count = collections.Counter()
    by_folder = collections.defaultdict(float)
    for output, seconds in steps.items():
        by_kind[kind_of(output)] += seconds
        kind_count[kind_of(output)] += 1
        by_folder[folder_of(output)] += seconds
    print("\nby kind:")
    for kind, seconds in sorted(by_kind.items(), key=lambda item: -item[1]):
        print(f"  {seconds / 60:7.1f} min {kind_count[kind]:5d} steps  {kind}")
    print("\nby folder:")
    for folder, seconds in sorted(by_folder.items(), key=lambda item: -item[1])[:args.top]:
        print(f"  {seconds / 60:7.1f} min  {folder}")
    print("\ncostliest steps:")
    for output, seconds in sorted(steps.items(), key=lambda item: -item[1])[:args.top]:
        print(f"  {seconds:7.1f} s    {output}")

    cost, count = header_costs(build, source_root, steps)
    print("\nheaders by the summed time of the steps that depend on them:")
    for header, seconds in sorted(cost.items(), key=lambda item: -item[1])[:args.top]:
        print(f"  {seconds / 60:7.1f} min {count[header]:5d} steps  {header}")
    for header in args.header:
        print(f"  {cost.get(header, 0.0) / 60:7.1f} min {count.get(header, 0):5d} steps  {header}")


if __name__ == "__main__":
    main()
