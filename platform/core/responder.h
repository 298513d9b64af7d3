#ifndef TAVRO_CORE_RESPONDER_H
#define TAVRO_CORE_RESPONDER_H
// The scripted responder: every requester of the platform (dos's timed requester, the
// window system's easy requester) is answered here and logged with what the user would
// have seen. Where requesters are drawn (the boot program) one without a scripted answer
// is shown as a window that a person answers.
#include <exec/types.h>
#include <string>
#include <vector>

struct Screen;

namespace tavro {

// Answers one requester. Buttons are numbered 1, 2 ... from the left and the last button
// is 0. The next scripted answer is taken (a test's queue first, then the numbers of
// TAVRO_REQUESTER_ANSWERS); with none left the last button (0) is chosen. A scripted -1
// stands for a requester whose time-out ran out and is returned only when it has one.
// Where requesters are drawn and no answer is scripted, the presenter shows it on the
// screen given (or the default public screen) and answers as the other answers are.
LONG AnswerRequester(const char *kind, const std::string &title, const std::string &text,
                     const std::vector<std::string> &buttons, ULONG timeoutSeconds, Screen *screen = nullptr);

// Shows a requester and waits for its answer: buttons as above, -1 when the time-out ran
// out, -2 when it could not be shown (the responder then answers as without one).
using RequesterPresenter = LONG (*)(const std::string &title, const std::string &text,
                                    const std::vector<std::string> &buttons, ULONG timeoutSeconds,
                                    Screen *screen);
void SetRequesterPresenter(RequesterPresenter presenter);

// Splits "A|B|C" into buttons.
std::vector<std::string> SplitButtons(const char *gadgets);

} // namespace tavro

#endif
