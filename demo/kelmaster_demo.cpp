// The toolkit core: two Notify objects joined by a notification, and a family of
// children listed in order. Objects are made through kelmaster.library and spoken to
// through the window system's object calls, as every toolkit program does.
#include "demo_program.h"
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <proto/intuition.h>

struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "KelmasterDemo";

ULONG Get(Object *o, ULONG attribute) {
    ULONG value = 0;
    IIntuition->GetAttr(attribute, o, &value);
    return value;
}

// The target's UserData follows the source's: every set of it is passed on.
LONG ShowNotification(KelmasterIFace *kel) {
    Object *source = kel->KEL_NewObject("Notify.kel", KELA_Notify_ObjectID, 1, TAG_DONE);
    Object *target = kel->KEL_NewObject("Notify.kel", KELA_Notify_ObjectID, 2, TAG_DONE);
    LONG rc = RETURN_OK;
    if (!source || !target) {
        rc = demo::Fail(kName, "cannot make two Notify.kel objects");
    } else {
        IIntuition->DoMethod(source, KELM_Notify_Notify, KELA_Notify_UserData, KELV_AnyValue, target, 3,
                             KELM_Notify_Set, KELA_Notify_UserData, KELV_Notify_Value);
        IDOS->Printf("notification: object 1's UserData, any value -> object 2, set its UserData to the value\n");
        IIntuition->SetAttrs(source, KELA_Notify_UserData, 42, TAG_DONE);
        const ULONG seen = Get(target, KELA_Notify_UserData);
        IDOS->Printf("set object 1's UserData to 42: object 2 now holds %lu\n", seen);
        if (seen != 42) rc = demo::Fail(kName, "the notification did not reach the second object");
    }
    // The source goes first: its notification names the target.
    kel->KEL_DisposeObject(source);
    kel->KEL_DisposeObject(target);
    return rc;
}

LONG ShowFamily(KelmasterIFace *kel) {
    static const char *const kNames[] = {"first", "second", "third"};
    Object *children[3];
    for (ULONG i = 0; i < 3; i++)
        children[i] = kel->KEL_NewObject("Notify.kel", KELA_Notify_ObjectID, 10 + i, KELA_Notify_HelpNode, kNames[i],
                                         TAG_DONE);
    // A family made with children takes them all, or fails and disposes them all.
    Object *family = kel->KEL_NewObject("Family.kel", KELA_Family_Child, children[0], KELA_Family_Child, children[1],
                                        KELA_Family_Child, children[2], TAG_DONE);
    if (!family) return demo::Fail(kName, "cannot make a Family.kel object with three children");
    IDOS->Printf("family with %lu children:\n", Get(family, KELA_Family_ChildCount));
    ULONG listed = 0;
    bool inOrder = true;
    for (Object *child = nullptr;
         (child = reinterpret_cast<Object *>(IIntuition->DoMethod(family, KELM_Family_GetChild, KELV_GetChild_Next, child)));
         listed++) {
        IDOS->Printf("  child %lu: ObjectID %lu, help node \"%s\", parent is the family: %s\n", listed,
                     Get(child, KELA_Notify_ObjectID), reinterpret_cast<CONST_STRPTR>(Get(child, KELA_Notify_HelpNode)),
                     Get(child, KELA_Notify_Parent) == reinterpret_cast<ULONG>(family) ? "yes" : "no");
        inOrder = inOrder && listed < 3 && child == children[listed];
    }
    kel->KEL_DisposeObject(family); // and its children with it
    if (listed != 3 || !inOrder) return demo::Fail(kName, "the family does not list its three children in order");
    return RETURN_OK;
}

LONG KelmasterDemo(STRPTR, LONG) {
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    demo::OpenedLibrary<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!intuition) return demo::Fail(kName, "cannot open intuition.library 54");
    if (!kel) return demo::Fail(kName, "cannot open " KELMASTERNAME);
    IIntuition = intuition.get();
    IDOS->Printf("opened %s version %ld.%ld\n", KELMASTERNAME, LONG(kel.library()->lib_Version),
                 LONG(kel.library()->lib_Revision));
    LONG rc = ShowNotification(kel.get());
    if (rc == RETURN_OK) rc = ShowFamily(kel.get());
    return rc;
}

} // namespace

DEMO_PROGRAM(KelmasterDemo)
