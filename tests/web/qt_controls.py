#!/usr/bin/python3
# What the Qt host shows of every control of each page for one file, read as a screen reader reads
# it, through AT-SPI on a session bus of its own (run under an X server: tests/tools/with-x-server):
# for each page a list of its controls, each its role, name, value, whether it is enabled and its
# box in the window (x, y, width, height), as JSON on standard output. The browser test compares the page's accessibility tree with it.
#   qt_controls.py SKALDRUN CHARACTER_FILE
# Debian's own Python: pyatspi is a package of Debian's, not of the Python that PATH may find first.
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WAIT = 20.0
# page        a group box that shows the page is up
PAGES = {"Standard": "Attributes", "Special": "Weapons", "Advanced": "Save Vs"}


def poll(what, probe):
    deadline = time.monotonic() + WAIT
    while True:
        try:
            found = probe()
        except Exception:
            found = None
        if found:
            return found
        if time.monotonic() > deadline:
            raise SystemExit(f"qt_controls: {what}")
        time.sleep(0.05)


def showing_below(root):
    found, stack = [], [root]
    while stack:
        node = stack.pop()
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            found.append(child)
            if child.getRole() not in (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR):
                stack.append(child)
    return found


def labelled_by(node):
    return [relation.getTarget(i).name for relation in node.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for i in range(relation.getNTargets())]


def control(node):
    """A control as the browser test reads one: role, name, value, enabled; None for the rest."""
    role = node.getRole()
    enabled = node.getState().contains(pyatspi.STATE_ENABLED)
    if role == pyatspi.ROLE_TEXT:
        text = node.queryText()
        return {"role": "textbox", "name": node.name, "value": text.getText(0, text.characterCount),
                "enabled": enabled}
    if role == pyatspi.ROLE_COMBO_BOX:
        # Qt's list reads as its chosen entry, labelled by the label that names it.
        names = labelled_by(node)
        return {"role": "combobox", "name": names[0] if names else "", "value": node.name, "enabled": enabled}
    if role in (pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX):
        return {"role": "radio" if role == pyatspi.ROLE_RADIO_BUTTON else "checkbox", "name": node.name,
                "value": node.getState().contains(pyatspi.STATE_CHECKED), "enabled": enabled}
    if role == pyatspi.ROLE_PUSH_BUTTON:
        return {"role": "button", "name": node.name, "value": None, "enabled": enabled}
    return None


def read_page(app, page):
    tabs = [n for n in showing_below(app) if n.getRole() == pyatspi.ROLE_PAGE_TAB and n.name == page]
    if len(tabs) != 1:
        raise SystemExit(f"qt_controls: no one tab {page}")
    action = tabs[0].queryAction()
    action.doAction([action.getName(i) for i in range(action.nActions)].index("Press"))
    poll(f"the page {page} never showed", lambda: [n for n in showing_below(app)
                                                   if n.getRole() == pyatspi.ROLE_PANEL and n.name == PAGES[page]])
    controls = []
    for node in showing_below(app):
        found = control(node)
        if found is None:
            continue
        box = node.queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        found["box"] = [box.x, box.y, box.width, box.height]
        controls.append(found)
    return sorted(controls, key=lambda c: (c["role"], c["name"], str(c["value"])))


def main():
    global pyatspi
    skaldrun, character = sys.argv[1], os.path.abspath(sys.argv[2])
    work, runtime = tempfile.mkdtemp(), tempfile.mkdtemp()
    bus = editor = None
    try:
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               start_new_session=True, env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
        ready, _, _ = select.select([bus.stdout], [], [], WAIT)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip() if ready else ""
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ.pop("QT_QPA_PLATFORM", None)
        shutil.copy(character, os.path.join(work, os.path.basename(character)))
        import pyatspi as atspi
        pyatspi = atspi
        editor = subprocess.Popen([skaldrun, os.path.basename(character)], cwd=work, stdin=subprocess.DEVNULL,
                                  start_new_session=True,
                                  env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1"))

        def application():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == editor.pid and app.childCount > 0:
                    return app
            return None

        app = poll("the editor never appeared on the accessibility bus", application)
        from gi.repository import Atspi
        app.set_cache_mask(Atspi.Cache.NONE)
        poll("the file's controls never showed",
             lambda: any(c and c["role"] == "textbox" and c["value"] for c in map(control, showing_below(app))))
        json.dump({page: read_page(app, page) for page in PAGES}, sys.stdout, indent=1)
        print()
    finally:
        for process in (editor, bus):
            if process is not None and process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)


if __name__ == "__main__":
    main()
