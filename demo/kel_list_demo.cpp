// A toolkit list: an application of kelmaster.library shows a three-column list with
// titles in a Listview, a double click and a cursor key come through the input path, and
// the screen is written as a picture.
//
//     KelListDemo TO=<host file>     writes the screen as a PNG file there
#include "demo_program.h"
#include <tavro/arg_text.h>
#include <kel/kelmaster.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <kel/area.h>
#include <kel/list.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <devices/inputevent.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>

// Runs one scripted session: KelListDemo parses the arguments, fills the two interface pointers
// below and opens a screen, then Show builds the object tree on it. Get, Serve and Show call
// through those pointers, so both must be set before Show runs. Injected input is followed by
// Serve, which lets the application handle it, and only then does Get read the list's state.
struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "KelListDemo";

struct Fruit {
    const char *name, *colour, *weight;
};
// Row order matters: the list's active index is used directly on this array, and the run expects
// to move from row 3, Damson, to row 4, Elderberry.
const Fruit kFruits[] = {{"Apple", "red", "180 g"},    {"Banana", "yellow", "120 g"}, {"Cherry", "dark red", "8 g"},
                         {"Damson", "purple", "15 g"}, {"Elderberry", "black", "1 g"}, {"Fig", "green", "50 g"},
                         {"Grape", "green", "5 g"},    {"Kiwi", "brown", "75 g"},      {"Lemon", "yellow", "100 g"},
                         {"Mango", "orange", "300 g"}, {"Nectarine", "orange", "150 g"}, {"Olive", "black", "4 g"}};

// The entries are the fruits; the title row names the columns.
ULONG Display(Hook *, APTR texts, APTR entry) {
    // One slot per column; the two commas in the list's format make the three columns filled here.
    // The slots point at the strings themselves, so those must outlive the call.
    auto *slots = static_cast<const char **>(texts);
    const auto *f = static_cast<const Fruit *>(entry);
    slots[0] = f ? f->name : "Fruit";
    slots[1] = f ? f->colour : "Colour";
    slots[2] = f ? f->weight : "Weight";
    return 0;
}
Hook displayHook{{}, Display, nullptr, nullptr};

void Serve(Object *app) {
    // Stops at the first 0, and after 100 calls at the latest, so an application that keeps
    // returning IDs cannot hold the demo here.
    for (int k = 0; k < 100; k++)
        if (IIntuition->DoMethod(app, KELM_Application_NewInput, 0) == 0) return;
}

ULONG Get(Object *o, ULONG attr) {
    // Starts at 0 so that an attribute the object does not answer reads as 0, which Show treats as
    // no window.
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

LONG Show(KelmasterIFace *kel, Screen *screen, const char *pictureFile) {
    // One element more than there are fruits: 12 are filled and entries[12] stays null, ending the
    // array.
    const Fruit *entries[sizeof kFruits / sizeof kFruits[0] + 1] = {};
    for (size_t i = 0; i < sizeof kFruits / sizeof kFruits[0]; i++) entries[i] = &kFruits[i];
    // Built from the inside out, each object only if the one before it exists, so a failure at any
    // step leaves app null.
    Object *list = kel->KEL_NewObject("List.kel", KELA_List_Format, "BAR,BAR,", KELA_List_Title, 1, KELA_List_DisplayHook,
                                      &displayHook, KELA_List_SourceArray, entries, KELA_Area_Frame, 2, TAG_DONE);
    Object *view = list ? kel->KEL_NewObject("Listview.kel", KELA_List_Self, list, TAG_DONE) : nullptr;
    Object *group = view ? kel->KEL_NewObject("Group.kel", KELA_Group_Child, view, TAG_DONE) : nullptr;
    Object *window = group ? kel->KEL_NewObject("Window.kel", KELA_Window_Title, "A toolkit list", KELA_Window_Screen, screen,
                                                KELA_Window_LeftEdge, 40, KELA_Window_TopEdge, 40, KELA_Window_Width, 360,
                                                KELA_Window_Height, 220, KELA_Window_RootObject, group, TAG_DONE)
                           : nullptr;
    Object *app = window ? kel->KEL_NewObject("Application.kel", KELA_Application_Base, "KelListDemo",
                                              KELA_Application_Title, "KelListDemo", KELA_Application_Window, window, TAG_DONE)
                         : nullptr;
    if (!app) return demo::Fail(kName, "cannot make the application with its list");
    LONG rc = RETURN_OK;
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    Window *w = reinterpret_cast<Window *>(Get(window, KELA_Window_Window));
    if (!Get(window, KELA_Window_Open) || !w) {
        rc = demo::Fail(kName, "the window does not open");
    } else {
        Serve(app);
        LONG x = 0, y = 0;
        // Asks where row 3, column 0 lies. Half the row height is added to y so the click lands
        // inside the row: with a height of 16, 8 pixels down.
        IIntuition->DoMethod(list, KELM_List_EntryPosition, 3, 0, &x, &y);
        const LONG h = LONG(Get(list, KELA_List_EntryHeight));
        tavro::driver::ClickAt(w, WORD(x + 10), WORD(y + h / 2));
        tavro::driver::ClickAt(w, WORD(x + 10), WORD(y + h / 2));
        Serve(app);
        IDOS->Printf("%ld entries in three columns; a double click on \"%s\" made it active\n", LONG(Get(list, KELA_List_Entries)),
                     kFruits[Get(list, KELA_List_Active)].name);
        // Keys go to the window's active object, so the list must be that before the key is sent.
        IIntuition->SetAttrs(window, KELA_Window_ActiveObject, list, TAG_DONE);
        tavro::driver::TypeKey(0x4d);
        Serve(app);
        IDOS->Printf("the cursor key moved on to \"%s\"\n", kFruits[Get(list, KELA_List_Active)].name);
        // Row 3 from the double click plus one step down from the key gives 4; the picture is
        // written only when both took effect.
        if (Get(list, KELA_List_Active) != 4)
            rc = demo::Fail(kName, "the click and the key did not reach the list");
        else if (tavro::WriteScreenPNG(screen, pictureFile))
            IDOS->Printf("picture of the screen: %s\n", pictureFile);
        else
            rc = demo::Fail(kName, "cannot write the picture of the screen");
    }
    // Reached whether or not the window opened. The list was built from the local entries array,
    // so it is disposed of before that goes out of scope.
    kel->KEL_DisposeObject(app);
    return rc;
}

LONG KelListDemo(STRPTR, LONG) {
    LONG words[1] = {0};
    RDArgs *args = IDOS->ReadArgs("TO/A", words, nullptr);
    if (!args) return demo::Fail(kName, "usage: KelListDemo TO=<host file for the picture>");
    demo::OpenedLibrary<GfxIFace> graphics("graphics.library", 54);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    demo::OpenedLibrary<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    LONG rc = RETURN_OK;
    // The libraries are tested together without an early return, so the arguments are freed on
    // this path too.
    if (!graphics || !intuition || !kel) {
        rc = demo::Fail(kName, "cannot open graphics.library, intuition.library and " KELMASTERNAME);
    } else {
        IGraphics = graphics.get();
        IIntuition = intuition.get();
        Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 400, SA_Depth, 8, SA_Title,
                                                    "Toolkit list demo", TAG_END);
        if (!screen) rc = demo::Fail(kName, "cannot open the screen");
        else rc = Show(kel.get(), screen, tavro::ArgText(words[0]));
        // CloseScreen fails while a window is still open on the screen, so this also checks Show's
        // disposal. An earlier error keeps its own code.
        if (screen && !IIntuition->CloseScreen(screen) && rc == RETURN_OK) rc = demo::Fail(kName, "the screen did not close");
    }
    // The picture's name belongs to args, so it is freed only after Show has used it.
    IDOS->FreeArgs(args);
    return rc;
}

} // namespace

DEMO_PROGRAM(KelListDemo)
