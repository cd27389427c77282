// What the process sets up before anything else runs: the console is only a
// side channel, so nothing done to it may end the run or reach a map file.
#pragma once

namespace kovastep {

// Called first in main, before any file is opened or any text is written.
void prepareProcess();

// Whether SIGINT or SIGTERM came since the process began: the command line's
// run then stops before its next block, and removes the new map it made.
// Never on Windows, whose console events the drop mode takes.
bool stopSignalled();

}  // namespace kovastep
