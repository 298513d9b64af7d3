#ifndef TAVRO_RIVET_DRAW_H
#define TAVRO_RIVET_DRAW_H
// Drawing and measuring shared by the GUI classes: labels with a marked key, the bevel
// styles, the sizes a gadget answers a layout with, and the text of a key stroke.
#include "../../classes/gadget_support.h"
#include <classes/rivet.h>
#include <images/bevel.h>
#include <graphics/rastport.h>
#include <graphics/text.h>
#include <algorithm>
#include <string>
#include <vector>

namespace tavro::rivet {

using classes::Box;

// The font a rastport draws with: its own, else the default.
LONG FontHeight(RastPort *rp);
LONG FontBaseline(RastPort *rp);
// The width of a label without its underscore.
LONG LabelWidth(RastPort *rp, const char *label);
// Draws a label with its baseline at y, the marked key underlined.
void DrawLabel(RastPort *rp, LONG x, LONG y, const char *label, UWORD pen);
// Lines of a text split at line feeds.
std::vector<std::string> SplitLines(const char *text);

// The frame of a bevel style around the box, and how far inside it the contents start.
void DrawBevel(RastPort *rp, const Box &b, ULONG style, const GadgetInfo *gi, bool recessed = false);
LONG BevelInset(ULONG style);

// The box a gadget's fields give, in window coordinates.
inline Box BoxOf(const Gadget *g) { return Box{g->LeftEdge, g->TopEdge, g->Width, g->Height}; }
// Fills the whole box with a pen.
inline void FillBox(RastPort *rp, const Box &b, UWORD pen) { classes::Fill(rp, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, pen); }

// Answers GM_DOMAIN with the sizes for its kind.
struct Sizes {
    LONG minW, minH, nomW, nomH, maxW, maxH;
};
constexpr LONG kNoLimit = 0x7FFF;
ULONG AnswerDomain(gpDomain *msg, const Sizes &s);
// The rastport a domain question measures with (the window's, else a plain one).
RastPort *MeasuringPort(gpDomain *msg, RastPort *scratch);

// The character a raw key gives through the keymap (0: none).
char KeyCharacter(const InputEvent *ie);

// Copies a text into memory of the kernel's (NULL stays NULL).
char *CopyText(const char *text);
void FreeText(char *text);

} // namespace tavro::rivet


namespace tavro::rivet {

template <typename D>
D *DataOf(IClass *cl, APTR o) {
    return static_cast<D *>(INST_DATA(cl, o));
}
inline ULONG Super(IClass *cl, APTR o, Msg msg) { return IIntuition->DoSuperMethodA(cl, static_cast<Object *>(o), msg); }
inline const TagItem *AttrsOf(Msg msg) { return reinterpret_cast<opSet *>(msg)->ops_AttrList; }
inline GadgetInfo *GInfoOf(Msg msg) { return reinterpret_cast<opSet *>(msg)->ops_GInfo; }
inline void Answer(Msg msg, ULONG value) { *reinterpret_cast<opGet *>(msg)->opg_Storage = value; }
inline ULONG AttrOf(Msg msg) { return reinterpret_cast<opGet *>(msg)->opg_AttrID; }

// OM_NEW: the superclass makes the object, defaults (a function of the data) fills in what
// is not zero, then set reads the tags into the data.
template <typename D, typename Result, typename Defaults>
ULONG NewWithAttrs(IClass *cl, APTR o, Msg msg, Result (*set)(D *, const TagItem *), Defaults defaults) {
    APTR made = reinterpret_cast<APTR>(Super(cl, o, msg));
    if (!made) return 0;
    D *d = DataOf<D>(cl, made);
    defaults(d);
    set(d, AttrsOf(msg));
    return reinterpret_cast<ULONG>(made);
}
template <typename D, typename Result>
ULONG NewWithAttrs(IClass *cl, APTR o, Msg msg, Result (*set)(D *, const TagItem *)) {
    return NewWithAttrs(cl, o, msg, set, [](D *) {});
}

// Makes a class below a public one, public under its name when it has one.
IClass *MakeRivetClass(const char *name, const char *super, ULONG instanceSize, HOOKFUNC dispatcher);

// Sends a gadget's attributes to its target with its ID (gadgetclass does the sending).
void NotifyAttrs(Object *o, GadgetInfo *gi, ULONG flags, ULONG tag1, ULONG value1, ULONG tag2 = TAG_DONE, ULONG value2 = 0);

} // namespace tavro::rivet

namespace tavro::rivet {
// A format filled from an array of argument words: %s, %ld, %lu (%lU), %lx, %lc, %%.
std::string FormatWords(const char *format, const ULONG *args);
} // namespace tavro::rivet

#endif
