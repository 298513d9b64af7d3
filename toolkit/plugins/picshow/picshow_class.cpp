// Picshow.kel: one picture file shown at its natural size, loaded through the datatypes at
// every setup for the window's screen. It is drawn with an overall opacity (faded in
// steps on request), lightened while the pointer is over it and darkened while the left
// button is held on it; pictures with a mask or an alpha channel are drawn over the
// object's own background.
#include <kel/placement_offsets.h>
#include "picshow.h"
#include <kel/renderinfo.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <graphics/blit.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <interfaces/datatypes.h>
#include <tavro/tagwalk.h>
#include <cstring>

// Both globals are filled by OpenDataTypes and cleared by CloseDataTypes. They stay null when the
// library can't be opened, so picshow::Create tests IDataTypes before its first call through it.
struct Library *DataTypesBase = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;

namespace {

using picshow::PicshowData;
using picshow::Variant;

#define PICSHOW_REVISION 214 // a macro: the $VER text is made from its digits
constexpr ULONG kRevision = PICSHOW_REVISION;
// HandleEvent tells these two classes apart; any other event it should act on has to be added here
// too, since Setup subscribes with this mask.
constexpr ULONG kEvents = IDCMP_MOUSEBUTTONS | IDCMP_MOUSEMOVE;

PicshowData *Data(KELP_Class *cl, Object *obj) { return static_cast<PicshowData *>(INST_DATA(cl, obj)); }

// The picture's place inside the object's box, with the space the superclass keeps around the
// contents taken off. Width and height can be zero or negative when the box is smaller than that
// space.
struct Inner {
    LONG left, top, width, height;
    // The right and bottom edges are exclusive: with left 10 and width 37, x from 10 to 46 is
    // inside and 47 is not. An empty or negative size holds no point.
    bool Holds(LONG x, LONG y) const { return x >= left && x < left + width && y >= top && y < top + height; }
};
Inner InnerOf(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
            a->mad_Height - a->mad_SubHeight};
}

// Redraws a shown object; one kept out of its group's drawing has its parent redrawn.
void Redraw(Object *obj) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    // Without render info or the shown flag there is nothing to draw on. Callers change their
    // state first, so the next ordinary draw picks it up.
    if (!a->mad_RenderInfo || !(a->mad_Flags & KELADF_SHOWN)) return;
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    // A floating object without a parent is still redrawn by itself.
    IKELMaster->KEL_Redraw((a->mad_Flags2 & KELADF2_FLOATING) && parent ? parent : obj, 1);
}

// The superclass creates the object, so the instance data is reached through its result; during
// OM_NEW the incoming obj is not yet an instance. If creation fails, nothing has been allocated
// here that would need freeing.
ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    PicshowData *d = Data(cl, made);
    // Clearing comes before the defaults and the tags. It also leaves currentAlpha at 0, so an
    // object created with a fade step starts invisible and waits for its first ticks.
    memset(d, 0, sizeof *d);
    d->targetAlpha = 255;
    d->argbKind = BLITT_ARGB32;
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        // Only the pointer is kept, and every setup reads the file through it again, so the
        // caller's string has to outlive the object or be replaced through OM_SET.
        case KELA_Picshow_Name: d->name = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case KELA_Picshow_Alpha: d->targetAlpha = t->ti_Data; break;
        // The cast brings back the sign: a step passed as ULONG(-5) is stored as -5.
        case KELA_Picshow_FadeStep: d->fadeStep = WORD(t->ti_Data); break;
        // This switch and the next one are read at creation only; Set has no case for them. Load
        // makes the lighter and darker copies according to these two flags.
        case KELA_Picshow_LightenOnHover: d->lighten = t->ti_Data ? 1 : 0; break;
        case KELA_Picshow_DarkenOnPress: d->darken = t->ti_Data ? 1 : 0; break;
        case KELA_Area_LeftEdge: d->leftOffset = LONG(t->ti_Data); break;
        case KELA_Area_TopEdge: d->topOffset = LONG(t->ti_Data); break;
        }
    }
    // The caller's tag list may be gone after OM_NEW, yet each load hands these tags on to the
    // datatype object, so the list is cloned. OM_DISPOSE frees the clone.
    d->creationTags = tags ? IUtility->CloneTagItems(tags) : nullptr;
    return reinterpret_cast<ULONG>(made);
}

// A tag that gives an attribute its present value is hidden from the superclass, so that
// nothing is notified.
ULONG Set(KELP_Class *cl, Object *obj, Msg msg) {
    PicshowData *d = Data(cl, obj);
    // Render info is the sign that a screen is known and the picture can be loaded right away.
    const bool setUp = KEL_AREADATA(obj)->mad_RenderInfo != nullptr;
    int changes = 0;
    const TagItem *cursor = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Picshow_Name:
            // Addresses are compared, not text: the same path at another address counts as a new
            // name and is loaded again.
            if (t->ti_Data == reinterpret_cast<ULONG>(d->name)) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            d->name = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
            if (setUp) {
                // The old picture goes first, because Load overwrites the pointers that own it.
                // When the object is not set up, the stored name waits for the next Setup.
                picshow::Free(d);
                picshow::Load(cl, obj, d);
            }
            changes++;
            break;
        case KELA_Picshow_Alpha:
            if (t->ti_Data == d->targetAlpha) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            // With a fade step set, Draw goes on using currentAlpha, so a new target becomes
            // visible only as ticks move towards it.
            d->targetAlpha = t->ti_Data;
            changes++;
            break;
        case KELA_Picshow_FadeStep:
            if (WORD(t->ti_Data) == d->fadeStep) {
                t->ti_Tag = TAG_IGNORE;
                break;
            }
            d->fadeStep = WORD(t->ti_Data);
            // A negative step ends the fade at once by jumping to the target, which may have been
            // set by an earlier tag in the same list.
            if (d->fadeStep < 0) d->currentAlpha = LONG(d->targetAlpha);
            changes++;
            break;
        }
    }
    // However many attributes changed, one redraw covers them all.
    if (changes) Redraw(obj);
    return kel::DoSuper(cl, obj, msg);
}

ULONG Get(KELP_Class *cl, Object *obj, Msg msg) {
    auto *get = reinterpret_cast<opGet *>(msg);
    // Version and revision are answered for this class before the superclass could answer with its
    // own.
    if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
    const PicshowData *d = Data(cl, obj);
    ULONG v;
    switch (get->opg_AttrID) {
    case KELA_Picshow_Name: v = reinterpret_cast<ULONG>(d->name); break;
    case KELA_Picshow_Alpha: v = d->targetAlpha; break;
    case KELA_Picshow_LightenOnHover: v = ULONG(d->lighten); break;
    case KELA_Picshow_DarkenOnPress: v = ULONG(d->darken); break;
    // Attributes without a case here, the fade step among them, are left to the superclass.
    default: return kel::DoSuper(cl, obj, msg);
    }
    if (get->opg_Storage) *get->opg_Storage = v;
    return 1;
}

// Moves the opacity one step towards the target from either side and stops exactly on it. With
// step 10 and target 255, 25 ticks give 250 and the 26th gives 255, not 260. No timer is started
// here, so the ticks have to be sent to the object.
ULONG FadeTick(PicshowData *d, Object *obj) {
    const LONG target = LONG(d->targetAlpha);
    // At the target a tick costs nothing, so ticks may go on after the fade has ended.
    if (d->currentAlpha == target) return 0;
    if (d->currentAlpha < target) d->currentAlpha = d->currentAlpha + d->fadeStep < target ? d->currentAlpha + d->fadeStep : target;
    else d->currentAlpha = d->currentAlpha - d->fadeStep > target ? d->currentAlpha - d->fadeStep : target;
    if (d->currentAlpha >= 0) Redraw(obj);
    return 0;
}

ULONG Setup(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass goes first, since Load and the handler both need the render info of this
    // setup.
    if (!kel::DoSuper(cl, obj, msg)) return 0;
    PicshowData *d = Data(cl, obj);
    // The result is ignored on purpose of the flow below: an object whose picture fails to load is
    // still set up, and simply draws none.
    picshow::Load(cl, obj, d);
    // The handler node lives in the instance data and is linked into the window, so it must stay
    // in place until Cleanup removes it.
    d->handler.ehn_Priority = -1;
    d->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
    d->handler.ehn_Object = obj;
    d->handler.ehn_Class = cl;
    d->handler.ehn_Events = kEvents;
    if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
        kel::DoMethod(win, KELM_Window_AddEventHandler, &d->handler);
    return 1;
}

// The superclass comes last, because removing the handler still needs the render info and its
// window object.
ULONG Cleanup(KELP_Class *cl, Object *obj, Msg msg) {
    PicshowData *d = Data(cl, obj);
    picshow::Free(d);
    // Load always selects the normal look, so a button or hover state left from the previous
    // window would no longer match it.
    d->pressed = d->hover = 0;
    if (Object *win = KEL_AREADATA(obj)->mad_RenderInfo->WindowObject)
        kel::DoMethod(win, KELM_Window_RemEventHandler, &d->handler);
    return kel::DoSuper(cl, obj, msg);
}

// Adds the picture to the sizes the superclass has already written. For a 37 by 23 picture all
// three widths grow by 37 and all three heights by 23, so the picture adds no room to stretch.
// Without a picture the superclass's sizes stand.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const PicshowData *d = Data(cl, obj);
    if (!d->header || (!d->normal && !d->normalARGB)) return 0;
    auto *mm = reinterpret_cast<KEL_MinMax *>(reinterpret_cast<const ULONG *>(msg)[1]);
    // Create refuses edges above 32767, so these casts can't turn negative.
    const WORD w = WORD(d->header->bmh_Width), h = WORD(d->header->bmh_Height);
    mm->MinWidth = WORD(mm->MinWidth + w);
    mm->MaxWidth = WORD(mm->MaxWidth + w);
    mm->DefWidth = WORD(mm->DefWidth + w);
    mm->MinHeight = WORD(mm->MinHeight + h);
    mm->MaxHeight = WORD(mm->MaxHeight + h);
    mm->DefHeight = WORD(mm->DefHeight + h);
    return 0;
}

// Placement offsets: a negative one counts from the parent's right or bottom edge.
ULONG Layout(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG result = kel::DoSuper(cl, obj, msg);
    const PicshowData *d = Data(cl, obj);
    // The superclass has to place the object first, as an offset of 0 keeps that place and 5 moves
    // it right by 5. For a picture 37 wide in a parent at 0 of width 120, -1 gives a left edge of
    // 83, so the right edges meet at 120.
    kel::ApplyPlacementOffsets(obj, d->leftOffset, d->topOffset);
    return result;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    // Without bit 0 in the message's flags, only the superclass's share is drawn.
    if (!(reinterpret_cast<const ULONG *>(msg)[1] & 1)) return 0;
    PicshowData *d = Data(cl, obj);
    const KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    RastPort *rp = ri->RastPort;
    const Inner in = InnerOf(obj);
    if ((d->current || d->currentARGB) && d->header) {
        // A fade in progress draws its current opacity; the opacity never leaves 0..255,
        // whatever the fade has stepped to or the caller has set.
        LONG opacity = d->fadeStep ? d->currentAlpha : LONG(d->targetAlpha);
        opacity = opacity < 0 ? 0 : opacity > 255 ? 255 : opacity;
        // Repeats the opacity in all four bytes, so 128 becomes 0x80808080 and 255 becomes
        // 0xFFFFFFFF.
        const ULONG global = ULONG(opacity) * 0x01010101;
        // Never more than the picture, whatever the box.
        const LONG w = in.width < d->header->bmh_Width ? in.width : d->header->bmh_Width;
        const LONG h = in.height < d->header->bmh_Height ? in.height : d->header->bmh_Height;
        // Screens of up to 8 bits take the bitmap branch even for alpha pictures, showing them
        // through the mask instead of blending each pixel.
        const bool deep = IGraphics->GetBitMapAttr(rp->BitMap, BMA_DEPTH) > 8;
        ColorMap *map = ri->Screen ? ri->Screen->ViewPort.ColorMap : nullptr;
        // A box smaller than its own spacing gives sizes below zero, which the ULONG casts in the
        // tags would turn into huge ones.
        if (w > 0 && h > 0) {
            if (d->alpha && d->currentARGB && deep) {
                // The blit blends with what is already in the rastport, so the background is laid
                // down first; otherwise each redraw would add to the picture drawn before.
                kel::DoMethod(obj, KELM_Area_DrawBackground, in.left, in.top, in.width, in.height, a->mad_Left,
                              a->mad_Top, 0);
                const TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(d->currentARGB)},
                                        {BLITA_SrcType, d->argbKind},
                                        {BLITA_SrcBytesPerRow, d->argbRowBytes},
                                        {BLITA_Dest, reinterpret_cast<ULONG>(rp)},
                                        {BLITA_DestType, BLITT_RASTPORT},
                                        {BLITA_DestX, ULONG(in.left)},
                                        {BLITA_DestY, ULONG(in.top)},
                                        {BLITA_Width, ULONG(w)},
                                        {BLITA_Height, ULONG(h)},
                                        {BLITA_UseSrcAlpha, TRUE},
                                        {BLITA_Alpha, global},
                                        {TAG_DONE, 0}};
                IGraphics->BlitBitMapTagList(tags);
            } else if (d->current) {
                // An opaque picture leaves the background alone; drawn see-through, it is
                // blended over the object's background, not over what it drew before.
                if (opacity < 255 && !d->mask && !d->alpha)
                    kel::DoMethod(obj, KELM_Area_DrawBackground, in.left, in.top, in.width, in.height, a->mad_Left,
                                  a->mad_Top, 0);
                // Minterm 0xC0 copies the source plainly, while 0xE0 copies it only where the mask
                // is set. Without a mask its tag becomes TAG_IGNORE and the null pointer is not
                // looked at.
                const TagItem tags[] = {{BLITA_Source, reinterpret_cast<ULONG>(d->current)},
                                        {BLITA_SrcType, BLITT_BITMAP},
                                        {BLITA_Dest, reinterpret_cast<ULONG>(rp)},
                                        {BLITA_DestType, BLITT_RASTPORT},
                                        {BLITA_DestX, ULONG(in.left)},
                                        {BLITA_DestY, ULONG(in.top)},
                                        {BLITA_Width, ULONG(w)},
                                        {BLITA_Height, ULONG(h)},
                                        {BLITA_Alpha, global},
                                        {BLITA_ColorMap, reinterpret_cast<ULONG>(map)},
                                        {BLITA_Minterm, d->mask ? 0xE0UL : 0xC0UL},
                                        {d->mask ? ULONG(BLITA_MaskPlane) : ULONG(TAG_IGNORE), reinterpret_cast<ULONG>(d->mask)},
                                        {TAG_DONE, 0}};
                IGraphics->BlitBitMapTagList(tags);
            }
        }
    }
    // Drawn last and over the whole box, frame included, whether or not there is a picture.
    if (a->mad_Flags & KELADF_DISABLED)
        IKELMaster->KELP_DrawDisablePattern(ri, a->mad_Left, a->mad_Top, a->mad_Width, a->mad_Height);
    return 0;
}

void Show(PicshowData *d, Object *obj, Variant v) {
    picshow::Select(d, v);
    Redraw(obj);
}

// Keeps two states, pressed and hover, and picks the look from them. A press counts only inside
// the picture, while a release counts anywhere, so a button let go outside can't leave the picture
// dark.
ULONG HandleEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(reinterpret_cast<const ULONG *>(msg)[1]);
    if (!im) return 0;
    PicshowData *d = Data(cl, obj);
    const bool inside = InnerOf(obj).Holds(im->MouseX, im->MouseY);
    if (im->Class == IDCMP_MOUSEBUTTONS && d->darken) {
        if (im->Code == SELECTDOWN && inside) {
            d->pressed = 1;
            Show(d, obj, Variant::Darkened);
        } else if (im->Code == SELECTUP) {
            d->pressed = 0;
            // With hovering enabled, a release over the picture returns to the lightened look, not
            // the normal one.
            Show(d, obj, d->lighten && d->hover ? Variant::Lightened : Variant::Normal);
        }
    } else if (im->Class == IDCMP_MOUSEMOVE && d->lighten) {
        // Only crossing the edge changes the look; moves that stay inside or outside cause no
        // redraw.
        if (inside && !d->hover) {
            Show(d, obj, d->pressed ? Variant::Darkened : Variant::Lightened);
            d->hover = 1;
        } else if (!inside && d->hover) {
            // pressed is kept when the pointer leaves, so coming back with the button still down
            // shows the dark look again.
            Show(d, obj, Variant::Normal);
            d->hover = 0;
        }
    }
    return 0;
}

ULONG Picshow_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: {
        PicshowData *d = Data(cl, obj);
        // The clone must go before the superclass frees the instance data; the break then leads to
        // the superclass call at the end.
        if (d->creationTags) IUtility->FreeTagItems(d->creationTags);
        d->creationTags = nullptr;
        break;
    }
    case OM_SET: return Set(cl, obj, msg);
    case OM_GET: return Get(cl, obj, msg);
    case KELM_Picshow_FadeTick: return FadeTick(Data(cl, obj), obj);
    case KELM_Area_Setup: return Setup(cl, obj, msg);
    case KELM_Area_Cleanup: return Cleanup(cl, obj, msg);
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Layout: return Layout(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    case KELM_Area_HandleEvent: return HandleEvent(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

// Without datatypes.library the class still opens, and no picture loads.
BOOL OpenDataTypes(bool first) {
    // Later openers, and a library that is already open, change nothing.
    if (!first || DataTypesBase) return TRUE;
    DataTypesBase = IExec->OpenLibrary("datatypes.library", 39);
    if (DataTypesBase)
        IDataTypes = reinterpret_cast<DataTypesIFace *>(IExec->GetInterface(DataTypesBase, "main", 1, nullptr));
    return TRUE;
}

void CloseDataTypes(bool last) {
    if (!last) return;
    // The interface is dropped before its library is closed. Clearing both pointers lets a later
    // first open start afresh, as OpenDataTypes skips its work while the base is set.
    if (IDataTypes) IExec->DropInterface(reinterpret_cast<Interface *>(IDataTypes));
    if (DataTypesBase) IExec->CloseLibrary(DataTypesBase);
    IDataTypes = nullptr;
    DataTypesBase = nullptr;
}

} // namespace

KEL_PLUGIN_KEL(Picshow, "Picshow.kel", PICSHOW_REVISION, "Area.kel", PicshowData, Picshow_Dispatcher,
               .openHook = OpenDataTypes, .closeHook = CloseDataTypes)
