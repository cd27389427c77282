#!/usr/bin/env python3
"""End-to-end cases for kovastep: each runs the built program in a fresh
folder and compares its console bytes, exit status and files byte for byte.

  run_e2e.py --program PATH --fixtures PATH --work DIR --case NAME
             [--emulator CMD...] [--platform linux|windows]

The folder of a failed case is kept (its path is printed); a passed case's
folder is removed. Exit status 0 passed, 1 failed, 77 skipped.
"""

import argparse
import os
import pty
import re
import resource
import select
import shutil
import signal
import socket
import subprocess
import sys
import threading

SKIP = 77


def frame_row(left, inside, right):
    assert len(inside) == 40, inside
    return bytes([left]) + inside.encode("ascii") + bytes([right]) + b"\n"


def line_row(left, right):
    return bytes([left]) + bytes([0xC4]) * 40 + bytes([right]) + b"\n"


BANNER = (
    b"\n\n"
    + line_row(0xDA, 0xBF)
    + frame_row(0xB3, " " * 12 + "KovaStep  v.1.1" + " " * 13, 0xB3)
    + frame_row(0xB3, " " * 12 + "(Light Edition)" + " " * 13, 0xB3)
    + frame_row(0xB3, " Changes level of monsters in range 1-4 ", 0xB3)
    + frame_row(0xB3, "  Does not affect human units and NPCs  ", 0xB3)
    + line_row(0xC3, 0xB4)
    + frame_row(0xB3, " " * 40, 0xB3)
    + frame_row(0xB3, "   for Allods, Allods 2, RoM and RoM2   ", 0xB3)
    + frame_row(0xB3, " " * 40, 0xB3)
    + line_row(0xC3, 0xB4)
    + frame_row(0xB3, "   Usage:  KOVASTEP map new_map <+/->   ", 0xB3)
    + line_row(0xC0, 0xD9)
)

UNICODE_FRAME = {0xDA: "┌", 0xBF: "┐", 0xC0: "└", 0xD9: "┘", 0xC4: "─", 0xB3: "│", 0xC3: "├", 0xB4: "┤"}

MISSING_ARGUMENTS = b"\nYou must enter source, destination and mode\nSample: KOVASTEP shallow.alm shallow1.alm +\n"
INCORRECT_MODE = b'\nIncorrect mode. Use "+" or "-" symbols only.\nSample: KOVASTEP cross.alm cross1.alm +\n'
SAME_NAMES = b"\nFilenames must be different\n"
NO_SOURCE = b"\nNo source file found. Terminating...\n"
NOT_A_MAP = b"\nSource file is not a map. Terminating...\n"
NOT_SUPPORTED = b"\nMap format is not supported. Terminating...\n"
CAN_NOT_READ = b"\nSource file can not be read. Terminating...\n"
CONVERTING = b"\nConverting in progress... "
DEST_EXISTS = b"\nDestination file already exists. Terminating...\n"
CAN_NOT_WRITE = b"\nDestination file can not be written. Terminating...\n"
DONE = b"Done!\n"
NO_CHANGES = b"Can not convert - no changes made!\n"

# Level echo of the shipped samples: monsters of levels 1 2 3 4 4 1 2 3 4 among
# other units; the layout 13 sample has every closing mark.
SAMPLE_ECHO = {"raise": b"2 3 4 4 4 2 3 4 4 ", "lower": b"1 1 2 3 3 1 1 2 3 "}


class CaseFailed(Exception):
    pass


class Harness:
    def __init__(self, args):
        self.program = os.path.abspath(args.program)
        self.fixtures = os.path.abspath(args.fixtures)
        self.emulator = args.emulator or []
        self.windows = args.platform == "windows"
        self.dir = os.path.join(os.path.abspath(args.work), args.case)
        self.sources = {}

    # --- the folder and its files -------------------------------------
    def prepare(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        os.makedirs(self.dir)
        subprocess.run(self.emulator + [self.fixtures, "."], cwd=self.dir, check=True,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def remember_source(self, name):
        """The source must hold the same bytes after the run."""
        self.sources[name] = self.read(name)

    # --- running the program ------------------------------------------
    def console(self, text):
        """Expected console bytes: text-mode line ends of the platform."""
        return text.replace(b"\n", b"\r\n") if self.windows else text

    def run(self, args, file_size_limit=None, pass_fds=(), shell_signals=False, stdout=subprocess.PIPE, closed=()):
        """Runs the program. With shell_signals it starts as a shell starts
        it, SIGPIPE and SIGXFSZ at their default actions; without, SIGXFSZ is
        ignored under a file-size limit. `closed` lists standard descriptors
        the program starts without."""
        def prepare_child():
            if shell_signals:
                signal.signal(signal.SIGPIPE, signal.SIG_DFL)
                signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            elif file_size_limit is not None:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
            for fd in closed:
                os.close(fd)

        done = subprocess.run(self.emulator + [self.program] + list(args), cwd=self.dir, env=self.env(),
                              stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                              preexec_fn=prepare_child, pass_fds=pass_fds, timeout=120)
        return done

    def env(self):
        """The environment of the program. Wine turns Unix file names into
        Windows ones by the locale's character set: a UTF-8 one, as a Linux
        user with Cyrillic file names has."""
        env = dict(os.environ)
        if self.emulator:
            env["LC_ALL"] = "C.UTF-8"
        return env

    def expect_run(self, args, stdout, status, **kwargs):
        done = self.run(args, **kwargs)
        if done.returncode < 0:
            self.expect_outcome(done, status)  # says which signal ended it
        expected = self.console(stdout)
        if done.stdout != expected:
            self.write("actual.stdout", done.stdout)
            self.write("expected.stdout", expected)
            raise CaseFailed(f"console differs\n  expected {expected!r}\n  actual   {done.stdout!r}")
        self.expect_outcome(done, status)

    def expect_outcome(self, done, status):
        """Status, standard error and sources of a run, its console aside."""
        if done.stderr:
            raise CaseFailed(f"standard error not empty: {done.stderr!r}")
        if done.returncode != status:
            killed = f" (killed by {signal.Signals(-done.returncode).name})" if done.returncode < 0 else ""
            raise CaseFailed(f"exit status {done.returncode}{killed}, expected {status}")
        for name, data in self.sources.items():
            if self.read(name) != data:
                raise CaseFailed(f"source {name} changed")

    # --- checks on files -----------------------------------------------
    def expect_file(self, name, data):
        actual = self.read(name)
        if actual != data:
            at = next((i for i, (a, b) in enumerate(zip(actual, data)) if a != b), min(len(actual), len(data)))
            raise CaseFailed(f"{name}: {len(actual)} bytes, expected {len(data)}; first difference at {at}")

    def expect_absent(self, name):
        if os.path.lexists(self.path(name)):
            raise CaseFailed(f"{name} exists but must not")


# --- the cases ------------------------------------------------------------
CASES = {}


def case(fn):
    CASES[fn.__name__] = fn
    return fn


def converted_run(h, source, dest, mode_arg, expected_name, echo, extra=()):
    h.remember_source(source)
    h.expect_run([source, dest, mode_arg, *extra], BANNER + CONVERTING + echo + DONE, 0)
    h.expect_file(dest, h.read(expected_name))


@case
def no_arguments(h):
    h.expect_run([], BANNER + MISSING_ARGUMENTS, 1)


@case
def missing_mode(h):
    h.expect_run(["shallow.alm", "new.alm"], BANNER + MISSING_ARGUMENTS, 1)
    h.expect_absent("new.alm")


@case
def bad_mode(h):
    h.expect_run(["shallow.alm", "new.alm", "x"], BANNER + INCORRECT_MODE, 1)
    h.expect_absent("new.alm")


@case
def empty_mode(h):
    h.expect_run(["shallow.alm", "new.alm", ""], BANNER + INCORRECT_MODE, 1)


@case
def extra_arguments(h):
    converted_run(h, "shallow.alm", "new.alm", "+", "shallow.raised.alm", SAMPLE_ECHO["raise"], extra=("x", "-"))


@case
def mode_with_suffix(h):
    converted_run(h, "shallow.alm", "new.alm", "-1", "shallow.lowered.alm", SAMPLE_ECHO["lower"])


@case
def same_names_case(h):
    # Neither file exists: nothing is opened before the names are compared.
    h.expect_run(["MAP.ALM", "map.alm", "+"], BANNER + SAME_NAMES, 1)
    h.expect_absent("map.alm")
    h.expect_absent("MAP.ALM")


@case
def same_names_dot(h):
    shutil.copy(h.path("shallow.alm"), h.path("map.alm"))
    h.remember_source("map.alm")
    h.expect_run(["map.alm", "./map.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1)


@case
def missing_source(h):
    h.expect_run(["nosuch.alm", "new.alm", "+"], BANNER + NO_SOURCE, 1)
    h.expect_absent("new.alm")


@case
def unreadable_source(h):
    if os.geteuid() == 0:
        # Root reads any file whatever its mode; a socket exists but no one
        # can open it as a file.
        listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        # Bound by its short relative name: socket paths are limited in length.
        here = os.getcwd()
        os.chdir(h.dir)
        try:
            listener.bind("locked.alm")
        finally:
            os.chdir(here)
    else:
        shutil.copy(h.path("shallow.alm"), h.path("locked.alm"))
        os.chmod(h.path("locked.alm"), 0)
    h.expect_run(["locked.alm", "new.alm", "+"], BANNER + NO_SOURCE, 1)
    h.expect_absent("new.alm")


@case
def not_a_map(h):
    h.write("text.alm", b"This is not a map at all, only some text.\n")
    h.remember_source("text.alm")
    h.expect_run(["text.alm", "new.alm", "+"], BANNER + NOT_A_MAP, 1)
    h.expect_absent("new.alm")


@case
def not_supported(h):
    data = bytearray(h.read("shallow.alm"))
    data[12] = 0x0B
    h.write("other.alm", bytes(data))
    h.expect_run(["other.alm", "new.alm", "+"], BANNER + NOT_SUPPORTED, 1)
    h.expect_absent("new.alm")


@case
def header_cut(h):
    h.write("cut.alm", h.read("shallow.alm")[:20])
    h.expect_run(["cut.alm", "new.alm", "+"], BANNER + CAN_NOT_READ, 1)
    h.expect_absent("new.alm")


@case
def stamp_missing(h):
    for size in (36, 39):
        h.write("cut.alm", h.read("shallow.alm")[:size])
        h.expect_run(["cut.alm", "new.alm", "-"], BANNER + CONVERTING + CAN_NOT_READ, 1)
        h.expect_absent("new.alm")


@case
def source_directory(h):
    os.mkdir(h.path("folder.alm"))
    # A folder opens on Linux but yields no bytes; Windows refuses to open it.
    expected = NO_SOURCE if h.windows else NOT_A_MAP
    h.expect_run(["folder.alm", "new.alm", "+"], BANNER + expected, 1)
    h.expect_absent("new.alm")


@case
def source_empty(h):
    h.write("empty.alm", b"")
    h.expect_run(["empty.alm", "new.alm", "+"], BANNER + NOT_A_MAP, 1)
    h.expect_absent("new.alm")


@case
def source_dev_null(h):
    device = "NUL" if h.windows else "/dev/null"
    h.expect_run([device, "new.alm", "+"], BANNER + NOT_A_MAP, 1)
    h.expect_absent("new.alm")


@case
def source_pipe(h):
    if h.windows:
        print("skipped: a Linux pipe passed by descriptor has no name the Windows program can open")
        return SKIP
    read_end, write_end = os.pipe()
    data = h.read("shallow.alm")
    writer = threading.Thread(target=lambda: (os.write(write_end, data), os.close(write_end)))
    writer.start()
    try:
        h.expect_run([f"/dev/fd/{read_end}", "new.alm", "+"], BANNER + CONVERTING + CAN_NOT_READ, 1,
                     pass_fds=(read_end,))
    finally:
        os.close(read_end)
        writer.join()
    h.expect_absent("new.alm")


def expect_destination_kept(h, source, destination):
    """A destination name that is taken: the run stops, the file stays as it was."""
    h.write(destination, b"keep me")
    h.remember_source(source)
    h.expect_run([source, destination, "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_file(destination, b"keep me")


@case
def existing_destination(h):
    expect_destination_kept(h, "shallow.alm", "taken.alm")


@case
def dangling_link_destination(h):
    os.symlink("target.alm", h.path("link.alm"))
    h.expect_run(["shallow.alm", "link.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_absent("target.alm")
    if os.readlink(h.path("link.alm")) != "target.alm":
        raise CaseFailed("link changed")


@case
def link_to_file_destination(h):
    h.write("target.alm", b"keep me")
    os.symlink("target.alm", h.path("link.alm"))
    h.expect_run(["shallow.alm", "link.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_file("target.alm", b"keep me")


@case
def missing_destination_folder(h):
    h.expect_run(["shallow.alm", "nofolder/new.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_absent("nofolder")


@case
def no_units(h):
    h.remember_source("nounits.alm")
    h.expect_run(["nounits.alm", "new.alm", "+"], BANNER + CONVERTING + NO_CHANGES, 0)
    h.expect_file("new.alm", h.read("nounits.alm"))


# The shipped samples under both modes: (case, source, mode, expected file).
for _name, _source, _mode, _expected in (
    ("sample13_raise", "shallow", "+", "raised"),
    ("sample13_lower", "shallow", "-", "lowered"),
    ("sample10_raise", "cross", "+", "raised"),
    ("sample10_lower", "cross", "-", "lowered"),
):
    CASES[_name] = (lambda source, mode, expected: lambda h: converted_run(
        h, f"{source}.alm", f"{source}1.alm", mode, f"{source}.{expected}.alm",
        SAMPLE_ECHO["raise" if mode == "+" else "lower"]))(_source, _mode, _expected)


@case
def unusual_records(h):
    # A missing closing mark prints "+" right after that record's level.
    converted_run(h, "unusual.alm", "up.alm", "+", "unusual.raised.alm", b"3 +4 2 +")
    converted_run(h, "unusual.alm", "down.alm", "-", "unusual.lowered.alm", b"1 +3 1 +")


@case
def write_failure_mid_copy(h, shell_signals=False):
    # The file may not grow past 100000 bytes, well before the units section:
    # the copy fails while the first blocks are written, before any echo.
    limit = 100000
    h.remember_source("large.alm")
    h.expect_run(["large.alm", "new.alm", "+"], BANNER + CONVERTING + CAN_NOT_WRITE, 1, file_size_limit=limit,
                 shell_signals=shell_signals)
    h.expect_file("new.alm", h.read("large.raised.alm")[:limit])


@case
def write_failure_at_close(h, shell_signals=False):
    # The whole small map waits in the destination's buffer: the failure shows
    # only when it is written out at close, after the whole echo.
    limit = 4096
    h.remember_source("shallow.alm")
    h.expect_run(["shallow.alm", "new.alm", "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + CAN_NOT_WRITE, 1,
                 file_size_limit=limit, shell_signals=shell_signals)
    h.expect_file("new.alm", h.read("shallow.raised.alm")[:limit])


# The same limits with SIGXFSZ at its default action, as a shell leaves it: the
# refused write is a write failure like any other, not the end of the process.
def with_shell_signals(limited_case):
    def run(h):
        if h.windows:
            print("skipped: Windows has no file-size signal; under Wine its default action ends the Linux "
                  "process that hosts the program, which no Windows program can prevent")
            return SKIP
        return limited_case(h, shell_signals=True)
    return run


CASES["write_failure_mid_copy_shell_signals"] = with_shell_signals(write_failure_mid_copy)
CASES["write_failure_at_close_shell_signals"] = with_shell_signals(write_failure_at_close)


# The console is a side channel: whatever becomes of it, the crowded map's copy
# completes, exact, with status 0. Its echo is longer than a pipe holds, so
# the program writes to the console after a reader has gone.
def crowded_copy(h, **run_args):
    h.remember_source("crowded.alm")
    done = h.run(["crowded.alm", "new.alm", "+"], shell_signals=True, **run_args)
    h.expect_outcome(done, 0)
    h.expect_file("new.alm", h.read("crowded.raised.alm"))


@case
def console_reader_leaves_after_first_byte(h):
    read_end, write_end = os.pipe()
    first = []

    def reader():
        first.append(os.read(read_end, 1))
        os.close(read_end)

    thread = threading.Thread(target=reader)
    thread.start()
    try:
        crowded_copy(h, stdout=write_end)
    finally:
        os.close(write_end)
        thread.join()
    if first != [h.console(BANNER)[:1]]:
        raise CaseFailed(f"the reader got {first!r}, not the banner's first byte")


@case
def console_reader_gone(h):
    # A reader that has gone before the program starts, as in "| true".
    read_end, write_end = os.pipe()
    os.close(read_end)
    try:
        crowded_copy(h, stdout=write_end)
    finally:
        os.close(write_end)


@case
def console_full_device(h):
    with open("/dev/full", "wb") as device:
        crowded_copy(h, stdout=device)


# Closed standard descriptors: the files opened next must not take their
# numbers, or the console text would go into the destination.
for _name, _closed in (("console_closed", (1,)), ("console_and_input_closed", (0, 1))):
    CASES[_name] = (lambda closed: lambda h: crowded_copy(h, stdout=subprocess.DEVNULL, closed=closed))(_closed)


@case
def wildcard_argument(h):
    # Expanded, *.alm would shift the mode argument; as typed, it names no file.
    h.expect_run(["*.alm", "new.alm", "+"], BANNER + NO_SOURCE, 1)
    h.expect_absent("new.alm")


@case
def quoted_argument_with_space(h):
    shutil.copy(h.path("shallow.alm"), h.path("my map.alm"))
    converted_run(h, "my map.alm", "my new map.alm", "+", "shallow.raised.alm", SAMPLE_ECHO["raise"])


def run_in_terminal(h, command, env):
    """Runs a command with its standard output on a pseudo-terminal."""
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(h.dir)
        os.execvpe(command[0], command, env)
    output = b""
    while True:
        ready, _, _ = select.select([master], [], [], 60)
        if not ready:
            break
        try:
            chunk = os.read(master, 4096)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
    _, status = os.waitpid(pid, 0)
    os.close(master)
    return output, os.waitstatus_to_exitcode(status)


def unicode_banner():
    return "".join(UNICODE_FRAME.get(c, chr(c)) for c in BANNER).encode("utf-8")


@case
def terminal_banner(h):
    if h.windows:
        return windows_console_banner(h)
    # The terminal turns each line end into CR LF.
    for locale_name, banner in (("C.UTF-8", unicode_banner()), ("C", BANNER)):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LC_ALL": locale_name}
        output, status = run_in_terminal(h, [h.program], env)
        expected = (banner + MISSING_ARGUMENTS).replace(b"\n", b"\r\n")
        if output != expected:
            raise CaseFailed(f"terminal output under {locale_name} differs:\n  expected {expected!r}\n  actual   {output!r}")
        if status != 1:
            raise CaseFailed(f"exit status {status}, expected 1")


# Wine's console draws on the terminal with escape sequences: it hides and
# shows the cursor, clears the rest of the line and moves the cursor forward
# over it instead of writing a trailing space, and ends its lines with CR LF,
# which the terminal sends on as CR CR LF. What a user reads is the text with
# each forward move as that many blanks.
CURSOR_FORWARD = re.compile(rb"\x1b\[([0-9]*)C")
TERMINAL_CONTROL = re.compile(rb"\x1b\[[0-9;?]*[A-Za-z]")


def as_read_on_terminal(output):
    text = CURSOR_FORWARD.sub(lambda m: b" " * int(m.group(1) or b"1"), output)
    return re.sub(rb"\r+\n", b"\n", TERMINAL_CONTROL.sub(b"", text))


def windows_console_banner(h):
    """The program on Wine's console on a terminal: the frame must arrive as
    the box-drawing characters whatever the console's code page, once as
    Wine's console starts and once after chcp 65001."""
    windows_program = subprocess.run(h.emulator + ["winepath", "-w", h.program], env=h.env(), check=True,
                                     stdin=subprocess.DEVNULL, stdout=subprocess.PIPE).stdout.decode().strip()
    # The converted sample shows the level echo on the console as well.
    args = ["shallow.alm", "new.alm", "+"]
    expected = unicode_banner() + CONVERTING + SAMPLE_ECHO["raise"] + DONE
    for name, command in (
        ("as Wine's console starts", h.emulator + [h.program] + args),
        ("after chcp 65001", h.emulator + ["cmd", "/c", f"chcp 65001 >nul & {windows_program} " + " ".join(args)]),
    ):
        if os.path.exists(h.path("new.alm")):
            os.remove(h.path("new.alm"))
        output, status = run_in_terminal(h, command, h.env())
        if as_read_on_terminal(output) != expected:
            raise CaseFailed(f"console {name} shows\n  {as_read_on_terminal(output)!r}\nexpected\n  {expected!r}")
        if status != 0:
            raise CaseFailed(f"exit status {status} {name}, expected 0")
        h.expect_file("new.alm", h.read("shallow.raised.alm"))


# Names a map maker may give a map: (case, source, destination).
NAMED_MAPS = {
    "names_cyrillic": ("карта.alm", "новая карта.alm"),
    "names_japanese": ("日本の地図.alm", "新しい地図.alm"),
    "names_accented_with_spaces": ("Carte élevée n°1.alm", "Straße über Öl.alm"),
}


def named_maps_run(source, destination):
    def run_case(h):
        shutil.copy(h.path("shallow.alm"), h.path(source))
        converted_run(h, source, destination, "+", "shallow.raised.alm", SAMPLE_ECHO["raise"])
    return run_case


for _name, (_source, _destination) in NAMED_MAPS.items():
    CASES[_name] = named_maps_run(_source, _destination)


@case
def names_cyrillic_existing_destination(h):
    shutil.copy(h.path("shallow.alm"), h.path("карта.alm"))
    expect_destination_kept(h, "карта.alm", "занято.alm")


@case
def names_same_but_ascii_case(h):
    # Only A to Z are folded, also among other letters.
    h.expect_run(["Карта.ALM", "Карта.alm", "+"], BANNER + SAME_NAMES, 1)
    h.expect_absent("Карта.alm")


@case
def names_long_path(h):
    # A folder path of over 260 characters, which Windows takes only from a
    # program that declares itself long-path aware.
    folder = h.path("/".join(["folder-of-maps-" + "x" * 35] * 6))
    os.makedirs(folder)
    shutil.copy(h.path("shallow.alm"), os.path.join(folder, "карта.alm"))
    source, dest = os.path.join(folder, "карта.alm"), os.path.join(folder, "новая.alm")
    if len(dest) <= 260:
        raise CaseFailed(f"path of {len(dest)} characters is not long enough")
    h.expect_run([source, dest, "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE, 0)
    h.expect_file(os.path.relpath(dest, h.dir), h.read("shallow.raised.alm"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--fixtures", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--case", required=True, choices=sorted(CASES))
    parser.add_argument("--emulator", nargs="+")
    parser.add_argument("--platform", choices=("linux", "windows"), default="linux")
    args = parser.parse_args()

    h = Harness(args)
    h.prepare()
    try:
        result = CASES[args.case](h)
    except CaseFailed as failure:
        print(f"FAILED {args.case}: {failure}\n  folder kept: {h.dir}")
        return 1
    if result == SKIP:
        shutil.rmtree(h.dir, ignore_errors=True)
        return SKIP
    shutil.rmtree(h.dir, ignore_errors=True)
    print(f"passed {args.case}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
