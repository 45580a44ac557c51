#!/usr/bin/python3
"""A screen reader's view of the running program, through the desktop's accessibility bus:
the main window's controls by role and name, the job list with one item per file, every
control a user can work has a name, and a whole job done through the actions alone (the
format picked in the chooser, Start pressed) until the file is converted.

Usage: AccessibilityBusClient.py <output folder>. Exits 0 when all holds; says why not."""
import os
import sys
import time

import pyatspi

INTERACTIVE = {"push button", "radio button", "page tab", "check box", "list", "list item",
               "menu item", "text", "toggle button"}
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return condition


def wait_for(condition, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        try:
            value = condition()
            if value:
                return value
        except Exception:  # the tree changes under us while the program works
            pass
        time.sleep(0.2)
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def find(root, role, name=None):
    for node in walk(root):
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
    return None


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    check("Press" in names or "press" in names, f"{node.getRoleName()} {node.name!r} has a press action: {names}")
    action.doAction(names.index("Press") if "Press" in names else 0)


def program():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == "tovanix":
            return app
    return None


def top_windows(app):
    return [w for w in app if w is not None]


def main():
    output = sys.argv[1]
    app = wait_for(program, 30)
    if not check(app is not None, "the program is on the accessibility bus"):
        return 1
    window = wait_for(lambda: next((w for w in top_windows(app) if w.name == "Tovanix"), None), 30)
    if not check(window is not None, "the main window is named Tovanix"):
        return 1
    # The file from the command line is listed once its import ended.
    jobs = wait_for(lambda: (lambda l: l if l and l.childCount == 1 else None)(find(window, "list")), 30)
    if not check(jobs is not None, "the job list holds one item"):
        return 1
    row = jobs[0]
    check(row.getRoleName() == "list item", f"a job is a list item, not {row.getRoleName()}")
    check(row.name == "clip.mp4", f"the job item is named after its file, not {row.name!r}")
    check(row.description == "Waiting", f"the job item says its state, not {row.description!r}")

    for name in ("Start", "+ Add files", "Remove", "Clear", "Main menu", "Minimize", "Maximize", "Close",
                 "Choose the output folder", "Choose a format"):
        check(find(window, "push button", name) is not None, f"a push button named {name!r}")
    check(find(window, "text", "Output folder") is not None, "the output folder's field is named")
    for name in ("Convert", "Options"):
        check(find(window, "page tab", name) is not None, f"a page tab named {name!r}")
    check(jobs.name == "Files to convert", f"the job list is named, not {jobs.name!r}")
    for node in walk(window):
        role = node.getRoleName()
        check(role != "unknown", f"{node.name!r} has a role")
        if role in INTERACTIVE:
            check(bool(node.name), f"every {role} has a name")

    # The chooser: opened, a category and a profile picked, all by actions.
    press(find(window, "push button", "Choose a format"))
    # The main window has page tabs of its own (convert, options); the chooser is the other window.
    chooser = wait_for(lambda: next((w for w in top_windows(app) if w.name != window.name and find(w, "page tab")),
                                    None), 15)
    if not check(chooser is not None, "the chooser opens with its tabs"):
        return 1
    check(find(chooser, "page tab list") is not None, "the chooser's tabs are a page tab list")
    for node in walk(chooser):
        if node.getRoleName() in INTERACTIVE:
            check(bool(node.name), f"every {node.getRoleName()} of the chooser has a name")
    lists = [n for n in walk(chooser) if n.getRoleName() == "list"]
    if not check(len(lists) == 2 and lists[0].childCount > 0, "the chooser shows categories and profiles"):
        return 1
    category = next((item for item in lists[0] if item.name == "MP4"), None)
    if not check(category is not None, "a category named MP4"):
        return 1
    press(category)
    check(wait_for(lambda: lists[1].childCount > 0, 10), "the MP4 category lists profiles")
    press(lists[1][0])
    check(wait_for(lambda: find(window, "push button", "Choose a format") is None, 10),
          "the format button names the picked format")

    press(find(window, "push button", "Start"))
    converted = wait_for(lambda: jobs[0].description == "Done", 90)
    check(converted, f"the job item says Done, not {jobs[0].description!r}")
    outputs = [f for f in os.listdir(output) if f.startswith("clip.")]
    check(outputs, f"the converted file is in {output}")
    print("converted through the accessibility bus:", outputs, flush=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
