// The banner and every console message of the tool, with its exact text.
#pragma once

#include <string_view>

#include "map/map_types.h"

namespace kovastep {

enum class Message {
    MissingArguments,
    SampleShallow,
    IncorrectMode,
    SampleCross,
    SameNames,
    NoSource,
    NotAMap,
    NotSupported,
    CanNotRead,
    Converting,
    DestinationNotCreated,
    CanNotWrite,
    Done,
    NoChanges,
};

// A message as written to a text-mode stream: "\n" stands for the platform's
// line end.
std::string_view messageText(Message message);

// The identifier a message is known by outside the program (the web page).
const char* messageName(Message message);

// Where a run's messages and level echo go, in the order the run makes them.
class RunOutput : public EchoSink {
public:
    virtual void message(Message message) = 0;
};

// The two leading line ends and the 12 framed rows, frame characters as code
// page 437 bytes.
std::string_view bannerText();

}  // namespace kovastep
