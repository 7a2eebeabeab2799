#!/usr/bin/env python3
"""Writes model files of deeply nested groups with the model file's own writer
(tvo_model_writer.py): python3 tests/generators/nested_models.py FOLDER [LEVELS...]

For each number of levels (default 10000 and 100000) two files of the same model: the root
places group 1, each group places the next, the last holds one guide point.
- nested_inline_<levels>.tvo lists the outermost group first, so each group is first written
  inside the instance that places it: the file nests as deeply as the model;
- nested_flat_<levels>.tvo lists the innermost group first, so each instance refers to a group
  written before it: the file stays shallow while the model nests as deeply.
The files are too large to keep; tests build the same models themselves.

diamond_groups(levels, width) makes a model whose groups each place the next several times:
few definitions, very many instances (view_fuzz_seeds.py keeps some)."""

import os
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tvo_model_writer as tvo  # noqa: E402


def nested_groups(levels, inline):
    root = tvo.root_with_default_layer()
    groups = [tvo.Definition("Group#%d" % level, (0xD0000000 + level, 1, 1, b"nested.."), kind=1)
              for level in range(1, levels + 1)]
    outer = root
    for level, group in enumerate(groups, start=1):
        outer.entities = [tvo.Group(group, "", (0xE0000000 + level, 1, 1, b"placed.."),
                                    tvo.IDENTITY, (1.0, 0.0, 0.0))]
        outer = group
    outer.entities = [tvo.GuidePoint((0.0, 0.0, 1.0), (0.0, 0.0, 0.0))]
    root.definitions = groups if inline else list(reversed(groups))
    return root, "Nested groups"


def diamond_groups(levels, width):
    """The root places group 1 width times, each group places the next width times (the k-th
    moved k units along x) and the last holds one guide point: width + width^2 + ... +
    width^levels instances from levels definitions. Listed innermost first, so the file stays
    shallow."""
    root = tvo.root_with_default_layer()
    groups = [tvo.Definition("Group#%d" % level, (0xD1000000 + level, 1, 1, b"diamond."), kind=1)
              for level in range(1, levels + 1)]
    outer = root
    for level, group in enumerate(groups, start=1):
        outer.entities = [tvo.Group(group, "", (0xE1000000 + level, k, 1, b"diamond."),
                                    tvo.IDENTITY, (float(k), 0.0, 0.0)) for k in range(width)]
        outer = group
    outer.entities = [tvo.GuidePoint((0.0, 0.0, 1.0), (0.0, 0.0, 0.0))]
    root.definitions = list(reversed(groups))
    return root, "Diamond groups"


def write(folder, levels):
    for form, inline in (("inline", True), ("flat", False)):
        path = os.path.join(folder, "nested_%s_%d.tvo" % (form, levels))
        with open(path, "wb") as stream:
            stream.write(tvo.model_file(lambda: nested_groups(levels, inline), 16000))


def main(folder, levels):
    os.makedirs(folder, exist_ok=True)
    # Writing an inline file recurses a few frames per level.
    sys.setrecursionlimit(20 * max(levels) + 1000)
    threading.stack_size(512 << 20)
    worker = threading.Thread(target=lambda: [write(folder, n) for n in levels])
    worker.start()
    worker.join()


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1], [int(n) for n in sys.argv[2:]] or [10000, 100000])
