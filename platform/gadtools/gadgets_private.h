#ifndef TAVRO_GADTOOLS_GADGETS_PRIVATE_H
#define TAVRO_GADTOOLS_GADGETS_PRIVATE_H
// The ready-made gadgets: classic gadget records (boolean, proportional, string) with what
// gadtools keeps behind each, drawn by the window system where it can and by gadtools where
// it cannot (list views).
#include "gadtools_private.h"
#include <libraries/gadtools.h>

namespace tavro::gadtools {

constexpr ULONG kGadgetMagic = 0x47544744; // "GTGD"
constexpr int kLabelChars = 80;

enum Role : UBYTE { ROLE_MAIN, ROLE_CONTEXT, ROLE_ARROW_DEC, ROLE_ARROW_INC, ROLE_LIST_SCROLLER };

struct KindGadget {
    Gadget gadget;                 // first: a Gadget * is a KindGadget *
    ULONG magic;
    ULONG kind;                    // *_KIND
    Role role;
    KindGadget *owner;             // helpers: the gadget they belong to
    KindGadget *scroller;          // a list view's scroller
    KindGadget *arrows[2];         // a scroller's arrows
    VisualInfoRecord *vi;
    const TextAttr *font;
    IntuiText label;               // the gadget's label, placed by PLACETEXT_*
    IntuiText value;               // what it shows: a cycle choice, a text, a number
    char labelText[kLabelChars];
    char valueText[kLabelChars];
    UBYTE shortcut;                // the key marked in the label
    Border bevel[2];               // shine and shadow lines
    WORD bevelXY[2][6];
    Border check[4];               // a check box's tick: drawn when selected, wiped when not
    WORD checkXY[2][6];
    PropInfo prop;
    Image knob;
    StringInfo string;
    // values
    LONG top, total, visible;      // scrollers and list views
    LONG min, max, level;          // sliders
    LONG active;                   // cycles
    CONST_STRPTR *labels;          // cycle choices, ended by NULL
    LONG labelCount;
    List *list;                    // list view lines (~0: detached)
    LONG selected;                 // list view: -1 none
    bool readOnly;
    bool showSelected;
    LONG number;                   // number and integer kinds
    bool recessed;
};

KindGadget *KindOf(Gadget *g);
// Draws what the window system does not: list view lines and the frames of every gadtools
// gadget in the chain (count -1: to the end).
void RefreshKinds(Window *w, Gadget *first, Requester *req);
// Translates a message from a gadtools gadget; false when gadtools used it up.
bool FilterGadgetMessage(IntuiMessage *im);
// A bevel box in the draw info's shine and shadow pens.
void Bevel(RastPort *rp, LONG left, LONG top, LONG width, LONG height, const DrawInfo *dri, bool recessed, ULONG frame);

} // namespace tavro::gadtools

#endif
