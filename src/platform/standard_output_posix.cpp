#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "platform/standard_output.h"

namespace kovastep::platform {

namespace {

bool terminalShowsUtf8() {
    if (std::setlocale(LC_CTYPE, "")) {
        const char* codeset = nl_langinfo(CODESET);
        return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    }
    // The locale is named but not installed, as LANG=en_US.UTF-8 where only
    // C.UTF-8 exists: the terminal still shows what the name says.
    return charsetNamedBy(std::getenv("LC_ALL"), std::getenv("LC_CTYPE"), std::getenv("LANG")) == NamedCharset::Utf8;
}

}  // namespace

StandardOutputKind standardOutputKind() {
    if (!isatty(STDOUT_FILENO)) {
        return StandardOutputKind::FileOrPipe;
    }
    return terminalShowsUtf8() ? StandardOutputKind::Utf8Terminal : StandardOutputKind::Terminal;
}

std::unique_ptr<ConsoleOutput> openStandardOutput(ConsoleEncoding) {
    // A terminal takes bytes; the frame style has already picked them.
    return std::make_unique<StreamOutput>(stdout);
}

}  // namespace kovastep::platform
