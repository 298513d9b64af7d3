// "gadgets/scroller.gadget": the window system's proportional gadget with a top, a
// visible part and a total, known to programs as SCROLLER_ attributes. It notifies
// SCROLLER_Top as it is dragged.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/scroller.h>
#include <vector>

namespace tavro::rivet {
namespace {

// Sits between programs and the proportional gadget and translates attribute names in both
// directions. Creation, set and update pass their tags through ToProp on the way in; notifications
// and queries are renamed in Dispatch. Top, visible part and total stay with the superclass, while
// the orientation is also kept here, to answer OM_GET and to choose the sizes for GM_DOMAIN. Each
// translated message is a local copy whose tag list is owned by a vector in the same function, so
// it is valid just until the Super call returns.
struct ScrollerData {
    ULONG orientation;
};

// The attributes as the proportional gadget knows them (mapped in a copy: a caller's
// list may be constant).
std::vector<TagItem> ToProp(ScrollerData *d, const TagItem *tags) {
    std::vector<TagItem> out;
    while (TagItem *t = NextTag(&tags)) {
        TagItem m = *t;
        switch (t->ti_Tag) {
        case SCROLLER_Top: m.ti_Tag = PGA_Top; break;
        case SCROLLER_Visible: m.ti_Tag = PGA_Visible; break;
        case SCROLLER_Total: m.ti_Tag = PGA_Total; break;
        // Either attribute ends up as PGA_Freedom with a single direction, and the stored
        // orientation follows it. SORIENT_HORIZ becomes FREEHORIZ; a PGA_Freedom with both
        // direction bits set also counts as horizontal.
        case SCROLLER_Orientation:
        case PGA_Freedom: {
            // The two attributes number the directions differently.
            const bool horiz = t->ti_Tag == SCROLLER_Orientation ? t->ti_Data == SORIENT_HORIZ : (t->ti_Data & FREEHORIZ) != 0;
            d->orientation = horiz ? SORIENT_HORIZ : SORIENT_VERT;
            m = {PGA_Freedom, ULONG(horiz ? FREEHORIZ : FREEVERT)};
            break;
        }
        default: break;
        }
        out.push_back(m);
    }
    // The loop does not copy the end mark, so the new list needs its own.
    out.push_back({TAG_DONE, 0});
    return out;
}

ULONG WithProp(IClass *cl, Object *o, Msg msg, ScrollerData *d) {
    auto *set = reinterpret_cast<opSet *>(msg);
    std::vector<TagItem> mapped = ToProp(d, set->ops_AttrList);
    // The flags field exists in the notify and update messages but not in the shorter opSet, so it
    // is read for those methods alone and is 0 for OM_SET.
    opUpdate copy{msg->MethodID, mapped.data(), set->ops_GInfo,
                  msg->MethodID == OM_NOTIFY || msg->MethodID == OM_UPDATE ? reinterpret_cast<opUpdate *>(msg)->opu_Flags : 0};
    return Super(cl, o, reinterpret_cast<Msg>(&copy));
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    auto *obj = static_cast<Object *>(o);
    switch (msg->MethodID) {
    case OM_NEW: {
        // There is no instance data before the superclass has made the object, so the orientation
        // is collected in a temporary and stored once creation has succeeded.
        ScrollerData tmp{SORIENT_VERT};
        std::vector<TagItem> mapped = ToProp(&tmp, AttrsOf(msg));
        // Passes a direction even when the caller names none, so a plain scroller is vertical. If
        // the caller did name one, this front entry holds the same value as the last one in the
        // list.
        mapped.insert(mapped.begin(), {PGA_Freedom, ULONG(tmp.orientation == SORIENT_HORIZ ? FREEHORIZ : FREEVERT)});
        opSet copy{OM_NEW, mapped.data(), nullptr};
        APTR made = reinterpret_cast<APTR>(Super(cl, o, reinterpret_cast<Msg>(&copy)));
        if (made) DataOf<ScrollerData>(cl, made)->orientation = tmp.orientation;
        return reinterpret_cast<ULONG>(made);
    }
    case OM_SET:
    case OM_UPDATE: return WithProp(cl, obj, msg, DataOf<ScrollerData>(cl, o));
    case OM_NOTIFY: {
        // What the proportional gadget reports goes out under the scroller's names.
        auto *n = reinterpret_cast<opUpdate *>(msg);
        std::vector<TagItem> mapped;
        for (const TagItem *list = n->opu_AttrList; TagItem *t = NextTag(&list);)
            mapped.push_back(t->ti_Tag == PGA_Top ? TagItem{SCROLLER_Top, t->ti_Data} : *t);
        mapped.push_back({TAG_DONE, 0});
        opUpdate copy{OM_NOTIFY, mapped.data(), n->opu_GInfo, n->opu_Flags};
        return Super(cl, o, reinterpret_cast<Msg>(&copy));
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        const ULONG attr = get->opg_AttrID;
        if (attr == SCROLLER_Orientation) {
            Answer(msg, DataOf<ScrollerData>(cl, o)->orientation);
            return 1;
        }
        // 0 stands for an attribute without a mapping; such a query goes up unchanged.
        const ULONG mapped = attr == SCROLLER_Top ? PGA_Top : attr == SCROLLER_Visible ? PGA_Visible : attr == SCROLLER_Total ? PGA_Total : 0;
        if (!mapped) return Super(cl, o, msg);
        // The caller's storage pointer is handed on, so the superclass writes its answer straight
        // to the caller.
        opGet copy{OM_GET, mapped, get->opg_Storage};
        return Super(cl, o, reinterpret_cast<Msg>(&copy));
    }
    case GM_DOMAIN: {
        const bool horiz = DataOf<ScrollerData>(cl, o)->orientation == SORIENT_HORIZ;
        // A horizontal scroller is fixed at 10 high and may grow in width from 24; a vertical one
        // is fixed at 12 wide and may grow in height from 24.
        const Sizes s = horiz ? Sizes{24, 10, 60, 10, kNoLimit, 10} : Sizes{12, 24, 12, 60, 12, kNoLimit};
        return AnswerDomain(reinterpret_cast<gpDomain *>(msg), s);
    }
    default: return Super(cl, o, msg);
    }
}

IClass *MakeScrollerClass() { return MakeRivetClass(SCROLLERCLASS, PROPGCLASS, sizeof(ScrollerData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("scroller.gadget", "$VER: scroller.gadget 53.1 (27.12.2026)", tavro::rivet::MakeScrollerClass)
