#!/usr/bin/env python3
"""Compiler launcher of the batched sources of the tests and libraries (TARVIO_UNITY_TESTS,
TARVIO_UNITY_LIBRARIES, docs/architecture.md, "Build time").

    python3 unity_batch_compile.py <compile command...>

Runs the compile command as given. When it compiles one of CMake's batch files
(.../Unity/unity_<n>_cxx.cxx) and fails, the sources the batch includes are compiled one by
one with the same command and joined into the batch's object by a relocatable link
(`ld -r`), and their dependency lists into its dependency file. A batch that fails only
because two of its sources define the same file-local name (which each source may, on its
own) therefore still builds, with a note naming the batch; a source that does not compile on
its own fails with its own errors. The note asks for the clashing source to be listed in
TARVIO_UNITY_SKIP (a test executable's source) or TARVIO_UNITY_LIBRARY_SKIP (a library's),
which spares the failed attempt.
"""

import os
import re
import subprocess
import sys

BATCH = re.compile(r"(^|/)Unity/unity_[0-9]+_cxx\.cxx$")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def option_value(command, option):
    """The value after the option, or None."""
    for index, argument in enumerate(command[:-1]):
        if argument == option:
            return command[index + 1]
    return None


def replace_option(command, option, value):
    """The command with the value after the option replaced."""
    result = list(command)
    for index, argument in enumerate(result[:-1]):
        if argument == option:
            result[index + 1] = value
    return result


def dependencies(depfile):
    """The prerequisites of a Make-style dependency file, as written there."""
    with open(depfile, encoding="utf-8", errors="surrogateescape") as text:
        content = text.read().replace("\\\n", " ")
    rules = []
    for line in content.splitlines():
        # "target: prerequisites"; the target is the first unescaped colon's left side.
        match = re.match(r"^((?:[^:\\]|\\.)*):(?:\s|$)(.*)$", line)
        if match:
            rules.append(match.group(2).strip())
    return " ".join(rule for rule in rules if rule)


def remove(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def compile_one_by_one(command, batch, first_output):
    with open(batch, encoding="utf-8") as text:
        sources = INCLUDE.findall(text.read())
    if not sources:
        return False
    output = option_value(command, "-o")
    depfile = option_value(command, "-MF")
    parts = []
    part_depfiles = []
    failed = False
    for number, source in enumerate(sources):
        part = f"{output}.part{number}.o"
        part_command = replace_option(command, "-c", source)
        part_command = replace_option(part_command, "-o", part)
        part_command = replace_option(part_command, "-MT", part)
        if depfile:
            part_depfiles.append(f"{depfile}.part{number}.d")
            part_command = replace_option(part_command, "-MF", part_depfiles[-1])
        result = subprocess.run(part_command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        sys.stdout.write(result.stdout.decode("utf-8", "replace"))
        if result.returncode != 0:
            failed = True
            break
        parts.append(part)
    if not failed:
        joined = subprocess.run(["ld", "-r", "-o", output] + parts)
        failed = joined.returncode != 0
    if not failed and depfile:
        prerequisites = [batch] + [dependencies(path) for path in part_depfiles]
        with open(depfile, "w", encoding="utf-8", errors="surrogateescape") as text:
            text.write(f"{option_value(command, '-MT') or output}: "
                       + " ".join(prerequisites) + "\n")
    for path in parts + part_depfiles:
        remove(path)
    if failed:
        return False
    errors = [line for line in first_output.splitlines() if "error:" in line]
    sys.stdout.write(
        f"note: the batch {batch} does not compile as one unit, so its {len(sources)} sources "
        "were compiled one by one. Two of them define the same file-local name; list one in "
        "TARVIO_UNITY_SKIP (a test executable's source) or TARVIO_UNITY_LIBRARY_SKIP (a "
        "library's) in cmake/TarvioTargets.cmake. The batch's first errors:\n"
        + "\n".join(errors[:5]) + "\n")
    return True


def main():
    command = sys.argv[1:]
    if not command:
        sys.exit("usage: unity_batch_compile.py <compile command...>")
    batch = option_value(command, "-c")
    if batch is None or not BATCH.search(batch):
        os.execvp(command[0], command)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    if result.returncode == 0:
        sys.stdout.write(result.stdout.decode("utf-8", "replace"))
        return 0
    if compile_one_by_one(command, batch, result.stdout.decode("utf-8", "replace")):
        return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())
