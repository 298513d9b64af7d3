// The command history of the Execute requester and the text fields' edit hook.
#include "history.h"
#include <intuition/sghooks.h>
#include <devices/inputevent.h>
#include <strings.h>
#include <cstring>

namespace asyncqn {

EditHook gEditHook = {{{nullptr, nullptr}, EditHookEntry, nullptr, nullptr}, nullptr, -1};

namespace {

constexpr char kHistoryFile[] = "ENVARC:Sys/AsyncQN.history";
constexpr char kMarker[] = "***END***";
constexpr UWORD kRawEscape = 0x45, kRawUp = 0x4C, kRawDown = 0x4D;
constexpr UWORD kShiftKeys = 0x0003;

bool gEnabled = true;
STRPTR gSlots[kHistorySlots];

STRPTR CopyText(CONST_STRPTR text) {
    size_t n = strlen(text);
    auto *copy = static_cast<STRPTR>(PoolAlloc(ULONG(n + 1)));
    if (copy) memcpy(copy, text, n + 1);
    return copy;
}

// Puts a text into the field being edited, the cursor at its end.
void Show(SGWork *w, CONST_STRPTR text) {
    LONG limit = w->StringInfo ? w->StringInfo->MaxChars - 1 : 127;
    if (limit > 127) limit = 127;
    LONG n = LONG(strlen(text));
    if (n > limit) n = limit < 0 ? 0 : limit;
    memcpy(w->WorkBuffer, text, size_t(n));
    w->WorkBuffer[n] = 0;
    w->Actions = (w->Actions & ~ULONG(SGA_END)) | SGA_USE | SGA_REDISPLAY;
    w->BufferPos = WORD(n);
    w->NumChars = WORD(n);
}

LONG FirstEmptySlot() {
    for (LONG i = 0; i < kHistorySlots; i++)
        if (!gSlots[i]) return i;
    return kHistorySlots;
}

} // namespace

void SetHistoryEnabled(bool on) { gEnabled = on; }

void LoadHistory() {
    for (STRPTR &s : gSlots) s = nullptr;
    if (!gEnabled) return;
    BPTR fh = IDOS->Open(kHistoryFile, MODE_OLDFILE);
    if (!fh) {
        if ((fh = IDOS->Open(kHistoryFile, MODE_NEWFILE))) {
            IDOS->FPuts(fh, "***END***\n");
            IDOS->Close(fh);
        }
        return;
    }
    char line[256];
    int slot = 0;
    for (int lines = 0; lines < kHistorySlots; lines++) {
        if (!IDOS->FGets(fh, line, sizeof line)) break;
        if (strncasecmp(line, kMarker, 9) == 0) break;
        if (line[0] == 0) {
            slot++; // an empty slot, as the file has it
            continue;
        }
        size_t n = strlen(line);
        if (n && line[n - 1] == '\n') line[n - 1] = 0;
        if (!(gSlots[slot] = CopyText(line))) break;
        slot++;
    }
    IDOS->Close(fh);
}

void AddHistory(CONST_STRPTR text) {
    IExec->ObtainSemaphore(&gProgram.listGuard);
    if (!gSlots[kHistorySlots - 1]) {
        LONG slot = FirstEmptySlot();
        if (slot == 0 || strcasecmp(text, gSlots[slot - 1]) != 0) gSlots[slot] = CopyText(text);
    } else if (strcasecmp(text, gSlots[kHistorySlots - 1]) != 0) {
        PoolFree(gSlots[0]);
        memmove(gSlots, gSlots + 1, sizeof(STRPTR) * (kHistorySlots - 1));
        gSlots[kHistorySlots - 1] = CopyText(text);
    }
    IExec->ReleaseSemaphore(&gProgram.listGuard);
}

void SaveHistory() {
    if (!gEnabled) return;
    BPTR fh = IDOS->Open(kHistoryFile, MODE_OLDFILE); // never created here
    if (!fh) return;
    IDOS->Seek(fh, 0, OFFSET_BEGINNING);
    for (STRPTR entry : gSlots) {
        if (!entry) break;
        if (!*entry) continue;
        if (IDOS->FPuts(fh, entry) != 0 || IDOS->FPuts(fh, "\n") != 0) break;
    }
    IDOS->FPuts(fh, "***END***\n");
    IDOS->Close(fh);
}

void FreeHistory() {
    for (STRPTR &s : gSlots) {
        PoolFree(s);
        s = nullptr;
    }
}

LONG NewestHistorySlot() {
    for (LONG i = kHistorySlots - 1; i >= 0; i--)
        if (gSlots[i]) return i;
    return -1;
}

CONST_STRPTR HistoryEntry(LONG slot) { return slot >= 0 && slot < kHistorySlots ? gSlots[slot] : nullptr; }

ULONG EditHookEntry(Hook *hook, APTR work, APTR message) {
    auto *w = static_cast<SGWork *>(work);
    if (!message || *static_cast<ULONG *>(message) != SGH_KEY || !w || !w->IEvent) return 0;
    auto *h = reinterpret_cast<EditHook *>(hook);
    UWORD raw = w->IEvent->ie_Code;
    if ((w->Actions & SGA_END) && raw == kRawEscape) {
        w->Code = kRawEscape;
        return ULONG(-1);
    }
    if (h->rejectChars) {
        if (w->EditOp != EO_REPLACECHAR && w->EditOp != EO_INSERTCHAR) return 0;
        if (w->BufferPos > 0 && strchr(h->rejectChars, w->WorkBuffer[w->BufferPos - 1])) {
            w->Actions &= ~ULONG(SGA_USE);
            w->Actions |= SGA_BEEP;
        }
        return ULONG(-1);
    }
    bool shift = (w->IEvent->ie_Qualifier & kShiftKeys) != 0;
    if (raw == kRawUp) {
        if (!shift || !gSlots[0]) {
            if (h->historyIndex > 0) h->historyIndex--;
            if (HistoryEntry(h->historyIndex)) {
                Show(w, gSlots[h->historyIndex]);
            } else {
                h->historyIndex = -1;
                Show(w, "");
            }
        } else {
            h->historyIndex = 0;
            Show(w, gSlots[0]);
        }
        return ULONG(-1);
    }
    if (raw == kRawDown) {
        if (h->historyIndex < kHistorySlots - 1) h->historyIndex++;
        if (HistoryEntry(h->historyIndex) && !shift) {
            Show(w, gSlots[h->historyIndex]);
        } else {
            Show(w, "");
            h->historyIndex = FirstEmptySlot();
        }
        return ULONG(-1);
    }
    return 0;
}

} // namespace asyncqn
