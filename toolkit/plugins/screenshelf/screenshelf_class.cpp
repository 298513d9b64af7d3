// Screenshelf.kel: the control of a program's public-screen setting. A public-screen list
// above a note that changes to the screen database are permanent; its value, read and
// written as a string gadget's contents, is empty for the default screen, the name of the
// list's chosen description, or «Frontmost».
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>

// Keeps a mode beside a screen list and turns the two into a string value and back. Setting the
// contents looks the name up in the list and falls back to the default mode when it is empty or
// not accepted; getting them answers from the mode and asks the list only in listed mode. With
// per-application pages a change in the list also comes back through the dispatcher as a SetMode
// call.
#define SCREENSHELF_REVISION 1

namespace {

enum Mode : ULONG { kDefault = 0, kFrontmost = 1, kListed = 3 };
// Latin-1 guillemets; not translated.
constexpr char kFrontmostName[] = "\xab" "Frontmost" "\xbb";

struct ScreenshelfData {
    Object *roster;
    ULONG mode;
    ULONG busy; // while SetMode runs: the list's notification it causes does nothing
};

ScreenshelfData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<ScreenshelfData *>(INST_DATA(cl, obj)); }

CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

ULONG SetMode(ScreenshelfData *d, ULONG mode) {
    // Activate below can change the list's active name, whose notification calls SetMode with
    // kListed on this same object. That inner call ends here, so it neither stores kListed nor
    // clears busy under the outer call.
    if (d->busy) return 0;
    d->busy = 1;
    if (mode != kListed) kel::DoMethod(d->roster, KELM_Screenroster_Activate, 0, 0);
    d->mode = mode;
    d->busy = 0;
    return 0;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    Object *roster = IKELMaster->KEL_NewObject("Screenroster.kel", TAG_DONE);
    Object *note = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Copy, FALSE, KELA_Area_Font, ULONG(-3),
                                             KELA_Text_PreParse, ULONG("\033c"), KELA_Text_Contents,
                                             ULONG(LocaleText(382)), TAG_DONE);
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_VertSpacing, 2, KELA_Group_Child, ULONG(roster),
                              KELA_Group_Child, ULONG(note), TAG_DONE);
    if (!made) return 0;
    ScreenshelfData *d = DataOf(cl, made);
    d->roster = roster;
    d->mode = kDefault;
    d->busy = 0;
    // The 2 counts the words sent, the method and kListed; the dispatcher reads the second as word
    // 1. The instance fields are filled first because SetMode uses them.
    if (tavro::GetTag(KELA_Setuppages_PerApplication, 0, msg->ops_AttrList))
        kel::DoMethod(roster, KELM_Notify_Notify, KELA_Screenroster_ActiveName, KELV_AnyValue, ULONG(made), 2,
                      KELM_Screenshelf_SetMode, kListed);
    SetMode(d, kDefault);
    return ULONG(made);
}

// A set holding the contents applies only them.
bool SetContents(ScreenshelfData *d, const TagItem *tags) {
    // The tag is looked for, not its value: a missing tag leaves the set to the superclass, while
    // a null or empty string selects the default mode.
    const TagItem *t = IUtility->FindTagItem(KELA_String_Contents, tags);
    if (!t) return false;
    const auto *name = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
    if (name && name[0] && kel::DoMethod(d->roster, KELM_Screenroster_Activate, 0, ULONG(name))) SetMode(d, kListed);
    else SetMode(d, kDefault);
    return true;
}

CONST_STRPTR Contents(ScreenshelfData *d) {
    if (d->mode == kDefault) return "";
    if (d->mode == kFrontmost) return kFrontmostName;
    // Starts at zero so that a list giving no name reads as empty contents.
    ULONG name = 0;
    IIntuition->GetAttr(KELA_Screenroster_ActiveName, d->roster, &name);
    return name ? reinterpret_cast<CONST_STRPTR>(name) : "";
}

ULONG Screenshelf_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_SET:
        if (SetContents(DataOf(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList)) return 1;
        break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SCREENSHELF_REVISION))
            return TRUE;
        if (g->opg_AttrID == KELA_String_Contents) {
            *g->opg_Storage = ULONG(Contents(DataOf(cl, obj)));
            return TRUE;
        }
        break;
    }
    case KELM_Screenshelf_SetMode: return SetMode(DataOf(cl, obj), reinterpret_cast<const ULONG *>(msg)[1]);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Screenshelf, "Screenshelf.kel", SCREENSHELF_REVISION, "Group.kel", ScreenshelfData,
                      Screenshelf_Dispatcher)
