#include "run_driver.h"

#ifdef _WIN32
// Arguments reach the program as typed: the C runtime expands no wildcards.
extern "C" {
int _dowildcard = 0;
}
#endif

int main(int argc, char* argv[]) { return kovastep::runDriver(argc, argv); }
