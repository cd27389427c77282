// Preloaded into the Linux program by end-to-end cases of the console. The
// program stops itself (SIGSTOP) twice: just before it creates a file, the
// destination map, and just before its first write to a descriptor past the
// standard streams, the destination's first block. With
// KOVASTEP_STOP_AT_SOURCE set, it stops once more first: just before it opens
// a map (a name ending in ".alm") for reading; with KOVASTEP_STOP_AT_EVERY_WRITE
// set, before every write past the standard streams, not only the first. A case reads the console, or
// changes the files, at each stop and lets the program go on with SIGCONT.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using WriteFunction = ssize_t (*)(int, const void*, size_t);

bool stoppedAtSource = false;
bool stoppedAtCreate = false;
bool stoppedAtWrite = false;

void stopOnce(bool& stopped) {
    if (stopped) return;
    stopped = true;
    raise(SIGSTOP);
}

int openNext(const char* path, int flags, va_list arguments) {
    static const auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "open"));
    if ((flags & O_CREAT) == 0) {
        const std::size_t length = std::strlen(path);
        if (std::getenv("KOVASTEP_STOP_AT_SOURCE") && length >= 4 && std::strcmp(path + length - 4, ".alm") == 0) {
            stopOnce(stoppedAtSource);
        }
        return next(path, flags);
    }
    stopOnce(stoppedAtCreate);
    return next(path, flags, va_arg(arguments, mode_t));
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const int fd = openNext(path, flags, arguments);
    va_end(arguments);
    return fd;
}

// The name a build with 64-bit file offsets on a 32-bit system calls.
extern "C" int open64(const char* path, int flags, ...) __attribute__((alias("open")));

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static const auto next = reinterpret_cast<WriteFunction>(dlsym(RTLD_NEXT, "write"));
    if (fd > STDERR_FILENO) {
        if (std::getenv("KOVASTEP_STOP_AT_EVERY_WRITE")) stoppedAtWrite = false;
        stopOnce(stoppedAtWrite);
    }
    return next(fd, data, size);
}
