"""What only the Windows program shows: its console on a terminal, through
Wine.
"""

import os
import re
import subprocess

from harness import CONVERTING, CaseFailed, DONE, SAMPLE_ECHO, run_in_terminal, unicode_banner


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
