/*
 * Declares the call table for reading and writing IFF chunks, grouped into handles and streams,
 * parsing, handlers and identifiers. A single macro list supplies both the struct members and the
 * offset checks, so a method is added or changed in one place. Reserved ranges between the groups
 * hold later slots at their positions, and the total size is checked against the slot count.
 */
#ifndef INTERFACES_IFFPARSE_H
#define INTERFACES_IFFPARSE_H
// iffparse.library's "main" interface. The slot order is the library's interface: callers
// and the library itself go through it, and a module may replace a slot with SetMethod.
#include <exec/interfaces.h>
#include <libraries/iffparse.h>

// Declared ahead because each method type names this struct as a template argument while the
// struct itself is still being defined.
struct IFFParseIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_IFFPARSE_METHODS(M, R) \
    /* handles and streams */ \
    M(4, AllocIFF, struct IFFHandle *()) \
    M(5, FreeIFF, void(struct IFFHandle *)) \
    M(6, InitIFF, void(struct IFFHandle *, LONG, struct Hook *)) \
    M(7, InitIFFasDOS, void(struct IFFHandle *)) \
    M(8, InitIFFasClip, void(struct IFFHandle *)) \
    M(9, OpenClipboard, struct ClipboardHandle *(LONG)) \
    M(10, CloseClipboard, void(struct ClipboardHandle *)) \
    M(11, OpenIFF, LONG(struct IFFHandle *, LONG)) \
    M(12, CloseIFF, void(struct IFFHandle *)) \
    /* parsing and chunk data */ \
    M(13, ParseIFF, LONG(struct IFFHandle *, LONG)) \
    M(14, ReadChunkBytes, LONG(struct IFFHandle *, APTR, LONG)) \
    M(15, ReadChunkRecords, LONG(struct IFFHandle *, APTR, LONG, LONG)) \
    M(16, WriteChunkBytes, LONG(struct IFFHandle *, CONST_APTR, LONG)) \
    M(17, WriteChunkRecords, LONG(struct IFFHandle *, CONST_APTR, LONG, LONG)) \
    M(18, PushChunk, LONG(struct IFFHandle *, LONG, LONG, LONG)) \
    M(19, PopChunk, LONG(struct IFFHandle *)) \
    R(20, 23) \
    /* handlers and what they collect */ \
    M(24, EntryHandler, LONG(struct IFFHandle *, LONG, LONG, LONG, struct Hook *, APTR)) \
    M(25, ExitHandler, LONG(struct IFFHandle *, LONG, LONG, LONG, struct Hook *, APTR)) \
    M(26, PropChunk, LONG(struct IFFHandle *, LONG, LONG)) \
    M(27, PropChunks, LONG(struct IFFHandle *, const LONG *, LONG)) \
    M(28, StopChunk, LONG(struct IFFHandle *, LONG, LONG)) \
    M(29, StopChunks, LONG(struct IFFHandle *, const LONG *, LONG)) \
    M(30, CollectionChunk, LONG(struct IFFHandle *, LONG, LONG)) \
    M(31, CollectionChunks, LONG(struct IFFHandle *, const LONG *, LONG)) \
    M(32, StopOnExit, LONG(struct IFFHandle *, LONG, LONG)) \
    M(33, FindProp, struct StoredProperty *(struct IFFHandle *, LONG, LONG)) \
    M(34, FindCollection, struct CollectionItem *(struct IFFHandle *, LONG, LONG)) \
    M(35, CurrentChunk, struct ContextNode *(struct IFFHandle *)) \
    M(36, ParentChunk, struct ContextNode *(struct ContextNode *)) \
    R(37, 39) \
    /* identifiers */ \
    M(40, GoodID, LONG(LONG)) \
    M(41, GoodType, LONG(LONG)) \
    M(42, IDtoStr, STRPTR(LONG, STRPTR)) \
    R(43, 47)

// Slots 0 to 47: four fixed pointers, 32 methods and 12 reserved entries make 48.
#define TAVRO_IFFPARSE_SLOTS 48

// The slot number becomes part of the member's type, but does not place the member; its position
// follows from everything listed before it.
#define TAVRO_IFFPARSE_MEMBER(slot, name, sig) tavro::Method<slot, struct IFFParseIFace, sig> name;
// Fills a gap with one pointer per slot: R(20, 23) gives Reserved20[4], so EntryHandler lands on
// slot 24. With a range one too short, every later method would sit one slot early and miss its
// checked offset.
#define TAVRO_IFFPARSE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct IFFParseIFace {
    struct InterfaceData Data;
    // Slots 0 to 3 are written out by hand, with the interface itself as first argument. They have
    // no entry in the list, so only the offsets of the methods after them reveal a change here.
    ULONG (*Obtain)(struct IFFParseIFace *Self);
    ULONG (*Release)(struct IFFParseIFace *Self);
    void (*Expunge)(struct IFFParseIFace *Self);
    struct Interface *(*Clone)(struct IFFParseIFace *Self);
    TAVRO_IFFPARSE_METHODS(TAVRO_IFFPARSE_MEMBER, TAVRO_IFFPARSE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_IFFPARSE_CHECK(slot, name, sig) TAVRO_OFFSET(IFFParseIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_IFFPARSE_NOCHECK(first, last)
TAVRO_IFFPARSE_METHODS(TAVRO_IFFPARSE_CHECK, TAVRO_IFFPARSE_NOCHECK)
TAVRO_LAYOUT(IFFParseIFace, IFACE_SLOT_OFFSET(TAVRO_IFFPARSE_SLOTS));

#endif
