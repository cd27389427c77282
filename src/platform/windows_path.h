// How a file name from the command line reaches CreateFileW on Windows: a
// path on a drive or a share in its extended form ("\\?\"), to which no length
// limit applies on any Windows, and a device name as Windows itself reads it:
// which names are devices differs between versions of Windows, so the tool
// keeps no list of its own.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kovastep::platform {

enum class WindowsNameKind {
    DiskPath,  // a file on a drive or share: the name is its extended form
    Stream,    // a named data stream of a file ("map.alm:notes"), in extended form
    Device,    // what Windows puts in the device namespace: NUL, CON, COM1, pipes, volumes
};

struct WindowsName {
    WindowsNameKind kind;
    std::wstring name;  // what CreateFileW gets

    friend bool operator==(const WindowsName&, const WindowsName&) = default;
};

// An extended name is taken literally by Windows: no full path is made of it.
bool isExtendedPath(std::wstring_view path);

// `fullPath` is the name as typed when it is extended, and otherwise what
// GetFullPathNameW made of it (which resolves ".", "..", "/", trailing dots and
// the current folder of a drive just as CreateFileW would).
WindowsName windowsName(std::wstring_view fullPath);

// The null device, under any of its names: it reads as an empty file.
bool isNullDevice(const WindowsName& name);

// The same for a name as typed, through GetFullPathNameW; empty when that fails.
std::optional<WindowsName> windowsNameFor(const wchar_t* typed);

}  // namespace kovastep::platform
