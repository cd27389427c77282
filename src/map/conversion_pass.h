// Copies a whole map from source to sink in file order, following its
// sections, and edits the unit records inside the units window.
#pragma once

#include <array>
#include <memory>
#include <span>

#include "base/held.h"
#include "map/map_types.h"
#include "map/section_locator.h"
#include "map/unit_record_editor.h"

namespace kovastep {

enum class PassOutcome {
    Completed,
    ReadFailed,
    WriteFailed,
};

struct PassResult {
    PassOutcome outcome;
    bool unitsSectionFound;  // meaningful with Completed
};

// Bytes read and written at a time; the result is the same for any sizes. A
// real map (11 to 330 KB) goes through a first block that costs no more than
// the map's own pages; past the first MiB the block grows to the size the
// kernel copies into and out of fastest. From 2 MiB on the page cache falls
// behind.
struct PassBlocks {
    std::size_t first;
    std::size_t grown;
    std::size_t growAfter;  // bytes passed before the block grows
};

inline constexpr PassBlocks kPassBlocks{128 * 1024, 1024 * 1024, 1024 * 1024};
static_assert(kPassBlocks.first <= kPassBlocks.grown && kPassBlocks.grown < 2 * 1024 * 1024);

// Room before a block for the bytes the last one held back.
inline constexpr std::size_t kPassRoom = kHeldBytes;

// Blocks start on a page: the kernel copies into and out of such a block two
// to three times faster than into one that does not.
inline constexpr std::size_t kPassBlockAlignment = 4096;

// Where memory is too short for the first block, the pass goes on in a block
// of this size that it holds itself: slower, never a failure. Small, and not
// on a page, as it lives where the pass does, on a stack that may be as small
// as 16 KiB.
inline constexpr std::size_t kSmallPassBlock = 512;
static_assert(kSmallPassBlock <= kPassBlocks.first);

class ConversionPass {
public:
    ConversionPass(const MapHeader& header, LevelMode mode, EchoSink& echo, LevelObserver* observer = nullptr);

    ConversionPass(const ConversionPass&) = delete;
    ConversionPass& operator=(const ConversionPass&) = delete;

    // Gets the blocks the pass reads into, each as large as memory allows
    // (with kPassRoom bytes before each):
    // called before the destination is created, so that a run short of
    // memory has changed nothing when it finds out, and goes on anyway.
    void getBlocks(PassBlocks blocks = kPassBlocks);

    // Copies the source from its current position to its end into the sink,
    // which is written to but not finished; in the blocks got before, or got
    // now.
    PassResult run(ByteSource& source, ByteSink& sink, PassBlocks blocks = kPassBlocks);

    // Converts the next stretch of the map in place, exactly as if its bytes
    // were taken one at a time: read, shown to the locator, edited while the
    // units window is open. `block` is kPassRoom bytes of room, then the
    // stretch. Returns the bytes now final, in file order: those the last
    // stretch held back, which the pass puts at the end of the room, then the
    // stretch but for the bytes it holds back now (at most kHeldBytes, at its
    // end: a level byte whose record's flags are yet to come). Valid until
    // the block changes.
    std::span<const Byte> convert(std::span<Byte> block);

    // Once the map has ended: the bytes still held back, as read, since the
    // flags of their record never came.
    std::span<const Byte> heldBack() const { return std::span<const Byte>(held_).first(heldCount_); }

    bool unitsSectionFound() const { return locator_.unitsSectionFound(); }

private:
    // Converts stretch[from..] in place; the bytes before `from` were
    // converted before, and the editor may still rewrite them.
    void convertFrom(std::span<Byte> stretch, std::size_t from);

    SectionLocator locator_;
    UnitRecordEditor editor_;
    std::array<Byte, kHeldBytes> held_{};
    std::size_t heldCount_ = 0;
    // Aligned by hand within plain allocations: the C++17 aligned new would
    // bring in C runtime functions that Windows XP's msvcrt.dll lacks.
    HeldRoom<Byte> firstStorage_;
    HeldRoom<Byte> grownStorage_;
    std::span<Byte> firstBlock_;
    std::span<Byte> grownBlock_;
    std::size_t growAfter_ = 0;
    bool blocksGot_ = false;
    Byte smallStorage_[kPassRoom + kSmallPassBlock];
};

}  // namespace kovastep
