/*
 * Fixes the byte positions of keymap.library's methods: one list declares the members and then
 * checks their offsets against the slot numbers. The wide reserved range in the middle keeps
 * QueryKeyInfoA on slot 16, at 60 + 16 * 4 = 124.
 */
#ifndef INTERFACES_KEYMAP_H
#define INTERFACES_KEYMAP_H
// keymap.library's "main" interface: raw keys to text and back.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <devices/keymap.h>
#include <devices/inputevent.h>

struct KeymapIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_KEYMAP_METHODS(M, R) \
    M(4, SetKeyMapDefault, void(struct KeyMap *)) \
    M(5, AskKeyMapDefault, struct KeyMap *()) \
    M(6, MapRawKey, WORD(const struct InputEvent *, STRPTR, LONG, const struct KeyMap *)) \
    M(7, MapANSI, LONG(CONST_STRPTR, LONG, STRPTR, LONG, const struct KeyMap *)) \
    R(8, 15) \
    M(16, QueryKeyInfoA, ULONG(const struct TagItem *)) \
    M(17, QueryKeyInfo, ULONG(ULONG, ...)) \
    R(18, 23)

// Counts slots 0 to 23, reserved ones too, which makes the struct 60 + 24 * 4 = 156 bytes.
#define TAVRO_KEYMAP_SLOTS 24

#define TAVRO_KEYMAP_MEMBER(slot, name, sig) tavro::Method<slot, struct KeymapIFace, sig> name;
// R(8, 15) gives Reserved8[8]. Using one of these slots means splitting the range so that the
// widths still add up.
#define TAVRO_KEYMAP_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct KeymapIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct KeymapIFace *Self);
    ULONG (*Release)(struct KeymapIFace *Self);
    void (*Expunge)(struct KeymapIFace *Self);
    struct Interface *(*Clone)(struct KeymapIFace *Self);
    TAVRO_KEYMAP_METHODS(TAVRO_KEYMAP_MEMBER, TAVRO_KEYMAP_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_KEYMAP_CHECK(slot, name, sig) TAVRO_OFFSET(KeymapIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_KEYMAP_NOCHECK(first, last)
TAVRO_KEYMAP_METHODS(TAVRO_KEYMAP_CHECK, TAVRO_KEYMAP_NOCHECK)
TAVRO_LAYOUT(KeymapIFace, IFACE_SLOT_OFFSET(TAVRO_KEYMAP_SLOTS));

// Slots other modules call by byte offset.
TAVRO_OFFSET(KeymapIFace, QueryKeyInfoA, 124);

#endif
