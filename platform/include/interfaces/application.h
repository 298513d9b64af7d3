/*
 * Lays out the function table through which programs register, find each other, exchange messages
 * and post notifications. One slot list both builds the struct and checks it, so a wrong number or
 * a left-out entry stops the build. Registering yields the ULONG that calls such as Notify and
 * UnregisterApplication take first.
 */
#ifndef INTERFACES_APPLICATION_H
#define INTERFACES_APPLICATION_H
// The application library's interface "application" (version 2).
#include <exec/interfaces.h>
#include <libraries/application.h>

// Calls with tags sit in neighbouring slots, the tag array form before the variadic one: NotifyA
// is 12, Notify 13.
struct ApplicationIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_APPLICATION_METHODS(M, R) \
    M(4, RegisterApplicationA, ULONG(CONST_STRPTR, const struct TagItem *)) \
    M(5, RegisterApplication, ULONG(CONST_STRPTR, ...)) \
    M(6, UnregisterApplicationA, BOOL(ULONG, const struct TagItem *)) \
    M(7, UnregisterApplication, BOOL(ULONG, ...)) \
    M(8, GetApplicationAttrsA, ULONG(ULONG, const struct TagItem *)) \
    M(9, GetApplicationAttrs, ULONG(ULONG, ...)) \
    M(10, FindApplication, ULONG(CONST_STRPTR)) \
    M(11, SendApplicationMsg, BOOL(ULONG, ULONG)) \
    M(12, NotifyA, ULONG(ULONG, const struct TagItem *)) \
    M(13, Notify, ULONG(ULONG, ...)) \
    R(14, 17)

#define TAVRO_APPLICATION_SLOTS 18

#define TAVRO_APPLICATION_MEMBER(slot, name, sig) tavro::Method<slot, struct ApplicationIFace, sig> name;
// R(14, 17) becomes Reserved14[4], as 17 - 14 + 1 = 4. A new method at 14 cuts the run to R(15,
// 17) and the total stays 18.
#define TAVRO_APPLICATION_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct ApplicationIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct ApplicationIFace *Self);
    ULONG (*Release)(struct ApplicationIFace *Self);
    void (*Expunge)(struct ApplicationIFace *Self);
    struct Interface *(*Clone)(struct ApplicationIFace *Self);
    TAVRO_APPLICATION_METHODS(TAVRO_APPLICATION_MEMBER, TAVRO_APPLICATION_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_APPLICATION_CHECK(slot, name, sig) TAVRO_OFFSET(ApplicationIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_APPLICATION_NOCHECK(first, last)
TAVRO_APPLICATION_METHODS(TAVRO_APPLICATION_CHECK, TAVRO_APPLICATION_NOCHECK)
TAVRO_LAYOUT(ApplicationIFace, IFACE_SLOT_OFFSET(TAVRO_APPLICATION_SLOTS));

#endif
