// "gadgets/string.gadget": the window system's string gadget in a field frame, sized to
// show at least STRINGA_MinVisible characters. A marked range (STRINGA_MarkStart to
// STRINGA_MarkEnd) is replaced by the first character typed, or removed by Backspace
// or Del.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/string.h>
#include <devices/rawkeycodes.h>
#include <cstring>

namespace tavro::rivet {
namespace {

// Puts a frame, a minimum width and a marked range around the window system's string gadget, which
// still does the editing and draws the text. FitInside shrinks the gadget's own box so that the
// superclass stays within the frame, while the full box is remembered for drawing. Input is looked
// at here first: a mark may be cut out of the superclass's buffer before the key is passed on.
constexpr LONG kFrame = 3;

struct StringData {
    LONG minVisible;
    LONG markStart, markEnd; // markEnd < markStart: no mark
    Box outer, inner;         // the box the layout gave and the one the text uses
};

void Set(StringData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        switch (t->ti_Tag) {
        case STRINGA_MinVisible: d->minVisible = LONG(t->ti_Data); break;
        case STRINGA_MarkStart: d->markStart = LONG(t->ti_Data); break;
        case STRINGA_MarkEnd: d->markEnd = LONG(t->ti_Data); break;
        // New text drops the old mark. Tags take effect in list order, so a mark set in the same
        // list has to come after STRINGA_TextVal to survive.
        case STRINGA_TextVal: d->markEnd = -1, d->markStart = 0; break;
        default: break;
        }
    }
}

bool SameBox(const Box &a, const Gadget *g) { return a.x == g->LeftEdge && a.y == g->TopEdge && a.w == g->Width && a.h == g->Height; }

// The text keeps inside the frame: the gadget's own box is the inner one.
void FitInside(StringData *d, Gadget *g) {
    // Layout and render both come here. Without this test the second call would take the shrunken
    // box for the outer one and shrink it again. A box that differs from the inner one is taken as
    // new from the layout; an inner width of 0 counts as not fitted.
    if (SameBox(d->inner, g) && d->inner.w) return;
    d->outer = BoxOf(g);
    // The frame takes 3 at each side but 2 at top and bottom: an outer box at 10,10 of 100 by 20
    // gives an inner one at 13,12 of 94 by 16. Tiny boxes stop at 0 instead of going negative.
    d->inner = Box{d->outer.x + kFrame, d->outer.y + kFrame - 1, std::max<LONG>(0, d->outer.w - 2 * kFrame),
                   std::max<LONG>(0, d->outer.h - 2 * (kFrame - 1))};
    g->LeftEdge = WORD(d->inner.x);
    g->TopEdge = WORD(d->inner.y);
    g->Width = WORD(d->inner.w);
    g->Height = WORD(d->inner.h);
}

// Both ends belong to the mark: 0 to 2 covers three characters, and 0 to 0 covers one.
bool Marked(const StringData *d) { return d->markEnd >= d->markStart && d->markStart >= 0; }

// The marked characters go; the cursor stands where they were.
void CutMark(StringData *d, Gadget *g) {
    auto *si = static_cast<StringInfo *>(g->SpecialInfo);
    if (!si || !si->Buffer) return;
    const LONG len = LONG(strlen(reinterpret_cast<char *>(si->Buffer)));
    // Both ends are held to the text's length, so a mark reaching past the end cuts up to the end.
    // With "old" marked 0 to 2, from is 0 and to is 3.
    const LONG from = std::min(d->markStart, len), to = std::min(d->markEnd + 1, len);
    // The extra 1 moves the terminating zero along with the tail; in the "old" example it is the
    // one byte moved.
    if (to > from) memmove(si->Buffer + from, si->Buffer + to, size_t(len - to + 1));
    si->NumChars = WORD(strlen(reinterpret_cast<char *>(si->Buffer)));
    si->BufferPos = WORD(from);
    si->DispPos = 0;
    d->markEnd = -1;
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW:
        return NewWithAttrs(cl, o, msg, Set, [](StringData *d) {
            d->minVisible = 4;
            d->markEnd = -1;
        });
    case OM_SET:
    case OM_UPDATE: {
        Set(DataOf<StringData>(cl, o), AttrsOf(msg));
        return Super(cl, o, msg);
    }
    case OM_GET: {
        StringData *d = DataOf<StringData>(cl, o);
        if (AttrOf(msg) == STRINGA_GetBlockPos) {
            // The start goes in the upper 16 bits and the end in the lower: a mark from 1 to 3
            // answers 0x00010003. All bits set means no mark.
            Answer(msg, Marked(d) ? ULONG(d->markStart) << 16 | ULONG(d->markEnd & 0xFFFF) : ~0UL);
            return 1;
        }
        if (AttrOf(msg) == STRINGA_MinVisible) {
            Answer(msg, ULONG(d->minVisible));
            return 1;
        }
        return Super(cl, o, msg);
    }
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        const LONG cw = LabelWidth(rp, "n"), h = FontHeight(rp) + 2 * kFrame;
        // Room for the wanted number of "n" widths, the frame on both sides and 2 spare. With a
        // letter width of 8 and 4 characters this is 32 + 6 + 2 = 40, while the preferred width is
        // 16 letters, 128.
        const LONG minW = DataOf<StringData>(cl, o)->minVisible * cw + 2 * kFrame + 2;
        return AnswerDomain(dm, Sizes{minW, h, std::max<LONG>(minW, 16 * cw), h, kNoLimit, h});
    }
    // The box is shrunk before the superclass sees the layout message, so that it works with the
    // inner box.
    case GM_LAYOUT: FitInside(DataOf<StringData>(cl, o), GadgetOf(o)); return Super(cl, o, msg);
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        StringData *d = DataOf<StringData>(cl, o);
        if (!r->gpr_RPort) return 1;
        UseScreenFont(r->gpr_RPort, r->gpr_GInfo);
        FitInside(d, GadgetOf(o));
        const Box &b = d->outer;
        // The whole outer box is cleared and framed first; the superclass then puts its text on
        // top, and the ghosting comes last so that it covers both.
        FillBox(r->gpr_RPort, b, Pen(r->gpr_GInfo, BACKGROUNDPEN));
        DrawBevel(r->gpr_RPort, b, BVS_FIELD, r->gpr_GInfo);
        Super(cl, o, msg);
        if (Disabled(o)) Ghost(r->gpr_RPort, b, r->gpr_GInfo);
        return 1;
    }
    case GM_HITTEST: return GMR_GADGETHIT;
    case GM_GOACTIVE:
    case GM_HANDLEINPUT: {
        StringData *d = DataOf<StringData>(cl, o);
        const InputEvent *ie = reinterpret_cast<gpInput *>(msg)->gpi_IEvent;
        // Key releases are left out, as they carry IECODE_UP_PREFIX; otherwise letting go of a key
        // could cut the mark.
        if (Marked(d) && ie && ie->ie_Class == IECLASS_RAWKEY && !(ie->ie_Code & IECODE_UP_PREFIX)) {
            const char c = KeyCharacter(ie);
            if (ie->ie_Code == RAWKEY_BACKSPACE || ie->ie_Code == RAWKEY_DEL) {
                CutMark(d, GadgetOf(o));
                Refresh(obj, reinterpret_cast<gpInput *>(msg)->gpi_GInfo);
                // The key is used up here. Passed on, it would delete a further character beside
                // the cut.
                return GMR_MEACTIVE;
            }
            // After the cut the key still goes to the superclass, which enters the character at
            // the cursor CutMark has set. Control characters, with codes below 32, leave the mark
            // alone.
            if (c && (unsigned char)c >= 32) CutMark(d, GadgetOf(o));
        } else if (ie && ie->ie_Class == IECLASS_RAWMOUSE && msg->MethodID == GM_HANDLEINPUT && ie->ie_Code == IECODE_LBUTTON) {
            d->markEnd = -1; // a click in the field drops the mark
        }
        return Super(cl, o, msg);
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeStringClass() { return MakeRivetClass(STRINGCLASS, STRGCLASS, sizeof(StringData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("string.gadget", "$VER: string.gadget 53.1 (27.12.2026)", tavro::rivet::MakeStringClass)
