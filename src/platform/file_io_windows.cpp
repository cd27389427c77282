#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cstdio>

#include "platform/file_io.h"

namespace kovastep::platform {

namespace {

// One call moves at most this much: the C runtime counts in an int.
constexpr std::size_t kMaxIo = 1u << 30;

unsigned ioSize(std::size_t size) { return static_cast<unsigned>(std::min(size, kMaxIo)); }

// CreateFileW takes every name the file system allows, and paths past 260
// characters where Windows allows long paths; the C runtime then reads and
// writes the handle in binary mode. Other programs may go on reading and
// writing either file, as with the C runtime's own open.
int openHandle(const PathChar* path, DWORD access, DWORD disposition, int flags) {
    const HANDLE handle = CreateFileW(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return -1;
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

}  // namespace

// A folder does not open: CreateFileW opens folders only when asked to.
int openForReading(const PathChar* path) { return openHandle(path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY); }

// CREATE_NEW fails when anything of that name exists.
int createExclusively(const PathChar* path) { return openHandle(path, GENERIC_WRITE, CREATE_NEW, _O_WRONLY); }

IoCount readSome(int fd, Byte* data, std::size_t size) { return ::_read(fd, data, ioSize(size)); }
IoCount writeSome(int fd, const Byte* data, std::size_t size) { return ::_write(fd, data, ioSize(size)); }
bool seekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::_close(fd); }

}  // namespace kovastep::platform
