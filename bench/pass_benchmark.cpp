// Speed of the conversion pass on maps held in memory, in bytes of map per
// second, for both layouts: with the units window closed (a map that is all
// section data) and open (a map that is one big units section).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>

#include "bench_units.h"
#include "map/conversion_pass.h"
#include "map/span_source.h"
#include "map_fixture.h"

namespace {

using namespace kovastep;
using fixture::Bytes;

constexpr std::size_t kMapSize = 32 << 20;

// Hands out the map's bytes as a file read would: copied into the caller's block.
class CountingSink final : public ByteSink {
public:
    WriteOutcome write(std::span<const Byte> bytes) override {
        written_ += bytes.size();
        benchmark::DoNotOptimize(bytes.data());
        return WriteOutcome::Written;
    }
    WriteOutcome finish() override { return WriteOutcome::Written; }
    std::size_t written() const { return written_; }

private:
    std::size_t written_ = 0;
};

class CountingEcho final : public EchoSink {
public:
    void echo(std::string_view text) override { size_ += text.size(); }
    std::size_t size() const { return size_; }

private:
    std::size_t size_ = 0;
};

MapStamp stampFor(MapLayout layout) {
    return layout == MapLayout::Layout13 ? MapStamp{0x00, 0x00, 0x00, 0x00} : MapStamp{0x32, 0x00, 0x10, 0x14};
}

void append(Bytes& out, const Bytes& more) { out.insert(out.end(), more.begin(), more.end()); }

// The first section header, then terrain data of that layout's maps (for
// layout 10 the tiles, heights and objects layers): the window never opens.
Bytes closedWindowMap(MapLayout layout) {
    Bytes map = fixture::fileHeader(layout, stampFor(layout));
    const std::size_t rest = kMapSize - map.size();
    if (layout == MapLayout::Layout13) {
        append(map, fixture::sectionData(rest, 1));
        return map;
    }
    append(map, fixture::layerData(layout, 1, rest / 2, 1));
    append(map, fixture::layerData(layout, 2, rest / 4, 2));
    append(map, fixture::layerData(layout, 3, rest - rest / 2 - rest / 4, 3));
    return map;
}

// A units section filling the map, closed by the section-7 header at its end.
Bytes openWindowMap(MapLayout layout) {
    const std::size_t recordSize = layout == MapLayout::Layout13 ? kLayout13RecordSize : kLayout10RecordSize;
    const MapStamp stamp = stampFor(layout);
    Bytes map = fixture::fileHeader(layout, stamp);
    append(map, fixture::sectionData(644, 2));
    const Bytes records = fixture::unitRecords(layout, bench::realisticUnits(kMapSize / recordSize));
    append(map, fixture::sectionHeader(stamp, 6, static_cast<std::uint32_t>(records.size())));
    append(map, records);
    append(map, fixture::sectionHeader(stamp, 7, 0));
    return map;
}

void passOver(benchmark::State& state, const Bytes& map, MapLayout layout, bool windowOpens) {
    const MapHeader header{layout, stampFor(layout)};
    for (auto _ : state) {
        SpanSource source(map);
        CountingSink sink;
        CountingEcho echo;
        ConversionPass pass(header, LevelMode::Raise, echo);
        const PassResult result = pass.run(source, sink);
        if (result.outcome != PassOutcome::Completed || sink.written() != map.size() ||
            result.unitsSectionFound != windowOpens) {
            state.SkipWithError("the pass did not copy the whole map");
            break;
        }
        benchmark::DoNotOptimize(echo.size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(map.size()));
}

void windowClosed(benchmark::State& state, MapLayout layout) {
    static const Bytes map13 = closedWindowMap(MapLayout::Layout13);
    static const Bytes map10 = closedWindowMap(MapLayout::Layout10);
    passOver(state, layout == MapLayout::Layout13 ? map13 : map10, layout, false);
}

void windowOpen(benchmark::State& state, MapLayout layout) {
    static const Bytes map13 = openWindowMap(MapLayout::Layout13);
    static const Bytes map10 = openWindowMap(MapLayout::Layout10);
    passOver(state, layout == MapLayout::Layout13 ? map13 : map10, layout, true);
}

BENCHMARK_CAPTURE(windowClosed, layout13, MapLayout::Layout13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowClosed, layout10, MapLayout::Layout10)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowOpen, layout13, MapLayout::Layout13)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(windowOpen, layout10, MapLayout::Layout10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
