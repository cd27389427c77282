#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>

#include <clocale>
#include <cstdlib>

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
class PatientOutput final : public ConsoleOutput {
public:
    ~PatientOutput() override { flush(); }
    void write(std::string_view text) override { pending_.append(text); }
    void flush() override {
        std::string_view left = pending_;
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
        pending_.clear();
    }

private:
    bool waitForRoom() {
        const auto left = kLongestWait - waited_;
        if (left <= std::chrono::milliseconds::zero()) return false;
        const auto start = std::chrono::steady_clock::now();
        pollfd console{STDOUT_FILENO, POLLOUT, 0};
        const int ready = ::poll(&console, 1, static_cast<int>(left.count()));
        waited_ += std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        return ready > 0 || (ready < 0 && errno == EINTR);
    }

    std::string pending_;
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

std::unique_ptr<ConsoleOutput> openStandardOutput(ConsoleEncoding) {
    // A terminal takes bytes; the frame style has already picked them.
    return std::make_unique<PatientOutput>();
}

}  // namespace kovastep::platform
