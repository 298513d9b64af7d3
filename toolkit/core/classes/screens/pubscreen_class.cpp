// Pubscreen.kel: one toolkit public screen opened from a description and served by the
// object's own process until it can be closed (no visitor windows left).
#include "classes/screens/screens.h"
#include "../../render/render.h"
#include "../../images/tiled_blit.h"
#include <dos/dos.h>
#include <graphics/view.h>
#include <intuition/screens.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>
#include <stdio.h>
#include <string.h>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/image.h>

namespace {

using namespace kel::screens;

// Creation copies the screen description into the object and launches its process, and the creator
// waits until that process answers. The process runs Serve, which opens the screen, builds its
// render info and background, makes it public and then sleeps until a visitor's leaving or a break
// signal wakes it to try closing. The PubScreenRecord ties these steps together: the screen, its
// look, font, signal and backfill hook live there, and the hook reads it whenever an area has to
// be filled. Disposal ends the process first and then gives back the library it held.
struct PubscreenData {
    KEL_PubScreenDesc desc;
    KEL_PubScreenDesc clone; // the desktop's description with this one's names, when cloning
    PubScreenRecord record;
    struct Library *library; // held for the serving process, given back with the object
    struct Interface *iface;
};

PubscreenData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<PubscreenData *>(INST_DATA(cl, obj)); }

// The prefix is eight characters long and matches in upper or lower case.
bool StartsWithClonePrefix(const char *name) { return IUtility->Strnicmp(name, "cloneqn:", 8) == 0; }

LONG Larger(LONG a, LONG b) { return a > b ? a : b; }

void BuildClone(const KEL_PubScreenDesc &d, KEL_PubScreenDesc *c) {
    // What is not copied below, such as pens, colours and font, keeps the values set here.
    InitPubScreenDesc(c);
    c->psd_ID = d.psd_ID;
    memcpy(c->psd_Name, d.psd_Name, sizeof c->psd_Name);
    memcpy(c->psd_Title, d.psd_Title, sizeof c->psd_Title);
    memcpy(c->psd_Background, d.psd_Background, sizeof c->psd_Background);
    c->psd_AutoScroll = d.psd_AutoScroll;
    c->psd_NoDrag = d.psd_NoDrag;
    c->psd_Behind = d.psd_Behind;
    // Sizes only grow: a start width of 800 with 640 in the description stays 800, and with 1024
    // it becomes 1024.
    c->psd_Width = Larger(c->psd_Width, d.psd_Width);
    c->psd_Height = Larger(c->psd_Height, d.psd_Height);
    c->psd_Depth = Larger(c->psd_Depth, d.psd_Depth);
}

// Tells the system's screen service's clients that this screen opened or closed.
void Report(ULONG id) {
    // Without a service there is nobody to tell, and nothing happens.
    if (Object *space = FindService()) TellClients(space, id, false);
}

// Colours 0 and 1, 2 and 3 when there are more than three pens, and colours 4 to 7 into
// the last four pens when there are more than seven, each reserved as it is.
void SetColours(Screen *s, const KEL_PubScreenDesc &d, ULONG n) {
    struct {
        ULONG pen;
        int colour;
    } set[KEL_PUBSCREEN_COLOURS];
    int count = 0;
    for (int c = 0; c < 2; c++) set[count++] = {ULONG(c), c};
    if (n > 3)
        for (int c = 2; c < 4; c++) set[count++] = {ULONG(c), c};
    // With 8 pens, colours 4 to 7 go to pens 4 to 7; with 256 pens they go to 252 to 255. With 4
    // pens this step is left out and just the first four are set.
    if (n > 7)
        for (int k = 0; k < 4; k++) set[count++] = {n - 4 + ULONG(k), 4 + k};
    for (int k = 0; k < count; k++) {
        const ULONG *rgb = d.psd_Colours[set[k].colour];
        IGraphics->SetRGB32(&s->ViewPort, set[k].pen, rgb[0], rgb[1], rgb[2]);
        // The flag keeps the three zeros from being loaded as a colour, so the pen is reserved
        // with the colour set just before.
        IGraphics->ObtainPen(s->ViewPort.ColorMap, set[k].pen, 0, 0, 0, PEN_NO_SETCOLOR);
    }
}

void FreeLook(PubScreenRecord *r) {
    // The image was obtained through the render info, so it is released first. The cleared fields
    // make a repeated call harmless and tell the backfill that there is no image.
    if (r->background) KELP_ReleaseImage(r->background);
    r->background = 0;
    if (r->renderInfo) KELP_FreeRenderInfo(r->renderInfo);
    r->renderInfo = nullptr;
}

// The render info and the background, drawn once below the title bar.
bool MakeLook(PubScreenRecord *r, const KEL_PubScreenDesc &d) {
    Screen *s = r->screen;
    if (!(r->renderInfo = KELP_GetRenderInfo(s, nullptr))) return false;
    // Without a background the render info alone is the complete look.
    if (!d.psd_Background[0]) return true;
    // Lent for the loading of the image and taken back afterwards.
    r->renderInfo->RastPort = &s->RastPort;
    char spec[sizeof d.psd_Background + 4];
    snprintf(spec, sizeof spec, "5:%s", d.psd_Background);
    r->background = KELP_GetImage(r->renderInfo, spec, 0);
    r->renderInfo->RastPort = nullptr;
    BackFillMessage msg{};
    // The title bar takes one row more than BarHeight says: with 10 it covers rows 0 to 10 and the
    // fill starts at row 11.
    msg.Bounds = {0, WORD(s->BarHeight + 1), WORD(s->Width - 1), WORD(s->Height - 1)};
    // Fills made before this point had no image to draw and used pen 0, so the area is painted
    // again here.
    ScreenBackFillFunc(&r->backfill, &s->RastPort, reinterpret_cast<const ULONG *>(&msg));
    return true;
}

Screen *OpenTheScreen(PubscreenData *p, const KEL_PubScreenDesc &d, bool cloning, const UWORD *pens, ULONG *error) {
    PubScreenRecord *r = &p->record;
    // One colour starting at pen 0, in the form SA_Colors32 expects: count and first pen in one
    // word, then red, green and blue, and a 0 as the end.
    const ULONG colour0[] = {1UL << 16 | 0, d.psd_Colours[0][0], d.psd_Colours[0][1], d.psd_Colours[0][2], 0};
    std::vector<TagItem> tags = {
        {SA_Type, PUBLICSCREEN},
        {SA_PubName, ULONG(r->publicName)},
        {SA_Title, ULONG(r->title)},
        {SA_AutoScroll, d.psd_AutoScroll},
        {SA_Draggable, ULONG(!d.psd_NoDrag)},
        {SA_Exclusive, d.psd_Exclusive},
        {SA_Behind, d.psd_Behind},
        {SA_ShowTitle, FALSE},
        {SA_PubTask, ULONG(IExec->FindTask(nullptr))},
        {SA_PubSig, ULONG(r->signal)},
        {SA_LikeDesktop, d.psd_LikeDesktop},
        {SA_Width, ULONG(d.psd_Width)},
        {SA_Height, ULONG(d.psd_Height)},
        {SA_Depth, ULONG(d.psd_Depth)},
        {SA_Interleaved, d.psd_Interleaved},
        {SA_SharePens, TRUE},
    };
    if (!cloning) {
        // The system's overscan codes start at 1, so 0 in the description becomes 1.
        tags.push_back({SA_Overscan, ULONG(d.psd_Overscan + 1)});
        tags.push_back({SA_DisplayID, d.psd_ModeID});
        tags.push_back({SA_Pens, ULONG(pens)});
        tags.push_back({SA_Colors32, ULONG(colour0)});
        if (r->font) tags.push_back({SA_Font, ULONG(&r->textAttr)});
        else tags.push_back({SA_SysFont, 1});
    }
    if (d.psd_Background[0]) tags.push_back({SA_BackFill, ULONG(&r->backfill)});
    tags.push_back({SA_ErrorCode, ULONG(error)});
    tags.push_back({TAG_DONE, 0});
    return IIntuition->OpenScreenTagList(nullptr, tags.data());
}

bool TryClose(PubScreenRecord *r, const KEL_PubScreenDesc &d) {
    Screen *s = r->screen;
    // Going private fails while visitors remain. Once it succeeds, no new visitor can get in while
    // the screen is being taken down.
    if (!IIntuition->PubScreenStatus(s, PSNF_PRIVATE)) return false;
    IIntuition->ScreenToBack(s);
    // The look belongs to this screen and must be given back while the screen is still there. If
    // closing fails, it is built anew below.
    FreeLook(r);
    if (IIntuition->CloseScreen(s)) return true;
    // Someone still has a window on it: it serves on as it was.
    IIntuition->PubScreenStatus(s, 0);
    if (!MakeLook(r, d)) return false;
    return false;
}

// The work of the serving process: open the screen, let the creator go on, serve the
// screen until it closes.
void Serve(PubscreenData *p, const LONG *stop, Object *self) {
    // Both references are kept in the object and not given back here, so an early return leaves
    // them to Dispose as well.
    if (!(p->library = IExec->OpenLibrary(KELMASTERNAME, 0))) return;
    p->iface = IExec->GetInterface(p->library, "main", 1, nullptr);
    if (!p->iface) return;
    const LONG depth = p->desc.psd_Depth;
    // Depth 3 gives 8 pens, depth 0 or less gives 1, and anything above 8 counts as 256.
    const ULONG n = depth > 8 ? 256 : 1UL << (depth > 0 ? depth : 0);
    const bool cloning = p->desc.psd_LikeDesktop || StartsWithClonePrefix(p->desc.psd_Name);
    if (cloning) BuildClone(p->desc, &p->clone);
    const KEL_PubScreenDesc &d = cloning ? p->clone : p->desc;
    UWORD pens[KEL_PUBSCREEN_PENS + 1];
    for (int k = 0; k < KEL_PUBSCREEN_PENS; k++) {
        const LONG pen = d.psd_Pens[k];
        // Negative pens count back from the end: with 256 pens, -1 becomes 255 and -4 becomes 252.
        pens[k] = UWORD(pen < 0 ? LONG(n) + pen : pen);
    }
    pens[KEL_PUBSCREEN_PENS] = UWORD(~0);
    PubScreenRecord *r = &p->record;
    CopyText(r->publicName, sizeof r->publicName, d.psd_Name);
    CopyText(r->title, sizeof r->title, d.psd_Title);
    CopyText(r->fontSpec, sizeof r->fontSpec, d.psd_Font);
    if (r->fontSpec[0] && (r->font = KELP_OpenFont(r->fontSpec, nullptr, nullptr))) {
        r->textAttr.ta_Name = r->font->tf_Message.mn_Node.ln_Name;
        r->textAttr.ta_YSize = r->font->tf_YSize;
        r->textAttr.ta_Style = r->font->tf_Style;
        r->textAttr.ta_Flags = r->font->tf_Flags;
    }
    // In place before the screen opens, so that the record is already complete when the screen's
    // UserData points to it.
    r->mark1 = kPubScreenMark1;
    r->mark2 = kPubScreenMark2;
    r->self = r;
    r->backfill.h_Entry = reinterpret_cast<HOOKFUNC>(ScreenBackFillFunc);
    r->backfill.h_Data = r;
    r->screenID = d.psd_ID;
    // A signal belongs to the task that allocates it, so allocating, waiting and freeing all
    // happen in this process.
    r->signal = IExec->AllocSignal(-1);
    ULONG error = 0;
    if (r->signal >= 0 && (r->screen = OpenTheScreen(p, d, cloning, pens, &error))) {
        Screen *s = r->screen;
        s->UserData = reinterpret_cast<UBYTE *>(r);
        if (!cloning) SetColours(s, d, n);
        if (MakeLook(r, d)) {
            if (!d.psd_Behind) IIntuition->ScreenToFront(s);
            // A new public screen starts private. It opens to visitors after the look is made, so
            // they find it finished, and the creator is let go after that.
            IIntuition->PubScreenStatus(s, 0);
            Report(r->screenID);
            kel::DoMethod(self, KELM_Process_ParentContinue);
            const ULONG wake = 1UL << r->signal | SIGBREAKF_CTRL_C;
            for (;;) {
                // With a stop already requested there is no wait before trying to close. Otherwise
                // either signal wakes the process, so the screen also closes by itself once its
                // last visitor has left.
                if (!*stop) IExec->Wait(wake);
                if (TryClose(r, d)) break;
                // A stop asked for while visitors stay: the next break signal tries again.
                if (*stop) IExec->Wait(wake);
            }
            r->mark1 = r->mark2 = 0;
            r->self = nullptr;
            r->screen = nullptr;
            // The screen was opened with this font, so the font goes after the screen. Clearing
            // the field keeps the common end below from closing it twice.
            if (r->font) KELP_CloseFont(r->font);
            r->font = nullptr;
            Report(r->screenID);
        } else {
            IIntuition->CloseScreen(s);
            r->screen = nullptr;
        }
    }
    if (r->font) KELP_CloseFont(r->font);
    r->font = nullptr;
    if (r->signal >= 0) IExec->FreeSignal(r->signal);
    r->signal = -1;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    const auto *desc = reinterpret_cast<const KEL_PubScreenDesc *>(tavro::GetTag(KELA_Pubscreen_Desc, 0, msg->ops_AttrList));
    if (!desc) return 0;
    // These tags stand before the caller's, and the first match in a tag list counts, so the
    // caller cannot change them. Launching has to wait until the description is copied, and the
    // creator is answered by Serve and not at the start.
    Object *made = mmDoSuperNew(cl, obj, KELA_Process_AutoLaunch, FALSE, KELA_Process_ContinueAtStart, 0,
                                KELA_Process_Child, 0, TAG_MORE, ULONG(msg->ops_AttrList));
    if (!made) return 0;
    PubscreenData *p = DataOf(cl, made);
    p->desc = *desc;
    // Signal 0 is a valid number, so -1 stands for none.
    p->record.signal = -1;
    if (!kel::DoMethod(made, KELM_Process_Launch)) {
        KEL_DisposeObject(made);
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

// The process has ended before the library reference it held is given back: the last
// close of the library must not come from the code it would unload.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    PubscreenData *p = DataOf(cl, obj);
    // Has to come before the superclass's own disposal, whose Kill would run after the library was
    // given back. That second Kill then finds no process and returns at once.
    kel::DoMethod(obj, KELM_Process_Kill, 0);
    if (p->iface) IExec->DropInterface(p->iface);
    p->iface = nullptr;
    if (p->library) IExec->CloseLibrary(p->library);
    p->library = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace kel::screens {

// Screen-aligned tiles of a bitmap background; else the image drawn for the screen's
// size, or pen 0 without one.
ULONG ScreenBackFillFunc(struct Hook *hook, struct RastPort *rp, const ULONG *words) {
    auto *r = static_cast<PubScreenRecord *>(hook->h_Data);
    const auto *msg = reinterpret_cast<const BackFillMessage *>(words);
    const Rectangle &b = msg->Bounds;
    const KEL_ImageHandle image = r->background;
    KEL_RenderInfo *ri = r->renderInfo;
    if (image && ri && KELP_GetImageAttr(image, 0, ri) == 3) {
        auto *bitmap = reinterpret_cast<BitMap *>(KELP_GetImageAttr(image, 9, ri));
        const LONG w = LONG(KELP_GetImageAttr(image, 5, ri)), h = LONG(KELP_GetImageAttr(image, 6, ri));
        if (bitmap && w > 0 && h > 0) {
            // The offset lines the tiles up with the screen's corner and not with the filled area:
            // with tiles 64 wide, an area starting at column 100 begins at column 36 of a tile.
            // Neighbouring fills therefore join without a seam.
            KELP_BltBitMapTiled(bitmap, b.MinX % w, b.MinY % h, w, h, rp->BitMap, &b);
            return 0;
        }
    }
    // The copy has no layer, so drawing goes straight to the bitmap within the given bounds, and
    // the pen and mode of the caller's RastPort stay as they were.
    RastPort copy = *rp;
    copy.Layer = nullptr;
    if (!image || !ri) {
        IGraphics->SetAPen(&copy, 0);
        IGraphics->SetDrMd(&copy, JAM1);
        IGraphics->FillRastRect(&copy, b.MinX, b.MinY, b.MaxX, b.MaxY);
        return 0;
    }
    // The render info is shared, so its own RastPort is put back after drawing.
    RastPort *old = ri->RastPort;
    ri->RastPort = &copy;
    const Screen *s = r->screen;
    KELP_DrawImage(ri, image, b.MinX, b.MinY, b.MaxX - b.MinX + 1, b.MaxY - b.MinY + 1, 0, 0, 0, s ? s->Width : 0,
                   s ? s->Height : 0);
    ri->RastPort = old;
    return 0;
}

} // namespace kel::screens

ULONG PubscreenGetSize() { return sizeof(PubscreenData); }

ULONG PubscreenDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case KELM_Imagespace_Process:
        // Runs in the object's own process, sent there by the Process class. Word 1 is the address
        // of the stop flag and word 2 the object that answers the waiting creator.
        Serve(DataOf(cl, obj), reinterpret_cast<const LONG *>(w[1]), reinterpret_cast<Object *>(w[2]));
        return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}
