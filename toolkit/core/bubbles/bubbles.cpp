// Making and deleting help bubbles. Every step that can fail leaves the half-built bubble
// to KELP_DeleteBubble, which releases whatever the record holds.
#include "bubbles.h"
#include "../classes/window/window.h"
#include <graphics/rastport.h>
#include <intuition/intuition.h>
#include <proto/intuition.h>
#include <string.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>

namespace kel::bubbles {

// Builds a help bubble in one record and takes it apart again. KELP_CreateBubble clears the
// record, has Build find the text, choose a look and paint it off-screen, then opens the window,
// copies the drawing in and links the bubble to the list its owner's window keeps.
// KELP_DeleteBubble tests the fields one by one, so it serves a finished bubble as well as one
// that stopped halfway. Config supplies the settings and returns 0 when the owner leaves the value
// unset.
ULONG Config(Object *owner, ULONG item) {
    ULONG value = 0;
    kel::DoMethod(owner, KELM_Notify_GetConfigItem, item, &value);
    return value;
}

} // namespace kel::bubbles

using namespace kel::bubbles;

namespace {

constexpr ULONG kRatioItem = 151, kLookItem = 158, kStaysItem = 162, kFontItem = 163, kFrameItem = 164,
                kBackgroundItem = 165;
constexpr char kWhite[] = "ffffffff,ffffffff,ffffffff";

// The backfill of bubble windows: the bubble's picture is copied in whole, so there is
// nothing to fill.
ULONG BackFillFunc(struct Hook *, APTR, APTR) { return 0; }
struct Hook BubbleBackfill = {{nullptr, nullptr}, BackFillFunc, nullptr, nullptr};

CONST_STRPTR ConfigText(Object *owner, ULONG item) { return reinterpret_cast<CONST_STRPTR>(Config(owner, item)); }

// The copy is needed because WrapText works on a writable text. The size counts the closing zero;
// null comes back when memory runs out, and text itself must not be null.
STRPTR CopyText(CONST_STRPTR text) {
    const size_t size = strlen(text) + 1;
    auto *copy = static_cast<STRPTR>(IExec->AllocVec(size, MEMF_SHARED));
    if (copy) memcpy(copy, text, size);
    return copy;
}

// The owner's window and the list of bubbles it keeps.
struct Window *OwnerWindow(const KEL_Bubble *b) { return b->renderInfo ? b->renderInfo->Window : nullptr; }
MinList *BubbleList(const KEL_Bubble *b) {
    Object *win = b->renderInfo ? b->renderInfo->WindowObject : nullptr;
    return win ? &WinData(win)->bubbles : nullptr;
}

// Steps 1 to 12: everything but the window. False leaves the rest to the caller.
bool Build(KEL_Bubble *b, Object *owner, LONG x, LONG y, CONST_STRPTR text, struct TextFont **font) {
    KEL_RenderInfo *ownerInfo = KEL_AREADATA(owner)->mad_RenderInfo;
    if (!ownerInfo || !ownerInfo->Screen || !ownerInfo->Window) return false;
    b->owner = owner;
    b->fillPen = kNoPen;
    b->screen = ownerInfo->Screen;
    b->comic = Config(owner, kLookItem) == 0;
    if (!text) {
        text = reinterpret_cast<CONST_STRPTR>(kel::DoMethod(owner, KELM_Area_GetBubbleText, x, y));
        if (!text) return false;
        // Marks the text as the owner's, so that KELP_DeleteBubble hands helpValue, the very
        // pointer received, back to it.
        b->textBorrowed = 1;
    }
    b->helpValue = reinterpret_cast<ULONG>(text);
    if (!(b->textCopy = CopyText(text))) return false;

    KEL_RenderInfo *ri = b->renderInfo = KELP_GetRenderInfo(b->screen, owner);
    if (!ri) return false;
    IGraphics->InitRastPort(&b->rastPort);
    ri->RastPort = &b->rastPort;
    // OwnerWindow and BubbleList read this field and the next, so the owner's window and its
    // bubble list are reached through the bubble's own render info.
    ri->Window = ownerInfo->Window;
    ri->WindowObject = ownerInfo->WindowObject;
    *font = KELP_OpenFont(ConfigText(owner, kFontItem), nullptr, nullptr);
    KELP_SetFont(&b->rastPort, *font ? *font : ri->FontNormal);
    IGraphics->SetDrMd(&b->rastPort, JAM1);

    if (!strchr(b->textCopy, '\n')) WrapText(ri, b->textCopy, LONG(Config(owner, kRatioItem)));
    b->textSize = KELP_TextDimA(ri, nullptr, b->textCopy, -1, nullptr, nullptr);
    // The size comes packed, height in the upper 16 bits and width in the lower: 0x00200078 is 120
    // wide and 32 high.
    b->textWidth = LONG(b->textSize & 0xffff);
    b->textHeight = LONG(b->textSize >> 16);

    BitMap *screenBitMap = ScreenBitMapOf(b->screen);
    b->depth = LONG(KELP_GetBitMapAttr(screenBitMap, BMA_DEPTH));
    b->fillPen = KELP_ObtainKELPen(ri, kWhite);

    const Window *ownerWindow = ri->Window;
    CONST_STRPTR frameSpec = ConfigText(owner, kFrameItem);
    // The framed look is the fallback in three cases: the comic look is not set, its picture
    // cannot be made, or it does not fit. From here on comicLaidOut decides, not comic.
    if (b->comic && MakePicture(b) && !LayOutComic(b, ownerWindow, x, y)) DropPicture(b);
    if (!b->comicLaidOut) LayOutFramed(b, ownerWindow, x, y, frameSpec);
    if (b->width > b->screen->Width || b->height > b->screen->Height || b->textWidth <= 0) return false;

    b->drawing = KELP_AllocBitMap(ULONG(b->width), ULONG(b->height), ULONG(b->depth), BMF_CLEAR, screenBitMap);
    if (!b->drawing) return false;
    // Until now the rastport served for measuring; painting needs this bitmap behind it.
    b->rastPort.BitMap = b->drawing;
    if (b->comicLaidOut) {
        PaintComic(b);
    } else {
        b->background = KELP_GetImage(ri, ConfigText(owner, kBackgroundItem), 0);
        PaintFramed(b, frameSpec);
    }
    PrintText(b);
    return true;
}

bool OpenBubbleWindow(KEL_Bubble *b) {
    b->window = IIntuition->OpenWindowTags(
        nullptr, WA_CustomScreen, b->screen, WA_Left, b->screenLeft, WA_Top, b->screenTop, WA_Width, b->width,
        WA_Height, b->height, WA_Flags, WFLG_BORDERLESS | WFLG_REPORTMOUSE | WFLG_RMBTRAP, WA_BackFill,
        &BubbleBackfill, WA_PopUp, TRUE, TAG_DONE);
    return b->window != nullptr;
}

} // namespace

KEL_Bubble *KELP_CreateBubble(Object *owner, LONG x, LONG y, CONST_STRPTR text, ULONG flags) {
    if (!owner) return nullptr;
    auto *b = static_cast<KEL_Bubble *>(IExec->AllocVec(sizeof(KEL_Bubble), MEMF_SHARED | MEMF_CLEAR));
    if (!b) return nullptr;
    struct TextFont *font = nullptr;
    bool made = Build(b, owner, x, y, text, &font);
    // The pointer changes just for a comic bubble with a tail, unless the flags or the
    // configuration say otherwise. pointerSet records it, so the change is undone even if the
    // window then fails to open.
    if (made && !(flags & KELBUBBLEF_KEEPPOINTER) && b->comicLaidOut && !b->tailless &&
        Config(owner, kStaysItem) != 1) {
        IIntuition->SetWindowPointer(OwnerWindow(b), WA_Pointer, BubblePointerObject, TAG_DONE);
        b->pointerSet = 1;
    }
    if (made) made = OpenBubbleWindow(b);
    if (made) {
        IGraphics->BlitBitMapToRastPort(b->drawing, 0, 0, b->window->RPort, 0, 0, WORD(b->width), WORD(b->height),
                                        0xC0);
        IExec->AddTail(reinterpret_cast<List *>(BubbleList(b)), reinterpret_cast<Node *>(&b->node));
        // Set after AddTail, so KELP_DeleteBubble does not try to remove a node that is in no
        // list.
        b->linked = 1;
    }
    // The bubble keeps no text to draw again, so the font goes now.
    if (font) KELP_CloseFont(font);
    if (made) return b;
    KELP_DeleteBubble(b);
    return nullptr;
}

void KELP_DeleteBubble(APTR bubble) {
    auto *b = static_cast<KEL_Bubble *>(bubble);
    if (!b) return;
    if (b->linked) IExec->Remove(reinterpret_cast<Node *>(&b->node));
    if (b->window) IIntuition->CloseWindow(b->window);
    // Has to come before the render info is freed, because OwnerWindow reads the window from it.
    if (b->pointerSet) IIntuition->SetWindowPointer(OwnerWindow(b), TAG_DONE);
    if (b->drawing) KELP_FreeBitMap(b->drawing);
    DropPicture(b);
    if (b->renderInfo) {
        KELP_ReleaseKELPen(b->renderInfo, b->fillPen);
        KELP_FreeRenderInfo(b->renderInfo);
    }
    // Calls into the owner, so a bubble with borrowed text must be deleted while its owner still
    // exists.
    if (b->textBorrowed) kel::DoMethod(b->owner, KELM_Area_FreeBubbleText, b->helpValue);
    if (b->textCopy) IExec->FreeVec(b->textCopy);
    if (b->background) KELP_ReleaseImage(b->background);
    IExec->FreeVec(b);
}
