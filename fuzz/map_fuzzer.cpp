// libFuzzer target for the map conversion. Every input is taken as a map
// file: the header check runs on it (also through a source that fails
// midway), and when it is a map the whole file goes through the conversion pass
// in both directions. The output is checked against plain models of the
// section headers and the unit records and against the same pass fed in
// pieces of other sizes; any difference aborts.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "map/conversion_pass.h"
#include "map/header_check.h"
#include "literal_locator.h"
#include "literal_records.h"
#include "map/section_locator.h"
#include "memory_streams.h"

namespace {

using namespace kovastep;
using kovastep::testing::LiteralByte;
using kovastep::testing::LiteralRecords;
using kovastep::testing::MemorySink;
using kovastep::testing::MemorySource;
using kovastep::testing::StringEcho;
using Bytes = std::vector<Byte>;
using Role = kovastep::testing::RecordRole;

constexpr std::size_t kNoOffset = static_cast<std::size_t>(-1);

void require(bool holds, const char* what, std::size_t offset = kNoOffset) {
    if (holds) return;
    if (offset == kNoOffset) {
        std::fprintf(stderr, "map_fuzzer: broken: %s\n", what);
    } else {
        std::fprintf(stderr, "map_fuzzer: broken: %s (file offset %zu)\n", what, offset);
    }
    std::abort();
}

// Block sizes must come from the input alone so that a finding replays.
class Random {
public:
    explicit Random(std::span<const Byte> bytes) {
        std::uint64_t hash = 0xCBF29CE484222325u;  // FNV-1a
        for (Byte b : bytes) hash = (hash ^ b) * 0x100000001B3u;
        state_ = hash;
    }
    std::uint64_t next() {  // splitmix64
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15u);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        return z ^ (z >> 31);
    }
    // 1 to 64 KiB, spread evenly over the powers of two so that tiny and
    // large blocks both come up.
    std::size_t blockSize() {
        const unsigned bits = static_cast<unsigned>(next() % 17);
        return 1 + static_cast<std::size_t>(next() % (std::uint64_t{1} << bits));
    }

    // A first block, a grown one and where it grows, as the pass grows its
    // block on a large map.
    PassBlocks passBlocks() {
        const std::size_t first = blockSize();
        return {first, first + blockSize(), blockSize()};
    }

private:
    std::uint64_t state_;
};

// ---- Header check --------------------------------------------------------

struct ExpectedHeader {
    HeaderOutcome outcome;
    std::size_t position;  // where the source is left
};

// The header's numbers written out, not taken from the header check: the
// signature "M7R", a zero, 20 as a little-endian word and 0x48; the layout
// byte at 12; the stamp at 36 to 39.
constexpr std::array<Byte, 9> kSignature = {0x4D, 0x37, 0x52, 0x00, 0x14, 0x00, 0x00, 0x00, 0x48};
constexpr std::size_t kSignatureBytes = kSignature.size();
constexpr std::size_t kLayoutAt = 12;
constexpr std::size_t kStampAt = 36;
constexpr std::size_t kHeaderBytes = 40;

// The header rules read off the bytes that the source delivers.
ExpectedHeader expectedHeader(std::span<const Byte> bytes, std::size_t failAt) {
    const std::size_t available = std::min(bytes.size(), failAt);
    if (available < kSignatureBytes) {
        // A read that fails says nothing; a byte read that differs, or an end
        // within the signature, says no map.
        const bool fails = failAt <= bytes.size();
        bool differs = false;
        for (std::size_t i = 0; i < available; ++i) differs = differs || bytes[i] != kSignature[i];
        return {fails && !differs ? HeaderOutcome::Unreadable : HeaderOutcome::NotAMap, available};
    }
    for (std::size_t i = 0; i < kSignatureBytes; ++i) {
        if (bytes[i] != kSignature[i]) return {HeaderOutcome::NotAMap, kSignatureBytes};
    }
    for (std::size_t offset = kSignatureBytes; offset < kStampAt; ++offset) {
        if (offset >= available) return {HeaderOutcome::Unreadable, available};
        if (offset == kLayoutAt && bytes[offset] != 0x0A && bytes[offset] != 0x0D) {
            return {HeaderOutcome::NotSupported, offset + 1};
        }
    }
    if (available < kHeaderBytes) return {HeaderOutcome::StampMissing, available};
    return {HeaderOutcome::Map, kHeaderBytes};
}

void checkHeaderResult(const HeaderCheckResult& result, const MemorySource& source, std::span<const Byte> bytes,
                       std::size_t failAt) {
    const ExpectedHeader expected = expectedHeader(bytes, failAt);
    require(result.outcome == expected.outcome, "header outcome");
    require(source.position() == expected.position, "header check stops where it should");
    require(result.header.has_value() == (result.outcome == HeaderOutcome::Map), "header set exactly for a map");
    if (result.header) {
        require(static_cast<Byte>(result.header->layout) == bytes[kLayoutAt], "layout from offset 12");
        for (std::size_t i = 0; i < result.header->stamp.size(); ++i) {
            require(result.header->stamp[i] == bytes[kStampAt + i], "stamp from offsets 36 to 39");
        }
    }
}

struct Converted {
    Bytes bytes;
    std::string echo;
};

Converted runPass(const MapHeader& header, LevelMode mode, ByteSource& source, PassBlocks blocks,
                  PassOutcome expectedOutcome, bool unitsFound) {
    MemorySink sink;
    StringEcho echo;
    ConversionPass pass(header, mode, echo);
    const PassResult result = pass.run(source, sink, blocks);
    require(result.outcome == expectedOutcome, "pass outcome");
    if (expectedOutcome == PassOutcome::Completed) {
        require(result.unitsSectionFound == unitsFound, "units section found");
    }
    return {sink.bytes(), echo.text()};
}

Converted convertInPieces(const MapHeader& header, LevelMode mode, const Bytes& input, Random* random,
                          bool unitsFound) {
    Converted converted{{}, {}};
    StringEcho echo;
    ConversionPass pass(header, mode, echo);
    std::span<const Byte> rest(input);
    Bytes block;
    while (!rest.empty()) {
        const std::size_t size = random ? std::min(rest.size(), random->blockSize()) : 1;
        block.assign(kPassRoom, 0);
        block.insert(block.end(), rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(size));
        const std::span<const Byte> made = pass.convert(block);
        converted.bytes.insert(converted.bytes.end(), made.begin(), made.end());
        rest = rest.subspan(size);
    }
    const std::span<const Byte> held = pass.heldBack();
    converted.bytes.insert(converted.bytes.end(), held.begin(), held.end());
    require(pass.unitsSectionFound() == unitsFound, "units section found after convert");
    converted.echo = echo.text();
    return converted;
}

void checkConversion(const Bytes& input, const MapHeader& header, LevelMode mode, ByteSource& source,
                     Random& random) {
    // Where the window is, by the header rule taken literally; the locator
    // fed every byte must agree.
    kovastep::testing::LiteralLocator model(header);
    SectionLocator locator(header);
    std::vector<bool> window(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        model.feed(input[i]);
        locator.feed(input[i]);
        window[i] = model.unitsWindowOpen();
        require(locator.unitsWindowOpen() == model.unitsWindowOpen() &&
                    locator.unitsSectionFound() == model.unitsSectionFound(),
                "locator finds the window as the header rule", i);
    }
    const bool unitsFound = model.unitsSectionFound();

    LiteralRecords records(header.layout, mode);
    Bytes expectedBytes = input;
    std::vector<LiteralByte> expected(input.size(), LiteralByte{Role::Plain, 0});
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (window[i]) expected[i] = records.take(expectedBytes, i);
    }

    require(source.rewind() == RewindOutcome::Rewound, "rewind");
    const Converted whole = runPass(header, mode, source, kPassBlocks, PassOutcome::Completed, unitsFound);
    const Bytes& out = whole.bytes;
    require(out.size() == input.size(), "output as long as the input");

    // What may change at all, judged on the output itself.
    const int direction = mode == LevelMode::Raise ? +1 : -1;
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (out[i] == input[i]) continue;
        require(window[i], "byte outside the units window changed", i);
        switch (expected[i].role) {
            case Role::Level:
                require(input[i] >= 1 && input[i] <= 4 && out[i] == input[i] + direction,
                        "level byte moved by one within 1 to 4", i);
                break;
            case Role::ServerId: {
                const std::size_t at = expected[i].levelAt;
                require(at < i && out[at] != input[at], "server id moved without its level", i);
                break;
            }
            case Role::Fixed:
                require(header.layout == MapLayout::Layout13 && out[i] == 0x0A, "fixed byte written as 0x0A", i);
                break;
            case Role::Plain: require(false, "byte changed that no rule touches", i); break;
        }
    }

    for (std::size_t i = 0; i < input.size(); ++i) {
        require(out[i] == expectedBytes[i], "output differs from the record rules", i);
    }
    require(whole.echo == records.echo(), "echo differs from the record rules");

    // However the bytes are handed over, the result is the same.
    const Converted oneByOne = convertInPieces(header, mode, input, nullptr, unitsFound);
    require(oneByOne.bytes == out, "convert byte by byte differs from run");
    require(oneByOne.echo == whole.echo, "convert byte by byte echoes differently");
    const Converted pieces = convertInPieces(header, mode, input, &random, unitsFound);
    require(pieces.bytes == out, "convert in pieces differs from run");
    require(pieces.echo == whole.echo, "convert in pieces echoes differently");

    MemorySource again(input);
    const Converted blocks = runPass(header, mode, again, random.passBlocks(), PassOutcome::Completed, unitsFound);
    require(blocks.bytes == out, "run with small blocks differs");
    require(blocks.echo == whole.echo, "run with small blocks echoes differently");

    // A read failure keeps every byte before it, converted as a map that
    // ends there would be: a level whose flags were not read stays as read.
    const std::size_t failAt = static_cast<std::size_t>(random.next() % (input.size() + 1));
    MemorySource failing(input, failAt);
    const Bytes before(input.begin(), input.begin() + static_cast<std::ptrdiff_t>(failAt));
    const Converted cut = runPass(header, mode, failing, random.passBlocks(), PassOutcome::ReadFailed, unitsFound);
    const auto windowBefore = window.begin() + static_cast<std::ptrdiff_t>(failAt);
    const Converted cutInOne =
        convertInPieces(header, mode, before, &random, std::find(window.begin(), windowBefore, true) != windowBefore);
    require(cut.bytes == cutInOne.bytes, "bytes before a read failure converted");
    require(whole.echo.starts_with(cut.echo), "echo before a read failure");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Bytes input(data, data + size);

    // A source that fails at a byte the input picks, now and then past the header.
    const std::size_t failAt = size == 0 ? 0 : data[size - 1] % (kHeaderBytes + 8);
    MemorySource failing(input, failAt);
    checkHeaderResult(checkMapHeader(failing), failing, input, failAt);

    MemorySource source(input);
    const HeaderCheckResult header = checkMapHeader(source);
    checkHeaderResult(header, source, input, MemorySource::kNever);
    if (!header.header) return 0;

    Random random(input);
    checkConversion(input, *header.header, LevelMode::Raise, source, random);
    checkConversion(input, *header.header, LevelMode::Lower, source, random);
    return 0;
}
