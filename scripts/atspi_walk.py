#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Walks the running notebook's accessibility tree over AT-SPI and prints every object's role,
# name and description; exits 1 when an object that a user reaches has no name or description.
# Run through scripts/atspi-check.sh, which starts the buses, the X server and the program.
import sys
import time

import pyatspi

# Parts that carry no text of their own in Qt's bridge: containers a screen reader passes
# through, the scroll bars of the text views, which speak their value, and the separators
# between a menu's items.
SKIPPED_ROLES = {"filler", "scroll bar", "layered pane", "separator"}
# Qt 6.4's bridge gives menu items and tab lists a name but never a description.
NAME_ONLY_ROLES = {"menu item", "page tab list"}


def find_application(name, seconds=20):
    deadline = time.time() + seconds
    while time.time() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and name in (app.name or ""):
                return app
        time.sleep(0.5)
    return None


def walk(node, depth, missing, seen):
    role = node.getRoleName()
    name = node.name or ""
    description = node.description or ""
    print("%s%s: %r / %r" % ("  " * depth, role, name, description))
    wants_description = role not in NAME_ONLY_ROLES
    if depth > 0 and role not in SKIPPED_ROLES and (not name or (wants_description and not description)):
        missing.append("%s %r" % (role, name))
    seen.append(node)
    for child in node:
        if child is not None:
            walk(child, depth + 1, missing, seen)


def main():
    # How many windows the program should show: 1 for the main window, 2 with the
    # information window open over it.
    expected = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    app = find_application(sys.argv[2] if len(sys.argv) > 2 else "Tallybook")
    if app is None:
        print("atspi: the program is not on the accessibility bus")
        return 2
    deadline = time.time() + 20
    windows = []
    while time.time() < deadline:
        windows = [w for w in app if w is not None]
        if len(windows) >= expected:
            break
        time.sleep(0.5)
    if len(windows) < expected:
        print("atspi: %d windows, %d expected" % (len(windows), expected))
        return 2
    missing, seen = [], []
    for window in windows:
        walk(window, 0, missing, seen)
    print("atspi: %d windows, %d objects, %d without name or description"
          % (len(windows), len(seen), len(missing)))
    for item in missing:
        print("  missing: " + item)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
