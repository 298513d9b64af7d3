// "gadgets/getfile.gadget": a framed file name with a button at its right. The button
// reports its release; GFILE_REQUEST then asks for a file with the asl file requester
// (opened by name when needed) in the gadget's settings, and shows the choice.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <gadgets/getfile.h>
#include <interfaces/asl.h>
#include <interfaces/exec.h>
#include <libraries/asl.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <string>

// Shows a file path beside a button and lets a program open the file requester for it. The drawer
// and file are the source of the path: Set, SplitFull and Request store them, and Join then
// rebuilds the full path that Render, OM_GET and OM_NOTIFY use. A click runs through GM_HITTEST,
// GM_GOACTIVE and GM_HANDLEINPUT and ends in a reported release; the requester itself runs only
// when GFILE_REQUEST arrives. After a choice, Request redraws the gadget and sends a notice.
extern struct ExecIFace *IExec;

namespace tavro::rivet {
namespace {

// The texts are the gadget's own copies, replaced through Keep and freed in OM_DISPOSE. The field
// full is derived, so Join must follow each change of drawer or file.
struct GetFileData {
    char *title, *drawer, *file, *pattern, *full;
    BOOL saveMode, drawersOnly, multiSelect, rejectIcons, doPatterns, readOnly;
    PressState press;
};

// Copies before it frees, so a caller may pass back the pointer it got from OM_GET for the same
// field.
void Keep(char **field, ULONG v) {
    char *copy = CopyText(reinterpret_cast<const char *>(v));
    FreeText(*field);
    *field = copy;
}

// The drawer and the file joined as a path.
void Join(GetFileData *d) {
    std::string path = d->drawer ? d->drawer : "";
    const std::string file = d->file ? d->file : "";
    // A '/' is added only where it is needed: "Work:docs" and "a.txt" give "Work:docs/a.txt",
    // while "RAM:" and "a.txt" give "RAM:a.txt". If either part is empty, the other stands alone.
    if (!path.empty() && !file.empty() && path.back() != ':' && path.back() != '/') path += '/';
    path += file;
    Keep(&d->full, reinterpret_cast<ULONG>(path.c_str()));
}

// A full path given is split at its last ':' or '/'.
void SplitFull(GetFileData *d, const char *full) {
    const std::string path = full ? full : "";
    const size_t cut = path.find_last_of(":/");
    // A ':' stays with the drawer and a '/' is dropped: "RAM:a.txt" gives "RAM:" and "a.txt",
    // "Work:docs/a.txt" gives "Work:docs" and "a.txt". Without either, the whole text is the file
    // and the drawer becomes empty.
    const std::string drawer = cut == std::string::npos ? "" : path.substr(0, path[cut] == ':' ? cut + 1 : cut);
    const std::string file = cut == std::string::npos ? path : path.substr(cut + 1);
    Keep(&d->drawer, reinterpret_cast<ULONG>(drawer.c_str()));
    Keep(&d->file, reinterpret_cast<ULONG>(file.c_str()));
}

// The result tells SetAttrsAndRefresh to redraw, so tags that matter only to the requester, such
// as the title and pattern, leave it false.
bool Set(GetFileData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case GETFILE_TitleText: Keep(&d->title, v); break;
        case GETFILE_Drawer: Keep(&d->drawer, v); changed = true; break;
        case GETFILE_File: Keep(&d->file, v); changed = true; break;
        case GETFILE_FullFile: SplitFull(d, reinterpret_cast<const char *>(v)); changed = true; break;
        case GETFILE_Pattern: Keep(&d->pattern, v); break;
        case GETFILE_DoSaveMode: d->saveMode = v != 0; break;
        case GETFILE_DrawersOnly: d->drawersOnly = v != 0; changed = true; break;
        case GETFILE_DoMultiSelect: d->multiSelect = v != 0; break;
        case GETFILE_RejectIcons: d->rejectIcons = v != 0; break;
        case GETFILE_DoPatterns: d->doPatterns = v != 0; break;
        case GETFILE_ReadOnly: d->readOnly = v != 0; changed = true; break;
        // The superclass has handled the tag before Set runs; here it only asks for a redraw,
        // because Render ghosts a disabled gadget.
        case GA_Disabled: changed = true; break;
        default: break;
        }
    }
    // Joining once after the loop lets a drawer and a file arrive in one list in either order.
    if (changed) Join(d);
    return changed;
}

// Render and GM_HITTEST both use this width, so the drawn button and the clickable area stay the
// same.
LONG ButtonWidth(const Gadget *g) { return g->Height + 4; }

void Render(GetFileData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w <= ButtonWidth(g) || b.h <= 4) return;
    // Two pixels separate the parts: a box at x 0, 200 wide, in a gadget 20 high has a field of
    // 174 and a button of 24 starting at 176.
    const Box field{b.x, b.y, b.w - ButtonWidth(g) - 2, b.h}, button{b.x + b.w - ButtonWidth(g), b.y, ButtonWidth(g), b.h};
    FillBox(rp, b, Pen(gi, BACKGROUNDPEN));
    DrawBevel(rp, field, BVS_FIELD, gi);
    const char *shown = d->drawersOnly ? d->drawer : d->full;
    if (shown && *shown) {
        // A text too long for the field loses characters from its end until it fits, with four
        // pixels left free at each side.
        UWORD count = UWORD(strlen(shown));
        while (count && IGraphics->TextLength(rp, reinterpret_cast<CONST_STRPTR>(shown), count) > field.w - 8) count--;
        IGraphics->SetAPen(rp, Pen(gi, TEXTPEN));
        IGraphics->SetDrMd(rp, JAM1);
        IGraphics->Move(rp, WORD(field.x + 4), WORD(field.y + (field.h - FontHeight(rp)) / 2 + FontBaseline(rp)));
        IGraphics->Text(rp, reinterpret_cast<CONST_STRPTR>(shown), count);
    }
    const bool held = d->press.shown();
    FillBox(rp, button, Pen(gi, held ? FILLPEN : BACKGROUNDPEN));
    DrawBevel(rp, button, BVS_BUTTON, gi, held);
    // A sheet with a folded corner (or a folder for drawers).
    const LONG s = std::min(button.w, button.h) - 8, x = button.x + (button.w - s) / 2, y = button.y + (button.h - s) / 2;
    if (s > 3) {
        classes::Edge(rp, x, y, x + s - 1, y + s - 1, Pen(gi, TEXTPEN), Pen(gi, TEXTPEN));
        if (!d->drawersOnly) classes::Fill(rp, x + s - s / 3, y, x + s - 1, y + s / 3, Pen(gi, TEXTPEN));
        else classes::Fill(rp, x, y, x + s / 2, y + 1, Pen(gi, TEXTPEN));
    }
    // The pattern goes on last so that it covers both the field and the button.
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

// Runs the file requester; TRUE when a choice was made.
BOOL Request(GetFileData *d, Object *o, Window *w) {
    Library *base = IExec->OpenLibrary("asl.library", 0);
    if (!base) return FALSE;
    auto *asl = reinterpret_cast<AslIFace *>(IExec->GetInterface(base, "main", 1, nullptr));
    BOOL chosen = FALSE;
    if (asl) {
        // An absent pattern or window turns its entry into TAG_IGNORE, so the walk goes on to the
        // tags after it.
        TagItem tags[] = {{ASLFR_TitleText, reinterpret_cast<ULONG>(d->title)},
                          {ASLFR_InitialDrawer, reinterpret_cast<ULONG>(d->drawer ? d->drawer : "")},
                          {ASLFR_InitialFile, reinterpret_cast<ULONG>(d->file ? d->file : "")},
                          {d->pattern ? ASLFR_InitialPattern : TAG_IGNORE, reinterpret_cast<ULONG>(d->pattern)},
                          {ASLFR_DoSaveMode, ULONG(d->saveMode)},
                          {ASLFR_DrawersOnly, ULONG(d->drawersOnly)},
                          {ASLFR_DoMultiSelect, ULONG(d->multiSelect)},
                          {ASLFR_RejectIcons, ULONG(d->rejectIcons)},
                          {ASLFR_DoPatterns, ULONG(d->doPatterns)},
                          {w ? ASLFR_Window : TAG_IGNORE, reinterpret_cast<ULONG>(w)},
                          {w ? ASLFR_SleepWindow : TAG_IGNORE, TRUE},
                          {TAG_DONE, 0}};
        if (APTR req = asl->AllocAslRequest(ASL_FileRequest, tags)) {
            if (asl->AslRequest(req, nullptr)) {
                auto *fr = static_cast<FileRequester *>(req);
                // The requester's texts are copied here, before FreeAslRequest releases the
                // requester that holds them.
                Keep(&d->drawer, reinterpret_cast<ULONG>(fr->fr_Drawer ? fr->fr_Drawer : reinterpret_cast<STRPTR>(const_cast<char *>(""))));
                Keep(&d->file, reinterpret_cast<ULONG>(fr->fr_File ? fr->fr_File : reinterpret_cast<STRPTR>(const_cast<char *>(""))));
                Join(d);
                chosen = TRUE;
            }
            asl->FreeAslRequest(req);
        }
        IExec->DropInterface(reinterpret_cast<Interface *>(asl));
    }
    IExec->CloseLibrary(base);
    // Without a window the new path is stored, but nothing is redrawn or notified.
    if (chosen && w) {
        IIntuition->RefreshGList(GadgetOf(o), w, nullptr, 1);
        // The null attribute list makes OM_NOTIFY in Dispatch fill in the path, the drawer and the
        // gadget's ID.
        IIntuition->DoGadgetMethod(GadgetOf(o), w, nullptr, OM_NOTIFY, nullptr, 0UL, 0UL);
    }
    return chosen;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
        if (!made) return 0;
        // The instance data is that of the object just made; during OM_NEW, o is not yet that
        // object.
        GetFileData *d = DataOf<GetFileData>(cl, made);
        Set(d, AttrsOf(msg));
        // Set joins only when a tag marked a change, so this call builds the full path for the
        // other cases too.
        Join(d);
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE: {
        GetFileData *d = DataOf<GetFileData>(cl, o);
        // The texts go first, because the superclass frees the object together with the fields
        // that point to them.
        for (char *t : {d->title, d->drawer, d->file, d->pattern, d->full}) FreeText(t);
        return Super(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_NOTIFY: {
        // The chosen path goes to the target with the gadget's notices.
        GetFileData *d = DataOf<GetFileData>(cl, o);
        auto *n = reinterpret_cast<opUpdate *>(msg);
        // A notice that brings its own attributes passes on unchanged.
        if (n->opu_AttrList) return Super(cl, o, msg);
        TagItem tags[] = {{GETFILE_FullFile, reinterpret_cast<ULONG>(d->full)},
                          {GETFILE_Drawer, reinterpret_cast<ULONG>(d->drawer)},
                          {GA_ID, GadgetOf(o)->GadgetID},
                          {TAG_DONE, 0}};
        // The tags go out in a local message, which leaves the caller's untouched and keeps its
        // gadget info.
        opUpdate copy{OM_NOTIFY, tags, n->opu_GInfo, 0};
        return Super(cl, o, reinterpret_cast<Msg>(&copy));
    }
    case OM_GET: {
        GetFileData *d = DataOf<GetFileData>(cl, o);
        switch (AttrOf(msg)) {
        // The texts are answered as the gadget's own pointers, which last only until the field is
        // next replaced.
        case GETFILE_Drawer: Answer(msg, reinterpret_cast<ULONG>(d->drawer)); return 1;
        case GETFILE_File: Answer(msg, reinterpret_cast<ULONG>(d->file)); return 1;
        case GETFILE_FullFile: Answer(msg, reinterpret_cast<ULONG>(d->full)); return 1;
        case GETFILE_Pattern: Answer(msg, reinterpret_cast<ULONG>(d->pattern)); return 1;
        case GETFILE_TitleText: Answer(msg, reinterpret_cast<ULONG>(d->title)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        const LONG h = FontHeight(rp) + 6, cw = LabelWidth(rp, "n");
        // The h + 6 is the button's width, height + 4, and the gap of two pixels; the rest is room
        // for 8 or 24 letters.
        return AnswerDomain(dm, Sizes{8 * cw + h + 6, h, 24 * cw + h + 6, h, kNoLimit, h});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_HITTEST: {
        // Only the button takes clicks.
        auto *ht = reinterpret_cast<gpHitTest *>(msg);
        const Gadget *g = GadgetOf(o);
        return ht->gpht_Mouse.X >= g->Width - ButtonWidth(g) && !DataOf<GetFileData>(cl, o)->readOnly ? GMR_GADGETHIT : GMR_NOHIT;
    }
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        GetFileData *d = DataOf<GetFileData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        // The look before the step is compared with the look after it, so pointer moves that
        // change nothing cause no redraw.
        const bool wasShown = d->press.shown();
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        // The termination code accompanies the GMR_VERIFY answer, which StepPress gives only for a
        // release inside.
        if (released && in->gpi_Termination) *in->gpi_Termination = 0;
        if (released || wasShown != d->press.shown()) Refresh(obj, in->gpi_GInfo);
        return r;
    }
    case GFILE_REQUEST: return Request(DataOf<GetFileData>(cl, o), obj, reinterpret_cast<gfRequest *>(msg)->gfr_Window);
    default: return Super(cl, o, msg);
    }
}

IClass *MakeGetFileClass() { return MakeRivetClass(GETFILECLASS, GADGETCLASS, sizeof(GetFileData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("getfile.gadget", "$VER: getfile.gadget 53.1 (27.12.2026)", tavro::rivet::MakeGetFileClass)
