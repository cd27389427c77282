#include "platform/process_start.h"

namespace kovastep {

// A Windows process has no signal for a closed pipe or a file-size limit, and
// its C runtime keeps the numbers of the standard streams for them.
void prepareProcess() {}

bool stopSignalled() { return false; }

}  // namespace kovastep
