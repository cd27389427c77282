"""Cases of the command line: missing and odd arguments, the mode, and the
names a user gives the two maps.
"""

import os
import shutil

from harness import (
    BANNER, CASES, CONVERTING, CaseFailed, DEST_EXISTS, DONE, INCORRECT_MODE, MISSING_ARGUMENTS,
    NO_SOURCE, SAME_NAMES, SAMPLE_ECHO, case, converted_run, expect_destination_kept,
)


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
def wildcard_argument(h):
    # Expanded, *.alm would shift the mode argument; as typed, it names no file.
    h.expect_run(["*.alm", "new.alm", "+"], BANNER + NO_SOURCE, 1)
    h.expect_absent("new.alm")


@case
def quoted_argument_with_space(h):
    shutil.copy(h.path("shallow.alm"), h.path("my map.alm"))
    converted_run(h, "my map.alm", "my new map.alm", "+", "shallow.raised.alm", SAMPLE_ECHO["raise"])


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
