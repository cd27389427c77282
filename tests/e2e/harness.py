"""The end-to-end harness: the expected console texts, one case's folder and
runs of the program in it, and the table of cases that the area modules fill.
"""

import functools
import os
import resource
import shutil
import signal
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts"))
from script_support import StillRunning, run_on_terminal  # noqa: E402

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
        self.stop_at_destination = args.stop_at_destination and os.path.abspath(args.stop_at_destination)
        self.fail_allocation = getattr(args, "fail_allocation", None) and os.path.abspath(args.fail_allocation)
        self.hold_open = args.hold_open and os.path.abspath(args.hold_open)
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

    def run(self, args, file_size_limit=None, pass_fds=(), shell_signals=False, stdout=subprocess.PIPE, closed=(),
            umask=None):
        """Runs the program. With shell_signals it starts as a shell starts
        it, SIGPIPE and SIGXFSZ at their default actions; without, SIGXFSZ is
        ignored under a file-size limit. `closed` lists standard descriptors
        the program starts without."""
        def prepare_child():
            if umask is not None:
                os.umask(umask)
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


def expect_destination_kept(h, source, destination):
    """A destination name that is taken: the run stops, the file stays as it was."""
    h.write(destination, b"keep me")
    h.remember_source(source)
    h.expect_run([source, destination, "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_file(destination, b"keep me")


def run_in_terminal(h, command, env, answer=None, stdout_file=None, quiet=60, columns=None):
    """Runs a command in the case's folder with its standard output on a
    pseudo-terminal, or in `stdout_file` with the terminal left as its other
    streams (script_support.run_on_terminal)."""
    try:
        return run_on_terminal(command, env=env, cwd=h.dir, answer=answer, stdout_file=stdout_file, quiet=quiet,
                               columns=columns)
    except StillRunning as still:
        raise CaseFailed(str(still))


def run_with_terminal(h, command, env, on_terminal):
    """Runs a command with the standard streams listed in on_terminal (0, 1,
    2) on a pseudo-terminal; standard input otherwise from /dev/null, output
    and error otherwise into pipes. Returns what the terminal showed and the
    finished process, with the pipes' bytes."""
    master, slave = os.openpty()
    streams = [slave if fd in on_terminal else default
               for fd, default in enumerate((subprocess.DEVNULL, subprocess.PIPE, subprocess.PIPE))]
    shown = []

    def read_terminal():
        while True:
            try:
                chunk = os.read(master, 4096)
            except OSError:  # every end of the terminal is closed
                return
            if not chunk:
                return
            shown.append(chunk)

    reader = threading.Thread(target=read_terminal)
    reader.start()
    try:
        done = subprocess.run(command, cwd=h.dir, env=env, stdin=streams[0], stdout=streams[1], stderr=streams[2],
                              timeout=120)
    finally:
        os.close(slave)
        reader.join()
        os.close(master)
    return b"".join(shown), done


def mounted(h, *args):
    """Mounts as root can; False where this user cannot."""
    return subprocess.run(["mount", *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def unmount(path):
    """Unmounts what `mounted` mounted. A loop device lets go of its image
    some time after its own file system is unmounted, so the file system that
    holds the image may be busy for a moment: it is tried again for ten
    seconds, then detached lazily, to go once nothing holds it."""
    deadline = time.monotonic() + 10
    while subprocess.run(["umount", path], stdin=subprocess.DEVNULL, capture_output=True).returncode != 0:
        if time.monotonic() > deadline:
            subprocess.run(["umount", "--lazy", path], check=True)
            return
        time.sleep(0.1)


@functools.cache
def installed_locales():
    return frozenset(subprocess.run(["locale", "-a"], capture_output=True, text=True).stdout.split())


def installed(locale_name):
    """Whether `locale -a` lists the locale, which it names as the C library
    does: "ru_RU.KOI8-R" as "ru_RU.koi8r"."""
    language, _, charset = locale_name.partition(".")
    wanted = language + ("." + "".join(c for c in charset.lower() if c.isalnum()) if charset else "")
    return wanted in installed_locales()


def unicode_banner(charset="utf-8"):
    """The banner with its frame in box-drawing characters, in `charset`."""
    return "".join(UNICODE_FRAME.get(c, chr(c)) for c in BANNER).encode(charset)


# What a terminal with no box-drawing characters of its own is shown.
ASCII_FRAME = {0xDA: b"+", 0xBF: b"+", 0xC0: b"+", 0xD9: b"+", 0xC3: b"+", 0xB4: b"+", 0xC4: b"-", 0xB3: b"|"}


def ascii_banner():
    return b"".join(ASCII_FRAME.get(c, bytes([c])) for c in BANNER)
