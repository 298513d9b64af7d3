// Writes pictures of windows for the gallery (docs/gallery.md): each window is made the
// way a user gets it (a toolkit class asked for by name, or a program started from the
// shell), driven through the input path where it needs input, and its rectangle of the
// screen written as a PNG, with a line giving its size. Beside each picture,
// titles/<name>.png holds the window's title drawn by graphics.library's Text in the
// screen's font, so a check can find the title in the picture.
//
//     GalleryShot TO=<host directory> NAME=<picture> CLASS=<Name.kel> TITLE=<text>
//         a window holding one object of the class, made with no attributes
//     GalleryShot TO=<host directory> NAME=<picture> RUN=<command line> [WINDOW=<title text>]
//                 [KEYS=<text>] [WAIT=<ticks>]
//         the first window the command line opens (whose title holds the text), taken
//         WAIT ticks (default 25, half a second) after it opened and after the keys
//     GalleryShot TO=<host directory> NAME=<recipe>
//         one of the windows below that need attributes or input (settings: one picture
//         per settings page)
//     SETUP=<command line>, any number of them: run first, in order
// TO= is a host directory or a folder of the system (SYS:Shots); it, the folders above it
// and its titles/ are made when missing.
#include "demo_program.h"
#include <kel/kelmaster.h>
#include <kel/ids.h>
#include <kel/application.h>
#include <kel/area.h>
#include <graphics/gfx.h>
#include <proto/graphics.h>
#include <proto/intuition.h>
#include <dos/dostags.h>
#include <intuition/intuitionbase.h>
#include <interfaces/quarn.h>
#include <tavro/desktop_driver.h>
#include <string.h>
#include <stdio.h>
#include <initializer_list>
#include <vector>
#include <tavro/arg_text.h>
#include <devices/rawkeycodes.h>
#include <tavro/input_driver.h>
#include <tavro/png.h>
#include <tavro/quiet_requesters.h>
#include <tavro/host.h>
#include <string>

struct GfxIFace *IGraphics = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

constexpr char kName[] = "GalleryShot";
KelmasterIFace *gKel = nullptr;
char gDir[900];

ULONG Get(Object *o, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Serves the application until a call finds nothing to do.
void Serve(Object *app) {
    for (int k = 0; k < 200; k++)
        if (IIntuition->DoMethod(app, KELM_Application_NewInput, 0) == 0) break;
}

// The window's title in the title bar's font and pen 1 on pen 0, in a bitmap of its own.
bool WriteTitle(Window *w, const char *path) {
    if (!w->Title || !w->Title[0]) return true;
    TextFont *font = IGraphics->OpenFont(w->WScreen->Font); // the title bar's font: the screen's
    if (!font) return false;
    RastPort rp;
    IGraphics->InitRastPort(&rp);
    IGraphics->SetFont(&rp, font);
    const char *title = reinterpret_cast<const char *>(w->Title);
    const UWORD count = UWORD(strlen(title));
    const LONG width = IGraphics->TextLength(&rp, reinterpret_cast<CONST_STRPTR>(title), count);
    const LONG height = rp.TxHeight;
    BitMap *bm = IGraphics->AllocBitMap(ULONG(width), ULONG(height), 8, BMF_CLEAR, nullptr);
    if (!bm) {
        IGraphics->CloseFont(font);
        return false;
    }
    rp.BitMap = bm;
    IGraphics->SetDrMd(&rp, JAM1);
    IGraphics->SetAPen(&rp, 1);
    IGraphics->Move(&rp, 0, WORD(rp.TxBaseline));
    IGraphics->Text(&rp, reinterpret_cast<CONST_STRPTR>(title), count);
    const bool ok = tavro::WriteBitMapPNG(path, bm, nullptr);
    IGraphics->FreeBitMap(bm);
    IGraphics->CloseFont(font);
    return ok;
}

// TO= names a host directory or a folder of the system (SYS:Shots): it, the folders above
// it and its titles/ are made when they are missing, and gDir becomes the host directory.
const char *MakeFolders() {
    const std::string dir = demo::HostFile(gDir);
    if (dir.empty() || dir.size() >= sizeof gDir) return "TO names no folder of the system";
    snprintf(gDir, sizeof gDir, "%s", dir.c_str());
    return demo::MakeFolders(dir + "/titles") ? nullptr : "cannot make the folder for the pictures";
}

// The window's rectangle of its screen as <name>.png, its title as titles/<name>.png.
bool Shoot(Window *w, const char *name) {
    Screen *screen = w->WScreen;
    BitMap *bm = IGraphics->AllocBitMap(ULONG(w->Width), ULONG(w->Height), screen->RastPort.BitMap->Depth, 0,
                                        screen->RastPort.BitMap);
    if (!bm) return false;
    IGraphics->BltBitMap(screen->RastPort.BitMap, w->LeftEdge, w->TopEdge, bm, 0, 0, w->Width, w->Height, 0xc0, 0xff,
                         nullptr);
    char path[sizeof gDir + 80];
    snprintf(path, sizeof path, "%s/%s.png", gDir, name);
    bool ok = tavro::WriteBitMapPNG(path, bm, screen->ViewPort.ColorMap, ULONG(w->Width), ULONG(w->Height));
    IGraphics->FreeBitMap(bm);
    snprintf(path, sizeof path, "%s/titles/%s.png", gDir, name);
    ok = ok && WriteTitle(w, path);
    if (ok) IDOS->Printf("%s: %s %ld x %ld\n", kName, name, LONG(w->Width), LONG(w->Height));
    return ok;
}

// An application with one window around the root object; null when it cannot be made.
Object *MakeApplication(Screen *screen, const char *title, Object *root, Object **window) {
    *window = gKel->KEL_NewObject("Window.kel", KELA_Window_Title, title, KELA_Window_Screen, screen,
                                  KELA_Window_LeftEdge, 20, KELA_Window_TopEdge, 20, KELA_Window_Width, 360, KELA_Window_RootObject, root,
                                  TAG_DONE);
    return gKel->KEL_NewObject("Application.kel", KELA_Application_Base, "GalleryShot", KELA_Application_Title,
                               "GalleryShot", KELA_Application_Window, *window, TAG_DONE);
}

Window *OpenWindow(Object *app, Object *window) {
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    Serve(app);
    return Get(window, KELA_Window_Open) ? reinterpret_cast<Window *>(Get(window, KELA_Window_Window)) : nullptr;
}

// A window of one object of a class given by name.
const char *ShowClass(Screen *screen, const char *name, const char *className, const char *title) {
    Object *object = gKel->KEL_NewObject(className, TAG_DONE);
    if (!object) return "the class does not make an object";
    Object *window = nullptr;
    Object *app = MakeApplication(screen, title, gKel->KEL_NewObject("Group.kel", KELA_Group_Child, object, TAG_DONE),
                                  &window);
    if (!app) return "cannot make the application with its window";
    Window *w = OpenWindow(app, window);
    const char *fault = !w ? "the window does not open" : !Shoot(w, name) ? "cannot write the picture" : nullptr;
    gKel->KEL_DisposeObject(app);
    return fault;
}

const char *const kKinds[] = {"Parcel", "Letter", "Crate", nullptr};
const char *const kPlaces[] = {"Harbour", "Mill", "Station", "Tower", "Quay", nullptr};

// A toolkit application's window: text, labelled fields, a list and two buttons.
Object *ApplicationRoot() {
    auto make = [](LONG type, auto... params) { return gKel->KEL_MakeObject(type, ULONG(params)...); };
    Object *list = gKel->KEL_NewObject("List.kel", KELA_List_SourceArray, kPlaces, KELA_Area_Frame, 2, TAG_DONE);
    Object *fields = gKel->KEL_NewObject(
        "Group.kel", KELA_Group_Columns, 2, KELA_Area_Frame, 9, KELA_Area_FrameTitle, "Order", KELA_Group_Child,
        make(KELO_Label, "Name", 'n'), KELA_Group_Child, make(KELO_String, "_Name", 40), KELA_Group_Child,
        make(KELO_Label, "Fast", 'f'), KELA_Group_Child, make(KELO_Checkmark, "_Fast"), KELA_Group_Child,
        make(KELO_Label, "Kind", 'k'), KELA_Group_Child, make(KELO_Cycle, "_Kind", kKinds), TAG_DONE);
    Object *buttons = gKel->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child,
                                          make(KELO_Button, "_Save"), KELA_Group_Child, make(KELO_HSpace, 0),
                                          KELA_Group_Child, make(KELO_Button, "_Cancel"), TAG_DONE);
    Object *text = gKel->KEL_NewObject("Text.kel", KELA_Text_Contents,
                                       "\33c\33bTavro\33n toolkit: \33iformat\33n codes in \0335the fill pen\0332",
                                       TAG_DONE);
    return gKel->KEL_NewObject("Group.kel", KELA_Group_Child, text, KELA_Group_Child, fields, KELA_Group_Child,
                               gKel->KEL_NewObject("Listview.kel", KELA_List_Self, list, TAG_DONE), KELA_Group_Child,
                               buttons, TAG_DONE);
}

// The sample application with its window open on the screen, handed to then(app, window);
// the fault then answers, or why the application or its window could not be had.
template <typename Then> const char *WithApplication(Screen *screen, Then then) {
    Object *window = nullptr;
    Object *app = MakeApplication(screen, "A toolkit application", ApplicationRoot(), &window);
    if (!app) return "cannot make the application with its window";
    Window *own = OpenWindow(app, window);
    const char *fault = own ? then(app, own) : "the window does not open";
    gKel->KEL_DisposeObject(app);
    return fault;
}

const char *ShowApplication(Screen *screen) {
    return WithApplication(screen, [](Object *, Window *w) -> const char * {
        return Shoot(w, "application") ? nullptr : "cannot write the picture";
    });
}

// The settings window opened from the application, one picture per page: the page list
// is the window's default object, so the cursor key moves on to the next page.
const char *const kPages[] = {"system",  "screen",  "windows", "groups",   "buttons",
                              "scrollbars", "listviews", "strings", "sliders", "gauges",
                              "menus",   "dragdrop", "keyboard", "images",  "help"};

struct IntuitionBase *gIntuitionBase = nullptr;

// The settings window opens on the default public screen, not on the application's.
Window *WindowOtherThan(Screen *, Window *own) {
    const ULONG lock = IIntuition->LockIBase(0);
    Window *found = nullptr;
    for (Screen *s = gIntuitionBase->FirstScreen; s && !found; s = s->NextScreen)
        for (Window *w = s->FirstWindow; w && !found; w = w->NextWindow)
            if (w != own) found = w;
    IIntuition->UnlockIBase(lock);
    return found;
}

const char *ShowSettings(Screen *screen) {
    return WithApplication(screen, [screen](Object *app, Window *own) -> const char * {
        IIntuition->DoMethod(app, KELM_Application_OpenConfigWindow, 1);
        Serve(app);
        if (!WindowOtherThan(screen, own)) return "the settings window does not open";
        for (unsigned page = 0; page < sizeof kPages / sizeof kPages[0]; page++) {
            if (page) {
                tavro::driver::TypeKey(RAWKEY_CRSRDOWN);
                Serve(app);
            }
            char name[40];
            snprintf(name, sizeof name, "settings-%02u-%s", page + 1, kPages[page]);
            Window *w = WindowOtherThan(screen, own);
            if (!w || !Shoot(w, name)) return "cannot write the picture of a settings page";
        }
        return nullptr;
    });
}

// Gauges under their scale, knobs, lamps of every colour and level meters.
const char *ShowGauges(Screen *screen) {
    Object *lamps = gKel->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, TAG_DONE);
    for (ULONG colour = 0; colour < 12; colour++)
        IIntuition->DoMethod(lamps, OM_ADDMEMBER,
                             gKel->KEL_NewObject("Lamp.kcc", KELA_Lamp_Type, 4, KELA_Lamp_Color, colour, TAG_DONE));
    Object *dials = gKel->KEL_NewObject(
        "Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child,
        gKel->KEL_NewObject("Knob.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 100, KELA_Numeric_Value, 30, TAG_DONE),
        KELA_Group_Child,
        gKel->KEL_NewObject("Knob.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 100, KELA_Numeric_Value, 80, TAG_DONE),
        KELA_Group_Child,
        gKel->KEL_NewObject("Vumeter.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 100, KELA_Numeric_Value, 40,
                            KELA_Vumeter_Label, "Left", TAG_DONE),
        KELA_Group_Child,
        gKel->KEL_NewObject("Vumeter.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 100, KELA_Numeric_Value, 90,
                            KELA_Vumeter_Label, "Right", TAG_DONE),
        TAG_DONE);
    Object *root = gKel->KEL_NewObject(
        "Group.kel", KELA_Group_Child,
        gKel->KEL_NewObject("Gauge.kel", KELA_Gauge_Horizontal, TRUE, KELA_Gauge_Value, 62, KELA_Gauge_Text, "%ld %%",
                            KELA_Area_Frame, 5, TAG_DONE),
        KELA_Group_Child, gKel->KEL_NewObject("Scale.kel", TAG_DONE), KELA_Group_Child,
        gKel->KEL_NewObject("Gauge.kel", KELA_Gauge_Horizontal, TRUE, KELA_Gauge_Value, 25, KELA_Area_Frame, 5,
                            TAG_DONE),
        KELA_Group_Child, dials, KELA_Group_Child, lamps, TAG_DONE);
    Object *window = nullptr;
    Object *app = MakeApplication(screen, "Gauges, knobs, lamps and meters", root, &window);
    if (!app) return "cannot make the application with its window";
    Window *w = OpenWindow(app, window);
    const char *fault = !w ? "the window does not open" : !Shoot(w, "gauges") ? "cannot write the picture" : nullptr;
    gKel->KEL_DisposeObject(app);
    return fault;
}

// The first window on any screen that is none of those given, holding the text in its
// title when one is given.
Window *NewWindow(Window *const *before, int count, const char *titled) {
    const ULONG lock = IIntuition->LockIBase(0);
    Window *found = nullptr;
    for (Screen *s = gIntuitionBase->FirstScreen; s && !found; s = s->NextScreen)
        for (Window *w = s->FirstWindow; w && !found; w = w->NextWindow) {
            bool old = false;
            for (int k = 0; k < count; k++) old |= before[k] == w;
            const char *title = reinterpret_cast<const char *>(w->Title);
            if (!old && (!titled[0] || (title && strstr(title, titled)))) found = w;
        }
    IIntuition->UnlockIBase(lock);
    return found;
}

// A program started from the shell in the background, its window taken once it is open
// and has had time to draw; keys typed first where the picture needs them. The program
// is asked to stop with Ctrl-C afterwards.
const char *ShowProgram(const char *name, const char *line, const char *titled, const char *keys, LONG wait) {
    Window *before[64];
    int count = 0;
    const ULONG lock = IIntuition->LockIBase(0);
    for (Screen *s = gIntuitionBase->FirstScreen; s; s = s->NextScreen)
        for (Window *w = s->FirstWindow; w && count < 64; w = w->NextWindow) before[count++] = w;
    IIntuition->UnlockIBase(lock);
    BPTR in = IDOS->Open("NIL:", MODE_OLDFILE), out = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags(line, SYS_Asynch, TRUE, SYS_Input, in, SYS_Output, out, TAG_END) != 0) {
        IDOS->Close(in);
        IDOS->Close(out);
        return "the command line does not start";
    }
    Window *w = nullptr;
    for (int tick = 0; tick < 300 && !(w = NewWindow(before, count, titled)); tick++) IDOS->Delay(2);
    if (!w) return "no window of the program opened";
    IDOS->Delay(wait);
    if (keys[0]) {
        tavro::driver::ActivateWindow(w);
        tavro::driver::TypeText(keys);
        IDOS->Delay(wait);
    }
    w = NewWindow(before, count, titled); // the same, unless the program opened it anew
    if (!w || !Shoot(w, name)) return "cannot write the picture of the program's window";
    return nullptr;
}

// A window around the root object, taken after its readers have had time to fill it.
const char *ShowRoot(Screen *screen, const char *name, const char *title, Object *root) {
    Object *window = nullptr;
    Object *app = MakeApplication(screen, title, root, &window);
    if (!app) return "cannot make the application with its window";
    Window *w = OpenWindow(app, window);
    for (int k = 0; w && k < 10; k++) {
        IDOS->Delay(5);
        Serve(app);
    }
    const char *fault = !w ? "the window does not open" : !Shoot(w, name) ? "cannot write the picture" : nullptr;
    gKel->KEL_DisposeObject(app);
    return fault;
}

// A tree of drawers and files, two branches open.
const char *ShowTree(Screen *screen) {
    Object *tree = gKel->KEL_NewObject("Branchview.kcc", KELA_Area_Frame, 2, KELA_Area_FixedWidth, 220,
                                       KELA_Area_FixedHeight, 180, TAG_DONE);
    if (!tree) return "Branchview.kcc does not make an object";
    auto insert = [tree](const char *text, APTR parent, ULONG flags) {
        return reinterpret_cast<APTR>(IIntuition->DoMethod(tree, KELM_Branchview_Insert, ULONG(text), 0, ULONG(parent),
                                                           ULONG(KELV_Branchview_Tail), flags));
    };
    const ULONG open = KELV_Branchview_Flag_List | KELV_Branchview_Flag_Open;
    APTR sys = insert("System", nullptr, open);
    APTR libs = insert("Libs", sys, open);
    insert("kelmaster.library", libs, 0);
    insert("quarn.library", libs, 0);
    insert("Devs", sys, KELV_Branchview_Flag_List);
    APTR prefs = insert("Prefs", sys, open);
    insert("QNStartup", prefs, 0);
    insert("Work", nullptr, KELV_Branchview_Flag_List);
    return ShowRoot(screen, "tree-list", "A tree list",
                    gKel->KEL_NewObject("Group.kel", KELA_Group_Child, tree, TAG_DONE));
}

// The drawer of pictures as a directory list with each picture's thumbnail.
const char *ShowDirectory(Screen *screen) {
    Object *list = gKel->KEL_NewObject("Foldview.kel", KELA_List_Title, TRUE, KELA_Foldview_Directory, "SYS:Gallery",
                                       KELA_Foldview_ViewMode, 3, TAG_DONE);
    if (!list) return "Foldview.kel does not make an object";
    Object *view = gKel->KEL_NewObject("Listview.kel", KELA_List_Self, list, KELA_Area_FixedHeight, 300, TAG_DONE);
    return ShowRoot(screen, "directory-list", "A directory list with thumbnails",
                    gKel->KEL_NewObject("Group.kel", KELA_Group_Child, view, TAG_DONE));
}

// The file panel in a window of its own, over the drawer of pictures.
const char *ShowFilePanel(Screen *screen) {
    Object *panel = gKel->KEL_NewObject("Pathpicker.kel", 0x80080009 /* drawer */, "SYS:Gallery",
                                        0x80080008 /* file */, "madras.png", TAG_DONE);
    if (!panel) return "Pathpicker.kel does not make an object";
    return ShowRoot(screen, "file-panel", "The file panel", panel);
}

// The image library's browser over the toolkit's images: the library's drawers become its
// rows (files directly in the folder it is given are not shown).
const char *ShowImageBrowser(Screen *screen) {
    Object *browser = gKel->KEL_NewObject("Glyphgallery.kel", KELA_Glyphgallery_Directory, "KEL:Images",
                                          TAG_DONE);
    if (!browser) return "Glyphgallery.kel does not make an object";
    return ShowRoot(screen, "image-browser", "The image library", browser);
}

// The about window, opened as the border menu's about entry opens it.
const char *ShowAbout(Screen *screen) {
    return WithApplication(screen, [screen](Object *app, Window *own) -> const char * {
        IIntuition->DoMethod(app, KELM_Application_AboutKel, 0);
        Serve(app);
        Window *w = WindowOtherThan(screen, own);
        if (!w) return "the about window does not open";
        return Shoot(w, "about") ? nullptr : "cannot write the picture";
    });
}

// The pop-up's own loop holds the application while the button is down, so a process of
// its own takes the menu's picture and lets the button go.
struct PopupShot {
    Window *own;
    const char *fault;
    Task *waiter;
} gPopup;

LONG PopupShotEntry(STRPTR, LONG, ExecIFace *) {
    Window *menu = nullptr;
    for (int tick = 0; tick < 100 && !menu; tick++) {
        IDOS->Delay(5);
        Window *before[] = {gPopup.own};
        menu = NewWindow(before, 1, "");
    }
    IDOS->Delay(10);
    gPopup.fault = !menu ? "no pop-up menu opened" : !Shoot(menu, "popup-menu") ? "cannot write the picture" : nullptr;
    tavro::driver::ReleaseButton();
    IExec->Signal(gPopup.waiter, SIGBREAKF_CTRL_F);
    return 0;
}

// A cycle's pop-up menu, open while the select button is held down on the cycle.
const char *ShowPopup(Screen *screen) {
    Object *cycle = gKel->KEL_MakeObject(KELO_Cycle, ULONG("_Kind"), ULONG(kKinds));
    Object *root = gKel->KEL_NewObject("Group.kel", KELA_Group_Columns, 2, KELA_Group_Child,
                                       gKel->KEL_MakeObject(KELO_Label, ULONG("Kind"), ULONG('k')), KELA_Group_Child,
                                       cycle, TAG_DONE);
    Object *window = nullptr;
    Object *app = MakeApplication(screen, "A pop-up menu", root, &window);
    if (!app) return "cannot make the application with its window";
    Window *own = OpenWindow(app, window);
    const char *fault = own ? nullptr : "the window does not open";
    if (!fault) {
        const KEL_AreaData *a = KEL_AREADATA(cycle);
        tavro::driver::PointAt(own, WORD(a->mad_Left + a->mad_Width / 2), WORD(a->mad_Top + a->mad_Height / 2));
        gPopup = {own, nullptr, IExec->FindTask(nullptr)};
        IExec->SetSignal(0, SIGBREAKF_CTRL_F);
        if (!IDOS->CreateNewProcTags(NP_Entry, ULONG(PopupShotEntry), NP_Name, ULONG("GalleryShot pop-up"),
                                     NP_Output, ULONG(IDOS->Output()), NP_CloseOutput, FALSE, TAG_DONE))
            fault = "no process to take the pop-up menu";
        else {
            tavro::driver::PressButton();
            Serve(app);
            IExec->Wait(SIGBREAKF_CTRL_F);
            fault = gPopup.fault;
            Serve(app);
        }
    }
    gKel->KEL_DisposeObject(app);
    return fault;
}

// The information window of a drawer's icon: iconinfo started in the background takes
// the desktop's information requests, and one is asked for from a process of its own (a
// request runs in the process that asked, as long as its window is open).
LONG InfoRequestEntry(STRPTR, LONG, ExecIFace *) {
    demo::OpenedLibrary<QuarnIFace> quarn("quarn.library", 0);
    if (!quarn) return RETURN_FAIL;
    BPTR sys = IDOS->Lock("SYS:", SHARED_LOCK);
    quarn->QNInfo(sys, "Gallery", nullptr);
    IDOS->UnLock(sys);
    return RETURN_OK;
}

const char *ShowIconInfo() {
    Window *before[64];
    int count = 0;
    const ULONG lock = IIntuition->LockIBase(0);
    for (Screen *s = gIntuitionBase->FirstScreen; s; s = s->NextScreen)
        for (Window *w = s->FirstWindow; w && count < 64; w = w->NextWindow) before[count++] = w;
    IIntuition->UnlockIBase(lock);
    BPTR in = IDOS->Open("NIL:", MODE_OLDFILE), out = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags("iconinfo", SYS_Asynch, TRUE, SYS_Input, in, SYS_Output, out, TAG_END) != 0) {
        IDOS->Close(in);
        IDOS->Close(out);
        return "iconinfo does not start";
    }
    IDOS->Delay(50);
    if (!IDOS->CreateNewProcTags(NP_Entry, ULONG(InfoRequestEntry), NP_Name, ULONG("GalleryShot information"),
                                 TAG_DONE))
        return "no process to ask for the information";
    Window *w = nullptr;
    for (int tick = 0; tick < 300 && !(w = NewWindow(before, count, "")); tick++) IDOS->Delay(2);
    if (!w) return "no information window opened";
    IDOS->Delay(50);
    w = NewWindow(before, count, "");
    if (!w || !Shoot(w, "iconinfo")) return "cannot write the picture of the information window";
    return nullptr;
}

// AsyncQN's windows during the desktop's copies, each sent as a person's drag onto RAM:'s
// drawer: the progress window of a long copy (SYS:Python, SYS:C and SYS:Libs), then the
// requester of a file that is already there (SYS:Gallery copied a second time), answered
// with Escape (Cancel) through the input path once it is taken. AsyncQN copies a block at
// a time below the shot's priority, and the shot keeps the processor nine ticks in ten
// while it waits for the progress window: a copy at full speed could end (in a second or
// two on a fast machine) before the window's first two seconds are up.
bool CopyToRam(std::initializer_list<const char *> paths) {
    const std::vector<const char *> list(paths);
    DesktopDriverMsg m{};
    m.dd_Action = DDA_Copy;
    m.dd_Count = ULONG(list.size());
    m.dd_Paths = list.data();
    m.dd_Text = "RAM:";
    m.dd_X = 30;
    m.dd_Y = 40;
    return tavro::DriveDesktop(m) == DDR_OK && m.dd_Answer == 0;
}

// Waits (up to 20 seconds) for a window whose title holds the text.
Window *AwaitWindow(const char *titled) {
    Window *w = nullptr;
    for (int tick = 0; tick < 500 && !(w = NewWindow(nullptr, 0, titled)); tick++) IDOS->Delay(2);
    return w;
}

// Waits (up to 20 seconds) for a window whose title holds the text, sleeping one tick in
// ten: tasks below the shot's priority get that tick (so a task of theirs that holds
// something the window's opener needs lets it go) and no more. Then lets the window draw.
Window *AwaitWindowBusy(const char *titled) {
    DateStamp start;
    IDOS->DateStamp(&start);
    auto ticks = [&start] {
        DateStamp now;
        IDOS->DateStamp(&now);
        return ((now.ds_Days - start.ds_Days) * 1440 + now.ds_Minute - start.ds_Minute) * LONG(TICKS_PER_SECOND) * 60 +
               now.ds_Tick - start.ds_Tick;
    };
    Window *w = nullptr;
    for (LONG sleepAt = 9; !(w = NewWindow(nullptr, 0, titled)) && ticks() < 20 * LONG(TICKS_PER_SECOND);) {
        if (ticks() < sleepAt) {
            IExec->Reschedule();
            continue;
        }
        IDOS->Delay(1);
        sleepAt = ticks() + 9;
    }
    if (!w) return nullptr;
    IDOS->Delay(10);
    return NewWindow(nullptr, 0, titled);
}

const char *ShowAsyncQN() {
    BPTR in = IDOS->Open("NIL:", MODE_OLDFILE), out = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags("AsyncQN BUFSIZE 512 PRIORITY -5", SYS_Asynch, TRUE, SYS_Input, in, SYS_Output, out, TAG_END) != 0) {
        IDOS->Close(in);
        IDOS->Close(out);
        return "AsyncQN does not start";
    }
    for (int tick = 0; tick < 250 && !IExec->FindTask("ASYNCQN"); tick++) IDOS->Delay(2);
    if (!IExec->FindTask("ASYNCQN")) return "AsyncQN does not run";
    // The drawer the last copy finds in place, copied whole before the long copy starts.
    if (!CopyToRam({"SYS:Gallery"})) return "the desktop does not take the copy";
    BPTR there = 0;
    for (int tick = 0; tick < 500 && !(there = IDOS->Lock("RAM:Gallery/madras.png", SHARED_LOCK)); tick++)
        IDOS->Delay(2);
    if (!there) return "the first copy does not arrive";
    IDOS->UnLock(there);
    while (IExec->FindTask("AsyncQN - copy process")) IDOS->Delay(5);
    if (!CopyToRam({"SYS:Python", "SYS:C", "SYS:Libs"})) return "the desktop does not take the long copy";
    // The copy runs its objects last first: once RAM:Libs is there, the window has its text,
    // and it opens two seconds into the copy.
    BPTR started = 0;
    for (int tick = 0; tick < 1000 && !(started = IDOS->Lock("RAM:Libs", SHARED_LOCK)); tick++) IDOS->Delay(1);
    if (!started) return "the long copy does not start";
    IDOS->UnLock(started);
    Window *w = AwaitWindowBusy("Copying");
    if (!w) return "no progress window opened";
    if (!Shoot(w, "asyncqn-progress")) return "cannot write the picture of the progress window";
    if (!CopyToRam({"SYS:Gallery"})) return "the desktop does not take the second copy";
    Window *asked = AwaitWindow("ASyncQN");
    if (asked) IDOS->Delay(10);
    if (!(asked = AwaitWindow("ASyncQN")) || !Shoot(asked, "asyncqn-replace"))
        return "cannot write the picture of the requester";
    tavro::driver::ActivateWindow(asked);
    tavro::driver::TypeKey(RAWKEY_ESC);
    return nullptr;
}

LONG GalleryShot(STRPTR, LONG) {
    LONG words[9] = {};
    RDArgs *args = IDOS->ReadArgs("TO/A,NAME/A,CLASS,TITLE,RUN,WINDOW,KEYS,SETUP/M,WAIT/N", words, nullptr);
    if (!args) return demo::Fail(kName, "usage: GalleryShot TO=<folder> NAME=<picture> [CLASS=<class> TITLE=<text>]");
    char name[64], className[64], title[128], line[512], titled[128], keys[128];
    auto text = [](LONG word) { return word ? tavro::ArgText(word) : ""; };
    const bool fits = snprintf(gDir, sizeof gDir, "%s", tavro::ArgText(words[0])) < int(sizeof gDir) &&
                      snprintf(name, sizeof name, "%s", tavro::ArgText(words[1])) < int(sizeof name) &&
                      snprintf(className, sizeof className, "%s", words[2] ? tavro::ArgText(words[2]) : "") <
                          int(sizeof className) &&
                      snprintf(title, sizeof title, "%s", words[3] ? tavro::ArgText(words[3]) : name) < int(sizeof title) &&
                      snprintf(line, sizeof line, "%s", text(words[4])) < int(sizeof line) &&
                      snprintf(titled, sizeof titled, "%s", text(words[5])) < int(sizeof titled) &&
                      snprintf(keys, sizeof keys, "%s", text(words[6])) < int(sizeof keys);
    // What the picture needs in place first (variables, drawers, files): command lines run
    // one after the other before anything else.
    LONG setupFailed = 0;
    if (fits && words[7])
        for (const ULONG *step = reinterpret_cast<const ULONG *>(words[7]); *step && !setupFailed; step++)
            if (IDOS->SystemTags(tavro::ArgText(LONG(*step)), TAG_END) != 0) setupFailed = LONG(*step);
    if (setupFailed) IDOS->Printf("%s: %s: FAILED: the set-up line \"%s\" failed\n", kName, name, tavro::ArgText(setupFailed));
    const LONG wait = words[8] ? *reinterpret_cast<const LONG *>(words[8]) : 25;
    IDOS->FreeArgs(args);
    if (!fits) return demo::Fail(kName, "an argument is too long");
    if (setupFailed) return RETURN_FAIL;
    if (const char *fault = MakeFolders()) return demo::Fail(kName, fault);
    demo::OpenedLibrary<GfxIFace> graphics("graphics.library", 54);
    demo::OpenedLibrary<IntuitionIFace> intuition("intuition.library", 54);
    demo::OpenedLibrary<KelmasterIFace> kel(KELMASTERNAME, KELMASTER_VERSION);
    if (!graphics || !intuition || !kel)
        return demo::Fail(kName, "cannot open graphics.library, intuition.library and " KELMASTERNAME);
    IGraphics = graphics.get();
    IIntuition = intuition.get();
    gIntuitionBase = reinterpret_cast<struct IntuitionBase *>(intuition.library());
    gKel = kel.get();
    // The toolkit finds its images under KEL:, which a user's start-up assigns.
    BPTR kelLock = 0;
    {
        tavro::QuietRequesters quiet; // no "insert volume" for a name that is not there yet
        kelLock = IDOS->Lock("KEL:", SHARED_LOCK);
    }
    if (kelLock) IDOS->UnLock(kelLock);
    else IDOS->AssignLate("KEL", "SYS:kel");
    if (line[0] || !strcmp(name, "iconinfo") || !strcmp(name, "asyncqn")) {
        const char *fault = line[0]                     ? ShowProgram(name, line, titled, keys, wait)
                            : !strcmp(name, "asyncqn") ? ShowAsyncQN()
                                                       : ShowIconInfo();
        if (!fault) return RETURN_OK;
        IDOS->Printf("%s: %s: FAILED: %s\n", kName, name, fault);
        return RETURN_FAIL;
    }
    Screen *screen = IIntuition->OpenScreenTags(nullptr, SA_Width, 800, SA_Height, 600, SA_Depth, 24, SA_Title,
                                                "Gallery", TAG_END);
    if (!screen) return demo::Fail(kName, "cannot open the screen");
    const char *fault = nullptr;
    if (className[0]) fault = ShowClass(screen, name, className, title);
    else if (!strcmp(name, "application")) fault = ShowApplication(screen);
    else if (!strcmp(name, "settings")) fault = ShowSettings(screen);
    else if (!strcmp(name, "gauges")) fault = ShowGauges(screen);
    else if (!strcmp(name, "tree-list")) fault = ShowTree(screen);
    else if (!strcmp(name, "directory-list")) fault = ShowDirectory(screen);
    else if (!strcmp(name, "file-panel")) fault = ShowFilePanel(screen);
    else if (!strcmp(name, "image-browser")) fault = ShowImageBrowser(screen);
    else if (!strcmp(name, "about")) fault = ShowAbout(screen);
    else if (!strcmp(name, "popup-menu")) fault = ShowPopup(screen);
    else fault = "no such picture (give CLASS= for a class's own window)";
    IIntuition->CloseScreen(screen);
    if (fault) {
        IDOS->Printf("%s: %s: FAILED: %s\n", kName, name, fault);
        return RETURN_FAIL;
    }
    return RETURN_OK;
}

} // namespace

DEMO_PROGRAM(GalleryShot)
