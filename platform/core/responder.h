#ifndef TAVRO_CORE_RESPONDER_H
#define TAVRO_CORE_RESPONDER_H
// The scripted responder: requesters never wait for a person. Every requester of the
// platform (dos's timed requester, the window system's easy requester) is answered here
// and logged with what the user would have seen.
#include <exec/types.h>
#include <string>
#include <vector>

namespace tavro {

// Answers one requester. Buttons are numbered 1, 2 ... from the left and the last button
// is 0. The next scripted answer is taken (a test's queue first, then the numbers of
// TAVRO_REQUESTER_ANSWERS); with none left the last button (0) is chosen. A scripted -1
// stands for a requester whose time-out ran out and is returned only when it has one.
LONG AnswerRequester(const char *kind, const std::string &title, const std::string &text,
                     const std::vector<std::string> &buttons, ULONG timeoutSeconds);

// Splits "A|B|C" into buttons.
std::vector<std::string> SplitButtons(const char *gadgets);

} // namespace tavro

#endif
