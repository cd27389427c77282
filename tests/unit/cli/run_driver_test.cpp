// The run driver on the real map files, over file calls that fail where a
// disk, a network share or a signal makes them fail.
#include "cli/run_driver.h"

#include <gtest/gtest.h>

#include "fake_file_io.h"
#include "map_fixture.h"
#include "memory_streams.h"

// Where the C library is glibc and no sanitizer keeps its own allocator, the
// test binary's malloc can be told to fail, as memory that is short fails it.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
#define KOVASTEP_MALLOC_CAN_FAIL 1
extern "C" void* __libc_malloc(std::size_t size);
namespace {
bool mallocFails = false;
}
extern "C" void* malloc(std::size_t size) { return mallocFails ? nullptr : __libc_malloc(size); }
#endif

namespace kovastep {
namespace {

using testing::CapturedOutput;

using fixture::Bytes;
using testing::CreatedFileClose;
using testing::CreatedFileSync;
using testing::FakeFiles;
using testing::FileFaults;
using testing::Interruptions;
using testing::pathOf;

struct DriverRun {
    int status;
    std::string console;
};

DriverRun runTool(std::string_view source, std::string_view destination, std::string_view mode,
                  const StopRequest* stop = nullptr) {
    const std::vector<testing::PathString> args = {pathOf("kovastep"), pathOf(source), pathOf(destination),
                                                   pathOf(mode)};
    std::vector<const PathChar*> argv;
    for (const testing::PathString& arg : args) argv.push_back(arg.c_str());
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    const int status = runCommandLine(static_cast<int>(argv.size()), argv.data(), console, stop);
    return {status, output.text()};
}

std::string consoleOf(std::initializer_list<Message> messages, std::string_view echo = "") {
    std::string text(bannerText());
    for (Message message : messages) {
        text += messageText(message);
        if (message == Message::Converting) text += echo;
    }
    return text;
}

// The layout 13 sample map, and what raising it must give.
const Bytes& sampleSource() {
    static const Bytes bytes = fixture::build(fixture::sampleMap(MapLayout::Layout13));
    return bytes;
}

const Bytes& sampleRaised() {
    static const Bytes bytes = [] {
        const fixture::MapBlueprint blueprint = fixture::sampleMap(MapLayout::Layout13);
        const auto units = fixture::sampleUnits(MapLayout::Layout13);
        return fixture::build(fixture::typicalMap(
            blueprint.layout, blueprint.stamp, fixture::convertedUnits(units, MapLayout::Layout13, LevelMode::Raise)));
    }();
    return bytes;
}

std::string sampleEcho() {
    return fixture::echoFor(MapLayout::Layout13, fixture::sampleUnits(MapLayout::Layout13), LevelMode::Raise);
}

// Every file opened is closed once, and the source is as it was.
void expectFilesLeftInOrder(std::string_view source) {
    EXPECT_EQ(FakeFiles::openDescriptors(), 0u);
    EXPECT_EQ(FakeFiles::badDescriptorCalls(), 0u);
    ASSERT_NE(FakeFiles::contents(pathOf(source)), nullptr);
    EXPECT_EQ(*FakeFiles::contents(pathOf(source)), sampleSource());
}

// ---- The names of the two maps ------------------------------------------

enum class Names { Same, Different };

struct NamesCase {
    const char* name;
    const char* source;
    const char* destination;
    Names names;
};

void PrintTo(const NamesCase& c, std::ostream* out) { *out << c.name; }

class SameNamesTest : public ::testing::TestWithParam<NamesCase> {};

TEST_P(SameNamesTest, OnlyTheLettersAToZAreFoldedOnBothSides) {
    const NamesCase& c = GetParam();
    FakeFiles::reset();
    FakeFiles::add(pathOf(c.source), sampleSource());
    const DriverRun run = runTool(c.source, c.destination, "+");
    if (c.names == Names::Same) {
        EXPECT_EQ(run.console, consoleOf({Message::SameNames}));
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_EQ(FakeFiles::openCalls(), 0u) << "nothing is opened before the names are compared";
    } else {
        EXPECT_EQ(run.console, consoleOf({Message::Converting, Message::Done}, sampleEcho()));
        EXPECT_EQ(run.status, kExitSuccess);
        ASSERT_NE(FakeFiles::contents(pathOf(c.destination)), nullptr);
        EXPECT_EQ(*FakeFiles::contents(pathOf(c.destination)), sampleRaised());
    }
    expectFilesLeftInOrder(c.source);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SameNamesTest,
    ::testing::ValuesIn(std::vector<NamesCase>{
        // The two ends of the folded range.
        {"DifferInZOnly", "Zone.alm", "zone.alm", Names::Same},
        {"DifferInAOnly", "arena.alm", "Arena.alm", Names::Same},
        {"LowerCaseSourceUpperCaseDestination", "map.alm", "MAP.ALM", Names::Same},
        // Characters just outside A to Z, 0x20 apart as the letters' cases are.
        {"NeighboursOfTheLettersAreNotFolded", "@map[.alm", "`map{.alm", Names::Different},
        {"DestinationExtendsSource", "shallow.alm", "shallow.alm.new", Names::Different},
        {"SourceExtendsDestination", "shallow.alm", "shallow", Names::Different},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Files that fail ----------------------------------------------------

// How much of the level echo a run shows.
enum class Echo { None, Whole };

struct FailureCase {
    const char* name;
    FileFaults faults;
    Echo echo;
    std::vector<Message> afterEcho;
    int status;
    std::size_t destinationSize;  // of the raised sample's leading bytes
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class FailingFilesTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailingFilesTest, OutcomeMessageAndDestination) {
    const FailureCase& c = GetParam();
    FakeFiles::reset(c.faults);
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    const DriverRun run = runTool("map.alm", "new.alm", "+");

    std::string expected = consoleOf({Message::Converting}, c.echo == Echo::Whole ? sampleEcho() : "");
    for (Message message : c.afterEcho) expected += messageText(message);
    EXPECT_EQ(run.console, expected);
    EXPECT_EQ(run.status, c.status);
    const Bytes* destination = FakeFiles::contents(pathOf("new.alm"));
    ASSERT_NE(destination, nullptr);
    const std::size_t size = std::min(c.destinationSize, sampleRaised().size());
    EXPECT_EQ(*destination, Bytes(sampleRaised().begin(), sampleRaised().begin() + static_cast<std::ptrdiff_t>(size)));
    expectFilesLeftInOrder("map.alm");
}

constexpr std::size_t kWhole = FileFaults::kNever;
// Past the header and the first section, before the units.
constexpr std::size_t kBeforeUnits = 1000;
// A few bytes a call, as a pipe gives them: one read of the pass takes many
// calls, each interrupted before it goes through.
constexpr std::size_t kFewBytes = 4093;

INSTANTIATE_TEST_SUITE_P(
    Faults, FailingFilesTest,
    ::testing::ValuesIn(std::vector<FailureCase>{
        {"ReadFailsAfterTheHeader", {.readFailsAt = kBeforeUnits}, Echo::None, {Message::CanNotRead}, kExitFailure,
         kBeforeUnits},
        {"ReadsInterruptedBySignalsAreMadeAgain", {.interruptions = Interruptions::Reads, .mostPerCall = kFewBytes},
         Echo::Whole, {Message::Done}, kExitSuccess, kWhole},
        {"WritesInterruptedBySignalsAreMadeAgain", {.interruptions = Interruptions::Writes, .mostPerCall = kFewBytes},
         Echo::Whole, {Message::Done}, kExitSuccess, kWhole},
        // Every byte reached the file, but the file system refused them at close.
        {"DestinationCloseFailsAfterACompletePass", {.createdFileClose = CreatedFileClose::Fails}, Echo::Whole,
         {Message::CanNotWrite}, kExitFailure, kWhole},
        // Every byte was written, but it did not reach the device: a full or
        // failing disk that the close alone would not tell.
        {"DestinationSyncFailsAfterACompletePass", {.createdFileSync = CreatedFileSync::Fails}, Echo::Whole,
         {Message::CanNotWrite}, kExitFailure, kWhole},
    }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- A device as the source --------------------------------------------

// A serial port or the console would keep the first read waiting: the run
// refuses it where a source that cannot go back is refused, and never reads it.
TEST(DeviceSourceTest, IsRefusedUnreadBeforeTheDestinationIsCreated) {
    FakeFiles::reset();
    FakeFiles::addDevice(pathOf("COM1"), sampleSource());
    const DriverRun run = runTool("COM1", "new.alm", "+");
    EXPECT_EQ(run.console, consoleOf({Message::Converting, Message::CanNotRead}));
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(FakeFiles::readCalls(), 0u);
    EXPECT_EQ(FakeFiles::contents(pathOf("new.alm")), nullptr);
    EXPECT_EQ(FakeFiles::openDescriptors(), 0u);
}

// ---- A source cut short while it is read --------------------------------

void checkCutShort(std::size_t cut) {
    FakeFiles::reset({.endsAt = cut});
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    const DriverRun run = runTool("map.alm", "new.alm", "+");
    ASSERT_NE(FakeFiles::contents(pathOf("new.alm")), nullptr);
    const std::vector<Byte>& written = *FakeFiles::contents(pathOf("new.alm"));
    EXPECT_EQ(written.size(), cut);
    EXPECT_TRUE(std::equal(written.begin(), written.end(), sampleRaised().begin()));
    EXPECT_TRUE(run.console.ends_with(std::string(messageText(Message::CanNotRead))));
    EXPECT_EQ(run.status, kExitFailure);
    expectFilesLeftInOrder("map.alm");
}

// The copy of a source that ends before the size it had when opened is not
// whole: a read failure, the part written left as every failure leaves it.
TEST(CutShortSourceTest, IsAReadFailureNotDone) {
    // Half of it, or just the header's 40 bytes less: the read from the
    // start again counts from its first byte.
    for (const std::size_t cut : {sampleSource().size() / 2, sampleSource().size() - 40}) {
        SCOPED_TRACE(cut);
        checkCutShort(cut);
    }
}

// A read that fails within the signature says the source cannot be read:
// nothing read says it is no map.
TEST(CutShortSourceTest, WithinTheSignatureItIsUnreadable) {
    for (const std::size_t cut : {std::size_t{0}, std::size_t{5}, std::size_t{8}}) {
        SCOPED_TRACE(cut);
        FakeFiles::reset({.endsAt = cut});
        FakeFiles::add(pathOf("map.alm"), sampleSource());
        const DriverRun run = runTool("map.alm", "new.alm", "+");
        EXPECT_EQ(run.console, consoleOf({Message::CanNotRead}));
        EXPECT_EQ(run.status, kExitFailure);
        EXPECT_EQ(FakeFiles::contents(pathOf("new.alm")), nullptr);
    }
    FakeFiles::reset({.readFailsAt = 3});
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    EXPECT_EQ(runTool("map.alm", "new.alm", "+").console, consoleOf({Message::CanNotRead}));
}

// ---- One map's outcome, for the drop mode ------------------------------

enum class Stop {
    Never,
    AtOnce,  // asked for before the first block is written
};

class StopAsked final : public StopRequest {
public:
    bool stopRequested() const override { return true; }
};

struct OutcomeCase {
    const char* name;
    const char* source;
    const char* destination;
    FileFaults faults;
    Stop stop;
    MapOutcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* out) { *out << c.name; }

class MapOutcomeTest : public ::testing::TestWithParam<OutcomeCase> {};

// How the run ended, with what the file layer said of a file that failed,
// and the console's last message the one for that end.
TEST_P(MapOutcomeTest, FromTheFilesThemselves) {
    const OutcomeCase& c = GetParam();
    FakeFiles::reset(c.faults);
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    FakeFiles::add(pathOf("taken.alm"), {'x'});
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    const testing::PathString source = pathOf(c.source), destination = pathOf(c.destination);
    StopAsked stop;
    const MapWatch watch{c.stop == Stop::AtOnce ? &stop : nullptr};
    EXPECT_EQ(convertMap(source.c_str(), destination.c_str(), LevelMode::Raise, console, watch), c.outcome);
    // A stopped run says nothing after its levels.
    EXPECT_EQ(output.text().ends_with(messageText(messageFor(c.outcome.end))), c.outcome.end != MapEnd::Stopped)
        << output.text();
    EXPECT_EQ(FakeFiles::openDescriptors(), 0u);
}

// A map's run short of memory from its start, as the drop mode calls it:
// nothing was created, and it says so, not that the map could not be opened.
TEST(ShortOfMemoryTest, OneMapsRunMakesNothingAndSaysTheNewMapWasNotCreated) {
#ifdef KOVASTEP_MALLOC_CAN_FAIL
    FakeFiles::reset();
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    CapturedOutput output;
    Console console(output, FrameStyle::CodePage437);
    const testing::PathString source = pathOf("map.alm"), destination = pathOf("new.alm");
    mallocFails = true;
    const MapOutcome outcome = convertMap(source.c_str(), destination.c_str(), LevelMode::Raise, console);
    mallocFails = false;
    EXPECT_EQ(outcome.end, MapEnd::DestinationNotCreated);
    EXPECT_EQ(outcome.newMap, NewMapFile::NotCreated);
    EXPECT_EQ(FakeFiles::contents(pathOf("new.alm")), nullptr);
    EXPECT_EQ(FakeFiles::openCalls(), 0u);
#else
    GTEST_SKIP() << "malloc is not this binary's to fail here";
#endif
}

// Told to stop (SIGINT or SIGTERM), the command line's run removes the new
// map it made, says nothing more, and fails.
TEST(StoppedCommandLineTest, RemovesItsNewMapAndSaysNothingMore) {
    FakeFiles::reset();
    FakeFiles::add(pathOf("map.alm"), sampleSource());
    const StopAsked stop;
    const DriverRun run = runTool("map.alm", "new.alm", "+", &stop);
    EXPECT_EQ(run.status, kExitFailure);
    EXPECT_EQ(run.console, consoleOf({Message::Converting}, "2 3 4 4 4 2 3 4 4 "));
    EXPECT_EQ(FakeFiles::contents(pathOf("new.alm")), nullptr);
    EXPECT_EQ(FakeFiles::openDescriptors(), 0u);
}

// What raising the sample counts: levels 1 2 3 4 4 1 2 3 4, six moved and
// three at level 4 already; its humans never.
const MonsterCounts kSampleRaised{6, 3, 0, {}, {2, 2, 2, 3}, {0, 2, 2, 5}};

INSTANTIATE_TEST_SUITE_P(
    Outcomes, MapOutcomeTest,
    ::testing::ValuesIn(std::vector<OutcomeCase>{
        {"Done", "map.alm", "new.alm", {}, Stop::Never,
         {MapEnd::Converted, FileCause::Unknown, NewMapFile::Created, kSampleRaised}},
        {"SourceMissing", "gone.alm", "new.alm", {}, Stop::Never, {MapEnd::SourceNotOpened, FileCause::NotFound}},
        {"SameNames", "map.alm", "MAP.alm", {}, Stop::Never, {MapEnd::SameNames}},
        {"DestinationTaken", "map.alm", "taken.alm", {}, Stop::Never,
         {MapEnd::DestinationNotCreated, FileCause::NameTaken}},
        {"SyncFails", "map.alm", "new.alm", {.createdFileSync = CreatedFileSync::Fails}, Stop::Never,
         {MapEnd::DestinationNotWritten, FileCause::DiskFull, NewMapFile::Created, kSampleRaised}},
        // A disk that fills, then fails the flush for a cause of its own: the
        // first cause is the one told, with its advice.
        {"DiskFillsThenSyncFailsOtherwise", "map.alm", "new.alm",
         {.createdFileSync = CreatedFileSync::FailsOtherwise, .diskFullAt = 100}, Stop::Never,
         {MapEnd::DestinationNotWritten, FileCause::DiskFull, NewMapFile::Created, kSampleRaised}},
        {"CloseFails", "map.alm", "new.alm", {.createdFileClose = CreatedFileClose::Fails}, Stop::Never,
         {MapEnd::DestinationNotWritten, FileCause::Unknown, NewMapFile::Created, kSampleRaised}},
        {"ReadFails", "map.alm", "new.alm", {.readFailsAt = kBeforeUnits}, Stop::Never,
         {MapEnd::SourceUnreadable, FileCause::Unknown, NewMapFile::Created}},
        {"Stopped", "map.alm", "new.alm", {}, Stop::AtOnce,
         {MapEnd::Stopped, FileCause::Unknown, NewMapFile::Created, kSampleRaised}},
    }));

}  // namespace
}  // namespace kovastep
