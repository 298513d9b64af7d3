// Owner blocks of disk objects, and the built-in default icons.
#include "icon_objects.h"
#include <dos/dos.h>
#include <proto/exec.h>
#include <cstring>
#include <stddef.h>

namespace tavro::icon {
namespace {

// Builds disk objects from icon records, turns objects back into records, and stores, lays out and
// draws their chunky images. The object sits inside an OwnerBlock, and OwnerOf steps back from the
// public pointer to that block and checks its magic. Allocate chains the memory of an object's
// parts to the block, so FreeObject can release it all in one walk. A chunky image goes through
// ordered steps: the kind is chosen, the pixels are stored, LayoutChunky works out pens, and
// DrawChunky plots them.
constexpr ULONG kOwnerMagic = 0x49434F4E; // "ICON"

// Header in front of an allocation; the usable memory starts right behind it. The newest piece
// comes first in the list.
struct Piece {
    Piece *next;
};

// A palette-mapped or direct image kept with its object; `pens` and `drawn` are made by
// a layout for a screen (the pen and whether it is drawn, per pixel).
struct StoredChunky {
    IconImageRecord record;
    // Both stay NULL until LayoutChunky has finished for this image; DrawChunky tests `pens` to
    // find out.
    UBYTE *pens;
    UBYTE *drawn;
};

// Callers hold only the address of `object`; the fields before it are reached by subtracting its
// offset. The block is not in its own piece list and is freed last.
struct OwnerBlock {
    ULONG magic;
    Piece *pieces;
    bool isDefault;
    // Kept only here: RecordOf does not carry it, so an object rebuilt from a record starts with
    // false.
    bool frameless;
    UBYTE chunkyKind;
    // Entry 0 is the normal image, entry 1 the selected one. Entry 1 is never set while entry 0 is
    // NULL.
    StoredChunky *chunky[2];
    struct DiskObject object;
};

OwnerBlock *OwnerOf(const DiskObject *object) {
    if (!object) return nullptr;
    auto *owner = reinterpret_cast<OwnerBlock *>(const_cast<char *>(reinterpret_cast<const char *>(object)) -
                                                 offsetof(OwnerBlock, object));
    return owner->magic == kOwnerMagic ? owner : nullptr;
}

// Returns zeroed memory that stays with the owner until FreeObject; a single piece cannot be given
// back. Callers rely on the zeroes, for instance as the NULL that ends the tool types.
void *Allocate(OwnerBlock *owner, size_t size) {
    auto *piece = static_cast<Piece *>(IExec->AllocVec(ULONG(sizeof(Piece) + size), MEMF_CLEAR));
    if (!piece) return nullptr;
    piece->next = owner->pieces;
    owner->pieces = piece;
    return piece + 1;
}

// The extra byte is for the closing zero: "disk" takes 5 bytes. `ok` is only ever cleared, never
// set, so one flag can gather the results of several copies.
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
    // If only one of the two allocations worked, it is already chained to the owner and is freed
    // with it.
    if (!record || !data) {
        ok = false;
        return nullptr;
    }
    memcpy(data, image.planes.data(), image.planes.size() * sizeof(UWORD));
    record->Width = WORD(image.width);
    record->Height = WORD(image.height);
    record->Depth = image.depth;
    record->ImageData = data;
    // One bit for each stored plane: depth 2 gives 3, so both planes are drawn.
    record->PlanePick = UBYTE((1u << image.depth) - 1);
    return record;
}

// The image copied into pieces of the owner; NULL when memory runs out.
StoredChunky *StoreChunky(OwnerBlock *owner, UBYTE kind, const ChunkyImage &image) {
    auto *stored = static_cast<StoredChunky *>(Allocate(owner, sizeof(StoredChunky)));
    auto *pixels = static_cast<UBYTE *>(Allocate(owner, image.pixels.size()));
    auto *palette = image.palette.empty() ? nullptr : static_cast<UBYTE *>(Allocate(owner, image.palette.size()));
    if (!stored || !pixels || (!image.palette.empty() && !palette)) return nullptr;
    memcpy(pixels, image.pixels.data(), image.pixels.size());
    if (palette) memcpy(palette, image.palette.data(), image.palette.size());
    // A direct image has no transparent colour, so it gets -1, which no pixel byte can equal. The
    // palette size counts colours, not bytes: 9 bytes make 3.
    stored->record = {image.width, image.height, kind == ICONIMAGE_DIRECT ? -1 : image.transparent,
                      ULONG(image.palette.size() / 3), image.aspect, palette, pixels};
    return stored;
}

// Copies as many bytes as the record's own sizes call for, so a record from a caller must be
// checked first, as SetChunky does. For a direct image the record's palette and transparent colour
// are ignored.
ChunkyImage ChunkyOf(UBYTE kind, const IconImageRecord &r) {
    ChunkyImage image;
    image.width = UWORD(r.Width);
    image.height = UWORD(r.Height);
    image.aspect = UBYTE(r.Aspect);
    if (kind == ICONIMAGE_PALETTEMAPPED) {
        image.transparent = r.TransparentColour;
        if (r.Palette) image.palette.assign(r.Palette, r.Palette + size_t(r.PaletteSize) * 3);
    }
    if (r.Pixels) image.pixels.assign(r.Pixels, r.Pixels + size_t(r.Width) * r.Height * BytesPerPixel(kind));
    return image;
}

// Checks every size before multiplying them. An image that fails counts as absent, so RecordOf
// leaves it out instead of failing.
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
        // Rows are two words wide. The top and bottom rows are solid; the others set only the
        // leftmost pixel, bit 15 of the first word, and the rightmost, bit 0 of the second.
        if (y == 0 || y == image.height - 1) row[0] = row[1] = 0xFFFF;
        else row[0] = 0x8000, row[1] = 0x0001;
        // The mark lies in the second plane, rows 4 to 11, and moves right with the type: WBTOOL
        // (3) gives 0x01E0, while WBAPPICON (8) wraps to a shift of 0 and keeps 0x0F00.
        if (y >= 4 && y < 12) image.planes[words + y * 2] = UWORD(0x0F00u >> (type & 7));
    }
    return image;
}

// Indexed by the WB type numbers, which start at 1, so entry 0 is a filler and the order must
// follow those numbers.
const char *const kDefaultNames[] = {nullptr, "disk", "drawer", "tool", "project", "trashcan", "device", "kick", "appicon"};

} // namespace

// Copies the parts of the record into pieces of a new block, so the record may go away afterwards.
// A failed allocation clears `ok`, and the half-built object is then freed as a whole.
DiskObject *MakeDiskObject(const IconRecord &icon, bool isDefault) {
    auto *owner = static_cast<OwnerBlock *>(IExec->AllocVec(sizeof(OwnerBlock), MEMF_CLEAR));
    if (!owner) return nullptr;
    // Must be set before anything can fail: the clean-up calls FreeObject, which refuses a block
    // without the magic and would leave it allocated.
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
        // The extra entry is the closing NULL. An empty list thus becomes an array holding only
        // NULL, which RecordOf can tell from no list at all.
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
    // A selected image without a normal one is dropped.
    if (ok && icon.chunky && icon.chunky->normal) {
        owner->chunkyKind = icon.chunky->kind;
        ok = (owner->chunky[0] = StoreChunky(owner, icon.chunky->kind, *icon.chunky->normal)) != nullptr;
        if (ok && icon.chunky->selected)
            ok = (owner->chunky[1] = StoreChunky(owner, icon.chunky->kind, *icon.chunky->selected)) != nullptr;
    }
    // A gadget width of 0 means the size comes from the planar image; the height is then replaced
    // too, whatever the record says.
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

// The object must not be NULL. Texts, images and drawer data are copied, so the record can outlive
// the object.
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
        // Stops at the closing NULL or after kMaxToolTypes entries, whichever comes first.
        for (STRPTR *t = object->do_ToolTypes; *t && icon.toolTypes.size() < kMaxToolTypes; t++)
            icon.toolTypes.emplace_back(*t);
    }
    if (object->do_DrawerData) icon.drawer = *object->do_DrawerData;
    icon.normal = ImageOf(object->do_Gadget.GadgetRender);
    icon.selected = ImageOf(object->do_Gadget.SelectRender);
    // Pens are not carried over, so an object made from this record has to be laid out again.
    if (OwnerBlock *owner = OwnerOf(object); owner && owner->chunky[0]) {
        ChunkyImages chunky;
        chunky.kind = owner->chunkyKind;
        chunky.normal = ChunkyOf(owner->chunkyKind, owner->chunky[0]->record);
        if (owner->chunky[1]) chunky.selected = ChunkyOf(owner->chunkyKind, owner->chunky[1]->record);
        icon.chunky = std::move(chunky);
    }
    return icon;
}

// Follows the piece list, not the object's fields, so a field that a program has pointed at its
// own memory does not cause that memory to be freed.
bool FreeObject(DiskObject *object) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner) return false;
    for (Piece *p = owner->pieces; p;) {
        // The link lies inside the memory about to be freed, so it is read first.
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

// Reports planar while no normal image is stored, even if SetChunkyKind has already chosen another
// kind.
UBYTE ChunkyKind(const DiskObject *object) {
    OwnerBlock *owner = OwnerOf(object);
    return owner && owner->chunky[0] ? owner->chunkyKind : ICONIMAGE_PLANAR;
}

// The copied record's Pixels and Palette still point into the object. They last until FreeObject,
// even if the image is replaced meanwhile.
LONG GetChunky(const DiskObject *object, int which, IconImageRecord *out) {
    OwnerBlock *owner = OwnerOf(object);
    if (!out) return ERROR_REQUIRED_ARG_MISSING;
    if (!owner || which < 0 || which > 1 || !owner->chunky[which]) return ERROR_OBJECT_NOT_FOUND;
    *out = owner->chunky[which]->record;
    return 0;
}

// The stored pointer is switched only after all checks and the copy have succeeded, so a refused
// call leaves the old image in place. The new image has no pens until the next LayoutChunky.
LONG SetChunky(DiskObject *object, int which, const IconImageRecord *record) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner || which < 0 || which > 1) return ERROR_OBJECT_WRONG_TYPE;
    if (!record) {
        if (which == 0) return ERROR_REQUIRED_ARG_MISSING;
        // Only forgets the image; its memory stays chained to the owner until FreeObject.
        owner->chunky[1] = nullptr;
        return 0;
    }
    const UBYTE kind = owner->chunkyKind;
    if (kind != ICONIMAGE_PALETTEMAPPED && kind != ICONIMAGE_DIRECT) return ERROR_OBJECT_WRONG_TYPE;
    // Sizes are checked before anything is copied from the caller's memory.
    if (!record->Width || !record->Height || record->Width > kMaxChunkySide || record->Height > kMaxChunkySide ||
        !record->Pixels || (kind == ICONIMAGE_PALETTEMAPPED && (!record->Palette || !record->PaletteSize ||
                                                                record->PaletteSize > 256)))
        return ERROR_BAD_NUMBER;
    const ChunkyImage image = ChunkyOf(kind, *record);
    if (!ValidChunky(kind, image)) return ERROR_BAD_NUMBER;
    if (which == 1 && !owner->chunky[0]) return ERROR_OBJECT_NOT_FOUND;
    StoredChunky *stored = StoreChunky(owner, kind, image);
    if (!stored) return ERROR_NO_FREE_STORE;
    owner->chunky[which] = stored;
    return 0;
}

LONG SetChunkyKind(DiskObject *object, ULONG kind) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner || kind > ICONIMAGE_DIRECT) return ERROR_OBJECT_WRONG_TYPE;
    // Pixels take one byte in one kind and four in the other, so images cannot outlive a change.
    // Naming the current kind again keeps them.
    if (kind != owner->chunkyKind) owner->chunky[0] = owner->chunky[1] = nullptr;
    owner->chunkyKind = UBYTE(kind);
    return 0;
}

bool ChunkySize(const DiskObject *object, WORD &width, WORD &height) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner || !owner->chunky[0]) return false;
    width = WORD(owner->chunky[0]->record.Width);
    height = WORD(owner->chunky[0]->record.Height);
    return true;
}

// Succeeds for an owned object without chunky images. An image gets its new arrays only once they
// are filled, so when memory runs out its earlier layout stays in use.
bool LayoutChunky(DiskObject *object, const PenFinder &nearest) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner) return false;
    for (StoredChunky *c : owner->chunky) {
        if (!c) continue;
        const IconImageRecord &r = c->record;
        const size_t n = size_t(r.Width) * r.Height;
        auto *pens = static_cast<UBYTE *>(Allocate(owner, n));
        auto *drawn = static_cast<UBYTE *>(Allocate(owner, n));
        if (!pens || !drawn) return false;
        if (owner->chunkyKind == ICONIMAGE_PALETTEMAPPED) {
            // Looks up each palette colour once instead of once per pixel. Only the first
            // PaletteSize entries are filled, so pixel values must lie below that.
            UBYTE map[256];
            for (ULONG k = 0; k < r.PaletteSize; k++)
                map[k] = nearest(r.Palette[k * 3], r.Palette[k * 3 + 1], r.Palette[k * 3 + 2]);
            for (size_t i = 0; i < n; i++) {
                pens[i] = map[r.Pixels[i]];
                drawn[i] = LONG(r.Pixels[i]) != r.TransparentColour;
            }
        } else {
            for (size_t i = 0; i < n; i++) {
                const UBYTE *p = &r.Pixels[i * 4];
                // The bytes are alpha, red, green, blue. Nothing is blended: alpha 128 and up is
                // drawn solid, 127 and below is left out.
                drawn[i] = p[0] >= 128;
                pens[i] = drawn[i] ? nearest(p[1], p[2], p[3]) : 0;
            }
        }
        c->pens = pens;
        c->drawn = drawn;
    }
    return true;
}

bool DrawChunky(const DiskObject *object, int which, const PixelSink &put) {
    OwnerBlock *owner = OwnerOf(object);
    if (!owner || !owner->chunky[0]) return false;
    // Falls back to the normal image when no selected one is stored.
    const StoredChunky *c = owner->chunky[which == 1 && owner->chunky[1] ? 1 : 0];
    if (!c->pens) return false; // not laid out for a screen: the planar image is drawn
    for (ULONG y = 0; y < c->record.Height; y++)
        for (ULONG x = 0; x < c->record.Width; x++) {
            // Same row-by-row index as in the layout: in an image 3 wide, x 2 and y 1 give entry
            // 5.
            const size_t i = y * c->record.Width + x;
            if (c->drawn[i]) put(LONG(x), LONG(y), c->pens[i]);
        }
    return true;
}

// Sets no gadget size; MakeDiskObject takes it from the image when the record's width is 0.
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

// The range check also guards the table index, so types 0 and 9 give NULL.
const char *DefaultName(LONG type) {
    return type >= WBDISK && type <= WBAPPICON ? kDefaultNames[type] : nullptr;
}

} // namespace tavro::icon
