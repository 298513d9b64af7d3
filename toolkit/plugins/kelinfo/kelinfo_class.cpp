// Kelinfo.kel: the window of the toolkit's about page. It puts one Infopage.kel into a
// scrolled area, joins the application, opens, and only hides when the user closes it, so
// the application keeps showing the same page.
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include <kel/ids/application.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>

// Builds the page, its virtual group and the scroll group from the inside out, then the window
// round them. Given an application, New also joins the window to it, arranges for closing to hide
// it, and opens it; a window that fails to open is taken out and disposed of, and creation fails.
// Other methods go to the superclass.
#define KELINFO_REVISION 1

namespace {

struct KelinfoData {
    ULONG unused;
};

// Packs four characters into one number, the first in the top byte: 0x4B454C41.
constexpr ULONG kWindowID = ULONG('K') << 24 | ULONG('E') << 16 | ULONG('L') << 8 | ULONG('A');

CONST_STRPTR LocaleText(LONG id) {
    // Without the locale interface the title is "", never a null pointer.
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    Object *app = reinterpret_cast<Object *>(tavro::GetTag(KELA_Kelinfo_Application, 0, msg->ops_AttrList));
    // A title of none asks the page for its window layout.
    Object *page = IKELMaster->KEL_NewObject("Infopage.kel", KELA_Window_Title, 0, TAG_DONE);
    Object *virt = IKELMaster->KEL_NewObject("Virtgroup.kel", KELA_Group_Child, ULONG(page), TAG_DONE);
    Object *scroll = IKELMaster->KEL_NewObject("Scrollgroup.kel", KELA_Scrollgroup_AutoBars, TRUE,
                                               KELA_Scrollgroup_HorizScroll, FALSE, KELA_List_UseWinBorder, TRUE,
                                               KELA_Scrollgroup_Contents, ULONG(virt), TAG_DONE);
    Object *made = DoSuperNew(cl, obj, KELA_Window_ID, kWindowID, KELA_Window_LeftEdge, ULONG(-1), KELA_Window_TopEdge,
                              ULONG(-1), KELA_Window_Width, 0, KELA_Window_Title, ULONG(LocaleText(547)),
                              KELA_Window_NoMenus, TRUE, KELA_Window_BorderMenuAbout, FALSE,
                              KELA_Window_UseRightBorderScroller, TRUE, KELA_Window_SizeRight, TRUE,
                              KELA_Window_RootObject, ULONG(scroll), TAG_MORE, ULONG(msg->ops_AttrList));
    // With no application given, the window is returned unopened and without the close
    // notification.
    if (!made || !app) return ULONG(made);
    IIntuition->IDoMethod(app, OM_ADDMEMBER, ULONG(made));
    // The 6 counts the values from KELM_Application_PushMethod to FALSE, the 3 those of the pushed
    // method. Pushing makes the application hide the window later, not in the middle of its close
    // handling.
    kel::DoMethod(made, KELM_Notify_Notify, KELA_Window_CloseRequest, TRUE, KELV_Dest_Application, 6,
                  KELM_Application_PushMethod, ULONG(made), 3, KELM_Notify_Set, KELA_Window_Open, FALSE);
    IIntuition->SetAttrs(made, KELA_Window_Open, TRUE, TAG_DONE);
    ULONG open = 0;
    // Setting the attribute reports no failure, so the open state is read back.
    IIntuition->GetAttr(KELA_Window_Open, made, &open);
    if (open) return ULONG(made);
    // Removed first, so the application keeps no pointer to a disposed window.
    IIntuition->IDoMethod(app, OM_REMMEMBER, ULONG(made));
    ULONG dispose = OM_DISPOSE;
    // Disposal starts at this class, not at the object's true class: a subclass has not finished
    // its own OM_NEW yet.
    IIntuition->CoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
    return 0;
}

ULONG Kelinfo_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    if (msg->MethodID == OM_NEW) return New(cl, obj, reinterpret_cast<opSet *>(msg));
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Kelinfo, "Kelinfo.kel", KELINFO_REVISION, "Window.kel", KelinfoData, Kelinfo_Dispatcher)
