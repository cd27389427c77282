"""Cases of the map's contents: headers that are not a map's or are cut short,
maps without units, the samples and unusual records.
"""


from harness import (
    BANNER, CAN_NOT_READ, CASES, CONVERTING, NOT_A_MAP, NOT_SUPPORTED, NO_CHANGES, SAMPLE_ECHO,
    case, converted_run,
)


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
def templates_decide(h):
    # Humans and NPCs keep every byte; a monster goes onto its kind's
    # template at the new level, or is kept where none or several are known
    # there; a kind the templates do not know moves its id by one, carried.
    converted_run(h, "kinds.alm", "up.alm", "+", "kinds.raised.alm",
                  b"2 3 4 4 2 4 4 2 2 2 1 1 1 2 3 2 3 2 3 4 3 2 ")
    converted_run(h, "kinds.alm", "down.alm", "-", "kinds.lowered.alm",
                  b"1 1 2 3 1 2 2 1 1 1 1 1 1 2 3 2 3 2 1 2 1 1 ")
    # The map ends between a human's face and its flags: the face stays.
    converted_run(h, "cut.alm", "cut-up.alm", "+", "cut.raised.alm", b"2 3 ")
    converted_run(h, "cut.alm", "cut-down.alm", "-", "cut.lowered.alm", b"1 1 ")
