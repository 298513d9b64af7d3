// Owner blocks of disk objects, and the built-in default icons.
#include "icon_objects.h"
#include <proto/exec.h>
#include <cstring>
#include <stddef.h>

namespace tavro::icon {
namespace {

constexpr ULONG kOwnerMagic = 0x49434F4E; // "ICON"

struct Piece {
    Piece *next;
};

struct OwnerBlock {
    ULONG magic;
    Piece *pieces;
    bool isDefault;
    bool frameless;
    struct DiskObject object;
};

OwnerBlock *OwnerOf(const DiskObject *object) {
    if (!object) return nullptr;
    auto *owner = reinterpret_cast<OwnerBlock *>(const_cast<char *>(reinterpret_cast<const char *>(object)) -
                                                 offsetof(OwnerBlock, object));
    return owner->magic == kOwnerMagic ? owner : nullptr;
}

void *Allocate(OwnerBlock *owner, size_t size) {
    auto *piece = static_cast<Piece *>(IExec->AllocVec(ULONG(sizeof(Piece) + size), MEMF_CLEAR));
    if (!piece) return nullptr;
    piece->next = owner->pieces;
    owner->pieces = piece;
    return piece + 1;
}

STRPTR CopyText(OwnerBlock *owner, const std::string &text, bool &ok) {
    auto *out = static_cast<char *>(Allocate(owner, text.size() + 1));
    if (!out) {
        ok = false;
        return nullptr;
    }
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

struct Image *CopyImage(OwnerBlock *owner, const PlanarImage &image, bool &ok) {
    auto *record = static_cast<struct Image *>(Allocate(owner, sizeof(struct Image)));
    auto *data = static_cast<UWORD *>(Allocate(owner, image.planes.size() * sizeof(UWORD)));
    if (!record || !data) {
        ok = false;
        return nullptr;
    }
    memcpy(data, image.planes.data(), image.planes.size() * sizeof(UWORD));
    record->Width = WORD(image.width);
    record->Height = WORD(image.height);
    record->Depth = image.depth;
    record->ImageData = data;
    record->PlanePick = UBYTE((1u << image.depth) - 1);
    return record;
}

std::optional<PlanarImage> ImageOf(const void *render) {
    auto *image = static_cast<const struct Image *>(render);
    if (!image || image->Width <= 0 || image->Height <= 0 || image->Depth <= 0 || image->Width > kMaxImageSide ||
        image->Height > kMaxImageSide || image->Depth > kMaxImageDepth || !image->ImageData)
        return std::nullopt;
    PlanarImage out;
    out.width = UWORD(image->Width);
    out.height = UWORD(image->Height);
    out.depth = UBYTE(image->Depth);
    size_t words = PlaneWords(out.width, out.height) * out.depth;
    out.planes.assign(image->ImageData, image->ImageData + words);
    return out;
}

// A framed square with the type's mark in the middle, two planes.
PlanarImage DefaultImage(LONG type) {
    PlanarImage image;
    image.width = 32;
    image.height = 16;
    image.depth = 2;
    size_t words = PlaneWords(image.width, image.height);
    image.planes.assign(words * 2, 0);
    for (UWORD y = 0; y < image.height; y++) {
        UWORD *row = &image.planes[y * 2];
        if (y == 0 || y == image.height - 1) row[0] = row[1] = 0xFFFF;
        else row[0] = 0x8000, row[1] = 0x0001;
        if (y >= 4 && y < 12) image.planes[words + y * 2] = UWORD(0x0F00u >> (type & 7));
    }
    return image;
}

const char *const kDefaultNames[] = {nullptr, "disk", "drawer", "tool", "project", "trashcan", "device", "kick", "appicon"};

} // namespace

DiskObject *MakeDiskObject(const IconRecord &icon, bool isDefault) {
    auto *owner = static_cast<OwnerBlock *>(IExec->AllocVec(sizeof(OwnerBlock), MEMF_CLEAR));
    if (!owner) return nullptr;
    owner->magic = kOwnerMagic;
    owner->isDefault = isDefault;
    DiskObject &o = owner->object;
    bool ok = true;
    o.do_Magic = WB_DISKMAGIC;
    o.do_Version = WB_DISKVERSION;
    o.do_Type = icon.type;
    o.do_CurrentX = icon.currentX;
    o.do_CurrentY = icon.currentY;
    o.do_StackSize = icon.stackSize;
    o.do_Gadget.Width = WORD(icon.gadgetWidth);
    o.do_Gadget.Height = WORD(icon.gadgetHeight);
    o.do_Gadget.Flags = icon.gadgetFlags;
    if (icon.defaultTool) o.do_DefaultTool = CopyText(owner, *icon.defaultTool, ok);
    if (icon.toolWindow) o.do_ToolWindow = CopyText(owner, *icon.toolWindow, ok);
    if (icon.hasToolTypes) {
        o.do_ToolTypes = static_cast<STRPTR *>(Allocate(owner, (icon.toolTypes.size() + 1) * sizeof(STRPTR)));
        if (!o.do_ToolTypes) ok = false;
        for (size_t i = 0; ok && i < icon.toolTypes.size(); i++) o.do_ToolTypes[i] = CopyText(owner, icon.toolTypes[i], ok);
    }
    if (ok && icon.drawer) {
        o.do_DrawerData = static_cast<DrawerData *>(Allocate(owner, sizeof(DrawerData)));
        if (o.do_DrawerData) *o.do_DrawerData = *icon.drawer;
        else ok = false;
    }
    if (ok && icon.normal) o.do_Gadget.GadgetRender = CopyImage(owner, *icon.normal, ok);
    if (ok && icon.selected) o.do_Gadget.SelectRender = CopyImage(owner, *icon.selected, ok);
    if (ok && icon.normal && !icon.gadgetWidth) {
        o.do_Gadget.Width = WORD(icon.normal->width);
        o.do_Gadget.Height = WORD(icon.normal->height);
    }
    if (!ok) {
        FreeObject(&o);
        return nullptr;
    }
    return &o;
}

IconRecord RecordOf(const DiskObject *object) {
    IconRecord icon;
    icon.type = object->do_Type;
    icon.currentX = object->do_CurrentX;
    icon.currentY = object->do_CurrentY;
    icon.stackSize = object->do_StackSize;
    icon.gadgetWidth = UWORD(object->do_Gadget.Width);
    icon.gadgetHeight = UWORD(object->do_Gadget.Height);
    icon.gadgetFlags = object->do_Gadget.Flags;
    if (object->do_DefaultTool) icon.defaultTool = std::string(object->do_DefaultTool);
    if (object->do_ToolWindow) icon.toolWindow = std::string(object->do_ToolWindow);
    if (object->do_ToolTypes) {
        icon.hasToolTypes = true;
        for (STRPTR *t = object->do_ToolTypes; *t && icon.toolTypes.size() < kMaxToolTypes; t++)
            icon.toolTypes.emplace_back(*t);
    }
    if (object->do_DrawerData) icon.drawer = *object->do_DrawerData;
    icon.normal = ImageOf(object->do_Gadget.GadgetRender);
    icon.selected = ImageOf(object->do_Gadget.SelectRender);
    return icon;
}

bool FreeObject(DiskObject *object) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner) return false;
    for (Piece *p = owner->pieces; p;) {
        Piece *next = p->next;
        IExec->FreeVec(p);
        p = next;
    }
    owner->magic = 0;
    IExec->FreeVec(owner);
    return true;
}

bool IsDefault(const DiskObject *object) {
    OwnerBlock *owner = OwnerOf(object);
    return owner && owner->isDefault;
}

bool Frameless(const DiskObject *object) {
    OwnerBlock *owner = OwnerOf(object);
    return owner && owner->frameless;
}

void SetFrameless(DiskObject *object, bool on) {
    if (OwnerBlock *owner = OwnerOf(object)) owner->frameless = on;
}

IconRecord DefaultRecord(LONG type) {
    IconRecord icon;
    icon.type = UBYTE(type);
    icon.normal = DefaultImage(type);
    if (type == WBDISK || type == WBDRAWER || type == WBGARBAGE) {
        DrawerData d{};
        d.dd_NewWindow.LeftEdge = 50;
        d.dd_NewWindow.TopEdge = 50;
        d.dd_NewWindow.Width = 400;
        d.dd_NewWindow.Height = 200;
        icon.drawer = d;
    }
    if (type == WBTOOL || type == WBPROJECT) icon.stackSize = 16384;
    return icon;
}

const char *DefaultName(LONG type) {
    return type >= WBDISK && type <= WBAPPICON ? kDefaultNames[type] : nullptr;
}

} // namespace tavro::icon
