/*
 * Answers the DropSystem interface with Win32 calls, turning their failures into plain values: an
 * empty list or optional, false, or the name as it was given. Lookups of files and folders first
 * pass the name through windowsNameFor and ask the disk only about a DiskPath, so a device or
 * stream name never reaches those calls. Console events come the other way: the run sets
 * interruptState through interrupts(), and onConsoleEvent reads it on another thread. The handler
 * is not in place until interrupts() is first called. Conversions are handed on to the functions
 * the command line uses.
 */
#include "drop/drop_system.h"

#include <windows.h>

#include "cli/file_streams.h"
#include "platform/file_io.h"
#include "platform/windows_path.h"

namespace kovastep {

namespace {

using platform::WindowsName;
using platform::WindowsNameKind;
using platform::windowsNameFor;

// How long the input is waited on before it is emptied.
constexpr DWORD kFlushWaitMilliseconds = 30;

// Set by the run, read by the handler on the thread Windows starts for it.
ConsoleInterrupts interruptState;

// Returning FALSE leaves the event to the next handler and TRUE ends its handling here; the cases
// that break out of the switch end the process with the run's status.
BOOL WINAPI onConsoleEvent(DWORD event) {
    const ConsoleEvent kind = event == CTRL_C_EVENT       ? ConsoleEvent::CtrlC
                              : event == CTRL_BREAK_EVENT ? ConsoleEvent::CtrlBreak
                                                          : ConsoleEvent::Other;
    switch (interruptState.onEvent(kind)) {
        case InterruptAction::PassOn: return FALSE;
        case InterruptAction::Noted: return TRUE;
        case InterruptAction::EndWhenAtRest:
            // onEvent has already set the stop request, so the run can come to rest during this
            // wait. It takes at most 400 sleeps of 10 ms; after that the process ends even if a
            // map is still being converted.
            waitUntilAtRest(interruptState, [](unsigned long milliseconds) { Sleep(milliseconds); });
            break;
        case InterruptAction::EndProcess: break;
    }
    ExitProcess(static_cast<UINT>(interruptState.status()));
}

// A function of a system DLL, loaded by the DLL's full path, so that no DLL of
// that name beside the program or the maps is loaded instead; only when maps
// are dropped: the command line starts without them.
FARPROC systemFunction(const wchar_t* dll, const char* function) {
    wchar_t system[MAX_PATH + 1];
    // Given too small a buffer, GetSystemDirectoryW returns the size it needs, not 0, so a length
    // above MAX_PATH means that nothing was written.
    const UINT length = GetSystemDirectoryW(system, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH) return nullptr;
    const std::wstring path = std::wstring(system, length) + L"\\" + dll;
    // The module is never freed: the function pointer handed out is valid only while the DLL stays
    // loaded.
    const HMODULE module = LoadLibraryW(path.c_str());
    return module ? GetProcAddress(module, function) : nullptr;
}

using CompareLogically = int(WINAPI*)(const wchar_t*, const wchar_t*);

// StrCmpLogicalW, from shlwapi.dll (there since XP).
CompareLogically logicalComparison() {
    // Looked up once, on the first comparison. A null result is kept too, so every comparison of a
    // run uses the same order and a sort never mixes two.
    static const CompareLogically compare =
        reinterpret_cast<CompareLogically>(reinterpret_cast<void*>(systemFunction(L"shlwapi.dll", "StrCmpLogicalW")));
    return compare;
}

// SHGetFolderPathW, from shell32.dll (there since 2000).
using GetFolderPath = HRESULT(WINAPI*)(HWND, int, HANDLE, DWORD, wchar_t*);
constexpr int kCsidlProgramFiles = 0x0026;
constexpr int kCsidlProgramFilesX86 = 0x002a;

// Holds no data of its own: the interrupt state and the looked-up comparison belong to the
// process, so two objects of this class would share them.
class RealDropSystem final : public DropSystem {
public:
    StartupInformation startupInformation() override {
        STARTUPINFOW startup{};
        // Windows expects the structure's size to be set before the call.
        startup.cb = sizeof startup;
        GetStartupInfoW(&startup);
        return {startup.dwFlags, startup.wShowWindow};
    }

    bool isConsole(StandardStream stream) override {
        DWORD mode = 0;
        // GetConsoleMode fails for a file or a pipe, so redirected input or output counts as no
        // console.
        return GetConsoleMode(handleOf(stream), &mode) != 0;
    }

    unsigned long consoleProcessCount() override {
        // With room for two the count is exact for one; for more it is the
        // room they would need, which is more than one all the same.
        DWORD processes[2];
        return GetConsoleProcessList(processes, 2);
    }

    bool consoleHasWindow() override { return GetConsoleWindow() != nullptr; }

    unsigned short userInterfaceLanguage() override { return GetUserDefaultUILanguage(); }

    // The order matters: the name is sorted out first, and only a disk path is looked up. A name
    // that windowsNameFor gives nothing for counts as missing.
    DiskEntryKind entryKind(const std::wstring& typed) override {
        const std::optional<WindowsName> name = windowsNameFor(typed.c_str());
        if (!name) return DiskEntryKind::Missing;
        if (name->kind != WindowsNameKind::DiskPath) return DiskEntryKind::Device;
        const DWORD attributes = GetFileAttributesW(name->name.c_str());
        // Every failure ends here, a refused access as well as a name that is not there.
        if (attributes == INVALID_FILE_ATTRIBUTES) return DiskEntryKind::Missing;
        return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? DiskEntryKind::Folder : DiskEntryKind::File;
    }

    // A name that cannot be worked out is not called a device; entryKind reports the same name as
    // Missing.
    bool isDeviceName(const std::wstring& typed) override {
        const std::optional<WindowsName> name = windowsNameFor(typed.c_str());
        return name && name->kind != WindowsNameKind::DiskPath;
    }

    // A folder that cannot be listed gives the same empty list as one with nothing in it, so the
    // caller cannot tell them apart by the result.
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override {
        std::vector<DiskEntry> entries;
        const std::optional<WindowsName> name = windowsNameFor(folder.c_str());
        if (!name || name->kind != WindowsNameKind::DiskPath) return entries;
        std::wstring pattern = name->name;
        // The root of a drive already ends in a backslash: "C:\" becomes "C:\*", and "C:\maps"
        // becomes "C:\maps\*".
        if (!pattern.empty() && pattern.back() != L'\\') pattern += L'\\';
        pattern += L'*';
        WIN32_FIND_DATAW found;
        const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return entries;
        do {
            const std::wstring_view entry = found.cFileName;
            // In a do-while loop, continue goes to the condition, so FindNextFileW still moves on
            // to the next entry.
            if (entry == L"." || entry == L"..") continue;
            const bool folderEntry = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            if (folderEntry) {
                entries.push_back({found.cFileName, DiskEntryKind::Folder});
            } else {
                // Windows gives the size in two 32-bit halves. The high half is widened before the
                // shift: 1 and 1073741824 make 4294967296 + 1073741824 = 5368709120 bytes.
                const std::uint64_t size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
                entries.push_back({found.cFileName, DiskEntryKind::File, size});
            }
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return entries;
    }

    std::wstring fullPath(const std::wstring& typed) override {
        // Asked with no buffer, the call returns the length with the closing null; when it
        // succeeds with one, it returns the length without. For "C:\a" that is 5, then 4.
        const DWORD needed = GetFullPathNameW(typed.c_str(), 0, nullptr, nullptr);
        if (needed == 0) return typed;
        std::wstring full(needed, L'\0');
        const DWORD made = GetFullPathNameW(typed.c_str(), needed, full.data(), nullptr);
        // The current folder belongs to the whole process and may change between the two calls. If
        // the path no longer fits, the second call returns a size of at least needed, and the
        // buffer is not used.
        if (made == 0 || made >= needed) return typed;
        full.resize(made);
        return full;
    }

    std::wstring upperCase(const std::wstring& name) override {
        if (name.empty()) return name;
        std::wstring upper(name.size(), L'\0');
        // The length is passed explicitly, so no closing null is converted or counted in the
        // result.
        const int made = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.c_str(), static_cast<int>(name.size()),
                                      upper.data(), static_cast<int>(upper.size()));
        if (made <= 0) return name;
        upper.resize(static_cast<std::size_t>(made));
        return upper;
    }

    int compareLogically(const std::wstring& a, const std::wstring& b) override {
        // Both ways give a negative, zero or positive number. CompareStringW returns 1, 2 or 3,
        // and taking away CSTR_EQUAL, which is 2, makes that -1, 0 or 1.
        if (const CompareLogically compare = logicalComparison()) return compare(a.c_str(), b.c_str());
        // Without it, names in the user's order without regard to case.
        return CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, a.c_str(), static_cast<int>(a.size()), b.c_str(),
                              static_cast<int>(b.size())) -
               CSTR_EQUAL;
    }

    // In its long form: TMP often holds a short name ("C:\Users\ANNAKO~1\..."),
    // and Explorer passes long ones.
    std::wstring temporaryFolder() override {
        wchar_t folder[MAX_PATH + 1];
        const DWORD made = GetTempPathW(MAX_PATH + 1, folder);
        // A result above MAX_PATH is the size needed, not a length written, so it is treated as a
        // failure.
        if (made == 0 || made > MAX_PATH) return {};
        wchar_t longFolder[MAX_PATH + 1];
        const DWORD lengthened = GetLongPathNameW(folder, longFolder, MAX_PATH + 1);
        // GetLongPathNameW looks the folder up on the disk and fails when it does not exist; the
        // path is then used as GetTempPathW gave it.
        if (lengthened == 0 || lengthened > MAX_PATH) return fullPath(std::wstring(folder, made));
        return fullPath(std::wstring(longFolder, lengthened));
    }

    // The same folder may be in the list more than once, as when both ids give one folder or the
    // environment names one already found. The list suits a test for membership, not a count.
    std::vector<std::wstring> programFilesFolders() override {
        std::vector<std::wstring> folders;
        const auto getFolderPath =
            reinterpret_cast<GetFolderPath>(reinterpret_cast<void*>(systemFunction(L"shell32.dll", "SHGetFolderPathW")));
        for (const int folder : {kCsidlProgramFiles, kCsidlProgramFilesX86}) {
            wchar_t path[MAX_PATH + 1] = {};
            // Only S_OK is taken: S_FALSE is also a success code, but says that the folder does
            // not exist.
            if (getFolderPath && getFolderPath(nullptr, folder, nullptr, 0, path) == S_OK && path[0] != L'\0') {
                folders.push_back(fullPath(path));
            }
        }
        // A 32-bit program on 64-bit Windows is given Program Files (x86)
        // for both; the 64-bit folder is only in the environment.
        wchar_t native[MAX_PATH + 1];
        // Gives 0 when the variable is not set, as on 32-bit Windows, and the size needed when the
        // value is too long; neither adds a folder.
        const DWORD length = GetEnvironmentVariableW(L"ProgramW6432", native, MAX_PATH + 1);
        if (length > 0 && length <= MAX_PATH) folders.push_back(fullPath(std::wstring(native, length)));
        return folders;
    }

    // FILE_FLAG_BACKUP_SEMANTICS lets a folder be opened as well, so an id does not prove that the
    // path is a file.
    std::optional<FileId> fileId(const std::wstring& path) override {
        const std::optional<WindowsName> name = windowsNameFor(path.c_str());
        if (!name || name->kind != WindowsNameKind::DiskPath) return std::nullopt;
        // No access asked but the attributes: a map held open with no
        // sharing still tells who it is.
        const HANDLE handle = CreateFileW(name->name.c_str(), FILE_READ_ATTRIBUTES,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
        BY_HANDLE_FILE_INFORMATION information;
        const bool got = GetFileInformationByHandle(handle, &information) != 0;
        // Closed before the result is looked at, so that a failed query does not leave the handle
        // open.
        CloseHandle(handle);
        if (!got) return std::nullopt;
        return FileId{information.dwVolumeSerialNumber,
                      (static_cast<unsigned long long>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
    }

    // A folder or a failed lookup gives nothing, while an empty file gives 0: test the optional
    // itself, not only its value.
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override {
        const std::optional<WindowsName> name = windowsNameFor(path.c_str());
        if (!name || name->kind != WindowsNameKind::DiskPath) return std::nullopt;
        WIN32_FILE_ATTRIBUTE_DATA data;
        if (!GetFileAttributesExW(name->name.c_str(), GetFileExInfoStandard, &data) ||
            (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            return std::nullopt;
        }
        return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    }

    bool removeFile(const std::wstring& path) override { return platform::removeFile(path.c_str()); }
    FileStatus renameNewMap(const std::wstring& from, const std::wstring& to) override {
        return platform::renameWithoutReplacing(from.c_str(), to.c_str());
    }

    // Take the time between two readings by unsigned subtraction, which stays right across the
    // wrap: from 4294967290 to 5 is 11 ms.
    unsigned long tickCount() override { return GetTickCount(); }

    // Keys typed before now are dropped. Wine's console takes nothing from
    // its terminal until a wait on the input is pending: the input is waited
    // on once, too briefly for a key typed after the question, and emptied
    // again if that brought keys in.
    void flushInput() override {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        FlushConsoleInputBuffer(input);
        // The wait returns as soon as there is any input, and otherwise costs the full 30 ms.
        if (WaitForSingleObject(input, kFlushWaitMilliseconds) == WAIT_OBJECT_0) FlushConsoleInputBuffer(input);
    }

    std::optional<wchar_t> readKey() override {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        DWORD mode = 0;
        const bool moded = GetConsoleMode(input, &mode) != 0;
        // Without line input the read returns after one key and does not wait for Enter, and
        // without echo the key is not shown. Processed input stays on so that Ctrl+C still reaches
        // the handler and is not read as a character.
        if (moded) SetConsoleMode(input, ENABLE_PROCESSED_INPUT);
        wchar_t typed = 0;
        DWORD got = 0;
        const bool read = ReadConsoleW(input, &typed, 1, &got, nullptr) && got == 1;
        // Put back before either return: the mode belongs to the console and not to this call, and
        // readLine relies on line input being on.
        if (moded) SetConsoleMode(input, mode);
        if (!read) return std::nullopt;
        return typed;
    }

    // What was typed is thrown away; only the finished line counts. A line longer than the buffer
    // takes several reads: 100 characters with their line end are 102, read as 64 and then 38.
    bool readLine() override {
        wchar_t typed[64];
        for (;;) {
            DWORD got = 0;
            if (!ReadConsoleW(GetStdHandle(STD_INPUT_HANDLE), typed, sizeof typed / sizeof typed[0], &got, nullptr) ||
                got == 0) {
                return false;
            }
            if (std::wstring_view(typed, got).find_first_of(L"\r\n") != std::wstring_view::npos) return true;
        }
    }

    ConsoleInterrupts& interrupts() override {
        // A static is initialized once, so the handler is added a single time however often this
        // is called. Until the run arms the state, its phase is Unarmed and events are passed on.
        static const bool handlerSet = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
        (void)handlerSet;
        return interruptState;
    }

    int commandLine(int argc, const wchar_t* const argv[], Console& console, const StopRequest* stop) override {
        return runCommandLine(argc, argv, console, stop);
    }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                          Console& console, const MapWatch& watch) override {
        // The namespace is needed: inside the class, the plain name would find this method and not
        // the free function.
        return kovastep::convertMap(source.c_str(), destination.c_str(), mode, console, watch);
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override {
        // A source that opens but is not a plain file is released by its unique_ptr on return.
        std::unique_ptr<FileSource> source = FileSource::open(path.c_str());
        if (!source || source->kind() != platform::SourceKind::File) return nullptr;
        return source;
    }

private:
    // These handles belong to the process and are not to be closed by the methods that use them.
    static HANDLE handleOf(StandardStream stream) {
        return GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    }
};

}  // namespace

std::unique_ptr<DropSystem> openDropSystem() { return std::make_unique<RealDropSystem>(); }

}  // namespace kovastep
