#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

#include "base/exit_status.h"
#include "platform/process_start.h"

namespace kovastep {

namespace {

constexpr int kStandardStreams[] = {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO};

volatile std::sig_atomic_t stopAsked = 0;

extern "C" void askToStop(int) { stopAsked = 1; }

bool isOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1 || errno != EBADF; }

// Opening the lowest free descriptor fills the closed stream's number; a
// read-only "/" does too where there is no /dev/null, and refuses writes.
bool fillClosedStream(int fd) {
    int filler = ::open("/dev/null", O_RDWR | O_NOCTTY);
    if (filler < 0) filler = ::open("/", O_RDONLY | O_NOCTTY);
    if (filler < 0) return false;
    if (filler != fd) {
        const bool moved = ::dup2(filler, fd) == fd;
        ::close(filler);
        return moved;
    }
    return true;
}

}  // namespace

void prepareProcess() {
    // A closed standard stream would give its number to the next file opened,
    // and the console text would then go into a map.
    for (int fd : kStandardStreams) {
        if (!isOpen(fd) && !fillClosedStream(fd)) std::_Exit(kExitFailure);
    }
    // The exit status and the destination tell how the copy ended: a console
    // reader that has gone away, a terminal closed during the run, or a
    // file-size limit, must fail a write instead of killing the process in
    // the middle of the copy.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGHUP, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    // Ctrl+C or a kill in the middle of the copy would leave a cut map under
    // the new map's name: the run stops before its next block instead, and
    // removes what it made. Calls under way go on (SA_RESTART).
    struct sigaction stop {};
    stop.sa_handler = askToStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    ::sigaction(SIGINT, &stop, nullptr);
    ::sigaction(SIGTERM, &stop, nullptr);
}

bool stopSignalled() { return stopAsked != 0; }

}  // namespace kovastep
