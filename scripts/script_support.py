"""What the project's Python scripts and the end-to-end harness share: the
headings and checks they print, a command that must succeed, a program run on
a pseudo-terminal, as a terminal window runs it, and what the project says of
itself (its version, its guides) where the build reads it."""

import fcntl
import os
import pty
import re
import select
import signal
import struct
import subprocess
import termios
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def _cmake_setting(path, pattern, what):
    match = re.search(pattern, (ROOT / path).read_text())
    if not match:
        raise SystemExit(f"{path} gives no {what}")
    return match.group(1)


def project_version():
    """The version in the top CMakeLists.txt's project()."""
    return _cmake_setting("CMakeLists.txt", r"project\(kovastep VERSION ([0-9.]+)", "project version")


def windows_compilers():
    """The C++ compilers the Windows toolchain files build with."""
    return tuple(_cmake_setting(f"cmake/mingw-w64-{arch}.cmake", r"set\(CMAKE_CXX_COMPILER (\S+)\)", "C++ compiler")
                 for arch in ("x86_64", "i686"))


def guides():
    """The users' guides in doc/, as cmake/guides.cmake lists them."""
    return tuple(_cmake_setting("cmake/guides.cmake", r"set\(KOVASTEP_GUIDES ([^)]*)\)", "guides").split())


def step(text, mark="---"):
    print(f"\n{mark} {text}", flush=True)


class Checks:
    """Checks printed as they are made, failures kept for the end."""

    def __init__(self):
        self.failures = []

    def __call__(self, ok, what):
        print(f"  {'ok  ' if ok else 'FAIL'} {what}", flush=True)
        if not ok:
            self.failures.append(what)
        return ok


def run(argv, **kwargs):
    """Runs a command that must succeed."""
    return subprocess.run([str(a) for a in argv], check=True, **kwargs)


class StillRunning(Exception):
    """The program gave no output for the time allowed, and was killed."""


def run_on_terminal(argv, env=None, cwd=None, answer=None, stdout_file=None, quiet=None, columns=None):
    """Runs a program with its standard streams on a pseudo-terminal (its
    standard output in `stdout_file` instead, where given), read as fast as it
    is written. `answer(output, pid)` may give bytes to type after each piece
    of output. A program still running `quiet` seconds after its last output
    is killed (StillRunning). `columns` makes the terminal that wide. Returns
    the output and the exit status."""
    pid, master = pty.fork()
    if pid == 0:
        if columns:
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", 50, columns, 0, 0))
        if cwd:
            os.chdir(cwd)
        if stdout_file:
            os.dup2(os.open(stdout_file, os.O_WRONLY | os.O_CREAT | os.O_TRUNC), 1)
        os.execvpe(str(argv[0]), [str(a) for a in argv], env if env is not None else os.environ)
    output = b""
    try:
        while True:
            ready, _, _ = select.select([master], [], [], quiet)
            if not ready:
                if os.waitpid(pid, os.WNOHANG) == (0, 0):
                    os.kill(pid, signal.SIGKILL)
                    os.waitpid(pid, 0)
                    raise StillRunning(f"{argv[-1]!r} still running {quiet} s after its last output {output[-80:]!r}")
                break
            try:
                chunk = os.read(master, 1 << 16)
            except OSError:
                break  # the program has closed the terminal
            if not chunk:
                break
            output += chunk
            typed = answer(output, pid) if answer else None
            if typed:
                os.write(master, typed)
        _, status = os.waitpid(pid, 0)
    finally:
        os.close(master)
    return output, os.waitstatus_to_exitcode(status)
