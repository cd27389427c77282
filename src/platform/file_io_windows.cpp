#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/file_io.h"
#include "platform/windows_path.h"

namespace kovastep::platform {

namespace {

// One call moves at most this much: the C runtime counts in an int.
constexpr std::size_t kMaxIo = 1u << 30;

unsigned ioSize(std::size_t size) { return static_cast<unsigned>(std::min(size, kMaxIo)); }

// The C runtime reads and writes the handle in binary mode.
int descriptorFor(HANDLE handle, int flags) {
    const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) CloseHandle(handle);
    return fd;
}

// errno for why a file could not be created, as the C runtime would set it.
int errnoForCreate(DWORD error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return EEXIST;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return EACCES;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return ENOENT;
        default: return EIO;
    }
}

// errno for why a source could not be opened. The C runtime says EACCES for
// a map that another program holds open with no sharing; the drop mode names
// that cause, so it is EBUSY here.
int errnoForOpen(DWORD error) {
    switch (error) {
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return EBUSY;
        case ERROR_ACCESS_DENIED: return EACCES;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_INVALID_NAME:
        case ERROR_BAD_NETPATH: return ENOENT;
        default: return EIO;
    }
}

// errno for a failed WriteFile.
int errnoForWrite(DWORD error) {
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return ENOSPC;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return EACCES;
        default: return EIO;
    }
}

int refuseCreate(int error) {
    errno = error;
    return -1;
}

// Other programs may go on reading and writing either file, as with the C
// runtime's own open.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

// A path of any length opens in its extended form; a device opens as Windows
// names it. A folder does not open: CreateFileW opens folders only when asked
// to. Of the devices only NUL reads as a file, an empty one, as /dev/null.
OpenedSource openForReading(const PathChar* path) {
    const std::optional<WindowsName> name = windowsNameFor(path);
    if (!name) {
        errno = ENOENT;
        return {-1, SourceKind::File};
    }
    const HANDLE handle =
        CreateFileW(name->name.c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = errnoForOpen(GetLastError());
        return {-1, SourceKind::File};
    }
    const bool file = GetFileType(handle) == FILE_TYPE_DISK || isNullDevice(*name);
    return {descriptorFor(handle, _O_RDONLY), file ? SourceKind::File : SourceKind::Device};
}

// Only a new file on a disk is a destination. A name Windows puts in the
// device namespace names a device that exists, and is not opened at all; a
// stream name ("map.alm:x") names a part of a file, maybe a taken one.
// CREATE_NEW fails when anything of that name exists; with
// FILE_FLAG_OPEN_REPARSE_POINT a symbolic link counts as itself, dangling or
// not, instead of having its target created.
int createExclusively(const PathChar* path) {
    const std::optional<WindowsName> name = windowsNameFor(path);
    if (!name) return refuseCreate(ENOENT);
    if (name->kind != WindowsNameKind::DiskPath) return refuseCreate(EEXIST);
    const HANDLE handle = CreateFileW(name->name.c_str(), GENERIC_WRITE, kShareMode, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return refuseCreate(errnoForCreate(GetLastError()));
    // Whatever else opened (a device this Windows still takes a plain name
    // for, a pipe or mailslot on a share) is closed before a byte is written.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return refuseCreate(EEXIST);
    }
    return descriptorFor(handle, _O_WRONLY);
}

IoCount readSome(int fd, Byte* data, std::size_t size) { return ::_read(fd, data, ioSize(size)); }

std::optional<std::uint64_t> regularFileSize(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    LARGE_INTEGER size;
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) != FILE_TYPE_DISK || !GetFileSizeEx(handle, &size)) {
        return std::nullopt;
    }
    return static_cast<std::uint64_t>(size.QuadPart);
}
// Straight to WriteFile: the C runtime's _write turns a partial write on a
// disk that fills into -1 with EINVAL (Wine's does), so the bytes it did
// write would be lost and the full disk never told. A partial write here is
// a count; the next call then says the disk is full.
IoCount writeSome(int fd, const Byte* data, std::size_t size) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    DWORD written = 0;
    if (!WriteFile(handle, data, ioSize(size), &written, nullptr)) {
        errno = errnoForWrite(GetLastError());
        return -1;
    }
    if (written == 0 && size > 0) errno = EIO;
    return static_cast<IoCount>(written);
}
int syncToDevice(int fd) {
    const HANDLE handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE) {
        errno = EBADF;
        return -1;
    }
    if (GetFileType(handle) != FILE_TYPE_DISK) return 0;
    if (!FlushFileBuffers(handle)) {
        errno = errnoForWrite(GetLastError());
        return -1;
    }
    return 0;
}

bool seekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }
int closeFile(int fd) { return ::_close(fd); }

}  // namespace kovastep::platform
