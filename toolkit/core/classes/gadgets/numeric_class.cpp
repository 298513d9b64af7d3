// Numeric.kel: the value model of the value gadgets. A value kept within a minimum and a
// maximum, its text form, the conversion between the value and a scale of pixels, and
// the keys and wheel turns that step it. It draws nothing itself.
#include "classes/gadgets/numeric.h"
#include "classes/gadgets/gadget_input.h"
#include <kel/attribute_table.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>

using namespace kel::area;
using namespace kel::gadgets;

namespace {

// Holds a clamped number and funnels changes to it through one place. Keys, wheel turns and the
// step and default methods end in SetValue, which sends an ordinary attribute set to the object,
// so Set does the storing, the redraw request and the hand-over to the superclass. Set also
// rewrites the tag list on the way, so that the superclass sees the clamped value or, if nothing
// changed, no value at all. Text is made through the Stringify method, also for measuring, which
// lets a subclass supply its own.
constexpr ULONG kEvents = IDCMP_RAWKEY | IDCMP_EXTENDEDMOUSE;
// A new range asks for a complete redraw, a new value or format only for a partial one.
constexpr ULONG kRedrawComplete = KELADF_DRAWUPDATE, kRedrawUpdate = KELADF_DRAWPARTIAL;
constexpr char kDefaultFormat[] = "%ld";

NumericData *Num(KELP_Class *cl, Object *obj) { return static_cast<NumericData *>(INST_DATA(cl, obj)); }

// The minimum is applied last and wins in an inverted range: with min 5 and max 4, a value of 10
// becomes 4 and then 5.
LONG Clamp(const NumericData *d, LONG v) {
    if (v > d->max) v = d->max;
    if (v < d->min) v = d->min;
    return v;
}

// Rows without S are the ones Set handles in its own switch, because they need clamping or a
// redraw; the rest reach the table through its default case.
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Numeric_Min, NumericData, min, Long, IG),
    KEL_ATTR(KELA_Numeric_Max, NumericData, max, Long, IG),
    KEL_ATTR(KELA_Numeric_Value, NumericData, value, Long, IG),
    KEL_ATTR(KELA_Numeric_Default, NumericData, defaultValue, Long, ISG),
    KEL_ATTR(KELA_Numeric_Format, NumericData, format, Long, IG),
    KEL_ATTR(KELA_Numeric_ZeroFormat, NumericData, zeroFormat, Long, IG),
    KEL_ATTR(KELA_Numeric_Reverse, NumericData, reverse, Bool, ISG),
    KEL_ATTR(KELA_Numeric_SwapUpDown, NumericData, swapUpDown, Bool, ISG),
    KEL_ATTR(KELA_Numeric_SwapLeftRight, NumericData, swapLeftRight, Bool, ISG),
    KEL_ATTR(KELA_Numeric_MeasureAll, NumericData, measureAll, Bool, ISG),
    KEL_ATTR(KELA_Numeric_AutoReset, NumericData, autoReset, Bool, ISG),
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG made = kel::DoSuper(cl, obj, msg);
    if (!made) return 0;
    Object *o = reinterpret_cast<Object *>(made);
    NumericData *d = Num(cl, o);
    // Defaults go in before the tags so that the tags can replace them.
    d->max = 100;
    d->format = kDefaultFormat;
    const TagItem *tags = TagsOf(msg);
    kel::attr::Apply(kAttributes, o, d, tags, kel::attr::I);
    if (!tavro::FindTag(KELA_Numeric_Value, tags)) d->value = d->defaultValue;
    // Clamping waits until all tags are stored, so at creation the order of value, minimum and
    // maximum does not matter.
    d->value = Clamp(d, d->value);
    return made;
}

// Goes through the object instead of writing the field, so subclasses and the superclass see the
// change too. The tags live in a local array because Set writes into the list it is given.
void SetValue(Object *obj, LONG v, bool quiet = false) {
    TagItem tags[] = {{quiet ? ULONG(KELA_Notify_NoNotify) : ULONG(TAG_IGNORE), TRUE},
                      {KELA_Numeric_Value, ULONG(v)},
                      {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// Walks the tags in order and changes some in place, so the list must be writable. A value is
// clamped to the range known at that point: with max 100, value 150 followed by max 200 stores
// 100, while the reverse order stores 150.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    NumericData *d = Num(cl, obj);
    enum { None, Update, Complete } redraw = None;
    int countdown = 0;
    bool quietMin = false, quietMax = false;
    const TagItem *cursor = TagsOf(msg);
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (countdown > 0) countdown--;
        switch (t->ti_Tag) {
        case KELA_Notify_NoNotify:
            // The count is 1 at the very next tag and 0 after it, so the request for silence
            // reaches a minimum or maximum only if that tag follows directly.
            if (t->ti_Data) countdown = 2;
            break;
        case KELA_Numeric_Value: {
            const LONG c = Clamp(d, LONG(t->ti_Data));
            if (c == d->value) {
                // Hides an unchanged value from the superclass, so setting the same number again
                // does not look like a change.
                t->ti_Tag = TAG_IGNORE;
            } else {
                d->value = c;
                t->ti_Data = ULONG(c);
                if (redraw == None) redraw = Update;
            }
            break;
        }
        case KELA_Numeric_ValueNoRedraw: {
            const LONG c = Clamp(d, LONG(t->ti_Data));
            if (c != d->value) {
                d->value = c;
                // Renamed so that the superclass sees an ordinary value change; only the redraw is
                // left out.
                t->ti_Tag = KELA_Numeric_Value;
                t->ti_Data = ULONG(c);
            }
            break;
        }
        case KELA_Numeric_Min:
        case KELA_Numeric_Max: {
            const bool isMin = t->ti_Tag == KELA_Numeric_Min;
            (isMin ? d->min : d->max) = LONG(t->ti_Data);
            (isMin ? quietMin : quietMax) = countdown == 1;
            redraw = Complete;
            break;
        }
        // Only the pointer is kept, so the application's string has to stay valid as long as the
        // object may use it.
        case KELA_Numeric_Format:
        case KELA_Numeric_ZeroFormat:
            (t->ti_Tag == KELA_Numeric_Format ? d->format : d->zeroFormat) = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
            if (redraw == None) redraw = Update;
            break;
        default: kel::attr::Store(kAttributes, obj, d, t, kel::attr::S); break;
        }
    }
    // The value is checked against the range only after the whole list, so a move from 0..100 to
    // 200..300 passes through no half-changed range. A value of 80 then becomes 200 through a
    // nested set, which does its own redraw.
    if (redraw == Complete) {
        if (d->value < d->min) SetValue(obj, d->min, quietMin);
        else if (d->value > d->max) SetValue(obj, d->max, quietMax);
        else if (IsShown(obj)) KEL_Redraw(obj, kRedrawComplete);
    } else if (redraw == Update && IsShown(obj)) {
        KEL_Redraw(obj, kRedrawUpdate);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) { return kel::attr::Get(kAttributes, cl, obj, msg); }

// The result points into the object's own buffer and is overwritten by the next call, so a caller
// that needs two texts must copy the first.
ULONG Stringify(KELP_Class *cl, Object *obj, LONG v) {
    NumericData *d = Num(cl, obj);
    if (d->zeroFormat && v == 0) FormatNumber(d->text, sizeof d->text, d->zeroFormat, 0);
    else if (d->format) FormatNumber(d->text, sizeof d->text, d->format, v);
    else d->text[0] = 0;
    return reinterpret_cast<ULONG>(d->text);
}

// The scale arithmetic in 64 bits, so that no range overflows it; an empty range (max =
// min - 1) or an empty scale answers the scale's start instead of dividing by zero.
LONG ToScale(const NumericData *d, LONG smin, LONG smax) {
    const int64_t span = int64_t(smax) + 1 - smin, range = int64_t(d->max) + 1 - d->min;
    // Adding span / 2 aims at the middle of the value's share of the scale. With min 0, max 1 and
    // a scale of 0..99, the span is 100 and the range 2, so value 0 lands on 25 and value 1 on 75.
    int64_t p = range == 0 ? smin : (span * (int64_t(d->value) - d->min) + span / 2) / range + smin;
    if (p > smax) p = smax;
    if (p < smin) p = smin;
    return LONG(p);
}

// With exactEnds the lowest and highest values sit on the scale's ends instead of the middle of
// their shares. Reverse mirrors the result: on a scale of 0..99, position 25 becomes 74.
ULONG ValueToScale(KELP_Class *cl, Object *obj, Msg msg, bool exactEnds) {
    const NumericData *d = Num(cl, obj);
    const LONG smin = LONG(Word(msg, 1)), smax = LONG(Word(msg, 2));
    LONG p;
    if (exactEnds && d->value <= d->min) p = smin;
    else if (exactEnds && d->value >= d->max) p = smax;
    else p = ToScale(d, smin, smax);
    if (d->reverse) p = smin + smax - p;
    return ULONG(p);
}

ULONG ScaleToValue(KELP_Class *cl, Object *obj, Msg msg) {
    const NumericData *d = Num(cl, obj);
    const LONG smin = LONG(Word(msg, 1)), smax = LONG(Word(msg, 2));
    // The third argument is both input and output: it brings the position and is overwritten in
    // the message.
    LONG *position = reinterpret_cast<LONG *>(reinterpret_cast<ULONG *>(msg) + 3);
    const int64_t span = int64_t(smax) + 1 - smin, range = int64_t(d->max) + 1 - d->min;
    // Each value gets a nearly equal stretch of the scale: with 0..100 on a scale of 0..199,
    // position 100 gives 101 * 100 / 200 = 50 and position 199 gives 100. An empty scale takes the
    // maximum.
    int64_t v = span <= 0 ? d->max : range * (int64_t(*position) - smin) / span + d->min;
    if (v > d->max) v = d->max;
    if (v < d->min) v = d->min;
    *position = range == 0 ? smin : LONG(span * (int64_t(d->value) - d->min) / range + smin);
    return ULONG(d->reverse ? LONG(d->min + d->max - v) : LONG(v));
}

ULONG GetPixelSize(KELP_Class *cl, Object *obj, Msg msg) {
    const NumericData *d = Num(cl, obj);
    auto *width = reinterpret_cast<LONG *>(Word(msg, 1));
    auto *height = reinterpret_cast<LONG *>(Word(msg, 2));
    TextFont *font = reinterpret_cast<TextFont *>(Word(msg, 3));
    const KEL_AreaData *a = Data(obj);
    if (!font) font = a->mad_Font;
    LONG w = 0, h = 0;
    auto measure = [&](LONG v) {
        // Skips samples that fall outside a short range, such as min + 1 when minimum and maximum
        // are equal.
        if (v < d->min || v > d->max) return;
        const auto *text = reinterpret_cast<CONST_STRPTR>(kel::DoMethod(obj, KELM_Numeric_Stringify, v));
        // The packed result carries the width in its low 16 bits and the height in its high 16
        // bits.
        const ULONG dim = KELP_TextDimA(a->mad_RenderInfo, font, text, LONG(strlen(text)), nullptr, nullptr);
        if (LONG(dim & 0xffff) > w) w = LONG(dim & 0xffff);
        if (LONG(dim >> 16) > h) h = LONG(dim >> 16);
    };
    if (d->measureAll) {
        // The 64-bit counter lets the loop end even when the maximum is the largest LONG. Each
        // value costs one Stringify call, so a wide range is slow.
        for (int64_t v = d->min; v <= d->max; v++) measure(LONG(v));
    } else {
        const LONG m = LONG((int64_t(d->min) + d->max) / 2);
        // A sample instead of the full range: for 0..100 it measures 0, 100, 1, 99, 50, 49 and 52.
        // Wider text elsewhere is missed unless measureAll is set.
        for (LONG v : {d->min, d->max, d->min + 1, d->max - 1, m, m - 1, m + 2}) measure(v);
    }
    if (width) *width = w;
    if (height) *height = h;
    return 0;
}

ULONG Step(Object *obj, NumericData *d, int64_t amount) {
    // The sum is formed in 64 bits, so a step beyond the LONG limits is clamped and does not wrap
    // around.
    int64_t v = int64_t(d->value) + amount;
    if (v > d->max) v = d->max;
    if (v < d->min) v = d->min;
    SetValue(obj, LONG(v));
    return 0;
}

// The toolkit key after the swap settings.
LONG Swapped(const NumericData *d, LONG key) {
    // The keys come in pairs of an even number and the next odd one, so flipping the lowest bit
    // exchanges them: 2 with 3, 4 with 5, 6 with 7.
    if (d->swapUpDown && key >= 2 && key <= 7) return key ^ 1;
    if (d->swapLeftRight && key >= 8 && key <= 13) return key ^ 1;
    return key;
}

ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    NumericData *d = Num(cl, obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    LONG key = LONG(Word(msg, 2));
    // A wheel turn over the object replaces the key with a single step, so it also follows the
    // swap and reverse settings below.
    if (const IntuiWheelData *wheel = WheelOf(im); wheel && Inside(obj, im->MouseX, im->MouseY)) {
        if (wheel->WheelY < 0 || wheel->WheelX < 0) key = 3;
        else if (wheel->WheelY || wheel->WheelX) key = 2;
    }
    ULONG result = 0;
    // Any key other than -1 is answered with 1, even if the switch has no case for it.
    if (key != -1) {
        result = 1;
        const int64_t width = int64_t(d->max) - d->min;
        // The page step grows with the range: 0..10 steps by 1, 0..100 by 10, 0..5000 by 100 and
        // 0..50000 by 1000.
        LONG small = 1, page = width <= 10 ? 1 : width <= 1000 ? 10 : width <= 10000 ? 100 : 1000;
        // Negative amounts turn Decrease into an increase and the other way round, so only the two
        // end keys need their own reverse test.
        if (d->reverse) small = -small, page = -page;
        switch (Swapped(d, key)) {
        case 1: kel::DoMethod(obj, KELM_Numeric_SetDefault); break;
        case 2: case 8: kel::DoMethod(obj, KELM_Numeric_Decrease, small); break;
        case 3: case 9: kel::DoMethod(obj, KELM_Numeric_Increase, small); break;
        case 4: case 10: kel::DoMethod(obj, KELM_Numeric_Decrease, page); break;
        case 5: case 11: kel::DoMethod(obj, KELM_Numeric_Increase, page); break;
        case 6: case 12: SetValue(obj, d->reverse ? d->max : d->min); break;
        case 7: case 13: SetValue(obj, d->reverse ? d->min : d->max); break;
        default: break;
        }
    }
    const UBYTE shortcut = Data(obj)->mad_ControlChar;
    if (im && im->Class == IDCMP_RAWKEY && shortcut && KELP_IMsgToChar(im, 0, kShiftQualifiers) == LONG(shortcut)) {
        const bool down = (im->Qualifier & kShiftQualifiers) != 0;
        // Shift steps down and the plain key up; reverse exchanges the two, so shift with reverse
        // adds 1.
        Step(obj, d, (down != bool(d->reverse)) ? -1 : 1);
        result = 1;
    }
    return result;
}

} // namespace

namespace kel::gadgets {

// The format comes from the application, so each conversion is rebuilt in spec to match the one
// argument passed. For %s the percent sign and the s are copied as text, and the value is never
// taken for a pointer. The size must be at least 1, as the end mark is written in every case.
void FormatNumber(char *out, ULONG size, CONST_STRPTR format, LONG value) {
    ULONG n = 0;
    auto put = [&](const char *s, size_t len) {
        for (size_t k = 0; k < len && n + 1 < size; k++) out[n++] = s[k];
    };
    for (const char *p = format; *p;) {
        if (*p != '%') {
            put(p++, 1);
            continue;
        }
        const char *start = p++;
        if (*p == '%') {
            put(p++, 1);
            continue;
        }
        // The length limits below leave room for the conversion letters: at most 20 characters,
        // then l, the letter and the end mark make 23 of 24. Digits beyond a limit make the
        // conversion plain text.
        char spec[24] = "%";
        size_t len = 1;
        while (*p && strchr("-+ #0", *p) && len < 8) spec[len++] = *p++;
        while (*p >= '0' && *p <= '9' && len < 14) spec[len++] = *p++;
        if (*p == '.') {
            spec[len++] = *p++;
            while (*p >= '0' && *p <= '9' && len < 20) spec[len++] = *p++;
        }
        while (*p == 'l' || *p == 'h') p++;
        // The end of the string needs its own test, because strchr also finds the terminating
        // zero.
        if (!*p || !strchr("diouxXc", *p)) {
            // Not an integer conversion (or one this value cannot feed): shown as text.
            put(start, size_t(p - start));
            continue;
        }
        char piece[64];
        if (*p == 'c') {
            spec[len++] = 'c';
            spec[len] = 0;
            snprintf(piece, sizeof piece, spec, int(value & 0xff));
        } else {
            // The length letters of the format were skipped; a single l is put back to fit the
            // long argument, so %d, %hd and %ld give the same result.
            spec[len++] = 'l';
            spec[len++] = *p;
            spec[len] = 0;
            snprintf(piece, sizeof piece, spec, long(value));
        }
        p++;
        // strlen counts what is really in the buffer; snprintf's own result would also count
        // characters cut off from a very wide field.
        put(piece, strlen(piece));
    }
    out[n] = 0;
}

} // namespace kel::gadgets

ULONG NumericGetSize() { return sizeof(NumericData); }

ULONG NumericDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    NumericData *d = nullptr;
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup:
        if (!kel::DoSuper(cl, obj, msg)) return FALSE;
        // The node is part of the instance data and joins the window's list only after the
        // superclass's setup has succeeded.
        AddHandler(obj, cl, &Num(cl, obj)->handler, -1, KELEHF_ONLYWHENSHOWN, kEvents);
        return TRUE;
    case KELM_Area_Cleanup:
        // RemHandler finds the window through the object, so it runs before the superclass's
        // cleanup.
        RemHandler(obj, &Num(cl, obj)->handler);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    case KELM_Numeric_Increase: d = Num(cl, obj); return Step(obj, d, LONG(Word(msg, 1)));
    case KELM_Numeric_Decrease:
        d = Num(cl, obj);
        // Negated in 64 bits, because the lowest LONG has no positive counterpart.
        return Step(obj, d, -int64_t(LONG(Word(msg, 1))));
    case KELM_Numeric_SetDefault: d = Num(cl, obj); SetValue(obj, Clamp(d, d->defaultValue)); return 0;
    case KELM_Numeric_SetAutoReset:
        d = Num(cl, obj);
        if (d->autoReset) SetValue(obj, d->defaultValue);
        return 0;
    case KELM_Numeric_Stringify: return Stringify(cl, obj, LONG(Word(msg, 1)));
    // Sent as a method, so a subclass's own Stringify is used here as well.
    case KELM_Numeric_StringifyValue: return kel::DoMethod(obj, KELM_Numeric_Stringify, Num(cl, obj)->value);
    case KELM_Numeric_ValueToScale: return ValueToScale(cl, obj, msg, false);
    case KELM_Numeric_ValueToScale2: return ValueToScale(cl, obj, msg, true);
    case KELM_Numeric_ScaleToValue: return ScaleToValue(cl, obj, msg);
    case KELM_Numeric_GetPixelSize: return GetPixelSize(cl, obj, msg);
    case KELM_Area_Import: return KELP_ImportNumber(obj, msg, KELA_Numeric_Value);
    case KELM_Area_Export: return KELP_ExportNumber(obj, msg, KELA_Numeric_Value);
    default: return kel::DoSuper(cl, obj, msg);
    }
}
