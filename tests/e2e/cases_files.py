"""Cases of the two files: sources that do not open or are no file, taken
destination names, and writes that fail.
"""

import os
import shutil
import socket
import stat
import subprocess
import sys
import threading

from harness import (
    BANNER, CAN_NOT_READ, CAN_NOT_WRITE, CASES, CONVERTING, CaseFailed, DEST_EXISTS, DONE, NOT_A_MAP,
    NO_SOURCE, SAMPLE_ECHO, SKIP, case, expect_destination_kept, mounted, unmount,
)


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
def source_directory(h):
    os.mkdir(h.path("folder.alm"))
    # A folder opens on Linux and its first read fails (EISDIR): it cannot be
    # read, and nothing read says it is no map. Windows refuses to open it.
    expected = NO_SOURCE if h.windows else CAN_NOT_READ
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


LEASE_HOLDER = r"""
import fcntl, os, signal, sys, time
fd = os.open(sys.argv[1], os.O_RDWR)
asked = []
def let_go(signum, frame):
    # Asked to let go: it takes a moment, as Samba's oplock break does.
    asked.append(time.monotonic())
    time.sleep(0.5)
    fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_UNLCK)
signal.signal(signal.SIGIO, let_go)
fcntl.fcntl(fd, fcntl.F_SETLEASE, fcntl.F_WRLCK)
print("held", flush=True)
while not asked:
    signal.pause()
print("let go", flush=True)
sys.stdin.read()
"""


@case
def source_under_a_lease(h):
    """A map another process holds a write lease on (Samba's kernel oplocks,
    an NFS delegation) is opened as cat opens it: the holder is asked to let
    go, and the map is read once it has."""
    if h.windows:
        return SKIP
    # Read before the lease is taken: reading it under the lease would break it.
    h.remember_source("shallow.alm")
    raised = h.read("shallow.raised.alm")
    holder = subprocess.Popen([sys.executable, "-c", LEASE_HOLDER, h.path("shallow.alm")], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        if holder.stdout.readline().strip() != b"held":
            raise CaseFailed(f"no lease could be taken here: {holder.stderr.read1()!r}")
        h.expect_run(["shallow.alm", "new.alm", "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE, 0)
        if holder.stdout.readline().strip() != b"let go":
            raise CaseFailed("the holder was never asked to let go")
    finally:
        holder.stdin.close()
        holder.wait(timeout=60)
    h.expect_file("new.alm", raised)


@case
def destination_fails_on_its_way_to_the_disk(h):
    """A disk that takes every write into its cache and then cannot store it
    (ext4 on a loop device whose backing store fills): the data is handed to
    the device before the file is closed, so the run ends with "Destination
    file can not be written." and status 1, not "Done!"."""
    if h.windows:
        return SKIP
    store, disk = h.path("store"), h.path("disk")
    os.mkdir(store)
    os.mkdir(disk)
    # Room for the file system's own blocks and about 1 MB more, for a map
    # of 2.9 MB.
    if not mounted(h, "-t", "tmpfs", "-o", "size=1536k", "tmpfs", store):
        print("skipped: mounting needs root")
        return SKIP
    try:
        image = os.path.join(store, "disk.img")
        subprocess.run(["truncate", "-s", "16M", image], check=True)
        subprocess.run(["mkfs.ext4", "-q", "-F", image], check=True, stdin=subprocess.DEVNULL)
        if not mounted(h, "-o", "loop", image, disk):
            print("skipped: no loop device here")
            return SKIP
        try:
            done = h.run(["crowded.alm", "disk/new.alm", "+"])
        finally:
            unmount(disk)
    finally:
        unmount(store)
    if done.returncode != 1 or not done.stdout.endswith(CAN_NOT_WRITE) or DONE in done.stdout:
        raise CaseFailed(f"status {done.returncode}, console ends {done.stdout[-80:]!r}")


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
def destination_permissions(h):
    # Those of any file the user makes: 0666 less the umask. Under 002 a
    # fixed 0644 would show.
    if h.windows:
        print("skipped: Windows files have no Unix permission bits")
        return SKIP
    for umask in (0o022, 0o027, 0o002):
        name = f"new{umask:03o}.alm"
        h.expect_run(["shallow.alm", name, "+"], BANNER + CONVERTING + SAMPLE_ECHO["raise"] + DONE, 0, umask=umask)
        h.expect_file(name, h.read("shallow.raised.alm"))
        mode = stat.S_IMODE(os.stat(h.path(name)).st_mode)
        if mode != 0o666 & ~umask:
            raise CaseFailed(f"{name} has mode {mode:04o} under umask {umask:03o}, expected {0o666 & ~umask:04o}")


@case
def missing_destination_folder(h):
    h.expect_run(["shallow.alm", "nofolder/new.alm", "+"], BANNER + CONVERTING + DEST_EXISTS, 1)
    h.expect_absent("nofolder")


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
def write_failure_of_last_block(h, shell_signals=False):
    # The whole small map is one block: refused at the limit, the failure
    # shows after the whole echo, which is on the console before the write.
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
CASES["write_failure_of_last_block_shell_signals"] = with_shell_signals(write_failure_of_last_block)
