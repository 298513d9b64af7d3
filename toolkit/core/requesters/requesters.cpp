// The message requester: a toolkit window with the formatted text and a row of buttons,
// run inside the calling application until one of them answers; the platform's easy
// requester where there is no application.
#include "requesters.h"
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>
#include <intuition/intuition.h>
#include <string.h>

namespace {

// Both sizes share one block of 5120 bytes: the text at its start, the labels from offset 4096.
constexpr ULONG kTextBytes = 4096;    // the formatted body, at most 4095 characters
constexpr ULONG kButtonBytes = 1024;  // the copy of the button string, at most 1023
constexpr ULONG kAddMember = 0x109, kRemMember = 0x10a;
constexpr ULONG kFrameText = 3;
constexpr ULONG kBackgroundText = 4, kBackgroundRoot = 1;
constexpr char kDefaultTitle[] = "KEL Request";
constexpr char kDefaultButtons[] = "OK";

ULONG Word(const void *p) { return reinterpret_cast<ULONG>(p); }

// The zero start makes an attribute that the object does not answer read as 0.
ULONG GetValue(Object *obj, ULONG attr) {
    ULONG v = 0;
    IIntuition->GetAttr(attr, obj, &v);
    return v;
}

// The body text, formatted with the exec formatter into a buffer it cannot overrun.
struct BoundedText {
    STRPTR buffer;
    ULONG used;
};
// Called by RawDoFmt for each character. The closing null is not stored, since the cleared buffer
// already ends the text: of 5000 characters the first 4095 are kept and the byte after them stays
// 0.
ULONG PutBounded(ULONG ch, APTR data) {
    auto *t = static_cast<BoundedText *>(data);
    if (ch && t->used < kTextBytes - 1) t->buffer[t->used++] = char(ch);
    return ch;
}

// The button string goes through uncut, so a "*" that the toolkit's row would strip remains
// visible in the label here.
LONG PlatformRequester(Object *win, CONST_STRPTR title, CONST_STRPTR buttons, CONST_STRPTR format, const ULONG *args) {
    EasyStruct es = {};
    es.es_StructSize = sizeof es;
    es.es_Title = title;
    es.es_TextFormat = format;
    es.es_GadgetFormat = buttons;
    Window *system = win ? reinterpret_cast<Window *>(GetValue(win, KELA_Window_Window)) : nullptr;
    return IIntuition->EasyRequestArgs(system, &es, nullptr, const_cast<ULONG *>(args));
}

Object *BodyText(CONST_STRPTR text) {
    return KEL_NewObject("Text.kel", KELA_Area_Frame, kFrameText, KELA_Area_InnerLeft, 8, KELA_Area_InnerRight, 8,
                         KELA_Area_InnerTop, 8, KELA_Area_InnerBottom, 8, KELA_Area_Background, kBackgroundText,
                         KELA_Text_Contents, text, KELA_Text_LimitWidth, TRUE, TAG_DONE);
}

// The window with its tree, or null with nothing left made.
Object *MakeWindow(Object *refWindow, CONST_STRPTR title, CONST_STRPTR text, Object **row) {
    Object *body = BodyText(text);
    *row = KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 0, TAG_DONE);
    Object *root = nullptr;
    // With either part missing no group is tried and root stays null, so the branch below disposes
    // of whichever part was made.
    if (body && *row)
        root = KEL_NewObject("Group.kel", KELA_Area_InnerLeft, 4, KELA_Area_InnerRight, 4, KELA_Area_InnerTop, 4,
                             KELA_Area_InnerBottom, 4, KELA_Group_Spacing, 8, KELA_Area_Background, kBackgroundRoot,
                             KELA_Group_Child, body, KELA_Group_Child, *row, TAG_DONE);
    if (!root) {
        if (body) KEL_DisposeObject(body);
        if (*row) KEL_DisposeObject(*row);
        return nullptr;
    }
    // The window has no close gadget, but a close request can still come from the keyboard (Esc),
    // which is why KEL_RequestA sets up an answer for it.
    Object *window = KEL_NewObject("Window.kel", KELA_Window_AltFrame, TRUE, KELA_Window_RefWindow, refWindow,
                                   KELA_Window_Title, title, KELA_Window_LeftEdge, -1, KELA_Window_TopEdge, -1,
                                   KELA_Window_Width, 0, KELA_Window_Height, 0, KELA_Window_CloseGadget, FALSE,
                                   KELA_Window_RememberGeometry, FALSE, KELA_Window_Activate, TRUE,
                                   KELA_Window_NoMenus, TRUE, KELA_Window_RootObject, root, TAG_DONE);
    // The root holds the body and the row by now, so they go with it.
    if (!window) KEL_DisposeObject(root);
    return window;
}

// Serves the application until a button, key or the close request answers.
LONG RunModal(Object *app, LONG n) {
    // With n = 3 the ids 1 and 2 are returned as they are and 3 becomes 0. Any other id, 0
    // included, keeps the loop going, and the task sleeps only when the application has named
    // signals to wait for.
    for (;;) {
        ULONG signals = 0;
        const LONG id = LONG(kel::DoMethod(app, KELM_Application_NewInput, Word(&signals)));
        if (id == n) return 0;
        if (id >= 1 && id < n) return id;
        if (signals) IExec->Wait(signals);
    }
}

} // namespace

// The unnamed third parameter, the flags, has no effect.
LONG KEL_RequestA(Object *app, Object *win, ULONG, CONST_STRPTR title, CONST_STRPTR buttons, CONST_STRPTR format,
                  const ULONG *args) {
    if (!app && win) app = kel::ApplicationOf(win);
    // The title is settled before the buffer is allocated, so the platform requester gets the same
    // fallbacks: the given title, the application's, then the default.
    if (!title && app) title = reinterpret_cast<CONST_STRPTR>(GetValue(app, KELA_Application_Title));
    if (!title) title = kDefaultTitle;
    if (!buttons) buttons = kDefaultButtons;
    if (!format) format = "";
    STRPTR work =
        app ? static_cast<STRPTR>(IExec->AllocVec(kTextBytes + kButtonBytes, MEMF_SHARED | MEMF_CLEAR)) : nullptr;
    // A null buffer stands for two cases, no application and no memory, and both end in the
    // platform requester.
    if (!work) return PlatformRequester(win, title, buttons, format, args);

    BoundedText text = {work, 0};
    IExec->RawDoFmt(format, args, PutBounded, &text);
    STRPTR labels = work + kTextBytes;
    // A copy is needed because AddRequesterButtons writes into it. At most 1023 bytes are taken
    // and the cleared last byte ends them, so an overlong string loses its final labels and n
    // counts only what is left.
    strncpy(labels, buttons, kButtonBytes - 1);

    Object *row = nullptr;
    Object *window = MakeWindow(win, title, work, &row);
    if (!window) {
        IExec->FreeVec(work);
        return 0;
    }
    const LONG n = AddRequesterButtons(app, window, row, labels);
    // A close request answers n, the last button's number, which RunModal turns into 0.
    kel::DoMethod(window, KELM_Notify_Notify, KELA_Window_CloseRequest, TRUE, Word(app), 2, KELM_Application_ReturnID,
                  ULONG(n));

    // The application's other windows sleep while the requester is up. The steps after the loop
    // undo these three in reverse order: close, remove, wake.
    IIntuition->SetAttrs(app, KELA_Application_Sleep, TRUE, TAG_DONE);
    kel::DoMethod(app, kAddMember, Word(window));
    IIntuition->SetAttrs(window, KELA_Window_Open, TRUE, TAG_DONE);
    LONG result = 0;
    // Read back because opening can fail. Without the check RunModal would wait for an answer that
    // no visible button could give; the result stays 0 instead.
    if (GetValue(window, KELA_Window_Open)) {
        result = RunModal(app, n);
        IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
    }
    kel::DoMethod(app, kRemMember, Word(window));
    IIntuition->SetAttrs(app, KELA_Application_Sleep, FALSE, TAG_DONE);
    KEL_DisposeObject(window);
    // Freed after the window, whose text objects were given pointers into this block.
    IExec->FreeVec(work);
    return result;
}

LONG myRequest(Object *app, Object *win, ULONG flags, CONST_STRPTR title, CONST_STRPTR buttons, CONST_STRPTR format,
               const ULONG *args) {
    return KEL_RequestA(app, win, flags, title, buttons, format, args);
}
