"""What only the Windows program shows: names that Windows reads as devices,
the names CreateFileW gets, and its console on a terminal, through Wine.
"""

import os
import re
import shutil
import signal
import struct
import subprocess
import threading
import time

from harness import (
    BANNER, CAN_NOT_READ, CAN_NOT_WRITE, CONVERTING, CaseFailed, DEST_EXISTS, DONE, INCORRECT_MODE, MISSING_ARGUMENTS,
    NO_SOURCE, NOT_A_MAP,
    SAMPLE_ECHO, SKIP, case, installed, mounted, unmount,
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
DROP_QUESTION = b"\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: "
DROP_NOTHING = b"\nNothing was converted.\n"
WINE64 = "/usr/lib/wine/wine64"
# The monsters of the samples, shallow.alm and cross.alm: levels 1 2 3 4 4 1 2 3 4.
SAMPLE_LEVELS = [1, 2, 3, 4, 4, 1, 2, 3, 4]


def own_console(h):
    """The command that starts the program with a console of its own on a
    terminal, as Explorer starts it: Wine's 32-bit side does so for a 32-bit
    program; its launcher starts a 64-bit one through start.exe, which shares
    the console, and the 64-bit loader started directly gives it its own.
    None where neither is at hand."""
    if console_is_its_own(h):
        return h.emulator + [h.program]
    if os.access(WINE64, os.X_OK):
        return [WINE64, h.program]
    return None


def drop_on_console(h, args, keys, env=None, question=DROP_QUESTION, press_enter=PRESS_ENTER, columns=400, early=None):
    """Runs the program on Wine's console on a terminal with `args` and types
    each of `keys` when the question (or "Press Enter") shows once more;
    `early`, as soon as anything shows."""
    pending = list(keys)
    shown = []
    typed_early = []

    def answer(output, pid):
        if early and not typed_early:
            typed_early.append(early)
            return early
        screen = as_read_on_terminal(output)
        asked = screen.count(question.strip()) + screen.count(press_enter.strip())
        if pending and asked > len(shown):
            shown.append(asked)
            time.sleep(0.3)
            return pending.pop(0)
        return None

    # Wide enough for the longest path of a build folder: the console would
    # break a longer line where the terminal ends.
    output, status = run_in_terminal(h, own_console(h) + args, env or h.env(), answer=answer,
                                     quiet=QUIET_LIMIT, columns=columns)
    return as_read_on_terminal(output), status


def expect_drop(h, label, args, keys, expected, status, env=None, question=DROP_QUESTION, press_enter=PRESS_ENTER):
    screen, got = drop_on_console(h, args, keys, env, question, press_enter)
    # Enter, echoed by the console, ends the last line.
    expected += press_enter + b"\n"
    if screen != expected or got != status:
        h.write("actual.screen", screen)
        h.write("expected.screen", expected)
        raise CaseFailed(f"{label}: status {got}, screen\n  {screen!r}\nexpected\n  {expected!r}")


def laid_out_phrases(phrases):
    """Phrases as the drop mode lays them out on a console 80 columns wide:
    within 79 columns, broken between phrases, a phrase too long for a line
    between its words, and a word longer than a line (a long path) where the
    line ends; each further line indented by four."""
    lines, line = [], ""

    def next_line():
        nonlocal line
        lines.append(line)
        line = "    "

    def put(piece):
        nonlocal line
        if line and line != "    ":
            if len(line) + 1 + len(piece) <= 79:
                line += " " + piece
                return
            next_line()
        while len(line) + len(piece) > 79:
            fits = 79 - len(line)
            line += piece[:fits]
            piece = piece[fits:]
            next_line()
        line += piece

    for phrase in phrases:
        if 4 + len(phrase) <= 79:
            put(phrase)
            continue
        indent = len(phrase) - len(phrase.lstrip(" "))
        words = phrase[indent:].split(" ")
        words[0] = phrase[:indent] + words[0]
        for word in words:
            put(word)
    return ("\n".join(lines + [line]) + "\n").encode()


def folder_line(path):
    """A folder's path over its maps, whatever the length of a build folder's."""
    return laid_out_phrases([path])


def listing(groups, heading=DROP_HEADING):
    """The list before the question: each folder's path, then its maps."""
    text = heading
    for folder, names in groups:
        text += folder_line(folder) + b"".join(b"  " + n.encode() + b"\n" for n in names)
    return text


def counted(levels, mode):
    """The drop mode's counts for monsters of these levels, worked out here."""
    top = 4 if mode == "+" else 1
    moved = sum(1 for level in levels if level != top)
    words = []
    if moved:
        words.append(f"{moved} monster{'s' if moved != 1 else ''} one level {'up' if mode == '+' else 'down'}")
    if len(levels) - moved:
        words.append(f"{len(levels) - moved} already at level {top}")
    return ", ".join(words)


def made_line(name, made, mode="+", levels=SAMPLE_LEVELS):
    return f"  {name} -> {made}: {counted(levels, mode)}\n".encode()


def laid_out(head, rest):
    """A line of the drop mode: `head`, then the phrases of `rest` (after its
    commas)."""
    return laid_out_phrases([head] + [p + "," for p in rest.split(", ")[:-1]] + [rest.split(", ")[-1]])


def converted_count(done, of):
    return f"\nMaps converted: {done} of {of}.\n".encode()


def expect_made_as_console_makes(h, pairs, mode="+"):
    """Each new map is what the console program makes of the same map."""
    for source, made in pairs:
        done = h.run([source, "reference.alm", mode])
        if done.returncode != 0:
            raise CaseFailed(f"the console program on {source}: status {done.returncode}")
        try:
            h.expect_file(made, h.read("reference.alm"))
        finally:
            os.remove(h.path("reference.alm"))


def drop_mode_only(h):
    """The drop mode needs a console of the program's own."""
    if windows_only(h):
        return True
    if own_console(h) is None:
        print(f"skipped: no console of its own for this program ({WINE64} is missing)")
        return True
    return False


CASTLE = "\u0437\u0430\u043c\u043e\u043a"  # a map named in Cyrillic


@case
def dropped_maps(h):
    """Maps and folders dropped on the program in a console window of its own
    are listed in Explorer's order under their folders, one answer chooses the
    mode, and each map is converted as "kovastep MAP NAME1.alm MODE" converts
    it, beside the map, with one line that says what changed; a new name that
    is taken gets " (2)" and the file of that name is kept. In a shared
    console the same arguments get the usage."""
    if windows_only(h):
        return SKIP
    os.makedirs(h.path("more/deeper"))
    os.makedirs(h.path("more/old.alm"))
    os.mkdir(h.path("empty"))
    for name, like in (("more/b.alm", "shallow.alm"), ("more/a.ALM", "cross.alm"), ("more/deeper/c.alm", "shallow.alm"),
                       ("more/old.alm/d.alm", "shallow.alm"), ("more/notes.txt", "shallow.alm"),
                       (CASTLE + ".alm", "shallow.alm"), ("more/.alm", "cross.alm")):
        h.write(name, h.read(like))
    h.write("cross1.alm", b"keep me")
    for name in ("shallow.alm", "cross.alm", "more/b.alm", "more/a.ALM"):
        h.remember_source(name)
    win = {name: windows_path(h, h.path(name)) for name in
           ("shallow.alm", "cross.alm", "more", "empty", CASTLE + ".alm")}
    here = windows_path(h, h.dir)
    args = [win["shallow.alm"], win[CASTLE + ".alm"], win["cross.alm"], win["more"], win["empty"]]

    if not console_is_its_own(h):
        # Wine's launcher shares the terminal's console with a 64-bit
        # program, as a command prompt does: the five names get what the
        # command line gives them.
        run = run_on_wine_console(h, h.emulator + [h.program] + args)
        expect_console_run(h, "with maps in a shared console", run, unicode_banner() + INCORRECT_MODE, 1, False)
        run = run_on_wine_console(h, h.emulator + [h.program, win["shallow.alm"]])
        expect_console_run(h, "with a map in a shared console", run, unicode_banner() + MISSING_ARGUMENTS, 1, False)
        for made in ("shallow1.alm", "more/b1.alm", "more/a1.ALM"):
            h.expect_absent(made)
    if drop_mode_only(h):
        return None

    # An empty line converts nothing, as Esc does. (Wine's console on a
    # terminal takes a lone Esc for the start of an Alt key, so Esc itself is
    # shown only by the unit tests of the answer.)
    listed = listing([(here, ["cross.alm", "shallow.alm", CASTLE + ".alm"]), (win["more"], [".alm", "a.ALM", "b.alm"])])
    listed += laid_out(win["empty"] + ":", "no maps (.alm) in this folder")
    expect_drop(h, "after an empty line", args, [b"\r", b"\r"],
                unicode_banner() + listed + DROP_QUESTION + b"\n" + DROP_NOTHING, 1)
    for made in ("shallow1.alm", "more/b1.alm", "more/a1.ALM", CASTLE + "1.alm", "cross1 (2).alm", "more/map1.alm"):
        h.expect_absent(made)

    # A line that is not + or - asks again; then every map is converted.
    expected = (unicode_banner() + listed + DROP_QUESTION + b"x\n" + DROP_QUESTION + b"+\n"
                + b"\n" + folder_line(here)
                + made_line("cross.alm", "cross1 (2).alm") + made_line("shallow.alm", "shallow1.alm")
                + made_line(CASTLE + ".alm", CASTLE + "1.alm")
                + folder_line(win["more"])
                + made_line(".alm", "map1.alm") + made_line("a.ALM", "a1.ALM") + made_line("b.alm", "b1.alm")
                + converted_count(6, 6))
    expect_drop(h, "after +", args, [b"x\r", b"+\r", b"\r"], expected, 0)
    h.expect_file("cross1.alm", b"keep me")
    h.expect_absent("more/deeper/c1.alm")
    h.expect_absent("more/old.alm/d1.alm")
    h.expect_absent("more/old1.alm")
    expect_made_as_console_makes(h, (("cross.alm", "cross1 (2).alm"), ("shallow.alm", "shallow1.alm"),
                                     (CASTLE + ".alm", CASTLE + "1.alm"), ("more/a.ALM", "more/a1.ALM"),
                                     ("more/b.alm", "more/b1.alm"), ("more/.alm", "more/map1.alm")))
    h.expect_outcome(subprocess.CompletedProcess([], 0, b"", b""), 0)  # the sources are as they were

    # Dropped again, the folder's own results are told apart from its maps
    # by their bytes: only the maps are converted. (Wine's StrCmpLogicalW
    # puts "a1.ALM" before "a.ALM".)
    expected = (unicode_banner() + DROP_HEADING + folder_line(win["more"])
                + b"  .alm\n  a1.ALM: made earlier from a.ALM, left out\n  a.ALM\n"
                + b"  b1.alm: made earlier from b.alm, left out\n  b.alm\n"
                + b"  map1.alm: made earlier from .alm, left out\n"
                + b"\nMaps this program made earlier from other maps of the list are left out.\n"
                + b"To convert one of them again, drop it on its own.\n"
                + DROP_QUESTION + b"-\n\n" + folder_line(win["more"])
                + made_line(".alm", "map1 (2).alm", "-") + made_line("a.ALM", "a1 (2).ALM", "-")
                + made_line("b.alm", "b1 (2).alm", "-") + converted_count(3, 3))
    expect_drop(h, "the folder dropped again", [win["more"]], [b"-\r", b"\r"], expected, 0)
    expect_made_as_console_makes(h, (("more/a.ALM", "more/a1 (2).ALM"), ("more/b.alm", "more/b1 (2).alm")), "-")


@case
def dropped_nothing(h):
    """A double-click on the program, with no maps: the usage, then how to
    convert maps without a command prompt, in the language of Windows."""
    if drop_mode_only(h):
        return SKIP
    for env, text, press_enter in (
        (h.env(), b"To convert maps without a command prompt, drag maps or a folder of maps\n"
                  b"onto kovastep.exe, then type + or - and press Enter. The new maps appear\n"
                  b"beside the old ones. Copy the game's own maps to a folder of yours first:\n"
                  b"kovastep cannot write to the game's folder.\n", PRESS_ENTER),
        (dict(h.env(), LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8"),
         "Чтобы преобразовать карты без командной строки, перетащите карты или папку\n"
         "с картами на kovastep.exe, затем введите + или - и нажмите Enter. Новые\n"
         "карты появятся рядом со старыми. Карты самой игры сначала скопируйте в\n"
         "свою папку: в папку игры kovastep писать не может.\n".encode(), RUSSIAN_PRESS_ENTER),
    ):
        expect_drop(h, "a double-click", [], [b"\r"], unicode_banner() + MISSING_ARGUMENTS + b"\n" + text, 1, env=env,
                    press_enter=press_enter)


@case
def dropped_numbered_maps(h):
    """A folder of map1.alm ... map12.alm, dropped with one of its maps:
    Explorer's order (map2 before map10), each map once, letters of any case
    naming one file, no new name that is one of the maps (map1.alm becomes
    "map11 (2).alm"), and map11.alm, which bears the name map1.alm's new map
    would have, converted as the map of its own it is."""
    if drop_mode_only(h):
        return SKIP
    os.mkdir(h.path("maps"))
    numbers = range(1, 13)
    for n in numbers:
        h.write(f"maps/map{n}.alm", h.read("shallow.alm"))
        h.remember_source(f"maps/map{n}.alm")
    folder = windows_path(h, h.path("maps"))
    # map3.alm is dropped by a name in other letters' case: it is the same
    # file, listed under the name dropped.
    names = {n: "MAP3.ALM" if n == 3 else f"map{n}.alm" for n in numbers}
    made = {n: "map11 (2).alm" if n == 1 else "MAP31.ALM" if n == 3 else f"map{n}1.alm" for n in numbers}
    expected = (unicode_banner() + listing([(folder, [names[n] for n in numbers])]) + DROP_QUESTION + b"+\n"
                + b"\n" + folder_line(folder) + b"".join(made_line(names[n], made[n]) for n in numbers)
                + converted_count(12, 12))
    expect_drop(h, "a folder and one of its maps", [f"{folder}\\MAP3.ALM", folder], [b"+\r", b"\r"], expected, 0)
    expect_made_as_console_makes(h, [(f"maps/map{n}.alm", f"maps/{made[n]}") for n in numbers])
    h.expect_outcome(subprocess.CompletedProcess([], 0, b"", b""), 0)


@case
def dropped_maps_read_only_folder(h):
    """Maps in a folder the program cannot write to (a read-only bind mount,
    as a CD or a write-protected memory stick is): "Destination file already
    exists." is the tool's own message, and the drop mode says what it is
    really, and what to do; the Program Files advice is not given, as the
    folder is not under Program Files."""
    if drop_mode_only(h):
        return SKIP
    os.mkdir(h.path("game"))
    h.write("game/castle.alm", h.read("shallow.alm"))
    h.write("game/cross.alm", h.read("cross.alm"))
    if not mounted(h, "--bind", "-o", "ro", h.path("game"), h.path("game")):
        print("skipped: a read-only bind mount needs root")
        return SKIP
    try:
        folder = windows_path(h, h.path("game"))
        expected = (unicode_banner() + listing([(folder, ["castle.alm", "cross.alm"])]) + DROP_QUESTION + b"-\n"
                    + b"\n" + folder_line(folder)
                    + b"  castle.alm: not converted, no permission to write to this folder\n"
                    + b"  cross.alm: not converted, no permission to write to this folder\n"
                    + converted_count(0, 2)
                    + b"\nThis program is not allowed to write to that folder. It may be on a CD, a\n"
                    + b"write-protected memory stick or a read-only share. Copy the maps to a\n"
                    + b"folder of your own, such as Documents, and drop them from there.\n")
        expect_drop(h, "a read-only folder", [folder], [b"-\r", b"\r"], expected, 1)
        if sorted(os.listdir(h.path("game"))) != ["castle.alm", "cross.alm"]:
            raise CaseFailed(f"the read-only folder holds {sorted(os.listdir(h.path('game')))}")
    finally:
        unmount(h.path("game"))


DISK_FULL_ADVICE = (b"\nFree some space on the disk, or copy the maps to another disk and drop\n"
                    b"them from there.\n")


@case
def dropped_maps_full_disk(h):
    """A disk that fills while a new map is written: the Windows sink writes
    what is left after a partial write, so the next write says the disk is
    full; the drop mode removes the unfinished file it made, and the console
    program, on the same sink, says the destination can not be written. A
    disk full before the new map is made has nothing to remove."""
    if drop_mode_only(h):
        return SKIP
    small = h.path("small")
    os.mkdir(small)
    large = h.read("large.alm")
    pages = (len(large) + 4095) // 4096
    # Room for the map and 6 pages more, and for 4 files and folders.
    if not mounted(h, "-t", "tmpfs", "-o", f"size={(pages + 6) * 4}k,nr_inodes=4", "tmpfs", small):
        print("skipped: a small file system needs root")
        return SKIP
    try:
        h.write("small/large.alm", large)
        folder = windows_path(h, small)
        expected = (unicode_banner() + listing([(folder, ["large.alm"])]) + DROP_QUESTION + b"+\n\n"
                    + folder_line(folder)
                    + b"  large.alm: not converted, the disk is full,\n    the unfinished new map was removed\n"
                    + converted_count(0, 1) + DISK_FULL_ADVICE)
        expect_drop(h, "a disk that fills", [folder], [b"+\r", b"\r"], expected, 1)
        if os.listdir(small) != ["large.alm"]:
            raise CaseFailed(f"the small disk holds {os.listdir(small)}")

        done = h.run(["small/large.alm", "small/copy.alm", "+"])
        if done.returncode != 1 or not done.stdout.endswith(h.console(CAN_NOT_WRITE)):
            raise CaseFailed(f"the console program on a disk that fills: status {done.returncode}, {done.stdout[-80:]!r}")
        os.remove(h.path("small/copy.alm"))

        # No file can be made: nothing was begun, nothing is to be removed.
        os.remove(h.path("small/large.alm"))
        h.write("small/castle.alm", h.read("shallow.alm"))
        for filler in ("small/a", "small/b"):
            h.write(filler, b"")
        expected = (unicode_banner() + listing([(folder, ["castle.alm"])]) + DROP_QUESTION + b"+\n\n"
                    + folder_line(folder) + b"  castle.alm: not converted, the disk is full\n"
                    + converted_count(0, 1) + DISK_FULL_ADVICE)
        expect_drop(h, "a disk full at the start", [f"{folder}\\castle.alm"], [b"+\r", b"\r"], expected, 1)
    finally:
        unmount(small)


def wine_temporary_folder(h):
    """The Linux path of the folder GetTempPathW gives under Wine."""
    shown = subprocess.run(h.emulator + ["cmd", "/c", "echo %TEMP%"], env=h.env(), check=True,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).stdout.decode().strip()
    return subprocess.run(h.emulator + ["winepath", "-u", shown], env=h.env(), check=True,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).stdout.decode().strip()


@case
def dropped_maps_temporary_folder(h):
    """A map dragged out of a zip in Explorer arrives from the user's
    temporary folder: it is listed with the reason and not converted, and the
    maps beside it in the drop are."""
    if drop_mode_only(h):
        return SKIP
    temporary = os.path.join(wine_temporary_folder(h), f"Temp1_kovastep-{os.getpid()}.zip")
    os.makedirs(temporary, exist_ok=True)
    try:
        with open(os.path.join(temporary, "castle.alm"), "wb") as f:
            f.write(h.read("shallow.alm"))
        in_archive = windows_path(h, temporary)
        here = windows_path(h, h.dir)
        beside = windows_path(h, h.path("cross.alm"))
        expected = (unicode_banner() + DROP_HEADING
                    + folder_line(in_archive) + b"  castle.alm: in a temporary folder, will not be converted\n"
                    + folder_line(here) + b"  cross.alm\n"
                    + b"\nMaps in a temporary folder were opened straight from an archive, and new\n"
                    + b"maps there would be lost. Extract the archive first (\"Extract All\"), then\n"
                    + b"drop the maps from the extracted folder.\n"
                    + DROP_QUESTION + b"+\n\n"
                    + folder_line(in_archive) + b"  castle.alm: not converted,\n"
                    + b"    it is in a temporary folder (opened straight from an archive)\n"
                    + folder_line(here) + made_line("cross.alm", "cross1.alm")
                    + converted_count(1, 2))
        # Wine's C: comes before the Z: of the case's folder.
        expect_drop(h, "a map from a zip", [beside, in_archive + "\\castle.alm"], [b"+\r", b"\r"], expected, 1)
        if os.listdir(temporary) != ["castle.alm"]:
            raise CaseFailed(f"the temporary folder holds {os.listdir(temporary)}")
        expect_made_as_console_makes(h, [("cross.alm", "cross1.alm")])
    finally:
        shutil.rmtree(temporary, ignore_errors=True)


RUSSIAN_QUESTION = ("\nПовысить (+) или понизить (-) уровень каждого монстра?\n"
                    "Введите + или - и нажмите Enter: ").encode()
RUSSIAN_PRESS_ENTER = "\nНажмите Enter, чтобы закрыть это окно.\n".encode()


@case
def dropped_maps_russian(h):
    """On a Russian Windows the drop mode's own words are Russian, the closing
    prompt too; the banner stays as it is."""
    if drop_mode_only(h):
        return SKIP
    if not installed("ru_RU.UTF-8"):
        raise CaseFailed("no ru_RU.UTF-8 locale: scripts/install-deps makes it")
    env = dict(h.env(), LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8")
    os.makedirs(h.path("\u043a\u0430\u0440\u0442\u044b/\u0430\u043a\u0442 1"))
    h.write("\u043a\u0430\u0440\u0442\u044b/\u0430\u043a\u0442 1/level1.alm", h.read("shallow.alm"))
    h.write("notes.alm", b"not a map at all, but long enough for a header" * 2)
    h.write("empty.alm", b"")
    h.write("shallow1.alm", b"keep me")
    h.remember_source("shallow.alm")
    here = windows_path(h, h.dir)
    win = {name: windows_path(h, h.path(name)) for name in
           ("shallow.alm", "notes.alm", "nounits.alm", "empty.alm", "\u043a\u0430\u0440\u0442\u044b")}
    expected = (unicode_banner()
                + listing([(here, ["empty.alm", "notes.alm", "nounits.alm", "shallow.alm"])],
                          heading="\nКарты для преобразования:\n".encode())
                + laid_out(win["\u043a\u0430\u0440\u0442\u044b"] + ":", "карты (.alm) есть только во вложенных папках")
                + ("\nВложенные папки не просматриваются: перетащите на программу сами папки\n"
                   + "с картами.\n").encode()
                + RUSSIAN_QUESTION + b"+\n\n" + folder_line(here)
                + ("  empty.alm: не преобразована, файл пустой\n"
                   "  notes.alm: не преобразована, файл не является картой\n"
                   "  nounits.alm -> nounits1.alm: секция юнитов не найдена,\n"
                   "    карта скопирована без изменений\n"
                   "  shallow.alm -> shallow1 (2).alm: 6 монстров на уровень выше,\n"
                   "    3 уже на 4-м уровне\n"
                   "\nПреобразовано карт: 1 из 4.\n").encode())
    args = [win["shallow.alm"], win["notes.alm"], win["nounits.alm"], win["empty.alm"],
            win["\u043a\u0430\u0440\u0442\u044b"]]
    expect_drop(h, "in Russian", args, [b"+\r", b"\r"], expected, 1, env=env, question=RUSSIAN_QUESTION,
                press_enter=RUSSIAN_PRESS_ENTER)
    h.expect_file("shallow1.alm", b"keep me")
    h.expect_file("nounits1.alm", h.read("nounits.alm"))
    h.expect_absent("notes1.alm")
    h.expect_absent("empty1.alm")
    expect_made_as_console_makes(h, [("shallow.alm", "shallow1 (2).alm")])


@case
def dropped_keys_typed_early(h):
    """Keys typed before the question (here as soon as the banner shows) do
    not answer it: the question waits for keys typed after it."""
    if drop_mode_only(h):
        return SKIP
    screen, status = drop_on_console(h, [windows_path(h, h.path("shallow.alm"))], [b"-\r", b"\r"], early=b"+\r")
    if status != 0 or b"shallow.alm -> shallow1.alm: " not in screen:
        h.write("actual.screen", screen)
        raise CaseFailed(f"status {status}, screen ends {screen[-300:]!r}")
    h.expect_file("shallow1.alm", h.read("shallow.lowered.alm"))


@case
def dropped_map_killed_mid_map(h):
    """A drop ended by force in the middle of a map (Wine ends the process
    without Windows' close event when its terminal goes) leaves nothing under
    the new map's name: only its unfinished file, which the next drop of the
    same map removes before it makes the map whole."""
    if drop_mode_only(h):
        return SKIP
    os.mkdir(h.path("big"))
    subprocess.run(h.emulator + [h.fixtures, ".", "--swarm", "3000000"], cwd=h.path("big"), env=h.env(), check=True,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    folder = windows_path(h, h.path("big"))
    unfinished = h.path("big/swarm1.alm.unfinished")
    state = {"answered": False, "killed": False}

    def kill_once_begun(pid):
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if os.path.exists(unfinished) and os.path.getsize(unfinished) > 0:
                os.kill(pid, signal.SIGKILL)
                state["killed"] = True
                return
            time.sleep(0.002)

    def answer(output, pid):
        if not state["answered"] and DROP_QUESTION.strip() in as_read_on_terminal(output):
            state["answered"] = True
            threading.Thread(target=kill_once_begun, args=(pid,)).start()
            time.sleep(0.3)
            return b"+\r"
        return None

    run_in_terminal(h, own_console(h) + [folder], h.env(), answer=answer, quiet=QUIET_LIMIT, columns=400)
    if not state["killed"]:
        raise CaseFailed("the map was made before the process could be ended")
    if os.path.exists(h.path("big/swarm1.alm")):
        raise CaseFailed("a file has the new map's name though the map was never finished")
    screen, status = drop_on_console(h, [folder], [b"+\r", b"\r"])
    if b"  swarm.alm -> swarm1.alm: " not in screen or status != 0:
        h.write("actual.screen", screen)
        raise CaseFailed(f"the second drop: status {status}, screen ends {screen[-300:]!r}")
    if sorted(os.listdir(h.path("big"))) != ["swarm.alm", "swarm1.alm"]:
        raise CaseFailed(f"left in the folder: {sorted(os.listdir(h.path('big')))}")
    done = h.run(["big/swarm.alm", "reference.alm", "+"])
    if done.returncode != 0:
        raise CaseFailed(f"the console program: status {done.returncode}")
    h.expect_file("big/swarm1.alm", h.read("reference.alm"))


@case
def dropped_maps_interrupted(h):
    """Ctrl+C while maps are converted: the map at hand is finished, or its
    unfinished new file removed; the maps after it are not started; the
    screen says how many were made and which were not, and the window waits
    for Enter. Every new map on the disk is whole."""
    if drop_mode_only(h):
        return SKIP
    os.mkdir(h.path("many"))
    count = 150
    for n in range(1, count + 1):
        h.write(f"many/m{n}.alm", h.read("large.alm"))
    folder = windows_path(h, h.path("many"))
    keys = {"answered": False, "stopped": False, "closed": False}

    def answer(output, pid):
        screen = as_read_on_terminal(output)
        if not keys["answered"] and DROP_QUESTION.strip() in screen:
            keys["answered"] = True
            time.sleep(0.3)
            return b"+\r"
        if keys["answered"] and not keys["stopped"] and b" -> m" in screen:
            keys["stopped"] = True
            return b"\x03"
        if not keys["closed"] and PRESS_ENTER.strip() in screen:
            keys["closed"] = True
            time.sleep(0.3)
            return b"\r"
        return None

    output, status = run_in_terminal(h, own_console(h) + [folder], h.env(), answer=answer, quiet=QUIET_LIMIT,
                                     columns=400)
    # The console may show the typed Ctrl+C as "^C" wherever the cursor was.
    screen = as_read_on_terminal(output).decode("utf-8", "replace").replace("^C", "")
    made = re.findall(r"^  (m\d+\.alm) -> (m\d+1(?: \(\d+\))?\.alm): ", screen, re.M)
    stopped = re.search(r"^Maps converted: (\d+) of (\d+)\.\nStopped: the (\d+) maps after (m\d+\.alm) were not "
                        r"started\nDrop the same maps again", screen, re.M)
    if status != 1 or not stopped or not made:
        h.write("actual.screen", screen.encode())
        raise CaseFailed(f"status {status}, {len(made)} maps said to be made, screen ends {screen[-400:]!r}")
    converted, of, not_started, last = int(stopped[1]), int(stopped[2]), int(stopped[3]), stopped[4]
    at_hand = 1 if re.search(rf"^  {re.escape(last)}: not converted, the run was stopped,", screen, re.M) else 0
    if converted != len(made) or of != count or converted + at_hand + not_started != count or not_started == 0:
        h.write("actual.screen", screen.encode())
        raise CaseFailed(f"{converted} of {of} made, {at_hand} stopped, {not_started} not started, "
                         f"{len(made)} lines of made maps")
    whole = h.read("large.raised.alm")
    sources = {f"m{n}.alm" for n in range(1, count + 1)}
    made_names = {new for _, new in made}
    for name in sorted(set(os.listdir(h.path("many"))) - sources):
        if name not in made_names:
            raise CaseFailed(f"{name} is on the disk and was not said to be made")
    for new in made_names:
        h.expect_file(f"many/{new}", whole)


def wine_prefix(h):
    """The Wine prefix the case runs in."""
    return os.environ.get("WINEPREFIX") or os.path.expanduser("~/.wine")


def linux_path(h, windows_name):
    return subprocess.run(h.emulator + ["winepath", "-u", windows_name], env=h.env(), check=True,
                          stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).stdout.decode().strip()


@case
def dropped_maps_program_files(h):
    """Maps in a folder under Program Files that the program cannot write to:
    the advice says so (Windows is asked where Program Files is: the 32-bit
    program is told "Program Files (x86)" and finds the 64-bit folder in
    ProgramW6432)."""
    if drop_mode_only(h):
        return SKIP
    game = os.path.join(linux_path(h, "C:\\Program Files"), f"kovastep-e2e-{os.getpid()}")
    os.makedirs(game)
    try:
        with open(os.path.join(game, "castle.alm"), "wb") as f:
            f.write(h.read("shallow.alm"))
        if not mounted(h, "--bind", "-o", "ro", game, game):
            print("skipped: a read-only bind mount needs root")
            return SKIP
        try:
            folder = windows_path(h, game)
            expected = (unicode_banner() + listing([(folder, ["castle.alm"])]) + DROP_QUESTION + b"+\n\n"
                        + folder_line(folder) + b"  castle.alm: not converted, no permission to write to this folder\n"
                        + converted_count(0, 1)
                        + b"\nOnly an administrator may write to folders under Program Files. Copy the\n"
                        + b"maps to a folder of your own, such as Documents, and drop them from there.\n")
            expect_drop(h, "a folder under Program Files", [folder], [b"+\r", b"\r"], expected, 1)
        finally:
            unmount(game)
    finally:
        shutil.rmtree(game, ignore_errors=True)


@case
def dropped_map_by_two_paths(h):
    """One map reached by two paths (a drive letter mapped to its folder, as
    subst or a mapped network drive gives) is one map: listed and converted
    once."""
    if drop_mode_only(h):
        return SKIP
    drive = os.path.join(wine_prefix(h), "dosdevices", "k:")
    if os.path.lexists(drive):
        raise CaseFailed(f"{drive} is taken: the case maps K: itself")
    os.symlink(h.dir, drive)
    try:
        here = windows_path(h, h.dir)
        h.remember_source("shallow.alm")
        expected = (unicode_banner() + listing([("K:\\", ["shallow.alm"])]) + DROP_QUESTION + b"+\n\n"
                    + b"K:\\\n" + made_line("shallow.alm", "shallow1.alm") + converted_count(1, 1))
        expect_drop(h, "one map by two paths", ["K:\\shallow.alm", here + "\\shallow.alm"], [b"+\r", b"\r"],
                    expected, 0)
        h.expect_absent("shallow1 (2).alm")
        expect_made_as_console_makes(h, [("shallow.alm", "shallow1.alm")])
    finally:
        os.remove(drive)


@case
def dropped_map_held_open(h):
    """A map that another program holds open and lets nobody read: the drop
    mode names the likely cause and what to do."""
    if drop_mode_only(h):
        return SKIP
    map_path = windows_path(h, h.path("shallow.alm"))
    holder = subprocess.Popen(h.emulator + [h.hold_open, "--no-sharing", map_path], cwd=h.dir, env=h.env(),
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if holder.stdout.readline().strip() != b"open":
            raise CaseFailed(f"the holder did not open the map (status {holder.poll()})")
        here = windows_path(h, h.dir)
        expected = (unicode_banner() + listing([(here, ["shallow.alm"])]) + DROP_QUESTION + b"+\n\n"
                    + folder_line(here) + b"  shallow.alm: not converted, another program has it open\n"
                    + converted_count(0, 1)
                    + b"\nClose the program that has the map open (such as the map editor), then drop\n"
                    + b"the map again.\n")
        expect_drop(h, "a map held open", [map_path], [b"+\r", b"\r"], expected, 1)
        h.expect_absent("shallow1.alm")
    finally:
        holder.stdin.close()
        holder.wait(timeout=60)


@case
def map_held_open(h):
    """A map that another program holds open for writing, letting others
    read it (as the map editor holds the map it shows), is read and converted."""
    if windows_only(h):
        return SKIP
    holder = subprocess.Popen(h.emulator + [h.hold_open, windows_path(h, h.path("shallow.alm"))], cwd=h.dir,
                              env=h.env(), stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        if holder.stdout.readline().strip() != b"open":
            raise CaseFailed(f"the holder did not open the map (status {holder.poll()})")
        h.remember_source("shallow.alm")
        h.expect_run(["shallow.alm", "new.alm", "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE, 0)
        h.expect_file("new.alm", h.read("shallow.raised.alm"))
    finally:
        holder.stdin.close()
        holder.wait(timeout=60)


@case
def dropped_kinds_map(h):
    """A map of every kind of unit dropped, raised: the line counts the
    monsters moved, at the top and kept for want of a known template (by the
    levels sought), never the humans; what to do about the kept ones follows
    the count, in the player's language. The new map is the console's."""
    if drop_mode_only(h):
        return SKIP
    h.remember_source("kinds.alm")
    here = windows_path(h, h.dir)
    win = windows_path(h, h.path("kinds.alm"))
    english = (unicode_banner() + listing([(here, ["kinds.alm"])]) + DROP_QUESTION + b"+\n\n"
               + folder_line(here)
               + b"  kinds.alm -> kinds1.alm: 11 monsters one level up, 1 already at level 4,\n"
               + b"    10 kept: no level 2, 3 or 4 known for their kind\n"
               + converted_count(1, 1)
               + b"\nkovastep kept some monsters as they were: no monster of their kind is known\n"
               + b"at the level they would go to. To change one, set its level in the map\n"
               + b"editor: the editor picks the right monster for that level.\n")
    expect_drop(h, "in English", [win], [b"+\r", b"\r"], english, 0)
    expect_made_as_console_makes(h, [("kinds.alm", "kinds1.alm")])
    os.remove(h.path("kinds1.alm"))
    if not installed("ru_RU.UTF-8"):
        raise CaseFailed("no ru_RU.UTF-8 locale: scripts/install-deps makes it")
    env = dict(h.env(), LC_ALL="ru_RU.UTF-8", LANG="ru_RU.UTF-8")
    russian = (unicode_banner() + listing([(here, ["kinds.alm"])], heading="\nКарты для преобразования:\n".encode())
               + RUSSIAN_QUESTION + b"+\n\n" + folder_line(here)
               + ("  kinds.alm -> kinds1.alm: 11 монстров на уровень выше, 1 уже на 4-м уровне,\n"
                  "    10 оставлены как были: для их вида неизвестны уровни 2, 3 и 4\n"
                  "\nПреобразовано карт: 1 из 1.\n"
                  "\nНекоторых монстров kovastep оставил такими, как были: для их вида неизвестен\n"
                  "монстр нужного уровня. Чтобы изменить такого монстра, поменяйте его\n"
                  "уровень в редакторе карт: редактор сам подберёт нужного монстра.\n").encode())
    expect_drop(h, "in Russian", [win], [b"+\r", b"\r"], russian, 0, env=env, question=RUSSIAN_QUESTION,
                press_enter=RUSSIAN_PRESS_ENTER)
    h.expect_file("kinds1.alm", h.read("kinds.raised.alm"))
