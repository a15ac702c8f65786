#!/usr/bin/python3
"""Reads Quor's window through AT-SPI, from outside the process, as a screen reader does.

Run under dbus-run-session: starts its own Xvfb and accessibility bus, starts the program with
Qt's accessibility on, and checks every control's role and name, each name on its own control (at
that control's place in the window), the sliders' and bars' names after a change of mode, and the
swatch's description of the picked colour.

Usage: dbus-run-session -- /usr/bin/python3 check_accessibility.py QUOR_EXECUTABLE
"""

import os
import subprocess
import sys
import tempfile
import time

import pyatspi


def start_xvfb():
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=[write_end], stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as displayfd:
        display = ":" + displayfd.readline().strip()
    return xvfb, display


def start_accessibility_bus():
    # Qt watches for the accessibility bus but does not start it; asking for its address does.
    subprocess.run(["dbus-send", "--session", "--dest=org.a11y.Bus", "--print-reply",
                    "/org/a11y/bus", "org.a11y.Bus.GetAddress"],
                   check=True, stdout=subprocess.DEVNULL)


def find_application(name, timeout=15):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    raise AssertionError(f"no accessible application called {name!r}")


def by_name(node, found=None):
    found = {} if found is None else found
    for child in node:
        if child is None:
            continue
        found.setdefault(child.name, []).append(child)
        by_name(child, found)
    return found


def all_nodes(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from all_nodes(child)


def wait_until(condition, what, timeout=10):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if condition():
            return
        time.sleep(0.1)
    raise AssertionError(what)


def role(node):
    return node.getRoleName()


# Where each control stands in the window's client area, in the form's description, with the
# name it must carry in mode RG(B): left, top, width, height; a label's size follows its caption.
# A radio button reports the part a click checks it on (Qt's style's click rectangle), which lies
# inside it; every other control reports itself.
PLACES = {
    ("Colour plane", "image"): (56, 56, 256, 256),
    ("Picked colour", "image"): (56, 320, 50, 50),
    ("Red from black", "image"): (56, 38, 256, 10),
    ("Red from white", "image"): (56, 6, 256, 10),
    ("Green from black", "image"): (38, 56, 10, 256),
    ("Green from white", "image"): (6, 56, 10, 256),
    ("Blue from black", "image"): (328, 56, 10, 256),
    ("Blue from white", "image"): (360, 56, 10, 256),
    ("Red (column)", "slider"): (49, 21, 270, 15),
    ("Green (row)", "slider"): (21, 49, 15, 270),
    ("Blue", "slider"): (340, 49, 15, 270),
    ("RG(B)", "radio button"): (240, 320, 50, 17),
    ("GB(R)", "radio button"): (240, 336, 50, 17),
    ("BR(G)", "radio button"): (240, 352, 50, 17),
    ("Colour text", "text"): (176, 368, 49, 15),
    ("Red", "label"): (112, 320, None, None),
    ("Green", "label"): (112, 336, None, None),
    ("Blue", "label"): (112, 352, None, None),
}

# In mode BR(G) the sliders and bars carry blue across, red down and green on the third slider.
PLACES_BRG = {
    ("Blue (column)", "slider"): (49, 21, 270, 15),
    ("Red (row)", "slider"): (21, 49, 15, 270),
    ("Green", "slider"): (340, 49, 15, 270),
    ("Blue from black", "image"): (56, 38, 256, 10),
    ("Blue from white", "image"): (56, 6, 256, 10),
    ("Red from black", "image"): (38, 56, 10, 256),
    ("Red from white", "image"): (6, 56, 10, 256),
    ("Green from black", "image"): (328, 56, 10, 256),
    ("Green from white", "image"): (360, 56, 10, 256),
}


def misplaced(nodes, places):
    """What is wrong with where each name stands: each (name, role) on one object, at its
    control's place (the window opens at its designed size at scale 1, at the screen's corner)."""
    faults = []
    for (name, expected_role), place in places.items():
        matches = [n for n in nodes.get(name, []) if role(n) == expected_role]
        if len(matches) != 1:
            faults.append(f"{len(matches)} {expected_role}s are called {name!r}")
            continue
        extents = matches[0].queryComponent().getExtents(pyatspi.WINDOW_COORDS)
        found = (extents.x, extents.y, extents.width, extents.height)
        if expected_role == "radio button":
            left, top, width, height = place
            wrong = not (left <= found[0] and top <= found[1] and found[2] > 0 and found[3] > 0
                         and found[0] + found[2] <= left + width
                         and found[1] + found[3] <= top + height)
        else:
            wrong = any(want is not None and got != want for got, want in zip(found, place))
        if wrong:
            faults.append(f"the {expected_role} called {name!r} stands at {found}, "
                          f"not at its control's {place}")
    return faults


def main():
    quor = sys.argv[1]
    failures = []

    def expect(condition, message):
        if not condition:
            failures.append(message)

    xvfb, display = start_xvfb()
    home = tempfile.TemporaryDirectory()
    errors = tempfile.TemporaryFile(mode="w+")
    program = None
    try:
        start_accessibility_bus()
        env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb",
                   QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", HOME=home.name)
        program = subprocess.Popen([quor], env=env, stderr=errors)
        app = find_application("quor")
        wait_until(lambda: "Colour plane" in by_name(app), "the window's controls never appeared")
        nodes = by_name(app)

        def one(name):
            matches = nodes.get(name, [])
            expect(len(matches) == 1, f"{len(matches)} accessible objects are called {name!r}")
            return matches[0] if matches else None

        expected_roles = {
            "Colour plane": "image", "Picked colour": "image",
            "Red from black": "image", "Red from white": "image",
            "Green from black": "image", "Green from white": "image",
            "Blue from black": "image", "Blue from white": "image",
            "Red (column)": "slider", "Green (row)": "slider", "Blue": "slider",
            "RG(B)": "radio button", "GB(R)": "radio button", "BR(G)": "radio button",
            "Colour text": "text",
            "Red": "label", "Green": "label", "Blue": "label",
        }
        for name, expected_role in expected_roles.items():
            matches = [n for n in nodes.get(name, []) if role(n) == expected_role]
            expect(matches, f"no {expected_role} called {name!r}; "
                            f"found {[role(n) for n in nodes.get(name, [])]}")
        for fault in misplaced(nodes, PLACES):
            expect(False, fault)

        swatch = one("Picked colour")
        if swatch is not None:
            expect(swatch.description == "Red 0, green 0, blue 0, #000000",
                   f"the swatch describes {swatch.description!r}")
        text = one("Colour text")
        if text is not None:
            shown = text.queryText().getText(0, -1)
            expect(shown == "#000000", f"the colour text reads {shown!r}")
        labels = [n.name for n in all_nodes(app) if role(n) == "label"]
        expect("00" in labels and "0" in labels, f"the readout labels read {labels}")
        expect(not [n for n in all_nodes(app) if role(n) == "unknown"],
               "some controls have no role")

        # Three different components, so that swapped channels cannot read right: in mode RG(B)
        # the column slider sets red, the row slider green and the third blue.
        for name, value in (("Red (column)", 10), ("Green (row)", 200), ("Blue", 77)):
            slider = [n for n in nodes.get(name, []) if role(n) == "slider"]
            if slider:
                slider[0].queryValue().currentValue = value
        if swatch is not None:
            wanted = "Red 10, green 200, blue 77, #0AC84D"
            try:
                wait_until(lambda: swatch.description == wanted, "")
            except AssertionError:
                pass  # reported below, with what the swatch says instead
            expect(swatch.description == wanted,
                   f"after a pick of (10, 200, 77) the swatch describes {swatch.description!r}")

        mode_button = one("BR(G)")
        if mode_button is not None:
            mode_button.queryAction().doAction(0)
            wait_until(lambda: "Blue (column)" in by_name(app),
                       "the sliders were not renamed after the mode changed")
            renamed = by_name(app)
            for name in ("Blue (column)", "Red (row)", "Green"):
                expect(any(role(n) == "slider" for n in renamed.get(name, [])),
                       f"no slider called {name!r} in mode BR(G)")
            for fault in misplaced(renamed, PLACES_BRG):
                expect(False, f"in mode BR(G) {fault}")
    finally:
        if program is not None:
            program.terminate()
            program.wait(timeout=10)
        xvfb.terminate()
        xvfb.wait(timeout=10)

    # A Qt warning is a fault Qt let pass; only these are allowed: the one a test run without a
    # login session causes, and Qt's answer (a warning from Qt 6.11 on, a debug message before) to
    # the question that libatspi, this test's and every screen reader's, asks each application it
    # meets: its own bus address, from AT-SPI's Application interface, which Qt lists and does not
    # implement.
    allowed = ('qt.accessibility.atspi: AtSpiAdaptor::applicationInterface does not implement '
               '"GetApplicationBusAddress" "/org/a11y/atspi/accessible/root"')
    errors.seek(0)
    printed = [line for line in errors.read().splitlines()
               if not line.startswith("QStandardPaths: XDG_RUNTIME_DIR not set")
               and line != allowed]
    expect(not printed, f"quor printed {printed}")

    for failure in failures:
        print("FAIL:", failure)
    print("accessibility:", "ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
