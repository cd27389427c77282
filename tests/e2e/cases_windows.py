"""What only the Windows program shows: names that Windows reads as devices,
the names CreateFileW gets, and its console on a terminal, through Wine.
"""

import os
import re
import struct
import subprocess
import time

from harness import (
    BANNER, CAN_NOT_READ, CONVERTING, CaseFailed, DEST_EXISTS, DONE, INCORRECT_MODE, MISSING_ARGUMENTS, NO_SOURCE,
    NOT_A_MAP,
    SAMPLE_ECHO, SKIP, case,
    run_in_terminal, unicode_banner,
)

PRESS_ENTER = b"\nPress Enter to close this window.\n"


def windows_only(h):
    if not h.windows:
        print("skipped: Windows names and consoles")
        return True
    return False


def windows_path(h, path):
    """The Windows name Wine gives a Linux path."""
    return subprocess.run(h.emulator + ["winepath", "-w", path], env=h.env(), check=True,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).stdout.decode().strip()


def folder_contents(h):
    """Every name under the case's folder, with the size of each file."""
    found = set()
    for top, folders, files in os.walk(h.dir):
        found.update(os.path.relpath(os.path.join(top, f), h.dir) for f in folders)
        found.update((os.path.relpath(os.path.join(top, f), h.dir), os.lstat(os.path.join(top, f)).st_size)
                     for f in files)
    return found


# --- device names ------------------------------------------------------------
# Windows decides which names are devices, and versions differ: up to Windows
# 10 (and under Wine) "nul.alm" is NUL, on 11 a file. These are devices on
# every Windows and under Wine: as the destination each exists already, and
# nothing may be written to it or made of it.
DEVICE_DESTINATIONS = [
    "NUL", "nul", "CON", "PRN", "AUX", "COM1", "LPT1", "CONOUT$", "conin$", "\\\\.\\NUL", "//./nul", "\\\\.\\COM1",
    "\\\\.\\pipe\\kovastep",
]
# Devices where Windows up to 10 says so, as Wine does: the tool asks Windows.
DEVICE_DESTINATIONS_UP_TO_WINDOWS_10 = [
    "nul.alm", "NUL .alm", "Nul.tar.gz", "nul:", "con.alm", "com9.alm", "lpt3.txt", "sub\\nul.alm", "sub/COM1.alm",
]
# Names no Windows takes for a device: the map is written to a file of that
# name. An extended name is taken literally, also for a reserved name.
FILE_DESTINATIONS = ["COM0", "lpt0.alm"]


@case
def device_destinations(h):
    if windows_only(h):
        return SKIP
    os.mkdir(h.path("sub"))
    h.write("taken.alm", b"keep me")
    folder = windows_path(h, h.dir)
    # A stream would be written into a file, a taken one too.
    names = DEVICE_DESTINATIONS + DEVICE_DESTINATIONS_UP_TO_WINDOWS_10 + ["taken.alm:notes", "new.alm:notes"]
    h.remember_source("shallow.alm")
    before = folder_contents(h)
    for name in names:
        try:
            h.expect_run(["shallow.alm", name, "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
        except CaseFailed as failure:
            raise CaseFailed(f"destination {name!r}: {failure}")
        if folder_contents(h) != before:
            raise CaseFailed(f"destination {name!r} made {sorted(map(str, folder_contents(h) - before))}")
    files = [(name, name) for name in FILE_DESTINATIONS] + [
        (f"\\\\?\\{folder}\\nul.alm", "nul.alm"), (f"\\\\?\\{folder}\\sub\\CON", "sub/CON")]
    for name, made in files:
        try:
            h.expect_run(["shallow.alm", name, "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE, 0)
            h.expect_file(made, h.read("shallow.raised.alm"))
        except CaseFailed as failure:
            raise CaseFailed(f"destination {name!r}: {failure}")
        os.remove(h.path(made))


@case
def device_sources(h):
    """NUL reads as an empty file under any of its names, as /dev/null does.
    Any other device (the console, a serial port) is not read at all: it is
    refused as a source that cannot go back."""
    if windows_only(h):
        return SKIP
    os.mkdir(h.path("sub"))
    for name in ("nul.alm", "Nul", "sub\\NUL.alm", "\\\\.\\NUL", "//./nul"):
        try:
            h.expect_run([name, "new.alm", "+"], BANNER + NOT_A_MAP, 1)
        except CaseFailed as failure:
            raise CaseFailed(f"source {name!r}: {failure}")
        h.expect_absent("new.alm")
    refused = 0
    for name in ("CONIN$", "CON", "COM1"):
        done = h.run([name, "new.alm", "+"])
        if done.returncode == 1 and done.stdout == h.console(BANNER + NO_SOURCE):
            # No such device here: without a terminal Wine has no console,
            # and COM1 is the host's first serial port.
            continue
        refused += 1
        try:
            h.expect_run([name, "new.alm", "+"], BANNER + CONVERTING + CAN_NOT_READ, 1)
        except CaseFailed as failure:
            raise CaseFailed(f"source {name!r}: {failure}")
        h.expect_absent("new.alm")
    if not refused:
        raise CaseFailed("none of the devices opened here: the case shows nothing")


# --- the names CreateFileW gets ----------------------------------------------
# Wine's file trace shows each CreateFileW call: the name as given (cut after
# about 300 characters, with "..." after the closing quote), the access, the
# disposition and the flags.
CREATE_FILE_TRACE = re.compile(rb'CreateFileW L"((?:[^"\\]|\\.)*)"(\.\.\.)? (.*?) creation (\d+) attributes 0x([0-9a-fA-F]+)')
OPEN_EXISTING, CREATE_NEW = 3, 1
FILE_FLAG_OPEN_REPARSE_POINT = 0x00200000


def create_file_calls(stderr, folder):
    """(name, cut, access, disposition, flags) of the calls for the case's
    files and for devices, in order."""
    calls = []
    for match in CREATE_FILE_TRACE.finditer(stderr):
        name = re.sub(r"\\(.)", r"\1", match.group(1).decode("ascii"))
        if folder.lower() in name.lower() or name.startswith("\\\\.\\"):
            calls.append((name, bool(match.group(2)), match.group(3).decode(), int(match.group(4)),
                          int(match.group(5), 16)))
    return calls


def expect_create_file_calls(h, args, console, status, expected):
    """Runs the program under the file trace; `expected` lists (name, access,
    disposition) of its CreateFileW calls."""
    env = dict(h.env(), WINEDEBUG="-all,trace+file")
    done = subprocess.run(h.emulator + [h.program] + args, cwd=h.dir, env=env, stdin=subprocess.DEVNULL,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    if done.stdout != h.console(console) or done.returncode != status:
        raise CaseFailed(f"{args}: status {done.returncode}, console {done.stdout!r}")
    calls = create_file_calls(done.stderr, windows_path(h, h.dir))
    if len(calls) != len(expected):
        raise CaseFailed(f"{args}: CreateFileW calls {calls}, expected {expected}")
    for (name, cut, access, disposition, flags), (want_name, want_access, want_disposition) in zip(calls, expected):
        same_name = want_name.startswith(name) if cut else name == want_name
        if not same_name or want_access not in access or disposition != want_disposition:
            raise CaseFailed(f"{args}: CreateFileW({name!r}, {access}, creation {disposition}), "
                             f"expected ({want_name!r}, {want_access}, creation {want_disposition})")
        # A link at the destination's name is the name itself; a source link is followed.
        reparse = bool(flags & FILE_FLAG_OPEN_REPARSE_POINT)
        if reparse != (disposition == CREATE_NEW):
            raise CaseFailed(f"{args}: {name!r} opened with flags {flags:#x}")


@case
def windows_open_names(h):
    """Every file is opened by the extended form of its full path, so no
    length limit applies on any Windows, and made as Windows makes the full
    path (".." resolved, "/" a separator, trailing dots dropped). A device is
    opened by Windows' own name for it, and never as a destination."""
    if windows_only(h):
        return SKIP
    os.mkdir(h.path("sub"))
    here = "\\\\?\\" + windows_path(h, h.dir)
    source = (here + "\\shallow.alm", "GENERIC_READ", OPEN_EXISTING)
    converted = BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE
    expect_create_file_calls(h, ["sub/../shallow.alm", "sub\\new.alm.", "+"], converted, 0,
                             [source, (here + "\\sub\\new.alm", "GENERIC_WRITE", CREATE_NEW)])
    h.expect_file("sub/new.alm", h.read("shallow.raised.alm"))
    expect_create_file_calls(h, ["shallow.alm", "nul.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1, [source])
    expect_create_file_calls(h, ["NUL", "new.alm", "+"], BANNER + NOT_A_MAP, 1,
                             [("\\\\.\\NUL", "GENERIC_READ", OPEN_EXISTING)])

    folder = os.path.join("sub", *["folder-of-maps-" + "x" * 35] * 6)
    os.makedirs(h.path(folder))
    long_name = here + "\\" + folder.replace("/", "\\") + "\\new.alm"
    if len(long_name) <= 300:
        raise CaseFailed(f"path of {len(long_name)} characters is not long enough")
    expect_create_file_calls(h, ["shallow.alm", os.path.join(folder, "new.alm"), "+"], converted, 0,
                             [source, (long_name, "GENERIC_WRITE", CREATE_NEW)])
    h.expect_file(os.path.join(folder, "new.alm"), h.read("shallow.raised.alm"))


# --- the console on a terminal -----------------------------------------------
# Wine's console draws on the terminal with escape sequences: it hides and
# shows the cursor, clears the rest of the line and moves the cursor forward
# over it instead of writing a trailing space, and ends its lines with CR LF,
# which the terminal sends on as CR CR LF. What a user reads is the text with
# each forward move as that many blanks.
CURSOR_FORWARD = re.compile(rb"\x1b\[([0-9]*)C")
TERMINAL_CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")
IMAGE_FILE_MACHINE_I386 = 0x014C
# Wine without a display takes some 10 seconds to tell whether a console has
# a window.
QUIET_LIMIT = 30


def as_read_on_terminal(output):
    text = CURSOR_FORWARD.sub(lambda m: b" " * int(m.group(1) or b"1"), output)
    return re.sub(rb"\r+\n", b"\n", TERMINAL_CONTROL.sub(b"", text))


def console_is_its_own(h):
    """Wine's 32-bit side starts a program on a terminal with a console of its
    own, as Explorer does; its 64-bit side starts it through start.exe, which
    shares the console, as a command prompt does."""
    with open(h.program, "rb") as f:
        image = f.read(4096)
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    return struct.unpack_from("<H", image, pe + 4)[0] == IMAGE_FILE_MACHINE_I386


class ConsoleRun:
    def __init__(self, output, status, waited):
        self.output, self.status, self.waited = output, status, waited


def run_on_wine_console(h, command, stdout_file=None, wait=1.0):
    """Runs a command on a terminal, as Wine's console. When the program asks
    for Enter, it is given one once the program has waited `wait` seconds for
    it; `waited` tells whether it was still running then."""
    asked = []

    def answer(output, pid):
        if asked or PRESS_ENTER.strip() not in as_read_on_terminal(output):
            return None
        time.sleep(wait)
        asked.append(os.waitpid(pid, os.WNOHANG) == (0, 0))
        return b"\r"

    output, status = run_in_terminal(h, command, h.env(), answer=answer, stdout_file=stdout_file, quiet=QUIET_LIMIT)
    return ConsoleRun(as_read_on_terminal(output), status, asked == [True])


def expect_console_run(h, label, run, expected, status, prompt):
    # Enter, echoed by the console, ends the last line.
    if prompt:
        expected += PRESS_ENTER + b"\n"
    if run.output != expected:
        raise CaseFailed(f"console {label} shows\n  {run.output!r}\nexpected\n  {expected!r}")
    if run.status != status:
        raise CaseFailed(f"exit status {run.status} {label}, expected {status}")
    if prompt and not run.waited:
        raise CaseFailed(f"{label}: the program did not wait for Enter")


def windows_console_banner(h):
    """The program on Wine's console on a terminal: the frame must arrive as
    the box-drawing characters whatever the console's code page, once as
    Wine's console starts and once after chcp 65001."""
    windows_program = windows_path(h, h.program)
    # The converted sample shows the level echo on the console as well.
    args = ["shallow.alm", "new.alm", "+"]
    expected = unicode_banner() + CONVERTING + SAMPLE_ECHO["raise"] + DONE
    for name, command, own in (
        ("as Wine's console starts", h.emulator + [h.program] + args, console_is_its_own(h)),
        ("after chcp 65001", h.emulator + ["cmd", "/c", f"chcp 65001 >nul & {windows_program} " + " ".join(args)],
         False),
    ):
        if os.path.exists(h.path("new.alm")):
            os.remove(h.path("new.alm"))
        expect_console_run(h, name, run_on_wine_console(h, command), expected, 0, own)
        h.expect_file("new.alm", h.read("shallow.raised.alm"))


@case
def console_window_of_its_own(h):
    """In a console of its own the program asks for Enter after its last
    message and waits for it, then ends with the run's status; in a shared
    console, or with its output redirected, it ends at once."""
    if windows_only(h):
        return SKIP
    own = console_is_its_own(h)
    converted = unicode_banner() + CONVERTING + SAMPLE_ECHO["raise"] + DONE
    expect_console_run(h, "after a copy", run_on_wine_console(h, h.emulator + [h.program, "shallow.alm", "new.alm", "+"]),
                       converted, 0, own)
    h.expect_file("new.alm", h.read("shallow.raised.alm"))
    expect_console_run(h, "after a failure", run_on_wine_console(h, h.emulator + [h.program, "shallow.alm", "new.alm", "+"]),
                       unicode_banner() + CONVERTING + DEST_EXISTS, 1, own)
    # Redirected, the console shows nothing and the file gets the tool's bytes.
    redirected = run_on_wine_console(h, h.emulator + [h.program], stdout_file=h.path("out.txt"))
    expect_console_run(h, "with output redirected", redirected, b"", 1, False)
    h.expect_file("out.txt", h.console(BANNER + MISSING_ARGUMENTS))


# --- maps dropped on the program ---------------------------------------------
DROP_HEADING = b"\nMaps to convert:\n"
DROP_QUESTION = b"\nRaise (+) or lower (-) every monster's level? Type + or - and Enter: "
DROP_NOTHING = b"\nNothing was converted.\n"


def drop_on_console(h, args, keys):
    """Runs the program on Wine's console on a terminal with `args` and types
    each of `keys` when the question (or "Press Enter") shows once more."""
    pending = list(keys)
    shown = []

    def answer(output, pid):
        screen = as_read_on_terminal(output)
        asked = screen.count(DROP_QUESTION.strip()) + screen.count(PRESS_ENTER.strip())
        if pending and asked > len(shown):
            shown.append(asked)
            time.sleep(0.3)
            return pending.pop(0)
        return None

    # Wide enough for the longest path of a build folder: the console would
    # break a longer line where the terminal ends.
    output, status = run_in_terminal(h, h.emulator + [h.program] + args, h.env(), answer=answer, quiet=QUIET_LIMIT,
                                     columns=400)
    return as_read_on_terminal(output), status


def drop_listing(paths):
    return DROP_HEADING + b"".join(b"  " + p.encode() + b"\n" for p in paths)


def drop_conversion(path, messages):
    return b"\n" + path.encode() + messages


@case
def dropped_maps(h):
    """Maps and folders dropped on the program in a console window of its own
    are listed, one answer chooses the mode, and each map is converted as
    "kovastep MAP NAME1.alm MODE" converts it, beside the map. In a shared
    console the same arguments get the usage."""
    if windows_only(h):
        return SKIP
    os.makedirs(h.path("more/deeper"))
    os.mkdir(h.path("empty"))
    for name, like in (("more/b.alm", "shallow.alm"), ("more/a.ALM", "cross.alm"), ("more/deeper/c.alm", "shallow.alm"),
                       ("more/notes.txt", "shallow.alm"), ("\u0437\u0430\u043c\u043e\u043a.alm", "shallow.alm")):
        h.write(name, h.read(like))
    h.write("cross1.alm", b"keep me")
    for name in ("shallow.alm", "cross.alm", "more/b.alm", "more/a.ALM"):
        h.remember_source(name)
    win = {name: windows_path(h, h.path(name)) for name in
           ("shallow.alm", "cross.alm", "more", "empty", "more/b.alm", "more/a.ALM", "\u0437\u0430\u043c\u043e\u043a.alm")}
    args = [win["shallow.alm"], win["\u0437\u0430\u043c\u043e\u043a.alm"], win["cross.alm"], win["more"], win["empty"]]

    if not console_is_its_own(h):
        # The 64-bit side shares the terminal's console, as a command prompt
        # does: the five names get what the command line gives them.
        run = run_on_wine_console(h, h.emulator + [h.program] + args)
        expect_console_run(h, "with maps in a shared console", run, unicode_banner() + INCORRECT_MODE, 1, False)
        run = run_on_wine_console(h, h.emulator + [h.program, win["shallow.alm"]])
        expect_console_run(h, "with a map in a shared console", run, unicode_banner() + MISSING_ARGUMENTS, 1, False)
        for made in ("shallow1.alm", "more/b1.alm", "more/a1.ALM"):
            h.expect_absent(made)
        return None

    # An empty line converts nothing, as Esc does. (Wine's console on a
    # terminal takes a lone Esc for the start of an Alt key, so Esc itself is
    # shown only by the unit tests of the answer.)
    screen, status = drop_on_console(h, args, [b"\r", b"\r"])
    listing = drop_listing([win["shallow.alm"], win["\u0437\u0430\u043c\u043e\u043a.alm"], win["cross.alm"],
                            win["more"] + "\\a.ALM", win["more"] + "\\b.alm"]) + \
        b"  " + win["empty"].encode() + b": no maps (.alm) in this folder\n"
    expected = unicode_banner() + listing + DROP_QUESTION + b"\n" + DROP_NOTHING + PRESS_ENTER + b"\n"
    if screen != expected or status != 1:
        raise CaseFailed(f"after an empty line, status {status}, screen\n  {screen!r}\nexpected\n  {expected!r}")
    for made in ("shallow1.alm", "more/b1.alm", "more/a1.ALM", "\u0437\u0430\u043c\u043e\u043a1.alm"):
        h.expect_absent(made)

    # A line that is not + or - asks again; then every map is converted but
    # the one whose new name is taken.
    screen, status = drop_on_console(h, args, [b"x\r", b"+\r", b"\r"])
    converted = CONVERTING + SAMPLE_ECHO["raise"] + DONE
    cross_echo = b"2 3 4 4 4 2 3 4 4 "
    expected = (unicode_banner() + listing + DROP_QUESTION + b"x\n" + DROP_QUESTION + b"+\n"
                + drop_conversion(win["shallow.alm"], converted)
                + drop_conversion(win["\u0437\u0430\u043c\u043e\u043a.alm"], converted)
                + drop_conversion(win["cross.alm"], CONVERTING + DEST_EXISTS)
                + drop_conversion(win["more"] + "\\a.ALM", CONVERTING + cross_echo + DONE)
                + drop_conversion(win["more"] + "\\b.alm", converted)
                + b"\nMaps converted: 4 of 5.\n" + PRESS_ENTER + b"\n")
    if screen != expected or status != 1:
        raise CaseFailed(f"status {status}, screen\n  {screen!r}\nexpected\n  {expected!r}")
    h.expect_file("cross1.alm", b"keep me")
    h.expect_absent("more/deeper/c1.alm")
    # Each new map is what the console program makes of the same map.
    for source, made in (("shallow.alm", "shallow1.alm"), ("\u0437\u0430\u043c\u043e\u043a.alm",
                                                          "\u0437\u0430\u043c\u043e\u043a1.alm"),
                         ("more/a.ALM", "more/a1.ALM"), ("more/b.alm", "more/b1.alm")):
        done = h.run([source, "reference.alm", "+"])
        if done.returncode != 0:
            raise CaseFailed(f"the console program on {source}: status {done.returncode}")
        h.expect_file(made, h.read("reference.alm"))
        os.remove(h.path("reference.alm"))
    h.expect_outcome(subprocess.CompletedProcess([], 0, b"", b""), 0)  # the sources are as they were
