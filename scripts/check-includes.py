#!/usr/bin/env python3
"""Checks the include rules of the tree; prints each break and fails if there is any.

- A folder's detail/ headers are its own: only the folder itself, its tests (tests/<folder>/)
  and its benchmarks (bench/<folder>/) include them.
- Layers include downwards only: a folder includes folders listed before it in the top
  CMakeLists.txt (TARVIO_FOLDERS), never those after it. A path belongs to the longest
  folder of the list it lies in, so platform/engine/VLAttrs and platform/engine/VLSg (listed
  after gfx) rank above gfx while the rest of platform/engine ranks below it. The folders of
  the model kernel (kernel/ to operations/) call each other and count as one layer, so do
  the view folders (render/, scenegraph/, shadows/, tools/) and the shell folders (dialogs/,
  viewer/), and the header-only api/ folders
  (render/api/ and the like) form a layer below the kernel that any folder may use.
- Window-system headers (wx, GTK, GDK, X11, GLX) appear only in the folders that show a
  window or hand things to the desktop: platform/wgl, platform/desktop, lunatra, dialogs,
  viewer and render's .cpp files. The shell is written
  on wxWidgets directly (there is no framework layer under platform/), so wx types may show
  in the headers of lunatra/, dialogs/ and viewer/.
"""

import os
import re
import subprocess
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
KERNEL = ["kernel", "model", "components", "appearance", "scenes", "annotations", "operations"]
VIEW = ["render", "scenegraph", "shadows", "tools"]
SHELL = ["dialogs", "viewer"]
WINDOW_FOLDERS = ["platform/wgl", "platform/desktop", "lunatra", "dialogs", "viewer"]
WINDOW_HEADER = re.compile(r"^(wx/|gtk/|gdk/|X11/|GL/glx)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def folders():
    text = open(os.path.join(ROOT, "CMakeLists.txt")).read()
    block = re.search(r"set\(TARVIO_FOLDERS\s+(.*?)\)", text, re.S).group(1)
    return block.split()


def owner(path, order):
    """The folder of TARVIO_FOLDERS a path belongs to (the longest match), or None."""
    best = None
    for folder in order:
        if path == folder or path.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def layer(folder, order):
    for group in (KERNEL, VIEW, SHELL):
        if folder in group:
            return min(order.index(k) for k in group if k in order)
    return order.index(folder)


def tracked_sources():
    try:
        out = subprocess.run(["git", "ls-files", "*.h", "*.hpp", "*.cpp", "*.cc", "*.c"],
                             cwd=ROOT, check=True, capture_output=True, text=True).stdout
        return out.split()
    except (OSError, subprocess.CalledProcessError):
        found = []
        for base, dirs, files in os.walk(ROOT):
            dirs[:] = [d for d in dirs if not d.startswith(("build", ".git"))]
            for name in files:
                if name.endswith((".h", ".hpp", ".cpp", ".cc", ".c")):
                    found.append(os.path.relpath(os.path.join(base, name), ROOT))
        return sorted(found)


def main():
    order = folders()
    breaks = []
    for source in tracked_sources():
        area = source.split("/", 1)[0]
        home = source.split("/", 1)[1] if area in ("tests", "bench") else source
        home_folder = owner(home, order)
        for number, line in enumerate(open(os.path.join(ROOT, source), errors="replace"), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, name = match.group(1) == '"', match.group(2)
            where = f"{source}:{number}: {name}"
            if not quoted:
                if WINDOW_HEADER.match(name) and area not in ("tests", "bench"):
                    allowed = home_folder in WINDOW_FOLDERS or (
                        home_folder == "render" and source.endswith(".cpp"))
                    if not allowed:
                        breaks.append(f"{where}: window-system header outside the window layers")
                continue
            target_folder = owner(name, order)
            if target_folder is None:
                continue
            if "/detail/" in name:
                private_to = name.split("/detail/", 1)[0]
                if not (home == private_to or home.startswith(private_to + "/")):
                    breaks.append(f"{where}: private header of {private_to}/")
                    continue
            if home_folder is None or area in ("tests", "bench"):
                continue
            if "/api/" in name and name.split("/api/", 1)[0] == target_folder:
                continue
            if layer(target_folder, order) > layer(home_folder, order):
                breaks.append(f"{where}: {home_folder}/ is below {target_folder}/")
    for line in breaks:
        print(line)
    if breaks:
        print(f"{len(breaks)} include rule break(s); docs/architecture.md lists the rules")
        return 1
    print("include rules kept")
    return 0


if __name__ == "__main__":
    sys.exit(main())
