#include "platform/windows_path.h"

#include <windows.h>

#include <array>

#include "ascii_case.h"

namespace kovastep::platform {

namespace {

constexpr std::wstring_view kExtendedPrefix = L"\\\\?\\";
constexpr std::wstring_view kDevicePrefix = L"\\\\.\\";
constexpr std::wstring_view kUncPrefix = L"\\\\";
constexpr std::wstring_view kExtendedUncPrefix = L"\\\\?\\UNC\\";

// Microsoft's list of names a file may not have, and the console's own two.
constexpr std::array<std::wstring_view, 32> kDeviceNames = {
    L"CON",       L"PRN",       L"AUX",       L"NUL",       L"CONIN$",    L"CONOUT$",   L"COM0",      L"COM1",
    L"COM2",      L"COM3",      L"COM4",      L"COM5",      L"COM6",      L"COM7",      L"COM8",      L"COM9",
    L"LPT0",      L"LPT1",      L"LPT2",      L"LPT3",      L"LPT4",      L"LPT5",      L"LPT6",      L"LPT7",
    L"LPT8",      L"LPT9",      L"COM\u00B9", L"COM\u00B2", L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3",
};

bool startsWithIgnoringAsciiCase(std::wstring_view text, std::wstring_view prefix) {
    return text.size() >= prefix.size() && equalIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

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

bool isDeviceName(std::wstring_view component) {
    std::wstring_view base = component.substr(0, component.find_first_of(L".:"));
    while (!base.empty() && base.back() == L' ') base.remove_suffix(1);
    for (std::wstring_view name : kDeviceNames) {
        if (equalIgnoringAsciiCase(base, name)) return true;
    }
    return false;
}

WindowsName windowsName(std::wstring_view fullPath) {
    // A device keeps the name Windows gave it: the extended form would make
    // NUL a file of that name, which Explorer cannot delete.
    const std::optional<std::wstring> extended = extendedDiskPath(fullPath);
    const std::wstring_view last = lastComponent(fullPath);
    if (!extended || isDeviceName(last)) {
        return {WindowsNameKind::Device, std::wstring(fullPath)};
    }
    // A new stream would go into a file that may exist already.
    if (last.find(L':') != std::wstring_view::npos) return {WindowsNameKind::Stream, *extended};
    return {WindowsNameKind::DiskPath, *extended};
}

std::optional<WindowsName> windowsNameFor(const wchar_t* typed) {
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
