#ifndef KEL_PICKER_H
#define KEL_PICKER_H
// The pop-up picker family: a look display that, released, opens its look's editor in a
// small window right below itself, follows every edit at once, and keeps ("_Use") or
// takes back ("_Cancel", the close gadget) the edit when the window goes. The four
// members differ only in the facts of PickerKind.
#include <kel/plugin_frame.h>

namespace kel::picker {

struct PickerKind {
    CONST_STRPTR editorClass; // "Borderedit.kel"
    ULONG ownSpec;            // the display's text attribute
    ULONG editorSpec;         // the editor's text attribute
    ULONG editorClose;        // the editor's close-request attribute
    ULONG forwardedTag;       // passed to the editor at creation; 0: none
    bool usesWindowID;        // the editor window gets the creation's window ID
    ULONG keptSize;           // bytes of the kept text
};

struct PickerData {
    Object *window;
    Object *editor;
    CONST_STRPTR title;
    ULONG forwardedValue;
    ULONG windowID;
    ULONG queuedClose;
    char kept[128];
    char titleBuffer[128];
};

// The dispatcher of a member: what the picker handles, the rest to the display.
ULONG Dispatch(const PickerKind &kind, KELP_Class *cl, Object *obj, Msg msg);

} // namespace kel::picker

#define KEL_PICKER_PLUGIN(Prefix, libName, rev, super, kindValue)                                  \
    namespace {                                                                                     \
    ULONG Prefix##_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {                               \
        return kel::picker::Dispatch(kindValue, cl, obj, msg);                                      \
    }                                                                                               \
    }                                                                                               \
    KEL_PLUGIN_KEL_LOCALE(Prefix, libName, rev, super, kel::picker::PickerData, Prefix##_Dispatcher)

#endif
