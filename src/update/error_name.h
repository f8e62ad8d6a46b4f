#pragma once
// The symbolic names of the socket error codes written into the trace list. The codes are the
// Winsock numbers the trace has always shown; Linux errno values are turned into them first.
#include <string>

namespace kartevo::update {

// "(scceeded)" for 0, the Winsock symbol for a known code, "?????" otherwise.
std::string errorName(int code);

// The Winsock code that stands for a Linux errno value (0 stays 0); errno values without a
// counterpart give 20000 + errno, which errorName shows as "?????".
int socketErrorCode(int errnoValue);

}  // namespace kartevo::update
