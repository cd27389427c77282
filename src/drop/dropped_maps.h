// Maps dropped on the program (or sent to it with Explorer's "Send to"): the
// program lists them, asks once whether to raise or lower, and converts each
// map as "kovastep MAP NAME1.alm MODE" would, beside the map, with one line a
// map that says what became of it.
#pragma once

#include <vector>

#include "cli/console.h"
#include "core/map_outcome.h"
#include "drop/drop_host.h"
#include "drop/drop_texts.h"

namespace kovastep {

// What became of a map, from its outcome alone; the run refines it with what
// it asks the system (an empty file, a folder under Program Files). The one
// place an outcome becomes a reason the player reads.
MapFate fateOf(const MapOutcome& outcome);

// The whole drop mode after the banner: lists, asks, converts, sums up.
// Returns the exit status: 0 when every map to convert was converted,
// otherwise 1.
int runDroppedMaps(const std::vector<DroppedItem>& dropped, DropLanguage language, DropHost& host, Console& console);

}  // namespace kovastep
