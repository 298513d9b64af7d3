// Lamp.kcc: a small square status light: one of twelve configurable colours, explicit RGB
// guns or a pen spec text; seven sizes. Deep screens draw the exact colour, others a pen.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <graphics/rastport.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>

namespace {

// Also the dividing line in KELA_Lamp_Color: 0 to 11 is a colour index, anything from 12 up is
// taken as the address of three ULONGs.
constexpr ULONG kColours = 12;

struct Guns {
    ULONG red, green, blue;
};

// Per-object state. The guns hold the current colour at 32 bits each, and penSpec is the text a
// pen is obtained from. direct says the guns may be drawn as they are; setUp is 1 between Setup
// and Cleanup, the only time a pen is held; pen is -1 when there is none.
struct LampData {
    ULONG sizeType, colourType, colourIndex;
    ULONG red, green, blue;
    char penSpec[32];
    WORD setUp, direct;
    LONG pen;
    Guns table[kColours];
};

// Repeats the byte through all 32 bits, so 0xE0 becomes 0xE0E0E0E0 and 0xFF a full gun.
constexpr ULONG Gun(UBYTE b) { return ULONG(b) * 0x01010101u; }
constexpr Guns kDefaultColours[kColours] = {
    {Gun(0x00), Gun(0x00), Gun(0x00)}, {Gun(0x00), Gun(0xFF), Gun(0x00)}, {Gun(0xE0), Gun(0x40), Gun(0x40)},
    {Gun(0xB4), Gun(0x00), Gun(0x00)}, {Gun(0xFF), Gun(0x00), Gun(0x00)}, {Gun(0x5F), Gun(0x71), Gun(0x54)},
    {Gun(0xFF), Gun(0xA9), Gun(0x97)}, {Gun(0xFF), Gun(0x7A), Gun(0x00)}, {Gun(0xFF), Gun(0x00), Gun(0xFF)},
    {Gun(0x00), Gun(0x6E), Gun(0xBB)}, {Gun(0x5A), Gun(0xAA), Gun(0xB7)}, {Gun(0xFF), Gun(0xFF), Gun(0x00)},
};
constexpr LONG kSizes[] = {3, 4, 5, 6, 7, 8, 9};

LampData *Data(KELP_Class *cl, Object *obj) { return static_cast<LampData *>(INST_DATA(cl, obj)); }

// A type past the table gives 7 pixels. sizeType is unsigned, so a negative value passed in lands
// there too.
LONG Pixels(const LampData *d) { return d->sizeType < 7 ? kSizes[d->sizeType] : 7; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Up to max hexadecimal digits from text, stopping at the first that is not one.
ULONG HexValue(const char *text, int max) {
    // Eight digits fill a ULONG exactly, so callers pass no more than 8. The terminating zero is
    // not a digit and ends the loop, which keeps short texts within bounds.
    ULONG v = 0;
    for (int i = 0; i < max && HexDigit(text[i]) >= 0; i++) v = v << 4 | ULONG(HexDigit(text[i]));
    return v;
}

// A colour text: "rRRGGBB" (top bytes), "rRRRRRRRR,GGGGGGGG,BBBBBBBB" (whole guns); anything
// else is black. A short pair with a non-digit counts as 0.
Guns Parse(const char *text) {
    if (*text == 'r') text++;
    Guns g = {0, 0, 0};
    const size_t n = strlen(text);
    // Puts the byte in the top of the gun only: "rFF8000" gives 0xFF000000, 0x80000000 and 0,
    // where Gun would repeat the byte.
    auto pair = [&](int at) {
        const int hi = HexDigit(text[at]), lo = HexDigit(text[at + 1]);
        return hi < 0 || lo < 0 ? 0u : ULONG(hi << 4 | lo) << 24;
    };
    if (n == 6) {
        g = {pair(0), pair(2), pair(4)};
    } else if (n >= 8) {
        // The guns start at 0, 9 and 18, one separator apart; the separators themselves are not
        // checked. The length tests ensure a later gun is read only when all its eight places
        // exist, otherwise it stays 0.
        g.red = HexValue(text, 8);
        if (n > 16) g.green = HexValue(text + 9, 8);
        if (n > 25) g.blue = HexValue(text + 18, 8);
    }
    return g;
}

// Needs mad_RenderInfo, so it is called only from Setup or while setUp is 1. It overwrites pen
// without releasing it, hence DropPen comes first in Apply.
void TakePen(Object *obj, LampData *d) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    if ((ri->Flags & KELRIF_DIRECTCOLOUR) && d->direct) return;
    // Types 0 and 1 are defined by their guns, so the spec is written afresh from them; type 2
    // keeps the caller's text. The result is 27 characters and fits penSpec.
    if (d->colourType == 0 || d->colourType == 1)
        snprintf(d->penSpec, sizeof d->penSpec, "r%08lx,%08lx,%08lx", (unsigned long)d->red, (unsigned long)d->green,
                 (unsigned long)d->blue);
    d->pen = IKELMaster->KEL_ObtainPen(ri, d->penSpec, 0);
}

// Resetting to -1 makes a second call harmless and leaves no stale pen when TakePen then returns
// early for a direct colour.
void DropPen(Object *obj, LampData *d) {
    if (d->pen != -1) IKELMaster->KEL_ReleasePen(KEL_AREADATA(obj)->mad_RenderInfo, d->pen);
    d->pen = -1;
}

void SetGuns(LampData *d, const Guns &g) {
    d->red = g.red;
    d->green = g.green;
    d->blue = g.blue;
    d->direct = 1;
}

// Stores all tags first and acts on the display once at the end, so several colour tags in one
// call cost one pen change and one redraw.
void Apply(Object *obj, LampData *d, const TagItem *tags) {
    bool sized = false, coloured = false;
    LONG newType = -1;
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Lamp_Type: d->sizeType = t->ti_Data; sized = true; break;
        case KELA_Lamp_Color:
            if (t->ti_Data < kColours) {
                d->colourIndex = t->ti_Data;
                SetGuns(d, kDefaultColours[t->ti_Data]);
                newType = 0;
            } else {
                const auto *g = reinterpret_cast<const ULONG *>(t->ti_Data);
                SetGuns(d, {g[0], g[1], g[2]});
                newType = 1;
            }
            coloured = true;
            break;
        case KELA_Lamp_Red: d->red = t->ti_Data; d->direct = 1; newType = 1; coloured = true; break;
        case KELA_Lamp_Green: d->green = t->ti_Data; d->direct = 1; newType = 1; coloured = true; break;
        case KELA_Lamp_Blue: d->blue = t->ti_Data; d->direct = 1; newType = 1; coloured = true; break;
        case KELA_Lamp_PenSpec:
            if (const char *text = reinterpret_cast<const char *>(t->ti_Data)) {
                strncpy(d->penSpec, text, sizeof d->penSpec - 1);
                // strncpy writes no terminator when the text fills the space; longer texts are cut
                // to 31 characters.
                d->penSpec[sizeof d->penSpec - 1] = 0;
                SetGuns(d, Parse(d->penSpec));
            } else {
                d->direct = 0;
            }
            newType = 2;
            coloured = true;
            break;
        case KELA_Lamp_ColorType: d->colourType = t->ti_Data; break;
        }
    }
    // Sends OM_SET to this object again, so Apply runs nested with just the type tag; that leaves
    // newType at -1 and the recursion ends. It must precede TakePen, which reads colourType, and
    // it overrides a type given in the same tag list.
    if (newType >= 0) IIntuition->SetAttrs(obj, KELA_Lamp_ColorType, ULONG(newType), TAG_DONE);
    // Before Setup there is no pen or layout to update; the stored values are used once Setup
    // runs.
    if (!d->setUp) return;
    if (coloured) {
        DropPen(obj, d);
        TakePen(obj, d);
    }
    if (sized) {
        // A new size needs a new layout, so the nearest enclosing group is put through a change.
        // ExitChange is sent only if InitChange succeeded, and a lamp without a group above it is
        // left as it is.
        for (Object *up = KEL_NOTIFYDATA(obj)->nd_Parent; up; up = KEL_NOTIFYDATA(up)->nd_Parent)
            if (KEL_AREADATA(up)->mad_Flags & KELADF_GROUP) {
                if (kel::DoMethod(up, KELM_Group_InitChange)) kel::DoMethod(up, KELM_Group_ExitChange);
                break;
            }
    } else if (coloured) {
        IKELMaster->KEL_Redraw(obj, 2);
    }
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *made = DoSuperNew(cl, obj, KELA_Area_FrameType, reinterpret_cast<ULONG>("210000"), TAG_MORE,
                              reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) return 0;
    LampData *d = Data(cl, made);
    memset(d, 0, sizeof *d);
    d->sizeType = 2;
    // 0 is a valid pen number, so the cleared memory would not mean "none". This has to be set
    // before Apply.
    d->pen = -1;
    Apply(made, d, given);
    return reinterpret_cast<ULONG>(made);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    LampData *d = Data(cl, obj);
    ULONG *store = get->opg_Storage;
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, store, KEL_PLUGIN_VERSION, 34)) return 1;
    if (!store) return kel::DoSuper(cl, obj, msg);
    switch (get->opg_AttrID) {
    case KELA_Lamp_Type: *store = d->sizeType; return 1;
    // Writes three ULONGs, so the caller's storage must have room for all of them.
    case KELA_Lamp_Color: store[0] = d->red, store[1] = d->green, store[2] = d->blue; return 1;
    case KELA_Lamp_ColorType: *store = d->colourType; return 1;
    case KELA_Lamp_Red: *store = d->red; return 1;
    case KELA_Lamp_Green: *store = d->green; return 1;
    case KELA_Lamp_Blue: *store = d->blue; return 1;
    // Hands out the object's own buffer, not a copy: the text changes with later colour settings
    // and is gone with the object.
    case KELA_Lamp_PenSpec: *store = reinterpret_cast<ULONG>(d->penSpec); return 1;
    }
    return kel::DoSuper(cl, obj, msg);
}

// The superclass goes first, and if it fails nothing has been acquired here. Each colour comes
// from the configuration if it has a text for it, else from the built-in table.
ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    LampData *d = Data(cl, obj);
    for (ULONG i = 0; i < kColours; i++) {
        ULONG text = 0;
        if (kel::DoMethod(obj, KELM_Notify_GetConfigItem, KELC_Lamp_Color0 + i, &text) && text)
            d->table[i] = Parse(reinterpret_cast<const char *>(text));
        else
            d->table[i] = kDefaultColours[i];
    }
    // Only an indexed colour follows the configuration; explicit guns and pen specs stay. It must
    // come before TakePen, which builds the spec from these guns.
    if (d->colourType == 0) SetGuns(d, d->table[d->colourIndex < kColours ? d->colourIndex : 0]);
    TakePen(obj, d);
    d->setUp = 1;
    return 1;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    if (!(reinterpret_cast<const ULONG *>(msg)[1] & 3)) return 0;
    const LampData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    // The same test as in TakePen: where it holds no pen was obtained, so the two conditions must
    // stay alike. The top byte of each gun forms 0xRRGGBB, so the default colour 2 is drawn as
    // 0xE04040.
    if ((ri->Flags & KELRIF_DIRECTCOLOUR) && d->direct)
        IGraphics->SetRastPortAttrsTags(rp, RPTAG_APenColor, (d->red >> 24) << 16 | (d->green >> 24) << 8 | d->blue >> 24,
                                        TAG_END);
    else
        IGraphics->SetAPen(rp, ULONG(d->pen) & 0xFF);
    const LONG left = a->mad_Left + a->mad_AddLeft, top = a->mad_Top + a->mad_AddTop;
    // FillRastRect includes both corners, hence the -1: a 5 pixel lamp at left 10 fills columns 10
    // to 14.
    IGraphics->FillRastRect(rp, WORD(left), WORD(top), WORD(left + a->mad_Width - a->mad_SubWidth - 1),
                            WORD(top + a->mad_Height - a->mad_SubHeight - 1));
    return 0;
}

ULONG Lamp_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    // Breaks rather than returns, so the superclass still sees the tags for its own attributes.
    case OM_SET: Apply(obj, Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Lamp_SetRGB:
        // One SetAttrs for all three guns leads to a single redraw through Apply.
        IIntuition->SetAttrs(obj, KELA_Lamp_Red, w[1], KELA_Lamp_Green, w[2], KELA_Lamp_Blue, w[3], KELA_Lamp_ColorType,
                             1, TAG_DONE);
        return 1;
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: {
        LampData *d = Data(cl, obj);
        // Releases the pen before the superclass's cleanup below, as DropPen still needs the
        // render info. Clearing setUp stops later attribute changes from obtaining a pen.
        if (d->setUp) {
            DropPen(obj, d);
            d->setUp = 0;
        }
        break;
    }
    case KELM_Area_AskMinMax: {
        kel::DoSuper(cl, obj, msg);
        auto *mm = reinterpret_cast<KEL_MinMax *>(w[1]);
        // Added to all six limits after the superclass has filled them in, so the lamp cannot be
        // resized: type 2 adds 5 to each.
        const WORD n = WORD(Pixels(Data(cl, obj)));
        for (WORD *f : {&mm->MinWidth, &mm->MinHeight, &mm->MaxWidth, &mm->MaxHeight, &mm->DefWidth, &mm->DefHeight})
            *f = WORD(*f + n);
        return 0;
    }
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// The 34 is also written out in Get's version answer, so both have to change together.
KEL_PLUGIN_KCC("Lamp.kcc", 34, "Area.kel", LampData, Lamp_Dispatcher, "Lamp.kcp")
