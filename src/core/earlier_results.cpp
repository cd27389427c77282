#include "core/earlier_results.h"

#include <algorithm>
#include <array>
#include <optional>

#include "base/held.h"
#include "base/path_names.h"
#include "map/conversion_pass.h"
#include "map/header_check.h"

namespace kovastep {

namespace {

class NoEcho final : public EchoSink {
public:
    void echo(std::string_view) override {}
};

// Enough to keep the reads few; real maps are 11 to 330 KB.
constexpr std::size_t kCompareBlock = 64 * 1024;

enum class Direction { Raised, Lowered };
constexpr std::array<Direction, 2> kDirections = {Direction::Raised, Direction::Lowered};

}  // namespace

bool isConversionOf(ByteSource& candidate, ByteSource& source) {
    const HeaderCheckResult header = checkMapHeader(source);
    if (header.outcome != HeaderOutcome::Map || source.rewind() == RewindOutcome::Failed) return false;

    // The block read, it converted each way, and the candidate's bytes that
    // each conversion's final bytes are compared with; nothing is held beyond
    // them. The conversions hold back the same bytes whichever way they go,
    // so one stretch of the candidate serves both.
    constexpr std::size_t kWithRoom = kPassRoom + kCompareBlock;
    const HeldRoom<Byte> storage = holdRoom<Byte>(kCompareBlock + 3 * kWithRoom);
    if (!storage) return false;
    const std::span<Byte> read(storage.get(), kCompareBlock);
    const std::span<Byte> wanted(storage.get() + kCompareBlock, kWithRoom);
    std::array<std::span<Byte>, 2> converted = {std::span<Byte>(storage.get() + kCompareBlock + kWithRoom, kWithRoom),
                                                std::span<Byte>(storage.get() + kCompareBlock + 2 * kWithRoom, kWithRoom)};
    NoEcho echo;
    ConversionPass raise(*header.header, LevelMode::Raise, echo);
    ConversionPass lower(*header.header, LevelMode::Lower, echo);
    std::array<bool, 2> same = {true, true};
    // The candidate's next bytes, as many as the conversions have made.
    const auto candidateNext = [&candidate, &wanted](std::size_t count) -> std::optional<std::span<const Byte>> {
        const std::span<Byte> next = wanted.first(count);
        const ReadResult got = candidate.read(next);
        if (got.status == ReadStatus::Failed || got.count != count) return std::nullopt;
        return next;
    };

    for (;;) {
        const ReadResult fromSource = source.read(read);
        if (fromSource.status == ReadStatus::Failed) return false;
        std::array<std::span<const Byte>, 2> made;
        for (const Direction direction : kDirections) {
            const auto i = static_cast<std::size_t>(direction);
            if (!same[i]) continue;
            std::copy_n(read.begin(), fromSource.count, converted[i].begin() + kPassRoom);
            ConversionPass& pass = direction == Direction::Raised ? raise : lower;
            made[i] = pass.convert(converted[i].first(kPassRoom + fromSource.count));
        }
        const auto next = candidateNext(same[0] ? made[0].size() : made[1].size());
        if (!next) return false;
        for (const Direction direction : kDirections) {
            const auto i = static_cast<std::size_t>(direction);
            same[i] = same[i] && std::equal(made[i].begin(), made[i].end(), next->begin(), next->end());
        }
        if (!same[0] && !same[1]) return false;
        if (fromSource.status == ReadStatus::End) {
            // What the passes still hold is final as read, the same bytes
            // either way; then the candidate must end where the source does.
            const std::span<const Byte> held = (same[0] ? raise : lower).heldBack();
            const auto tail = candidateNext(held.size());
            if (!tail || !std::equal(held.begin(), held.end(), tail->begin(), tail->end())) return false;
            Byte more = 0;
            return candidate.read(std::span<Byte>(&more, 1)).count == 0;
        }
    }
}

std::wstring untwinnedName(std::wstring_view path) {
    const std::size_t start = nameStart<wchar_t>(path);
    const std::wstring_view name = path.substr(start);
    const std::size_t dot = name.rfind(L'.');
    const std::size_t stemEnd = start + (dot == std::wstring_view::npos || dot == 0 ? name.size() : dot);
    const std::wstring_view stem = path.substr(0, stemEnd);
    // " (N)" with N from 2 on, written without leading zeros.
    if (stem.size() < 4 || stem.back() != L')') return std::wstring(path);
    const std::size_t open = stem.rfind(L" (");
    if (open == std::wstring_view::npos || open < start) return std::wstring(path);
    const std::wstring_view digits = stem.substr(open + 2, stem.size() - open - 3);
    const bool number = !digits.empty() && digits.front() != L'0' &&
                        std::all_of(digits.begin(), digits.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
    if (!number || digits == L"1") return std::wstring(path);
    return std::wstring(path.substr(0, open)).append(path.substr(stemEnd));
}

}  // namespace kovastep
