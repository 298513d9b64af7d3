// "gadgets/chooser.gadget": one of a list of labels. Held down, it shows the list in a
// pop-up window below itself and picks the row the button is let go over; a plain click
// steps to the next label (Shift: the one before). It reports the choice as the code.
#include "../frame/rivet_node_library.h"
#include "../frame/rivet_gadget.h"
#include <gadgets/chooser.h>
#include <interfaces/rivet.h>

namespace tavro::rivet {
namespace {

// Offers one label out of a list, by a pop-up window while the button is held or by stepping on a
// plain click. Going active opens the window through OpenList; each later input event turns the
// pointer's height into a row with RowAt and redraws the list when that row changes. When the
// press ends, the window closes first, then Choose stores and reports the new index. The window
// pointer, the hot row and listTop tie these steps together, and CloseList also runs on
// deactivation and disposal so that the window does not outlive the press.
struct ChooserData {
    // Both label sources are the caller's pointers, stored as they come, so they must stay valid
    // while the gadget uses them. Only the title is copied.
    const List *labels;
    const char *const *array;
    LONG selected, maxLabels;
    BOOL popUp, dropDown;
    char *title;
    PressState press;
    Window *list;    // the pop-up list while the button is held
    LONG listTop;    // where its rows start, from the gadget's top
    LONG hot;        // the row under the pointer
    bool moved;
};

const LabelNodeTags kNames{CNA_Text, CNA_UserData, CNA_Disabled, 0};

// Gathered again for each use, with nothing kept in the gadget's data between calls.
std::vector<const char *> Labels(ChooserData *d) { return LabelsOf(d->labels, d->array); }

bool Set(ChooserData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case CHOOSER_Labels: d->labels = reinterpret_cast<const List *>(v); changed = true; break;
        case CHOOSER_LabelArray: d->array = reinterpret_cast<const char *const *>(v); changed = true; break;
        // Stored without a range check; Render tests the index before it looks up a label.
        case CHOOSER_Selected: d->selected = LONG(v); changed = true; break;
        // Limits the pop-up list only, so the gadget itself needs no redraw.
        case CHOOSER_MaxLabels: d->maxLabels = LONG(v); break;
        case CHOOSER_PopUp: d->popUp = v != 0; changed = true; break;
        case CHOOSER_DropDown: d->dropDown = v != 0; changed = true; break;
        case CHOOSER_Title:
            FreeText(d->title);
            d->title = CopyText(reinterpret_cast<const char *>(v));
            changed = true;
            break;
        case GA_Disabled: changed = true; break;
        default: break;
        }
    }
    return changed;
}

LONG RowHeight(RastPort *rp) { return FontHeight(rp) + 2; }

void Render(ChooserData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    if (b.w <= 0 || b.h <= 0) return;
    const bool held = d->press.pressed;
    FillBox(rp, b, Pen(gi, held ? FILLPEN : BACKGROUNDPEN));
    DrawBevel(rp, b, BVS_BUTTON, gi, held);
    // The pop-up mark: a small bar over a down-pointing triangle at the right.
    const LONG mx = b.x + b.w - 12, my = b.y + b.h / 2;
    // Four rows of 7, 5, 3 and 1 pixels narrow to the point.
    for (LONG r = 0; r < 4; r++) classes::Fill(rp, mx - 3 + r, my - 1 + r, mx + 3 - r, my - 1 + r, Pen(gi, TEXTPEN));
    // This divider stands clear of the text at the size GM_DOMAIN asks for: a 50 pixel text gives
    // a width of 86, the text ends before 56 and the line is at 64.
    classes::Fill(rp, b.x + b.w - 22, b.y + 3, b.x + b.w - 22, b.y + b.h - 4, Pen(gi, SHADOWPEN));
    // A pop-up chooser shows its current choice, a drop-down one its title.
    const auto labels = Labels(d);
    // An index outside the list, or a missing title, leaves the face without text.
    const char *text = d->dropDown ? d->title : (d->selected >= 0 && d->selected < LONG(labels.size()) ? labels[d->selected] : nullptr);
    if (text) DrawLabel(rp, b.x + 6, b.y + (b.h - FontHeight(rp)) / 2 + FontBaseline(rp), text, Pen(gi, held ? FILLTEXTPEN : TEXTPEN));
    if (g->Flags & GFLG_DISABLED) Ghost(rp, b, gi);
}

void DrawList(ChooserData *d) {
    if (!d->list) return;
    RastPort *rp = d->list->RPort;
    const auto labels = Labels(d);
    const LONG rowH = RowHeight(rp);
    // The whole window is repainted each time, which also wipes the old highlight.
    classes::Fill(rp, 0, 0, d->list->Width - 1, d->list->Height - 1, 0);
    DrawBevel(rp, Box{0, 0, d->list->Width, d->list->Height}, BVS_BUTTON, nullptr);
    for (LONG k = 0; k < LONG(labels.size()); k++) {
        const LONG y = 2 + k * rowH;
        if (k == d->hot) classes::Fill(rp, 2, y, d->list->Width - 3, y + rowH - 1, classes::PenOf(nullptr, FILLPEN));
        DrawLabel(rp, 6, y + 1 + FontBaseline(rp), labels[k], classes::PenOf(nullptr, k == d->hot ? FILLTEXTPEN : TEXTPEN));
    }
}

// Without a window or any labels no list opens and d->list stays null, which DrawList and
// CloseList both accept.
void OpenList(ChooserData *d, Gadget *g, GadgetInfo *gi) {
    if (!gi || !gi->gi_Window) return;
    Window *w = gi->gi_Window;
    Screen *s = w->WScreen;
    const auto labels = Labels(d);
    LONG rows = LONG(labels.size());
    // Zero or less means no limit.
    if (d->maxLabels > 0) rows = std::min(rows, d->maxLabels);
    if (rows == 0) return;
    // The 4 is a margin of 2 pixels above and below the rows. Five rows in an 8 pixel font give 5
    // * 10 + 4 = 54.
    const LONG rowH = RowHeight(w->RPort), h = rows * rowH + 4;
    LONG width = g->Width;
    for (const char *l : labels) width = std::max(width, LabelWidth(w->RPort, l) + 12);
    LONG x = w->LeftEdge + g->LeftEdge, y = w->TopEdge + g->TopEdge + g->Height;
    // A list that would run off the bottom goes above the gadget instead. On a 600 pixel high
    // screen, a gadget 14 high at 540 would put a 54 pixel list at 554, ending at 608, so it opens
    // at 486.
    if (y + h > s->Height) y = std::max<LONG>(0, w->TopEdge + g->TopEdge - h);
    // The inner max keeps the upper bound from dropping below 0 when the list is wider than the
    // screen; std::clamp needs its bounds in order.
    x = std::clamp<LONG>(x, 0, std::max<LONG>(0, s->Width - width));
    // Kept relative to the gadget's top because gpi_Mouse is too. It is negative for a list above:
    // 486 + 2 - 540 = -52.
    d->listTop = y + 2 - (w->TopEdge + g->TopEdge);
    d->list = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, s, WA_Left, x, WA_Top, y, WA_Width, width, WA_Height, h,
                                         WA_Borderless, TRUE, WA_PopUp, TRUE, WA_SmartRefresh, TRUE, TAG_DONE);
    // The list must use the window's font: DrawList spaces the rows by the list's rastport, while
    // RowAt divides by the row height of the window's.
    if (d->list && w->RPort->Font) IGraphics->SetFont(d->list->RPort, w->RPort->Font);
    DrawList(d);
}

void CloseList(ChooserData *d) {
    if (d->list) IIntuition->CloseWindow(d->list);
    // Cleared so that a second call, as when GM_GOINACTIVE follows a release, closes nothing
    // twice.
    d->list = nullptr;
}

// Only the height counts; the pointer may stray sideways and still keep its row.
LONG RowAt(ChooserData *d, GadgetInfo *gi, LONG y) {
    if (!gi || !gi->gi_Window) return -1;
    const LONG row = y - d->listTop;
    // Tested before the division, which rounds towards zero: -5 / 10 would give row 0.
    if (row < 0) return -1;
    // With listTop 16 and rows 10 high, a y of 39 gives 23 / 10 = row 2.
    const LONG k = row / RowHeight(gi->gi_Window->RPort);
    return k < LONG(Labels(d).size()) ? k : -1;
}

// Expects k to be a valid index and does not redraw; the caller refreshes afterwards.
void Choose(ChooserData *d, Object *o, GadgetInfo *gi, LONG k, LONG *termination) {
    d->selected = k;
    if (termination) *termination = k;
    NotifyAttrs(o, gi, 0, CHOOSER_Selected, ULONG(k));
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_DISPOSE: {
        ChooserData *d = DataOf<ChooserData>(cl, o);
        // The window and title go before the superclass call, since the instance data is gone
        // after it.
        CloseList(d);
        FreeText(d->title);
        return Super(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET: {
        ChooserData *d = DataOf<ChooserData>(cl, o);
        switch (AttrOf(msg)) {
        case CHOOSER_Selected: Answer(msg, ULONG(d->selected)); return 1;
        case CHOOSER_Labels: Answer(msg, reinterpret_cast<ULONG>(d->labels)); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_DOMAIN: {
        ChooserData *d = DataOf<ChooserData>(cl, o);
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        // Room for the widest of the texts it may show, and the pop-up mark.
        LONG w = d->title ? LabelWidth(rp, d->title) : 0;
        for (const char *l : Labels(d)) w = std::max(w, LabelWidth(rp, l));
        w += 36;
        const LONG hgt = FontHeight(rp) + 6;
        // A pop-up chooser is held to its natural width; otherwise it may stretch. The height is
        // fixed either way.
        return AnswerDomain(dm, Sizes{w, hgt, w, hgt, d->popUp ? w : kNoLimit, hgt});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        ChooserData *d = DataOf<ChooserData>(cl, o);
        auto *in = reinterpret_cast<gpInput *>(msg);
        bool released = false;
        const ULONG r = StepPress(&d->press, obj, in, &released);
        if (msg->MethodID == GM_GOACTIVE) {
            // A press that is not taken up opens no list.
            if (r != GMR_MEACTIVE) return r;
            // Reset before OpenList, which draws the rows at once and would otherwise highlight
            // the last press's row.
            d->hot = -1;
            d->moved = false;
            Refresh(obj, in->gpi_GInfo);
            OpenList(d, GadgetOf(o), in->gpi_GInfo);
            return r;
        }
        const LONG row = RowAt(d, in->gpi_GInfo, in->gpi_Mouse.Y);
        // Redraws only on a change of row, not on each pointer move.
        if (row != d->hot) {
            d->hot = row;
            d->moved = true;
            DrawList(d);
        }
        if (r == GMR_MEACTIVE) return r;
        // The button came up: over a row it picks it; over the gadget it steps.
        CloseList(d);
        const InputEvent *ie = in->gpi_IEvent;
        // Only a left button release may pick a row; a press that ends in another way just closes
        // the list.
        const bool up = ie && ie->ie_Class == IECLASS_RAWMOUSE && ie->ie_Code == (IECODE_LBUTTON | IECODE_UP_PREFIX);
        const LONG count = LONG(Labels(d).size());
        // GMR_VERIFY is added only where a choice was made, so ending without one reports nothing
        // to the program.
        ULONG result = GMR_NOREUSE;
        if (up && row >= 0) {
            Choose(d, obj, in->gpi_GInfo, row, in->gpi_Termination);
            result |= GMR_VERIFY;
        } else if (released && count > 0) {
            const bool back = (ie->ie_Qualifier & (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)) != 0;
            // Stepping back adds count - 1 so the sum does not go below zero. With four labels, 0
            // goes back to 3 % 4 = 3, and 3 goes forward to 4 % 4 = 0.
            Choose(d, obj, in->gpi_GInfo, (d->selected + (back ? count - 1 : 1)) % count, in->gpi_Termination);
            result |= GMR_VERIFY;
        }
        Refresh(obj, in->gpi_GInfo);
        return result;
    }
    case GM_GOINACTIVE: {
        ChooserData *d = DataOf<ChooserData>(cl, o);
        CloseList(d);
        d->press.pressed = false;
        return 0;
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeChooserClass() { return MakeRivetClass(CHOOSERCLASS, GADGETCLASS, sizeof(ChooserData), Dispatch); }

IClass *GetChooserClass(ChooserIFace *) { return gClass; }
RIVET_NODE_FUNCTIONS(ChooserIFace, kNames)

constexpr char kName[] = "chooser.gadget";
const APTR *const kMain = tavro::frame::MainVector<
    ChooserIFace, 16, kName, tavro::frame::Counting::None, TAVRO_SLOT(ChooserIFace, GetClass, GetChooserClass),
    TAVRO_SLOT(ChooserIFace, AllocChooserNodeA, AllocNodeA), TAVRO_SLOT(ChooserIFace, AllocChooserNode, AllocNode),
    TAVRO_SLOT(ChooserIFace, FreeChooserNode, FreeNode), TAVRO_SLOT(ChooserIFace, SetChooserNodeAttrsA, SetNodeAttrsA),
    TAVRO_SLOT(ChooserIFace, SetChooserNodeAttrs, SetNodeAttrs), TAVRO_SLOT(ChooserIFace, GetChooserNodeAttrsA, GetNodeAttrsA),
    TAVRO_SLOT(ChooserIFace, GetChooserNodeAttrs, GetNodeAttrs)>;

} // namespace
} // namespace tavro::rivet

RIVET_MODULE_RECORD("chooser.gadget", "$VER: chooser.gadget 53.1 (27.12.2026)", tavro::rivet::MakeChooserClass, tavro::rivet::kMain)
