// The older libraries' screen-mode requesters: the public library's requester window
// (the shared mode chooser) filled with the modes of the old tags, formats and labels, and
// an "About" item (and the Help key) that names the interface.
#include "mode_lists.h"
#include "../shared/mode_chooser.h"
#include <dos/dosextens.h>
#include <exec/memory.h>
#include <stdarg.h>
#include <cstddef>
#include <cstdio>
#include <tavro/tagwalk.h>

namespace emulation {
namespace {

// Builds, runs and frees one mode request per call. Both public functions take the same path:
// NewRequest allocates the record and reads its texts, ChooseScreen settles the screen, a loop
// fills one mode list per board, and Ask shows the window and disposes of the request. They differ
// in node type, in how modes are filtered and in the value that means no choice.
const char kDefaultTitle[] = "Ombra - Best Mode";
// Repeats the version held in kSpec in library.cpp, so both need the same change.
const char kAboutText[] = "emulation.library 53.1\nThe older graphics-board interfaces\nover the Ombra graphics system";

// The requester's format labels by pixel format.
const char *const kRequesterLabels[22] = {
    "",            " 8 bit CLUT",  "24 bit RGB",   "24 bit BGR",  "16 bit RGBPC", "15 bit RGBPC",
    "32 bit ARGB", "32 bit ABGR",  "32 bit RGBA",  "32 bit BGRA", "16 bit RGB",   "15 bit RGB",
    "16 bit BGRPC", "15 bit BGRPC", "16 bit YUV",  " 8 bit YUV",  " 8 bit YUV",   "16 bit YUV",
    "16 bit YUV",  "16 bit YUV",   "16 bit YUV",  ""};

// Built at each use because the frame fills these pointers when the library is loaded; a static
// copy could be made before that and hold nulls.
mode_chooser::Libs Libs() { return mode_chooser::Libs{IIntuition, IGadTools, IGraphics}; }

// The given screen, else the screen of the calling process's window, else the default
// public screen (locked until the requester ends).
Screen *ChooseScreen(mode_chooser::Request *req, Screen *given) {
    // Nothing is locked on this path, and locked stays false from the cleared allocation.
    if (given) return given;
    Task *me = IExec->FindTask(nullptr);
    // Only a process has pr_WindowPtr. A plain task's structure ends before that field, so the
    // cast below must not be used on one.
    if (me->tc_Node.ln_Type == NT_PROCESS) {
        auto *w = static_cast<Window *>(reinterpret_cast<Process *>(me)->pr_WindowPtr);
        // In this field 0 means the default screen and -1 means that no requesters are wanted;
        // neither is a window to follow, so both fall through to the public screen.
        if (w && w != reinterpret_cast<Window *>(-1)) return w->WScreen;
    }
    // If this fails, the screen is null and locked is false; Ask then skips the window and gives
    // the cancelled value.
    Screen *s = IIntuition->LockPubScreen(nullptr);
    req->locked = s != nullptr;
    return s;
}

mode_chooser::Request *NewRequest(const TagItem *tags, ULONG titleTag, ULONG okTag, ULONG cancelTag) {
    // Clearing matters: the board count, the locked flag and the lists must start at zero. The
    // texts are kept as pointers, so the caller's strings must last until the requester ends.
    auto *req = static_cast<mode_chooser::Request *>(IExec->AllocVec(sizeof(mode_chooser::Request), MEMF_CLEAR));
    if (!req) return nullptr;
    req->title = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(titleTag, ULONG(kDefaultTitle), tags));
    req->okText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(okTag, ULONG("Ok"), tags));
    req->cancelText = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(cancelTag, ULONG("Cancel"), tags));
    req->newLookMenus = true;
    req->aboutText = kAboutText;
    return req;
}

// Runs the requester when some board has modes; the chosen ID, or `cancelled`.
ULONG Ask(mode_chooser::Request *req, ULONG cancelled) {
    ULONG id = cancelled;
    // Run is given the address of id and may have written to it before reporting failure, so the
    // cancelled value is put back.
    if (req->screen && req->boardCount && !mode_chooser::Run(Libs(), *req, &id)) id = cancelled;
    // Runs even when no window was shown, since a public screen may still be locked. The request
    // is freed next, so callers must not touch it after Ask.
    mode_chooser::Finish(Libs(), *req);
    IExec->FreeVec(req);
    return id;
}

// ---- the first library's requester ----
struct HgxFilling {
    mode_chooser::Board *board;
};

// Called once per matching mode. A failed allocation drops just that entry, and the walk goes on
// with the rest.
void AddHgxEntry(void *context, const mode_search::Candidate &c) {
    mode_chooser::Board &board = *static_cast<HgxFilling *>(context)->board;
    if (!mode_chooser::ModesOf(board)) return;
    auto *node = static_cast<HgxModeNode *>(IExec->AllocVec(sizeof(HgxModeNode), MEMF_CLEAR));
    if (!node) return;
    // Fixed widths line the columns up: a width of 640 is padded on the left and a height of 480
    // on the right, each to four places.
    snprintf(node->Label, sizeof node->Label, "%4ldx%-4ld %s", long(c.record->width), long(c.record->height),
             kRequesterLabels[c.format]);
    // The name points into the node itself, so the node must not be copied or moved while it is in
    // the list.
    node->Node.ln_Name = node->Label;
    node->DisplayID = c.displayId;
    node->Width = c.record->width;
    node->Height = c.record->height;
    node->Depth = UWORD(c.depth);
    IExec->AddTail(board.modes, &node->Node);
    board.count++;
}

// ---- the board-screen library's requester ----
VisModeNode *NewVisEntry(mode_chooser::Board &board, ULONG id, const DisplayRecord *rec, const VisFormat &f) {
    if (!mode_chooser::ModesOf(board)) return nullptr;
    auto *node = static_cast<VisModeNode *>(IExec->AllocVec(sizeof(VisModeNode), MEMF_CLEAR));
    if (!node) return nullptr;
    snprintf(node->Label, sizeof node->Label, "%4ldx %4ld  %s", long(rec->width), long(rec->height), f.colours);
    node->Node.ln_Name = node->Label;
    node->DisplayID = id;
    node->Width = rec->width;
    node->Height = rec->height;
    node->Depth = f.depth;
    // Places the node by sort order, where AddHgxEntry keeps the order of the walk.
    InsertSorted(board.modes, node);
    board.count++;
    return node;
}

// Undoes the step in ModeRequestVis that ORs a format's idOffset into an ID: it masks those bits
// and looks for the format with the same offset. Null means none of the kVisFormats fits.
const VisFormat *VisFormatOfId(ULONG id) {
    for (const VisFormat &f : kVisFormats)
        if ((id & 0x303) == mode_search::kModeFormats[f.format].idOffset) return &f;
    return nullptr;
}

// The caller's extra modes that live on this board in one of the four formats.
void AddExtraModes(mode_chooser::Board &board, const BoardContext *bc, const List *extra) {
    if (!extra) return;
    // The node with a null ln_Succ is the list's tail mark, not an entry. Testing n as well covers
    // a list header that is all zero.
    for (const Node *n = extra->lh_Head; n && n->ln_Succ; n = n->ln_Succ) {
        const ULONG id = reinterpret_cast<const VisModeNode *>(n)->DisplayID;
        const DisplayRecord *rec = (id & mode_search::kBoardModeBits) ? IVidcore->FindDisplayRecord(id) : nullptr;
        // The whole extra list is walked for each board, and this test lets an ID in only under
        // the board that owns it.
        if (!rec || rec->board != bc || (rec->modeData2 & mode_search::kNotOffered)) continue;
        const VisFormat *f = VisFormatOfId(id);
        // The size and depth limits from the tags are not applied to these modes.
        if (f && Offers(rec, f->format)) NewVisEntry(board, id, rec, *f);
    }
}

} // namespace

ULONG ModeRequestHgx(Self *, APTR, const TagItem *tags) {
    mode_chooser::Request *req = NewRequest(tags, HGXMR_WindowTitle, HGXMR_OKText, HGXMR_CancelText);
    if (!req) return 0;
    // The two requesters use different node types, so the shared chooser is told where the display
    // ID lies.
    req->idOffset = offsetof(HgxModeNode, DisplayID);
    req->aboutTitle = "Screenmode request for\nHexaGraph API";
    req->screen = ChooseScreen(req, reinterpret_cast<Screen *>(tavro::GetTag(HGXMR_Screen, 0, tags)));
    const mode_search::Limits limits = HgxLimits(tags);
    // b counts all boards, boardCount only those kept. If board 1 of three is not kept, board 2
    // takes slot 1. The second test keeps the index inside the boards array.
    for (ULONG b = 0; b < BoardCount() && req->boardCount < mode_chooser::kMaxBoards; b++) {
        HgxFilling filling{&req->boards[req->boardCount]};
        WalkHgxModes(b, limits, AddHgxEntry, &filling);
        if (mode_chooser::CloseBoard(*req, req->boardCount, BoardAt(b)->CardName)) req->boardCount++;
    }
    return Ask(req, 0);
}

ULONG ModeRequestTagsHgx(Self *self, APTR reserved, ...) {
    va_list ap;
    va_start(ap, reserved);
    tavro::VarTags<> tags;
    // The first tag is itself a variable argument here, because reserved is the last named one; it
    // must be fetched before collect reads the rest.
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->ModeRequestHgx(reserved, items) : 0;
}

ULONG ModeRequestVis(Self *, const TagItem *tags) {
    constexpr ULONG kCancelled = 0xFFFFFFFF;
    mode_chooser::Request *req = NewRequest(tags, VISMR_WindowTitle, VISMR_OKText, VISMR_CancelText);
    if (!req) return kCancelled;
    req->idOffset = offsetof(VisModeNode, DisplayID);
    req->aboutTitle = "Screenmode request for\nBoardIntuiSup API";
    req->screen = ChooseScreen(req, nullptr);
    // Only the low 16 bits of each limit count, so 0x10280 as a width means 640. Both ends are
    // included in the tests below.
    const ULONG minDepth = tavro::GetTag(VISMT_MinDepth, 8, tags) & 0xFFFF;
    const ULONG maxDepth = tavro::GetTag(VISMT_MaxDepth, 24, tags) & 0xFFFF;
    const ULONG minHeight = tavro::GetTag(VISMT_MinHeight, 0, tags) & 0xFFFF;
    const ULONG maxHeight = tavro::GetTag(VISMT_MaxHeight, 0x7FFF, tags) & 0xFFFF;
    const ULONG minWidth = tavro::GetTag(VISMT_MinWidth, 0, tags) & 0xFFFF;
    const ULONG maxWidth = tavro::GetTag(VISMT_MaxWidth, 0x7FFF, tags) & 0xFFFF;
    const auto *extra = reinterpret_cast<const List *>(tavro::GetTag(VISMR_ExtraModes, 0, tags));
    for (ULONG b = 0; b < BoardCount() && req->boardCount < mode_chooser::kMaxBoards; b++) {
        BoardContext *bc = BoardAt(b);
        mode_chooser::Board &board = req->boards[req->boardCount];
        mode_search::ForEachRecord(bc, [&](const DisplayRecord *rec) {
            if (!mode_search::Offered(rec) || rec->width < minWidth || rec->width > maxWidth ||
                rec->height < minHeight || rec->height > maxHeight)
                return;
            // One record can give several entries, one for each format it offers within the depth
            // limits, each with its own display ID.
            for (const VisFormat &f : kVisFormats)
                if (Offers(rec, f.format) && f.depth >= minDepth && f.depth <= maxDepth)
                    NewVisEntry(board, rec->displayId | mode_search::kModeFormats[f.format].idOffset, rec, f);
        });
        // Must come before CloseBoard, so that the extra modes are in the list when it decides
        // whether the board is kept.
        AddExtraModes(board, bc, extra);
        if (mode_chooser::CloseBoard(*req, req->boardCount, bc->CardName)) req->boardCount++;
    }
    return Ask(req, kCancelled);
}

} // namespace emulation
