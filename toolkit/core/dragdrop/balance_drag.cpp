// Balance dragging: a balance object between the children of a single row or column moves
// space from one side to the other, with live feedback, inside the locked-layer loop. The
// sizes come from the group's row or column records; on acceptance they become the
// children's weights.
#include "../classes/group/group.h"
#include "../classes/window/window.h"
#include "../render/locked_layer.h"
#include "../frame/utility_helpers.h"
#include <intuition/intuition.h>
#include <string.h>
#include <kel/ids/window.h>

using namespace kel::group;

namespace {

constexpr ULONG kNeighboursOnly = 0x1;
constexpr ULONG kKeyboardMode = 0x2;
constexpr ULONG kBalanceLookItem = 123;
constexpr ULONG kShowObjects = 1;
constexpr LONG kSumCap = 9999;
// Draw flags of KEL_Redraw: complete; complete with the active state and the frame.
constexpr ULONG kRedrawComplete = 0x1, kRedrawAll = 0x805;

struct BalanceState {
    KELP_Class *cl;
    Object *group;
    KEL_GroupLine *lines;
    KEL_GroupLine *backup;
    bool vertical;
    ULONG flags;
    LONG count;
    LONG reference;
    LONG lo, hi, b;
    LONG maxNeg, maxPos;
    LONG delta, applied;
    ULONG look;
};

// The request's words: balance object, start x, start y, flags, pointer x, pointer y.
struct BalanceRequest {
    ULONG methodID;
    Object *balance;
    LONG startX, startY;
    ULONG flags;
    LONG pointerX, pointerY;
};

bool Takes(const KEL_GroupLine &l) { return l.gl_Visible != 0; }

// The place of the child among those the records stand for (-1: not a laid-out child).
LONG IndexOf(Object *group, Object *child) {
    LONG index = 0, found = -1;
    ForEachChild(group, [&](Object *c) {
        if (IsFloating(c)) return;
        if (c == child) found = index;
        index++;
    });
    return found;
}

LONG Clamp(const BalanceState &s, LONG delta) {
    if (delta < -s.maxNeg) delta = -s.maxNeg;
    if (delta > s.maxPos) delta = s.maxPos;
    return delta;
}

// Moves pixels one at a time over the records from..to, growing (towards the maximum) or
// shrinking (towards the minimum) those with a weight, until amount pixels are placed or a
// whole pass placed none.
void Spread(BalanceState &s, LONG from, LONG to, LONG amount, bool grow) {
    while (amount > 0) {
        bool placed = false;
        for (LONG i = from; i <= to && amount > 0; i++) {
            KEL_GroupLine &l = s.lines[i];
            if (!Takes(l) || !l.gl_Weight) continue;
            if (grow ? l.gl_Size < l.gl_Max : l.gl_Size > l.gl_Min) {
                l.gl_Size = WORD(l.gl_Size + (grow ? 1 : -1));
                amount--;
                placed = true;
            }
        }
        if (!placed) return;
    }
}

void DrawFrames(BalanceState &s) {
    KEL_AreaData *a = KEL_AREADATA(s.group);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (!ri || !ri->RastPort) return;
    KELP_DrawImage(ri, a->mad_Background, a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop,
                   a->mad_Width - a->mad_SubWidth, a->mad_Height - a->mad_SubHeight, 0, 0, 0, 0, 0);
    KEL_LayoutObj(s.group, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height, 0);
    RastPort *rp = ri->RastPort;
    IGraphics->SetAPen(rp, 1);
    ForEachChild(s.group, [&](Object *c) {
        const KEL_AreaData *ca = KEL_AREADATA(c);
        const WORD x0 = ca->mad_Left, y0 = ca->mad_Top;
        const WORD x1 = WORD(x0 + ca->mad_Width - 1), y1 = WORD(y0 + ca->mad_Height - 1);
        if (ca->mad_Width <= 0 || ca->mad_Height <= 0) return;
        IGraphics->Move(rp, x0, y0);
        IGraphics->Draw(rp, x1, y0);
        IGraphics->Draw(rp, x1, y1);
        IGraphics->Draw(rp, x0, y1);
        IGraphics->Draw(rp, x0, y0);
        if (ca->mad_Width > 6 && ca->mad_Height > 6) {
            IGraphics->Draw(rp, x1, y1);
            IGraphics->Move(rp, x1, y0);
            IGraphics->Draw(rp, x0, y1);
        }
    });
}

// Every step starts again from the sizes at the start of the gesture, so that repeated
// small moves cannot drift.
void Distribute(BalanceState &s) {
    s.applied = s.delta;
    memcpy(s.lines, s.backup, size_t(s.count) * sizeof(KEL_GroupLine));
    const LONG amount = s.delta < 0 ? -s.delta : s.delta;
    Spread(s, s.lo, s.b - 1, amount, s.delta > 0);
    Spread(s, s.b + 1, s.hi, amount, s.delta < 0);
    for (LONG i = 0; i < s.count; i++) {
        KEL_GroupLine &l = s.lines[i];
        if (i != s.b && Takes(l) && l.gl_Weight) l.gl_Weight = l.gl_Size;
    }
}

void ShowFeedback(BalanceState &s) {
    KEL_AreaData *a = KEL_AREADATA(s.group);
    if (s.look == kShowObjects) {
        KEL_LayoutObj(s.group, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height, 0);
        KEL_Show(s.group);
        KEL_Redraw(s.group, kRedrawComplete);
        KEL_Hide(s.group);
    } else {
        DrawFrames(s);
    }
}

LONG KeyDelta(LONG key, bool *accept, bool *cancel) {
    switch (key) {
    case -1: return 0;
    case 0: case 1: case 14: case 15: *accept = true; return 0;
    case 2: case 8: return -1;
    case 3: case 9: return 1;
    case 4: case 10: return -10;
    case 5: case 11: return 10;
    case 6: case 12: return -10000;
    case 7: case 13: return 10000;
    default: *cancel = true; return 0;
    }
}

ULONG BalanceMessage(Hook *, APTR data, APTR message) {
    auto &s = *static_cast<BalanceState *>(data);
    auto *im = static_cast<const IntuiMessage *>(message);
    const bool keyboard = s.flags & kKeyboardMode;
    switch (im->Class) {
    case IDCMP_MOUSEMOVE:
        if (keyboard) return ULONG(kLoopContinue);
        s.delta = Clamp(s, (s.vertical ? im->MouseY : im->MouseX) - s.reference);
        return ULONG(kLoopContinue);
    case IDCMP_MOUSEBUTTONS:
        return ULONG(!keyboard && im->Code == SELECTUP ? kLoopSuccess : kLoopCancel);
    case IDCMP_RAWKEY: {
        bool accept = false, cancel = false;
        const LONG step = KeyDelta(KELP_TestIntuiMsg(s.group, im), &accept, &cancel);
        if (accept) return ULONG(kLoopSuccess);
        if (cancel) return ULONG(kLoopCancel);
        s.delta = Clamp(s, s.delta + step);
        return ULONG(kLoopContinue);
    }
    }
    return ULONG(kLoopContinue);
}

ULONG BalanceWait(Hook *, APTR data, APTR mask) {
    auto &s = *static_cast<BalanceState *>(data);
    if (s.delta != s.applied) {
        Distribute(s);
        ShowFeedback(s);
    }
    return IExec->Wait(reinterpret_cast<ULONG>(mask));
}

bool IsWindowObject(Object *obj) {
    for (KELP_Class *cl = KEL_OBJCLASS(obj); cl; cl = cl->cl_Super)
        if (cl == WindowClass) return true;
    return false;
}

// Finds the limits of the gesture; false when the balance cannot move at all.
bool Limits(BalanceState &s) {
    LONG A[2] = {0, 0}, B[2] = {0, 0}, C[2] = {0, 0};
    auto add = [](LONG &sum, LONG v) {
        if (sum <= kSumCap) sum += v;
    };
    for (LONG i = s.lo; i <= s.hi; i++) {
        const KEL_GroupLine &l = s.lines[i];
        if (i == s.b || !Takes(l)) continue;
        const int side = i < s.b ? 0 : 1;
        add(A[side], l.gl_Size);
        add(B[side], l.gl_Min);
        add(C[side], l.gl_Weight ? l.gl_Max : l.gl_Min);
    }
    s.maxNeg = A[0] - B[0] < C[1] - A[1] ? A[0] - B[0] : C[1] - A[1];
    s.maxPos = C[0] - A[0] < A[1] - B[1] ? C[0] - A[0] : A[1] - B[1];
    return s.maxNeg > 0 || s.maxPos > 0;
}

} // namespace

void KELP_Balance(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *request = reinterpret_cast<const BalanceRequest *>(msg);
    KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_GroupData *g = Data(obj);
    if (!(a->mad_Flags & KELADF_SHOWN) || (g->gd_Flags & (KELGDF_PAGEMODE | KELGDF_LAYOUTHOOK)) || !g->gd_Columns)
        return;
    BalanceState s{};
    s.cl = cl;
    s.group = obj;
    if (g->gd_ColumnCount == 1) {
        s.vertical = true;
        s.lines = g->gd_Rows;
        s.count = g->gd_RowCount;
        s.reference = request->startY;
    } else if (g->gd_RowCount == 1) {
        s.lines = g->gd_Columns;
        s.count = g->gd_ColumnCount;
        s.reference = request->startX;
    } else {
        return;
    }
    s.b = IndexOf(obj, request->balance);
    if (s.count <= 0 || s.b < 0 || s.b >= s.count) return;
    s.flags = request->flags;
    s.backup = static_cast<KEL_GroupLine *>(IExec->AllocVec(ULONG(s.count) * sizeof(KEL_GroupLine), MEMF_ANY));
    if (!s.backup) return;
    memcpy(s.backup, s.lines, size_t(s.count) * sizeof(KEL_GroupLine));
    s.lo = 0, s.hi = s.count - 1;
    if (s.flags & kNeighboursOnly) {
        s.lo = s.b > 0 ? s.b - 1 : 0;
        s.hi = s.b + 1 < s.count ? s.b + 1 : s.count - 1;
    }
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    if (!Limits(s)) {
        IIntuition->DisplayBeep(ri ? ri->Screen : nullptr);
        IExec->FreeVec(s.backup);
        return;
    }
    s.delta = Clamp(s, (s.vertical ? request->pointerY : request->pointerX) - s.reference);
    s.applied = 0;
    s.look = kel::area::ConfigItem(obj, kBalanceLookItem);

    // No object stays active during the gesture.
    Object *window = kel::area::WindowOf(obj);
    WindowData *wd = window && IsWindowObject(window) ? WinData(window) : nullptr;
    ULONG active = 0;
    if (window) IIntuition->GetAttr(KELA_Window_ActiveObject, window, &active);
    Object *fallback = wd ? wd->fallbackKeyObject : nullptr;
    if (wd) wd->fallbackKeyObject = nullptr;
    if (active) kel::area::SetOne(window, KELA_Window_ActiveObject, 0);
    KEL_Hide(obj);

    Hook message{}, wait{};
    message.h_Entry = BalanceMessage;
    wait.h_Entry = BalanceWait;
    const BOOL accepted = ri && ri->Window
                              ? KELP_HandleLockedStuff(ri->Window, &s, nullptr, &message, &wait, nullptr, 0, window)
                              : FALSE;

    if (accepted) {
        // Input that came faster than the feedback still counts.
        if (s.delta != s.applied) Distribute(s);
        LONG k = 0;
        ForEachChild(obj, [&](Object *c) {
            if (IsFloating(c)) return;
            KEL_AreaData *ca = KEL_AREADATA(c);
            WORD &weight = s.vertical ? ca->mad_VertWeight : ca->mad_HorizWeight;
            if (k < s.count && weight > 0) weight = s.lines[k].gl_Weight > 0 ? s.lines[k].gl_Weight : 1;
            k++;
        });
    } else {
        memcpy(s.lines, s.backup, size_t(s.count) * sizeof(KEL_GroupLine));
    }
    KEL_LayoutObj(obj, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height, 0);
    KEL_Show(obj);
    KEL_Redraw(obj, kRedrawAll);
    if (wd) wd->fallbackKeyObject = fallback;
    if (active) kel::area::SetOne(window, KELA_Window_ActiveObject, active);
    IExec->FreeVec(s.backup);
}
