// "gadgets/fuelgauge.gadget": a bar filled to its level between a minimum and a maximum,
// the level shown as a percentage on it.
#include "../frame/rivet_module.h"
#include "../frame/rivet_gadget.h"
#include <tavro/tagwalk.h>
#include <gadgets/fuelgauge.h>
#include <cstdio>

namespace tavro::rivet {
namespace {

// Keeps a level between two limits and draws it as a bar, horizontal or vertical, with an optional
// percentage on top. Dispatch sends new and changed attributes through Set, which puts the limits
// and level in order before Render or Percent divides by their range. The gauge only displays: it
// takes no input.
struct GaugeData {
    LONG min, max, level;
    ULONG orientation;
    BOOL percent;
};

bool Set(GaugeData *d, const TagItem *tags) {
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const LONG v = LONG(t->ti_Data);
        switch (t->ti_Tag) {
        case FUELGAUGE_Min: d->min = v; changed = true; break;
        case FUELGAUGE_Max: d->max = v; changed = true; break;
        case FUELGAUGE_Level: d->level = v; changed = true; break;
        case FUELGAUGE_Orientation: d->orientation = ULONG(v); changed = true; break;
        case FUELGAUGE_Percent: d->percent = v != 0; changed = true; break;
        default: break;
        }
    }
    // The limits are settled after the whole list is read, so the order of the tags does not
    // matter. Min 50 with Max 20 gives a maximum of 50. This also meets the need of std::clamp for
    // a lower bound that is not above the upper one.
    if (d->max < d->min) d->max = d->min;
    d->level = std::clamp(d->level, d->min, d->max);
    return changed;
}

LONG Percent(const GaugeData *d) {
    const LONG range = d->max - d->min;
    // The product is 64 bits wide because a large difference times 100 would overflow a LONG.
    // Level 30 between 10 and 50 gives 20 * 100 / 40 = 50.
    return range > 0 ? LONG((long long)(d->level - d->min) * 100 / range) : 0;
}

void Render(GaugeData *d, Gadget *g, RastPort *rp, GadgetInfo *gi) {
    UseScreenFont(rp, gi);
    const Box b = BoxOf(g);
    // The border takes two pixels on each side, so a smaller box has no inside and stays undrawn.
    if (b.w < 4 || b.h < 4) return;
    classes::Fill(rp, b.x + 2, b.y + 2, b.x + b.w - 3, b.y + b.h - 3, Pen(gi, BACKGROUNDPEN));
    DrawBevel(rp, b, BVS_FIELD, gi);
    const LONG range = d->max - d->min;
    const bool vertical = d->orientation == FGORIENT_VERT;
    const LONG room = (vertical ? b.h : b.w) - 4;
    const LONG fill = range > 0 ? LONG((long long)room * (d->level - d->min) / range) : 0;
    if (fill > 0) {
        // A vertical bar grows from the bottom: with b.y 0, b.h 104 and a fill of 25 it covers
        // rows 77 to 101.
        if (vertical) classes::Fill(rp, b.x + 2, b.y + b.h - 2 - fill, b.x + b.w - 3, b.y + b.h - 3, Pen(gi, FILLPEN));
        else classes::Fill(rp, b.x + 2, b.y + 2, b.x + 1 + fill, b.y + b.h - 3, Pen(gi, FILLPEN));
    }
    if (d->percent) {
        char text[8];
        snprintf(text, sizeof text, "%ld%%", long(Percent(d)));
        const LONG w = LabelWidth(rp, text);
        DrawLabel(rp, b.x + (b.w - w) / 2, b.y + (b.h - FontHeight(rp)) / 2 + FontBaseline(rp), text, Pen(gi, TEXTPEN));
    }
}

ULONG Dispatch(Hook *h, APTR o, APTR m) {
    IClass *cl = reinterpret_cast<IClass *>(h);
    Msg msg = static_cast<Msg>(m);
    switch (msg->MethodID) {
    case OM_NEW:
        return NewWithAttrs(cl, o, msg, Set, [](GaugeData *d) {
            d->max = 100;
            d->percent = TRUE;
        });
    case OM_SET:
    case OM_UPDATE: return SetAttrsAndRefresh(cl, o, msg, Set);
    case OM_GET: {
        GaugeData *d = DataOf<GaugeData>(cl, o);
        switch (AttrOf(msg)) {
        case FUELGAUGE_Min: Answer(msg, ULONG(d->min)); return 1;
        case FUELGAUGE_Max: Answer(msg, ULONG(d->max)); return 1;
        case FUELGAUGE_Level: Answer(msg, ULONG(d->level)); return 1;
        case FUELGAUGE_Percent: Answer(msg, d->percent); return 1;
        default: return Super(cl, o, msg);
        }
    }
    case GM_HITTEST: return GMR_NOHIT;
    case GM_DOMAIN: {
        RastPort scratch;
        auto *dm = reinterpret_cast<gpDomain *>(msg);
        RastPort *rp = MeasuringPort(dm, &scratch);
        // "100%" is the longest text Render can show, since the level is clamped to the limits.
        const LONG h = FontHeight(rp) + 6, w = LabelWidth(rp, "100%") + 12;
        return AnswerDomain(dm, Sizes{w, h, w * 3, h, kNoLimit, h});
    }
    case GM_RENDER: return RenderWith(cl, o, msg, Render);
    default: return Super(cl, o, msg);
    }
}

IClass *MakeGaugeClass() { return MakeRivetClass(FUELGAUGECLASS, GADGETCLASS, sizeof(GaugeData), Dispatch); }

} // namespace
} // namespace tavro::rivet

RIVET_CLASS_MODULE("fuelgauge.gadget", "$VER: fuelgauge.gadget 53.1 (27.12.2026)", tavro::rivet::MakeGaugeClass)
