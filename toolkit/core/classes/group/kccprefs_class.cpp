// Kccprefs.kel: the base of the settings panels custom classes bring along. It ties each
// gadget of a panel to the settings item it edits, answers lookups both ways, wires the
// gadgets' context menus to the settings editor hosting the panel, and forwards the
// class check to it. The transfer methods are the panels' own to override.
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include "../../frame/kelmaster_private.h"
#include <kel/attribute_table.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <tavro/tagwalk.h>

namespace {

constexpr LONG kMaxEntries = 50;
constexpr ULONG kWithExtraTitle = 0x1;

struct RegistryEntry {
    Object *gadget;
    ULONG itemID;
    CONST_STRPTR extraTitle;
};

struct KccprefsData {
    RegistryEntry *registry;  // room for kMaxEntries, made on the first registration
    LONG count;
    Object *host;             // the settings editor's object hosting the panel
};

KccprefsData *Data(KELP_Class *cl, Object *obj) { return static_cast<KccprefsData *>(INST_DATA(cl, obj)); }
ULONG Word(const void *p) { return reinterpret_cast<ULONG>(p); }

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
    if (!made) return 0;
    Data(cl, made)->host =
        reinterpret_cast<Object *>(tavro::GetTag(KELA_Kccprefs_Host, 0, reinterpret_cast<opSet *>(msg)->ops_AttrList));
    return Word(made);
}

ULONG Dispose(KELP_Class *cl, Object *obj, Msg msg) {
    KccprefsData *d = Data(cl, obj);
    if (d->registry) IExec->FreeVec(d->registry);
    d->registry = nullptr;
    d->count = 0;
    return kel::DoSuper(cl, obj, msg);
}

// {gadget, item ID, flags, extra title}
ULONG Register(KccprefsData *d, const ULONG *w) {
    auto *gadget = reinterpret_cast<Object *>(w[1]);
    if (!gadget || !w[2] || d->count >= kMaxEntries) return 0;
    if (!d->registry) {
        d->registry = static_cast<RegistryEntry *>(
            IExec->AllocVec(kMaxEntries * sizeof(RegistryEntry), MEMF_SHARED | MEMF_CLEAR));
        if (!d->registry) return 0;
    }
    d->registry[d->count++] = {gadget, w[2], (w[3] & kWithExtraTitle) ? reinterpret_cast<CONST_STRPTR>(w[4]) : nullptr};
    return 1;
}

ULONG FindGadget(const KccprefsData *d, ULONG id) {
    for (LONG k = 0; k < d->count; k++)
        if (d->registry[k].itemID == id) return Word(d->registry[k].gadget);
    return 0;
}

ULONG FindExtraTitle(const KccprefsData *d, ULONG gadget) {
    for (LONG k = 0; k < d->count; k++)
        if (Word(d->registry[k].gadget) == gadget) return Word(d->registry[k].extraTitle);
    return 0;
}

// The object's context menu, and the host told of every choice made from it: the
// settings editor's context-choice method with (item ID, panel, chosen value).
void WireContextMenu(Object *target, Object *menu, Object *host, ULONG itemID, Object *panel) {
    IIntuition->SetAttrs(target, KELA_Area_ContextMenu, menu, TAG_DONE);
    kel::DoMethod(target, KELM_Notify_Notify, KELA_Area_ContextMenuTrigger, KELV_AnyValue, Word(host), 4,
                  KELM_Settings_ContextChoice, itemID, Word(panel), KELV_AnyValue);
}

// {panel menu, gadget menu}: the number of gadgets wired.
ULONG SetContextMenus(KccprefsData *d, Object *obj, const ULONG *w) {
    auto *panelMenu = reinterpret_cast<Object *>(w[1]);
    auto *gadgetMenu = reinterpret_cast<Object *>(w[2]);
    if (!d->host || !d->count) return 0;
    ULONG wired = 0;
    for (LONG k = 0; k < d->count && gadgetMenu; k++) {
        const RegistryEntry &e = d->registry[k];
        if (!e.gadget || !e.itemID) continue;
        WireContextMenu(e.gadget, gadgetMenu, d->host, e.itemID, nullptr);
        wired++;
    }
    if (wired && panelMenu) WireContextMenu(obj, panelMenu, d->host, 0, obj);
    return wired;
}

} // namespace

ULONG KccprefsGetSize() { return sizeof(KccprefsData); }

ULONG KccprefsDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    case OM_DISPOSE: return Dispose(cl, obj, msg);
    case OM_GET: return kel::attr::Get({}, cl, obj, msg);
    case KELM_Kccprefs_RegisterGadget: return Register(Data(cl, obj), w);
    case KELM_Area_FindGadget: return FindGadget(Data(cl, obj), w[1]);
    case KELM_Group_FindExtraTitle: return FindExtraTitle(Data(cl, obj), w[1]);
    case KELM_Kccprefs_SetContextMenus: return SetContextMenus(Data(cl, obj), obj, w);
    case KELM_Kccprefs_ConfigToGadgets:
    case KELM_Kccprefs_GadgetsToConfig: return 0;
    case KELM_Kccprefs_CheckClass: {
        Object *host = Data(cl, obj)->host;
        return host ? kel::DoMethodA(host, msg) : 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}
