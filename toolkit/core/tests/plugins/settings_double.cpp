// The tests' stand-in for the settings editor: a group with a configuration of its own.
// UseConfig merges into it (clears it when given none), GetConfig stores the gadgets the
// test set and answers it; the page is an attribute the test may change as the user does.
#include <kel/plugin_frame.h>
#include <kel/ids/application.h>
#include <kel/ids/settings.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include "settings_double.h"

namespace {

// Plays a settings editor whose configuration is a Configdata object owned by the instance. A test
// queues gadget changes, and they reach that object only when GetConfig is called. UseConfig
// changes the configuration directly and drops the queue when it also updates the page. Each
// instance has its own record, which notes the creation tags and the calls received.
constexpr int kGadgets = 8;

struct SettingsDoubleData {
    Object *own;
    ULONG page;
    ULONG gadgets;                    // set since the page last stored or took values
    // Each row is an item and its value. Only the first d->gadgets rows are in use, so resetting
    // that count empties the queue.
    ULONG gadget[kGadgets][2];
    SettingsDoubleRecord record;
};

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    auto *d = static_cast<SettingsDoubleData *>(INST_DATA(cl, made));
    SettingsDoubleRecord &r = d->record;
    const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Settings_Application: r.application = t->ti_Data; break;
        case KELA_Settings_Config: r.config = t->ti_Data; break;
        case KELA_Application_SettingsParam: r.param = t->ti_Data; break;
        case KELA_Settings_ScreenOnly: r.screenOnly = t->ti_Data; break;
        case KELA_Settings_Page:
            // Lets a test tell a page tag of 0 from no page tag at all.
            r.pageGiven = true;
            r.pageAtCreation = d->page = t->ti_Data;
            break;
        }
    }
    TagItem none[] = {{TAG_DONE, 0}};
    d->own = IKELMaster->KEL_NewObjectA("Configdata.kel", none);
    KEL_NOTIFYDATA(made)->nd_UserData = kSettingsDoubleMark;
    // Disposing of the object runs this class's OM_DISPOSE while own is still null, which is why
    // that case checks the pointer. The superclass part is released the same way.
    if (!d->own) {
        IKELMaster->KEL_DisposeObject(made);
        return 0;
    }
    return reinterpret_cast<ULONG>(made);
}

ULONG SettingsDoubleDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // Handled before INST_DATA below, because during OM_NEW obj is not yet an instance of this
    // class.
    if (msg->MethodID == OM_NEW) return New(cl, obj, msg);
    auto *d = static_cast<SettingsDoubleData *>(INST_DATA(cl, obj));
    switch (msg->MethodID) {
    case OM_DISPOSE:
        if (d->own) IKELMaster->KEL_DisposeObject(d->own);
        d->own = nullptr;
        break;
    case OM_SET: {
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor))
            if (t->ti_Tag == KELA_Settings_Page) d->page = t->ti_Data;
        break;
    }
    case OM_GET:
        if (w[1] == KELA_Settings_Page) {
            *reinterpret_cast<ULONG *>(w[2]) = d->page;
            return 1;
        }
        if (w[1] == kSettingsDoubleRecordAttr) {
            *reinterpret_cast<ULONG *>(w[2]) = reinterpret_cast<ULONG>(&d->record);
            return 1;
        }
        break;
    case KELM_Settings_UseConfig: {
        SettingsDoubleRecord &r = d->record;
        // A fifth call raises uses to 5 but leaves the four kept entries alone, so uses can exceed
        // the number of entries to read.
        if (r.uses < 4) r.used[r.uses] = {w[1], w[2]};
        r.uses++;
        if (w[1]) kel::DoMethod(d->own, KELM_Dataspace_Merge, w[1]);
        else kel::DoMethod(d->own, KELM_Dataspace_Clear);
        // Without the update flag the queued gadgets survive, and the next GetConfig writes them
        // over what was just merged.
        if (w[2]) {
            r.refreshes++;
            d->gadgets = 0; // the page shows the new values
        }
        return 0;
    }
    case KELM_Settings_GetConfig:
        d->record.getConfigs++;
        // Stores the queue in the order the gadgets were set. The count is then zeroed so that a
        // second GetConfig does not store the same values again.
        for (ULONG k = 0; k < d->gadgets; k++) kel::DoMethod(d->own, KELM_Configdata_Set, d->gadget[k][0], d->gadget[k][1]);
        d->gadgets = 0;
        // The caller gets the editor's own object, not a copy. It stays owned by the editor and
        // goes away with it.
        return reinterpret_cast<ULONG>(d->own);
    case kSettingsDoubleSetGadget:
        // A ninth gadget before the next store is refused with 0, while an accepted one answers 1.
        if (d->gadgets == kGadgets) return 0;
        d->gadget[d->gadgets][0] = w[1];
        d->gadget[d->gadgets][1] = w[2];
        d->gadgets++;
        return 1;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Settingsdouble, "Settings.kel", 1, "Group.kel", SettingsDoubleData, SettingsDoubleDispatcher)
