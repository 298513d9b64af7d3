#ifndef LIBRARIES_BSDSOCKET_H
#define LIBRARIES_BSDSOCKET_H
// bsdsocket.library: Internet sockets with the BSD calls, records and error numbers.
// Socket numbers, error numbers and the lookup records belong to each opener of the
// "main" interface. Records the host's C library also declares (the time value and the
// descriptor set) carry names of their own here.
#include <exec/types.h>
#include <utility/tagitem.h>

#define BSDSOCKETNAME "bsdsocket.library"
#define BSDSOCKETVERSION 4

#define AF_INET 2
#define PF_INET AF_INET
#define SOCK_STREAM 1
#define SOCK_DGRAM 2
#define IPPROTO_IP 0
#define IPPROTO_TCP 6
#define IPPROTO_UDP 17
#define INADDR_ANY 0x00000000UL
#define INADDR_LOOPBACK 0x7F000001UL
#define INADDR_NONE 0xFFFFFFFFUL

// Socket options (level SOL_SOCKET)
#define SOL_SOCKET 0xFFFF
#define SO_REUSEADDR 0x0004
#define SO_KEEPALIVE 0x0008
#define SO_BROADCAST 0x0020
#define SO_SNDTIMEO 0x1005 // struct SocketTimeVal
#define SO_RCVTIMEO 0x1006
#define SO_ERROR 0x1007
#define SO_TYPE 0x1008

// send and receive flags
#define MSG_OOB 0x1
#define MSG_PEEK 0x2
#define MSG_DONTWAIT 0x80

// Error numbers (Errno and the opener's error variable)
#define SOCKERR_INTR 4
#define SOCKERR_BADF 9
#define SOCKERR_NOMEM 12
#define SOCKERR_ACCES 13
#define SOCKERR_FAULT 14
#define SOCKERR_INVAL 22
#define SOCKERR_MFILE 24
#define SOCKERR_PIPE 32
#define SOCKERR_WOULDBLOCK 35 // also a receive or send time-out
#define SOCKERR_INPROGRESS 36
#define SOCKERR_ALREADY 37
#define SOCKERR_NOTSOCK 38
#define SOCKERR_DESTADDRREQ 39
#define SOCKERR_MSGSIZE 40
#define SOCKERR_PROTOTYPE 41
#define SOCKERR_NOPROTOOPT 42
#define SOCKERR_PROTONOSUPPORT 43
#define SOCKERR_OPNOTSUPP 45
#define SOCKERR_AFNOSUPPORT 47
#define SOCKERR_ADDRINUSE 48
#define SOCKERR_ADDRNOTAVAIL 49
#define SOCKERR_NETDOWN 50
#define SOCKERR_NETUNREACH 51
#define SOCKERR_CONNABORTED 53
#define SOCKERR_CONNRESET 54
#define SOCKERR_NOBUFS 55
#define SOCKERR_ISCONN 56
#define SOCKERR_NOTCONN 57
#define SOCKERR_TIMEDOUT 60
#define SOCKERR_CONNREFUSED 61
#define SOCKERR_HOSTUNREACH 65

// Host lookup errors (the opener's host error variable)
#define HOST_NOT_FOUND 1
#define TRY_AGAIN 2
#define NO_RECOVERY 3
#define NO_DATA 4

// SocketBaseTagList: settings of the opener. A "set" tag takes its value in ti_Data; a
// text tag takes an error number in ti_Data and leaves the text's address there.
#define SBTAG_BreakMask 0x80000003     // signals that interrupt a waiting call (default Ctrl-C)
#define SBTAG_LogTag 0x80000017        // CONST_STRPTR: the name the library logs the opener by
#define SBTAG_ErrnoPtr 0x80000031      // LONG *: where every failed call stores its error number
#define SBTAG_HErrnoPtr 0x80000033     // LONG *: where a failed host lookup stores its error
#define SBTAG_ErrnoText 0x80008010     // error number in, its text out
#define SBTAG_HErrnoText 0x80008014    // host lookup error in, its text out

TAVRO_PACK_BEGIN
struct in_addr {
    ULONG s_addr; // network order
};
struct sockaddr {
    UBYTE sa_len;
    UBYTE sa_family;
    char sa_data[14];
};
struct sockaddr_in {
    UBYTE sin_len;       // +0 sizeof(struct sockaddr_in)
    UBYTE sin_family;    // +1 AF_INET
    UWORD sin_port;      // +2 network order
    struct in_addr sin_addr; // +4
    char sin_zero[8];    // +8
};
struct hostent {
    char *h_name;        // +0
    char **h_aliases;    // +4
    LONG h_addrtype;     // +8 AF_INET
    LONG h_length;       // +12 4
    char **h_addr_list;  // +16 ending with NULL
};
struct servent {
    char *s_name;
    char **s_aliases;
    LONG s_port;         // network order
    char *s_proto;
};
struct protoent {
    char *p_name;
    char **p_aliases;
    LONG p_proto;
};
struct SocketTimeVal {
    LONG tv_sec;
    LONG tv_usec;
};
TAVRO_PACK_END
TAVRO_LAYOUT(sockaddr, 16);
TAVRO_OFFSET(sockaddr_in, sin_port, 2);
TAVRO_OFFSET(sockaddr_in, sin_addr, 4);
TAVRO_LAYOUT(sockaddr_in, 16);
TAVRO_OFFSET(hostent, h_addr_list, 16);
TAVRO_LAYOUT(hostent, 20);
TAVRO_OFFSET(servent, s_port, 8);
TAVRO_LAYOUT(servent, 16);
TAVRO_LAYOUT(protoent, 12);
TAVRO_LAYOUT(SocketTimeVal, 8);

// Descriptor sets for WaitSelect: one bit per socket number.
#define SOCKET_SETSIZE 64
struct SocketFdSet {
    ULONG bits[SOCKET_SETSIZE / 32];
};
TAVRO_LAYOUT(SocketFdSet, SOCKET_SETSIZE / 8);
inline void SocketSetZero(struct SocketFdSet *set) {
    for (ULONG &w : set->bits) w = 0;
}
inline void SocketSetAdd(LONG s, struct SocketFdSet *set) {
    if (s >= 0 && s < SOCKET_SETSIZE) set->bits[s / 32] |= 1UL << (s % 32);
}
inline void SocketSetRemove(LONG s, struct SocketFdSet *set) {
    if (s >= 0 && s < SOCKET_SETSIZE) set->bits[s / 32] &= ~(1UL << (s % 32));
}
inline bool SocketSetHas(LONG s, const struct SocketFdSet *set) {
    return s >= 0 && s < SOCKET_SETSIZE && (set->bits[s / 32] & (1UL << (s % 32)));
}

#endif
