// The button row of the message requester: one button per "|"-separated label, "*"
// marking the active one and "_" the shortcut, each answering its number to the
// application when released, through its keys and through a function key.
#include "requesters.h"
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>
#include <string.h>

namespace {

constexpr ULONG kFrameButton = 1;
constexpr ULONG kBackgroundButton = 2;
constexpr ULONG kInputRelVerify = 1;
constexpr ULONG kAddMember = 0x109;
// The limit keeps the key name to a single digit: '1' + 8 is '9', while '1' + 9 would be ':'.
constexpr int kFunctionKeys = 9;

Object *Space(LONG width) {
    const ULONG params[16] = {ULONG(width)};
    return KEL_MakeObjectA(KELO_HSpace, params);
}

// A child that could not be made is left out, and the row goes on without it.
void Append(Object *row, Object *child) {
    if (child) kel::DoMethod(row, kAddMember, reinterpret_cast<ULONG>(child));
}

// A notification that sends KELM_Application_ReturnID with the value to the application.
void ReturnOn(Object *obj, ULONG attr, ULONG trigger, Object *app, ULONG value) {
    // The 2 counts the words after it, the method and its value.
    kel::DoMethod(obj, KELM_Notify_Notify, attr, trigger, reinterpret_cast<ULONG>(app), 2, KELM_Application_ReturnID,
                  value);
}

Object *MakeButton(CONST_STRPTR label) {
    // The character after the underscore becomes the key in lower case, so "_Yes" gives 'y'.
    // Without an underscore both shortcut tags turn into TAG_IGNORE, which leaves those attributes
    // out of the new object.
    const char *mark = strchr(label, '_');
    const ULONG key = mark ? UBYTE(IUtility->ToLower(UBYTE(mark[1]))) : 0;
    TagItem tags[] = {
        {KELA_Area_Frame, kFrameButton},
        {KELA_Area_CycleChain, TRUE},
        {KELA_Text_Contents, reinterpret_cast<ULONG>(label)},
        {KELA_Text_PreParse, reinterpret_cast<ULONG>("\33c")},
        {KELA_Area_InputMode, kInputRelVerify},
        {KELA_Area_Background, kBackgroundButton},
        {mark ? KELA_Text_ShortcutMarker : ULONG(TAG_IGNORE), '_'},
        {mark ? KELA_Area_ControlChar : ULONG(TAG_IGNORE), key},
        {TAG_DONE, 0},
    };
    return KEL_NewObjectA("Text.kel", tags);
}

} // namespace

LONG AddRequesterButtons(Object *app, Object *window, Object *row, STRPTR labels) {
    // Counted up front, because the loop below overwrites the bars. There is one label more than
    // there are bars, so an empty string still makes one button.
    LONG n = 1;
    for (const char *p = labels; *p; p++)
        if (*p == '|') n++;
    bool shortcutSeen = false;
    char *label = labels;
    for (LONG i = 0; i < n; i++) {
        const ULONG r = ULONG(i + 1);
        char *bar = strchr(label, '|');
        if (bar) *bar = 0;
        char *next = bar ? bar + 1 : label + strlen(label);
        const bool active = *label == '*';
        if (active) label++;
        // Looks no further than the current label: in "Yes|_No" the first button still gets its y,
        // but the second gets no n.
        if (strchr(label, '_')) shortcutSeen = true;
        Object *button = MakeButton(label);
        label = next;
        // A label whose button fails is skipped but keeps its number, so the remaining buttons
        // answer as they would have.
        if (!button) continue;
        if (n == 1) {
            Append(row, Space(0));
            Append(row, Space(0));
            Append(row, button);
            Append(row, Space(0));
            Append(row, Space(0));
            IIntuition->SetAttrs(window, KELA_Window_DefaultObject, button, TAG_DONE);
        } else {
            Append(row, button);
            // Spaces go between buttons only, so three buttons make a row of seven children.
            if (i < n - 1) {
                Append(row, Space(4));
                Append(row, Space(0));
            }
        }
        // Two plain labels read as yes and no.
        if (n == 2 && !shortcutSeen)
            ReturnOn(window, KELA_Window_InputEvent, reinterpret_cast<ULONG>(i == 0 ? "y" : "n"), app, r);
        if (i < kFunctionKeys) {
            char key[3] = {'f', char('1' + i), 0};
            ReturnOn(window, KELA_Window_InputEvent, reinterpret_cast<ULONG>(key), app, r);
        }
        ReturnOn(button, KELA_Area_Pressed, FALSE, app, r);
        if (active) IIntuition->SetAttrs(window, KELA_Window_ActiveObject, button, TAG_DONE);
    }
    return n;
}
