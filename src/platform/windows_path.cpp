#include "platform/windows_path.h"

#include <windows.h>

#include <array>

#include "base/ascii_case.h"
#include "base/path_names.h"

namespace kovastep::platform {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

// CreateFileW opens the console itself for these two names exactly as typed,
// before it makes a full path of them.
constexpr std::array<std::wstring_view, 2> kConsoleNames = {L"CONIN$", L"CONOUT$"};

bool startsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool isSeparator(wchar_t c) { return isPathSeparator(c); }

// "C:\" and what follows it.
bool isDriveRooted(std::wstring_view path) {
    return path.size() >= 3 && lowerAscii(path[0]) >= L'a' && lowerAscii(path[0]) <= L'z' && path[1] == L':' &&
           path[2] == L'\\';
}

std::wstring_view lastComponent(std::wstring_view path) {
    std::size_t start = path.size();
    while (start > 0 && !isSeparator(path[start - 1])) --start;
    return path.substr(start);
}

// A drive or share path in its extended form, or nothing when the name is
// something else of the device namespace (a volume, a disk, a pipe, a port).
std::optional<std::wstring> extendedDiskPath(std::wstring_view fullPath) {
    for (std::wstring_view prefix : {kExtendedPrefix, kDevicePrefix}) {
        if (!fullPath.starts_with(prefix)) continue;
        const std::wstring_view rest = fullPath.substr(prefix.size());
        if (isDriveRooted(rest) || startsWithIgnoringAsciiCase(rest, L"UNC\\")) {
            return std::wstring(kExtendedPrefix).append(rest);
        }
        return std::nullopt;
    }
    if (fullPath.starts_with(kUncPrefix)) return std::wstring(kExtendedUncPrefix).append(fullPath.substr(kUncPrefix.size()));
    if (isDriveRooted(fullPath)) return std::wstring(kExtendedPrefix).append(fullPath);
    return std::nullopt;
}

}  // namespace

bool isExtendedPath(std::wstring_view path) { return path.starts_with(kExtendedPrefix); }

WindowsName windowsName(std::wstring_view fullPath) {
    // Windows itself decides which names are devices: GetFullPathNameW gives
    // them in the device namespace ("nul.alm" is "\\.\nul" up to Windows 10,
    // a file of that name on 11). A device keeps the name Windows gave it.
    const std::optional<std::wstring> extended = extendedDiskPath(fullPath);
    if (!extended) {
        return {WindowsNameKind::Device, std::wstring(fullPath)};
    }
    const std::wstring_view last = lastComponent(fullPath);
    // A new stream would go into a file that may exist already.
    if (last.find(L':') != std::wstring_view::npos) return {WindowsNameKind::Stream, *extended};
    return {WindowsNameKind::DiskPath, *extended};
}

bool isNullDevice(const WindowsName& name) {
    return name.kind == WindowsNameKind::Device && equalIgnoringAsciiCase(std::wstring_view(name.name), L"\\\\.\\NUL");
}

std::optional<WindowsName> windowsNameFor(const wchar_t* typed) {
    for (std::wstring_view console : kConsoleNames) {
        if (equalIgnoringAsciiCase(std::wstring_view(typed), console)) return WindowsName{WindowsNameKind::Device, typed};
    }
    if (isExtendedPath(typed)) return windowsName(typed);
    // The first call gives the size with the terminating null, the second
    // the length without it.
    const DWORD size = GetFullPathNameW(typed, 0, nullptr, nullptr);
    if (size == 0) return std::nullopt;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(typed, size, full.data(), nullptr);
    if (length == 0 || length >= size) return std::nullopt;
    full.resize(length);
    return windowsName(full);
}

}  // namespace kovastep::platform
