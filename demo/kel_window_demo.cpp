// A toolkit application: on an 8-bit and on a 24-bit screen, one window with formatted
// text, a framed group of labelled fields (string, check mark, cycle), a list and two
// buttons made by the standard builders. It is driven through the input path as a user
// drives it: a click on a button gives its return ID, typing fills the string, Tab moves
// on along the cycle chain, a shortcut key presses its button, and a REXX "quit" sent to
// the application's port ends the loop. The buttons are checked on the screen's pixels
// (their labels in the colour of the screen's text pen, their faces not black), a changed
// label-pen setting must reach the open window, each screen is written as a picture, and
// disposal and the screen's closing must give back every allocation.
//
//     KelWindowDemo TO=<host directory>   writes kel_window_8.png and kel_window_24.png there
#include "demo_program.h"
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <kel/application.h>
#include <kel/area.h>
#include <kel/renderinfo.h>
#include <graphics/gfx.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <proto/rexxsyslib.h>
#include <rexx/storage.h>
#include <string.h>
#include <stdio.h>
#include <tavro/arg_text.h>
#include <tavro/host.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

constexpr char kName[] = "KelWindowDemo";
constexpr char kPort[] = "KELWINDOWDEMO.1";
constexpr ULONG kSaveID = 1, kCancelID = 2;
constexpr ULONG kLabelPenItem = 222; // the setting of the pen plain labels are drawn in

KelmasterIFace *gKel = nullptr;

ULONG Get(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Serves the application until a call finds nothing to do; answers the last return ID.
ULONG Serve(Object *app) {
    ULONG last = 0;
    for (int k = 0; k < 200; k++) {
        ULONG id = IIntuition->DoMethod(app, KELM_Application_NewInput, 0);
        if (id == 0) break;
        last = id;
    }
    return last;
}

struct Widgets {
    Object *app, *window, *name, *fast, *kind, *list, *save, *cancel;
};

const char *const kKinds[] = {"Parcel", "Letter", "Crate", nullptr};
const char *const kPlaces[] = {"Harbour", "Mill", "Station", "Tower", "Quay", nullptr};

// The window's tree, built the way an application builds it.
bool Build(Screen *screen, Widgets &g) {
    auto make = [](LONG type, auto... params) { return gKel->KEL_MakeObject(type, ULONG(params)...); };
    g.name = make(KELO_String, "_Name", 40);
    g.fast = make(KELO_Checkmark, "_Fast");
    g.kind = make(KELO_Cycle, "_Kind", kKinds);
    g.save = make(KELO_Button, "_Save");
    g.cancel = make(KELO_Button, "_Cancel");
    g.list = gKel->KEL_NewObject("List.kel", KELA_List_SourceArray, kPlaces, KELA_Area_Frame, 2, TAG_DONE);
    Object *view = gKel->KEL_NewObject("Listview.kel", KELA_List_Self, g.list, TAG_DONE);
    Object *fields = gKel->KEL_NewObject(
        "Group.kel", KELA_Group_Columns, 2, KELA_Area_Frame, 9, KELA_Area_FrameTitle, "Order", KELA_Group_Child,
        make(KELO_Label, "Name", 'n'), KELA_Group_Child, g.name, KELA_Group_Child, make(KELO_Label, "Fast", 'f'),
        KELA_Group_Child, g.fast, KELA_Group_Child, make(KELO_Label, "Kind", 'k'), KELA_Group_Child, g.kind, TAG_DONE);
    Object *buttons = gKel->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child, g.save, KELA_Group_Child,
                                          make(KELO_HSpace, 0), KELA_Group_Child, g.cancel, TAG_DONE);
    Object *text = gKel->KEL_NewObject("Text.kel", KELA_Text_Contents,
                                       "\33c\33bTavro\33n toolkit: \33iformat\33n codes in \0335the fill pen\0332",
                                       TAG_DONE);
    Object *root = gKel->KEL_NewObject("Group.kel", KELA_Group_Child, text, KELA_Group_Child, fields, KELA_Group_Child, view,
                                       KELA_Group_Child, buttons, TAG_DONE);
    g.window = gKel->KEL_NewObject("Window.kel", KELA_Window_Title, "A toolkit application", KELA_Window_Screen, screen,
                                   KELA_Window_LeftEdge, 40, KELA_Window_TopEdge, 30, KELA_Window_Width, 360,
                                   KELA_Window_RootObject, root, TAG_DONE);
    g.app = gKel->KEL_NewObject("Application.kel", KELA_Application_Base, "KelWindowDemo", KELA_Application_Title,
                                "KelWindowDemo", KELA_Application_Window, g.window, TAG_DONE);
    if (!g.app) return false; // a failed creation has disposed of the children it was given
    for (Object *o : {g.name, g.fast, g.kind, g.save, g.cancel})
        IIntuition->SetAttrs(o, KELA_Area_CycleChain, TRUE, TAG_DONE);
    IIntuition->DoMethod(g.save, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, g.app, 2, KELM_Application_ReturnID, kSaveID);
    IIntuition->DoMethod(g.cancel, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, g.app, 2, KELM_Application_ReturnID,
                         kCancelID);
    return true;
}

void ClickOn(Window *w, Object *o) {
    const KEL_AreaData *a = KEL_AREADATA(o);
    tavro::driver::ClickAt(w, WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2));
}

// The colour a pixel shows, as 0xRRGGBB on either depth.
ULONG ColourAt(Screen *screen, LONG x, LONG y) {
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    rp.BitMap = screen->RastPort.BitMap;
    const ULONG pixel = ULONG(IGraphics->GetPixel(&rp, WORD(x), WORD(y)));
    if (IGraphics->GetBitMapAttr(screen->RastPort.BitMap, BMA_PIXFMT) != PIXF_CLUT) return pixel & 0xffffff;
    ULONG rgb[3] = {};
    IGraphics->GetRGB32(screen->ViewPort.ColorMap, pixel, 1, rgb);
    return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
}

// The colour a pen shows on the screen, from the screen's colour map.
ULONG PenColour(Screen *screen, ULONG pen) {
    ULONG rgb[3] = {};
    IGraphics->GetRGB32(screen->ViewPort.ColorMap, pen, 1, rgb);
    return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
}

// The pen of the screen's draw info at that index.
ULONG ScreenPen(Screen *screen, ULONG index) {
    DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen);
    const ULONG pen = dri ? dri->dri_Pens[index] : 0;
    IIntuition->FreeScreenDrawInfo(screen, dri);
    return pen;
}

// A button's face is not black, and its label shows in the colour of the screen's pen
// at that draw-info index.
const char *CheckButton(Screen *screen, Window *w, Object *button, ULONG penIndex) {
    const KEL_AreaData *a = KEL_AREADATA(button);
    const ULONG text = PenColour(screen, ScreenPen(screen, penIndex));
    const LONG x0 = w->LeftEdge + a->mad_Left, y0 = w->TopEdge + a->mad_Top;
    LONG inText = 0, black = 0, face = 0;
    for (LONG y = y0 + 3; y < y0 + a->mad_Height - 3; y++)
        for (LONG x = x0 + 3; x < x0 + a->mad_Width - 3; x++) {
            const ULONG c = ColourAt(screen, x, y);
            inText += c == text;
            black += c == 0 && text != 0;
            face++;
        }
    if (inText < 10) return "a button's label is not drawn in the text pen";
    if (text == 0 ? inText > face / 2 : black > face / 4) return "a button's face is black";
    return nullptr;
}

// Sends a command line to the application's REXX port; the reply is taken back after.
RexxMsg *SendRexx(MsgPort *replies, const char *line) {
    MsgPort *port = IExec->FindPort(kPort);
    if (!port) return nullptr;
    RexxMsg *m = IRexxSys->CreateRexxMsg(replies, "rexx", kPort);
    if (!m) return nullptr;
    m->rm_Action = RXCOMM;
    ARG0(m) = IRexxSys->CreateArgstring(line, strlen(line));
    IExec->PutMsg(port, &m->rm_Node);
    return m;
}

void FreeRexx(RexxMsg *m) {
    IRexxSys->DeleteArgstring(ARG0(m));
    IRexxSys->DeleteRexxMsg(m);
}

// One round of the application on a screen; null when all went as a user expects.
const char *Run(Screen *screen, Widgets &g, const char *picture) {
    IIntuition->SetAttrs(g.window, KELA_Window_Open, TRUE, TAG_DONE);
    auto *w = reinterpret_cast<Window *>(Get(g.window, KELA_Window_Window));
    if (!Get(g.window, KELA_Window_Open) || !w) return "the window does not open";
    Serve(g.app);
    if (const char *fault = CheckButton(screen, w, g.save, TEXTPEN)) return fault;
    if (const char *fault = CheckButton(screen, w, g.cancel, TEXTPEN)) return fault;

    ClickOn(w, g.save);
    if (Serve(g.app) != kSaveID) return "a click on Save did not give its return ID";
    ClickOn(w, g.name);
    tavro::driver::TypeText("Tavro");
    Serve(g.app);
    const char *typed = reinterpret_cast<const char *>(Get(g.name, KELA_String_Contents));
    if (!typed || strcmp(typed, "Tavro") != 0) return "typing did not fill the string";
    tavro::driver::TypeKey(RAWKEY_TAB);
    Serve(g.app);
    if (Object *active = reinterpret_cast<Object *>(Get(g.window, KELA_Window_ActiveObject)); active != g.fast)
        return "Tab did not move on to the check mark";
    tavro::driver::TypeText("f");
    Serve(g.app);
    if (!Get(g.fast, KELA_Area_Selected)) return "the check mark's shortcut did not check it";
    tavro::driver::TypeText("c");
    if (Serve(g.app) != kCancelID) return "the shortcut of Cancel did not press it";
    // A changed setting reaches the open window through the loop: the labels' pen
    // becomes the fill pen.
    IIntuition->DoMethod(g.app, KELM_Application_SetConfigItem, kLabelPenItem, "m6");
    Serve(g.app);
    w = reinterpret_cast<Window *>(Get(g.window, KELA_Window_Window));
    if (!Get(g.window, KELA_Window_Open) || !w) return "the window did not come back after the settings changed";
    if (CheckButton(screen, w, g.save, FILLPEN)) return "a changed label pen did not reach the open window";
    IDOS->Printf("%ld-bit screen: Save and Cancel gave %ld and %ld, the string reads \"%s\", the check mark is set\n",
                 LONG(screen->RastPort.BitMap->Depth), LONG(kSaveID), LONG(kCancelID), typed);
    if (!tavro::WriteScreenPNG(screen, picture)) return "cannot write the picture of the screen";
    IDOS->Printf("picture of the screen: %s\n", picture);

    MsgPort *replies = IExec->CreateMsgPort();
    RexxMsg *quit = replies ? SendRexx(replies, "quit") : nullptr;
    ULONG id = 0;
    for (int k = 0; quit && k < 10 && id != KELV_Application_ReturnID_Quit; k++) id = Serve(g.app);
    if (quit) {
        IExec->WaitPort(replies);
        FreeRexx(reinterpret_cast<RexxMsg *>(IExec->GetMsg(replies)));
    }
    IExec->DeleteMsgPort(replies);
    if (!quit) return "the application has no REXX port";
    if (id != KELV_Application_ReturnID_Quit) return "REXX \"quit\" did not end the loop";
    return nullptr;
}

LONG Round(Screen *screen, const char *picture) {
    Widgets g{};
    LONG rc = RETURN_OK;
    if (!Build(screen, g)) return demo::Fail(kName, "cannot make the application with its window");
    if (const char *fault = Run(screen, g, picture)) rc = demo::Fail(kName, fault);
    gKel->KEL_DisposeObject(g.app); // closes the window and disposes of everything in it
    return rc;
}

LONG KelWindowDemo(STRPTR, LONG) {
    LONG words[1] = {0};
    RDArgs *args = IDOS->ReadArgs("TO/A", words, nullptr);
    if (!args) return demo::Fail(kName, "usage: KelWindowDemo TO=<host directory for the pictures>");
    char dir[1024];
    const bool fits = snprintf(dir, sizeof dir, "%s", tavro::ArgText(words[0])) < int(sizeof dir) - 20;
    IDOS->FreeArgs(args);
    if (!fits) return demo::Fail(kName, "the directory's name is too long");
    demo::OpenedLibrary<GfxIFace> graphics("graphics.library", 54);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    demo::OpenedLibrary<RexxSysIFace> rexx("rexxsyslib.library", 0);
    demo::OpenedLibrary<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!graphics || !intuition || !rexx || !kel)
        return demo::Fail(kName, "cannot open graphics.library, intuition.library, rexxsyslib.library and " KELMASTERNAME);
    IGraphics = graphics.get();
    IIntuition = intuition.get();
    IRexxSys = rexx.get();
    gKel = kel.get();
    LONG rc = RETURN_OK;
    // The first round's library caches (classes and fonts made at first use) stay: each
    // depth is checked for what its disposal gives back in a round after the first.
    const ULONG depths[] = {8, 24, 8};
    for (size_t round = 0; round < sizeof depths / sizeof depths[0]; round++) {
        const ULONG depth = depths[round];
        const long live = tavro::LiveAllocations();
        Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 640, SA_Height, 400, SA_Depth, depth, SA_Title,
                                                    "Toolkit application", TAG_END);
        if (!screen) return demo::Fail(kName, "cannot open the screen");
        char picture[sizeof dir + 32];
        snprintf(picture, sizeof picture, "%s/kel_window_%lu.png", dir, static_cast<unsigned long>(depth));
        rc = Round(screen, picture);
        if (!IIntuition->CloseScreen(screen) && rc == RETURN_OK) rc = demo::Fail(kName, "the screen did not close");
        if (rc != RETURN_OK) break;
        // The image cache keeps a screen's images until the screen closes, so what the
        // round gave back is counted once the screen is gone.
        const long left = tavro::LiveAllocations() - live;
        if (left && round > 0) {
            rc = demo::Fail(kName, "disposing of the application left allocations behind");
            break;
        }
        if (left) IDOS->Printf("the library keeps %ld blocks from its first use\n", left);
    }
    if (tavro::MemoryErrors()) IDOS->Printf("memory errors: %lu\n", tavro::MemoryErrors());
    return rc;
}

} // namespace

DEMO_PROGRAM(KelWindowDemo)
