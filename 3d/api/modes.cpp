// Display modes a 3D driver can draw to: the driver of one mode, the list of usable
// modes, the best mode for a size and depth, and a screen-mode requester that offers
// only usable modes. Each combines the display database, the graphics driver's answers
// and the driver table.
#include "zelt3d_private.h"
#include <interfaces/asl.h>
#include <interfaces/graphics.h>
#include <interfaces/utility.h>
#include <graphics/displayinfo.h>
#include <libraries/asl.h>
#include <tavro/tagwalk.h>
#include <stdarg.h>
#include <string.h>

namespace zelt3d {

namespace {

constexpr ULONG kNoMode = 0xFFFFFFFF;
constexpr ULONG kNotGiven = 0xFFFFFFFF;
constexpr ULONG kFarAway = 10000;

// The requester's own size-limit tags.
constexpr Tag kMinWidth = 0x80080074, kMaxWidth = 0x80080075, kMinHeight = 0x80080076, kMaxHeight = 0x80080077;

constexpr ULONG kDriverGiven = 1, kTypeGiven = 2, kFormatsGiven = 4;

// What the requester's filter hook judges by; lives on the caller's stack.
struct ModeFilter {
    ULONG flags;
    ULONG formats;
    Z3D_DriverEntry *driver;
    ULONG driverType;
    ULONG minWidth, minHeight, maxWidth, maxHeight;
};

ULONG Drawable(ULONG mode, ULONG formats, ULONG *w = nullptr, ULONG *h = nullptr) {
    ULONG width = 0, height = 0;
    return gDrivers.gfx->ModeDrawable(mode, formats, w ? w : &width, h ? h : &height);
}

ULONG FilterMode(Hook *hook, APTR, APTR message) {
    const ModeFilter &f = *static_cast<const ModeFilter *>(hook->h_Data);
    const Drivers &d = gDrivers;
    const ULONG mode = reinterpret_cast<ULONG>(message);
    const ULONG kind = d.gfx->ModeKind(mode);
    ULONG formats = f.formats;
    if (f.flags & kDriverGiven) {
        if (kind != f.driver->kind) return 0;
        formats = f.driver->destFormats & f.formats;
    }
    if (f.flags & kTypeGiven) {
        if (f.driverType == Z3DDT_Hardware) {
            const Z3D_DriverEntry *match = nullptr;
            for (LONG i = 0; i < d.count && !match; i++)
                if (d.table[i].kind == kind) match = &d.table[i];
            if (!match) return 0;
            formats = match->destFormats & f.formats;
        } else {
            for (LONG i = 0; i < d.count; i++)
                if (d.table[i].software && Drawable(mode, d.table[i].destFormats) != 1) return 0;
        }
    }
    ULONG width = 0, height = 0;
    if (!Drawable(mode, formats, &width, &height)) return 0;
    return width >= f.minWidth && width <= f.maxWidth && height >= f.minHeight && height <= f.maxHeight ? 1 : 0;
}

bool IsEntry(const Z3D_DriverEntry *e) {
    for (LONG i = 0; i < gDrivers.count; i++)
        if (e == &gDrivers.table[i]) return true;
    return false;
}

} // namespace

namespace slots {

Z3D_DriverEntry *Z3D_TestMode(Zelt3DIFace *, ULONG mode) {
    Drivers &d = gDrivers;
    if (!d.gfx || d.count == 0) return nullptr;
    const ULONG kind = d.gfx->ModeKind(mode);
    for (LONG i = 0; i < d.count; i++)
        if (!d.table[i].software && d.table[i].kind == kind && Drawable(mode, d.table[i].destFormats) == 1)
            return &d.table[i];
    for (LONG i = 0; i < d.count; i++)
        if (d.table[i].software && Drawable(mode, d.table[i].destFormats) == 1) return &d.table[i];
    return nullptr;
}

Z3D_ModeEntry *Z3D_GetModeList(Zelt3DIFace *self) {
    Z3D_ModeEntry *first = nullptr, **tail = &first;
    for (ULONG id = IGraphics->NextDisplayId(INVALID_ID); id != INVALID_ID; id = IGraphics->NextDisplayId(id)) {
        Z3D_DriverEntry *driver = Z3D_TestMode(self, id);
        if (!driver || IGraphics->ModeNotAvailable(id)) continue;
        DisplayInfoHandle handle = IGraphics->FindDisplayEntry(id);
        if (!handle) continue;
        NameInfo name;
        DimensionInfo dims;
        if (IGraphics->GetDisplayInfoData(handle, &name, sizeof(name), DTAG_NAME, id) < sizeof(QueryHeader) ||
            IGraphics->GetDisplayInfoData(handle, &dims, sizeof(dims), DTAG_DIMS, id) < sizeof(QueryHeader))
            continue;
        auto *e = static_cast<Z3D_ModeEntry *>(Alloc(sizeof(Z3D_ModeEntry)));
        if (!e) {
            Z3D_FreeModeList(self, first);
            return nullptr;
        }
        e->modeID = id;
        e->width = ULONG(dims.Nominal.MaxX - dims.Nominal.MinX + 1);
        e->height = ULONG(dims.Nominal.MaxY - dims.Nominal.MinY + 1);
        e->depth = dims.MaxDepth;
        // The record's name need not end within its 32 bytes; the entry's always does.
        memcpy(e->name, name.Name, sizeof(e->name) - 1);
        e->driver = driver;
        *tail = e;
        tail = &e->next;
    }
    return first;
}

void Z3D_FreeModeList(Zelt3DIFace *, Z3D_ModeEntry *first) {
    while (first) {
        Z3D_ModeEntry *next = first->next;
        Free(first);
        first = next;
    }
}

ULONG Z3D_BestModeID(Zelt3DIFace *self, const TagItem *tags) {
    auto *driver = reinterpret_cast<Z3D_DriverEntry *>(IUtility->GetTagData(Z3DMODE_Driver, 0, tags));
    const ULONG width = IUtility->GetTagData(Z3DMODE_Width, kNotGiven, tags);
    const ULONG height = IUtility->GetTagData(Z3DMODE_Height, kNotGiven, tags);
    // The display database gives modes of 32-bit pixels the depth of their colour, 24: a
    // depth up to 32 asks for those.
    const ULONG asked = IUtility->GetTagData(Z3DMODE_Depth, 1, tags);
    const ULONG depth = asked > 24 && asked <= 32 ? 24 : asked;
    Z3D_ModeEntry *list = Z3D_GetModeList(self);
    if (!list) return kNoMode;
    ULONG best = kFarAway, result = kNoMode;
    for (const Z3D_ModeEntry *e = list; e; e = e->next) {
        if (driver && e->driver != driver) continue;
        if (width != kNotGiven && width > e->width) continue;
        if (height != kNotGiven && height > e->height) continue;
        if (depth > e->depth) continue;
        const ULONG excess = (width != kNotGiven ? e->width - width : 0) + (height != kNotGiven ? e->height - height : 0) +
                             (e->depth - depth);
        if (excess < best) {
            best = excess;
            result = e->modeID;
        }
    }
    Z3D_FreeModeList(self, list);
    return result;
}

ULONG Z3D_BestModeIDTags(Zelt3DIFace *self, ULONG first, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? Z3D_BestModeID(self, items) : kNoMode;
}

ULONG Z3D_RequestMode(Zelt3DIFace *, const TagItem *tags) {
    if (!gDrivers.gfx) return kNoMode;
    TagItem *copy = IUtility->CloneTagItems(tags);
    if (!copy) return kNoMode;
    ModeFilter filter = {0, 0xFFFFFFFF, nullptr, 0, 0, 0, kFarAway, kFarAway};
    if (const TagItem *t = IUtility->FindTagItem(Z3DREQ_Formats, copy)) {
        filter.flags |= kFormatsGiven;
        filter.formats = t->ti_Data;
    }
    if (const TagItem *t = IUtility->FindTagItem(Z3DREQ_Driver, copy)) {
        auto *driver = reinterpret_cast<Z3D_DriverEntry *>(t->ti_Data);
        // Only an entry of the table can be judged by (anything else is no driver).
        if (!IsEntry(driver)) {
            IUtility->FreeTagItems(copy);
            return kNoMode;
        }
        filter.flags |= kDriverGiven;
        filter.driver = driver;
        filter.formats &= driver->destFormats;
    }
    if (const TagItem *t = IUtility->FindTagItem(Z3DREQ_DriverType, copy)) {
        filter.flags |= kTypeGiven;
        filter.driverType = t->ti_Data;
    }
    if (filter.flags == 0) {
        IUtility->FreeTagItems(copy);
        return kNoMode;
    }
    bool limits = false;
    const TagItem *cursor = copy;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        if (t->ti_Tag >= Z3DREQ_Driver && t->ti_Tag <= Z3DREQ_SizeLimits) {
            if (t->ti_Tag == Z3DREQ_SizeLimits) limits = (t->ti_Data & 0xFFFF) != 0;
            t->ti_Tag = TAG_IGNORE;
        }
    }
    if (limits) {
        filter.minWidth = IUtility->GetTagData(kMinWidth, 0, copy);
        filter.minHeight = IUtility->GetTagData(kMinHeight, 0, copy);
        filter.maxWidth = IUtility->GetTagData(kMaxWidth, kFarAway, copy);
        filter.maxHeight = IUtility->GetTagData(kMaxHeight, kFarAway, copy);
    }
    ULONG result = kNoMode;
    auto *request = static_cast<ScreenModeRequester *>(IAsl->AllocAslRequest(ASL_ScreenModeRequest, nullptr));
    if (request) {
        Hook hook = {};
        hook.h_Entry = FilterMode;
        hook.h_Data = &filter;
        const TagItem run[] = {{ASLSM_FilterFunc, reinterpret_cast<ULONG>(&hook)},
                               {TAG_MORE, reinterpret_cast<ULONG>(copy)}};
        if (IAsl->AslRequest(request, run)) result = request->sm_DisplayID;
        IAsl->FreeAslRequest(request);
    }
    IUtility->FreeTagItems(copy);
    return result;
}

ULONG Z3D_RequestModeTags(Zelt3DIFace *self, ULONG first, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, first);
    const TagItem *items = tags.collect(first, ap);
    va_end(ap);
    return items ? Z3D_RequestMode(self, items) : kNoMode;
}

} // namespace slots
} // namespace zelt3d
