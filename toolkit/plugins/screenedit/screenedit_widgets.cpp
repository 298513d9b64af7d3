// The display-mode widgets of the public-screen editor: the mode text form, the mode list,
// the mode information page, the depth slider with its colour count, the size fields
// that warn when out of the mode's range, and the pen fields that take dropped colours.
#include "screenedit.h"
#include "screenedit_icons.h"
#include <kel/object.h>
#include <graphics/displayinfo.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>

namespace kel::screenedit {

// Converts between display-mode IDs and readable text and supplies five private widget classes for
// picking and inspecting screen modes. Each dispatcher handles a few methods itself and passes the
// others to its superclass; the classes with state of their own keep it in instance data. The
// class pointers are shared through gClasses, which MakePrivateClasses fills and
// DeletePrivateClasses empties, so objects can be created only between those two calls. Mode data
// is read from the graphics database on demand: the list reads it once at creation, the
// information page each time its display ID is set.
PrivateClasses gClasses{};

// The fallback for an ID without a name is a form that ModeOfText can read back: ID 0x29000
// becomes "0x00029000 <unknown>", and strtoul there stops at the space and returns 0x29000.
void ModeText(ULONG id, char *out, size_t size) {
    NameInfo ni{};
    if (IGraphics->GetDisplayInfoData(nullptr, &ni, sizeof ni, DTAG_NAME, id) > 0)
        snprintf(out, size, "%.31s", reinterpret_cast<const char *>(ni.Name));
    else
        snprintf(out, size, "0x%08lx <unknown>", static_cast<unsigned long>(id));
}

// Reverses ModeText. Text starting with "0x" is taken as a number without asking the database
// whether such a mode exists. Other text is compared, ignoring case, with the text of each mode in
// turn, so when two modes share a name the first in database order wins. Null or unmatched text
// gives kInvalidMode.
ULONG ModeOfText(const char *text) {
    if (!text) return kInvalidMode;
    if (!strncmp(text, "0x", 2)) return ULONG(strtoul(text, nullptr, 0));
    char own[48];
    // kInvalidMode both starts the walk through the database and marks its end.
    for (ULONG id = IGraphics->NextDisplayId(kInvalidMode); id != kInvalidMode; id = IGraphics->NextDisplayId(id)) {
        ModeText(id, own, sizeof own);
        if (!strcasecmp(own, text)) return id;
    }
    return kInvalidMode;
}

namespace {

// Views a message as an array of words: word 0 is the method ID, so the first argument is word 1.
const ULONG *Words(Msg msg) { return reinterpret_cast<const ULONG *>(msg); }
// Valid just for OM_NEW and OM_SET, whose messages both carry the tag list in the opSet layout.
const TagItem *TagsOf(Msg msg) { return reinterpret_cast<opSet *>(msg)->ops_AttrList; }

// ---- Pixelsize: a size field that warns beside itself when out of range ----

struct PixelsizeData {
    // The limits are inclusive. state is 0 for in range, 1 for too small and 2 for too large.
    LONG minimum, maximum, state;
    APTR bubble;
};

// Does nothing when the state is unchanged, so repeated checks neither flicker nor stack up
// bubbles. On a change the old bubble goes before a new one is made, so one field holds at most
// one. States other than 1 and 2 just remove it.
ULONG SetState(Object *obj, PixelsizeData *d, LONG s) {
    if (s == d->state) return 0;
    if (d->bubble) kel::DoMethod(obj, KELM_Area_DeleteBubble, ULONG(d->bubble));
    d->bubble = nullptr;
    d->state = s;
    if (s == 1 || s == 2) {
        const KEL_AreaData *a = KEL_AREADATA(obj);
        d->bubble = reinterpret_cast<APTR>(kel::DoMethod(obj, KELM_Area_CreateBubble, ULONG(a->mad_Left), ULONG(a->mad_Top),
                                                         ULONG(s == 1 ? "Value too small" : "Value too large"), 1));
        // Without a bubble the next check tries again.
        if (!d->bubble) d->state = 0;
    }
    return 0;
}

// Missing or empty text counts as 0. With the default limits 1 and 1023, an empty field gives
// state 1, "640" gives 0 and "1024" gives 2.
ULONG Check(Object *obj, PixelsizeData *d) {
    ULONG t = 0;
    IIntuition->GetAttr(KELA_String_Contents, obj, &t);
    const LONG v = t ? LONG(strtoul(reinterpret_cast<const char *>(t), nullptr, 10)) : 0;
    return SetState(obj, d, v < d->minimum ? 1 : v > d->maximum ? 2 : 0);
}

ULONG Pixelsize_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    auto *d = static_cast<PixelsizeData *>(INST_DATA(cl, obj));
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *tags = TagsOf(msg);
        // The fixed tags come first and the creator's tags are chained behind them through
        // TAG_MORE.
        Object *made = DoSuperNew(cl, obj, KELA_Area_Frame, 4, KELA_String_MaxLen, 6, KELA_Area_CycleChain, TRUE, TAG_MORE,
                                  ULONG(tags));
        if (!made) return 0;
        // During OM_NEW obj is not yet the new instance, so d must not be used here; the data is
        // reached through the object the superclass returned.
        auto *m = static_cast<PixelsizeData *>(INST_DATA(cl, made));
        m->minimum = LONG(IUtility->GetTagData(KELA_Pixelsize_Min, 1, tags));
        m->maximum = LONG(IUtility->GetTagData(KELA_Pixelsize_Max, 1023, tags));
        m->state = 0;
        m->bubble = nullptr;
        // The object notifies itself: each change of its text calls KELM_Pixelsize_Check on it, so
        // no outside code has to ask for the check.
        kel::DoMethod(made, KELM_Notify_Notify, KELA_String_Contents, KELV_AnyValue, ULONG(made), 1, KELM_Pixelsize_Check);
        return ULONG(made);
    }
    case OM_SET: {
        // The limits are handled before the superclass sees the tags, so these checks judge the
        // text as it was before this call. Text set in the same call is checked through the
        // notification instead.
        const TagItem *cursor = TagsOf(msg);
        while (const TagItem *t = IUtility->NextTagItem(&cursor)) {
            if (t->ti_Tag == KELA_Pixelsize_Min) d->minimum = LONG(t->ti_Data), Check(obj, d);
            if (t->ti_Tag == KELA_Pixelsize_Max) d->maximum = LONG(t->ti_Data), Check(obj, d);
        }
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (g->opg_AttrID == KELA_Pixelsize_Min) return *g->opg_Storage = ULONG(d->minimum), TRUE;
        if (g->opg_AttrID == KELA_Pixelsize_Max) return *g->opg_Storage = ULONG(d->maximum), TRUE;
        break;
    }
    case KELM_Pixelsize_Check: return Check(obj, d);
    case KELM_Pixelsize_SetState: return SetState(obj, d, LONG(Words(msg)[1]));
    // The superclass draws first, then the check brings back a bubble that KELM_Area_Hide removed
    // or that could not be created earlier.
    case KELM_Area_Draw: {
        const ULONG r = kel::DoSuper(cl, obj, msg);
        Check(obj, d);
        return r;
    }
    case KELM_Area_Hide:
        // Resetting the state to 0, not just deleting the bubble, matters: otherwise the check at
        // the next draw would find the state unchanged and show nothing.
        SetState(obj, d, 0);
        break;
    }
    return kel::DoSuper(cl, obj, msg);
}

// ---- DepthSlider: the depth with the colours it gives ----

struct DepthSliderData {
    // Stringify returns a pointer to this buffer, so it has to outlive the call. Each object has
    // its own, overwritten by its next Stringify.
    char text[64];
};

ULONG DepthSlider_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID == KELM_Numeric_Stringify) {
        auto *d = static_cast<DepthSliderData *>(INST_DATA(cl, obj));
        const LONG v = LONG(Words(msg)[1]);
        // Up to 8 bits the colour count is 2 to the power of the depth: 8 gives "8 bit (256
        // colors)", while 15 gives "15 bit (hi/true)".
        if (v >= 0 && v <= 8)
            snprintf(d->text, sizeof d->text, "%ld bit (%ld colors)", long(v), long(1L << v));
        else
            snprintf(d->text, sizeof d->text, "%ld bit (hi/true)", long(v));
        return ULONG(d->text);
    }
    return kel::DoSuper(cl, obj, msg);
}

// ---- DispIDlist: the desktop-usable modes of the database, sorted ----

ULONG DispIDlist_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // The list is filled once, while the object is created; modes added to the database later do
    // not appear in it.
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    Object *list = DoSuperNew(cl, obj, KELA_List_ConstructHook, ULONG(-1), KELA_List_DestructHook, ULONG(-1),
                              KELA_List_AutoVisible, TRUE, KELA_Area_Frame, 6, TAG_DONE);
    if (!list) return 0;
    for (ULONG id = IGraphics->NextDisplayId(kInvalidMode); id != kInvalidMode; id = IGraphics->NextDisplayId(id)) {
        // IDs without a monitor part are skipped.
        if (!(id & MONITOR_ID_MASK)) continue;
        DisplayInfoHandle h = IGraphics->FindDisplayEntry(id);
        if (!h) continue;
        NameInfo ni{};
        DisplayInfo di{};
        DimensionInfo dims{};
        // All three records must exist for a mode to be listed, although just the name and the
        // display flags are used below. The handle selects the mode, so the ID argument stays 0.
        if (!IGraphics->GetDisplayInfoData(h, &ni, sizeof ni, DTAG_NAME, 0) ||
            !IGraphics->GetDisplayInfoData(h, &di, sizeof di, DTAG_DISP, 0) ||
            !IGraphics->GetDisplayInfoData(h, &dims, sizeof dims, DTAG_DIMS, 0))
            continue;
        if (!(di.PropertyFlags & DIPF_IS_WB) || di.NotAvailable) continue;
        char name[DISPLAYNAMELEN + 1];
        snprintf(name, sizeof name, "%.*s", DISPLAYNAMELEN, reinterpret_cast<const char *>(ni.Name));
        kel::DoMethod(list, KELM_List_InsertSingle, ULONG(name), ULONG(-2));
    }
    // One sort after the last insertion replaces the database order.
    kel::DoMethod(list, KELM_List_Sort);
    IIntuition->SetAttrs(list, KELA_List_FitColumns, TRUE, TAG_DONE);
    return ULONG(list);
}

// ---- DispIDinfo: what the database knows of a mode ----

enum InfoText { kTitle, kVisW, kVisH, kMinW, kMinH, kMaxW, kMaxH, kBits, kColours, kScanRate, kScanLine, kInfoTexts };

// Indexed by InfoText. The order of that enum matters: creation and ShowMode loop over kVisW to
// kMaxH and kBits to kScanLine as unbroken runs, and kInfoTexts has to stay last as the count.
struct DispIDinfoData {
    Object *texts[kInfoTexts];
};

Object *Label(LONG id) { return IKELMaster->KEL_MakeObject(1, ULONG(LocaleText(id)), 0); }
Object *Plain(CONST_STRPTR s) { return IKELMaster->KEL_MakeObject(1, ULONG(s), 0); }
Object *SizeText() {
    return IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG("0"), KELA_Text_PreParse, ULONG("\033r"),
                                     KELA_Area_FixWidthTxt, ULONG("00000"), TAG_DONE);
}

void SetText(Object *o, const char *s) { IIntuition->SetAttrs(o, KELA_Text_Contents, ULONG(s), TAG_DONE); }

// Milli-hertz shown with two decimals, rounded.
void Rate(char *out, size_t size, ULONG r, const char *unit) {
    // r is in thousandths of the unit. Adding 5 before cutting to hundredths rounds and carries:
    // 59996 becomes 60001 and prints as 60.00.
    snprintf(out, size, "%lu.%02lu %s", static_cast<unsigned long>((r + 5) / 1000), static_cast<unsigned long>(((r + 5) % 1000) / 10), unit);
}

// Fills the texts of page 0 for a mode, or switches to page 1 when the database has no display
// record for it. The other records are optional, and their lengths decide which fields can be
// filled.
void ShowMode(Object *obj, DispIDinfoData *d, ULONG id) {
    NameInfo ni{};
    DisplayInfo di{};
    DimensionInfo dims{};
    MonitorInfo mi{};
    const ULONG nameLen = IGraphics->GetDisplayInfoData(nullptr, &ni, sizeof ni, DTAG_NAME, id);
    const ULONG dispLen = IGraphics->GetDisplayInfoData(nullptr, &di, sizeof di, DTAG_DISP, id);
    const ULONG dimsLen = IGraphics->GetDisplayInfoData(nullptr, &dims, sizeof dims, DTAG_DIMS, id);
    const ULONG mntrLen = IGraphics->GetDisplayInfoData(nullptr, &mi, sizeof mi, DTAG_MNTR, id);
    if (!dispLen) {
        IIntuition->SetAttrs(obj, KELA_Group_ActivePage, 1, TAG_DONE);
        return;
    }
    char buf[64];
    if (nameLen) snprintf(buf, sizeof buf, "%.*s", DISPLAYNAMELEN, reinterpret_cast<const char *>(ni.Name));
    else snprintf(buf, sizeof buf, "unnamed mode: %08lx", static_cast<unsigned long>(id));
    SetText(d->texts[kTitle], buf);
    if (dimsLen > 34) {
        // Rectangle bounds are inclusive, hence the + 1: 0 to 639 is 640 wide. The six values must
        // stay in the order kVisW to kMaxH, because the loop pairs them by position.
        const LONG values[] = {dims.MaxOScan.MaxX - dims.MaxOScan.MinX + 1, dims.MaxOScan.MaxY - dims.MaxOScan.MinY + 1,
                               dims.MinRasterWidth, dims.MinRasterHeight, dims.MaxRasterWidth, dims.MaxRasterHeight};
        for (int k = 0; k < 6; k++) {
            snprintf(buf, sizeof buf, "%ld", long(values[k]));
            SetText(d->texts[kVisW + k], buf);
        }
        // Up to 32 planes: 2^32 needs more than 32 bits.
        snprintf(buf, sizeof buf, "%llu", 1ULL << (dims.MaxDepth > 63 ? 63 : dims.MaxDepth));
        // The shift is capped at 63 because shifting a 64-bit value by 64 or more is undefined. A
        // depth of 8 shows 256.
        SetText(d->texts[kColours], buf);
    } else {
        for (int k = kVisW; k <= kMaxH; k++) SetText(d->texts[k], "");
        SetText(d->texts[kColours], "");
    }
    if (dispLen > 42) snprintf(buf, sizeof buf, "%ld x %ld x %ld", long(di.RedBits), long(di.GreenBits), long(di.BlueBits));
    else buf[0] = 0;
    SetText(d->texts[kBits], buf);
    if (mntrLen > 38) {
        const uint64_t clocks = mi.TotalColorClocks, rows = mi.TotalRows;
        // The frame period in microseconds; 65535 x 65535 clocks of 280 ns pass 32 bits.
        const uint64_t period = clocks * rows * 280 / 1000;
        // A frame under a microsecond has no rate worth showing; the text stays.
        if (rows && period) {
            // For 227 clocks and 262 rows the period is 16652 microseconds, which gives 60052
            // millihertz and the text "60.05 Hz". A clock count of 0 makes the period 0, so the
            // test above also prevents a division by zero.
            Rate(buf, sizeof buf, ULONG(1000000000ULL / period), "Hz");
            SetText(d->texts[kScanRate], buf);
        }
        if (clocks) {
            // One line lasts clocks * 280 nanoseconds, so this quotient is in hertz, a thousandth
            // of the unit shown: 227 clocks give 15733 and "15.73 kHz".
            Rate(buf, sizeof buf, ULONG(1000000000ULL / (clocks * 280)), "kHz");
            SetText(d->texts[kScanLine], buf);
        }
    } else {
        SetText(d->texts[kScanRate], "");
        SetText(d->texts[kScanLine], "");
    }
    // The page is switched last, when its texts already describe the new mode.
    IIntuition->SetAttrs(obj, KELA_Group_ActivePage, 0, TAG_DONE);
}

Object *Section(ULONG columns, std::initializer_list<Object *> children) {
    // Three layout tags and the closing TAG_DONE leave room for 20 children; a longer list needs a
    // larger array.
    TagItem tags[24];
    int n = 0;
    tags[n++] = {KELA_Group_Columns, columns};
    tags[n++] = {KELA_Group_VertSpacing, 0};
    tags[n++] = {KELA_Group_HorizSpacing, 4};
    for (Object *c : children) tags[n++] = {KELA_Group_Child, ULONG(c)};
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", tags);
}

Object *InfoIconObject(const InfoIcon &icon) {
    // Format and compression have to agree with how the data in kInfoIcons is stored.
    return IKELMaster->KEL_NewObject("Pixmap.kel", KELA_Area_FixWidth, kInfoIconSide, KELA_Area_FixHeight, kInfoIconSide,
                                     KELA_Pixmap_Width, kInfoIconSide, KELA_Pixmap_Height, kInfoIconSide,
                                     KELA_Pixmap_Format, 2, KELA_Pixmap_Compression, 2, KELA_Pixmap_Data,
                                     ULONG(icon.data), KELA_Pixmap_CompressedSize, icon.size, TAG_DONE);
}

ULONG DispIDinfo_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID == OM_SET) {
        // ShowMode sets the active page on this same object, which enters this dispatcher again
        // with OM_SET. That inner call carries no display ID, so the recursion ends there.
        if (const TagItem *t = IUtility->FindTagItem(KELA_DispIDinfo_DisplayID, TagsOf(msg)))
            ShowMode(obj, static_cast<DispIDinfoData *>(INST_DATA(cl, obj)), t->ti_Data);
        return kel::DoSuper(cl, obj, msg);
    }
    if (msg->MethodID != OM_NEW) return kel::DoSuper(cl, obj, msg);
    // The texts are collected in a local array because the instance data exists only after the
    // superclass has created the object; they are copied over at the end.
    Object *t[kInfoTexts];
    t[kTitle] = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_PreParse, ULONG("\033c\033b"), TAG_DONE);
    for (int k = kVisW; k <= kMaxH; k++) t[k] = SizeText();
    for (int k = kBits; k <= kScanLine; k++) t[k] = IKELMaster->KEL_NewObject("Text.kel", TAG_DONE);
    Object *sizes = Section(4, {Label(399), t[kVisW], Plain("x"), t[kVisH], Label(400), t[kMinW], Plain("x"), t[kMinH],
                                Label(401), t[kMaxW], Plain("x"), t[kMaxH]});
    Object *colours = Section(2, {Label(402), t[kBits], Label(401), t[kColours]});
    Object *rates = Section(2, {Label(403), t[kScanRate], Label(404), t[kScanLine]});
    // Each section beside its icon.
    Object *sections = IKELMaster->KEL_NewObject(
        "Group.kel", KELA_Group_Columns, 2, KELA_Group_Child, ULONG(InfoIconObject(kInfoIcons[0])), KELA_Group_Child,
        ULONG(sizes), KELA_Group_Child, ULONG(InfoIconObject(kInfoIcons[1])), KELA_Group_Child, ULONG(colours),
        KELA_Group_Child, ULONG(InfoIconObject(kInfoIcons[2])), KELA_Group_Child, ULONG(rates), TAG_DONE);
    Object *page0 = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Child, ULONG(t[kTitle]), KELA_Group_Child,
                                              ULONG(IKELMaster->KEL_MakeObject(11, 2)), KELA_Group_Child,
                                              ULONG(sections), TAG_DONE);
    Object *page1 = IKELMaster->KEL_NewObject(
        "Text.kel", KELA_Text_Copy, FALSE, KELA_Text_PreParse, ULONG("\033c"), KELA_Text_Contents,
        ULONG("The selected display mode\nis not valid on this\nsystem configuration."), TAG_DONE);
    // The child order fixes the page numbers ShowMode uses: 0 for the details, 1 for the message
    // about an invalid mode.
    Object *made = DoSuperNew(cl, obj, KELA_Group_PageMode, TRUE, KELA_Group_Child, ULONG(page0), KELA_Group_Child,
                              ULONG(page1), TAG_MORE, ULONG(TagsOf(msg)));
    if (!made) return 0;
    memcpy(static_cast<DispIDinfoData *>(INST_DATA(cl, made))->texts, t, sizeof t);
    return ULONG(made);
}

// ---- SysPenField: a screen pen that takes a colour field dropped on it ----

ULONG SysPenField_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case KELM_Area_DragQuery: {
        // A drop is accepted when the dragged object's user data is 1 to 8. The field itself is
        // refused as a source, and u starts at 0 so that an attribute that cannot be read means
        // refusal.
        auto *source = reinterpret_cast<Object *>(Words(msg)[1]);
        if (!source || source == obj) return 0;
        ULONG u = 0;
        IIntuition->GetAttr(KELA_Notify_UserData, source, &u);
        return u >= 1 && u <= 8;
    }
    case KELM_Area_DragDrop:
        // Takes the dragged object's address as the new reference without testing it again; the
        // choice was made in KELM_Area_DragQuery.
        IIntuition->SetAttrs(obj, KELA_Inkview_Reference, Words(msg)[1], TAG_DONE);
        return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

KEL_CustomClass *Make(const char *super, ULONG size, APTR dispatcher) {
    return IKELMaster->KEL_CreateCustomClass(nullptr, super, nullptr, size, dispatcher);
}

template <auto F> APTR Entry() { return reinterpret_cast<APTR>(kel::ClassDispatch<F>::Custom); }

} // namespace

// Each class is made only if the one before it succeeded, so a non-null last pointer proves that
// all five exist. This relies on the pointers being null on entry. After a failure the classes
// already made stay in gClasses until DeletePrivateClasses is called.
bool MakePrivateClasses() {
    gClasses.pixelsize = Make("String.kel", sizeof(PixelsizeData), Entry<Pixelsize_Dispatcher>());
    if (gClasses.pixelsize) gClasses.sysPenField = Make("Inkview.kel", 4, Entry<SysPenField_Dispatcher>());
    if (gClasses.sysPenField) gClasses.dispIDlist = Make("List.kel", 4, Entry<DispIDlist_Dispatcher>());
    if (gClasses.dispIDlist) gClasses.dispIDinfo = Make("Group.kel", sizeof(DispIDinfoData), Entry<DispIDinfo_Dispatcher>());
    if (gClasses.dispIDinfo) gClasses.depthSlider = Make("Slider.kel", sizeof(DepthSliderData), Entry<DepthSlider_Dispatcher>());
    return gClasses.depthSlider != nullptr;
}

// Skips null pointers and clears each one, so it also works after a partly failed
// MakePrivateClasses or when called twice.
void DeletePrivateClasses() {
    for (KEL_CustomClass **c : {&gClasses.pixelsize, &gClasses.depthSlider, &gClasses.dispIDinfo, &gClasses.dispIDlist,
                                &gClasses.sysPenField}) {
        if (*c) IKELMaster->KEL_DeleteCustomClass(*c);
        *c = nullptr;
    }
}

} // namespace kel::screenedit
