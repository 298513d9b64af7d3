// A program for the containment tests that uses the toolkit as an application would:
// TREE N opens and closes a window whose root is a chain of N nested groups; LOOP joins
// two objects by notifications both ways (each set of one sets the other), which never
// settles, and sets one of them.
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <proto/intuition.h>
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <cstring>

// Runs one of two stress cases picked by the first argument and reports through its output and
// return code. KelDepth opens the libraries, sets the global interface pointers that the helpers
// use, parses the arguments and calls Tree or Loop. The helpers therefore work only while
// KelDepth's library objects are in scope.
struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

KelmasterIFace *gKel = nullptr;

// The value starts at 0, so an attribute that GetAttr does not store reads as 0.
ULONG Get(Object *o, ULONG attribute) {
    ULONG value = 0;
    IIntuition->GetAttr(attribute, o, &value);
    return value;
}

LONG Tree(LONG depth) {
    Object *inner = gKel->KEL_NewObject("Rectangle.kel", TAG_DONE);
    // Builds from the inside out, each group taking the previous object as its child. Depth 2
    // gives a group holding a group holding the rectangle, and depth 0 makes the rectangle itself
    // the root. A failed creation ends the loop with null.
    for (LONG i = 0; inner && i < depth; i++) inner = gKel->KEL_NewObject("Group.kel", KELA_Group_Child, inner, TAG_DONE);
    if (!inner) {
        IDOS->Printf("KelDepth: the groups cannot be made\n");
        return RETURN_FAIL;
    }
    Object *window = gKel->KEL_NewObject("Window.kel", KELA_Window_Title, "Deep", KELA_Window_RootObject, inner, TAG_DONE);
    Object *app = window ? gKel->KEL_NewObject("Application.kel", KELA_Application_Base, "KelDepth",
                                               KELA_Application_Window, window, TAG_DONE)
                         : nullptr;
    if (!app) {
        IDOS->Printf("KelDepth: the application cannot be made\n");
        return RETURN_FAIL;
    }
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    // Must be read before the window is closed again. It asks for both the open state and a real
    // window.
    const bool opened = Get(window, KELA_Window_Open) && Get(window, KELA_Window_Window);
    IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
    // The window was handed to the application, so there is no separate disposal for it or its
    // groups.
    gKel->KEL_DisposeObject(app);
    IDOS->Printf("KelDepth: a window of %ld nested groups %s\n", depth, opened ? "opened and closed" : "did not open");
    return opened ? RETURN_OK : RETURN_FAIL;
}

LONG Loop() {
    Object *a = gKel->KEL_NewObject("Notify.kel", TAG_DONE);
    Object *b = gKel->KEL_NewObject("Notify.kel", TAG_DONE);
    if (!a || !b) return RETURN_FAIL;
    // The 3 counts the words that follow it: the method, the attribute and the value passed on.
    IIntuition->DoMethod(a, KELM_Notify_Notify, KELA_Notify_UserData, KELV_AnyValue, b, 3, KELM_Notify_Set,
                         KELA_Notify_UserData, KELV_Notify_Value);
    IIntuition->DoMethod(b, KELM_Notify_Notify, KELA_Notify_UserData, KELV_AnyValue, a, 3, KELM_Notify_Set,
                         KELA_Notify_UserData, KELV_Notify_Value);
    // Setting a to 1 sets b to 1, which sets a again, all inside this one call. The message below
    // is printed only if the call returns.
    IIntuition->SetAttrs(a, KELA_Notify_UserData, 1, TAG_DONE);
    IDOS->Printf("KelDepth: the loop settled\n");
    gKel->KEL_DisposeObject(a);
    gKel->KEL_DisposeObject(b);
    return RETURN_OK;
}

LONG KelDepth(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 54);
    tavro::LibraryInterface<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!dos || !intuition || !kel) return RETURN_FAIL;
    IDOS = dos.get();
    IIntuition = intuition.get();
    gKel = kel.get();
    LONG array[2] = {0, 0};
    RDArgs *rda = IDOS->ReadArgs("HOW/A,N/N", array, nullptr);
    // Stands when the arguments do not parse or the first word is neither TREE nor LOOP. The
    // comparison is case-sensitive, so "tree" ends here too.
    LONG rc = RETURN_ERROR;
    if (rda) {
        const char *how = reinterpret_cast<const char *>(array[0]);
        // ReadArgs stores a pointer to a number, not the number itself, and leaves 0 when it is
        // omitted. "TREE 40" gives 40, and "TREE" alone gives 0.
        const LONG n = array[1] ? *reinterpret_cast<LONG *>(array[1]) : 0;
        if (!strcmp(how, "TREE")) rc = Tree(n);
        else if (!strcmp(how, "LOOP")) rc = Loop();
        // Comes after the run because how points to memory that belongs to rda.
        IDOS->FreeArgs(rda);
    }
    IDOS = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(KelDepth)
