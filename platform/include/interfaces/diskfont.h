/*
 * Reserves an eight-slot table for a single method, OpenDiskFont, and checks that it lies at slot
 * 4 and that the struct ends where slot 8 would begin.
 */
#ifndef INTERFACES_DISKFONT_H
#define INTERFACES_DISKFONT_H
// diskfont.library's "main" interface: fonts opened by name and size from FONTS:.
#include <exec/interfaces.h>
#include <graphics/text.h>

struct DiskfontIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_DISKFONT_METHODS(M, R) \
    M(4, OpenDiskFont, struct TextFont *(const struct TextAttr *)) \
    R(5, 7)

#define TAVRO_DISKFONT_SLOTS 8

#define TAVRO_DISKFONT_MEMBER(slot, name, sig) tavro::Method<slot, struct DiskfontIFace, sig> name;
// R(5, 7) becomes Reserved5[3], so up to three methods can be added without changing the size of
// the struct.
#define TAVRO_DISKFONT_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct DiskfontIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct DiskfontIFace *Self);
    ULONG (*Release)(struct DiskfontIFace *Self);
    void (*Expunge)(struct DiskfontIFace *Self);
    // Returns the general struct Interface, so a caller has to cast the copy before OpenDiskFont
    // can be reached through it.
    struct Interface *(*Clone)(struct DiskfontIFace *Self);
    TAVRO_DISKFONT_METHODS(TAVRO_DISKFONT_MEMBER, TAVRO_DISKFONT_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_DISKFONT_CHECK(slot, name, sig) TAVRO_OFFSET(DiskfontIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_DISKFONT_NOCHECK(first, last)
TAVRO_DISKFONT_METHODS(TAVRO_DISKFONT_CHECK, TAVRO_DISKFONT_NOCHECK)
TAVRO_LAYOUT(DiskfontIFace, IFACE_SLOT_OFFSET(TAVRO_DISKFONT_SLOTS));

#endif
