#ifndef INTERFACES_TAVROGUIDE_H
#define INTERFACES_TAVROGUIDE_H
// tavroguide.library's "main" interface: the hypertext help viewer.
#include <exec/interfaces.h>
#include <libraries/tavroguide.h>

struct TavroGuideIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_TAVROGUIDE_METHODS(M, R) \
    M(4, OpenTavroGuideAsyncA, APTR(const struct NewTavroGuide *, const struct TagItem *)) \
    M(5, OpenTavroGuideAsync, APTR(const struct NewTavroGuide *, ...)) \
    M(6, CloseTavroGuide, void(APTR)) \
    M(7, TavroGuideSignal, ULONG(APTR)) \
    M(8, GetTavroGuideMsg, struct TavroGuideMsg *(APTR)) \
    M(9, ReplyTavroGuideMsg, void(struct TavroGuideMsg *)) \
    M(10, SendTavroGuideCmdA, BOOL(APTR, CONST_STRPTR, const struct TagItem *)) \
    M(11, SendTavroGuideCmd, BOOL(APTR, CONST_STRPTR, ...)) \
    R(12, 15)

#define TAVRO_TAVROGUIDE_SLOTS 16

#define TAVRO_TAVROGUIDE_MEMBER(slot, name, sig) tavro::Method<slot, struct TavroGuideIFace, sig> name;
#define TAVRO_TAVROGUIDE_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct TavroGuideIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct TavroGuideIFace *Self);
    ULONG (*Release)(struct TavroGuideIFace *Self);
    void (*Expunge)(struct TavroGuideIFace *Self);
    struct Interface *(*Clone)(struct TavroGuideIFace *Self);
    TAVRO_TAVROGUIDE_METHODS(TAVRO_TAVROGUIDE_MEMBER, TAVRO_TAVROGUIDE_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_TAVROGUIDE_CHECK(slot, name, sig) TAVRO_OFFSET(TavroGuideIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_TAVROGUIDE_NOCHECK(first, last)
TAVRO_TAVROGUIDE_METHODS(TAVRO_TAVROGUIDE_CHECK, TAVRO_TAVROGUIDE_NOCHECK)
TAVRO_LAYOUT(TavroGuideIFace, IFACE_SLOT_OFFSET(TAVRO_TAVROGUIDE_SLOTS));

#endif
