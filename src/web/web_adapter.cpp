// What the page's script calls: one map in, converted as the console program
// would convert it, and everything that run showed out. The functions work on
// one map at a time; JavaScript reads the results out of this module's memory.
#include <string>
#include <vector>

#include "exit_status.h"
#include "map_run.h"
#include "messages.h"
#include "web/map_buffer.h"

namespace kovastep::web {

namespace {

// The identifier the page and its tests know a message by.
const char* messageName(Message message) {
    switch (message) {
        case Message::MissingArguments: return "MissingArguments";
        case Message::SampleShallow: return "SampleShallow";
        case Message::IncorrectMode: return "IncorrectMode";
        case Message::SampleCross: return "SampleCross";
        case Message::SameNames: return "SameNames";
        case Message::NoSource: return "NoSource";
        case Message::NotAMap: return "NotAMap";
        case Message::NotSupported: return "NotSupported";
        case Message::CanNotRead: return "CanNotRead";
        case Message::Converting: return "Converting";
        case Message::DestExists: return "DestExists";
        case Message::CanNotWrite: return "CanNotWrite";
        case Message::Done: return "Done";
        case Message::NoChanges: return "NoChanges";
    }
    return "";
}

// Keeps what a console run would have printed after the banner, and the
// messages and echo apart.
class RunRecord final : public RunOutput, public LevelObserver {
public:
    void message(Message message) override {
        messages.push_back(static_cast<int>(message));
        transcript += messageText(message);
    }
    void echo(std::string_view text) override {
        transcript += text;
        echoText += text;
    }
    void level(Byte before, Byte after) override {
        levelsBefore.push_back(before);
        levelsAfter.push_back(after);
    }

    std::vector<int> messages;
    std::string transcript;
    std::string echoText;
    std::vector<Byte> levelsBefore;
    std::vector<Byte> levelsAfter;
};

MapBuffer map;
RunRecord record;
bool destinationWritten = false;

}  // namespace

}  // namespace kovastep::web

using namespace kovastep;
using namespace kovastep::web;

extern "C" {

// Makes room for a map of `size` bytes and returns where the page copies it,
// or null when this browser can not give that much memory.
Byte* kovastep_map_buffer(std::size_t size) {
    record = RunRecord();
    destinationWritten = false;
    return map.reserve(size) ? map.bytes().data() : nullptr;
}

// Converts the map in the buffer, raising levels for mode 0 and lowering
// them for 1. Returns the exit status the console program would return.
int kovastep_convert(int mode) {
    record = RunRecord();
    destinationWritten = false;
    const LevelMode levelMode = mode == 0 ? LevelMode::Raise : LevelMode::Lower;
    return runMapConversion(
        map.source(), levelMode,
        [] {
            destinationWritten = true;
            return map.sink();
        },
        record, &record);
}

// The destination as written, or null when the run created none. A failed
// run's destination is left out: the console program would leave a part.
const Byte* kovastep_destination() { return destinationWritten ? map.written().data() : nullptr; }
std::size_t kovastep_destination_size() { return map.written().size(); }

std::size_t kovastep_message_count() { return record.messages.size(); }
int kovastep_message(std::size_t index) { return record.messages[index]; }
const char* kovastep_message_name(int message) { return messageName(static_cast<Message>(message)); }
const char* kovastep_message_text(int message) { return messageText(static_cast<Message>(message)).data(); }
std::size_t kovastep_message_text_size(int message) { return messageText(static_cast<Message>(message)).size(); }

const char* kovastep_transcript() { return record.transcript.data(); }
std::size_t kovastep_transcript_size() { return record.transcript.size(); }
const char* kovastep_echo() { return record.echoText.data(); }
std::size_t kovastep_echo_size() { return record.echoText.size(); }

std::size_t kovastep_monster_count() { return record.levelsBefore.size(); }
const Byte* kovastep_levels_before() { return record.levelsBefore.data(); }
const Byte* kovastep_levels_after() { return record.levelsAfter.data(); }

const char* kovastep_banner() { return bannerText().data(); }
std::size_t kovastep_banner_size() { return bannerText().size(); }

// Gives back the map's memory once the page has copied the result out.
void kovastep_release() { map.reserve(0); }

}  // extern "C"
