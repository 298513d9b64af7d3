// The tests' stand-in for the menu bar plug-in: a group that keeps the menu strip it was
// bound to and the border and direction it was made for, read back through its own
// attributes.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <tavro/tagwalk.h>
#include "menushow_double.h"

namespace {

// Records how a menu bar object was set up, so that a test can query it later. Creation copies
// four tag values into the instance, the set-menu method stores the strip, and OM_GET returns each
// under a private attribute. Everything is held per object, so several bars do not disturb one
// another.
struct MenushowData {
    ULONG strip, position, horizontal, cycleChain, userData;
};

ULONG MenushowDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        auto *d = static_cast<MenushowData *>(INST_DATA(cl, made));
        const TagItem *tags = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        // All bits set marks a tag that was not given, which keeps it apart from a real 0. The two
        // tags further down use 0 and cannot make that distinction.
        d->position = tavro::GetTag(KELA_Window_Menustrip, ~0UL, tags);
        d->horizontal = tavro::GetTag(KELA_Group_Horiz, ~0UL, tags);
        d->cycleChain = tavro::GetTag(KELA_Area_CycleChain, 0, tags);
        d->userData = tavro::GetTag(KELA_Notify_UserData, 0, tags);
        return reinterpret_cast<ULONG>(made);
    }
    // Keeps only the address, without copying the strip, and does not pass the method on to the
    // superclass.
    case KELM_Menushow_SetMenu: static_cast<MenushowData *>(INST_DATA(cl, obj))->strip = w[1]; return 0;
    case OM_GET: {
        const auto *d = static_cast<const MenushowData *>(INST_DATA(cl, obj));
        auto *out = reinterpret_cast<ULONG *>(w[2]);
        // Attributes not listed leave the caller's storage untouched here and go on to the
        // superclass.
        switch (w[1]) {
        case kMenushowStrip: *out = d->strip; return 1;
        case kMenushowPosition: *out = d->position; return 1;
        case kMenushowHorizontal: *out = d->horizontal; return 1;
        case kMenushowCycleChain: *out = d->cycleChain; return 1;
        case kMenushowUserData: *out = d->userData; return 1;
        }
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Menushowdouble, "Menushow.kel", 1, "Group.kel", MenushowData, MenushowDispatcher)
