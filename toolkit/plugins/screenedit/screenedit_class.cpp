// Screenedit.kel: the editor of one public-screen description. It opens no window and
// saves nothing: the public-screen list shows it in its own window, hands it a record
// and reads the edited record back. Every field the editor has no control for passes
// through unchanged from the record last shown.
#include "screenedit.h"
#include <kel/kellocale.h>
#include <kel/object.h>
#include <graphics/displayinfo.h>
#include <libraries/asl.h>
#include <libraries/gadtools.h>
#include <exec/memory.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>

// Builds a Group.kel subclass whose child objects hold one KEL_PubScreenDesc for editing. New
// makes the children, ties their changes to KELM_Screenedit_Update and loads a first record;
// SetScreen copies a record and spreads it over the children, and GetScreen starts from that copy
// and overwrites the parts the children hold. Update turns a change in one child into new limits,
// sizes or disabled states of others, and a busy flag stops it from answering changes the code
// makes itself. OpenShared has to succeed before New runs, because it prepares the store, the
// translated tables and the private classes.
#define SCREENEDIT_REVISION 355

namespace kel::screenedit {

// SetScreen and ApplyPreset ask this object for the default record. OpenShared sets it at the
// first open and CloseShared clears it at the last close.
Object *gStore = nullptr;

namespace {

// The order is shared with the flags arrays in SetScreen and GetScreen, which are indexed by these
// values; a new box needs its entry at the same place in both.
enum Box { kAutoScroll, kNoDrag, kExclusive, kInterleaved, kBehind, kCompositing, kLikeDesktop, kBoxCount };
constexpr int kColourFields = KEL_PUBSCREEN_COLOURS;

// New fills a local one of these first and copies it here once the object exists. The children
// belong to the object tree, while presets is disposed by this class itself. The font and
// background members are the Askpop.kel objects around the string fields, not the string fields.
struct ScreeneditData {
    Object *name, *title, *font, *background;
    Object *boxes[kBoxCount];
    Object *mode, *overscan, *width, *height, *depth, *defaultSize;
    Object *colours[kColourFields];
    Object *pens[KEL_PUBSCREEN_PENS];
    Object *presets;
    Object *info;
    // Nonzero while the code itself sets the children; Update returns at once then.
    LONG busy;
    // The mode ID last worked out from the mode text. A change of overscan alone reuses it without
    // reading the text again.
    ULONG currentMode;
    // The whole record from the last SetScreen. GetScreen reads it but does not write to it, so
    // edits live only in the children until they are read out.
    KEL_PubScreenDesc copy;
    // The background picker is given the address of this hook, so it has to live in the instance
    // data and not in the local copy that New works with.
    Hook backgroundHook;
};

// ---- the static tables, translated at the first open ----

constexpr LONG kOverscanTexts[] = {434, 435, 436, 437};
// Four texts and the null that ends the list; gPages likewise has three and a null.
CONST_STRPTR gOverscan[5];
constexpr LONG kPageTexts[] = {405, 406, 407};
CONST_STRPTR gPages[4];

// Entry k here belongs to entry k of kPresetData. -1 stands for a separator bar, and entry 0 is
// the menu title, so the data at both places is only a filler.
constexpr LONG kPresetTexts[] = {422, 433, -1, 432, 423, 424, 425, 426, 427, 428, 429, 430, 431};
constexpr ULONG kPresetData[] = {0, 10, 0, 9, 0, 1, 2, 3, 4, 5, 6, 7, 8};
// The first number after the ten palettes, so ApplyPreset can tell it from a palette index by u <
// 10.
constexpr ULONG kCloneDesktop = 10;
NewMenu gPresetMenu[14];
bool gTranslated = false;

// Eight 8-bit colours per palette; each byte fills all four of a gun's bytes.
constexpr ULONG kPalettes[10][kColourFields] = {
    {0xaaaaaa, 0x000000, 0xffffff, 0x6688bb, 0xee4444, 0x55dd55, 0x0044dd, 0xee9900},
    {0xccccbb, 0x000033, 0xffffff, 0x99aabb, 0xee4444, 0x55dd55, 0xe0f088, 0x0044dd},
    {0x55bbaa, 0x000022, 0xeeeeff, 0x5577aa, 0xf6f600, 0x6251f0, 0x00f000, 0xf03010},
    {0xaa9988, 0x332211, 0xffeeee, 0xffddbb, 0xee4444, 0x55dd55, 0xcfdbff, 0x0044dd},
    {0x88aacc, 0x000022, 0xffffff, 0xffcc99, 0x0000f0, 0xf92121, 0x52f276, 0xdfa526},
    {0x99bbdd, 0x000022, 0xffffff, 0x6688bb, 0xb2deff, 0xffa11c, 0xf04487, 0xbfff90},
    {0xbbaa99, 0x000022, 0xffffff, 0x6688bb, 0xee4444, 0x55dd55, 0x0044dd, 0xee9900},
    {0x88aacc, 0x000022, 0xffffff, 0xee9977, 0xd9ff09, 0xf02d31, 0x38f238, 0x4449f0},
    {0xcc9999, 0x000022, 0xffeeee, 0xbb6677, 0xe0f088, 0x7946e8, 0x60c752, 0x89eac8},
    {0x959595, 0x000000, 0xffffff, 0x3b67a2, 0x7b7b7b, 0xafafaf, 0xaa907c, 0xffa997},
};

void Translate() {
    for (int k = 0; k < 4; k++) gOverscan[k] = LocaleText(kOverscanTexts[k]);
    gOverscan[4] = nullptr;
    for (int k = 0; k < 3; k++) gPages[k] = LocaleText(kPageTexts[k]);
    gPages[3] = nullptr;
    for (int k = 0; k < 13; k++) {
        NewMenu &m = gPresetMenu[k];
        m = NewMenu{};
        m.nm_Type = k == 0 ? NM_TITLE : NM_ITEM;
        m.nm_Label = kPresetTexts[k] < 0 ? NM_BARLABEL : LocaleText(kPresetTexts[k]);
        // ApplyPreset reads this number back from the chosen item to find the palette.
        m.nm_UserData = reinterpret_cast<APTR>(kPresetData[k]);
    }
    gPresetMenu[13] = NewMenu{};
    gPresetMenu[13].nm_Type = NM_END;
    gTranslated = true;
}

// ---- helpers ----

ULONG Attr(Object *o, ULONG attr) {
    // Starting from zero makes a null object read as 0. GetScreen relies on that for the pen slots
    // that have no field.
    ULONG v = 0;
    if (o) IIntuition->GetAttr(attr, o, &v);
    return v;
}

const char *TextOf(Object *o) {
    // No copy is made: the pointer is the one the object hands out. A null becomes the empty text,
    // so callers can parse or copy the result without a test.
    const auto *t = reinterpret_cast<const char *>(Attr(o, KELA_String_Contents));
    return t ? t : "";
}

void SetText(Object *o, const char *t) { IIntuition->SetAttrs(o, KELA_String_Contents, ULONG(t), TAG_DONE); }

// A record's text field, which need not hold a terminator, as a terminated text.
template <size_t N> void SetField(Object *o, const char (&field)[N]) {
    // One byte more than the field, so that a field filled to its last byte still gets a
    // terminator.
    char t[N + 1];
    memcpy(t, field, N);
    t[N] = 0;
    SetText(o, t);
}

// Clears the whole field first, then copies at most N - 1 characters. The last byte therefore
// stays zero and no bytes of the older text remain behind a shorter one: a 32-byte field takes up
// to 31 characters.
template <size_t N> void GetField(Object *o, char (&field)[N]) {
    memset(field, 0, N);
    strncpy(field, TextOf(o), N - 1);
}

void SetNumber(Object *o, LONG v) { kel::DoMethod(o, KELM_Notify_SetAsString, KELA_String_Contents, ULONG("%ld"), ULONG(v)); }

// An empty text gives 0, and parsing stops at the first character that is not a digit.
LONG NumberOf(Object *o) { return LONG(strtoul(TextOf(o), nullptr, 10)); }

void Disable(std::initializer_list<Object *> objs, bool off) {
    for (Object *o : objs) IIntuition->SetAttrs(o, KELA_Area_Disabled, ULONG(off), TAG_DONE);
}

// A pen value names a colour field: 0..3 the first four, -4..-1 the last four; any
// other value the first.
int FieldOfPen(LONG pen) {
    // Only the low byte counts, read as signed: -4 kept as a long and the byte value 0xfc both
    // give -4. The type is spelled signed char because the sign of plain char depends on the
    // platform.
    const LONG p = static_cast<signed char>(pen & 0xff);
    if (p >= 0 && p <= 3) return int(p);
    // -4 gives field 4 and -1 gives field 7. GetScreen does the reverse through the user data of
    // the fields.
    if (p >= -4 && p <= -1) return int(p + 8);
    return 0;
}

// ---- exchange and updates ----

ULONG Update(Object *obj, ScreeneditData *d, ULONG reason);

ULONG SetScreen(Object *obj, ScreeneditData *d, const KEL_PubScreenDesc *desc) {
    // A null record means the store's default one, which is how an editor created without
    // KELA_Screenedit_Desc gets its first contents.
    if (!desc) desc = reinterpret_cast<const KEL_PubScreenDesc *>(kel::DoMethod(gStore, KELM_Screenspace_Default));
    if (!desc) return 0;
    // The copy is taken before the children are set, and everything below reads from it, including
    // the colour triples passed by address.
    memcpy(&d->copy, desc, sizeof d->copy);
    const KEL_PubScreenDesc &c = d->copy;
    // Each SetAttrs below can fire a notification set up in New. Without the flag the new mode
    // text would make Update replace the width and height with those of the overscan area.
    d->busy = 1;
    SetField(d->name, c.psd_Name);
    SetField(d->title, c.psd_Title);
    SetField(d->font, c.psd_Font);
    SetField(d->background, c.psd_Background);
    const UWORD flags[kBoxCount] = {c.psd_AutoScroll, c.psd_NoDrag,   c.psd_Exclusive, c.psd_Interleaved,
                                    c.psd_Behind,     c.psd_Compositing, c.psd_LikeDesktop};
    for (int b = 0; b < kBoxCount; b++) IIntuition->SetAttrs(d->boxes[b], KELA_Area_Selected, ULONG(flags[b] != 0), TAG_DONE);
    char mode[48];
    ModeText(c.psd_ModeID, mode, sizeof mode);
    SetText(d->mode, mode);
    SetNumber(d->width, c.psd_Width);
    SetNumber(d->height, c.psd_Height);
    IIntuition->SetAttrs(d->depth, KELA_Numeric_Value, ULONG(c.psd_Depth), TAG_DONE);
    IIntuition->SetAttrs(d->overscan, KELA_Cycle_Active, ULONG(c.psd_Overscan), TAG_DONE);
    for (int k = 0; k < kColourFields; k++)
        IIntuition->SetAttrs(d->colours[k], KELA_Inkview_RGB, ULONG(c.psd_Colours[k]), TAG_DONE);
    // A pen field shows a colour by referring to one of the eight colour fields, not by holding a
    // colour of its own. Slots without a field are skipped and keep their value in the copy.
    for (int p = 0; p < KEL_PUBSCREEN_PENS; p++)
        if (d->pens[p])
            IIntuition->SetAttrs(d->pens[p], KELA_Inkview_Reference, ULONG(d->colours[FieldOfPen(c.psd_Pens[p])]), TAG_DONE);
    d->busy = 0;
    // Done once the flag is down, or Update would return early. Reason 0 sets the limits for the
    // mode but leaves the width and height of the record as they are.
    Update(obj, d, 0);
    return 0;
}

ULONG GetScreen(ScreeneditData *d, KEL_PubScreenDesc *desc) {
    if (!desc) return 0;
    // Starting from the copy carries over whatever has no control here, such as the pen slots
    // without a field. The caller's buffer is overwritten completely, so nothing it held before
    // survives.
    memcpy(desc, &d->copy, sizeof *desc);
    GetField(d->name, desc->psd_Name);
    GetField(d->title, desc->psd_Title);
    GetField(d->font, desc->psd_Font);
    GetField(d->background, desc->psd_Background);
    UWORD *flags[kBoxCount] = {&desc->psd_AutoScroll, &desc->psd_NoDrag,     &desc->psd_Exclusive, &desc->psd_Interleaved,
                               &desc->psd_Behind,     &desc->psd_Compositing, &desc->psd_LikeDesktop};
    for (int b = 0; b < kBoxCount; b++) *flags[b] = Attr(d->boxes[b], KELA_Area_Selected) ? 1 : 0;
    // A text that names no mode stores the invalid ID.
    desc->psd_ModeID = ModeOfText(TextOf(d->mode));
    desc->psd_Width = NumberOf(d->width);
    desc->psd_Height = NumberOf(d->height);
    desc->psd_Depth = LONG(Attr(d->depth, KELA_Numeric_Value));
    desc->psd_Overscan = LONG(Attr(d->overscan, KELA_Cycle_Active));
    for (int k = 0; k < kColourFields; k++)
        if (const auto *rgb = reinterpret_cast<const ULONG *>(Attr(d->colours[k], KELA_Inkview_RGB)))
            memcpy(desc->psd_Colours[k], rgb, sizeof desc->psd_Colours[k]);
    // Turns the colour field a pen refers to back into a pen value. User data 1 to 4 gives 0 to 3,
    // and 5 to 8 gives -4 to -1: the sixth field has user data 6, and 6 - 9 = -3, which FieldOfPen
    // maps to index 5 again. A pen value outside both ranges was shown as the first field and so
    // comes back as 0.
    for (int p = 0; p < KEL_PUBSCREEN_PENS; p++) {
        auto *ref = reinterpret_cast<Object *>(Attr(d->pens[p], KELA_Inkview_Reference));
        if (!ref) continue;
        const LONG u = LONG(Attr(ref, KELA_Notify_UserData));
        if (u >= 1 && u <= 4) desc->psd_Pens[p] = u - 1;
        else if (u >= 5 && u <= 8) desc->psd_Pens[p] = u - 9;
    }
    return ULONG(desc);
}

// Both ends belong to the rectangle, so 0 to 639 is 640 pixels. The values are widened before the
// subtraction, so it cannot overflow a WORD.
LONG Span(WORD lo, WORD hi) { return LONG(hi) - LONG(lo) + 1; }

bool SameRect(const Rectangle &a, const Rectangle &b) {
    return a.MinX == b.MinX && a.MinY == b.MinY && a.MaxX == b.MaxX && a.MaxY == b.MaxY;
}

void Limits(ScreeneditData *d, ULONG reason) {
    IIntuition->SetAttrs(d->info, KELA_DispIDinfo_DisplayID, d->currentMode, TAG_DONE);
    DimensionInfo dims{};
    // A result of 0 means there are no dimensions for this mode, as for the invalid ID. The size,
    // depth and overscan controls are then disabled and their values left alone.
    if (!IGraphics->GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, d->currentMode)) {
        Disable({d->width, d->height, d->depth, d->overscan}, true);
        return;
    }
    IIntuition->SetAttrs(d->width, KELA_Pixelsize_Min, ULONG(dims.MinRasterWidth), KELA_Pixelsize_Max,
                         ULONG(dims.MaxRasterWidth), TAG_DONE);
    IIntuition->SetAttrs(d->height, KELA_Pixelsize_Min, ULONG(dims.MinRasterHeight), KELA_Pixelsize_Max,
                         ULONG(dims.MaxRasterHeight), TAG_DONE);
    // When all four overscan rectangles are equal the choice changes nothing, so the overscan
    // control is disabled at the end.
    const bool meaningless = SameRect(dims.StdOScan, dims.MaxOScan) && SameRect(dims.StdOScan, dims.VideoOScan) &&
                             SameRect(dims.StdOScan, dims.TxtOScan);
    // Indexed by the active entry of the overscan control, so the order here has to follow its
    // list. A value above 3 falls back to the first rectangle.
    const Rectangle *rects[] = {&dims.TxtOScan, &dims.StdOScan, &dims.MaxOScan, &dims.VideoOScan};
    const ULONG choice = Attr(d->overscan, KELA_Cycle_Active);
    const Rectangle &r = *rects[choice < 4 ? choice : 0];
    // After a new mode, a new overscan or a press of the default-size button the size becomes that
    // of the chosen rectangle. Reason 0 comes from SetScreen, whose record brings its own size.
    if (reason != 0) {
        SetNumber(d->width, Span(r.MinX, r.MaxX));
        SetNumber(d->height, Span(r.MinY, r.MaxY));
    }
    IIntuition->SetAttrs(d->depth, KELA_Numeric_Max, ULONG(dims.MaxDepth), TAG_DONE);
    // Undoes the disabling above when a known mode follows an unknown one.
    Disable({d->width, d->height, d->depth}, false);
    Disable({d->overscan}, meaningless);
}

// A screen of depth d has 2^d colours; the fields it has no colour for are off.
void Colours(ScreeneditData *d) {
    const ULONG depth = Attr(d->depth, KELA_Numeric_Value);
    // Depth 2 has 4 colours, so fields 4 to 7 go off; depth 1 leaves fields 0 and 1. From depth 3
    // on all eight are available, and testing that first also keeps the shift from running with a
    // count as large as 32.
    for (ULONG k = 0; k < kColourFields; k++) Disable({d->colours[k]}, depth < 3 && (1UL << depth) <= k);
}

// The reason tells what changed: 0 a record was loaded, 1 the mode text, 2 the overscan or the
// default-size button, 3 the width or height, 4 the depth. New passes 1 to 4 through its
// notifications and SetScreen passes 0. Reasons 0 and 1 read the mode, 0 to 2 refresh the limits,
// and 1 and 4 refresh the colour fields.
ULONG Update(Object *, ScreeneditData *d, ULONG reason) {
    const char *mode = TextOf(d->mode);
    if (d->busy) return 0;
    d->busy = 1;
    if (reason <= 1) d->currentMode = ModeOfText(mode);
    if (reason <= 2) Limits(d, reason);
    // Limits may lower the maximum depth for a new mode. If the depth moves with it, its own
    // notification arrives while busy is set and is ignored, so reason 1 has to refresh the colour
    // fields here.
    if (reason == 1 || reason == 4) Colours(d);
    d->busy--;
    return 0;
}

ULONG ApplyPreset(ScreeneditData *d, Object *item) {
    const ULONG u = Attr(item, KELA_Notify_UserData);
    ULONG palette[kColourFields][3];
    if (u < 10) {
        // Spreads each 0xRRGGBB entry into three longwords, red first: 0x6688bb becomes
        // 0x66666666, 0x88888888 and 0xbbbbbbbb.
        for (int k = 0; k < kColourFields; k++)
            for (int g = 0; g < 3; g++) palette[k][g] = ((kPalettes[u][k] >> (16 - 8 * g)) & 0xff) * 0x01010101U;
    } else if (u == kCloneDesktop) {
        const auto *def = reinterpret_cast<const KEL_PubScreenDesc *>(kel::DoMethod(gStore, KELM_Screenspace_Default));
        if (!def) return 0;
        // The default record keeps its colours in the same layout of eight triples, so they are
        // copied as they stand.
        memcpy(palette, def->psd_Colours, sizeof palette);
    } else {
        return 0;
    }
    for (int k = 0; k < kColourFields; k++) IIntuition->SetAttrs(d->colours[k], KELA_Inkview_RGB, ULONG(palette[k]), TAG_DONE);
    return 0;
}

ULONG ActivateName(ScreeneditData *d) {
    const KEL_AreaData *a = KEL_AREADATA(d->name);
    // The window can only be reached through the render info, so without it, or while the name
    // field is not shown, the request does nothing.
    if (!(a->mad_Flags & KELADF_SHOWN) || !a->mad_RenderInfo) return 0;
    if (Object *w = a->mad_RenderInfo->WindowObject) IIntuition->SetAttrs(w, KELA_Window_ActiveObject, ULONG(d->name), TAG_DONE);
    return 0;
}

// The background requester's choice as an absolute path: current directory, drawer, file.
ULONG BackgroundChosen(Hook *hook, Object *picker, FileRequester *fr) {
    (void)hook;
    auto *buf = static_cast<char *>(IExec->AllocVec(1024, MEMF_CLEAR));
    if (!buf) {
        IIntuition->DisplayBeep(nullptr);
        return 0;
    }
    const char *drawer = fr && fr->fr_Drawer ? reinterpret_cast<const char *>(fr->fr_Drawer) : "";
    const char *file = fr && fr->fr_File ? reinterpret_cast<const char *>(fr->fr_File) : "";
    // AddPart replaces the path so far when the next part is absolute. From "Work:" the drawer
    // "Pics" and the file "a.iff" give "Work:Pics/a.iff", while the drawer "Sys:Prefs" gives
    // "Sys:Prefs/a.iff".
    IDOS->NameFromLock(IDOS->GetCurrentDir(), buf, 1024);
    IDOS->AddPart(buf, drawer, 1024);
    IDOS->AddPart(buf, file, 1024);
    IIntuition->SetAttrs(picker, KELA_String_Contents, ULONG(buf), KELA_String_Acknowledge, ULONG(buf), TAG_DONE);
    IExec->FreeVec(buf);
    return 0;
}

// ---- the object tree ----

Object *Label(LONG id, ULONG flags) { return IKELMaster->KEL_MakeObject(1, ULONG(LocaleText(id)), flags); }
Object *Empty() { return IKELMaster->KEL_NewObject("Rectangle.kel", TAG_DONE); }

Object *StringField(LONG label, ULONG max) {
    Object *o = IKELMaster->KEL_MakeObject(7, ULONG(LocaleText(label)), max);
    if (o) IIntuition->SetAttrs(o, KELA_Area_CycleChain, TRUE, KELA_String_AdvanceOnReturn, TRUE, TAG_DONE);
    return o;
}

Object *GroupOf(std::initializer_list<TagItem> attrs, std::initializer_list<Object *> children) {
    // Attributes and children together may number at most 39, so that the closing TAG_DONE still
    // fits. The largest group here is the form in New, with 3 attributes and 20 children.
    TagItem tags[40];
    size_t n = 0;
    for (const TagItem &t : attrs) tags[n++] = t;
    for (Object *c : children) tags[n++] = {KELA_Group_Child, ULONG(c)};
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", tags);
}

Object *Picker(Object *string, ULONG image, ULONG type, LONG title, Hook *stop) {
    // Without a hook its tag becomes TAG_IGNORE, which skips that one item and lets the list go on
    // to TAG_DONE.
    return IKELMaster->KEL_NewObject("Askpop.kel", KELA_Popstring_String, ULONG(string), KELA_Popstring_Button,
                                     ULONG(IKELMaster->KEL_MakeObject(8, image)), KELA_Askpop_Type, type, ASLFR_TitleText,
                                     ULONG(LocaleText(title)), stop ? KELA_Askpop_StopHook : TAG_IGNORE, ULONG(stop), TAG_DONE);
}

Object *Checkmark(ScreeneditData *d, Box b, LONG text) {
    d->boxes[b] = IKELMaster->KEL_MakeObject(3, ULONG(LocaleText(text)));
    if (d->boxes[b]) IIntuition->SetAttrs(d->boxes[b], KELA_Area_CycleChain, TRUE, TAG_DONE);
    return d->boxes[b];
}

// The slot is an index into psd_Pens and into the pens array of the instance; the name is a locale
// text ID.
struct PenCell {
    int slot;
    LONG name;
};
// Slots 0, 1 and 7 are not offered. Their entries in the pens array stay null, so SetScreen passes
// over them and GetScreen returns the values of the loaded record.
constexpr PenCell kPenCells[] = {{2, 412}, {3, 413}, {4, 414}, {5, 415}, {6, 416}, {8, 418}, {9, 419}, {10, 420}, {11, 421}};

Object *ColourPage(ScreeneditData *d) {
    for (int k = 0; k < kColourFields; k++)
        d->colours[k] = IKELMaster->KEL_NewObject("Popink.kel", KELA_Area_CycleChain, TRUE, KELA_Window_Title,
                                                  ULONG("Adjust Color"), KELA_Area_InnerLeft, 2, KELA_Area_InnerRight, 2,
                                                  KELA_Area_InnerTop, 2, KELA_Area_InnerBottom, 2, TAG_DONE);
    // Six columns make two rows of a label, a spacer and four colours. The rows match the two
    // ranges of pen values: 0 to 3 above, -4 to -1 below.
    Object *grid = GroupOf({{KELA_Group_Columns, 6}, {KELA_Area_Weight, 50}, {KELA_Group_HorizSpacing, 2}, {KELA_Group_VertSpacing, 2}},
                           {Label(408, 0x3000), IKELMaster->KEL_MakeObject(9, 2), d->colours[0], d->colours[1],
                            d->colours[2], d->colours[3], Label(409, 0x3000), IKELMaster->KEL_MakeObject(9, 2),
                            d->colours[4], d->colours[5], d->colours[6], d->colours[7]});
    Object *cells[9];
    for (int k = 0; k < 9; k++) {
        // The class has no public name, so the object is made from the class pointer that
        // OpenShared had prepared.
        Object *field = static_cast<Object *>(IIntuition->NewObject(
            gClasses.sysPenField->kcc_Class, nullptr, KELA_Area_Frame, 3, KELA_Area_Background, 128, KELA_Area_InnerLeft, 1,
            KELA_Area_InnerRight, 1, KELA_Area_InnerTop, 1, KELA_Area_InnerBottom, 1, TAG_DONE));
        d->pens[kPenCells[k].slot] = field;
        Object *name = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Copy, FALSE, KELA_Area_Font, ULONG(-3),
                                                 KELA_Text_Contents, ULONG(LocaleText(kPenCells[k].name)),
                                                 KELA_Text_PreParse, ULONG("\033c"), TAG_DONE);
        cells[k] = GroupOf({{KELA_Group_VertSpacing, 1}}, {field, name});
    }
    Object *pens = GroupOf({{KELA_Group_Columns, 3}, {KELA_Group_Spacing, 2}},
                           {cells[0], cells[1], cells[2], cells[3], cells[4], cells[5], cells[6], cells[7], cells[8]});
    return GroupOf({}, {grid, IKELMaster->KEL_MakeObject(10, 2), pens});
}

void NotifyUpdate(Object *source, ULONG attr, ULONG value, Object *editor, ULONG reason) {
    // The 2 counts the longwords that follow it: the method to call on the editor and its reason.
    kel::DoMethod(source, KELM_Notify_Notify, attr, value, ULONG(editor), 2, KELM_Screenedit_Update, reason);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    // The children have to exist before the superclass can make the group, and the instance data
    // exists only after that, so everything is collected in this local first.
    ScreeneditData l{};
    l.backgroundHook.h_Entry = reinterpret_cast<HOOKFUNC>(BackgroundChosen);
    l.presets = IKELMaster->KEL_MakeObject(13, ULONG(gPresetMenu), 1);
    l.name = StringField(369, 32);
    l.title = StringField(370, 128);
    l.mode = StringField(371, 32);
    Object *modePop = IKELMaster->KEL_NewObject(
        "Poplist.kel", KELA_Popstring_String, ULONG(l.mode), KELA_Popstring_Button, ULONG(IKELMaster->KEL_MakeObject(8, 18)),
        KELA_Poplist_List, ULONG(IIntuition->NewObject(gClasses.dispIDlist->kcc_Class, nullptr, TAG_DONE)), TAG_DONE);
    l.depth = static_cast<Object *>(IIntuition->NewObject(gClasses.depthSlider->kcc_Class, nullptr, KELA_Numeric_Min, 1,
                                                          KELA_Numeric_Max, 32, TAG_DONE));
    l.overscan = IKELMaster->KEL_MakeObject(4, ULONG(LocaleText(397)), ULONG(gOverscan));
    if (l.overscan) IIntuition->SetAttrs(l.overscan, KELA_Area_CycleChain, TRUE, TAG_DONE);
    l.width = static_cast<Object *>(IIntuition->NewObject(gClasses.pixelsize->kcc_Class, nullptr, TAG_DONE));
    l.height = static_cast<Object *>(IIntuition->NewObject(gClasses.pixelsize->kcc_Class, nullptr, TAG_DONE));
    l.defaultSize = IKELMaster->KEL_MakeObject(2, ULONG(LocaleText(388)));
    if (l.defaultSize) IIntuition->SetAttrs(l.defaultSize, KELA_Area_CycleChain, TRUE, TAG_DONE);
    Object *size = GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_Spacing, 2}},
                           {l.width, Label(384, 0x200), l.height, IKELMaster->KEL_MakeObject(9, 2), l.defaultSize});
    Object *fontString = StringField(372, 48), *backgroundString = StringField(373, 256);
    // Neither picker gets a hook yet, because the hook's final address is known only once the
    // object has been made.
    l.font = Picker(fontString, 42, ASL_FontRequest, 376, nullptr);
    l.background = Picker(backgroundString, 18, ASL_FileRequest, 375, nullptr);
    // Two columns, label and control. Each pair of Empty() objects fills one row and so sets the
    // parts of the form apart.
    Object *form = GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 4}, {KELA_Group_VertSpacing, 2}},
                           {Label(369, 0x200), l.name, Label(370, 0x200), l.title, Empty(), Empty(), Label(371, 0x200),
                            modePop, Label(398, 0x200), l.depth, Label(397, 0x200), l.overscan, Label(383, 0x200), size,
                            Empty(), Empty(), Label(372, 0x200), l.font, Label(373, 0x200), l.background});
    // Makes a check box, which is also stored in l.boxes, together with its label from the same
    // text ID.
    auto row = [&](Box b, LONG text) { return std::pair<Object *, Object *>{Checkmark(&l, b, text), Label(text, 0x500)}; };
    const auto r1 = row(kAutoScroll, 389), r2 = row(kNoDrag, 390), r3 = row(kExclusive, 391), r4 = row(kLikeDesktop, 626);
    const auto r5 = row(kInterleaved, 392), r6 = row(kBehind, 393), r7 = row(kCompositing, 624);
    Object *column1 = GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 3}},
                              {r1.first, r1.second, r2.first, r2.second, r3.first, r3.second, r4.first, r4.second});
    // Three boxes and an empty row, to match the four rows of the first column.
    Object *column2 = GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 3}},
                              {r5.first, r5.second, r6.first, r6.second, r7.first, r7.second, Empty(), Empty()});
    Object *flags = GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 4}},
                            {IKELMaster->KEL_MakeObject(9, 0), column1, IKELMaster->KEL_MakeObject(9, 0), column2,
                             IKELMaster->KEL_MakeObject(9, 0)});
    Object *flagsPage = GroupOf({}, {IKELMaster->KEL_MakeObject(10, 0), flags, IKELMaster->KEL_MakeObject(10, 0)});
    l.info = static_cast<Object *>(IIntuition->NewObject(gClasses.dispIDinfo->kcc_Class, nullptr, TAG_DONE));
    // The pages have to be added in the order of the titles in gPages.
    Object *pages = IKELMaster->KEL_NewObject("Register.kel", KELA_Register_Titles, ULONG(gPages), KELA_Area_CycleChain, TRUE,
                                              KELA_Area_Weight, 0, KELA_Group_Child, ULONG(l.info), KELA_Group_Child,
                                              ULONG(flagsPage), KELA_Group_Child, ULONG(ColourPage(&l)), TAG_DONE);
    Object *outer = GroupOf({{KELA_Group_Horiz, TRUE}}, {form, pages});
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Area_ContextMenu, ULONG(l.presets), KELA_Group_Child,
                              ULONG(outer), TAG_MORE, ULONG(reinterpret_cast<opSet *>(msg)->ops_AttrList));
    if (!made) {
        // The menu is passed as an attribute and not as a child, so it is disposed separately here
        // and in OM_DISPOSE.
        if (l.presets) IKELMaster->KEL_DisposeObject(l.presets);
        return 0;
    }
    // From the assignment on, work goes through d; what is still set in l would be lost. The hook
    // is attached only now, at the address where it stays.
    auto *d = static_cast<ScreeneditData *>(INST_DATA(cl, made));
    *d = l;
    d->backgroundHook.h_Data = d;
    IIntuition->SetAttrs(d->background, KELA_Askpop_StopHook, ULONG(&d->backgroundHook), TAG_DONE);
    // Counts from 1, so that 0 can mean no field. GetScreen needs these numbers to turn a
    // reference back into a pen value.
    for (int k = 0; k < kColourFields; k++) IIntuition->SetAttrs(d->colours[k], KELA_Notify_UserData, ULONG(k + 1), TAG_DONE);
    const struct {
        Object *o;
        LONG text;
    } helps[] = {{d->title, 441},          {d->font, 442},         {d->background, 443},
                 {d->boxes[kAutoScroll], 444}, {d->boxes[kNoDrag], 445}, {d->boxes[kExclusive], 446},
                 {d->boxes[kInterleaved], 447}, {d->boxes[kBehind], 448}, {d->boxes[kCompositing], 625},
                 {d->boxes[kLikeDesktop], 627}, {d->overscan, 454},  {d->width, 455},
                 {d->height, 456},         {d->depth, 457}};
    for (const auto &h : helps) IIntuition->SetAttrs(h.o, KELA_Area_ShortHelp, ULONG(LocaleText(h.text)), TAG_DONE);
    // Accepting digits only keeps signs and spaces out of the text that NumberOf parses.
    for (Object *f : {d->width, d->height})
        IIntuition->SetAttrs(f, KELA_String_Accept, ULONG("0123456789"), KELA_Area_FixWidthTxt, ULONG("0000"), TAG_DONE);
    IIntuition->SetAttrs(d->depth, KELA_Area_CycleChain, TRUE, TAG_DONE);
    // The last argument of each call is the reason Update receives. The default-size button
    // reports when it is let go and shares reason 2 with the overscan, since both put the size of
    // the chosen rectangle into the width and height fields.
    NotifyUpdate(d->mode, KELA_String_Contents, KELV_AnyValue, made, 1);
    NotifyUpdate(d->overscan, KELA_Cycle_Active, KELV_AnyValue, made, 2);
    NotifyUpdate(d->defaultSize, KELA_Area_Pressed, FALSE, made, 2);
    NotifyUpdate(d->width, KELA_String_Contents, KELV_AnyValue, made, 3);
    NotifyUpdate(d->height, KELA_String_Contents, KELV_AnyValue, made, 3);
    NotifyUpdate(d->depth, KELA_Numeric_Value, KELV_AnyValue, made, 4);
    const auto *desc = reinterpret_cast<const KEL_PubScreenDesc *>(
        IUtility->GetTagData(KELA_Screenedit_Desc, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
    // Runs last, when the fields, their user data and the notifications are in place. Without the
    // tag desc is null and the default record is loaded.
    kel::DoMethod(made, KELM_Screenedit_SetScreen, ULONG(desc));
    return ULONG(made);
}

ULONG Screenedit_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // The message read as longwords: w[0] is the method and w[1] its first argument.
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    auto data = [&] { return static_cast<ScreeneditData *>(INST_DATA(cl, obj)); };
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE:
        // Done before the superclass disposes the object, while the instance data can still be
        // read.
        if (data()->presets) IKELMaster->KEL_DisposeObject(data()->presets);
        data()->presets = nullptr;
        break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SCREENEDIT_REVISION)) return TRUE;
        break;
    }
    case KELM_Screenedit_SetScreen: return SetScreen(obj, data(), reinterpret_cast<const KEL_PubScreenDesc *>(w[1]));
    case KELM_Screenedit_GetScreen: return GetScreen(data(), reinterpret_cast<KEL_PubScreenDesc *>(w[1]));
    case KELM_Screenedit_Update: return Update(obj, data(), w[1]);
    case KELM_Screenedit_ActivateName: return ActivateName(data());
    case KELM_Area_ContextMenuChoice: return ApplyPreset(data(), reinterpret_cast<Object *>(w[1]));
    }
    return kel::DoSuper(cl, obj, msg);
}

BOOL OpenShared(bool first) {
    // The store, the tables and the classes are shared by all openers, so later opens have nothing
    // to prepare.
    if (!first) return TRUE;
    gStore = IKELMaster->KEL_NewObject("Screenspace.kel", TAG_DONE);
    if (!gStore) return FALSE;
    IExec->Forbid();
    if (!gTranslated) Translate();
    IExec->Permit();
    if (MakePrivateClasses()) return TRUE;
    // Cleans up after a partial failure, since some of the classes may have been made already.
    DeletePrivateClasses();
    return FALSE;
}

// The store is the system's and stays.
void CloseShared(bool last) {
    if (!last) return;
    DeletePrivateClasses();
    gStore = nullptr;
}

} // namespace

CONST_STRPTR LocaleText(LONG id) {
    // The result is never null: without a locale, or for an unknown ID, it is the empty text, so
    // callers pass it on as a label untested.
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

} // namespace kel::screenedit

using kel::screenedit::ScreeneditData;
// The superclass named here is the one that receives the tree from New and the methods the
// dispatcher does not answer.
KEL_PLUGIN_KEL_LOCALE(Screenedit, "Screenedit.kel", SCREENEDIT_REVISION, "Group.kel", ScreeneditData,
                      kel::screenedit::Screenedit_Dispatcher, .openHook = kel::screenedit::OpenShared,
                      .closeHook = kel::screenedit::CloseShared)
