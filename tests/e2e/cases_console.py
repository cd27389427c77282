"""Cases of the console: readers that leave, closed and full consoles, and the
banner on a terminal.
"""

import os
import subprocess
import threading

from harness import (
    BANNER, CASES, CaseFailed, MISSING_ARGUMENTS, case, run_in_terminal, run_with_terminal, unicode_banner,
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
for _name, _closed in (("console_closed", (1,)), ("console_and_input_closed", (0, 1))):
    CASES[_name] = (lambda closed: lambda h: crowded_copy(h, stdout=subprocess.DEVNULL, closed=closed))(_closed)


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


# The frame follows standard output alone, whatever the other two streams are.
def frame_with_terminal_on(on_terminal, expected_console):
    def run_case(h):
        env = dict(h.env(), LC_ALL="C.UTF-8")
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
