// The scripted responder and its log.
#include "responder.h"
#include "../exec/kernel.h"
#include <tavro/host.h>
#include <tavro/requesters.h>
#include <tavro/drawn_requesters.h>
#include <cstdlib>
#include <deque>
#include <map>
#include <mutex>

namespace tavro {
namespace {

// Guards all the state below. It is released before the presenter or KernelLog is called.
std::mutex gLock;
std::deque<LONG> gTestAnswers;  // queued by a test: used first
std::deque<LONG> gEnvAnswers;   // from TAVRO_REQUESTER_ANSWERS
std::deque<RequesterRecord> gLog;
std::map<std::string, std::deque<RequesterChoice>> gChoices; // by requester kind
constexpr size_t kLogLimit = 1000; // a long run keeps the latest requesters only
// Also set by ClearRequesterAnswers, which keeps the variable from being read afterwards.
bool gReadEnvironment = false;
RequesterPresenter gPresenter = nullptr;
// A requester is drawn only while this is on and a presenter is set; either one alone changes
// nothing.
bool gDrawn = false;

// The environment's answers are read once, on the first requester.
void ReadEnvironmentAnswers() {
    if (gReadEnvironment) return;
    gReadEnvironment = true;
    const char *text = getenv("TAVRO_REQUESTER_ANSWERS");
    if (!text) return;
    while (*text) {
        char *end = nullptr;
        long v = strtol(text, &end, 10);
        // strtol leaves end at the start when it finds no number, so without this step the loop
        // would never finish. "1,0" gives 1, stops at the comma, skips it and then gives 0.
        if (end == text) {
            text++; // not a number: skipped, as a separator
            continue;
        }
        gEnvAnswers.push_back(LONG(v));
        text = end;
    }
}

std::string JoinButtons(const std::vector<std::string> &buttons) {
    std::string out;
    for (size_t i = 0; i < buttons.size(); i++) out += (i ? "|" : "") + buttons[i];
    return out;
}

} // namespace

std::vector<std::string> SplitButtons(const char *gadgets) {
    std::vector<std::string> out;
    if (!gadgets) return out;
    std::string current;
    for (const char *p = gadgets;; p++) {
        // The closing NUL ends a button just as '|' does, so "A|B" gives two buttons, "A|" gives
        // "A" and an empty one, and "" gives a single empty one. Only a null pointer gives none.
        if (*p == '|' || *p == 0) {
            out.push_back(current);
            current.clear();
            if (!*p) break;
        } else {
            current += *p;
        }
    }
    return out;
}

LONG AnswerRequester(const char *kind, const std::string &title, const std::string &text,
                     const std::vector<std::string> &buttons, ULONG timeoutSeconds, Screen *screen) {
    LONG answer = 0;
    bool scripted = false;
    RequesterPresenter presenter = nullptr;
    {
        std::lock_guard<std::mutex> g(gLock);
        ReadEnvironmentAnswers();
        // Chosen anew for each requester: once the test queue runs dry, the next requester goes on
        // with the environment's numbers.
        std::deque<LONG> &queue = gTestAnswers.empty() ? gEnvAnswers : gTestAnswers;
        if (!queue.empty()) {
            answer = queue.front();
            queue.pop_front();
            scripted = true;
        }
        // Copied under the lock, so that the call below can do without it.
        if (gDrawn) presenter = gPresenter;
    }
    // Shown without the log's lock: a person may take a while.
    if (!scripted && presenter) {
        const LONG shown = presenter(title, text, buttons, timeoutSeconds, screen);
        // Anything below -1 means nothing was shown and leaves the answer at 0, the last button. A
        // -1 is kept for the time-out check below.
        if (shown >= -1) answer = shown;
    }
    {
        std::lock_guard<std::mutex> g(gLock);
        // An answer past the buttons, or a time-out where none was set, is the last button.
        LONG count = LONG(buttons.size());
        // Three buttons are numbered 1, 2 and 0, so 2 is the highest valid answer and 3 becomes 0.
        // A -1 with a time-out set passes both tests and is returned. Scripted and shown answers
        // are checked alike, and the log gets the corrected value.
        if (answer == -1 && !timeoutSeconds) answer = 0;
        else if (answer < -1 || answer >= count) answer = 0;
        gLog.push_back({kind ? kind : "", title, text, buttons, answer});
        if (gLog.size() > kLogLimit) gLog.pop_front();
    }
    KernelLog("requester (%s) \"%s\": \"%s\" [%s] -> %ld\n", kind ? kind : "", title.c_str(), text.c_str(),
              JoinButtons(buttons).c_str(), long(answer));
    return answer;
}

void SetRequesterPresenter(RequesterPresenter presenter) {
    std::lock_guard<std::mutex> g(gLock);
    gPresenter = presenter;
}

void SetRequestersDrawn(bool on) {
    std::lock_guard<std::mutex> g(gLock);
    gDrawn = on;
}

RequesterChoice AnswerChoiceRequester(const std::string &kind, const std::string &title, const std::string &text) {
    RequesterChoice choice;
    choice.accept = false;
    {
        std::lock_guard<std::mutex> g(gLock);
        // Choices are kept apart by kind, so one queued for another kind is not used up here. A
        // kind not seen before gets an empty queue, which leaves the requester cancelled; the
        // presenter is not asked.
        std::deque<RequesterChoice> &queue = gChoices[kind];
        if (!queue.empty()) {
            choice = queue.front();
            queue.pop_front();
        }
        gLog.push_back({kind, title, text, {}, choice.accept ? 1 : 0});
        if (gLog.size() > kLogLimit) gLog.pop_front();
    }
    KernelLog("requester (%s) \"%s\": %s -> %s\n", kind.c_str(), title.c_str(), text.c_str(),
              choice.accept ? "chosen" : "cancelled");
    return choice;
}

void RecordShownMessage(const std::string &kind, const std::string &title, const std::string &text) {
    {
        std::lock_guard<std::mutex> g(gLock);
        // A message has no buttons and takes nothing from the answer queues; its logged answer is
        // a plain 0.
        gLog.push_back({kind, title, text, {}, 0});
        if (gLog.size() > kLogLimit) gLog.pop_front();
    }
    KernelLog("shown (%s) \"%s\": %s\n", kind.c_str(), title.c_str(), text.c_str());
}

void QueueRequesterChoices(const std::string &kind, const std::vector<RequesterChoice> &choices) {
    std::lock_guard<std::mutex> g(gLock);
    // Appended, so choices from several calls are handed out in the order they were queued.
    gChoices[kind].insert(gChoices[kind].end(), choices.begin(), choices.end());
}

void QueueRequesterAnswers(const std::vector<LONG> &answers) {
    std::lock_guard<std::mutex> g(gLock);
    gTestAnswers.insert(gTestAnswers.end(), answers.begin(), answers.end());
}

void ClearRequesterAnswers() {
    std::lock_guard<std::mutex> g(gLock);
    // Marks the environment as read even if it never was; otherwise the next requester would load
    // its answers into the queue just emptied.
    gReadEnvironment = true;
    gTestAnswers.clear();
    gEnvAnswers.clear();
    gChoices.clear();
}

std::vector<RequesterRecord> TakeRequesterLog() {
    std::lock_guard<std::mutex> g(gLock);
    // Copying and clearing under one lock means that a record added by another thread is neither
    // lost nor handed out twice.
    std::vector<RequesterRecord> out(gLog.begin(), gLog.end());
    gLog.clear();
    return out;
}

} // namespace tavro
