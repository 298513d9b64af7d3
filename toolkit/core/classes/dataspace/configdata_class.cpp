// Configdata.kel: a data space of configuration items. A lookup takes the item held here,
// else the parent's answer, else the built-in default. Every object filters what settings
// files bring in and take out (KELA_Dataspace_FilterIO).
#include "../../settings/config_items.h"
#include "../../render/render.h"
#include <kel/attribute_table.h>
#include <kel/dataspace.h>
#include <kel/frame.h>
#include <kel/look_checks.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <dos/dosextens.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <tavro/quiet_requesters.h>

namespace {

struct Instance {
    Object *parent;
    LONG itemFilter;      // 0 all; > 0 only that item; < 0 only the group ~itemFilter
    Object *prefsObject;  // a settings panel that decides which custom items belong here
    Object *application;
    ULONG version;        // version << 16 | revision of the settings file last read
};

Instance *InstanceOf(KELP_Class *cl, Object *obj) { return static_cast<Instance *>(INST_DATA(cl, obj)); }
const ULONG *Words(Msg msg) { return reinterpret_cast<const ULONG *>(msg); }

constexpr ULONG kRunningVersion = ULONG(KELMASTER_VERSION) << 16 | KELMASTER_REVISION;
// Files of 20.2317 and before may hold broken image settings.
constexpr ULONG kLastBrokenImages = 0x0014090D;
constexpr ULONG kCustomItem = 0x80000000;

// Items 1 to 4 are the frame spacings of item 223, by these frame attributes.
constexpr ULONG kDerivedItemAttrs[4] = {KELFA_ADDLEFT, KELFA_ADDRIGHT, KELFA_ADDBOTTOM, KELFA_ADDTOP};
constexpr ULONG kSpacingFrameItem = 223;

// Whether a value may be stored under the item; texts are checked by kind.
bool Acceptable(const ConfigItem *ci, ULONG value) {
    return !IsTextItem(ci) || kel::looks::IsStorableLook(ci->ci_Kind, reinterpret_cast<const char *>(value));
}

// The value this object holds for a built-in item: the text's address, or the number. A
// value read from a file counts only in its item's form: a number of four bytes, a text
// that ends inside the item.
bool HeldValue(Object *obj, const ConfigItem *ci, ULONG *value) {
    const auto *data = reinterpret_cast<const UBYTE *>(kel::DoMethod(obj, KELM_Dataspace_Find, ci->ci_Number));
    if (!data) return false;
    const ULONG length = KEL_DSDataLength(data);
    if (IsTextItem(ci)) {
        if (!memchr(data, 0, length)) return false;
        *value = reinterpret_cast<ULONG>(data);
        return true;
    }
    if (length != sizeof(ULONG)) return false;
    memcpy(value, data, sizeof(ULONG));
    return true;
}

// A step on the parent under this object's own lock.
template <typename Step> ULONG UnderLock(Object *obj, Step step) {
    kel::DoMethod(obj, KELM_Semaphore_Obtain);
    ULONG result = step();
    kel::DoMethod(obj, KELM_Semaphore_Release);
    return result;
}

ULONG Get(Instance *d, Object *obj, ULONG id, ULONG *result) {
    if (!result) return 0;
    if (id >= 1 && id <= 4) {
        ULONG frame = 0;
        if (!kel::DoMethod(obj, KELM_Configdata_Get, kSpacingFrameItem, &frame) || !frame)
            frame = reinterpret_cast<ULONG>("000000");
        *result = ULONG(KELP_GetFrameAttr(nullptr, frame, kDerivedItemAttrs[id - 1]));
        return 1;
    }
    if (id & kCustomItem) {
        if (ULONG data = kel::DoMethod(obj, KELM_Dataspace_Find, id)) {
            *result = data;
            return 1;
        }
        return d->parent ? kel::DoMethod(d->parent, KELM_Configdata_Get, id, result) : 0;
    }
    const ConfigItem *ci = ConfigItemOf(id);
    if (!ci) return 0;
    if (HeldValue(obj, ci, result)) return 1;
    if (Object *parent = d->parent) {
        UnderLock(obj, [&] { return kel::DoMethod(parent, KELM_Configdata_Get, id, result); });
        return 1;
    }
    *result = ci->ci_Default;
    return 1;
}

ULONG Check(Instance *d, Object *obj, ULONG n) {
    const ConfigItem *ci = ConfigItemOf(n);
    if (!ci) return 0;
    ULONG value;
    if (HeldValue(obj, ci, &value)) return 1;
    Object *parent = d->parent;
    return parent ? UnderLock(obj, [&] { return kel::DoMethod(parent, KELM_Configdata_Check, n); }) : 0;
}

ULONG Set(KELP_Class *cl, Object *obj, ULONG n, ULONG value) {
    const ConfigItem *ci = ConfigItemOf(n);
    if (!ci || !Acceptable(ci, value)) return 0;
    ULONG add[4] = {KELM_Dataspace_Add, reinterpret_cast<ULONG>(&value), sizeof value, n};
    if (IsTextItem(ci)) {
        add[1] = value;
        add[2] = ULONG(strlen(reinterpret_cast<const char *>(value)) + 1);
    }
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(add));
}

ULONG Filter(Instance *d, ULONG id) {
    const LONG f = d->itemFilter;
    if (!(id & kCustomItem)) {
        const ConfigItem *ci = d->prefsObject ? nullptr : ConfigItemOf(id);
        if (!ci) return 0;
        if (f > 0) return id == ULONG(f);
        if (f < 0) return ci->ci_Group == ULONG(~f);
        return 1;
    }
    if (d->prefsObject) return kel::DoMethod(d->prefsObject, KELM_Area_FindGadget, id) != 0;
    return f ? id == ULONG(f) : 1;
}

void SetDataspaceFlag(KELP_Class *cl, Object *obj, ULONG attr, ULONG value) {
    TagItem tags[] = {{attr, value}, {TAG_DONE, 0}};
    opSet set = {OM_SET, tags, nullptr};
    kel::DoSuper(cl, obj, reinterpret_cast<Msg>(&set));
}

// A change of what the object holds renews the data space's filter flag.
constexpr UBYTE kFilterChange = 1;

constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Configdata_Parent, Instance, parent, Long, ISG),
    KEL_ATTR(KELA_Configdata_Application, Instance, application, Long, I),
    KEL_ATTR(KELA_Configdata_Version, Instance, version, Long, SG),
    KEL_ATTR(KELA_Configdata_ItemFilter, Instance, itemFilter, Long, S, kFilterChange),
    KEL_ATTR(KELA_Configdata_PrefsObject, Instance, prefsObject, Long, S, kFilterChange),
};

ULONG SetAttrs(KELP_Class *cl, Object *obj, opSet *msg) {
    Instance *d = InstanceOf(cl, obj);
    const UBYTE takes = kel::attr::Apply(kAttributes, obj, d, msg->ops_AttrList, kel::attr::S);
    ULONG result = kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    if (takes & kFilterChange) SetDataspaceFlag(cl, obj, KELA_Dataspace_FilterChanges, d->itemFilter || d->prefsObject);
    return result;
}

// The version of a settings object is nobody's to answer.
ULONG GetAttr(KELP_Class *cl, Object *obj, opGet *msg) {
    if (const kel::attr::Attribute *a = kel::attr::FindGot(kAttributes, msg->opg_AttrID))
        return kel::attr::AnswerRow(*a, obj, InstanceOf(cl, obj), msg->opg_Storage);
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

// Image settings of old files that are empty or carry a parameter mark go back to
// their defaults.
void RepairImageItems(Object *obj) {
    for (ULONG n = 1; n <= KEL_CONFIGITEM_COUNT; n++) {
        const ConfigItem *ci = ConfigItemOf(n);
        ULONG value = 0;
        if (ci->ci_Kind != KELCIK_IMAGE || !kel::DoMethod(obj, KELM_Configdata_Get, n, &value) || !value) continue;
        const auto *text = reinterpret_cast<const UBYTE *>(value);
        if (text[0] == 0 || text[0] == kel::looks::kParamMark) kel::DoMethod(obj, KELM_Configdata_Set, n, ci->ci_Default);
    }
}

bool ReadIfThere(Object *obj, CONST_STRPTR name) {
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    if (!lock) return false;
    IDOS->UnLock(lock);
    return KELP_ReadPrefs(name, obj, nullptr, nullptr);
}

// The global settings: the plain-ASCII name first, then the one with the Latin-1 marks.
void LoadGlobal(Instance *d, Object *obj) {
    static const char *const kGlobalFiles[] = {"env:kel/<<Global>>.prefs", "env:kel/\xAB" "Global\xBB.prefs"};
    bool read = false;
    {
        tavro::QuietRequesters quiet;
        for (const char *name : kGlobalFiles)
            if ((read = ReadIfThere(obj, name))) break;
    }
    if (!read) return;
    if (d->version <= kLastBrokenImages) RepairImageItems(obj);
    d->version = kRunningVersion;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    if (!made) return 0;
    Instance *d = InstanceOf(cl, made);
    const TagItem *tags = msg->ops_AttrList;
    kel::attr::Apply(kAttributes, made, d, tags, kel::attr::I);
    SetDataspaceFlag(cl, made, KELA_Dataspace_FilterIO, TRUE);
    if (tavro::GetTag(KELA_Configdata_LoadGlobal, 0, tags)) LoadGlobal(d, made);
    return reinterpret_cast<ULONG>(made);
}

} // namespace

ULONG ConfigdataGetSize() { return sizeof(Instance); }

ULONG ConfigdataDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_SET: return SetAttrs(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return GetAttr(cl, obj, reinterpret_cast<opGet *>(msg));
    case KELM_Configdata_Filter: return Filter(InstanceOf(cl, obj), Words(msg)[1]);
    case KELM_Configdata_Check: return Check(InstanceOf(cl, obj), obj, Words(msg)[1]);
    case KELM_Configdata_Get:
        return Get(InstanceOf(cl, obj), obj, Words(msg)[1], reinterpret_cast<ULONG *>(Words(msg)[2]));
    case KELM_Configdata_Set: return Set(cl, obj, Words(msg)[1], Words(msg)[2]);
    }
    return kel::DoSuper(cl, obj, msg);
}
