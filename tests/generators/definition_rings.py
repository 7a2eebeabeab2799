#!/usr/bin/env python3
"""Writes damaged model files whose definitions place each other in a ring, with the model
file's own writer (tvo_model_writer.py): python3 tests/generators/definition_rings.py FOLDER

The ring: definition A holds a group of "Group#1", which places B, which holds a group of
"Group#2", which places A again; the root places A. The first definition of the list carries
the whole ring inside it.
- ring_list_count_past_end.tvo: the list's count is one more than its four definitions, so
  the read fails right after them, with the whole ring listed;
- ring_closing_instance_named_again.tvo: the root's entities name the instance that closes
  the ring (the one inside "Group#2") once more, after the list;
- definition_in_own_list_of_placer.tvo: no ring, but a definition whose own list holds the
  definition it places, which the file's list does not name;
- definition_among_own_entities.tvo: a definition that only the root's instance names, whose
  entities name the definition itself (its read is still under way, so it has no holder yet);
- definition_among_entities_of_placed.tvo: the same through a second definition: the entities
  of the definition that A places name A, whose read is still under way.
The view's seed corpus (view_fuzz_seeds.py) holds them too."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import tvo_model_writer as tvo  # noqa: E402


def ring(count_past_end=False, name_closing_again=False):
    root = tvo.root_with_default_layer()
    a = tvo.Definition("A", (0xC0000001, 1, 1, b"ring A.."))
    first = tvo.Definition("Group#1", (0xC0000002, 1, 1, b"ring G1."), kind=1)
    b = tvo.Definition("B", (0xC0000003, 1, 1, b"ring B.."))
    second = tvo.Definition("Group#2", (0xC0000004, 1, 1, b"ring G2."), kind=1)
    a.entities = [tvo.Group(first, "", (0xC1000001, 1, 1, b"group 1."), tvo.IDENTITY,
                            (1.0, 0.0, 0.0))]
    first.entities = [tvo.Instance(b, "B#1", (0xC1000002, 1, 1, b"place B."), tvo.IDENTITY,
                                   (1.0, 0.0, 0.0))]
    b.entities = [tvo.Group(second, "", (0xC1000003, 1, 1, b"group 2."), tvo.IDENTITY,
                            (1.0, 0.0, 0.0))]
    closing = tvo.Instance(a, "A#1", (0xC1000004, 1, 1, b"place A."), tvo.IDENTITY,
                           (1.0, 0.0, 0.0))
    second.entities = [closing]
    root.definitions = [a, first, b, second]
    if count_past_end:
        root.definition_count = len(root.definitions) + 1
    root.entities = [tvo.Instance(a, "A#0", (0xC1000005, 1, 1, b"root A.."), tvo.IDENTITY,
                                  (0.0, 0.0, 0.0))]
    if name_closing_again:
        root.entities.append(closing)
    return root, "Ring"


def own_list():
    root = tvo.root_with_default_layer()
    inner = tvo.Definition("Inner", (0xC0000011, 1, 1, b"inner..."))
    inner.entities = [tvo.GuidePoint((0.0, 0.0, 1.0), (0.0, 0.0, 0.0))]
    outer = tvo.Definition("Outer", (0xC0000012, 1, 1, b"outer..."))
    outer.definitions = [inner]
    outer.entities = [tvo.Instance(inner, "Inner#1", (0xC1000011, 1, 1, b"inner#1."),
                                   tvo.IDENTITY, (1.0, 0.0, 0.0))]
    root.definitions = [outer]
    root.entities = [tvo.Instance(outer, "Outer#1", (0xC1000012, 1, 1, b"outer#1."),
                                  tvo.IDENTITY, (0.0, 0.0, 0.0))]
    return root, "Own list"


def among_entities(through_placed=False):
    root = tvo.root_with_default_layer()
    a = tvo.Definition("A", (0xC0000021, 1, 1, b"self A.."))
    point = tvo.GuidePoint((0.0, 0.0, 1.0), (0.0, 0.0, 0.0))
    if through_placed:
        b = tvo.Definition("B", (0xC0000022, 1, 1, b"self B.."))
        b.entities = [a, tvo.GuidePoint((1.0, 0.0, 1.0), (0.0, 0.0, 0.0))]
        a.entities = [tvo.Instance(b, "B#1", (0xC1000021, 1, 1, b"place B."), tvo.IDENTITY,
                                   (1.0, 0.0, 0.0)), point]
    else:
        a.entities = [a, point]
    root.entities = [tvo.Instance(a, "A#0", (0xC1000022, 1, 1, b"root A.."), tvo.IDENTITY,
                                  (0.0, 0.0, 0.0))]
    return root, "Among entities"


MODELS = {
    "ring_list_count_past_end": lambda: ring(count_past_end=True),
    "ring_closing_instance_named_again": lambda: ring(name_closing_again=True),
    "definition_in_own_list_of_placer": own_list,
    "definition_among_own_entities": among_entities,
    "definition_among_entities_of_placed": lambda: among_entities(through_placed=True),
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in MODELS.items():
        with open(os.path.join(folder, name + ".tvo"), "wb") as stream:
            stream.write(tvo.model_file(make, 16000))


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    main(sys.argv[1])
