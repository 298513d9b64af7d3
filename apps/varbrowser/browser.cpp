// The environment browser: the variables of ENV: in a directory list, the chosen one's
// value wrapped beside it, and buttons to edit, delete or save it.
#include "browser.h"
#include <kel/class_support.h>
#include <dos/dostags.h>
#include <dos/var.h>
#include <intuition/intuition.h>
#include <proto/intuition.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

namespace varbrowser {

namespace {

// Builds a window from a variable list, a text view and three buttons, and turns what the user
// does there into return IDs. Build wires each event to the application through Notify; the
// caller's input loop gets the ID back and passes it to Act, which works on the list's active
// entry. Edit and Save go through Run to the shell, while Show and Delete call dos directly. The
// buffer in Browser holds either a variable's value or a command line, and each use overwrites the
// last.
constexpr char kVersion[] = "$VER: Varbrowser 20.165 (07.02.2009)";

// When attr of source takes the given value, the application is sent ReturnID with id, which its
// input method then hands to the loop. The 2 counts the longs after it, the method and its one
// argument, and must change if they do.
void Notify(Browser *b, Object *source, ULONG attr, ULONG value, LONG id) {
    ULONG msg[] = {KELM_Notify_Notify, attr, value, ULONG(b->app), 2, KELM_Application_ReturnID, ULONG(id)};
    kel::DoMethodA(source, reinterpret_cast<Msg>(msg));
}

void Set(Object *obj, ULONG attr, ULONG value) {
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    IIntuition->SetAttrsA(obj, tags);
}

// Asks the list anew at each call, so the answer follows the current selection; Act takes null as
// nothing chosen.
const char *ActivePath(Browser *b) {
    ULONG path = 0;
    IIntuition->GetAttr(KELA_Foldview_Path, b->vars, &path);
    return reinterpret_cast<const char *>(path);
}

// Runs "command "argument"" synchronously through the shell, the application asleep.
void Run(Browser *b, const char *command, const char *first, const char *second) {
    char one[kBufferSize], two[kBufferSize];
    // Nothing is run unless each argument fits whole, since a cut one would lose its closing quote
    // or name another file.
    if (!QuoteArgument(first, one, sizeof one) || (second && !QuoteArgument(second, two, sizeof two))) {
        IIntuition->DisplayBeep(nullptr);
        return;
    }
    // For Save of "plain" this gives: Copy "env:plain" "envarc:plain". With second null, as for
    // Edit, the line ends after the first argument. Two quoted arguments can together outgrow the
    // buffer although each fits its own, hence the length check below.
    const int n = snprintf(b->buffer, sizeof b->buffer, "%s %s%s%s", command, one, second ? " " : "", second ? two : "");
    if (n < 0 || size_t(n) >= sizeof b->buffer) {
        IIntuition->DisplayBeep(nullptr);
        return;
    }
    Set(b->app, KELA_Application_Sleep, TRUE);
    b->dos->SystemTags(b->buffer, SYS_Input, 0, SYS_Output, 0, TAG_DONE);
    Set(b->app, KELA_Application_Sleep, FALSE);
}

} // namespace

bool QuoteArgument(const char *text, char *out, size_t size) {
    size_t o = 0;
    auto put = [&](char c) {
        // Keeps one byte back for the closing zero: with size 6, five characters go in and the
        // sixth is refused. On a refusal the function returns false and out is left without its
        // zero.
        if (o + 1 >= size) return false;
        out[o++] = c;
        return true;
    };
    if (!put('"')) return false;
    for (const char *p = text; *p; p++) {
        bool ok = true;
        // The shell's escape character is the asterisk, so it must be doubled itself: s*t becomes
        // s**t, and q"x becomes q*"x.
        if (*p == '"' || *p == '*') ok = put('*') && put(*p);
        else if (*p == '\n') ok = put('*') && put('N');
        else if (*p == 27) ok = put('*') && put('E');
        else ok = put(*p);
        if (!ok) return false;
    }
    if (!put('"')) return false;
    out[o] = 0;
    return true;
}

bool Build(Browser *b) {
    KelmasterIFace *k = b->kel;
    b->varList = k->KEL_NewObject("Foldview.kel", KELA_Area_FrameType, 6, KELA_Foldview_Directory, ULONG("env:"),
                                  KELA_Foldview_FilterDrawers, TRUE, KELA_List_Format, ULONG("COL=0"), TAG_DONE);
    b->vars = b->varList ? k->KEL_NewObject("Listview.kel", KELA_Listview_List, ULONG(b->varList), TAG_DONE) : nullptr;
    b->text = k->KEL_NewObject("Flowtext.kel", KELA_Area_FrameType, 5, KELA_Area_Font, ULONG(-4), TAG_DONE);
    b->show = b->text ? k->KEL_NewObject("Listview.kel", KELA_Listview_List, ULONG(b->text), TAG_DONE) : nullptr;
    b->edit = k->KEL_MakeObject(KELO_Button, ULONG("_Edit"));
    b->remove = k->KEL_MakeObject(KELO_Button, ULONG("_Delete"));
    b->save = k->KEL_MakeObject(KELO_Button, ULONG("_Save"));
    Object *lists = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Child, ULONG(b->vars),
                                     KELA_Group_Child, ULONG(b->show), TAG_DONE);
    Object *buttons = k->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_SameSize, TRUE, KELA_Group_Child,
                                       ULONG(b->edit), KELA_Group_Child, ULONG(b->remove), KELA_Group_Child, ULONG(b->save),
                                       TAG_DONE);
    Object *root = k->KEL_NewObject("Group.kel", KELA_Group_Child, ULONG(lists), KELA_Group_Child, ULONG(buttons), TAG_DONE);
    b->window = k->KEL_NewObject("Window.kel", KELA_Window_ID, 0x4d41494e /* MAIN */, KELA_Window_Title,
                                 ULONG("Environment Browser"), KELA_Window_RootObject, ULONG(root), TAG_DONE);
    b->app = k->KEL_NewObject("Application.kel", KELA_Application_Title, ULONG("Varbrowser"), KELA_Application_Version,
                              ULONG(kVersion), KELA_Application_Copyright, ULONG("(C) 2009 KEL Developers"),
                              KELA_Application_Author, ULONG("KEL Developers"), KELA_Application_Description,
                              ULONG("View environment variables."), KELA_Application_Base, ULONG("VARBROWSER"),
                              KELA_Application_Window, ULONG(b->window), TAG_DONE);
    // Notify names the application as its target, so the wiring has to wait until that object
    // exists.
    if (!b->app) return false;
    Notify(b, b->window, KELA_Window_CloseRequest, TRUE, kQuit);
    // Fires at each change of the active line, whether a click, a key or the removal of an entry
    // caused it.
    Notify(b, b->vars, KELA_List_Active, KELV_AnyValue, kShow);
    Notify(b, b->vars, KELA_List_DoubleClick, TRUE, kEdit);
    // The buttons act when Pressed turns FALSE, which is on release.
    Notify(b, b->edit, KELA_Area_Pressed, FALSE, kEdit);
    Notify(b, b->remove, KELA_Area_Pressed, FALSE, kDelete);
    Notify(b, b->save, KELA_Area_Pressed, FALSE, kSave);
    ULONG chain[] = {KELM_Window_SetCycleChain, ULONG(b->vars), ULONG(b->show), ULONG(b->edit), ULONG(b->remove),
                     ULONG(b->save), 0};
    kel::DoMethodA(b->window, reinterpret_cast<Msg>(chain));
    return true;
}

bool Act(Browser *b, LONG id) {
    if (id == kQuit) return false;
    // An input call with nothing to report gives 0, which ends here and keeps the loop running
    // without a beep for a missing selection.
    if (id < kShow || id > kSave) return true;
    const char *path = ActivePath(b);
    if (!path) {
        IIntuition->DisplayBeep(nullptr);
        return true;
    }
    switch (id) {
    case kShow:
        // GVF_GLOBAL_ONLY keeps a shell's local variable out, and GVF_BINARY_VAR reads past the
        // first line end. At most 2047 bytes of the value are taken, as the last byte of the
        // buffer is for the zero.
        if (b->dos->GetVar(path, b->buffer, sizeof b->buffer, GVF_GLOBAL_ONLY | GVF_BINARY_VAR) < 0)
            IIntuition->DisplayBeep(nullptr);
        else Set(b->show, KELA_Flowtext_Text, ULONG(b->buffer));
        break;
    case kEdit: {
        Run(b, "ed -sticky", path, nullptr);
        // Run returns only after the command has ended, so the window's screen comes forward once
        // the editing is over.
        ULONG msg[] = {KELM_Window_ScreenToFront};
        kel::DoMethodA(b->window, reinterpret_cast<Msg>(msg));
        break;
    }
    case kDelete: {
        // The text is emptied before the entry goes, because the removal can make another entry
        // active and its kShow then fills the view again. The file is deleted by path before the
        // list entry it was read from is removed.
        Set(b->show, KELA_Flowtext_Text, 0);
        b->dos->DeleteFile(path);
        ULONG msg[] = {KELM_List_Remove, ULONG(-1)};
        kel::DoMethodA(b->vars, reinterpret_cast<Msg>(msg));
        break;
    }
    case kSave: {
        char from[kBufferSize], to[kBufferSize];
        // Cuts off the device and any drawers, so that one bare name can be put behind both env:
        // and envarc:.
        const char *name = reinterpret_cast<const char *>(b->dos->FilePart(path));
        snprintf(from, sizeof from, "env:%s", name);
        snprintf(to, sizeof to, "envarc:%s", name);
        Run(b, "Copy", from, to);
        break;
    }
    }
    return true;
}

} // namespace varbrowser
