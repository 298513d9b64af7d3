// The List's column format: each comma-separated column text parsed into a column record,
// and the width limits every column takes from its settings and the texts it shows.
#include "classes/list/list.h"
#include <tavro/arg_text.h>
#include <cstring>

using namespace kel::list;

namespace {

constexpr char kColumnTemplate[] =
    "COL=C/N,DELTA=D/N,PREPARSE=P/K,WEIGHT=W/N,MINWIDTH=MIW/N,MAXWIDTH=MAW/N,BAR/S,ISOBJECT/S,H=HIDDEN/S";
enum { ArgCol, ArgDelta, ArgPreparse, ArgWeight, ArgMinWidth, ArgMaxWidth, ArgBar, ArgIsObject, ArgHidden, ArgCount };

LONG Clamp(LONG v, LONG lo, LONG hi) { return v < lo ? lo : v > hi ? hi : v; }

// Stores a new pixel limit; any change means the title row must be placed again.
void StoreLimit(KEL_ListData *d, LONG *field, LONG value) {
    if (*field == value) return;
    *field = value;
    d->ld_TitlePlaced = 0;
}

void PercentLimits(Object *list, KEL_ListColumn *c) {
    KEL_ListData *d = Data(list);
    const LONG inner = EntryAreaInnerWidth(list);
    if (c->lc_MinPercent >= 0) StoreLimit(d, &c->lc_MinPixels, inner * c->lc_MinPercent / 100);
    if (c->lc_MaxPercent >= 0) StoreLimit(d, &c->lc_MaxPixels, inner * c->lc_MaxPercent / 100);
}

void FillDisplayRecord(KEL_ListData *d, LONG index) {
    KEL_ListDisplayRecord &r = d->ld_Display;
    r.dr_Zero = 0;
    r.dr_Font = nullptr;
    r.dr_Decoration = 0;
    r.dr_MinusOne = -1;
    r.dr_EntryHeight = d->ld_EntryHeight;
    r.dr_Active = index == d->ld_Active;
    r.dr_TopPixel = d->ld_TopPixel;
    r.dr_Index = index;
}

} // namespace

namespace kel::list {

// One column text into its record; false when the parser rejects it.
bool ParseColumn(CONST_STRPTR text, LONG position, LONG columns, ULONG title, KEL_ListColumn *c) {
    LONG args[ArgCount] = {};
    RDArgs *rd = KELP_ReadArgsString(text, kColumnTemplate, args);
    if (!rd) return false;
    auto number = [&](int k, LONG absent) { return args[k] ? *reinterpret_cast<const LONG *>(args[k]) : absent; };
    std::memset(c, 0, sizeof *c);
    const bool single = columns == 1;
    c->lc_Args = rd;
    c->lc_Column = Clamp(number(ArgCol, position), 0, KEL_LIST_MAXCOLUMN);
    c->lc_Delta = Clamp(number(ArgDelta, 0), 0, 100);
    c->lc_Weight = Clamp(number(ArgWeight, 100), 0, 100);
    c->lc_MinPercent = number(ArgMinWidth, single ? 0 : -1);
    c->lc_MaxPercent = number(ArgMaxWidth, single ? 100 : -1);
    if (c->lc_MinPercent > 100) c->lc_MinPercent = 100;
    if (c->lc_MaxPercent > 100) c->lc_MaxPercent = 100;
    c->lc_Bar = args[ArgBar] != 0;
    c->lc_IsObject = args[ArgIsObject] != 0;
    c->lc_Hidden = args[ArgHidden] != 0;
    c->lc_Title = title;
    c->lc_Preparse = tavro::ArgText(args[ArgPreparse]);
    if (c->lc_Preparse && std::strlen(c->lc_Preparse) <= 31) {
        std::strcpy(c->lc_PreparseCopy, c->lc_Preparse);
        for (char *p = c->lc_PreparseCopy; p[0] && p[1]; p++)
            if (p[0] == 0x1b && p[1] == '-') p[1] = 0x1b;
    }
    return true;
}

KEL_ListColumn *ColumnNumbered(Object *list, LONG number) {
    KEL_ListColumn *found = nullptr;
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) {
        if (!found && c->lc_Column == number) found = c;
    });
    return found;
}

bool CallDisplay(Object *list, LONG index) {
    KEL_ListData *d = Data(list);
    KEL_ListStore *s = d->ld_Store;
    FillDisplayRecord(d, index);
    if (index >= 0 && index < s->ls_Count) {
        const ULONG entry = EntryAt(s, index);
        if (!entry) return false;
        IUtility->CallHookPkt(d->ld_DisplayHook, d->ld_Texts, reinterpret_cast<APTR>(entry));
        return true;
    }
    if (index != -1) return false;
    IUtility->CallHookPkt(d->ld_DisplayHook, d->ld_Texts, nullptr);
    return true;
}

namespace {

// Calls the display hook for index and hands visit(k, column, width, height) every column
// whose slot holds something, k its place in the title row; false when no hook was called.
template <typename Visit> bool MeasureColumns(Object *list, LONG index, Visit visit) {
    KEL_ListData *d = Data(list);
    if (!CallDisplay(list, index)) return false;
    KEL_AreaData *a = KEL_AREADATA(list);
    size_t k = 0;
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) {
        const size_t place = k++;
        APTR slot = d->ld_Texts[c->lc_Column];
        if (!slot) return;
        LONG width, height;
        if (c->lc_IsObject) {
            const KEL_MinMax &mm = KEL_AREADATA(static_cast<Object *>(slot))->mad_MinMax;
            width = mm.DefWidth;
            height = mm.DefHeight;
        } else {
            if (!a->mad_RenderInfo) return;
            const ULONG dim = KELP_TextDimA(a->mad_RenderInfo, a->mad_Font, static_cast<CONST_STRPTR>(slot), -1,
                                            c->lc_Preparse, nullptr);
            width = LONG(dim & 0xffff);
            height = LONG(dim >> 16);
        }
        visit(place, c, width, height);
    });
    return true;
}

// No column takes its limits from texts and no entry decides the height: a pass reads no
// entry.
bool PercentOnly(Object *list) {
    bool measured = false;
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { measured |= c->lc_MinPercent < 0 || c->lc_MaxPercent < 0; });
    return Data(list)->ld_ContentHeight == 0 && !measured;
}

} // namespace

ULONG ColinfoUpdate(Object *list, LONG index, MeasureKind kind) {
    KEL_ListData *d = Data(list);
    const LONG inner = EntryAreaInnerWidth(list);
    LedgerStartMeasure(list);
    const bool called = MeasureColumns(list, index, [&](size_t k, KEL_ListColumn *c, LONG width, LONG height) {
        LedgerMeasured(list, k, c, width);
        if (height > d->ld_EntryHeight && height > d->ld_TallestEntry) d->ld_TallestEntry = height;
        if (c->lc_MinPercent < 0) {
            if (width > c->lc_MinPixels) StoreLimit(d, &c->lc_MinPixels, width);
        } else {
            StoreLimit(d, &c->lc_MinPixels, inner * c->lc_MinPercent / 100);
        }
        if (c->lc_MaxPercent < 0) {
            if (width > c->lc_MaxPixels) StoreLimit(d, &c->lc_MaxPixels, width);
        } else {
            StoreLimit(d, &c->lc_MaxPixels, inner * c->lc_MaxPercent / 100);
        }
    });
    if (called) LedgerCommit(list, kind, index);
    return d->ld_TitlePlaced & 0xffff;
}

bool ColinfoMeasure(Object *list, LONG index) {
    LedgerStartMeasure(list);
    return MeasureColumns(list, index, [&](size_t k, KEL_ListColumn *c, LONG width, LONG) { LedgerMeasured(list, k, c, width); });
}

void ColinfoUpdateAll(Object *list) {
    KEL_ListData *d = Data(list);
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { c->lc_MinPixels = c->lc_MaxPixels = 0; });
    if (PercentOnly(list)) {
        LedgerForget(list);
        ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { PercentLimits(list, c); });
        d->ld_TitlePlaced = 0;
        return;
    }
    LedgerBeginPass(list);
    for (LONG index = d->ld_Title == 1 ? -1 : 0; index < d->ld_Store->ls_Count; index++)
        ColinfoUpdate(list, index, MeasureKind::Pass);
}

// Unlike the pass, which starts every limit from 0, this changes (and so has the title row
// placed again) only the limits that come out different.
void ColinfoRefresh(Object *list) {
    if (PercentOnly(list)) {
        LedgerForget(list);
        ForEachColumn(list, [&](KEL_ListColumn *c, Object *) { PercentLimits(list, c); });
    } else if (!LedgerRefresh(list)) {
        ColinfoUpdateAll(list);
    }
}

} // namespace kel::list
