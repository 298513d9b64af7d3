// "gadgets/space.gadget": room in a layout; it takes no input and draws nothing.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/space.h>

namespace tavro::rivet {
namespace {

// Keeps a minimum width and height for each object and reports them to the layout when asked for
// its domain. Set fills them both at creation and on OM_SET; hit tests and rendering are answered
// here without going to the superclass.
struct SpaceData {
    LONG minW, minH;
};

void Set(SpaceData *d, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        if (t->ti_Tag == SPACE_MinWidth) d->minW = LONG(t->ti_Data);
        else if (t->ti_Tag == SPACE_MinHeight) d->minH = LONG(t->ti_Data);
    }
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW: return NewWithAttrs(cl, o, msg, Set);
    case OM_SET: Set(DataOf<SpaceData>(cl, o), AttrsOf(msg)); return Super(cl, o, msg);
    case GM_HITTEST: return GMR_NOHIT;
    case GM_RENDER: return 1;
    case GM_DOMAIN: {
        SpaceData *d = DataOf<SpaceData>(cl, o);
        // The minimum is also the preferred size and there is no upper limit, so SPACE_MinWidth 8
        // asks for 8 and may be stretched beyond it.
        return AnswerDomain(reinterpret_cast<gpDomain *>(msg), Sizes{d->minW, d->minH, d->minW, d->minH, kNoLimit, kNoLimit});
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeSpaceClass() { return MakeRivetClass(SPACECLASS, GADGETCLASS, sizeof(SpaceData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("space.gadget", "$VER: space.gadget 53.1 (27.12.2026)", tavro::rivet::MakeSpaceClass)
