#include <windows.h>

#include <algorithm>
#include <new>
#include <string>

#include "base/text_encoding.h"
#include "platform/standard_output.h"

namespace kovastep::platform {

namespace {

// The console itself, which shows UTF-16 the same on every code page.
class WideConsoleOutput final : public ConsoleOutput {
public:
    explicit WideConsoleOutput(HANDLE console) : console_(console) {}

    void write(std::string_view text) override {
        const std::u16string converted = consoleText(text);
        const std::wstring wide(converted.begin(), converted.end());
        // Large writes are cut into pieces the console takes at once.
        constexpr std::size_t kPiece = 8192;
        for (std::size_t done = 0; done < wide.size();) {
            const DWORD size = static_cast<DWORD>(std::min(kPiece, wide.size() - done));
            DWORD written = 0;
            if (!WriteConsoleW(console_, wide.data() + done, size, &written, nullptr) || written == 0) {
                return;  // dropped: the map files tell how the run ended
            }
            done += written;
        }
    }

    void flush() override {}  // WriteConsoleW keeps nothing back

private:
    HANDLE console_;
};

}  // namespace

StandardOutputKind standardOutputKind() {
    DWORD mode = 0;
    const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
    return GetConsoleMode(output, &mode) ? StandardOutputKind::WindowsConsole : StandardOutputKind::FileOrPipe;
}

Held<ConsoleOutput> openStandardOutput(ConsoleEncoding encoding) {
    if (encoding == ConsoleEncoding::Utf16) return holdNew<WideConsoleOutput>(GetStdHandle(STD_OUTPUT_HANDLE));
    return holdNew<StreamOutput>(stdout);
}

}  // namespace kovastep::platform
