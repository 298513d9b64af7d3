#ifndef ASYNCQN_HISTORY_H
#define ASYNCQN_HISTORY_H
// The Execute requester's last 20 commands, kept in "ENVARC:Sys/AsyncQN.history", and the
// edit hook of every text field (refused characters, Escape, history keys).
#include "asyncqn.h"

namespace asyncqn {

constexpr int kHistorySlots = 20;

void SetHistoryEnabled(bool on);
void LoadHistory();
void AddHistory(CONST_STRPTR command);
void SaveHistory();
void FreeHistory();
// The newest entry's slot, or -1; its text through HistoryEntry (under listGuard).
LONG NewestHistorySlot();
CONST_STRPTR HistoryEntry(LONG slot);

struct EditHook {
    Hook hook;
    CONST_STRPTR rejectChars;
    LONG historyIndex;
};
extern EditHook gEditHook;
ULONG EditHookEntry(Hook *hook, APTR work, APTR message);

} // namespace asyncqn

#endif
