// The drop mode against the same conversions with nothing shown. A folder of
// maps is dropped on the Windows program's own run (its listing, the check
// for earlier results, the question answered "+", one line a map on the
// console) and timed against converting the same maps through the same
// conversion with a console that shows nothing; the two take turns, in pairs
// whose order alternates, and the new maps are removed after each run.
// Exits 1 when the median of the per-pair ratios is above the target.
//
//   kovastep_drop_benchmark FOLDER PAIRS REPORT
//
// Run it on a terminal under Wine with a console of its own (bench/benchmark
// does): the drop mode needs one, so the figures go to the file REPORT.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "base/path_names.h"
#include "drop/dropped_maps.h"
#include "cli/run_driver.h"
#include "drop/drop_system.h"
#include "drop/windows_run.h"

namespace kovastep {
namespace {

constexpr double kTarget = 1.2;
constexpr int kFewestPairs = 15;

// The real system, with the question answered and the closing prompt
// passed: nobody is there to type.
class AnsweringSystem final : public DropSystem {
public:
    explicit AnsweringSystem(DropSystem& real) : real_(real) {}

    StartupInformation startupInformation() override { return real_.startupInformation(); }
    bool isConsole(StandardStream stream) override { return real_.isConsole(stream); }
    unsigned long consoleProcessCount() override { return real_.consoleProcessCount(); }
    bool consoleHasWindow() override { return real_.consoleHasWindow(); }
    unsigned short userInterfaceLanguage() override { return real_.userInterfaceLanguage(); }
    DiskEntryKind entryKind(const std::wstring& typed) override { return real_.entryKind(typed); }
    bool isDeviceName(const std::wstring& typed) override { return real_.isDeviceName(typed); }
    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return real_.folderEntries(folder); }
    std::wstring fullPath(const std::wstring& typed) override { return real_.fullPath(typed); }
    std::wstring upperCase(const std::wstring& name) override { return real_.upperCase(name); }
    int compareLogically(const std::wstring& a, const std::wstring& b) override {
        return real_.compareLogically(a, b);
    }
    std::wstring temporaryFolder() override { return real_.temporaryFolder(); }
    std::vector<std::wstring> programFilesFolders() override { return real_.programFilesFolders(); }
    std::optional<FileId> fileId(const std::wstring& path) override { return real_.fileId(path); }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override { return real_.fileSize(path); }
    bool removeFile(const std::wstring& path) override { return real_.removeFile(path); }
    FileStatus renameNewMap(const std::wstring& from, const std::wstring& to) override {
        return real_.renameNewMap(from, to);
    }
    unsigned long tickCount() override { return real_.tickCount(); }
    void flushInput() override {}
    std::optional<wchar_t> readKey() override {
        static constexpr wchar_t kAnswer[] = {L'+', L'\r'};
        const wchar_t key = kAnswer[next_ % 2];
        ++next_;
        return key;
    }
    bool readLine() override { return true; }
    ConsoleInterrupts& interrupts() override { return real_.interrupts(); }
    int commandLine(int argc, const wchar_t* const argv[], Console& console, const StopRequest* stop) override {
        return real_.commandLine(argc, argv, console, stop);
    }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode,
                          Console& console, const MapWatch& watch) override {
        return real_.convertMap(source, destination, mode, console, watch);
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override { return real_.openMap(path); }

private:
    DropSystem& real_;
    unsigned next_ = 0;
};

class Discarded final : public ConsoleOutput {
public:
    void write(std::string_view) override {}
    void flush() override {}
};

double now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

std::vector<std::wstring> filesIn(DropSystem& windows, const std::wstring& folder) {
    std::vector<std::wstring> files;
    for (const DiskEntry& entry : windows.folderEntries(folder)) {
        if (entry.kind == DiskEntryKind::File) files.push_back(pathInFolder(folder, entry.name));
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Every file but the maps the folder held at first goes.
void removeNewMaps(DropSystem& windows, const std::wstring& folder,
                   const std::vector<std::wstring>& maps) {
    for (const std::wstring& file : filesIn(windows, folder)) {
        if (!std::binary_search(maps.begin(), maps.end(), file)) windows.removeFile(file);
    }
}

}  // namespace
}  // namespace kovastep

int wmain(int argc, wchar_t* argv[]) {
    using namespace kovastep;
    if (argc != 4) {
        std::fputs("usage: kovastep_drop_benchmark FOLDER PAIRS REPORT\n", stderr);
        return 2;
    }
    const int pairs = std::max(kFewestPairs, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
    std::FILE* report = _wfopen(argv[3], L"w");
    if (!report) return 2;
    const std::unique_ptr<DropSystem> real = openDropSystem();
    const std::wstring folder = real->fullPath(argv[1]);
    const std::vector<std::wstring> maps = filesIn(*real, folder);
    StandardConsole standard;

    const auto dropped = [&]() {
        AnsweringSystem windows(*real);
        const wchar_t* const dropArgv[] = {L"kovastep.exe", folder.c_str()};
        const double start = now();
        const int status = runWindowsProgram(2, dropArgv, windows, standard.console());
        const double took = now() - start;
        removeNewMaps(*real, folder, maps);
        return status == 0 ? took : -1.0;
    };
    const auto quiet = [&]() {
        Discarded discarded;
        Console console(discarded, FrameStyle::CodePage437);
        bool allDone = true;
        const double start = now();
        for (const std::wstring& map : maps) {
            allDone = real->convertMap(map, map + L".new.alm", LevelMode::Raise, console, {}).end ==
                          MapEnd::Converted &&
                      allDone;
        }
        const double took = now() - start;
        removeNewMaps(*real, folder, maps);
        return allDone ? took : -1.0;
    };

    std::vector<double> ratios;
    std::vector<double> droppedTimes, quietTimes;
    for (int pair = 0; pair < pairs; ++pair) {
        double drop = 0, plain = 0;
        if (pair % 2 == 0) {
            drop = dropped();
            plain = quiet();
        } else {
            plain = quiet();
            drop = dropped();
        }
        if (drop < 0 || plain <= 0) {
            std::fprintf(report, "pair %d: a run did not convert every map\n", pair + 1);
            std::fclose(report);
            return 1;
        }
        std::fprintf(report, "pair %2d: dropped %.3f s, quiet %.3f s, %.3f\n", pair + 1, drop, plain, drop / plain);
        droppedTimes.push_back(drop);
        quietTimes.push_back(plain);
        ratios.push_back(drop / plain);
    }
    const auto median = [](std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const std::size_t middle = values.size() / 2;
        return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    };
    const double ratio = median(ratios);
    std::fprintf(report, "%u maps, %d pairs: dropped %.3f s, quiet %.3f s (medians); drop/quiet %.3f, target %.2f\n",
                 static_cast<unsigned>(maps.size()), pairs, median(droppedTimes), median(quietTimes), ratio, kTarget);
    std::fclose(report);
    return ratio <= kTarget ? 0 : 1;
}
