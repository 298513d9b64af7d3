/*
 * Builds the socket call table from one list and verifies it with the same list. A descriptor
 * returned by socket is the first argument of the transfer and option calls until CloseSocket
 * gives it up. Name lookups and address conversions share the table but need no descriptor.
 */
#ifndef INTERFACES_BSDSOCKET_H
#define INTERFACES_BSDSOCKET_H
// bsdsocket.library's "main" interface; every opener gets a copy of its own.
#include <exec/interfaces.h>
#include <libraries/bsdsocket.h>

// Lengths passed by value (bind, sendto) only describe the caller's data. Where recvfrom,
// getsockopt and getsockname take a pointer, the LONG must hold the buffer's size before the call
// and holds the length of the result afterwards, so it has to be set again before each reuse.
struct SocketIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_BSDSOCKET_METHODS(M, R) \
    M(4, socket, LONG(LONG domain, LONG type, LONG protocol)) \
    M(5, bind, LONG(LONG s, const struct sockaddr *name, LONG namelen)) \
    M(6, connect, LONG(LONG s, const struct sockaddr *name, LONG namelen)) \
    M(7, send, LONG(LONG s, const void *msg, LONG len, LONG flags)) \
    M(8, sendto, LONG(LONG s, const void *msg, LONG len, LONG flags, const struct sockaddr *to, LONG tolen)) \
    M(9, recv, LONG(LONG s, APTR buf, LONG len, LONG flags)) \
    M(10, recvfrom, LONG(LONG s, APTR buf, LONG len, LONG flags, struct sockaddr *from, LONG *fromlen)) \
    M(11, setsockopt, LONG(LONG s, LONG level, LONG optname, const void *optval, LONG optlen)) \
    M(12, getsockopt, LONG(LONG s, LONG level, LONG optname, APTR optval, LONG *optlen)) \
    M(13, getsockname, LONG(LONG s, struct sockaddr *name, LONG *namelen)) \
    M(14, CloseSocket, LONG(LONG s)) \
    M(15, WaitSelect, LONG(LONG nfds, struct SocketFdSet *readfds, struct SocketFdSet *writefds, \
                           struct SocketFdSet *exceptfds, struct SocketTimeVal *timeout, ULONG *signals)) \
    M(16, Errno, LONG()) \
    M(17, SocketBaseTagList, ULONG(struct TagItem *tags)) \
    M(18, SocketBaseTags, ULONG(ULONG tag, ...)) \
    M(19, gethostbyname, struct hostent *(CONST_STRPTR name)) \
    M(20, getservbyname, struct servent *(CONST_STRPTR name, CONST_STRPTR proto)) \
    M(21, getprotobyname, struct protoent *(CONST_STRPTR name)) \
    M(22, inet_addr, ULONG(CONST_STRPTR cp)) \
    M(23, Inet_NtoA, STRPTR(ULONG in))

// The list has no reserved run, so a further method would take slot 24 and raise this to 25,
// making the struct longer.
#define TAVRO_BSDSOCKET_SLOTS 24

// A signature with several parameters still counts as one macro argument, because its commas stand
// inside parentheses.
#define TAVRO_BSDSOCKET_MEMBER(slot, name, sig) tavro::Method<slot, struct SocketIFace, sig> name;
#define TAVRO_BSDSOCKET_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct SocketIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct SocketIFace *Self);
    ULONG (*Release)(struct SocketIFace *Self);
    void (*Expunge)(struct SocketIFace *Self);
    struct Interface *(*Clone)(struct SocketIFace *Self);
    TAVRO_BSDSOCKET_METHODS(TAVRO_BSDSOCKET_MEMBER, TAVRO_BSDSOCKET_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_BSDSOCKET_CHECK(slot, name, sig) TAVRO_OFFSET(SocketIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_BSDSOCKET_NOCHECK(first, last)
TAVRO_BSDSOCKET_METHODS(TAVRO_BSDSOCKET_CHECK, TAVRO_BSDSOCKET_NOCHECK)
TAVRO_LAYOUT(SocketIFace, IFACE_SLOT_OFFSET(TAVRO_BSDSOCKET_SLOTS));

#endif
