// Maps dropped on the program (or sent to it with Explorer's "Send to"): the
// program lists them, asks once whether to raise or lower, and converts each
// map as "kovastep MAP NAME1.alm MODE" would, beside the map, with one line a
// map that says what became of it.
#pragma once

#include <vector>

#include "cli/console.h"
#include "core/map_outcome.h"
#include "drop/drop_session.h"
#include "drop/drop_texts.h"

namespace kovastep {

// What the drop knows of a map before it is converted, from the system.
struct MapFacts {
    bool emptyFile = false;
    bool newMapUnderProgramFiles = false;  // where Windows keeps programs, writable by administrators only
    bool zipName = false;                  // the file is named as a zip archive
};

// What became of a map, from its outcome and the facts gathered before its
// run: the one place an outcome becomes a reason the player reads.
MapFate fateOf(const MapOutcome& outcome, const MapFacts& facts = {});

// The whole drop mode after the banner: lists, asks, converts, sums up.
// Returns the exit status: 0 when every map to convert was converted,
// otherwise 1.
int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropSession& host, Console& console);

}  // namespace kovastep
