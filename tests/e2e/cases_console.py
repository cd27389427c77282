"""Cases of the console: readers that leave, closed and full consoles, the
banner on a terminal, and a console that shows each text as it is printed.
"""

import os
import pty
import resource
import select
import signal
import subprocess
import threading
import time

from harness import (
    BANNER, CAN_NOT_READ, CAN_NOT_WRITE, CASES, CONVERTING, CaseFailed, DONE, MISSING_ARGUMENTS, SAMPLE_ECHO, SKIP,
    ascii_banner,
    case, installed, run_in_terminal, run_with_terminal, unicode_banner,
)
from cases_windows import as_read_on_terminal, windows_console_banner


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
def closed_console(closed):
    def run(h):
        if h.windows and 0 in closed:
            # Wine itself takes the two free numbers for descriptors of its
            # own, its sockets to the server among them, and the console text
            # the program writes there breaks Wine's requests ("Protocol
            # error"): a fault of the emulation, which a Windows process, with
            # no such numbers to hand out, does not have.
            print("skipped: under Wine, closed descriptors 0 and 1 are taken by Wine's own")
            return SKIP
        return crowded_copy(h, stdout=subprocess.DEVNULL, closed=closed)
    return run


for _name, _closed in (("console_closed", (1,)), ("console_and_input_closed", (0, 1))):
    CASES[_name] = closed_console(_closed)


def expect_terminal_banner(h, variables, banner):
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), **variables}
    output, status = run_in_terminal(h, [h.program], env)
    # The terminal turns each line end into CR LF.
    expected = (banner + MISSING_ARGUMENTS).replace(b"\n", b"\r\n")
    if output != expected:
        raise CaseFailed(f"terminal output under {variables} differs:\n  expected {expected!r}\n  actual   {output!r}")
    if status != 1:
        raise CaseFailed(f"exit status {status}, expected 1")


@case
def terminal_banner(h):
    """On a terminal the frame is drawn in what the locale's charset has: box
    drawing in UTF-8 or KOI8, ASCII in any other charset or with none set.
    Where a locale is not installed here its name decides, with the same
    frame (terminal_banner_locale_not_installed)."""
    if h.windows:
        return windows_console_banner(h)
    for variables, banner in (
        ({"LC_ALL": "C.UTF-8"}, unicode_banner()),
        ({"LC_ALL": "C"}, ascii_banner()),
        ({"LANG": "POSIX"}, ascii_banner()),
        ({}, ascii_banner()),
        ({"LANG": "ru_RU.KOI8-R"}, unicode_banner("koi8_r")),
        ({"LC_CTYPE": "uk_UA.KOI8-U", "LANG": "C"}, unicode_banner("koi8_u")),
        ({"LC_ALL": "ru_RU.CP1251"}, ascii_banner()),
    ):
        named = next((variables[v] for v in ("LC_ALL", "LC_CTYPE", "LANG") if variables.get(v)), "C")
        print(f"  {named}: {'installed' if installed(named) else 'not installed, read from its name'}")
        expect_terminal_banner(h, variables, banner)


# The frame follows standard output alone, whatever the other two streams and
# the locale are: a file or pipe keeps the tool's bytes.
def frame_with_terminal_on(on_terminal, expected_console, locale="C.UTF-8"):
    def run_case(h):
        if h.windows and locale != "C.UTF-8":
            print("skipped: the Windows program asks its console, not the locale")
            return SKIP
        env = dict(h.env(), LC_ALL=locale)
        shown, done = run_with_terminal(h, h.emulator + [h.program], env, on_terminal)
        if 1 in on_terminal:
            # A Linux terminal turns each line end into CR LF; Wine's console
            # draws with escape sequences.
            screen = as_read_on_terminal(shown) if h.windows else shown
            expected_screen = expected_console if h.windows else expected_console.replace(b"\n", b"\r\n")
            expected_pipe = None
        else:
            screen, expected_screen, expected_pipe = shown, b"", h.console(expected_console)
        if screen != expected_screen or done.stdout != expected_pipe:
            raise CaseFailed(f"expected on the terminal {expected_screen!r}\n  and in the pipe {expected_pipe!r}\n"
                             f"  got {screen!r}\n  and {done.stdout!r}")
        if done.stderr:
            raise CaseFailed(f"standard error not empty: {done.stderr!r}")
        if done.returncode != 1:
            raise CaseFailed(f"exit status {done.returncode}, expected 1")
    return run_case


CASES["frame_output_terminal_input_null"] = frame_with_terminal_on({1}, unicode_banner() + MISSING_ARGUMENTS)
CASES["frame_output_pipe_input_terminal"] = frame_with_terminal_on({0, 2}, BANNER + MISSING_ARGUMENTS)
for _name, _locale in (("koi8", "ru_RU.KOI8-R"), ("ascii", "C")):
    CASES[f"frame_output_pipe_locale_{_name}"] = frame_with_terminal_on({0, 2}, BANNER + MISSING_ARGUMENTS, _locale)


@case
def terminal_banner_locale_not_installed(h):
    """A locale that is named but not installed cannot be loaded; its name
    still says which charset the terminal shows. The first of LC_ALL,
    LC_CTYPE and LANG that is set and not empty is the one that counts."""
    if h.windows:
        print("skipped: the Windows program asks its console, not the locale")
        return SKIP
    for variables, banner in (
        ({"LANG": "xx_XX.UTF-8"}, unicode_banner()),
        ({"LC_ALL": "", "LC_CTYPE": "xx_XX.utf8", "LANG": "C"}, unicode_banner()),
        ({"LC_ALL": "xx_XX.ISO-8859-1", "LANG": "C.UTF-8"}, ascii_banner()),
        ({"LANG": "xx_XX.koi8r"}, unicode_banner("koi8_r")),
        ({"LC_CTYPE": "xx_XX.KOI8-U", "LANG": "C.UTF-8"}, unicode_banner("koi8_u")),
        ({"LC_ALL": "xx_XX.CP1251"}, ascii_banner()),
        ({"LANG": "xx_XX"}, ascii_banner()),
    ):
        expect_terminal_banner(h, variables, banner)


# --- a console that keeps up -------------------------------------------------
# Each text must show as it is printed, not when the copy ends: a map of
# gigabytes with its units near the start would show the banner alone all
# along, and an interrupted run nothing after it.

def stopping_env(h, **more):
    """The environment with the library that stops the program preloaded."""
    env = {**h.env(), "LD_PRELOAD": h.stop_at_destination, **more}
    # The sanitizers' runtime wants to come before any preloaded library.
    env["ASAN_OPTIONS"] = ":".join(filter(None, (env.get("ASAN_OPTIONS"), "verify_asan_link_order=0")))
    return env


def run_stopping(h, args, env, at_stop, signal_at=None):
    """Runs the program under the library that stops it, its console in
    console.txt; calls at_stop(n) at its n-th stop (from 0) and lets it go
    on. With signal_at=(n, signal), that signal is sent at the n-th stop.
    Returns the status, the standard error and how many stops there were."""
    with open(h.path("console.txt"), "wb") as console:
        program = subprocess.Popen([h.program, *args], cwd=h.dir, env=env, stdin=subprocess.DEVNULL, stdout=console,
                                   stderr=subprocess.PIPE)
    stops = 0
    try:
        while True:
            _, status = os.waitpid(program.pid, os.WUNTRACED)
            if not os.WIFSTOPPED(status):
                break
            at_stop(stops)
            if signal_at and signal_at[0] == stops:
                os.kill(program.pid, signal_at[1])
            stops += 1
            os.kill(program.pid, signal.SIGCONT)
        stderr = program.stderr.read()
    finally:
        if os.WIFSTOPPED(status):
            program.kill()
            os.waitpid(program.pid, 0)
        program.stderr.close()
    return os.waitstatus_to_exitcode(status), stderr, stops


@case
def console_before_source_opens(h):
    """Redirected to a file, the banner is there before the source is opened:
    the preloaded library stops the program just before it opens the map."""
    if h.windows:
        print("skipped: the library that stops the program is a Linux one")
        return SKIP
    shown = []
    status, stderr, stops = run_stopping(h, ["shallow.alm", "new.alm", "+"],
                                         stopping_env(h, KOVASTEP_STOP_AT_SOURCE="1"),
                                         lambda n: shown.append(h.read("console.txt")) if n == 0 else None)
    # Before the source opens, before the destination is made, before its first block.
    if stops != 3 or shown != [BANNER]:
        raise CaseFailed(f"{stops} stops; while the source was being opened the console file held {shown!r}")
    if stderr or status != 0:
        raise CaseFailed(f"status {status}, standard error {stderr!r}")
    h.expect_file("console.txt", BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE)
    h.expect_file("new.alm", h.read("shallow.raised.alm"))


@case
def source_fifo_without_writer(h):
    """A FIFO that no one writes to is refused at once, as a FIFO is once a
    writer appears, before the destination is made."""
    if h.windows:
        print("skipped: a FIFO is a Linux one")
        return SKIP
    os.mkfifo(h.path("waiting.alm"))
    started = time.monotonic()
    h.expect_run(["waiting.alm", "new.alm", "+"], BANNER + CONVERTING + CAN_NOT_READ, 1)
    if time.monotonic() - started > 30:
        raise CaseFailed("the program waited for a writer")
    h.expect_absent("new.alm")


@case
def source_cut_short(h):
    """A source cut short while it is read is a read failure, not "Done!":
    the preloaded library stops the program once the header is read, and the
    case cuts the map before the copy begins. The part written stays, a
    prefix of the map, as every failure during the copy leaves it."""
    if h.windows:
        print("skipped: the library that stops the program is a Linux one")
        return SKIP
    h.write("cut.alm", h.read("large.alm"))
    kept = 100000
    # At the first stop, before the destination is made.
    status, stderr, _ = run_stopping(h, ["cut.alm", "new.alm", "+"], stopping_env(h),
                                     lambda n: os.truncate(h.path("cut.alm"), kept) if n == 0 else None)
    if stderr or status != 1:
        raise CaseFailed(f"status {status}, standard error {stderr!r}")
    shown = h.read("console.txt")
    if not shown.startswith(BANNER + CONVERTING) or not shown.endswith(CAN_NOT_READ):
        raise CaseFailed(f"console {shown[len(BANNER):]!r}")
    h.expect_file("new.alm", h.read("large.raised.alm")[:kept])


@case
def terminal_closed_during_copy(h):
    """Closing the terminal window during a run (a hang-up) does not end the
    copy: the console is a side channel."""
    if h.windows:
        print("skipped: a hang-up is a Linux signal")
        return SKIP
    pid, master = pty.fork()
    if pid == 0:
        os.chdir(h.dir)
        os.execve(h.program, [h.program, "large.alm", "new.alm", "+"], stopping_env(h))
    try:
        _, status = os.waitpid(pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            raise CaseFailed(f"the program ended ({status:#x}) before the destination")
        # The window closes: the terminal's master end goes, and the kernel
        # sends the program a hang-up.
        os.close(master)
        master = None
        os.kill(pid, signal.SIGCONT)
        _, status = os.waitpid(pid, os.WUNTRACED)
        if os.WIFSTOPPED(status):
            os.kill(pid, signal.SIGCONT)
            _, status = os.waitpid(pid, 0)
    finally:
        if master is not None:
            os.close(master)
    if os.waitstatus_to_exitcode(status) != 0:
        code = os.waitstatus_to_exitcode(status)
        raise CaseFailed(f"exit status {code}" + (f" ({signal.Signals(-code).name})" if code < 0 else ""))
    h.expect_file("new.alm", h.read("large.raised.alm"))


def common_length(a, b):
    return next((i for i, (x, y) in enumerate(zip(a, b)) if x != y), min(len(a), len(b)))


class TerminalRun:
    """The program on a UTF-8 terminal."""
    banner = unicode_banner()
    line_end = b"\r\n"

    def __init__(self, h, args, env):
        self.pid, self.master = pty.fork()
        if self.pid == 0:
            os.chdir(h.dir)
            os.execve(h.program, [h.program, *args], {**env, "LC_ALL": "C.UTF-8"})
        self.output = b""

    def shown(self, size=None, wait=10):
        """What the terminal has received: `size` bytes, or all the program
        sends until it closes the terminal. Bytes written reach the
        terminal's reader a moment later; bytes kept back never come."""
        while size is None or len(self.output) < size:
            ready, _, _ = select.select([self.master], [], [], wait)
            if not ready:
                break
            try:
                chunk = os.read(self.master, 4096)
            except OSError:
                break
            if not chunk:
                break
            self.output += chunk
        return self.output

    def finish(self):
        output = self.shown(wait=60)
        _, status = os.waitpid(self.pid, 0)
        self.pid = None
        return output, os.waitstatus_to_exitcode(status)

    def close(self):
        if self.pid is not None:
            os.kill(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)
        os.close(self.master)


class FileRun:
    """The program with its standard output redirected to a file."""
    banner = BANNER
    line_end = b"\n"

    def __init__(self, h, args, env):
        self.h = h
        with open(h.path("console.txt"), "wb") as console:
            self.program = subprocess.Popen([h.program, *args], cwd=h.dir, env=env, stdin=subprocess.DEVNULL,
                                            stdout=console, stderr=subprocess.PIPE)
        self.pid = self.program.pid

    def shown(self, size=None):
        return self.h.read("console.txt")

    def finish(self):
        _, stderr = self.program.communicate(timeout=120)
        if stderr:
            raise CaseFailed(f"standard error not empty: {stderr!r}")
        return self.shown(), self.program.returncode

    def close(self):
        if self.program.poll() is None:
            self.program.kill()
            self.program.wait()


@case
def console_while_copying(h):
    """A preloaded library stops the program just before it creates the
    destination, where "Converting in progress... " must show, and just
    before it writes the destination's first block, where the levels of that
    block, here the sample's whole echo, must show as well: on a terminal and
    in a file alike. "Done!" follows once it goes on."""
    if h.windows:
        print("skipped: the library that stops the program is a Linux one")
        return SKIP
    env = stopping_env(h)
    for kind in (TerminalRun, FileRun):
        if os.path.exists(h.path("new.alm")):
            os.remove(h.path("new.alm"))
        stops = (
            ("before the destination is created", kind.banner + CONVERTING, None),
            ("before the first block is written", kind.banner + CONVERTING + SAMPLE_ECHO["raise"], b""),
        )
        run = kind(h, ["shallow.alm", "new.alm", "+"], env)
        try:
            for where, text, destination in stops:
                _, status = os.waitpid(run.pid, os.WUNTRACED)
                if not os.WIFSTOPPED(status):
                    raise CaseFailed(f"{kind.__name__}: the program ended ({status:#x}) instead of stopping {where}")
                expected = text.replace(b"\n", kind.line_end)
                shown = run.shown(len(expected))
                if shown != expected:
                    at = common_length(shown, expected)
                    raise CaseFailed(f"{kind.__name__}: {where} the console showed {shown[at:]!r} after "
                                     f"{at} expected bytes, not {expected[at:]!r}")
                # The stops are where they say: the destination not there yet, then empty.
                if destination is None:
                    h.expect_absent("new.alm")
                else:
                    h.expect_file("new.alm", destination)
                os.kill(run.pid, signal.SIGCONT)
            output, status = run.finish()
        finally:
            run.close()
        expected = (kind.banner + CONVERTING + SAMPLE_ECHO["raise"] + DONE).replace(b"\n", kind.line_end)
        if output != expected or status != 0:
            at = common_length(output, expected)
            raise CaseFailed(f"{kind.__name__}: at the end the console showed {output[at:]!r} after {at} expected "
                             f"bytes, not {expected[at:]!r}; status {status}")
        h.expect_file("new.alm", h.read("shallow.raised.alm"))


@case
def console_nonblocking_pipe(h):
    """Standard output a non-blocking pipe (its reader set O_NONBLOCK) that
    fills: the program waits for room, so a reader that pauses for a second
    gets every line and the verdict; one that never reads costs the copy a
    few seconds at most."""
    if h.windows:
        print("skipped: a non-blocking pipe is a Linux one")
        return SKIP
    reference = h.run(["crowded.alm", "reference.alm", "+"])
    os.remove(h.path("reference.alm"))
    expected = reference.stdout
    if len(expected) <= 65536:
        raise CaseFailed(f"the console text ({len(expected)} bytes) would not fill a pipe")
    for reads in ("after a second", "never"):
        read_end, write_end = os.pipe()
        os.set_blocking(write_end, False)
        started = time.monotonic()
        program = subprocess.Popen([h.program, "crowded.alm", "new.alm", "+"], cwd=h.dir, env=h.env(),
                                   stdin=subprocess.DEVNULL, stdout=write_end, stderr=subprocess.PIPE)
        os.close(write_end)
        try:
            if reads == "never":
                program.wait(timeout=60)
                took = time.monotonic() - started
                os.close(read_end)
                read_end = None
                if took > 15:
                    raise CaseFailed(f"with a reader that never reads the run took {took:.1f} s")
            else:
                time.sleep(1)
                shown = b""
                while chunk := os.read(read_end, 65536):
                    shown += chunk
                program.wait(timeout=60)
                if shown != expected:
                    raise CaseFailed(f"a reader after a second got {len(shown)} bytes ending {shown[-60:]!r}, "
                                     f"not {len(expected)}")
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            if read_end is not None:
                os.close(read_end)
        stderr = program.stderr.read()
        program.stderr.close()
        if stderr or program.returncode != 0:
            raise CaseFailed(f"reader {reads}: status {program.returncode}, standard error {stderr!r}")
        h.expect_file("new.alm", h.read("crowded.raised.alm"))
        os.remove(h.path("new.alm"))


@case
def no_memory_for_blocks(h):
    """Under address-space limits from the least the program starts with up,
    every run that starts converts the map whole: where the larger blocks
    cannot be had, the pass goes on in smaller ones, never std::bad_alloc."""
    if h.windows:
        print("skipped: an address-space limit is a Linux one")
        return SKIP
    # Past the first MiB, where the block grows.
    h.write("long.alm", h.read("shallow.alm") + bytes(3 << 20))
    expected = h.run(["long.alm", "reference.alm", "+"])
    reference = h.read("reference.alm")
    os.remove(h.path("reference.alm"))

    def run_under(limit):
        def limited():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        return subprocess.run([h.program, "long.alm", "new.alm", "+"], cwd=h.dir, env=h.env(),
                              stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              preexec_fn=limited, timeout=60)

    step = 64 << 10
    lowest = next((limit for limit in range(1 << 20, 256 << 20, 1 << 20)
                   if run_under(limit).stdout.startswith(BANNER)), None)
    if os.path.exists(h.path("new.alm")):
        os.remove(h.path("new.alm"))
    if lowest is None:
        print("skipped: the program does not start under any limit up to 256 MiB (a sanitizer's build)")
        return SKIP
    for limit in range(max(1 << 20, lowest - (1 << 20)), lowest + (4 << 20), step):
        done = run_under(limit)
        # Too little to start at all: the loader's own failure, or the
        # program's status 1 with nothing written; never a signal.
        if not done.stdout and (done.returncode == 127 or (done.returncode == 1 and not done.stderr)):
            continue
        if done.stderr or done.returncode != 0 or done.stdout != expected.stdout:
            raise CaseFailed(f"under {limit >> 10} KiB: status {done.returncode}, standard error {done.stderr[:200]!r}, "
                             f"console ends {done.stdout[-60:]!r}")
        h.expect_file("new.alm", reference)
        os.remove(h.path("new.alm"))


@case
def every_allocation_fails_in_turn(h):
    """Each allocation a run makes, failed in turn (a preloaded library makes
    the N-th fail), for both layouts and a console that is a pipe, a terminal
    or closed: every run ends with status 0 and a whole map, or with status 1
    and nothing written, neither console nor file; never an abort."""
    if h.windows or not h.fail_allocation:
        print("skipped: the library that fails an allocation is a Linux one")
        return SKIP
    counted = h.path("allocations.txt")

    def run(source, fail_at, console):
        env = {**h.env(), "LD_PRELOAD": h.fail_allocation, "KOVASTEP_COUNT_ALLOCATIONS": counted}
        if fail_at is not None:
            env["KOVASTEP_FAIL_ALLOCATION"] = str(fail_at)
        argv = [h.program, source, "new.alm", "+"]
        if console == "terminal":
            output, status = run_in_terminal(h, argv, dict(env, LC_ALL="C.UTF-8"))
            return status, output, b""
        closed = (1,) if console == "closed" else ()
        done = subprocess.run(argv, cwd=h.dir, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=60,
                              preexec_fn=(lambda: os.close(1)) if closed else None)
        return done.returncode, done.stdout, done.stderr

    for source, made in (("shallow.alm", "shallow.raised.alm"), ("cross.alm", "cross.raised.alm")):
        for console in ("pipe", "terminal", "closed"):
            _, whole_output, _ = run(source, None, console)
            allocations = int(h.read("allocations.txt"))
            os.remove(h.path("new.alm"))
            for fail_at in range(1, allocations + 2):
                status, output, stderr = run(source, fail_at, console)
                label = f"{source}, console {console}, allocation {fail_at} of {allocations} failing"
                made_file = os.path.exists(h.path("new.alm"))
                if status == 0 and output == whole_output and not stderr and made_file:
                    h.expect_file("new.alm", h.read(made))
                elif status == 1 and not stderr and not made_file and not output:
                    pass
                else:
                    raise CaseFailed(f"{label}: status {status}, destination {'made' if made_file else 'none'}, "
                                     f"standard error {stderr[:120]!r}, console ends {output[-60:]!r}")
                if made_file:
                    os.remove(h.path("new.alm"))


@case
def echo_before_each_block(h):
    """On a map of more than one block, the levels of each block are on the
    console before the block is written: a slow destination never makes the
    echo lag. The preloaded library stops the program before every write."""
    if h.windows:
        print("skipped: the library that stops the program is a Linux one")
        return SKIP
    reference = h.run(["crowded.alm", "reference.alm", "+"]).stdout
    os.remove(h.path("reference.alm"))
    echo = reference[len(BANNER + CONVERTING):-len(DONE)]
    shown_at_writes = []
    # The first stop is before the destination is made; each later one
    # before a write.
    status, stderr, _ = run_stopping(h, ["crowded.alm", "new.alm", "+"],
                                     stopping_env(h, KOVASTEP_STOP_AT_EVERY_WRITE="1"),
                                     lambda n: shown_at_writes.append(h.read("console.txt")) if n > 0 else None)
    if stderr or status != 0:
        raise CaseFailed(f"status {status}, standard error {stderr!r}")
    if len(shown_at_writes) < 2:
        raise CaseFailed(f"{len(shown_at_writes)} writes: the map went through in one block")
    # Before each write the console holds whole levels, more before each
    # block than before the one before it, and all of them before the last.
    lengths = []
    for i, shown in enumerate(shown_at_writes):
        levels = shown[len(BANNER + CONVERTING):]
        if not shown.startswith(BANNER + CONVERTING) or not echo.startswith(levels) or \
                (levels and not levels.endswith(b" ")):
            raise CaseFailed(f"before write {i + 1} the console showed {shown[len(BANNER):][-80:]!r}")
        lengths.append(len(levels))
    if lengths[-1] != len(echo) or lengths[0] == 0 or lengths != sorted(lengths) or len(set(lengths)) < 2:
        raise CaseFailed(f"echo bytes on the console before each write: {lengths}, of {len(echo)}")
    h.expect_file("console.txt", reference)
    h.expect_file("new.alm", h.read("crowded.raised.alm"))


@case
def closed_stream_without_dev_null(h):
    """Where /dev/null cannot be opened, a standard stream closed at start is
    filled with "/" instead, and the run goes on as any other."""
    if h.windows:
        print("skipped: /dev/null is a Linux one")
        return SKIP
    script = 'mount -t tmpfs kovastep-test /dev && exec "$0" "$@" 0<&-'
    probe = subprocess.run(["unshare", "-m", "sh", "-c", "mount -t tmpfs kovastep-test /dev"],
                           stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if probe.returncode != 0:
        print("skipped: a mount namespace without /dev needs root")
        return SKIP
    done = subprocess.run(["unshare", "-m", "sh", "-c", script, h.program, "shallow.alm", "new.alm", "+"], cwd=h.dir,
                          env=h.env(), stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120)
    h.expect_outcome(done, 0)
    if done.stdout != BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE:
        raise CaseFailed(f"console {done.stdout[len(BANNER):]!r}")
    h.expect_file("new.alm", h.read("shallow.raised.alm"))


@case
def small_stack(h):
    """At stack limits from 16 KiB the program converts, or ends with status 1
    and nothing written. Below about 20 KiB the dynamic loader itself, before
    the program's first instruction, may run out where the kernel places the
    stack low in its limit (cat does too): such a death has shown nothing and
    made nothing, which is checked; a death after the banner never happens."""
    if h.windows:
        print("skipped: a Linux stack limit")
        return SKIP
    with open(h.program, "rb") as program:
        if b"__asan_init" in program.read():
            print("skipped: the sanitizers' runtime needs a larger stack of its own")
            return SKIP
    loader_deaths = 0
    for limit in (16, 20, 24, 32):
        for run in range(12):
            for source in ("shallow.alm", "large.alm"):
                def small(limit=limit):
                    resource.setrlimit(resource.RLIMIT_STACK, (limit * 1024, resource.getrlimit(resource.RLIMIT_STACK)[1]))
                new = f"new{limit}.alm"
                done = subprocess.run([h.program, source, new, "+"], cwd=h.dir, env=h.env(), preexec_fn=small,
                                      stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                made = os.path.exists(h.path(new))
                if done.returncode < 0:
                    if done.stdout or made:
                        raise CaseFailed(f"{source} at {limit} KiB: killed by {signal.Signals(-done.returncode).name} "
                                         f"after {done.stdout[-60:]!r}, {'with' if made else 'without'} a new map")
                    loader_deaths += 1
                elif done.returncode == 0:
                    h.expect_file(new, h.read(source.replace(".alm", ".raised.alm")))
                elif made:
                    raise CaseFailed(f"{source} at {limit} KiB: status {done.returncode} with a new map left")
                if made:
                    os.remove(h.path(new))
    print(f"deaths before the program began: {loader_deaths} of {4 * 12 * 2} runs")


@case
def signal_during_copy(h):
    """SIGINT or SIGTERM while the new map is written: the run stops before
    its next block, removes the new map it created, prints nothing more and
    ends with status 1. The preloaded library stops the program before the
    destination is made and before its first block; the signal comes there."""
    if h.windows:
        print("skipped: the library that stops the program is a Linux one")
        return SKIP
    for sent in (signal.SIGINT, signal.SIGTERM):
        code, stderr, stops = run_stopping(h, ["large.alm", "new.alm", "+"], stopping_env(h), lambda n: None,
                                           signal_at=(1, sent))
        shown = h.read("console.txt")
        if code != 1 or stderr or stops < 2:
            raise CaseFailed(f"{sent.name}: status {code}, {stops} stops, standard error {stderr!r}")
        if not shown.startswith(BANNER + CONVERTING) or shown.endswith((DONE, CAN_NOT_WRITE)) or b"Terminating" in shown:
            raise CaseFailed(f"{sent.name}: the console ends {shown[-80:]!r}")
        h.expect_absent("new.alm")
