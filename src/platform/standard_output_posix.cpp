#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <memory>
#include <new>
#include <span>
#include <string>

#include <clocale>
#include <cstdlib>

#include "base/held.h"
#include "base/locale_names.h"
#include "platform/standard_output.h"

namespace kovastep::platform {

namespace {

// The charset the terminal shows, as the user's locale says: the terminal
// itself cannot be asked.
NamedCharset terminalCharset() {
    if (std::setlocale(LC_CTYPE, "")) {
        const char* codeset = nl_langinfo(CODESET);
        return codeset ? charsetOfCodeset(codeset) : NamedCharset::Other;
    }
    // The locale is named but not installed, as LANG=en_US.UTF-8 where only
    // C.UTF-8 exists, or not readable by a program linked statically against
    // another C library: the terminal still shows what the name says.
    return charsetNamedBy(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG"));
}

// How long the run waits in all for a console that will not take more just
// now: a reader that pauses for a second still gets every line and the
// verdict, and one that never reads costs the copy no more than this.
constexpr std::chrono::milliseconds kLongestWait{3000};

// Standard output as its descriptor: what is written goes out at each flush.
// A non-blocking pipe that is full (its reader set O_NONBLOCK and reads
// slowly) is waited for with poll, within kLongestWait for the whole run;
// text that cannot be written is dropped.
// What is kept back is held in room had at the start, never more: a text
// that would not fit goes out first, so writing takes no memory. Where even
// that room cannot be had, a smaller one of the output's own serves.
class PatientOutput final : public ConsoleOutput {
public:
    static constexpr std::size_t kHeld = 64 * 1024;
    static constexpr std::size_t kSmallHeld = 512;

    PatientOutput() : storage_(holdRoom<char>(kHeld)) {
        room_ = storage_ ? std::span<char>(storage_.get(), kHeld) : std::span<char>(small_);
    }
    ~PatientOutput() override { flush(); }
    void write(std::string_view text) override {
        if (held_ + text.size() > room_.size()) flush();
        if (text.size() > room_.size()) {
            writeOut(text);
            return;
        }
        std::copy(text.begin(), text.end(), room_.begin() + static_cast<std::ptrdiff_t>(held_));
        held_ += text.size();
    }
    void flush() override {
        writeOut(std::string_view(room_.data(), held_));
        held_ = 0;
    }

private:
    void writeOut(std::string_view left) {
        while (!left.empty()) {
            const ssize_t put = ::write(STDOUT_FILENO, left.data(), left.size());
            if (put > 0) {
                left.remove_prefix(static_cast<std::size_t>(put));
            } else if (put < 0 && errno == EINTR) {
                continue;
            } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && waitForRoom()) {
                continue;
            } else {
                break;
            }
        }
    }

    bool waitForRoom() {
        const auto left = kLongestWait - waited_;
        if (left <= std::chrono::milliseconds::zero()) return false;
        const auto start = std::chrono::steady_clock::now();
        pollfd console{STDOUT_FILENO, POLLOUT, 0};
        const int ready = ::poll(&console, 1, static_cast<int>(left.count()));
        waited_ += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return ready > 0 || (ready < 0 && errno == EINTR);
    }

    HeldRoom<char> storage_;
    char small_[kSmallHeld];
    std::span<char> room_;
    std::size_t held_ = 0;
    std::chrono::milliseconds waited_{0};
};

}  // namespace

StandardOutputKind standardOutputKind() {
    if (!isatty(STDOUT_FILENO)) {
        return StandardOutputKind::FileOrPipe;
    }
    switch (terminalCharset()) {
        case NamedCharset::Utf8: return StandardOutputKind::Utf8Terminal;
        case NamedCharset::Koi8: return StandardOutputKind::Koi8Terminal;
        case NamedCharset::Other: return StandardOutputKind::AsciiTerminal;
    }
    return StandardOutputKind::AsciiTerminal;
}

Held<ConsoleOutput> openStandardOutput(ConsoleEncoding) {
    // A terminal takes bytes; the frame style has already picked them.
    return holdNew<PatientOutput>();
}

}  // namespace kovastep::platform
