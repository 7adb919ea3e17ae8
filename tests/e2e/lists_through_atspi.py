#!/usr/bin/python3
# The real editor's lists as a screen reader finds them, through AT-SPI on a private session bus
# under a real X server: on every page each list reads as its chosen entry, is labelled by its
# label, and holds its entries below it with the chosen one (and only it) selected; after a pick,
# through the entry's own action or by clicking it in the dropped-down list, each list whose entry
# changed tells the reader its new text, and after a pick and after the page is left and shown
# again each list reads what it then shows. Ends the editor with Escape, exit code 0.
#   lists_through_atspi.py SKALDRUN MAKE_CHARACTER
# Debian's own Python: pyatspi is a package of Debian's, not of the Python that PATH may find first.
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

RANGER = ["charClass=12", "race=3", "alignment=0x21", "racialEnemy=110", "playerModel=0x6111"]

# page        group box that shows the page is up  list label -> entry shown for RANGER
PAGES = {
    "Standard": ("Attributes", {
        "Race": "Half-Elf",
        "Class": "Ranger",
        "Alignment": "Neutral Good",
        "Racial Enemy (required for ranger)": "Gnoll",
        "Specialist": "---",
    }),
    "Special": ("Weapons", {
        "Player Model (some are identical)": "Female/Elf/Fighter",
    }),
    "Advanced": ("Save Vs", {}),
}

# page        list                                  entry picked            how      other lists the pick changes
PICKS = [
    ("Standard", "Race",                               "Gnome",                "click", {}),
    ("Standard", "Alignment",                          "Lawful Good",          "press", {}),
    ("Standard", "Racial Enemy (required for ranger)", "Spider",               "press", {}),
    ("Standard", "Class",                              "Mage",                 "press",
     {"Racial Enemy (required for ranger)": "---"}),
    ("Standard", "Specialist",                         "Invoker",              "press", {}),
    ("Special",  "Player Model (some are identical)",  "Female/Halfling/Mage", "press", {}),
]

WAIT = 20.0           # seconds for anything the editor shows to appear; the sanitizer build is slow
WHOLE_RUN = 150       # seconds before the watchdog ends the test, whatever it waits for

failures = []
heard = []  # (list, its new text) for every name change told, since last cleared


class Failed(Exception):
    pass


class OutOfTime(Failed):
    pass


def fail(message):
    raise Failed(message)


def poll(what, probe, seconds=WAIT):
    """Returns probe()'s first true answer, asking again until the time is up; fails with what."""
    deadline = time.monotonic() + seconds
    last = None
    while True:
        try:
            last = probe()
        except Failed:  # the editor gone, or the watchdog
            raise
        except Exception as error:  # a D-Bus call that timed out or an object already gone
            last = None
            reason = error
        else:
            reason = None
        if last:
            return last
        if time.monotonic() > deadline:
            fail(f"{what}{f' ({reason})' if reason else ''}")
        time.sleep(0.05)
        pump()


def pump():
    """Hands the reader the events the editor sent meanwhile."""
    if "GLib" in globals():
        while GLib.MainContext.default().iteration(False):
            pass


def listen():
    """Connects to the accessibility bus as a screen reader does and listens for the changes of
    text it would speak. Before the editor starts, so that it knows from the start."""
    global pyatspi, Atspi, GLib
    import pyatspi  # connects to the accessibility bus of the session bus it finds when imported
    from gi.repository import Atspi, GLib

    def told(event):  # asks the editor nothing: the object may be gone by now
        heard.append((event.source, event.any_data))

    pyatspi.Registry.registerEventListener(told, "object:property-change:accessible-name",
                                           "object:property-change:accessible-value")


def start_session_bus(runtime):
    """Starts a session bus of the test's own; the accessibility bus starts on it by activation."""
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                           start_new_session=True, env=dict(os.environ, XDG_RUNTIME_DIR=runtime))
    ready, _, _ = select.select([bus.stdout], [], [], WAIT)
    address = bus.stdout.readline().decode().strip() if ready else ""
    if not address:
        fail("the session bus did not start")
    return bus, address


def end_group(process):
    """Ends a process the test started and everything it started in its group."""
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    process.wait()


def main():
    skaldrun, make_character = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp()
    runtime = tempfile.mkdtemp()  # 0700, as the buses and Qt want their runtime folder
    bus = editor = None

    def out_of_time(*_):
        raise OutOfTime(f"the test ran longer than {WHOLE_RUN} s")

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(WHOLE_RUN)
    try:
        bus, address = start_session_bus(runtime)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = address
        os.environ["XDG_RUNTIME_DIR"] = runtime
        os.environ.pop("QT_QPA_PLATFORM", None)
        character = os.path.join(work, "ranger.chr")
        subprocess.run([make_character, character, *RANGER], check=True, timeout=WAIT)
        listen()
        editor = subprocess.Popen([skaldrun, character], cwd=work, stdin=subprocess.DEVNULL, start_new_session=True,
                                  env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1"))
        run(editor)
        end_with_escape(editor)
    except Failed as error:
        failures.append(str(error))
    except Exception:
        failures.append(traceback.format_exc())
    finally:
        signal.alarm(0)
        end_group(editor)
        end_group(bus)
        shutil.rmtree(work, ignore_errors=True)
        shutil.rmtree(runtime, ignore_errors=True)
    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    if failures:
        return 1
    print("passed")
    return 0


def run(editor):
    def find_application():
        if editor.poll() is not None:
            fail(f"the editor ended with {editor.returncode} before it showed its window")
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.get_process_id() == editor.pid and app.childCount > 0:
                return app
        return None

    app = poll("the editor never appeared on the accessibility bus", find_application)
    app.set_cache_mask(Atspi.Cache.NONE)  # every read asks the editor, never an old answer

    check_page(app, "Standard", PAGES["Standard"][1])
    shown = {page: dict(lists) for page, (_, lists) in PAGES.items()}
    for page, label, entry, how, others in PICKS:
        show_page(app, page)
        changed = {label: entry, **others}
        told = {list_labelled(app, changed_label): text for changed_label, text in changed.items()}
        pump()
        heard.clear()
        pick(app, page, label, entry, how)
        shown[page].update(changed)
        check_page(app, page, shown[page], f"after picking {entry} in {label}")
        for combo, text in told.items():
            poll(f"after picking {entry} in {label}: no list was told it now reads {text!r}",
                 lambda: (combo, text) in heard)
    # A page made again reads what its lists then show.
    for page in ("Advanced", "Standard", "Special"):
        show_page(app, page)
        check_page(app, page, shown[page], "shown again")


def descendants(root, keep, skip_below=()):
    """Every showing object below root that keep() takes, not looking below the roles skipped."""
    found = []
    stack = [root]
    while stack:
        node = stack.pop()
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is None or not child.getState().contains(pyatspi.STATE_SHOWING):
                continue
            if keep(child):
                found.append(child)
            if child.getRole() not in skip_below:
                stack.append(child)
    return found


def shown_lists(app):
    """The lists showing, each with the names of the labels it is labelled by."""
    combos = descendants(app, lambda a: a.getRole() == pyatspi.ROLE_COMBO_BOX,
                         (pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_MENU_BAR))
    return [(tuple(relation.getTarget(i).name
                   for relation in combo.getRelationSet()
                   if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                   for i in range(relation.getNTargets())), combo)
            for combo in combos]


def list_labelled(app, label):
    found = [combo for labels, combo in shown_lists(app) if labels == (label,)]
    return found[0] if len(found) == 1 else None


def entries_of(combo):
    """The entry objects below a list, from its one child list."""
    lists = [combo.getChildAtIndex(i) for i in range(combo.childCount)]
    lists = [child for child in lists if child is not None and child.getRole() == pyatspi.ROLE_LIST]
    if len(lists) != 1:
        return []
    return [lists[0].getChildAtIndex(i) for i in range(lists[0].childCount)]


def reading(combo):
    """What a screen reader reads of a list: its text and the names of its selected entries."""
    selected = [entry.name for entry in entries_of(combo) if entry.getState().contains(pyatspi.STATE_SELECTED)]
    return combo.name, selected


def show_page(app, page):
    tabs = descendants(app, lambda a: a.getRole() == pyatspi.ROLE_PAGE_TAB and a.name == page)
    if len(tabs) != 1:
        fail(f"no one tab {page}")
    if not tabs[0].getState().contains(pyatspi.STATE_SELECTED):
        press(tabs[0], f"the tab {page}")
    marker = PAGES[page][0]
    poll(f"the page {page} never showed",
         lambda: descendants(app, lambda a: a.getRole() == pyatspi.ROLE_PANEL and a.name == marker))


def press(target, what):
    action = target.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Press" not in names:
        fail(f"{what} offers no Press action, only {names}")
    action.doAction(names.index("Press"))


def check_page(app, page, expected, when="as opened"):
    """Fails unless the page's lists are those expected, each read as its expected entry."""
    wanted = sorted(((label,), entry, [entry]) for label, entry in expected.items())

    def read():
        return sorted((labels, *reading(combo)) for labels, combo in shown_lists(app))

    try:
        poll("", lambda: read() == wanted or None)
    except OutOfTime:
        raise
    except Failed:
        found = read()
        if found == wanted:  # at the last moment
            return
        for labels, text, selected in found:
            if (labels, text, selected) not in wanted:
                failures.append(f"{page} {when}: a list labelled by {list(labels)} reads {text!r} with the "
                                f"entries {selected} selected")
        for labels, text, selected in wanted:
            if (labels, text, selected) not in found:
                failures.append(f"{page} {when}: no list labelled by {list(labels)} reads {text!r} with the "
                                f"entries {selected} selected")
        raise Failed(f"{page} {when}: what a screen reader reads is not what the lists show")


def pick(app, page, label, entry, how):
    combo = list_labelled(app, label)
    if combo is None:
        fail(f"{page}: no list labelled {label} to pick {entry} in")
    if how == "press":
        chosen = [e for e in entries_of(combo) if e.name == entry]
        if len(chosen) != 1:
            fail(f"{page}: the list labelled {label} holds no one entry {entry}")
        press(chosen[0], f"the entry {entry}")
    else:
        click_entry(combo, label, entry)


def middle(target):
    box = target.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2, box


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=WAIT)


# A person's pick: a click on the list drops it down, a click on the entry where the screen reader
# says it shows picks it. Qt lets a click that comes at once after the drop-down opened go by, so
# the entry is clicked until the list closes on it.
def click_entry(combo, label, entry):
    x, y, _ = middle(combo)
    xdotool("mousemove", x, y, "click", 1)
    entries = entries_of(combo)
    box = entries[0].parent if entries else None
    if box is None:
        fail(f"the list labelled {label} has no entries")
    poll(f"the list labelled {label} did not drop down", lambda: box.getState().contains(pyatspi.STATE_SHOWING))
    chosen = [e for e in entries if e.name == entry]
    if len(chosen) != 1:
        fail(f"the list labelled {label} holds no one entry {entry}")
    ex, ey, place = middle(chosen[0])
    _, _, shown = middle(box)
    if place.width <= 0 or not (shown.x <= ex < shown.x + shown.width and shown.y <= ey < shown.y + shown.height):
        fail(f"the entry {entry} is at {place.x},{place.y} {place.width}x{place.height}, not inside its "
             f"dropped-down list at {shown.x},{shown.y} {shown.width}x{shown.height}")

    def clicked():
        if not box.getState().contains(pyatspi.STATE_SHOWING):
            return True
        xdotool("mousemove", ex, ey, "click", 1)
        return False

    poll(f"a click on {entry} did not close the list labelled {label}", clicked)


def end_with_escape(editor):
    window = poll("no main window to send Escape to", lambda: subprocess.run(
        ["xdotool", "search", "--name", r"^Skaldrun - \[ranger\.chr\]$"],
        capture_output=True, text=True, timeout=WAIT).stdout.split()[:1])[0]
    xdotool("windowfocus", "--sync", window)
    xdotool("key", "--clearmodifiers", "Escape")
    try:
        code = editor.wait(timeout=WAIT)
    except subprocess.TimeoutExpired:
        fail("Escape did not end the editor")
    if code != 0:
        fail(f"the editor ended with exit code {code}")


if __name__ == "__main__":
    sys.exit(main())
