// "datatypesclass": what every datatype object has, below its own class: the source it
// was made from, where it draws (its domain), the scroll state in its special info and
// whether a layout is running. Subclasses add the data and the drawing.
#include "datatypes_private.h"
#include <tavro/tagwalk.h>
#include <intuition/icclass.h>
#include <cstring>
#include <initializer_list>

namespace tavro::datatypes {
namespace {

// Set by MakeBaseClass and cleared by FreeBaseClass; while it is null, DataOf answers null for
// every object.
IClass *gClass = nullptr;

ObjectData *Data(IClass *cl, Object *o) { return static_cast<ObjectData *>(INST_DATA(cl, o)); }

// Gives a copy to be released with FreeVec, or null when the text is null or memory runs out.
STRPTR Copy(const char *text) {
    if (!text) return nullptr;
    const size_t n = strlen(text) + 1;
    auto *p = static_cast<STRPTR>(IExec->AllocVec(ULONG(n), MEMF_ANY));
    if (p) memcpy(p, text, n);
    return p;
}

// Frees the old text before copying, so the field ends null when the value is null or the copy
// fails.
void Replace(STRPTR *field, ULONG value) {
    IExec->FreeVec(*field);
    *field = Copy(reinterpret_cast<const char *>(value));
}

// The box the gadget occupies in its window's domain, as layout sees it.
IBox BoxOf(Object *o, const GadgetInfo *gi) {
    const Gadget *g = reinterpret_cast<const Gadget *>(o);
    // Without a GadgetInfo the domain is an empty box at 0,0, and a gadget with no relative flags
    // yields just its own edges and size.
    const IBox d = gi ? gi->gi_Domain : IBox{0, 0, 0, 0};
    IBox b;
    // A right-relative edge counts from the domain's last column: with a domain 640 wide at 0, a
    // LeftEdge of -19 gives 639 - 19 = 620.
    b.Left = WORD(d.Left + g->LeftEdge + ((g->Flags & GFLG_RELRIGHT) ? d.Width - 1 : 0));
    b.Top = WORD(d.Top + g->TopEdge + ((g->Flags & GFLG_RELBOTTOM) ? d.Height - 1 : 0));
    // A relative width is added to the domain's, so -40 in a domain 640 wide gives 600.
    b.Width = WORD(g->Width + ((g->Flags & GFLG_RELWIDTH) ? d.Width : 0));
    b.Height = WORD(g->Height + ((g->Flags & GFLG_RELHEIGHT) ? d.Height : 0));
    return b;
}

// Counts whole units only: a height of 100 with a unit of 8 gives 12. A unit of zero or less gives
// 0 instead of a division by it.
void UpdateVisible(ObjectData *d) {
    DTSpecialInfo &si = d->info;
    si.si_VisVert = si.si_VertUnit > 0 ? d->domain.Height / si.si_VertUnit : 0;
    si.si_VisHoriz = si.si_HorizUnit > 0 ? d->domain.Width / si.si_HorizUnit : 0;
}

// Attributes every datatype object takes; answers whether one changes what is shown.
bool Apply(ObjectData *d, const TagItem *tags, bool initial) {
    bool changed = false;
    DTSpecialInfo &si = d->info;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        // The attributes guarded by `initial` describe the source and are fixed at creation; a
        // later OM_SET passes over them. The name can therefore be stored without freeing an
        // earlier one.
        case DTA_Name: if (initial) d->name = Copy(reinterpret_cast<const char *>(v)); break;
        case DTA_SourceType: if (initial) d->sourceType = v; break;
        case DTA_Handle: if (initial) d->handle = BPTR(v); break;
        case DTA_DataType: if (initial) d->dataType = reinterpret_cast<DataType *>(v); break;
        case DTA_ClassLibrary: if (initial) d->classLibrary = reinterpret_cast<Library *>(v); break;
        case DTA_Title: Replace(&d->title, v); break;
        case DTA_ObjName: Replace(&d->objName, v); break;
        case DTA_NominalHoriz: d->nominalWidth = v; break;
        case DTA_NominalVert: d->nominalHeight = v; break;
        // Compared before it is stored, so setting the same position again does not report a
        // change.
        case DTA_TopVert: changed |= si.si_TopVert != LONG(v); si.si_TopVert = LONG(v); break;
        case DTA_TopHoriz: changed |= si.si_TopHoriz != LONG(v); si.si_TopHoriz = LONG(v); break;
        case DTA_TotalVert: si.si_TotVert = LONG(v); break;
        case DTA_TotalHoriz: si.si_TotHoriz = LONG(v); break;
        case DTA_VertUnit: si.si_VertUnit = LONG(v); break;
        case DTA_HorizUnit: si.si_HorizUnit = LONG(v); break;
        case DTA_VisibleVert: si.si_VisVert = LONG(v); break;
        case DTA_VisibleHoriz: si.si_VisHoriz = LONG(v); break;
        case DTA_Domain:
            if (v) {
                d->domain = *reinterpret_cast<const IBox *>(v);
                // Uses the units known at this moment, so in one tag list a unit has to come
                // before the domain to count here.
                UpdateVisible(d);
                changed = true;
            }
            break;
        case DTA_Sync: d->laidOut = v != 0; break;
        default: break;
        }
    }
    return changed;
}

// False means the attribute is not kept here, and the dispatcher then asks the superclass. Strings
// and the domain are handed out as pointers into the object's own storage, not as copies.
bool Get(ObjectData *d, ULONG attr, ULONG *store) {
    const DTSpecialInfo &si = d->info;
    switch (attr) {
    case DTA_Name: *store = reinterpret_cast<ULONG>(d->name); return true;
    case DTA_SourceType: *store = d->sourceType; return true;
    case DTA_Handle: *store = ULONG(d->handle); return true;
    case DTA_DataType: *store = reinterpret_cast<ULONG>(d->dataType); return true;
    case DTA_ClassLibrary: *store = reinterpret_cast<ULONG>(d->classLibrary); return true;
    case DTA_Domain: *store = reinterpret_cast<ULONG>(&d->domain); return true;
    case DTA_Title: *store = reinterpret_cast<ULONG>(d->title); return true;
    case DTA_ObjName: *store = reinterpret_cast<ULONG>(d->objName); return true;
    case DTA_NominalHoriz: *store = d->nominalWidth; return true;
    case DTA_NominalVert: *store = d->nominalHeight; return true;
    case DTA_TopVert: *store = ULONG(si.si_TopVert); return true;
    case DTA_VisibleVert: *store = ULONG(si.si_VisVert); return true;
    case DTA_TotalVert: *store = ULONG(si.si_TotVert); return true;
    case DTA_VertUnit: *store = ULONG(si.si_VertUnit); return true;
    case DTA_TopHoriz: *store = ULONG(si.si_TopHoriz); return true;
    case DTA_VisibleHoriz: *store = ULONG(si.si_VisHoriz); return true;
    case DTA_TotalHoriz: *store = ULONG(si.si_TotHoriz); return true;
    case DTA_HorizUnit: *store = ULONG(si.si_HorizUnit); return true;
    case DTA_Busy: *store = (si.si_Flags & DTSIF_LAYOUT) ? TRUE : FALSE; return true;
    // True only when the object was marked as laid out and no layout is running now.
    case DTA_Sync: *store = d->laidOut && !(si.si_Flags & DTSIF_LAYOUT) ? TRUE : FALSE; return true;
    case DTA_LayoutProc: *store = reinterpret_cast<ULONG>(d->layoutProcess); return true;
    default: return false;
    }
}

ULONG Dispatcher(Hook *h, APTR object, APTR message) {
    // The cast works because an IClass begins with its dispatcher hook.
    IClass *cl = reinterpret_cast<IClass *>(h);
    Object *o = static_cast<Object *>(object);
    Msg msg = static_cast<Msg>(message);
    switch (msg->MethodID) {
    case OM_NEW: {
        // The superclass makes the object first; until then there is no instance data, and `o` is
        // not yet an object of this class.
        Object *obj = reinterpret_cast<Object *>(IIntuition->DoSuperMethodA(cl, o, msg));
        if (!obj) return 0;
        ObjectData *d = Data(cl, obj);
        // The cleared pointers matter to Apply, whose Replace frees whatever a field holds. The
        // semaphore and the defaults follow, since clearing would wipe them, and come before Apply
        // so that tags can override the defaults.
        memset(d, 0, sizeof(*d));
        IExec->InitSemaphore(&d->info.si_Lock);
        d->info.si_VertUnit = d->info.si_HorizUnit = 1;
        d->sourceType = DTST_FILE;
        reinterpret_cast<Gadget *>(obj)->SpecialInfo = &d->info;
        Apply(d, reinterpret_cast<opSet *>(msg)->ops_AttrList, true);
        d->domain = BoxOf(obj, nullptr);
        return reinterpret_cast<ULONG>(obj);
    }
    case OM_DISPOSE: {
        // Comes before the strings and the instance data go away.
        StopAsyncLayout(o);
        ObjectData *d = Data(cl, o);
        // Freed before the superclass runs, because that call releases the memory holding these
        // pointers.
        for (STRPTR text : {d->name, d->title, d->objName}) IExec->FreeVec(text);
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
    case OM_SET:
    case OM_UPDATE: {
        // A change reported by either the superclass or Apply makes the result nonzero.
        ULONG changed = IIntuition->DoSuperMethodA(cl, o, msg);
        if (Apply(Data(cl, o), reinterpret_cast<opSet *>(msg)->ops_AttrList, false)) changed = 1;
        return changed;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (Get(Data(cl, o), get->opg_AttrID, get->opg_Storage)) return TRUE;
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
    case GM_LAYOUT:
    case DTM_PROCLAYOUT: {
        // In a window the domain follows the gadget's box; outside one it stays as set.
        ObjectData *d = Data(cl, o);
        const GadgetInfo *gi = reinterpret_cast<gpLayout *>(msg)->gpl_GInfo;
        if (gi) d->domain = BoxOf(o, gi);
        // Layout works out the visible counts again even outside a window, which picks up units
        // set since the last time.
        UpdateVisible(d);
        return 1;
    }
    case DTM_ASYNCLAYOUT:
    case DTM_FRAMEBOX:
    case DTM_DRAW:
    case DTM_WRITE:
        // Answered with 0 here and not passed up; a subclass that lays out, draws or writes has to
        // handle these itself.
        return 0;
    case DTM_REMOVEDTOBJECT:
        StopAsyncLayout(o);
        return 1;
    case GM_HITTEST:
        return GMR_GADGETHIT;
    default:
        return IIntuition->DoSuperMethodA(cl, o, msg);
    }
}

} // namespace

IClass *MakeBaseClass() {
    gClass = IIntuition->MakeClass(DATATYPESCLASS, GADGETCLASS, nullptr, sizeof(ObjectData), 0);
    if (!gClass) return nullptr;
    // The dispatcher is in place before AddClass makes the class public, so nobody can find it
    // without one.
    gClass->cl_Dispatcher.h_Entry = reinterpret_cast<HOOKFUNC>(Dispatcher);
    IIntuition->AddClass(gClass);
    return gClass;
}

// Does nothing when the class was never made or is already gone. The class leaves the public list
// before it is freed, so no new user can find it in between.
void FreeBaseClass() {
    if (!gClass) return;
    IIntuition->RemoveClass(gClass);
    IIntuition->FreeClass(gClass);
    gClass = nullptr;
}

IClass *BaseClass() { return gClass; }

ObjectData *DataOf(Object *o) {
    if (!o || !gClass) return nullptr;
    // Climbs from the object's true class to its ancestors, so objects of subclasses are found
    // too. An object that does not descend from the base class gives null, as its memory holds no
    // ObjectData.
    for (IClass *c = OCLASS(o); c; c = c->cl_Super)
        if (c == gClass) return Data(gClass, o);
    return nullptr;
}

} // namespace tavro::datatypes
