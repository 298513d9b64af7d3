/*
 * Opens a window of a given inner size, centred on a screen by its outer size. The borders and
 * title bar are worked out from the screen before the window exists, because the position has to
 * be passed in when opening. Caller tags can override the position, and the result carries the
 * computed left and top borders along with the window.
 */
#include "window_procedures.h"
#include "../base/exception.h"
#include <graphics/text.h>
#include <intuition/intuitionbase.h>
#include <proto/intuition.h>
#include <proto/utility.h>

namespace classlib {
namespace pTavro {

namespace {
constexpr uint32_t kSizeGadget = 0x1, kBorderless = 0x800, kActivate = 0x1000;
constexpr uint32_t kTitleBarTest = 0x1000E, kNoTitleBar = 0x10006;
constexpr Tag kLeft = 0x80000064, kTop = 0x80000065;

// Unlocks a screen this procedure locked, on every way out.
struct ScreenLock {
    Screen *screen = nullptr;
    ~ScreenLock() {
        if (screen) IIntuition->UnlockPubScreen(nullptr, screen);
    }
};
} // namespace

OpenedWindow openWindow(int32_t innerWidth, int32_t innerHeight, const char *title, Screen *screen, uint32_t idcmp,
                        uint32_t flags, const TagItem *tags) {
    ScreenLock locked;
    if (!screen) {
        screen = locked.screen = IIntuition->LockPubScreen(nullptr);
        if (!screen) RaiseProcedure("RES", "pTavro", "openWindow", "failed to lock default public screen");
    }
    int32_t left = 0, top = 0, outerWidth = innerWidth, outerHeight = innerHeight;
    if (!(flags & kBorderless)) {
        left = screen->WBorLeft;
        top = screen->WBorTop;
        outerWidth = left + innerWidth + screen->WBorRight;
        outerHeight = top + innerHeight + screen->WBorBottom;
        // Only when the masked flags equal 0x10006 is there no bar: 0x10006 itself has none, while
        // 0 and 0x1000E get one.
        if ((flags & kTitleBarTest) != kNoTitleBar) {
            int32_t bar = (screen->Font ? screen->Font->ta_YSize : 0) + 1;
            top += bar;
            outerHeight += bar;
        }
    }
    // A window larger than the screen gets a negative offset; width 300 without borders on a 640
    // screen gives 170.
    int32_t x = (screen->Width - outerWidth) / 2, y = (screen->Height - outerHeight) / 2;
    if (tags) {
        // The caller's position replaces the centred one here, so the first tag list agrees with
        // the caller's list chained behind it.
        if (const TagItem *t = IUtility->FindTagItem(kLeft, tags)) x = int32_t(t->ti_Data);
        if (const TagItem *t = IUtility->FindTagItem(kTop, tags)) y = int32_t(t->ti_Data);
    }
    const TagItem windowTags[] = {
        {kLeft, ULONG(x)},
        {kTop, ULONG(y)},
        {WA_InnerWidth, ULONG(innerWidth)},
        {WA_InnerHeight, ULONG(innerHeight)},
        {WA_DetailPen, 0xFF},
        {WA_BlockPen, 0xFF},
        {WA_IDCMP, idcmp},
        {WA_Flags, flags ^ 6},
        {WA_Title, ULONG(reinterpret_cast<uintptr_t>(title))},
        {WA_CustomScreen, ULONG(reinterpret_cast<uintptr_t>(screen))},
        {tags ? ULONG(TAG_MORE) : ULONG(TAG_DONE), ULONG(reinterpret_cast<uintptr_t>(tags))},
    };
    OpenedWindow result{IIntuition->OpenWindowTagList(nullptr, windowTags), left, top, false};
    Window *w = result.window;
    // A failed open is returned as a null window, not raised, and callers must test for it.
    if (!w) return result;
    if (flags & kSizeGadget)
        IIntuition->WindowLimits(w, w->Width - innerWidth + 1, w->Height - innerHeight + 1, ULONG(-1), ULONG(-1));
    if (flags & kActivate) {
        auto *base = reinterpret_cast<struct IntuitionBase *>(reinterpret_cast<Interface *>(IIntuition)->Data.LibBase);
        // Read before ScreenToFront, which would change the answer.
        result.screenWasBehind = base->FirstScreen != screen;
        IIntuition->ScreenToFront(screen);
    }
    return result;
}

} // namespace pTavro
} // namespace classlib
