#include "platform/windows_path.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovastep::platform {
namespace {

using Kind = WindowsNameKind;

// Failures show the names, in ASCII with every other character as "?".
std::string ascii(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

}  // namespace

void PrintTo(WindowsNameKind kind, std::ostream* os) {
    switch (kind) {
        case WindowsNameKind::DiskPath: *os << "DiskPath"; break;
        case WindowsNameKind::Stream: *os << "Stream"; break;
        case WindowsNameKind::Device: *os << "Device"; break;
    }
}

void PrintTo(const WindowsName& name, std::ostream* os) {
    PrintTo(name.kind, os);
    *os << " " << ascii(name.name);
}

namespace {

// 6 folders of 48 characters: well past the 260 of a plain Windows path.
std::wstring longRelativePath(wchar_t separator) {
    std::wstring path;
    for (int i = 0; i < 6; ++i) path += std::wstring(L"maps-") + std::wstring(43, L'x') + separator;
    return path + L"new.alm";
}

const std::wstring kLongFullPath = L"C:\\maps\\" + longRelativePath(L'\\');

struct FullPathCase {
    const char* name;
    std::wstring fullPath;
    Kind kind;
    std::wstring openName;
};

void PrintTo(const FullPathCase& c, std::ostream* os) { *os << c.name; }

class WindowsNameTest : public ::testing::TestWithParam<FullPathCase> {};

TEST_P(WindowsNameTest, ExtendsDiskPathsAndKeepsDevices) {
    const FullPathCase& c = GetParam();
    EXPECT_EQ(windowsName(c.fullPath), (WindowsName{c.kind, c.openName}));
}

INSTANTIATE_TEST_SUITE_P(
    FullPaths, WindowsNameTest,
    ::testing::ValuesIn(std::vector<FullPathCase>{
        {"Drive", L"C:\\maps\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\new.alm"},
        {"DriveLowerCase", L"d:\\new.alm", Kind::DiskPath, L"\\\\?\\d:\\new.alm"},
        {"Share", L"\\\\server\\share\\new.alm", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\new.alm"},
        {"Long", kLongFullPath, Kind::DiskPath, L"\\\\?\\" + kLongFullPath},
        {"ExtendedDrive", L"\\\\?\\C:\\maps\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\new.alm"},
        {"ExtendedShare", L"\\\\?\\UNC\\server\\share\\new.alm", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\new.alm"},
        {"ExtendedShareLowerCase", L"\\\\?\\unc\\server\\share\\new.alm", Kind::DiskPath,
         L"\\\\?\\unc\\server\\share\\new.alm"},
        {"DeviceNamespaceDrive", L"\\\\.\\C:\\maps\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\new.alm"},
        {"DeviceNamespaceNul", L"\\\\.\\NUL", Kind::Device, L"\\\\.\\NUL"},
        {"DeviceNamespaceNulFromName", L"\\\\.\\nul", Kind::Device, L"\\\\.\\nul"},
        {"DeviceNamespaceCom", L"\\\\.\\COM1", Kind::Device, L"\\\\.\\COM1"},
        {"Pipe", L"\\\\.\\pipe\\maps", Kind::Device, L"\\\\.\\pipe\\maps"},
        {"WholeDisk", L"\\\\.\\PhysicalDrive0", Kind::Device, L"\\\\.\\PhysicalDrive0"},
        {"Volume", L"\\\\?\\C:", Kind::Device, L"\\\\?\\C:"},
        {"VolumeByName", L"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\\new.alm", Kind::Device,
         L"\\\\?\\Volume{26a21bda-a627-11d7-9931-806e6f6e6963}\\new.alm"},
        // What GetFullPathNameW gives is what Windows makes: on Windows 11
        // "nul.alm" in a folder is a file, and no Windows has devices on a
        // share or behind the extended prefix.
        {"ReservedNameAsAFile", L"C:\\maps\\nul.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\nul.alm"},
        {"ReservedNameOnShare", L"\\\\server\\share\\CON", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\CON"},
        {"ConsoleNameWithExtension", L"C:\\maps\\conin$.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\conin$.alm"},
        {"ReservedNameExtended", L"\\\\?\\C:\\maps\\NUL", Kind::DiskPath, L"\\\\?\\C:\\maps\\NUL"},
        {"ReservedFolderOnTheWay", L"C:\\nul\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\nul\\new.alm"},
        {"Stream", L"C:\\maps\\new.alm:notes", Kind::Stream, L"\\\\?\\C:\\maps\\new.alm:notes"},
        {"MainStream", L"C:\\maps\\new.alm::$DATA", Kind::Stream, L"\\\\?\\C:\\maps\\new.alm::$DATA"},
        {"NotAPath", L"new.alm", Kind::Device, L"new.alm"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// Through GetFullPathNameW, from a known current folder: the full path is made
// as CreateFileW itself would make it.
constexpr const wchar_t* kCurrentFolder = L"C:\\windows";

struct TypedCase {
    const char* name;
    std::wstring typed;
    Kind kind;
    std::wstring openName;  // not compared for a device: it is Windows' own name for it
};

void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }

class TypedNameTest : public ::testing::TestWithParam<TypedCase> {
protected:
    void SetUp() override {
        wchar_t previous[MAX_PATH];
        ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
        previous_ = previous;
        ASSERT_TRUE(SetCurrentDirectoryW(kCurrentFolder));
    }
    void TearDown() override { SetCurrentDirectoryW(previous_.c_str()); }

private:
    std::wstring previous_;
};

TEST_P(TypedNameTest, OpensWhatCreateFileWOpens) {
    const TypedCase& c = GetParam();
    const std::optional<WindowsName> name = windowsNameFor(c.typed.c_str());
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->kind, c.kind);
    if (c.kind != Kind::Device) {
        EXPECT_EQ(name->name, c.openName);
    }
}

INSTANTIATE_TEST_SUITE_P(
    AsTyped, TypedNameTest,
    ::testing::ValuesIn(std::vector<TypedCase>{
        {"Relative", L"new.alm", Kind::DiskPath, L"\\\\?\\C:\\windows\\new.alm"},
        {"DriveRelative", L"C:new.alm", Kind::DiskPath, L"\\\\?\\C:\\windows\\new.alm"},
        {"RootRelative", L"\\maps\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\new.alm"},
        {"Absolute", L"D:\\maps\\new.alm", Kind::DiskPath, L"\\\\?\\D:\\maps\\new.alm"},
        {"ForwardSlashes", L"C:/maps/new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\new.alm"},
        {"DotAndDotDot", L"maps\\.\\old\\..\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\windows\\maps\\new.alm"},
        {"UpAboveTheFolder", L"..\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\new.alm"},
        {"TrailingDots", L"new.alm..", Kind::DiskPath, L"\\\\?\\C:\\windows\\new.alm"},
        {"TrailingDotsAndSpaces", L"new.alm. .", Kind::DiskPath, L"\\\\?\\C:\\windows\\new.alm"},
        {"Share", L"\\\\server\\share\\maps\\..\\new.alm", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\new.alm"},
        {"ShareForwardSlashes", L"//server/share/new.alm", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\new.alm"},
        {"ExtendedTakenLiterally", L"\\\\?\\C:\\maps\\..\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\maps\\..\\new.alm"},
        {"DeviceNamespaceDrive", L"\\\\.\\C:\\maps\\..\\new.alm", Kind::DiskPath, L"\\\\?\\C:\\new.alm"},
        {"LongRelative", longRelativePath(L'/'), Kind::DiskPath,
         L"\\\\?\\C:\\windows\\" + longRelativePath(L'\\')},
        {"Nul", L"NUL", Kind::Device, L""},
        {"NulWithExtension", L"nul.alm", Kind::Device, L""},
        {"NulInFolder", L"C:\\maps\\Nul.alm", Kind::Device, L""},
        {"Con", L"CON", Kind::Device, L""},
        {"Com1", L"COM1", Kind::Device, L""},
        {"Lpt1WithExtension", L"lpt1.txt", Kind::Device, L""},
        {"DeviceNamespaceNul", L"\\\\.\\NUL", Kind::Device, L""},
        {"DeviceNamespaceForwardSlashes", L"//./COM1", Kind::Device, L""},
        {"ExtendedNul", L"\\\\?\\C:\\maps\\nul", Kind::DiskPath, L"\\\\?\\C:\\maps\\nul"},
        // Names no Windows takes for a device.
        {"Com0", L"COM0", Kind::DiskPath, L"\\\\?\\C:\\windows\\COM0"},
        {"Lpt0WithExtension", L"lpt0.alm", Kind::DiskPath, L"\\\\?\\C:\\windows\\lpt0.alm"},
        {"ReservedNameOnShare", L"\\\\server\\share\\CON", Kind::DiskPath, L"\\\\?\\UNC\\server\\share\\CON"},
        // CreateFileW opens the console for these two names as typed.
        {"ConsoleInput", L"CONIN$", Kind::Device, L""},
        {"ConsoleOutput", L"conout$", Kind::Device, L""},
        {"Stream", L"taken.alm:notes", Kind::Stream, L"\\\\?\\C:\\windows\\taken.alm:notes"},
    }),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kovastep::platform
