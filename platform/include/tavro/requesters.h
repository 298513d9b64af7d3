#ifndef TAVRO_REQUESTERS_H
#define TAVRO_REQUESTERS_H
// The scripted responder as modules reach it: a requester that asks for a choice takes
// the next one scripted for its kind (tavro::QueueRequesterChoices) and is logged with
// the text given (the tags it was opened with).
#include <tavro/host.h>

namespace tavro {

RequesterChoice AnswerChoiceRequester(const std::string &kind, const std::string &title, const std::string &text);

} // namespace tavro

#endif
