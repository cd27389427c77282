#include "base/console_output.h"

namespace kovastep {

void StreamOutput::write(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream_); }

void StreamOutput::flush() { std::fflush(stream_); }

}  // namespace kovastep
