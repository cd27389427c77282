// A drop mode's host in memory for the tests of its parts: folders, files
// with their bytes, typed keys, and each conversion noted with the result set
// for its source; and the maps the tests drop.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/path_names.h"
#include "cli/console.h"
#include "drop/drop_host.h"
#include "drop/dropped_maps.h"
#include "map_fixture.h"
#include "memory_streams.h"

namespace kovastep::drop_testing {

// A map converted, with what its run counted.
inline MapOutcome converted(const MonsterCounts& monsters) {
    return {MapEnd::Converted, FileCause::Unknown, NewMapFile::Created, monsters};
}

using fixture::Bytes;
using testing::CapturedOutput;
using testing::MemorySource;

// Failures show the names, in ASCII with every other character as "?".
inline std::string ascii(std::wstring_view text) {
    std::string out;
    for (wchar_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

inline const Bytes& sampleMap() {
    static const Bytes bytes = fixture::build(fixture::sampleMap(MapLayout::Layout13));
    return bytes;
}

// What the tool must make of the sample, by the fixture's own model.
inline Bytes sampleConverted(LevelMode mode, MapLayout layout = MapLayout::Layout13) {
    const fixture::MapBlueprint blueprint = fixture::sampleMap(layout);
    return fixture::build(fixture::typicalMap(layout, blueprint.stamp,
                                              fixture::convertedUnits(fixture::sampleUnits(layout), layout, mode)));
}

inline Bytes raisedTwice() {
    const MapLayout layout = MapLayout::Layout13;
    const auto units = fixture::convertedUnits(
        fixture::convertedUnits(fixture::sampleUnits(layout), layout, LevelMode::Raise), layout, LevelMode::Raise);
    return fixture::build(fixture::typicalMap(layout, fixture::sampleMap(layout).stamp, units));
}

inline const Bytes& noUnitsMap() {
    static const Bytes bytes = fixture::build(fixture::withoutSection(fixture::sampleMap(MapLayout::Layout13), 6));
    return bytes;
}

inline Bytes edited(Bytes bytes, std::size_t at) {
    bytes[at] ^= 0x01;
    return bytes;
}

inline Bytes cut(Bytes bytes, std::size_t by) {
    bytes.resize(bytes.size() - by);
    return bytes;
}

inline Bytes grown(Bytes bytes) {
    bytes.push_back(0);
    return bytes;
}


struct Conversion {
    std::wstring source;
    std::wstring destination;
    LevelMode mode;

    friend bool operator==(const Conversion&, const Conversion&) = default;
};

// The tests' own fold: ASCII and the Russian alphabet, as Windows folds them.
inline wchar_t capital(wchar_t c) {
    if (c >= L'a' && c <= L'z') return static_cast<wchar_t>(c - L'a' + L'A');
    if (c >= 0x430 && c <= 0x44F) return static_cast<wchar_t>(c - 0x20);
    if (c == 0x451) return 0x401;
    return c;
}

inline std::wstring capitals(std::wstring_view text) {
    std::wstring out;
    for (wchar_t c : text) out += capital(c);
    return out;
}

// Explorer's order for the tests' names: runs of digits by their value,
// punctuation before letters, letters by their capital.
inline int explorerOrder(std::wstring_view a, std::wstring_view b) {
    const auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    const auto rank = [](wchar_t c) {
        const bool letter = (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || c >= 0x400;
        return letter ? 0x10000 + static_cast<long>(capital(c)) : static_cast<long>(c);
    };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (digit(a[i]) && digit(b[j])) {
            unsigned long x = 0, y = 0;
            for (; i < a.size() && digit(a[i]); ++i) x = x * 10 + static_cast<unsigned long>(a[i] - L'0');
            for (; j < b.size() && digit(b[j]); ++j) y = y * 10 + static_cast<unsigned long>(b[j] - L'0');
            if (x != y) return x < y ? -1 : 1;
            continue;
        }
        if (rank(a[i]) != rank(b[j])) return rank(a[i]) < rank(b[j]) ? -1 : 1;
        ++i, ++j;
    }
    return a.size() - i == b.size() - j ? 0 : (a.size() - i < b.size() - j ? -1 : 1);
}

// Folders, files on disk and keys given; each conversion is noted, makes its
// destination, and ends with the result listed for its source (Done, with
// the sample's counts, when none is). A stop can be asked for after a
// number of conversions.
class FakeHost final : public DropHost {
public:
    explicit FakeHost(std::u32string keys) : keys_(std::move(keys)) {}

    std::map<std::wstring, std::vector<DiskEntry>> folders;
    std::set<std::wstring> otherFiles;  // besides the folders' own, in capitals
    std::map<std::wstring, Bytes> contents;  // by capitals; a file without is empty
    std::map<std::wstring, std::wstring> fullPaths;
    std::map<std::wstring, FileId> ids;  // by capitals; other files have none
    std::map<std::wstring, MapOutcome> results;
    std::vector<std::wstring> programFiles;
    std::wstring temporary;
    std::vector<Conversion> conversions;
    std::vector<std::wstring> removed;
    bool removable = true;
    std::size_t keysRead = 0;
    std::optional<std::size_t> stopAfter;  // conversions, then a stop is asked for
    bool stopWhileConverting = false;      // the stop comes during the next conversion
    std::vector<std::string> log;

    std::set<std::wstring> devices;  // names Windows reads as devices, in capitals
    std::size_t existsAsked = 0;

    std::vector<DiskEntry> folderEntries(const std::wstring& folder) override { return folders[folder]; }
    std::wstring fullPath(const std::wstring& path) override {
        const auto full = fullPaths.find(path);
        return full == fullPaths.end() ? path : full->second;
    }
    bool isDeviceName(const std::wstring& path) override { return devices.contains(capitals(nameOf(path))); }
    bool exists(const std::wstring& path) override {
        ++existsAsked;
        return existing(path);
    }
    bool existing(const std::wstring& path) {
        if (otherFiles.contains(capitals(path)) || isDeviceName(path)) return true;
        for (const auto& [folder, entries] : folders) {
            for (const DiskEntry& entry : entries) {
                if (capitals(pathInFolder(folder, entry.name)) == capitals(path)) return true;
            }
        }
        return false;
    }
    std::wstring sameNameKey(const std::wstring& fullPath) override { return capitals(fullPath); }
    int compareNames(const std::wstring& a, const std::wstring& b) override { return explorerOrder(a, b); }
    std::wstring temporaryFolder() override { return temporary; }
    std::vector<std::wstring> programFilesFolders() override { return programFiles; }
    std::optional<FileId> fileId(const std::wstring& path) override {
        const auto id = ids.find(capitals(path));
        return id == ids.end() ? std::nullopt : std::optional<FileId>(id->second);
    }
    std::optional<std::uint64_t> fileSize(const std::wstring& path) override {
        if (!existing(path)) return std::nullopt;
        const auto bytes = contents.find(capitals(path));
        return bytes == contents.end() ? 0 : bytes->second.size();
    }
    std::unique_ptr<ByteSource> openMap(const std::wstring& path) override {
        if (!existing(path)) return nullptr;
        const auto bytes = contents.find(capitals(path));
        return std::make_unique<MemorySource>(bytes == contents.end() ? Bytes() : bytes->second);
    }
    bool removeFile(const std::wstring& path) override {
        removed.push_back(path);
        if (removable) otherFiles.erase(capitals(path));
        return removable;
    }
    std::optional<char32_t> readKey() override {
        if (keysRead == keys_.size()) return std::nullopt;
        return keys_[keysRead++];
    }
    std::uint64_t milliseconds() override { return clock += tick; }
    std::uint64_t clock = 0;
    std::uint64_t tick = 30;
    const CapturedOutput* screen = nullptr;  // what was shown as each conversion began
    std::vector<std::string> shownAtConversion;
    void conversionsStart() override { log.push_back("start"); }
    bool stopRequested() override { return stopAfter && conversions.size() >= *stopAfter; }
    void conversionsEnd() override { log.push_back("end"); }
    MapOutcome convertMap(const std::wstring& source, const std::wstring& destination, LevelMode mode) override {
        EXPECT_FALSE(existing(destination)) << ascii(destination) << " exists";
        EXPECT_FALSE(stopRequested()) << "a conversion began after a stop";
        conversions.push_back({source, destination, mode});
        log.push_back("convert");
        if (screen) shownAtConversion.push_back(screen->text());
        const auto result = results.find(source);
        MapOutcome made = result == results.end() ? converted({6, 3, 0}) : result->second;
        if (stopWhileConverting && stopAfter && conversions.size() == *stopAfter) {
            made = {MapEnd::Stopped, FileCause::Unknown, NewMapFile::Created, made.monsters};
        }
        if (made.newMap == NewMapFile::Created) otherFiles.insert(capitals(destination));
        return made;
    }

private:
    std::u32string keys_;
};

inline DiskEntry file(const wchar_t* name) { return {name, DiskEntryKind::File}; }
inline DiskEntry folder(const wchar_t* name) { return {name, DiskEntryKind::Folder}; }

inline MapOutcome failed(MapEnd end, FileCause cause = FileCause::Unknown, NewMapFile made = NewMapFile::NotCreated) {
    return {end, cause, made};
}

struct Drop {
    std::string screen;
    int status;
};

inline Drop runDrop(FakeHost& host, const std::vector<DroppedItem>& dropped, DropLanguage language = DropLanguage::English) {
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    const int status = runDroppedMaps(dropped, language, host, console);
    return {output.text(), status};
}

inline const std::string kQuestion = "\nRaise (+) or lower (-) every monster's level? Type + or - and press Enter: ";

}  // namespace kovastep::drop_testing
