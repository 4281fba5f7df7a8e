#!/usr/bin/python3
"""The demo as a screen reader meets it through AT-SPI, on a real X display without a window
manager: reads the accessibility tree and listens to its events while driving the demo with
synthesised keys, against the demo service on loopback.

Usage (inside its own X display and D-Bus session, as the ctest entry runs it):
    ScreenReaderBridgeCheck.py DISPATCH_DEMO DEMO_SERVICE WORK_FOLDER
Starts the accessibility bus, the service and the demo itself, and stops all three.
"""
import os
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# Keys as X keysyms.
UP, DOWN, RETURN, SPACE, ESCAPE = 0xFF52, 0xFF54, 0xFF0D, 0x20, 0xFF1B
APP = "Dispatch desk"
REFUSED = "That access code was not accepted."
# The bindings of Debian 12 name the interface getters deprecated, yet they are the way there.
warnings.filterwarnings("ignore", category=DeprecationWarning)

failures = []
events = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Runs the event loop (which delivers the events) for a while."""
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.iteration(False):
            pass
        time.sleep(0.01)


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        try:
            found = condition()
        except GLib.Error:
            found = None
        if found:
            return found
        pump(0.1)
    return None


def find(node, role, name=None, prefix=None, depth=0):
    """The first node under `node` of `role` named `name` (or starting with `prefix`)."""
    if node is None or depth > 40:
        return None
    node_name = node.get_name()
    if node.get_role_name() == role and (name is None or node_name == name) and (
        prefix is None or node_name.startswith(prefix)
    ):
        return node
    for index in range(min(node.get_child_count(), 200)):
        found = find(node.get_child_at_index(index), role, name, prefix, depth + 1)
        if found:
            return found
    return None


def heard(kind, role=None, name=None, since=0):
    """The events of a kind (a prefix of the event type) from a source of a role and name."""
    return [
        event
        for event in events[since:]
        if event[0].startswith(kind)
        and (role is None or event[1] == role)
        and (name is None or event[2] == name)
    ]


def record(event):
    try:
        source = event.source
        events.append((event.type, source.get_role_name(), source.get_name(), event.detail1))
    except GLib.Error:
        events.append((event.type, "", "", event.detail1))


def key(keysym):
    Atspi.generate_keyboard_event(keysym, None, Atspi.KeySynthType.SYM)
    pump(0.3)


def type_text(text):
    Atspi.generate_keyboard_event(0, text, Atspi.KeySynthType.STRING)
    pump(0.3)


def focus(node):
    node.get_component_iface().grab_focus()
    pump(0.3)


def is_focused(node):
    return node.get_state_set().contains(Atspi.StateType.FOCUSED)


def run(demo):
    url = "http://" + SERVICE.stdout.readline().strip().split()[-1]
    environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    environment.pop("QT_ACCESSIBILITY", None)
    PROCESSES.append(subprocess.Popen([demo, "--service", url], env=environment))
    Atspi.init()
    listener = Atspi.EventListener.new(record)
    for kind in ("object:", "focus:", "window:"):
        listener.register(kind)

    def application():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(index)
            if child is not None and child.get_name() == APP:
                return child
        return None

    app = wait_for(application)
    check(app is not None, "the demo is on the accessibility bus as " + APP)
    if app is None:
        return
    frame = wait_for(lambda: find(app, "frame"))
    check(frame.get_name() == APP + " \u2014 Sign in", "the window is named by app and page")

    # Without a window manager the window takes the keyboard itself: the code box has it.
    code = wait_for(lambda: find(frame, "password text", "Access code"))
    check(code is not None and wait_for(lambda: is_focused(code), 5), "the code box has the keys")
    # A refused code: the message under the form takes no focus, so it is announced.
    mark = len(events)
    type_text("wrong-code")
    key(RETURN)
    check(bool(wait_for(lambda: heard("object:state-changed:showing", "notification",
                                      REFUSED, mark), 5)),
          "the sign-in refusal is announced")
    check(wait_for(lambda: is_focused(code), 5), "the emptied code box keeps the keys")
    type_text("harbour-7391")
    key(RETURN)
    check(
        wait_for(lambda: frame.get_name() == APP + " \u2014 Search") is not None,
        "Enter signs in; the window is renamed for the query page",
    )

    # Inputs are named by their captions; a picker's item is what it holds, not its name.
    depot = wait_for(lambda: find(frame, "combo box", "Depot"))
    check(depot is not None, "the depot picker is named Depot")
    check(find(frame, "combo box", "State") is not None, "the state picker is named State")
    check(find(frame, "text", "Route") is not None, "the route entry is named Route")
    check(find(frame, "check box", "Filters on") is not None, "the switch is named by its caption")
    focus(depot)
    mark = len(events)
    key(DOWN)
    check(
        bool(heard("object:selection-changed", "combo box", "Depot", mark))
        or bool(heard("object:property-change:accessible-value", "combo box", "Depot", mark)),
        "arrowing the depot picker tells of the new value",
    )
    # Qt's bridge gives the combo box no selection to follow, so the new item is said.
    check(bool(wait_for(lambda: heard("object:state-changed:showing", "notification",
                                      depot.get_text_iface().get_text(0, -1), mark), 5)),
          "the picker's new item is announced")
    check(depot.get_name() == "Depot", "the picker keeps its name when its value changes")
    key(UP)

    switch = find(frame, "check box", "Filters on")
    focus(switch)
    mark = len(events)
    key(SPACE)
    check(bool(heard("object:state-changed:checked", "check box", since=mark)),
          "the filter switch tells that it changed")
    key(SPACE)

    # A search that finds nothing: an alert, announced, with the keyboard; it outlives the
    # query page, and Escape dismisses it.
    route = find(frame, "text", "Route")
    focus(route)
    type_text("999")
    mark = len(events)
    key(RETURN)
    alert = wait_for(lambda: find(frame, "alert"))
    check(alert is not None and alert.get_name() == "MAN999", "the not-found alert is an alert")
    check(bool(wait_for(lambda: heard("object:state-changed:showing", "alert", since=mark), 5)),
          "the alert is announced when shown")
    check(bool(heard("focus:", "push button", "OK", mark)), "the alert's button has the keys")
    check(wait_for(lambda: frame.get_name() == APP + " \u2014 Results", 10) is not None,
          "the results page replaced the query page under the alert")
    key(ESCAPE)
    check(bool(wait_for(lambda: find(frame, "alert") is None, 5)), "Escape dismisses the alert")

    # A search with rows: the grid serves the cells of rows out of view, tells the sort of a
    # header, its current row and its selection.
    focus(find(frame, "push button", "New search"))
    key(RETURN)
    check(wait_for(lambda: frame.get_name() == APP + " \u2014 Search") is not None,
          "Enter presses New search")
    switch = wait_for(lambda: find(frame, "check box", "Filters on"))
    focus(switch)
    key(SPACE)
    focus(find(frame, "text", "Route"))
    type_text("104")
    key(RETURN)
    table = wait_for(lambda: find(frame, "table"))
    check(table is not None, "the grid is a table")
    grid = table.get_table_iface()
    rows = wait_for(lambda: grid.get_n_rows())
    check(rows is not None and rows > table.get_child_count() // max(1, grid.get_n_columns()),
          "the grid has rows out of view")
    last = [grid.get_accessible_at(rows - 1, column).get_name() for column in range(4)]
    check(all(last), "a row out of view has its cells' texts: " + repr(last))
    check(last[3] == "MAN104", "its route is the searched one")

    booked = find(frame, "push button", "Booked")
    focus(booked)
    mark = len(events)
    key(RETURN)
    check(bool(heard("object:property-change:accessible-name", "push button",
                     "Booked, sort ascending", mark)),
          "sorting renames the header cell: Booked, sort ascending")
    # The bridge's rename carries no text a screen reader can speak, so the new name is said.
    check(bool(wait_for(lambda: heard("object:state-changed:showing", "notification",
                                      "Booked, sort ascending", mark), 5)),
          "the focused header's new name is announced")

    focus(table)
    mark = len(events)
    key(DOWN)
    key(DOWN)
    check(len(heard("focus:", "table cell", since=mark)) >= 2, "each new current row is told")
    mark = len(events)
    key(RETURN)
    pump(1)
    check(bool(heard("object:state-changed:selected", "table cell", since=mark)),
          "the selected row's cells tell that they are selected")


def main():
    demo, service, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    database = os.path.join(work, "screen-reader.sqlite3")
    if os.path.exists(database):
        os.remove(database)
    PROCESSES.append(subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"]))
    global SERVICE
    SERVICE = subprocess.Popen([service, "--port", "0", "--db", database],
                               stdout=subprocess.PIPE, text=True)
    PROCESSES.append(SERVICE)
    try:
        run(demo)
    finally:
        for process in reversed(PROCESSES):
            process.terminate()
            try:
                process.wait(5)
            except subprocess.TimeoutExpired:
                process.kill()
    if failures:
        print(f"{len(failures)} check(s) failed", flush=True)
        return 1
    return 0


PROCESSES = []
SERVICE = None

if __name__ == "__main__":
    sys.exit(main())
