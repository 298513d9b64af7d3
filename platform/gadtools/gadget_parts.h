#ifndef TAVRO_GADTOOLS_GADGET_PARTS_H
#define TAVRO_GADTOOLS_GADGET_PARTS_H
// The pieces the gadget kinds are built from: the record behind each gadget, frames,
// labels and shown values, proportional values and list view lines.
#include "gadgets_private.h"

namespace tavro::gadtools {

KindGadget *NewKind(ULONG kind, Role role, VisualInfoRecord *vi);
void FreeKind(KindGadget *k);
// Position, size, ID, user data and font from the NewGadget.
void Common(KindGadget *k, const NewGadget *ng, LONG x, LONG y, LONG w, LONG h);

const DrawInfo *DriOf(const KindGadget *k);
UWORD Pen(const KindGadget *k, int which);
// A raised (or recessed) frame of w x h at x, y relative to the gadget, as two Borders
// from bevel[first] on.
void MakeBevel(KindGadget *k, int first, LONG x, LONG y, LONG w, LONG h, bool recessed);
// Copies the label without its underscore; the character after it is the shortcut.
void SetLabel(KindGadget *k, CONST_STRPTR text, UBYTE underscore);
// The label's place around (or in) the gadget's box of w x h.
void PlaceLabel(KindGadget *k, ULONG flags, LONG w, LONG h, bool inside);
// What the gadget shows inside its box: a cycle's choice, a text, a number.
void SetValueText(KindGadget *k, const char *text, LONG w, LONG h);
LONG FontHeight(const KindGadget *k);

// Proportional gadgets: the knob from top, visible and total, and back.
bool Vertical(const KindGadget *k);
void SetProp(KindGadget *k);
LONG TopOfProp(const KindGadget *k);
void ClampTop(KindGadget *k);

// List views.
LONG LineHeight(const KindGadget *k);
LONG LinesShown(const KindGadget *k);
LONG CountLines(const KindGadget *k);
void SyncListScroller(KindGadget *k, Window *w, Requester *req);
void DrawList(KindGadget *k, Window *w);

// Disables or enables the gadget and its helpers (arrows, scroller).
void SetDisabled(KindGadget *k, Window *w, Requester *req, bool off);

} // namespace tavro::gadtools

#endif
