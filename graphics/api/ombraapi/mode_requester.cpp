// The mode requester: a window on the caller's screen with a cycle of the boards that
// have matching modes and a list of the current board's modes (the shared requester
// window). It runs on the caller's task until the user picks a mode (OK, Return, space
// or a double click) or cancels (Cancel, Escape, the close gadget, "Quit").
#include "modes.h"
#include "../shared/mode_chooser.h"
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <dos/dosextens.h>
#include <exec/memory.h>
#include <cstddef>
#include <cstdio>

namespace ombraapi {
namespace {

constexpr ULONG kCancelled = 0xFFFFFFFF;
using mode_chooser::kMaxBoards;

// One list per board with matching modes; boards past the tenth are not offered.
bool CollectModes(mode_chooser::Request *st, const ModeFilter &filter) {
    for (ULONG b = 0; b < BoardCount() && st->boardCount < kMaxBoards; b++) {
        mode_chooser::Board &e = st->boards[st->boardCount];
        WalkModes(filter, b, DepthColumn::Requester, [&](const ModeCandidate &c) {
            if (!mode_chooser::ModesOf(e)) return;
            auto *node = static_cast<ApiModeNode *>(IExec->AllocVec(sizeof(ApiModeNode), MEMF_CLEAR));
            if (!node) return;
            snprintf(node->Label, sizeof node->Label, "%4ldx%-4ld %s", long(c.record->width), long(c.record->height),
                     kFormatLabels[c.format]);
            node->Node.ln_Name = node->Label;
            node->Width = c.record->width;
            node->Height = c.record->height;
            node->Depth = UWORD(c.depth);
            node->DisplayID = c.displayId;
            IExec->AddTail(e.modes, &node->Node);
            e.count++;
        });
        if (mode_chooser::CloseBoard(*st, st->boardCount, Board(b)->CardName)) st->boardCount++;
    }
    return st->boardCount > 0;
}

Screen *ChooseScreen(mode_chooser::Request *st, const TagItem *tags) {
    if (auto *w = reinterpret_cast<Window *>(tavro::GetTag(OMBMR_Window, 0, tags))) return w->WScreen;
    if (auto name = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_PubScreenName, 0, tags))) {
        Screen *s = IIntuition->LockPubScreen(name);
        st->locked = s != nullptr;
        if (s) return s;
    }
    if (auto *s = reinterpret_cast<Screen *>(tavro::GetTag(OMBMR_Screen, 0, tags))) return s;
    Task *me = IExec->FindTask(nullptr);
    if (me->tc_Node.ln_Type == NT_PROCESS) {
        auto *w = static_cast<Window *>(reinterpret_cast<Process *>(me)->pr_WindowPtr);
        if (w && w != reinterpret_cast<Window *>(-1)) return w->WScreen;
    }
    Screen *s = IIntuition->LockPubScreen(nullptr);
    st->locked = s != nullptr;
    return s;
}

} // namespace

ULONG ApiRequestModeTagList(Self *, const TagItem *tags) {
    auto *st = static_cast<mode_chooser::Request *>(IExec->AllocVec(sizeof(mode_chooser::Request), MEMF_CLEAR));
    if (!st) return kCancelled;
    const ModeFilter filter = ModeFilter::FromTags(tags);
    st->title = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_WindowTitle, ULONG("Ombra - Best Mode"), tags));
    st->okText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_OKText, ULONG("Ok"), tags));
    st->cancelText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(OMBMR_CancelText, ULONG("Cancel"), tags));
    st->idOffset = offsetof(ApiModeNode, DisplayID);
    st->screen = ChooseScreen(st, tags);
    const mode_chooser::Libs libs{IIntuition, IGadTools, IGraphics};
    ULONG result = kCancelled;
    if (st->screen && CollectModes(st, filter) && !mode_chooser::Run(libs, *st, &result)) result = kCancelled;
    mode_chooser::Finish(libs, *st);
    IExec->FreeVec(st);
    return result;
}

ULONG ApiRequestModeTags(Self *self, ULONG first, ...) {
    OMBRAAPI_VARTAGS(first, items_ ? self->ApiRequestModeTagList(items_) : 0xFFFFFFFF);
}

} // namespace ombraapi
