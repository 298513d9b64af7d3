// "gadgetclass", the root of every gadget object (its ExtGadget record starts the
// object), with the interconnection that sends attribute changes on; and "buttongclass",
// push buttons drawn with an image or a border.
#include "../gadgets/gadget_private.h"
#include "../../exec/kernel.h"
#include "../../core/tagwalk.h"

namespace tavro {
namespace intuition {
namespace {

// Implements two gadget classes on one GadgetData record: the base class stores and reports
// attributes, and the button class adds drawing, hit testing, input and redrawing. Messages enter
// through a dispatcher, and ButtonDispatcher passes creation, attribute changes and unhandled
// methods up to GadgetDispatcher. Attribute tags go through SetGadgetClassAttrs, whose result
// tells the button whether to redraw. Button presses become GA_ID notifications, while Notify
// renames attributes through the object's map and sends them to its target. StartGadgetClasses
// must run before objects of either class can be made, and after the root class exists.
IClass *gGadgetClass = nullptr;

// The object pointer can be cast directly because NewClassRecord leaves a class without a
// superclass at offset 0 and size 0, so the data of a class directly below it also starts at 0.
GadgetData *DataOf(APTR o) { return static_cast<GadgetData *>(o); }

// Any nonzero value sets the bit, not just TRUE. The other bits of the word are kept.
void SetFlag(UWORD *word, UWORD bit, ULONG on) { *word = on ? UWORD(*word | bit) : UWORD(*word & ~bit); }

// Applies gadgetclass attributes; true when the gadget looks different.
bool SetGadgetClassAttrs(GadgetData *d, const TagItem *tags, bool initial) {
    Gadget *g = reinterpret_cast<Gadget *>(&d->gadget);
    ExtGadget *eg = &d->gadget;
    // Set only by position, size, label, imagery, highlight, disabled and selected tags. A list
    // holding just GA_ID or GA_UserData leaves it false, which spares buttons a redraw.
    bool changed = false;
    while (TagItem *t = NextTag(&tags)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case GA_Left: g->LeftEdge = WORD(v); g->Flags &= ~GFLG_RELRIGHT; changed = true; break;
        // The relative tags share the field with their absolute partners, and the flag alone says
        // how to read it. GA_RelRight of -17 stores -17 in LeftEdge and sets GFLG_RELRIGHT.
        case GA_RelRight: g->LeftEdge = WORD(v); g->Flags |= GFLG_RELRIGHT; changed = true; break;
        case GA_Top: g->TopEdge = WORD(v); g->Flags &= ~GFLG_RELBOTTOM; changed = true; break;
        case GA_RelBottom: g->TopEdge = WORD(v); g->Flags |= GFLG_RELBOTTOM; changed = true; break;
        case GA_Width: g->Width = WORD(v); g->Flags &= ~GFLG_RELWIDTH; changed = true; break;
        case GA_RelWidth: g->Width = WORD(v); g->Flags |= GFLG_RELWIDTH; changed = true; break;
        case GA_Height: g->Height = WORD(v); g->Flags &= ~GFLG_RELHEIGHT; changed = true; break;
        case GA_RelHeight: g->Height = WORD(v); g->Flags |= GFLG_RELHEIGHT; changed = true; break;
        // Text, IntuiText and image labels all live in GadgetText, and the label bits record which
        // kind it holds. The old bits are cleared first, so that replacing a label never leaves a
        // mix of two kinds.
        case GA_Text:
            g->GadgetText = reinterpret_cast<IntuiText *>(v);
            g->Flags = UWORD((g->Flags & ~GFLG_LABELMASK) | GFLG_LABELSTRING);
            changed = true;
            break;
        case GA_IntuiText:
            g->GadgetText = reinterpret_cast<IntuiText *>(v);
            g->Flags = UWORD((g->Flags & ~GFLG_LABELMASK) | GFLG_LABELITEXT);
            changed = true;
            break;
        case GA_LabelImage:
            g->GadgetText = reinterpret_cast<IntuiText *>(v);
            g->Flags = UWORD((g->Flags & ~GFLG_LABELMASK) | GFLG_LABELIMAGE);
            changed = true;
            break;
        // GadgetRender holds either an image or a border. GFLG_GADGIMAGE must change along with
        // the pointer, since ButtonDispatcher relies on it before treating the pointer as an
        // Image.
        case GA_Image: g->GadgetRender = reinterpret_cast<APTR>(v); g->Flags |= GFLG_GADGIMAGE; changed = true; break;
        case GA_Border: g->GadgetRender = reinterpret_cast<APTR>(v); g->Flags &= ~GFLG_GADGIMAGE; changed = true; break;
        // Supplying a selected picture also switches highlighting to GFLG_GADGHIMAGE. A
        // GA_Highlight later in the same list overrides that choice.
        case GA_SelectRender:
            g->SelectRender = reinterpret_cast<APTR>(v);
            g->Flags = UWORD((g->Flags & ~GFLG_GADGHIGHBITS) | GFLG_GADGHIMAGE);
            changed = true;
            break;
        case GA_Highlight: g->Flags = UWORD((g->Flags & ~GFLG_GADGHIGHBITS) | (v & GFLG_GADGHIGHBITS)); changed = true; break;
        case GA_Disabled: SetFlag(&g->Flags, GFLG_DISABLED, v); changed = true; break;
        case GA_Selected: SetFlag(&g->Flags, GFLG_SELECTED, v); changed = true; break;
        case GA_GZZGadget: SetFlag(&g->GadgetType, GTYP_GZZGADGET, v); break;
        case GA_ID: g->GadgetID = UWORD(v); break;
        case GA_UserData: g->UserData = reinterpret_cast<APTR>(v); break;
        case GA_SpecialInfo: g->SpecialInfo = reinterpret_cast<APTR>(v); break;
        case GA_EndGadget: SetFlag(&g->Activation, GACT_ENDGADGET, v); break;
        case GA_Immediate: SetFlag(&g->Activation, GACT_IMMEDIATE, v); break;
        case GA_RelVerify: SetFlag(&g->Activation, GACT_RELVERIFY, v); break;
        case GA_FollowMouse: SetFlag(&g->Activation, GACT_FOLLOWMOUSE, v); break;
        case GA_RightBorder: SetFlag(&g->Activation, GACT_RIGHTBORDER, v); break;
        case GA_LeftBorder: SetFlag(&g->Activation, GACT_LEFTBORDER, v); break;
        case GA_TopBorder: SetFlag(&g->Activation, GACT_TOPBORDER, v); break;
        case GA_BottomBorder: SetFlag(&g->Activation, GACT_BOTTOMBORDER, v); break;
        case GA_ToggleSelect: SetFlag(&g->Activation, GACT_TOGGLESELECT, v); break;
        case GA_SysGadget: SetFlag(&g->GadgetType, GTYP_SYSGADGET, v); break;
        case GA_SysGType: g->GadgetType = UWORD((g->GadgetType & ~GTYP_SYSTYPEMASK) | (v & GTYP_SYSTYPEMASK)); break;
        // Honoured only during OM_NEW; a later OM_SET ignores it. The link in the previous gadget
        // is overwritten, so a chain is built front to back.
        case GA_Previous:
            // Chains the new gadget behind the one given.
            if (initial && v) reinterpret_cast<Gadget *>(v)->NextGadget = g;
            break;
        case GA_DrawInfo: d->drawInfo = reinterpret_cast<DrawInfo *>(v); break;
        case GA_TabCycle: SetFlag(&g->Flags, GFLG_TABCYCLE, v); break;
        case GA_RelSpecial: SetFlag(&g->Flags, GFLG_RELSPECIAL, v); break;
        case GA_GadgetHelp: eg->MoreFlags = v ? eg->MoreFlags | GMORE_GADGETHELP : eg->MoreFlags & ~GMORE_GADGETHELP; break;
        case GA_Titlebar:
            eg->MoreFlags = v ? eg->MoreFlags | GMORE_TITLEBARGADGET : eg->MoreFlags & ~GMORE_TITLEBARGADGET;
            break;
        // The box is copied, so the caller need not keep it. A null value leaves the earlier
        // bounds and their flag as they are.
        case GA_Bounds:
            if (v) {
                const IBox *b = reinterpret_cast<const IBox *>(v);
                eg->BoundsLeftEdge = b->Left;
                eg->BoundsTopEdge = b->Top;
                eg->BoundsWidth = b->Width;
                eg->BoundsHeight = b->Height;
                eg->MoreFlags |= GMORE_BOUNDS;
            }
            break;
        case GA_ReadOnly: d->readOnly = v != 0; break;
        case GA_BackFill: d->backFill = reinterpret_cast<Hook *>(v); break;
        case ICA_TARGET: d->target = reinterpret_cast<APTR>(v); break;
        case ICA_MAP: d->map = reinterpret_cast<const TagItem *>(v); break;
        default: break;
        }
    }
    return changed;
}

// Returns false without touching the storage for attributes it does not report, so the dispatcher
// can ask the superclass.
bool GetGadgetClassAttr(const GadgetData *d, ULONG attr, ULONG *store) {
    const Gadget *g = reinterpret_cast<const Gadget *>(&d->gadget);
    switch (attr) {
    // Going through LONG keeps the sign of the 16-bit field: a stored -5 is returned as
    // 0xFFFFFFFB, not 0x0000FFFB. Both the absolute and relative names return the raw number,
    // whichever mode is in force.
    case GA_Left: case GA_RelRight: *store = ULONG(LONG(g->LeftEdge)); return true;
    case GA_Top: case GA_RelBottom: *store = ULONG(LONG(g->TopEdge)); return true;
    case GA_Width: case GA_RelWidth: *store = ULONG(LONG(g->Width)); return true;
    case GA_Height: case GA_RelHeight: *store = ULONG(LONG(g->Height)); return true;
    case GA_ID: *store = g->GadgetID; return true;
    case GA_UserData: *store = reinterpret_cast<ULONG>(g->UserData); return true;
    case GA_SpecialInfo: *store = reinterpret_cast<ULONG>(g->SpecialInfo); return true;
    case GA_Selected: *store = (g->Flags & GFLG_SELECTED) ? TRUE : FALSE; return true;
    case GA_Disabled: *store = (g->Flags & GFLG_DISABLED) ? TRUE : FALSE; return true;
    case GA_Image: case GA_Border: *store = reinterpret_cast<ULONG>(g->GadgetRender); return true;
    case GA_SelectRender: *store = reinterpret_cast<ULONG>(g->SelectRender); return true;
    // Any of the three names returns the current label pointer, even when the label is of another
    // kind.
    case GA_Text: case GA_IntuiText: case GA_LabelImage: *store = reinterpret_cast<ULONG>(g->GadgetText); return true;
    case GA_DrawInfo: *store = reinterpret_cast<ULONG>(d->drawInfo); return true;
    case GA_ReadOnly: *store = d->readOnly; return true;
    case GA_BackFill: *store = reinterpret_cast<ULONG>(d->backFill); return true;
    case ICA_TARGET: *store = reinterpret_cast<ULONG>(d->target); return true;
    case ICA_MAP: *store = reinterpret_cast<ULONG>(d->map); return true;
    default: return false;
    }
}

// The attribute a notification carries under the target's ICA_MAP name.
ULONG MappedTag(const TagItem *map, ULONG tag) {
    for (const TagItem *m = map; m && m->ti_Tag != TAG_DONE; m++)
        if (m->ti_Tag == tag) return m->ti_Data;
    return tag;
}

// Sends changed attributes on to the target object (OM_UPDATE) or to the window
// (IDCMPUPDATE). The target sees a copy, renamed through the map.
ULONG Notify(GadgetData *d, opUpdate *msg) {
    // The notifying flag breaks loops: if A updates B and B's update leads back to A, A's second
    // notification is dropped here and returns 0.
    if (!d->target || d->notifying || !msg->opu_AttrList) return 0;
    ULONG count = 0;
    // Counting walks the list with its own cursor, so that the copy loop can start again from the
    // head and find the same number of tags.
    for (const TagItem *c = msg->opu_AttrList; NextTag(&c);) count++;
    // Up to 16 attributes use the stack array, whose extra entry holds TAG_DONE. With 17, an
    // 18-entry block is allocated instead.
    constexpr ULONG kOnStack = 16;
    TagItem local[kOnStack + 1];
    TagItem *copy = count <= kOnStack ? local
                                      : static_cast<TagItem *>(gIExec->AllocVec((count + 1) * sizeof(TagItem), MEMF_ANY));
    if (!copy) return 0;
    ULONG n = 0;
    for (const TagItem *c = msg->opu_AttrList; TagItem *t = NextTag(&c);)
        copy[n++] = TagItem{MappedTag(d->map, t->ti_Tag), t->ti_Data};
    copy[n] = TagItem{TAG_DONE, 0};
    d->notifying = TRUE;
    // ICTARGET_IDCMP is a marker value, not an object address, so it must be ruled out before the
    // target is called as an object. Without a window nothing is posted, yet the result is still
    // 1. The special code is looked up in the copy, so a map can turn an ordinary attribute into
    // ICSPECIAL_CODE; its low 16 bits are passed.
    if (reinterpret_cast<ULONG>(d->target) == ICTARGET_IDCMP) {
        if (msg->opu_GInfo && msg->opu_GInfo->gi_Window)
            PostIDCMPUpdate(msg->opu_GInfo->gi_Window, copy, UWORD(GetTag(ICSPECIAL_CODE, 0, copy)), 0);
    } else {
        // The flags travel along unchanged, so the target can tell an interim update from a final
        // one.
        opUpdate update{OM_UPDATE, copy, msg->opu_GInfo, msg->opu_Flags};
        Self()->DoMethodA(static_cast<Object *>(d->target), reinterpret_cast<Msg>(&update));
    }
    d->notifying = FALSE;
    // Only a heap copy is freed; the pointer comparison tells it from the stack array.
    if (copy != local) gIExec->FreeVec(copy);
    return 1;
}

ULONG GadgetDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        // During OM_NEW the incoming pointer is not yet an instance, so the superclass creates the
        // object and everything after works on its result. The type and flags are set before the
        // tags are applied, because doing it afterwards would wipe the bits those tags set.
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        GadgetData *d = DataOf(obj);
        d->gadget.GadgetType = GTYP_CUSTOMGADGET;
        d->gadget.Flags = GFLG_EXTENDED;
        SetGadgetClassAttrs(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE:
        // The result reports whether the look changed. Nothing is drawn here; a subclass such as
        // the button acts on the value.
        return SetGadgetClassAttrs(DataOf(o), reinterpret_cast<opSet *>(msg)->ops_AttrList, false) ? 1 : 0;
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (GetGadgetClassAttr(DataOf(o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return SuperMethod(cl, o, m);
    }
    case OM_NOTIFY:
        return Notify(DataOf(o), reinterpret_cast<opUpdate *>(msg));
    // The base class counts every point as a hit, and gives up activation at once with
    // GMR_NOREUSE. A subclass that wants to track input must handle these methods itself.
    case GM_HITTEST:
        return GMR_GADGETHIT;
    case GM_GOACTIVE:
    case GM_HANDLEINPUT:
        return GMR_NOREUSE;
    case GM_RENDER:
    case GM_GOINACTIVE:
    case GM_LAYOUT:
    case GM_HELPTEST:
        return 0;
    // Reports the stored width and height in a box starting at 0,0, whatever kind of domain was
    // requested.
    case GM_DOMAIN: {
        auto *dom = reinterpret_cast<gpDomain *>(msg);
        const Gadget *g = GadgetOf(o);
        dom->gpd_Domain = IBox{0, 0, g->Width, g->Height};
        return 1;
    }
    default:
        return SuperMethod(cl, o, m);
    }
}

// ---- buttongclass ----

void NotifyID(Gadget *g, GadgetInfo *gi, ULONG flags) {
    TagItem tags[] = {{GA_ID, g->GadgetID}, {TAG_DONE, 0}};
    NotifyGadget(g, gi, tags, flags);
}

ULONG ButtonDispatcher(Hook *h, APTR o, APTR m) {
    IClass *cl = ClassOf(h);
    Msg msg = AsMsg(m);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass call applies the tags, so image and size are known only after it returns.
        APTR obj = reinterpret_cast<APTR>(SuperMethod(cl, o, m));
        if (!obj) return 0;
        // A button with an image object and no size of its own takes the image's.
        Gadget *g = GadgetOf(obj);
        auto *im = static_cast<Image *>(g->GadgetRender);
        if (im && (g->Flags & GFLG_GADGIMAGE)) {
            // Each dimension is filled in separately: a width of 40 with no height keeps the 40
            // and takes only the image's height.
            if (!g->Width) g->Width = im->Width;
            if (!g->Height) g->Height = im->Height;
        }
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_SET:
    case OM_UPDATE: {
        const ULONG changed = SuperMethod(cl, o, m);
        // Runs after the superclass has stored the new values, so the redraw shows them. An
        // opUpdate begins with the same fields as an opSet, which lets both methods share this
        // cast.
        if (changed) RedrawGadget(GadgetOf(o), reinterpret_cast<opSet *>(msg)->ops_GInfo, GREDRAW_UPDATE);
        return changed;
    }
    case GM_HITTEST: {
        // An image object decides where it can be hit.
        auto *hit = reinterpret_cast<gpHitTest *>(msg);
        Gadget *g = GadgetOf(o);
        auto *im = static_cast<Image *>(g->GadgetRender);
        // Only images marked CUSTOMIMAGEDEPTH are objects that can be asked; plain images and
        // borders are hit everywhere.
        if (im && (g->Flags & GFLG_GADGIMAGE) && im->Depth == CUSTOMIMAGEDEPTH) {
            // Packs X into the high half and Y into the low half: 10,5 becomes 0x000A0005. The
            // UWORD casts stop a negative Y from spreading its sign over X, so 3,-1 gives
            // 0x0003FFFF.
            const ULONG point = (ULONG(UWORD(hit->gpht_Mouse.X)) << 16) | UWORD(hit->gpht_Mouse.Y);
            return Self()->PointInImage(point, im) ? GMR_GADGETHIT : GMR_NOHIT;
        }
        return GMR_GADGETHIT;
    }
    case GM_RENDER: {
        auto *r = reinterpret_cast<gpRender *>(msg);
        if (r->gpr_RPort) RenderBoolGadget(GadgetOf(o), r->gpr_RPort, r->gpr_GInfo);
        return 1;
    }
    case GM_GOACTIVE: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        Gadget *g = GadgetOf(o);
        const ULONG r = BoolGoActive(g, in->gpi_GInfo, in->gpi_IEvent);
        // An immediate button announces the press only if it really became active, and marks it
        // interim because the release is still to come.
        if (r == GMR_MEACTIVE && (g->Activation & GACT_IMMEDIATE)) NotifyID(g, in->gpi_GInfo, OPUF_INTERIM);
        return r;
    }
    case GM_HANDLEINPUT: {
        auto *in = reinterpret_cast<gpInput *>(msg);
        Gadget *g = GadgetOf(o);
        const ULONG r = BoolHandleInput(g, in->gpi_GInfo, in->gpi_IEvent, in->gpi_Termination, in->gpi_Mouse.X,
                                        in->gpi_Mouse.Y);
        // GMR_VERIFY is tested as a bit, since it comes combined with other result bits. Flags of
        // 0 make this the final notification; a release without that bit sends none.
        if (r & GMR_VERIFY) NotifyID(g, in->gpi_GInfo, 0);
        return r;
    }
    case GM_GOINACTIVE:
        BoolGoInactive(GadgetOf(o), reinterpret_cast<gpGoInactive *>(msg)->gpgi_GInfo);
        return 0;
    default:
        return SuperMethod(cl, o, m);
    }
}

} // namespace

IClass *GadgetClass() { return gGadgetClass; }

bool IsGadgetClassObject(const Gadget *g) {
    // IsCustom is tested before OCLASS, which reads a class pointer stored in front of the object;
    // a plain Gadget has none there.
    if (!g || !IsCustom(g) || !gGadgetClass) return false;
    // Walking up the superclasses accepts buttons and further subclasses as well as direct
    // instances.
    for (IClass *cl = OCLASS(g); cl; cl = cl->cl_Super)
        if (cl == gGadgetClass) return true;
    return false;
}

bool StartGadgetClasses() {
    gGadgetClass = MakePlatformClass(GADGETCLASS, ROOTCLASS, sizeof(GadgetData), GadgetDispatcher);
    // The order matters, because MakePlatformClass finds the superclass by its public name.
    // Buttons add no instance data of their own, hence size 0. If the first class fails, the
    // second is not attempted.
    return gGadgetClass && MakePlatformClass(BUTTONGCLASS, GADGETCLASS, 0, ButtonDispatcher);
}

} // namespace intuition
} // namespace tavro
