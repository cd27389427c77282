#include "core/earlier_results.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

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

    // The block read, and it converted each way; nothing is held beyond them.
    const std::unique_ptr<Byte[]> storage(new (std::nothrow) Byte[4 * kCompareBlock]);
    if (!storage) return false;
    const std::span<Byte> read(storage.get(), kCompareBlock);
    const std::span<Byte> wanted(storage.get() + kCompareBlock, kCompareBlock);
    std::array<std::span<Byte>, 2> converted = {std::span<Byte>(storage.get() + 2 * kCompareBlock, kCompareBlock),
                                                std::span<Byte>(storage.get() + 3 * kCompareBlock, kCompareBlock)};
    NoEcho echo;
    ConversionPass raise(*header.header, LevelMode::Raise, echo);
    ConversionPass lower(*header.header, LevelMode::Lower, echo);
    std::array<bool, 2> same = {true, true};

    for (;;) {
        const ReadResult fromSource = source.read(read);
        const ReadResult fromCandidate = candidate.read(wanted.first(fromSource.count));
        if (fromSource.status == ReadStatus::Failed || fromCandidate.status == ReadStatus::Failed ||
            fromCandidate.count != fromSource.count) {
            return false;
        }
        for (const Direction direction : kDirections) {
            const auto i = static_cast<std::size_t>(direction);
            if (!same[i]) continue;
            const std::span<Byte> bytes = converted[i].first(fromSource.count);
            std::copy(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(fromSource.count), bytes.begin());
            (direction == Direction::Raised ? raise : lower).convert(bytes);
            same[i] = std::equal(bytes.begin(), bytes.end(), wanted.begin());
        }
        if (!same[0] && !same[1]) return false;
        if (fromSource.status == ReadStatus::End) {
            // The candidate must end where the source does.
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
