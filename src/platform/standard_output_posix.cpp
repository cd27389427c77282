#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

#include "platform/standard_output.h"

namespace kovastep::platform {

StandardOutputKind standardOutputKind() {
    if (!isatty(STDOUT_FILENO)) {
        return StandardOutputKind::FileOrPipe;
    }
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
    return utf8 ? StandardOutputKind::Utf8Terminal : StandardOutputKind::Terminal;
}

std::unique_ptr<ConsoleOutput> openStandardOutput(ConsoleEncoding) {
    // A terminal takes bytes; the frame style has already picked them.
    return std::make_unique<StreamOutput>(stdout);
}

}  // namespace kovastep::platform
