/*
 * Lays out a fixed table of slots through which icon functions are called. One macro list names
 * each method with its slot and signature, and is expanded twice: once to declare the struct's
 * members, once to hand every method's offset to a layout check. Member order comes from the order
 * of the list, not from the slot numbers, so the two must agree; the checks tie them together.
 */
#ifndef INTERFACES_ICON_H
#define INTERFACES_ICON_H
// icon.library's "main" interface: disk objects read from and written to ".info" files.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>

struct IconIFace;
// These three types appear in the signatures only as pointers, so incomplete declarations are
// enough and no graphics headers are needed.
struct RastPort;
struct Screen;
struct Rectangle;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_ICON_METHODS(M, R) \
    M(4, GetDiskObject, struct DiskObject *(CONST_STRPTR)) \
    M(5, GetDiskObjectNew, struct DiskObject *(CONST_STRPTR)) \
    M(6, PutDiskObject, BOOL(CONST_STRPTR, const struct DiskObject *)) \
    M(7, FreeDiskObject, void(struct DiskObject *)) \
    M(8, GetDefDiskObject, struct DiskObject *(LONG)) \
    M(9, PutDefDiskObject, BOOL(const struct DiskObject *)) \
    M(10, DeleteDiskObject, BOOL(CONST_STRPTR)) \
    M(11, FindToolType, STRPTR(CONST_STRPTR const *, CONST_STRPTR)) \
    M(12, MatchToolValue, BOOL(CONST_STRPTR, CONST_STRPTR)) \
    M(13, DupDiskObjectA, struct DiskObject *(const struct DiskObject *, const struct TagItem *)) \
    M(14, DupDiskObject, struct DiskObject *(const struct DiskObject *, ...)) \
    M(15, GetIconTagList, struct DiskObject *(CONST_STRPTR, const struct TagItem *)) \
    M(16, GetIconTags, struct DiskObject *(CONST_STRPTR, ...)) \
    M(17, PutIconTagList, BOOL(CONST_STRPTR, const struct DiskObject *, const struct TagItem *)) \
    M(18, PutIconTags, BOOL(CONST_STRPTR, const struct DiskObject *, ...)) \
    M(19, LayoutIconA, BOOL(struct DiskObject *, struct Screen *, const struct TagItem *)) \
    M(20, LayoutIcon, BOOL(struct DiskObject *, struct Screen *, ...)) \
    M(21, DrawIconStateA, void(struct RastPort *, const struct DiskObject *, CONST_STRPTR, LONG, LONG, ULONG, const struct TagItem *)) \
    M(22, DrawIconState, void(struct RastPort *, const struct DiskObject *, CONST_STRPTR, LONG, LONG, ULONG, ...)) \
    M(23, GetIconRectangleA, BOOL(struct RastPort *, const struct DiskObject *, CONST_STRPTR, struct Rectangle *, const struct TagItem *)) \
    M(24, GetIconRectangle, BOOL(struct RastPort *, const struct DiskObject *, CONST_STRPTR, struct Rectangle *, ...)) \
    M(25, IconControlA, ULONG(struct DiskObject *, const struct TagItem *)) \
    M(26, IconControl, ULONG(struct DiskObject *, ...)) \
    R(27, 31)

// One more than the last slot in the list: the final reserved range ends at 31, so the count is
// 32. Extending the list means raising this too, because the size check uses it.
#define TAVRO_ICON_SLOTS 32

#define TAVRO_ICON_MEMBER(slot, name, sig) tavro::Method<slot, struct IconIFace, sig> name;
// Both ends are included: R(27, 31) becomes Reserved27[5], since 31 - 27 + 1 = 5. The first slot
// is pasted into the name, so it must be a plain number.
#define TAVRO_ICON_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct IconIFace {
    struct InterfaceData Data;
    // These four pointers take slots 0 to 3, which is why the list starts at 4.
    ULONG (*Obtain)(struct IconIFace *Self);
    ULONG (*Release)(struct IconIFace *Self);
    void (*Expunge)(struct IconIFace *Self);
    struct Interface *(*Clone)(struct IconIFace *Self);
    TAVRO_ICON_METHODS(TAVRO_ICON_MEMBER, TAVRO_ICON_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_ICON_CHECK(slot, name, sig) TAVRO_OFFSET(IconIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_ICON_NOCHECK(first, last)
TAVRO_ICON_METHODS(TAVRO_ICON_CHECK, TAVRO_ICON_NOCHECK)
TAVRO_LAYOUT(IconIFace, IFACE_SLOT_OFFSET(TAVRO_ICON_SLOTS));

#endif
