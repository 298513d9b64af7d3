// The tests' stand-in for the pop-up menu plug-in: it keeps the tags it was made with,
// answers a run with the list record the test chose and hands that record out once as
// the pick.
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include "flymenu_double.h"

namespace {

struct FlyDoubleData {
    ULONG list;
    ULONG picked;
};

FlyDoubleRecord gRecord = {};

constexpr ULONG kList = 0xad002001, kApplication = 0xad00200c, kObject = 0xad002004, kX = 0xad002005,
                kY = 0xad002007, kBehaviour = 0xad002014, kPlacement = 0xad00200b, kRun = 0xad002010,
                kNextPick = 0xad002012;
constexpr ULONG kRecordWords = 7;

ULONG DoSuper(KELP_Class *cl, Object *obj, Msg msg) {
    KELP_Class *super = cl->cl_Super;
    return super->cl_Dispatcher.h_Entry(&super->cl_Dispatcher, obj, msg);
}

ULONG FlyDoubleDispatcher(KELP_Class *cl, Object *obj, Msg msg, Library *) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(DoSuper(cl, obj, msg));
        if (!made) return 0;
        auto *d = static_cast<FlyDoubleData *>(INST_DATA(cl, made));
        const TagItem *cursor = reinterpret_cast<const opSet *>(msg)->ops_AttrList;
        while (const TagItem *t = tavro::NextTag(&cursor)) {
            switch (t->ti_Tag) {
            case kList: d->list = gRecord.list = t->ti_Data; gRecord.made++; break;
            case kApplication: gRecord.application = t->ti_Data; break;
            case kObject: gRecord.object = t->ti_Data; break;
            case kX: gRecord.x = t->ti_Data; break;
            case kY: gRecord.y = t->ti_Data; break;
            case kBehaviour: gRecord.behaviour = t->ti_Data; break;
            case kPlacement: gRecord.placement = t->ti_Data; break;
            }
        }
        return reinterpret_cast<ULONG>(made);
    }
    case OM_DISPOSE:
        if (static_cast<FlyDoubleData *>(INST_DATA(cl, obj))->list) gRecord.disposed++;
        break;
    case OM_GET:
        if (w[1] == kFlyDoubleRecordAttr) {
            *reinterpret_cast<ULONG *>(w[2]) = reinterpret_cast<ULONG>(&gRecord);
            return 1;
        }
        break;
    case kRun: {
        gRecord.runs++;
        gRecord.window = w[1];
        gRecord.parentAtRun = reinterpret_cast<ULONG>(KEL_NOTIFYDATA(obj)->nd_Parent);
        auto *d = static_cast<FlyDoubleData *>(INST_DATA(cl, obj));
        return d->list ? d->list + gRecord.pickIndex * kRecordWords * 4 : 0;
    }
    case kNextPick: {
        auto *d = static_cast<FlyDoubleData *>(INST_DATA(cl, obj));
        if (d->picked++ || !d->list) return 0;
        gRecord.picksAnswered++;
        return d->list + gRecord.pickIndex * kRecordWords * 4;
    }
    }
    return DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL(Flydouble, "Flymenu.kel", 1, "Notify.kel", FlyDoubleData, FlyDoubleDispatcher)
