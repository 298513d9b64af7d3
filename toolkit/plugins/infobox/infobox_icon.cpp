// The about window's private Icon class: an Area showing a platform icon at its inner
// box, sized to the icon's image; the object owns the icon.
#include "infobox_private.h"
#include <desktop/icon.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>

// Wraps an icon from icon.library in a small class created at run time. OpenIconSupport must have
// succeeded before IconFromFile can make an object; it fills the library base, the interface and
// the class pointer that the rest of the code shares. Each object then carries its DiskObject from
// New, through measuring and drawing, to OM_DISPOSE, which frees it.
struct Library *IconBase = nullptr;
struct IconIFace *IIcon = nullptr;

namespace kel::infobox {
namespace {

KEL_CustomClass *IconClass = nullptr;

struct IconData {
    DiskObject *icon;
};

IconData *Data(KELP_Class *cl, Object *obj) { return static_cast<IconData *>(INST_DATA(cl, obj)); }
// Reads a message as an array of ULONGs: word 0 is the method ID, so word 1 is the first argument,
// such as the KEL_MinMax pointer in AskMinMax.
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    auto *icon = reinterpret_cast<DiskObject *>(tavro::GetTag(KELA_Icon_DiskObject, 0, given));
    const auto *file = reinterpret_cast<CONST_STRPTR>(tavro::GetTag(KELA_Icon_File, 0, given));
    if (bool(icon) == bool(file)) return 0; // exactly one of them
    if (file) {
        icon = IIcon->GetIconTags(file, ICONGETA_Screen, tavro::GetTag(KELA_Icon_Screen, 0, given), TAG_DONE);
        if (!icon) return 0;
    }
    Object *made = DoSuperNew(cl, obj, KELA_Area_FillArea, TRUE, TAG_MORE, reinterpret_cast<ULONG>(given), TAG_DONE);
    if (!made) {
        // No object exists to free the icon in OM_DISPOSE, so it is freed here, whether it was
        // loaded from the file or handed in by tag.
        IIcon->FreeDiskObject(icon);
        return 0;
    }
    Data(cl, made)->icon = icon;
    return reinterpret_cast<ULONG>(made);
}

// The superclass fills in its own sizes first and the icon's are added on top. Minimum, maximum
// and default grow by the same amount, so the icon adds no room to stretch. The rectangle's edges
// are inclusive, hence the + 1: MinX 0 and MaxX 45 make 46 pixels. If the rectangle cannot be had,
// the superclass's sizes stand.
ULONG AskMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    const KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    Rectangle r{};
    if (IIcon->GetIconRectangle(ri ? ri->RastPort : nullptr, Data(cl, obj)->icon, nullptr, &r, ICONDRAWA_Borderless,
                                TRUE, ICONDRAWA_Frameless, TRUE, TAG_DONE)) {
        auto *mm = reinterpret_cast<KEL_MinMax *>(Word(msg, 1));
        const WORD w = WORD(r.MaxX - r.MinX + 1), h = WORD(r.MaxY - r.MinY + 1);
        mm->MinWidth = WORD(mm->MinWidth + w), mm->MaxWidth = WORD(mm->MaxWidth + w), mm->DefWidth = WORD(mm->DefWidth + w);
        mm->MinHeight = WORD(mm->MinHeight + h), mm->MaxHeight = WORD(mm->MaxHeight + h);
        mm->DefHeight = WORD(mm->DefHeight + h);
    }
    return 0;
}

ULONG Draw(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    if (!(Word(msg, 1) & KELADF_DRAWUPDATE)) return 0;
    const KEL_AreaData *a = KEL_AREADATA(obj);
    // The inner box starts at the object's edge plus its left and top additions: mad_Left 10 and
    // mad_AddLeft 4 give x = 14. The background is not erased, so what the superclass drew shows
    // through where the icon is clear.
    IIcon->DrawIconState(a->mad_RenderInfo->RastPort, Data(cl, obj)->icon, nullptr, a->mad_Left + a->mad_AddLeft,
                         a->mad_Top + a->mad_AddTop, IDS_NORMAL, ICONDRAWA_Borderless, TRUE, ICONDRAWA_Frameless, TRUE,
                         ICONDRAWA_EraseBackground, FALSE, ICONDRAWA_Transparency, 255, TAG_DONE);
    return 0;
}

ULONG IconDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE:
        if (DiskObject *icon = Data(cl, obj)->icon) IIcon->FreeDiskObject(icon);
        Data(cl, obj)->icon = nullptr;
        break;
    case KELM_Area_AskMinMax: return AskMinMax(cl, obj, msg);
    case KELM_Area_Draw: return Draw(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

Object *IconFromFile(CONST_STRPTR path, Screen *screen) {
    // Null here, or from a path without an icon, lets the caller try another logo source.
    if (!IconClass) return nullptr;
    return static_cast<Object *>(IIntuition->NewObject(IconClass->kcc_Class, nullptr, KELA_Icon_File, path,
                                                       KELA_Icon_Screen, screen, TAG_DONE));
}

BOOL OpenIconSupport(bool first) {
    if (!first) return TRUE;
    IconBase = IExec->OpenLibrary("icon.library", 39);
    IIcon = IconBase ? reinterpret_cast<IconIFace *>(IExec->GetInterface(IconBase, "main", 1, nullptr)) : nullptr;
    IconClass = IIcon ? IKELMaster->KEL_CreateCustomClass(nullptr, "Area.kel", nullptr, sizeof(IconData),
                                                          reinterpret_cast<APTR>(kel::ClassDispatch<IconDispatcher>::Custom))
                      : nullptr;
    if (IconClass) return TRUE;
    // Whichever step failed, the later pointers are null, so the same routine gives back just what
    // was opened.
    CloseIconSupport(true);
    return FALSE;
}

// Goes in the reverse order of opening: the class's code calls through IIcon, and the interface
// belongs to the library. Clearing the pointers makes a second call harmless.
void CloseIconSupport(bool last) {
    if (!last) return;
    if (IconClass) IKELMaster->KEL_DeleteCustomClass(IconClass);
    IconClass = nullptr;
    if (IIcon) IExec->DropInterface(reinterpret_cast<Interface *>(IIcon));
    IIcon = nullptr;
    if (IconBase) IExec->CloseLibrary(IconBase);
    IconBase = nullptr;
}

} // namespace kel::infobox
