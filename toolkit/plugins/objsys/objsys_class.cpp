// Objsys.kel: puts a gadget of the platform's object system (a public class by name, or a
// private class by pointer) into a toolkit layout. Gadget.kel carries the gadget in the
// window; this class makes it, passes every attribute set on to it, answers reads it does
// not know from it, and turns the attribute updates the gadget reports through the window
// into sets on itself, so that notifications fire on them. The gadget lives as long as the
// wrapper, or from setup to cleanup, or from show to hide; then the kept attributes carry
// their values over to the next one.
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <kel/object.h>
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstring>

namespace {

// Get answers with this number. The registration at the end of the file repeats 514 as a literal,
// so the two have to change together.
constexpr ULONG kRevision = 514;
// A sixth kept attribute is ignored. A repeated one takes a slot of its own.
constexpr ULONG kKeptMax = 5;
constexpr ULONG kUpdateClass = IDCMP_IDCMPUPDATE;
constexpr ULONG kRenderInfoCopy = 256;
constexpr ULONG kInheritedBackground = 0x81; // top byte of a handle that defers to the parent
constexpr ULONG kDrawAtOffset = 0x10000000;
constexpr char kWheelClass[] = "colorwheel.gadget";

// New clears this with memset and FieldOf's table reaches into it by offset, so it has to stay a
// plain structure. The class name is held as the caller's pointer and used again at each creation,
// so that string has to stay valid as long as the wrapper.
struct ObjsysData {
    Object *self;
    Object *gadget;
    CONST_STRPTR className;
    IClass *classPointer;
    ULONG screenTag, windowTag, drawInfoTag;
    // A private clone, present for lifetimes 1 and 2 only. TempCreate writes into it, and Dispose
    // frees it.
    TagItem *tags;
    LONG minWidth, minHeight, maxWidth, maxHeight;
    // Set once a gadget has been dropped with its values saved. It stays set if the next creation
    // fails, so the values wait for the one after.
    WORD restorePending;
    WORD keptCount;
    // Attribute IDs; saved holds the value at the same index. An ID of 0 is skipped.
    ULONG kept[kKeptMax];
    ULONG saved[kKeptMax];
    ULONG lifetime;
    Hook backfill;
    union {
        UBYTE bytes[kRenderInfoCopy];
        KEL_RenderInfo ri; // the first 256 bytes of one
    } riCopy;
};
// TempCreate points Self at the copy, so the field has to lie within the bytes that are copied.
static_assert(offsetof(KEL_RenderInfo, Self) + sizeof(APTR) <= kRenderInfoCopy);

ObjsysData *Data(KELP_Class *cl, Object *obj) { return static_cast<ObjsysData *>(INST_DATA(cl, obj)); }
// Word 0 is the method ID, so a method's first parameter is word 1.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The attributes new, set and get share; their field in the instance data.
struct Field {
    ULONG id;
    size_t offset;
};
const Field kFields[] = {
    {KELA_Objsys_ClassName, offsetof(ObjsysData, className)},
    {KELA_Objsys_ClassPointer, offsetof(ObjsysData, classPointer)},
    {KELA_Objsys_ScreenTag, offsetof(ObjsysData, screenTag)},
    {KELA_Objsys_WindowTag, offsetof(ObjsysData, windowTag)},
    {KELA_Objsys_DrawInfoTag, offsetof(ObjsysData, drawInfoTag)},
    {KELA_Objsys_MinimumWidth, offsetof(ObjsysData, minWidth)},
    {KELA_Objsys_MinimumHeight, offsetof(ObjsysData, minHeight)},
    {KELA_Objsys_MaximumWidth, offsetof(ObjsysData, maxWidth)},
    {KELA_Objsys_MaximumHeight, offsetof(ObjsysData, maxHeight)},
};
// The fields are of several types, all one word wide: copied, not written through a
// pointer of another type.
const Field *FieldOf(ULONG id) {
    for (const Field &f : kFields)
        if (f.id == id) return &f;
    // Null means the attribute is not one of the wrapper's own. StoreFields skips it, and Get goes
    // on to the gadget and the superclass.
    return nullptr;
}
// StoreFields and Get copy exactly one ULONG to or from a field, which holds only while pointers
// are that wide too.
static_assert(sizeof(CONST_STRPTR) == sizeof(ULONG) && sizeof(IClass *) == sizeof(ULONG));

// When a tag occurs twice, the later one wins.
void StoreFields(ObjsysData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (TagItem *t = tavro::NextTag(&cursor))
        if (const Field *f = FieldOf(t->ti_Tag)) memcpy(reinterpret_cast<UBYTE *>(d) + f->offset, &t->ti_Data, sizeof(ULONG));
}

// With a class pointer the name is not used. With a null pointer the class is looked up among the
// public ones by name.
Object *MakeGadget(ObjsysData *d, const TagItem *tags) {
    return static_cast<Object *>(IIntuition->NewObjectA(d->classPointer, d->className, tags));
}

// Makes the gadget from the cloned tags at the object's place (lifetimes 1 and 2).
void TempCreate(Object *obj, ObjsysData *d) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    // Leaves the gadget null. Setup and Show test the pointer afterwards instead of a result from
    // here.
    if (!ri || !d->tags) return;
    const TagItem *cursor = d->tags;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        // Values are replaced only in tags the caller gave: without GA_Width in the list, the
        // gadget is told no width. A tag name of 0 counts as not set. Position and size are those
        // of the inner box: left 10 with an added 4 gives 14, width 69 less 8 gives 61. The clone
        // is refilled at each creation, so values from an earlier window do not linger.
        if (d->screenTag && t->ti_Tag == d->screenTag) t->ti_Data = reinterpret_cast<ULONG>(ri->Screen);
        else if (d->windowTag && t->ti_Tag == d->windowTag) t->ti_Data = reinterpret_cast<ULONG>(ri->Window);
        else if (d->drawInfoTag && t->ti_Tag == d->drawInfoTag) t->ti_Data = reinterpret_cast<ULONG>(ri->DrawInfo);
        else if (t->ti_Tag == GA_Left) t->ti_Data = ULONG(a->mad_Left + a->mad_AddLeft);
        else if (t->ti_Tag == GA_Top) t->ti_Data = ULONG(a->mad_Top + a->mad_AddTop);
        else if (t->ti_Tag == GA_Width) t->ti_Data = ULONG(a->mad_Width - a->mad_SubWidth);
        else if (t->ti_Tag == GA_Height) t->ti_Data = ULONG(a->mad_Height - a->mad_SubHeight);
    }
    // Taken before the gadget is made, so the back-fill hook finds it filled whenever the gadget
    // first uses the hook.
    memcpy(d->riCopy.bytes, ri, kRenderInfoCopy);
    d->riCopy.ri.Self = &d->riCopy.ri;
    // Only a wheel named by its public class name qualifies; one given by class pointer alone
    // keeps its own background.
    const bool wheel = d->lifetime == KELV_Objsys_Lifetime_Show && d->className && !strcmp(d->className, kWheelClass);
    // For other gadgets the first tag turns into TAG_IGNORE, so one array serves both cases and
    // then continues into the clone.
    TagItem tags[] = {{wheel ? ULONG(GA_BackFill) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(&d->backfill)},
                      {TAG_MORE, reinterpret_cast<ULONG>(d->tags)}};
    d->gadget = MakeGadget(d, tags);
    // Plain SetAttrs is enough here, since the gadget is not handed to the superclass until Show.
    if (d->gadget && d->restorePending) {
        for (LONG k = 0; k < d->keptCount; k++)
            if (d->kept[k]) IIntuition->SetAttrs(d->gadget, d->kept[k], d->saved[k], TAG_DONE);
        d->restorePending = 0;
    }
}

// The values have to be read before the gadget goes. Without a gadget nothing happens, so values
// saved earlier stay as they are.
void SaveAndDispose(ObjsysData *d) {
    if (!d->gadget) return;
    for (LONG k = 0; k < d->keptCount; k++)
        if (d->kept[k]) IIntuition->GetAttr(d->kept[k], d->gadget, &d->saved[k]);
    d->restorePending = 1;
    IIntuition->DisposeObject(d->gadget);
    d->gadget = nullptr;
}

// Paints the toolkit's background behind the colour wheel: the nearest background of the
// wrapper or its parents, straight into the bitmap the layers gave.
ULONG ColorwheelBackfillFunc(Hook *hook, APTR object, APTR message) {
    auto *d = static_cast<ObjsysData *>(hook->h_Data);
    auto *rp = static_cast<RastPort *>(object);
    const auto *m = static_cast<const BackFillMessage *>(message);
    if (!d || !rp || !m) return 0;
    KEL_ImageHandle background = KEL_AREADATA(d->self)->mad_Background;
    // Climbs while the handle's top byte says to inherit: 0x81000000 >> 24 is 0x81, so the parent
    // is asked next; any other top byte ends the climb.
    for (Object *o = d->self; (background >> 24) == kInheritedBackground;) {
        o = KEL_NOTIFYDATA(o)->nd_Parent;
        if (!o) break;
        background = KEL_AREADATA(o)->mad_Background;
    }
    // Reached when even the topmost object inherits; the render info's first standard image then
    // serves.
    if ((background >> 24) == kInheritedBackground) background = d->riCopy.ri.StdImage0;
    // The hook is given bitmap coordinates. With the layer removed from a private copy, drawing is
    // neither shifted nor clipped by it, and the caller's RastPort stays unchanged.
    RastPort local = *rp;
    local.Layer = nullptr;
    d->riCopy.ri.RastPort = &local;
    const KEL_AreaData *a = KEL_AREADATA(d->self);
    // Bounds include both edges: MinX 10 to MaxX 19 is 10 pixels wide.
    IKELMaster->KELP_DrawImage(&d->riCopy.ri, background, m->Bounds.MinX, m->Bounds.MinY,
                               m->Bounds.MaxX - m->Bounds.MinX + 1, m->Bounds.MaxY - m->Bounds.MinY + 1, kDrawAtOffset,
                               m->OffsetX, m->OffsetY, a->mad_Width, a->mad_Height);
    // The RastPort is a local variable, so the pointer must not outlive this call.
    d->riCopy.ri.RastPort = nullptr;
    return 0;
}
// A template: New copies it into each wrapper, because h_Data differs from one to the next.
const Hook ColorwheelBackfillHook = {{nullptr, nullptr}, ColorwheelBackfillFunc, nullptr, nullptr};

// The superclass comes last because the instance data goes with the object. New also comes here
// after a failure, when gadget and tags may both be null.
ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    ObjsysData *d = Data(cl, obj);
    if (d->gadget) IIntuition->DisposeObject(d->gadget);
    d->gadget = nullptr;
    if (d->tags) IUtility->FreeTagItems(d->tags);
    d->tags = nullptr;
    return kel::DoSuper(cl, obj, msg);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // During OM_NEW obj is not yet the new object, so from here on only the returned one is used.
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
   
    if (!made) return 0;
    ObjsysData *d = Data(cl, made);
    // The order matters: clear, then defaults, then the caller's values over them.
    memset(d, 0, sizeof *d);
    d->self = made;
    d->lifetime = KELV_Objsys_Lifetime_Show;
    d->minWidth = d->minHeight = 1;
    d->maxWidth = d->maxHeight = 10000;
    StoreFields(d, given);
    const TagItem *cursor = given;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Objsys_KeepValue:
            // With four brightness tags, one saturation and then a hue, the five slots are full
            // and the hue is dropped.
            if (d->keptCount < LONG(kKeptMax)) d->kept[d->keptCount++] = t->ti_Data;
            break;
        // This tag and the lifetime tag write the same field, so the later one decides: lifetime 1
        // followed by a true CreateEarly gives the object's lifetime.
        case KELA_Objsys_CreateEarly:
            d->lifetime = t->ti_Data ? KELV_Objsys_Lifetime_Object : KELV_Objsys_Lifetime_Show;
            break;
        case KELA_Objsys_Lifetime:
            // Only the three lifetimes there are; another value keeps the one before.
            if (t->ti_Data <= KELV_Objsys_Lifetime_Show) d->lifetime = t->ti_Data;
            break;
        }
    }
    bool ok;
    // Made straight from the caller's tags, so position, size, screen and window tags pass as
    // given. Without a gadget the wrapper itself is refused.
    if (d->lifetime == KELV_Objsys_Lifetime_Object) {
        d->gadget = MakeGadget(d, given);
        ok = d->gadget != nullptr;
    } else {
        // Cloned because creation comes later, when the caller's list may be gone, and because
        // TempCreate changes the values.
        d->tags = IUtility->CloneTagItems(given);
        ok = d->tags != nullptr;
    }
    if (!ok) {
        // Enters at this class, since a subclass has not yet set up its own data.
        IIntuition->CoerceMethod(cl, made, OM_DISPOSE);
        return 0;
    }
    d->backfill = ColorwheelBackfillHook;
    d->backfill.h_Data = d;
    return reinterpret_cast<ULONG>(made);
}

// The gadget is set before the superclass, where notifications fire, so whoever is notified can
// already read the new value from the gadget.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    ObjsysData *d = Data(cl, obj);
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    StoreFields(d, tags);
    if (d->gadget) {
        ULONG window = 0;
        // The window stays null while none is open; the gadget is then set without being redrawn.
        kel::DoSuperMethod(cl, obj, OM_GET, KELA_Gadget_SystemWindow, &window);
        IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(d->gadget), reinterpret_cast<Window *>(window), nullptr,
                                    tags);
    }
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    ObjsysData *d = Data(cl, obj);
    if (!get->opg_Storage) return kel::DoSuper(cl, obj, msg);
    // The wrapper's own fields come first, then its gadget and version, then the gadget's
    // attributes, and the superclass last. An attribute that both gadget and superclass know is
    // therefore answered by the gadget.
    if (const Field *f = FieldOf(get->opg_AttrID)) {
        memcpy(get->opg_Storage, reinterpret_cast<const UBYTE *>(d) + f->offset, sizeof(ULONG));
        return 1;
    }
    if (get->opg_AttrID == KELA_Objsys_Gadget) {
        *get->opg_Storage = reinterpret_cast<ULONG>(d->gadget);
        return 1;
    }
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
    if (d->gadget && IIntuition->GetAttr(get->opg_AttrID, d->gadget, get->opg_Storage)) return 1;
    return kel::DoSuper(cl, obj, msg);
}

// Goes directly to the superclass: through Set, the attribute would be passed on to the gadget as
// well. Null takes the gadget out.
void AttachGadget(KELP_Class *cl, Object *obj, Object *gadget) {
    TagItem tags[] = {{KELA_Gadget_Object, reinterpret_cast<ULONG>(gadget)}, {TAG_DONE, 0}};
    kel::DoSuperMethod(cl, obj, OM_SET, tags, nullptr);
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    ObjsysData *d = Data(cl, obj);
    // After the superclass, because TempCreate gives up without a render info.
    if (d->lifetime == KELV_Objsys_Lifetime_Setup) TempCreate(obj, d);
    // For lifetime 2 a missing gadget is normal at this point; Show makes it.
    if (d->lifetime != KELV_Objsys_Lifetime_Show && !d->gadget) {
        IIntuition->CoerceMethod(cl, obj, KELM_Area_Cleanup); // this class's, not a subclass's
        return 0;
    }
    // Without this class of message the gadget's reports would not reach RawInput. Cleanup
    // withdraws the request.
    IKELMaster->KEL_RequestIDCMP(obj, kUpdateClass);
    return 1;
}

ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    ObjsysData *d = Data(cl, obj);
    if (d->lifetime == KELV_Objsys_Lifetime_Setup) SaveAndDispose(d);
    IKELMaster->KEL_RejectIDCMP(obj, kUpdateClass);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Show(KELP_Class *cl, Object *obj, Msg msg) {
    ObjsysData *d = Data(cl, obj);
    if (d->lifetime == KELV_Objsys_Lifetime_Show) TempCreate(obj, d);
    if (!d->gadget) return 0;
    // The superclass has to know the gadget before it shows the object.
    AttachGadget(cl, obj, d->gadget);
    if (kel::DoSuper(cl, obj, msg)) return 1;
    // Undoes what this call made: the gadget is detached before it is disposed of, and its values
    // are saved for the next Show.
    if (d->lifetime == KELV_Objsys_Lifetime_Show) {
        AttachGadget(cl, obj, nullptr);
        SaveAndDispose(d);
    }
    return 0;
}

ULONG Hide(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass hides first, while the gadget still exists. Its pointer is then cleared for
    // every lifetime, though only lifetime 2 drops the gadget.
    kel::DoSuper(cl, obj, msg);
    ObjsysData *d = Data(cl, obj);
    if (d->lifetime == KELV_Objsys_Lifetime_Show) SaveAndDispose(d);
    AttachGadget(cl, obj, nullptr);
    return 0;
}

ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const ObjsysData *d = Data(cl, obj);
    auto *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
    // Sums in 32 bits and clamps to what a WORD holds: 30000 + 10000 gives 32767, and 4 - 10 gives
    // 0.
    auto add = [](WORD &field, LONG n) {
        const LONG sum = LONG(field) + n;
        field = WORD(sum > 0x7FFF ? 0x7FFF : sum < 0 ? 0 : sum);
    };
    add(mm->MinWidth, d->minWidth);
    add(mm->MinHeight, d->minHeight);
    add(mm->MaxWidth, d->maxWidth);
    add(mm->MaxHeight, d->maxHeight);
    return 0;
}

// The gadget's reported changes become sets on the wrapper (the sender is not looked at:
// the window's class of message does not say which gadget spoke).
void RawInput(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    // For this message class IAddress carries the tag list of changed attributes.
    if (!im || im->Class != kUpdateClass || !im->IAddress) return;
    // Sent to the superclass, bypassing Set, so the value the gadget has just reported is not set
    // on it again.
    kel::DoSuperMethod(cl, obj, OM_SET, im->IAddress, nullptr);
}

ULONG Objsys_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_Show: return Show(cl, obj, msg);
    case KELM_Area_Hide: return Hide(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    // The only case that falls through, so the superclass sees the event too.
    case KELM_Area_RawInput: RawInput(cl, obj, msg); break;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Objsys, "Objsys.kel", 514, "Gadget.kel", ObjsysData, Objsys_Dispatcher)
