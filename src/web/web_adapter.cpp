// What the page's script calls: one map fed in block by block as the browser
// reads it, converted as the console program would convert it, and
// everything that run showed out. The functions work on one map at a time;
// JavaScript reads the results out of this module's memory.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/exit_status.h"
#include "base/crc32.h"
#include "base/held.h"
#include "base/sha256.h"
#include "map/span_source.h"
#include "core/map_names.h"
#include "core/map_outcome.h"
#include "core/map_run.h"
#include "core/messages.h"

// What the page calls: each such function is exported by its mark here, not
// by a list kept apart.
#define KOVASTEP_EXPORT EMSCRIPTEN_KEEPALIVE

namespace kovastep::web {

namespace {

// What a run showed, kept flat whatever the map holds: the messages (a few),
// the echo since the page last took it (one block's at most), and how the
// run ended with what it counted.
class RunRecord final : public RunOutput {
public:
    void message(Message message) override { messages.push_back(static_cast<int>(message)); }
    // The console's last message for that end, and the end itself.
    void ended(MapEnd end) {
        outcome.end = end;
        outcome.monsters = counter.counts;
        message(messageFor(end));
    }
    void echo(std::string_view text) override { pendingEcho += text; }

    std::vector<int> messages;
    std::string pendingEcho;
    MonsterCounter counter;
    MapOutcome outcome{MapEnd::NotAMap};
};

// The page's names for the ends.
const char* endName(MapEnd end) {
    switch (end) {
        case MapEnd::Converted: return "Converted";
        case MapEnd::CopiedUnchanged: return "CopiedUnchanged";
        case MapEnd::SameNames: return "SameNames";
        case MapEnd::SourceNotOpened: return "SourceNotOpened";
        case MapEnd::NotAMap: return "NotAMap";
        case MapEnd::NotSupported: return "NotSupported";
        case MapEnd::SourceUnreadable: return "SourceUnreadable";
        case MapEnd::DestinationNotCreated: return "DestinationNotCreated";
        case MapEnd::DestinationNotWritten: return "DestinationNotWritten";
        case MapEnd::Stopped: return "Stopped";
    }
    return "NotAMap";
}

void appendCounts(std::string& out, const LevelCounts& counts) {
    out += '[';
    for (std::size_t i = 0; i < counts.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(counts[i]);
    }
    out += ']';
}

// The run's outcome as one JSON object, the page's one view of it.
std::string reportOf(const MapOutcome& outcome) {
    const MonsterCounts& m = outcome.monsters;
    std::string out = "{\"end\":\"";
    out.append(endName(outcome.end)).append("\",\"status\":").append(std::to_string(exitStatusFor(outcome.end)));
    out.append(",\"monsters\":{\"moved\":").append(std::to_string(m.moved));
    out.append(",\"atLimit\":").append(std::to_string(m.alreadyAtLimit));
    out.append(",\"recordsCutShort\":").append(std::to_string(m.recordsCutShort));
    out.append(",\"keptAt\":");
    appendCounts(out, m.keptAt);
    out.append(",\"before\":");
    appendCounts(out, m.before);
    out.append(",\"after\":");
    appendCounts(out, m.after);
    out.append("}}");
    return out;
}

// A converted name, or the report, handed out to the page.
std::string givenName;
std::string report;

// The block the page copies each slice of the file into, after the pass's
// room, and the run over them: the map itself never needs to be in this
// module's memory whole. `converted` is where the bytes the last call made
// final begin.
HeldRoom<Byte> block;
std::size_t blockSize = 0;
const Byte* converted = nullptr;
RunRecord record;
std::optional<ConversionPass> pass;
// The new map's CRC-32, taken of its bytes as they are made final: what a
// zip of the maps carries for each, so that it needs no second read of them.
Crc32 madeCrc;
// One file's digest at a time: the page chooses and converts one by one.
Sha256 digest;
Sha256Digest digestMade{};

}  // namespace

}  // namespace kovastep::web

using namespace kovastep;
using namespace kovastep::web;

extern "C" {

// Where the page copies the next slice of the file, of `size` bytes at most;
// null when this browser gives no more memory.
KOVASTEP_EXPORT Byte* kovastep_slice_buffer(std::size_t size) {
    if (blockSize < size || !block) {
        // One byte at least, so that an empty file has a place too.
        block = holdRoom<Byte>(kPassRoom + std::max<std::size_t>(size, 1));
        blockSize = block ? size : 0;
    }
    return block ? block.get() + kPassRoom : nullptr;
}

// A new run on the file's first `size` bytes (40, or the whole file when it
// is shorter), raising levels for mode 0 and lowering them for 1: the header
// check and its messages. Returns 1 when the file is to be fed from its first
// byte on, block by block; 0 when the run has ended (exit status 1).
KOVASTEP_EXPORT int kovastep_start(int mode, std::size_t size) {
    record = RunRecord();
    pass.reset();
    madeCrc.reset();
    SpanSource head(std::span<const Byte>(block.get() + kPassRoom, size));
    const MapStart start = startMapConversion(head, record);
    if (!start.header) {
        record.ended(start.failure);
        return 0;
    }
    pass.emplace(*start.header, mode == 0 ? LevelMode::Raise : LevelMode::Lower, record, &record.counter);
    return 1;
}

// Converts the next `size` bytes of the file, in the block, in place, and
// returns how many bytes are now final: they begin at kovastep_converted()
// and may start a byte or two before the block, with bytes the last call held
// back, a level byte that waited for its record's flags.
KOVASTEP_EXPORT std::size_t kovastep_convert_block(std::size_t size) {
    if (!pass) return 0;
    const std::span<const Byte> made = pass->convert(std::span(block.get(), kPassRoom + size));
    madeCrc.add(made);
    converted = made.data();
    return made.size();
}

// After the last block: the bytes still held back, as read, put at
// kovastep_converted(); returns how many.
KOVASTEP_EXPORT std::size_t kovastep_held_back() {
    if (!pass) return 0;
    const std::span<const Byte> held = pass->heldBack();
    madeCrc.add(held);
    std::copy(held.begin(), held.end(), block.get());
    converted = block.get();
    return held.size();
}

KOVASTEP_EXPORT const Byte* kovastep_converted() { return converted; }

// Ends the run once every block is fed (`readFailed` 0) or when the browser
// could not read a slice (1); returns the exit status.
KOVASTEP_EXPORT int kovastep_end(int readFailed) {
    if (!pass) return kExitFailure;
    const PassOutcome outcome = readFailed ? PassOutcome::ReadFailed : PassOutcome::Completed;
    const MapEnd end = passEnd({outcome, pass->unitsSectionFound()});
    record.ended(end);
    pass.reset();
    return exitStatusFor(end);
}

KOVASTEP_EXPORT std::size_t kovastep_message_count() { return record.messages.size(); }
KOVASTEP_EXPORT int kovastep_message(std::size_t index) { return record.messages[index]; }
KOVASTEP_EXPORT const char* kovastep_message_name(int message) { return messageName(static_cast<Message>(message)); }
KOVASTEP_EXPORT const char* kovastep_message_text(int message) { return messageText(static_cast<Message>(message)).data(); }
KOVASTEP_EXPORT std::size_t kovastep_message_text_size(int message) { return messageText(static_cast<Message>(message)).size(); }

// The echo printed since the page last took it; the page takes it after
// every block, so it never grows past one block's monsters.
KOVASTEP_EXPORT const char* kovastep_echo() { return record.pendingEcho.data(); }
KOVASTEP_EXPORT std::size_t kovastep_echo_size() { return record.pendingEcho.size(); }
KOVASTEP_EXPORT void kovastep_echo_taken() { record.pendingEcho.clear(); }

// How the run ended and what it counted, as JSON; valid until the next call.
KOVASTEP_EXPORT const char* kovastep_report() {
    report = reportOf(record.outcome);
    return report.c_str();
}
KOVASTEP_EXPORT std::size_t kovastep_report_size() { return report.size(); }

// The new map's name for a file's name, and a twin's, in UTF-8, by the rule
// the drop mode names maps by; valid until the next call.
KOVASTEP_EXPORT const char* kovastep_converted_name(const char* name, std::size_t size) {
    givenName = convertedMapName<char>(std::string_view(name, size));
    return givenName.c_str();
}
KOVASTEP_EXPORT const char* kovastep_twin_name(const char* name, std::size_t size, unsigned number) {
    givenName = twinMapName<char>(std::string_view(name, size), number);
    return givenName.c_str();
}
KOVASTEP_EXPORT std::size_t kovastep_name_size() { return givenName.size(); }


// Gives back what the run kept once the page has copied it out.
// The CRC-32 of the new map's bytes made final so far.
KOVASTEP_EXPORT std::uint32_t kovastep_made_crc() { return madeCrc.value(); }

// The digest of a file's bytes as the page reads them, slice by slice: taken
// as a map is chosen, and again as it is converted, so that a map changed in
// between, by any bytes, is never converted.
KOVASTEP_EXPORT void kovastep_digest_start() { digest.reset(); }
// Adds the `size` bytes at the slice buffer.
KOVASTEP_EXPORT void kovastep_digest_add(std::size_t size) {
    if (block && size <= blockSize) digest.add(std::span<const Byte>(block.get() + kPassRoom, size));
}
// The digest's kSha256Bytes bytes.
KOVASTEP_EXPORT const Byte* kovastep_digest_end() {
    digestMade = digest.finish();
    return digestMade.data();
}

KOVASTEP_EXPORT void kovastep_release() {
    record = RunRecord();
    block.reset();
    blockSize = 0;
}

}  // extern "C"
