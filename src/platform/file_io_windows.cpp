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

HANDLE handleOf(int fd) { return reinterpret_cast<HANDLE>(::_get_osfhandle(fd)); }

// Other programs may go on reading and writing either file, as with the C
// runtime's own open.
constexpr DWORD kShareMode = FILE_SHARE_READ | FILE_SHARE_WRITE;

}  // namespace

// The one table of what Windows says of a file, for every file call of the
// program. A map another program holds open with no sharing is in use, where
// the C runtime would say only that access is denied. The names given here
// are full extended paths of names that exist or were made from them, so a
// name Windows calls invalid is one whose part passes what the file system
// takes (255 characters).
FileCause causeOfWindowsError(unsigned long error) {
    switch (error) {
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return FileCause::NameTaken;
        case ERROR_PATH_NOT_FOUND:
        case ERROR_FILE_NOT_FOUND:
        case ERROR_BAD_NETPATH: return FileCause::NotFound;
        case ERROR_INVALID_NAME:
        case ERROR_FILENAME_EXCED_RANGE: return FileCause::NameTooLong;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return FileCause::InUse;
        case ERROR_ACCESS_DENIED:
        case ERROR_WRITE_PROTECT: return FileCause::NoPermission;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return FileCause::DiskFull;
        default: return FileCause::Unknown;
    }
}

// A path of any length opens in its extended form; a device opens as Windows
// names it. A folder does not open: CreateFileW opens folders only when asked
// to. Of the devices only NUL reads as a file, an empty one, as /dev/null.
OpenedSource openForReading(const PathChar* path) {
    const std::optional<WindowsName> name = windowsNameFor(path);
    if (!name) return {-1, SourceKind::File, FileCause::NotFound};
    const HANDLE handle =
        CreateFileW(name->name.c_str(), GENERIC_READ, kShareMode, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, SourceKind::File, causeOfWindowsError(GetLastError())};
    const bool file = GetFileType(handle) == FILE_TYPE_DISK || isNullDevice(*name);
    return {descriptorFor(handle, _O_RDONLY), file ? SourceKind::File : SourceKind::Device};
}

// Only a new file on a disk is a destination. A name Windows puts in the
// device namespace names a device that exists, and is not opened at all; a
// stream name ("map.alm:x") names a part of a file, maybe a taken one.
// CREATE_NEW fails when anything of that name exists; with
// FILE_FLAG_OPEN_REPARSE_POINT a symbolic link counts as itself, dangling or
// not, instead of having its target created.
CreatedFile createExclusively(const PathChar* path) {
    const std::optional<WindowsName> name = windowsNameFor(path);
    if (!name) return {-1, FileCause::NotFound};
    if (name->kind != WindowsNameKind::DiskPath) return {-1, FileCause::NameTaken};
    const HANDLE handle = CreateFileW(name->name.c_str(), GENERIC_WRITE, kShareMode, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return {-1, causeOfWindowsError(GetLastError())};
    // Whatever else opened (a device this Windows still takes a plain name
    // for, a pipe or mailslot on a share) is closed before a byte is written.
    if (GetFileType(handle) != FILE_TYPE_DISK) {
        CloseHandle(handle);
        return {-1, FileCause::NameTaken};
    }
    const int fd = descriptorFor(handle, _O_WRONLY);
    if (fd < 0) return {-1, FileCause::Unknown};
    return {fd};
}

// The C runtime's _read, for its text of a console or a pipe's end as a file.
IoStep readSome(int fd, Byte* data, std::size_t size) {
    const int count = ::_read(fd, data, ioSize(size));
    if (count >= 0) return {static_cast<std::size_t>(count)};
    if (errno == EINTR) return {0, IoEnd::Interrupted};
    return {0, IoEnd::Failed, FileCause::Unknown};
}

std::optional<std::uint64_t> regularFileSize(int fd) {
    const HANDLE handle = handleOf(fd);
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
IoStep writeSome(int fd, const Byte* data, std::size_t size) {
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return {0, IoEnd::Failed};
    DWORD written = 0;
    if (!WriteFile(handle, data, ioSize(size), &written, nullptr)) return {0, IoEnd::Failed, causeOfWindowsError(GetLastError())};
    return {written};
}
FileStatus syncToDevice(int fd) {
    const HANDLE handle = handleOf(fd);
    if (handle == INVALID_HANDLE_VALUE) return FileStatus::failed(FileCause::Unknown);
    if (GetFileType(handle) != FILE_TYPE_DISK) return FileStatus::done();
    if (!FlushFileBuffers(handle)) return FileStatus::failed(causeOfWindowsError(GetLastError()));
    return FileStatus::done();
}

bool seekToStart(int fd) { return ::_lseeki64(fd, 0, SEEK_SET) == 0; }

bool removeFile(const PathChar* path) {
    const std::optional<WindowsName> name = windowsNameFor(path);
    return name && name->kind == WindowsNameKind::DiskPath && DeleteFileW(name->name.c_str());
}
FileStatus closeFile(int fd) {
    if (::_close(fd) != 0) return FileStatus::failed(FileCause::Unknown);
    return FileStatus::done();
}

// A whole new map takes its final name: MoveFileExW without
// MOVEFILE_REPLACE_EXISTING never puts it over a file, and written through,
// the rename is on the disk when it returns.
FileStatus renameWithoutReplacing(const PathChar* from, const PathChar* to) {
    const std::optional<WindowsName> source = windowsNameFor(from);
    const std::optional<WindowsName> target = windowsNameFor(to);
    if (!source || !target) return FileStatus::failed(FileCause::NotFound);
    if (target->kind != WindowsNameKind::DiskPath) return FileStatus::failed(FileCause::NameTaken);
    if (!MoveFileExW(source->name.c_str(), target->name.c_str(), MOVEFILE_WRITE_THROUGH)) {
        return FileStatus::failed(causeOfWindowsError(GetLastError()));
    }
    return FileStatus::done();
}

}  // namespace kovastep::platform
