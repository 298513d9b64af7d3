#ifndef TAVRO_GADTOOLS_KINDS_H
#define TAVRO_GADTOOLS_KINDS_H
// One record per gadget kind: how a gadget of the kind is made, takes and answers its
// attributes, is drawn and turns its messages into values. The library's calls look the
// kind up and use its record, so a new kind is one more record.
#include "gadget_parts.h"

namespace tavro::gadtools {

struct Made {
    Gadget *first = nullptr; // chained behind the previous gadget: the helpers, then main
    KindGadget *main = nullptr;
};

struct KindRecord {
    ULONG kind;
    // Fills in the main gadget (its box, label and common fields are set) and makes its
    // helpers, chained in front of it from made.first. False when it could not: the
    // helpers are gone again and the caller frees the main gadget.
    bool (*make)(KindGadget *k, Made &made, const NewGadget *ng, const TagItem *tags);
    // One tag of GT_SetGadgetAttrs; true when it changed the gadget (NULL: no attributes).
    bool (*set)(KindGadget *k, const TagItem &tag);
    // After the tags changed the gadget: what follows from them (NULL: nothing).
    void (*settle)(KindGadget *k);
    // One tag of GT_GetGadgetAttrs into *store; false, and nothing stored, when the kind
    // has no such attribute (NULL: none).
    bool (*get)(const KindGadget *k, Tag tag, ULONG *store);
    // Draws what the window system does not when the window is refreshed (NULL: nothing).
    void (*refresh)(KindGadget *k, Window *w, RastPort *rp);
    // Draws the gadget again after a change (NULL: the window system redraws it).
    void (*redraw)(KindGadget *k, Window *w, Requester *req);
    // Turns a message of the gadget into its value; false when gadtools used it up
    // (NULL: the message goes on as it is).
    bool (*message)(KindGadget *k, IntuiMessage *im);
};

// The record of a kind; NULL for a kind gadtools does not make.
const KindRecord *RecordOf(ULONG kind);

} // namespace tavro::gadtools

#endif
