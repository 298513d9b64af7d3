// Stand-ins for the built-in classes whose own code is not part of the library yet: each
// is registered under its name and passes every method to its superclass. A class's own
// file replaces its stand-in by defining its dispatcher and size function.
#include "../frame/kelmaster_private.h"
#include "../render/render.h"
#include "classes/window/window.h"

#define KEL_STANDIN(Name, size) \
    __attribute__((weak)) ULONG Name##Dispatcher(KELP_Class *cl, Object *obj, Msg msg) { \
        return kel::DoSuper(cl, obj, msg); \
    } \
    __attribute__((weak)) ULONG Name##GetSize() { return size; }

KEL_STANDIN(Listview, 0)

// What the group classes offer the layout helpers: a virtual group's scroll offsets (null:
// none kept).
__attribute__((weak)) const LONG *VirtgroupScrollOffsets(Object *) { return nullptr; }
// The application's middle-button word, which lets virtual groups be dragged with the
// middle button; until the Application class keeps one, dragging is permitted.
__attribute__((weak)) ULONG ApplicationMiddleButtonWord(Object *) { return 1; }

