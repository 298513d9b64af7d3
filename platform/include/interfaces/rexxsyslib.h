#ifndef INTERFACES_REXXSYSLIB_H
#define INTERFACES_REXXSYSLIB_H
// rexxsyslib.library's "main" interface: REXX messages and argument strings.
#include <exec/interfaces.h>
#include <rexx/storage.h>
#include <rexx/errors.h>

struct RexxSysIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_REXXSYS_METHODS(M, R) \
    M(4, CreateRexxMsg, struct RexxMsg *(struct MsgPort *, CONST_STRPTR, CONST_STRPTR)) \
    M(5, DeleteRexxMsg, void(struct RexxMsg *)) \
    M(6, CreateArgstring, STRPTR(CONST_STRPTR, ULONG)) \
    M(7, DeleteArgstring, void(STRPTR)) \
    M(8, LengthArgstring, ULONG(CONST_STRPTR)) \
    M(9, IsRexxMsg, BOOL(const struct RexxMsg *)) \
    M(10, ClearRexxMsg, void(struct RexxMsg *, ULONG)) \
    M(11, SetRexxVarFromMsg, LONG(CONST_STRPTR, CONST_STRPTR, struct RexxMsg *)) \
    M(12, GetRexxVarFromMsg, LONG(CONST_STRPTR, STRPTR, ULONG, struct RexxMsg *)) \
    M(13, LockRexxBase, void(ULONG)) \
    M(14, UnlockRexxBase, void(ULONG)) \
    R(15, 19)

#define TAVRO_REXXSYS_SLOTS 20

#define TAVRO_REXXSYS_MEMBER(slot, name, sig) tavro::Method<slot, struct RexxSysIFace, sig> name;
#define TAVRO_REXXSYS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct RexxSysIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct RexxSysIFace *Self);
    ULONG (*Release)(struct RexxSysIFace *Self);
    void (*Expunge)(struct RexxSysIFace *Self);
    struct Interface *(*Clone)(struct RexxSysIFace *Self);
    TAVRO_REXXSYS_METHODS(TAVRO_REXXSYS_MEMBER, TAVRO_REXXSYS_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_REXXSYS_CHECK(slot, name, sig) TAVRO_OFFSET(RexxSysIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_REXXSYS_NOCHECK(first, last)
TAVRO_REXXSYS_METHODS(TAVRO_REXXSYS_CHECK, TAVRO_REXXSYS_NOCHECK)
TAVRO_LAYOUT(RexxSysIFace, IFACE_SLOT_OFFSET(TAVRO_REXXSYS_SLOTS));

#endif
