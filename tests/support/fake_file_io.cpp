#include "fake_file_io.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

#include "platform/file_io.h"

namespace kovastep::testing {

namespace {

struct OpenFile {
    PathString name;
    std::size_t position = 0;
    bool created = false;
    bool lastCallInterrupted = false;
};

struct State {
    std::map<PathString, std::vector<Byte>> files;
    std::set<PathString> devices;
    std::map<int, OpenFile> open;
    int nextDescriptor = 3;
    FileFaults faults;
    std::size_t openCalls = 0;
    std::size_t readCalls = 0;
    std::size_t syncCalls = 0;
    std::size_t badDescriptorCalls = 0;
};

State& state() {
    static State s;
    return s;
}

OpenFile* openFile(int fd) {
    const auto found = state().open.find(fd);
    if (found == state().open.end()) {
        ++state().badDescriptorCalls;
        return nullptr;
    }
    return &found->second;
}

// With interruptions of this kind, every call is interrupted by a signal and
// the same call made again goes through.
bool interrupted(OpenFile& file, Interruptions kind) {
    if (state().faults.interruptions != kind) return false;
    file.lastCallInterrupted = !file.lastCallInterrupted;
    return file.lastCallInterrupted;
}

int handOut(const PathString& name, bool created) {
    const int fd = state().nextDescriptor++;
    state().open[fd] = OpenFile{name, 0, created};
    return fd;
}

}  // namespace

PathString pathOf(std::string_view ascii) { return PathString(ascii.begin(), ascii.end()); }

void FakeFiles::reset(const FileFaults& faults) {
    state() = State{};
    state().faults = faults;
}

void FakeFiles::add(const PathString& name, std::vector<Byte> contents) { state().files[name] = std::move(contents); }

const std::vector<Byte>* FakeFiles::contents(const PathString& name) {
    const auto found = state().files.find(name);
    return found == state().files.end() ? nullptr : &found->second;
}

void FakeFiles::addDevice(const PathString& name, std::vector<Byte> input) {
    state().files[name] = std::move(input);
    state().devices.insert(name);
}

std::size_t FakeFiles::openCalls() { return state().openCalls; }
std::size_t FakeFiles::readCalls() { return state().readCalls; }
std::size_t FakeFiles::syncCalls() { return state().syncCalls; }
std::size_t FakeFiles::openDescriptors() { return state().open.size(); }
std::size_t FakeFiles::badDescriptorCalls() { return state().badDescriptorCalls; }

}  // namespace kovastep::testing

namespace kovastep::platform {

using testing::Interruptions;
using testing::state;

constexpr IoStep kBadDescriptor{0, IoEnd::Failed};
constexpr IoStep kInterrupted{0, IoEnd::Interrupted};

OpenedSource openForReading(const PathChar* path) {
    ++state().openCalls;
    if (!state().files.contains(path)) return {-1, SourceKind::File, FileCause::NotFound};
    const SourceKind kind = state().devices.contains(path) ? SourceKind::Device : SourceKind::File;
    return {testing::handOut(path, false), kind};
}

CreatedFile createExclusively(const PathChar* path) {
    ++state().openCalls;
    if (state().files.contains(path)) return {-1, FileCause::NameTaken};
    state().files[path] = {};
    return {testing::handOut(path, true)};
}

std::optional<std::uint64_t> regularFileSize(int fd) {
    testing::OpenFile* file = testing::openFile(fd);
    if (!file || state().devices.contains(file->name)) return std::nullopt;
    return state().files[file->name].size();
}

IoStep readSome(int fd, Byte* data, std::size_t size) {
    ++state().readCalls;
    testing::OpenFile* file = testing::openFile(fd);
    if (!file) return kBadDescriptor;
    if (testing::interrupted(*file, Interruptions::Reads)) return kInterrupted;
    const std::vector<Byte>& bytes = state().files[file->name];
    const std::size_t failAt = state().faults.readFailsAt;
    if (file->position >= failAt && file->position < bytes.size()) return {0, IoEnd::Failed};
    // A file cut short after it was opened ends early; its size stays as it was.
    const std::size_t end = std::min({bytes.size(), failAt, state().faults.endsAt});
    const std::size_t available = file->position < end ? end - file->position : 0;
    const std::size_t count = std::min({size, available, state().faults.mostPerCall});
    std::memcpy(data, bytes.data() + file->position, count);
    file->position += count;
    return {count};
}

IoStep writeSome(int fd, const Byte* data, std::size_t size) {
    testing::OpenFile* file = testing::openFile(fd);
    if (!file) return kBadDescriptor;
    if (testing::interrupted(*file, Interruptions::Writes)) return kInterrupted;
    std::vector<Byte>& bytes = state().files[file->name];
    const std::size_t fullAt = file->created ? state().faults.diskFullAt : testing::FileFaults::kNever;
    if (file->position >= fullAt) return {0, IoEnd::Failed, FileCause::DiskFull};
    const std::size_t count = std::min({size, state().faults.mostPerCall, fullAt - file->position});
    bytes.resize(std::max(bytes.size(), file->position + count));
    std::memcpy(bytes.data() + file->position, data, count);
    file->position += count;
    return {count};
}

FileStatus syncToDevice(int fd) {
    testing::OpenFile* file = testing::openFile(fd);
    if (!file) return FileStatus::failed(FileCause::Unknown);
    if (!file->created) return FileStatus::done();
    ++state().syncCalls;
    switch (state().faults.createdFileSync) {
        case testing::CreatedFileSync::Succeeds: break;
        case testing::CreatedFileSync::Fails: return FileStatus::failed(FileCause::DiskFull);
        case testing::CreatedFileSync::FailsOtherwise: return FileStatus::failed(FileCause::Unknown);
    }
    return FileStatus::done();
}

bool seekToStart(int fd) {
    testing::OpenFile* file = testing::openFile(fd);
    if (!file) return false;
    file->position = 0;
    return true;
}

FileStatus closeFile(int fd) {
    testing::OpenFile* file = testing::openFile(fd);
    if (!file) return FileStatus::failed(FileCause::Unknown);
    const bool fails = file->created && state().faults.createdFileClose == testing::CreatedFileClose::Fails;
    state().open.erase(fd);
    if (fails) return FileStatus::failed(FileCause::Unknown);
    return FileStatus::done();
}

bool removeFile(const PathChar* path) { return testing::state().files.erase(testing::PathString(path)) > 0; }

}  // namespace kovastep::platform
