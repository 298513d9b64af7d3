// bsdsocket.library: BSD sockets over the host's, one set of sockets, error numbers and
// lookup records for every opener of the "main" interface. Calls that wait give the
// processor to the other tasks meanwhile; the opener's break signals interrupt them.
#include "host_net.h"
#include <interfaces/bsdsocket.h>
#include <tavro/frame.h>
#include <tavro/hostcall.h>
#include <tavro/tagwalk.h>
#include <exec/tasks.h>
#include <stdarg.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace {

namespace host = bsdsocket::host;

// One slot of the opener's socket table. Both time-outs are kept here rather than in the host's
// socket options: the waiting calls pass them to the host layer each time, and GetSockOpt reads
// them back from here.
struct Descriptor {
    int fd = -1;               // -1: the number is free
    LONG type = 0;
    long receiveTimeoutMs = -1; // -1: no limit
    long sendTimeoutMs = -1;
};

// What one opener has: its sockets, error variables and the records lookups answer with.
struct Context {
    // The index is the number the opener sees. A closed socket leaves a free slot behind instead
    // of shifting the others, because the numbers already handed out must keep their meaning.
    std::vector<Descriptor> sockets; // by socket number
    // Written by Failed alone. A call that succeeds leaves it as it was, so it is only meaningful
    // right after a call returned -1.
    LONG error = 0;
    // Optional variables of the opener, set through SocketBaseTagList. Null means the opener did
    // not ask for one, so each write tests the pointer first.
    LONG *errorVar = nullptr;
    LONG *hostErrorVar = nullptr;
    // Signals that interrupt a waiting call. WaitSelect widens this for the length of its wait and
    // then puts it back.
    ULONG breakMask = SIGBREAKF_CTRL_C;
    CONST_STRPTR logTag = nullptr;
    // Lets a signal end a host call that is waiting. CloneInterface opens it, each wait drains it
    // before it starts, the signal callback writes to it, and ExpungeInterface closes it.
    host::WakePipe wake;
    // The last lookup of each kind, valid until the next one.
    hostent hostRecord{};
    in_addr hostAddress{};
    // The address and the null pointer that ends the list.
    char *hostAddresses[2] = {};
    // An empty, null-ended list shared by the host, service and protocol records, none of which
    // has aliases here.
    char *noAliases[1] = {};
    char hostName[64] = {};
    servent serviceRecord{};
    protoent protocolRecord{};
    char dotted[16] = {};
};

// Valid only for an interface made by CloneInterface, which stores the Context in
// EnvironmentVector.
Context *Ctx(SocketIFace *self) { return static_cast<Context *>(self->Data.EnvironmentVector); }

// Records the error in both places an opener can look, Errno and its own variable, and returns -1
// so that callers can end with "return Failed(...)".
LONG Failed(Context *c, LONG error) {
    c->error = error;
    if (c->errorVar) *c->errorVar = error;
    return -1;
}

// Turns a host result into the BSD convention: a negative value becomes -1 with the error
// recorded, and anything else is returned as it is, for example a byte count.
LONG Answer(Context *c, host::Result r) { return r.value < 0 ? Failed(c, LONG(r.error)) : LONG(r.value); }

// Negative numbers, numbers past the table and free slots all give null, which callers report as
// SOCKERR_BADF. The pointer goes into the vector, so it may dangle once Socket appends a slot.
// Look it up anew in each call and do not store it.
Descriptor *Find(Context *c, LONG s) {
    if (s < 0 || size_t(s) >= c->sockets.size() || c->sockets[s].fd < 0) return nullptr;
    return &c->sockets[s];
}

// Runs a host call that may wait, without the processor; a break signal (already there or
// arriving) interrupts it and is used up.
template <typename F> host::Result Blocking(Context *c, F &&call) {
    // A wake left over from an earlier wait would end this one at once, so the pipe is emptied
    // before the signals are looked at.
    c->wake.Drain();
    // SetSignal(0, 0) reads the signals without changing them. If a break is already pending, the
    // host call is not started at all.
    if (IExec->SetSignal(0, 0) & c->breakMask) {
        IExec->SetSignal(0, c->breakMask);
        return {-1, SOCKERR_INTR};
    }
    host::Result r{};
    tavro::BlockingHostCallOf([&] { r = call(); }, c->breakMask,
                              [](void *w) { static_cast<host::WakePipe *>(w)->Wake(); }, &c->wake);
    // Only a call that really was interrupted uses up the break. If the call finished although a
    // signal arrived, the signal stays set and the next waiting call reports it.
    if (r.value < 0 && r.error == SOCKERR_INTR) IExec->SetSignal(0, c->breakMask);
    return r;
}

// On false the error is already recorded, so callers just return -1. The length may be larger than
// sockaddr_in but not smaller, and it is tested before the family field is read. Address and port
// are taken over without swapping, as host and network order are the same here.
bool ToHost(Context *c, const sockaddr *name, LONG namelen, host::Address *out) {
    if (!name || namelen < LONG(sizeof(sockaddr_in))) return Failed(c, SOCKERR_INVAL), false;
    auto *sin = reinterpret_cast<const sockaddr_in *>(name);
    if (sin->sin_family != AF_INET) return Failed(c, SOCKERR_AFNOSUPPORT), false;
    *out = {sin->sin_addr.s_addr, sin->sin_port};
    return true;
}

// Does nothing when the caller wants no address, as Recv does by passing null for both, or when
// its buffer is too short. Otherwise *namelen is set to the size written.
void FromHost(host::Address a, sockaddr *name, LONG *namelen) {
    if (!name || !namelen || *namelen < LONG(sizeof(sockaddr_in))) return;
    sockaddr_in sin{};
    sin.sin_len = sizeof sin;
    sin.sin_family = AF_INET;
    sin.sin_port = a.port;
    sin.sin_addr.s_addr = a.addr;
    memcpy(name, &sin, sizeof sin);
    *namelen = sizeof sin;
}

// Hands out the lowest free number: with 0, 1 and 2 open and 1 closed again, the next socket is 1.
// Protocol 0 means the usual one for the type, otherwise it must match the type.
LONG Socket(SocketIFace *self, LONG domain, LONG type, LONG protocol) {
    Context *c = Ctx(self);
    if (domain != AF_INET) return Failed(c, SOCKERR_AFNOSUPPORT);
    if (type != SOCK_STREAM && type != SOCK_DGRAM) return Failed(c, SOCKERR_PROTOTYPE);
    if (protocol != 0 && protocol != (type == SOCK_STREAM ? IPPROTO_TCP : IPPROTO_UDP))
        return Failed(c, SOCKERR_PROTONOSUPPORT);
    size_t s = 0;
    while (s < c->sockets.size() && c->sockets[s].fd >= 0) s++;
    // Tested before the host socket is made, so that no host descriptor exists without a slot to
    // keep it in. If no slot was free, s now equals the table's size.
    if (s >= SOCKET_SETSIZE) return Failed(c, SOCKERR_MFILE);
    host::Result r = host::Socket(int(type));
    if (r.value < 0) return Failed(c, LONG(r.error));
    // The table grows only after the host call succeeded, so a failure leaves it unchanged.
    if (s == c->sockets.size()) c->sockets.emplace_back();
    // Assigning a whole new Descriptor also sets both time-outs to -1, so nothing carries over
    // from an earlier user of the slot.
    c->sockets[s] = {int(r.value), type};
    return LONG(s);
}

LONG Bind(SocketIFace *self, LONG s, const sockaddr *name, LONG namelen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    host::Address a;
    if (!d) return Failed(c, SOCKERR_BADF);
    if (!ToHost(c, name, namelen, &a)) return -1;
    return Answer(c, host::Bind(d->fd, a));
}

LONG Connect(SocketIFace *self, LONG s, const sockaddr *name, LONG namelen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    host::Address a;
    if (!d) return Failed(c, SOCKERR_BADF);
    if (!ToHost(c, name, namelen, &a)) return -1;
    // Connecting counts as sending for time-outs: SO_SNDTIMEO limits it, and a break signal ends
    // it with SOCKERR_INTR.
    return Answer(c, Blocking(c, [&] { return host::Connect(d->fd, a, d->sendTimeoutMs, c->wake); }));
}

// Also does the work of Send. Without an address the host layer gets a null pointer and tolen is
// not looked at. A null message is accepted only with length 0.
LONG SendTo(SocketIFace *self, LONG s, const void *msg, LONG len, LONG flags, const sockaddr *to, LONG tolen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    if (len < 0 || (!msg && len > 0)) return Failed(c, SOCKERR_INVAL);
    host::Address a;
    if (to && !ToHost(c, to, tolen, &a)) return -1;
    return Answer(c, Blocking(c, [&] {
        return host::Send(d->fd, msg, len, int(flags), to ? &a : nullptr, d->sendTimeoutMs, c->wake);
    }));
}

LONG Send(SocketIFace *self, LONG s, const void *msg, LONG len, LONG flags) {
    return SendTo(self, s, msg, len, flags, nullptr, 0);
}

// Also does the work of Recv. The sender's address is copied out only on success, so after a
// failure from and fromlen are as the caller left them.
LONG RecvFrom(SocketIFace *self, LONG s, APTR buf, LONG len, LONG flags, sockaddr *from, LONG *fromlen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    if (len < 0 || (!buf && len > 0)) return Failed(c, SOCKERR_INVAL);
    host::Address a{};
    host::Result r =
        Blocking(c, [&] { return host::Receive(d->fd, buf, len, int(flags), &a, d->receiveTimeoutMs, c->wake); });
    if (r.value >= 0) FromHost(a, from, fromlen);
    return Answer(c, r);
}

LONG Recv(SocketIFace *self, LONG s, APTR buf, LONG len, LONG flags) {
    return RecvFrom(self, s, buf, len, flags, nullptr, nullptr);
}

// Converts to the form Descriptor keeps: {2, 500000} gives 2 * 1000 + 500 = 2500.
long Milliseconds(const SocketTimeVal *tv) {
    long ms = tv->tv_sec * 1000L + tv->tv_usec / 1000;
    return ms > 0 ? ms : -1; // zero: wait as long as it takes
}

LONG SetSockOpt(SocketIFace *self, LONG s, LONG level, LONG optname, const void *optval, LONG optlen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    if (level != SOL_SOCKET) return Failed(c, SOCKERR_NOPROTOOPT);
    // Time-outs are stored and not passed to the host. They take effect with the next call that
    // waits on this socket.
    if (optname == SO_RCVTIMEO || optname == SO_SNDTIMEO) {
        if (!optval || optlen < LONG(sizeof(SocketTimeVal))) return Failed(c, SOCKERR_INVAL);
        long ms = Milliseconds(static_cast<const SocketTimeVal *>(optval));
        (optname == SO_RCVTIMEO ? d->receiveTimeoutMs : d->sendTimeoutMs) = ms;
        return 0;
    }
    if (!optval || optlen < LONG(sizeof(LONG))) return Failed(c, SOCKERR_INVAL);
    // Every other option is read as one LONG, which is why the length was tested above. Whether
    // the option is known is left to the host layer.
    return Answer(c, host::SetSocketOption(d->fd, int(optname), int(*static_cast<const LONG *>(optval))));
}

LONG GetSockOpt(SocketIFace *self, LONG s, LONG level, LONG optname, APTR optval, LONG *optlen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    if (level != SOL_SOCKET) return Failed(c, SOCKERR_NOPROTOOPT);
    // One LONG is the least any option needs. The time-outs need more and test for it again in
    // their own branch.
    if (!optval || !optlen || *optlen < LONG(sizeof(LONG))) return Failed(c, SOCKERR_INVAL);
    LONG value;
    if (optname == SO_TYPE) {
        value = d->type;
    } else if (optname == SO_ERROR) {
        // The socket's pending error is the value asked for and not a failure of this call, so it
        // goes to the caller's buffer and the call returns 0.
        host::Result r = host::GetSocketError(d->fd);
        value = r.value < 0 ? LONG(r.error) : 0;
    } else if (optname == SO_RCVTIMEO || optname == SO_SNDTIMEO) {
        if (*optlen < LONG(sizeof(SocketTimeVal))) return Failed(c, SOCKERR_INVAL);
        long ms = optname == SO_RCVTIMEO ? d->receiveTimeoutMs : d->sendTimeoutMs;
        // The reverse of Milliseconds: 2500 gives {2, 500000}, and -1 gives {0, 0}, the same value
        // that sets "no limit".
        SocketTimeVal tv{ms < 0 ? 0 : LONG(ms / 1000), ms < 0 ? 0 : LONG(ms % 1000 * 1000)};
        memcpy(optval, &tv, sizeof tv);
        *optlen = sizeof tv;
        return 0;
    } else {
        return Failed(c, SOCKERR_NOPROTOOPT);
    }
    memcpy(optval, &value, sizeof value);
    *optlen = sizeof value;
    return 0;
}

LONG GetSockName(SocketIFace *self, LONG s, sockaddr *name, LONG *namelen) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    // Tested here because FromHost would silently skip a missing or short buffer, and the caller
    // would take the call for a success.
    if (!name || !namelen || *namelen < LONG(sizeof(sockaddr_in))) return Failed(c, SOCKERR_INVAL);
    host::Address a{};
    host::Result r = host::LocalAddress(d->fd, &a);
    if (r.value >= 0) FromHost(a, name, namelen);
    return Answer(c, r);
}

LONG CloseSocket(SocketIFace *self, LONG s) {
    Context *c = Ctx(self);
    Descriptor *d = Find(c, s);
    if (!d) return Failed(c, SOCKERR_BADF);
    // Closed before the slot is reset, as the reset overwrites the descriptor with -1. After that
    // the number is free for the next Socket call.
    host::Close(d->fd);
    *d = Descriptor{};
    return 0;
}

// Waits for sockets or for the signals *signals names (and the break signals); the
// signals that came are handed back in *signals and used up.
LONG WaitSelect(SocketIFace *self, LONG nfds, SocketFdSet *readfds, SocketFdSet *writefds, SocketFdSet *exceptfds,
                SocketTimeVal *timeout, ULONG *signals) {
    Context *c = Ctx(self);
    if (nfds < 0 || nfds > SOCKET_SETSIZE) return Failed(c, SOCKERR_INVAL);
    // fds, want and got run in parallel, one entry for each socket asked about. numbers holds the
    // socket number of each entry, to find the way back from an index to the caller's sets.
    std::vector<int> fds;
    std::vector<unsigned char> want, got;
    std::vector<LONG> numbers;
    SocketFdSet *sets[3] = {readfds, writefds, exceptfds};
    for (LONG s = 0; s < nfds; s++) {
        // One bit for each set: 1 for reading, 2 for writing, 4 for exceptions. A socket in both
        // the read and the write set gets 3.
        unsigned char w = 0;
        for (int k = 0; k < 3; k++)
            if (sets[k] && SocketSetHas(s, sets[k])) w |= (unsigned char)(1 << k);
        if (!w) continue;
        Descriptor *d = Find(c, s);
        // Returns before the sets are emptied, so they still hold what the caller put in.
        if (!d) return Failed(c, SOCKERR_BADF);
        fds.push_back(d->fd);
        want.push_back(w);
        numbers.push_back(s);
    }
    got.assign(fds.size(), 0);
    ULONG extra = signals ? *signals : 0;
    // Null gives -1, no limit. A zero time-out stays 0 here, whereas Milliseconds makes it -1 for
    // the socket options.
    long ms = timeout ? (timeout->tv_sec * 1000L + timeout->tv_usec / 1000) : -1;
    if (ms < -1) ms = 0;
    ULONG savedBreak = c->breakMask;
    c->breakMask |= extra; // the caller's signals end the wait too
    c->wake.Drain();
    host::Result r{};
    // If one of the signals is already there, the host is not asked. r then stays empty, which
    // does no harm because came is nonzero below and returns first.
    if (!(IExec->SetSignal(0, 0) & c->breakMask)) {
        tavro::BlockingHostCallOf(
            [&] { r = host::Select(fds.data(), want.data(), got.data(), int(fds.size()), ms, c->wake); },
            c->breakMask, [](void *w) { static_cast<host::WakePipe *>(w)->Wake(); }, &c->wake);
    }
    // Restored before any of the returns below, or the caller's signals would go on interrupting
    // later calls.
    c->breakMask = savedBreak;
    // SetSignal returns the signals as they were before it clears the named ones, so this reads
    // and uses them up in one step.
    ULONG came = IExec->SetSignal(0, savedBreak | extra) & (savedBreak | extra);
    // Break signals show up here only if the caller named them too. In that case they are handed
    // back and the call still fails with SOCKERR_INTR.
    if (signals) *signals = came & extra;
    // The questions were copied to want above, so the sets can now be emptied for the answer. They
    // stay empty after a signal, a failure or a time-out. Signals go before sockets: when both
    // came, no socket is reported.
    for (SocketFdSet *set : sets)
        if (set) SocketSetZero(set);
    if (came & savedBreak) return Failed(c, SOCKERR_INTR);
    if (came) return 0; // woken by the caller's signals
    if (r.value < 0) return Failed(c, LONG(r.error));
    for (size_t i = 0; i < fds.size(); i++)
        for (int k = 0; k < 3; k++)
            if (sets[k] && (got[i] & (1 << k))) SocketSetAdd(numbers[i], sets[k]);
    return LONG(r.value);
}

LONG Errno(SocketIFace *self) { return Ctx(self)->error; }

// Error numbers and their texts.
constexpr struct {
    LONG number;
    const char *text;
} kErrorTexts[] = {
    {0, "No error"},
    {SOCKERR_INTR, "Interrupted system call"},
    {SOCKERR_BADF, "Bad file descriptor"},
    {SOCKERR_NOMEM, "Cannot allocate memory"},
    {SOCKERR_ACCES, "Permission denied"},
    {SOCKERR_FAULT, "Bad address"},
    {SOCKERR_INVAL, "Invalid argument"},
    {SOCKERR_MFILE, "Too many open files"},
    {SOCKERR_PIPE, "Broken pipe"},
    {SOCKERR_WOULDBLOCK, "Operation would block"},
    {SOCKERR_INPROGRESS, "Operation now in progress"},
    {SOCKERR_ALREADY, "Operation already in progress"},
    {SOCKERR_NOTSOCK, "Socket operation on non-socket"},
    {SOCKERR_DESTADDRREQ, "Destination address required"},
    {SOCKERR_MSGSIZE, "Message too long"},
    {SOCKERR_PROTOTYPE, "Protocol wrong type for socket"},
    {SOCKERR_NOPROTOOPT, "Protocol not available"},
    {SOCKERR_PROTONOSUPPORT, "Protocol not supported"},
    {SOCKERR_OPNOTSUPP, "Operation not supported"},
    {SOCKERR_AFNOSUPPORT, "Address family not supported by protocol family"},
    {SOCKERR_ADDRINUSE, "Address already in use"},
    {SOCKERR_ADDRNOTAVAIL, "Can't assign requested address"},
    {SOCKERR_NETDOWN, "Network is down"},
    {SOCKERR_NETUNREACH, "Network is unreachable"},
    {SOCKERR_CONNABORTED, "Software caused connection abort"},
    {SOCKERR_CONNRESET, "Connection reset by peer"},
    {SOCKERR_NOBUFS, "No buffer space available"},
    {SOCKERR_ISCONN, "Socket is already connected"},
    {SOCKERR_NOTCONN, "Socket is not connected"},
    {SOCKERR_TIMEDOUT, "Operation timed out"},
    {SOCKERR_CONNREFUSED, "Connection refused"},
    {SOCKERR_HOSTUNREACH, "No route to host"},
};
// Indexed by the resolver error number itself, so the order of the texts must not change.
constexpr const char *kHostErrorTexts[] = {"Resolver Error 0 (no error)", "Unknown host", "Host name lookup failure",
                                           "Unknown server error", "No address associated with name"};

// Returns null for a number without a text. The texts are static, so an opener may keep the
// pointer.
const char *ErrorText(ULONG number) {
    for (auto &e : kErrorTexts)
        if (ULONG(e.number) == number) return e.text;
    return nullptr;
}

// Returns 0 when every tag was taken, otherwise the place of the first one refused, counted from
// 1. Tags before that place have already taken effect: a break mask, a TAG_IGNORE and an unknown
// tag give 3, with the break mask set.
ULONG SocketBaseTagList(SocketIFace *self, TagItem *tags) {
    Context *c = Ctx(self);
    ULONG index = 0;
    for (TagItem *t = tags; t && t->ti_Tag != TAG_DONE; t++) {
        index++;
        if (t->ti_Tag == TAG_IGNORE) continue;
        switch (t->ti_Tag) {
        case SBTAG_BreakMask: c->breakMask = t->ti_Data; break;
        case SBTAG_LogTag: c->logTag = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case SBTAG_ErrnoPtr: c->errorVar = reinterpret_cast<LONG *>(t->ti_Data); break;
        case SBTAG_HErrnoPtr: c->hostErrorVar = reinterpret_cast<LONG *>(t->ti_Data); break;
        case SBTAG_ErrnoText: {
            const char *text = ErrorText(t->ti_Data);
            if (!text) return index;
            // The answer replaces the question in the caller's own list, so that list must be
            // writable.
            t->ti_Data = reinterpret_cast<ULONG>(text);
            break;
        }
        case SBTAG_HErrnoText:
            if (t->ti_Data >= sizeof kHostErrorTexts / sizeof *kHostErrorTexts) return index;
            t->ti_Data = reinterpret_cast<ULONG>(kHostErrorTexts[t->ti_Data]);
            break;
        default: return index; // a tag this library does not know
        }
    }
    return 0;
}

ULONG SocketBaseTags(SocketIFace *self, ULONG tag, ...) {
    tavro::VarTags<> tags;
    va_list ap;
    va_start(ap, tag);
    TagItem *items = tags.collect(tag, ap);
    va_end(ap);
    // If the tags could not be collected, 1 is returned, since 0 would tell the caller that all of
    // them were accepted.
    return items ? SocketBaseTagList(self, items) : 1;
}

// "a.b.c.d" with each part 0-255, in network order.
bool ParseDotted(CONST_STRPTR text, ULONG *addr) {
    if (!text) return false;
    ULONG value = 0;
    const char *p = text;
    for (int part = 0; part < 4; part++) {
        if (*p < '0' || *p > '9') return false;
        ULONG n = 0;
        for (int digits = 0; *p >= '0' && *p <= '9'; p++, digits++) {
            // A fourth digit is refused before it is added, so n stays at 999 or less and cannot
            // overflow.
            if (digits == 3) return false;
            n = n * 10 + ULONG(*p - '0');
        }
        if (n > 255) return false;
        value = value << 8 | n;
        // The first three parts must be followed by a dot. "1.2.3" fails here, because its third
        // part is followed by the end of the text.
        if (part < 3 && *p++ != '.') return false;
    }
    // Refuses anything after the fourth part, such as the ".5" in "1.2.3.4.5".
    if (*p) return false;
    *addr = value; // the platform is big-endian: host order is network order
    return true;
}

// The resolver knows the loopback name and numeric addresses; nothing goes to the network.
hostent *GetHostByName(SocketIFace *self, CONST_STRPTR name) {
    Context *c = Ctx(self);
    ULONG addr;
    // A null name falls through to ParseDotted, which refuses it, so it is reported like an
    // unknown host.
    if (name && !strcasecmp(name, "localhost")) addr = INADDR_LOOPBACK;
    else if (!ParseDotted(name, &addr)) {
        if (c->hostErrorVar) *c->hostErrorVar = HOST_NOT_FOUND;
        return nullptr;
    }
    // Only "localhost" or a dotted address of at most 15 characters gets this far, so the name
    // fits. It is copied because the record must not depend on the caller's string.
    snprintf(c->hostName, sizeof c->hostName, "%s", name);
    c->hostAddress.s_addr = addr;
    c->hostAddresses[0] = reinterpret_cast<char *>(&c->hostAddress);
    c->hostAddresses[1] = nullptr;
    c->hostRecord = {c->hostName, c->noAliases, AF_INET, 4, c->hostAddresses};
    return &c->hostRecord;
}

constexpr struct {
    const char *name;
    const char *protocol;
    UWORD port;
} kServices[] = {{"ntp", "udp", 123}, {"http", "tcp", 80}, {"cddbp", "tcp", 888}};

// Without a protocol the first service of that name answers. The record's strings belong to the
// constant table, so callers may read but not change them. The port needs no swapping on this
// big-endian platform.
servent *GetServByName(SocketIFace *self, CONST_STRPTR name, CONST_STRPTR proto) {
    Context *c = Ctx(self);
    if (!name) return nullptr;
    for (auto &s : kServices) {
        if (strcasecmp(s.name, name) || (proto && strcasecmp(s.protocol, proto))) continue;
        c->serviceRecord = {const_cast<char *>(s.name), c->noAliases, s.port, const_cast<char *>(s.protocol)};
        return &c->serviceRecord;
    }
    return nullptr;
}

constexpr struct {
    const char *name;
    LONG number;
} kProtocols[] = {{"ip", IPPROTO_IP}, {"tcp", IPPROTO_TCP}, {"udp", IPPROTO_UDP}};

protoent *GetProtoByName(SocketIFace *self, CONST_STRPTR name) {
    Context *c = Ctx(self);
    if (!name) return nullptr;
    for (auto &p : kProtocols) {
        if (strcasecmp(p.name, name)) continue;
        c->protocolRecord = {const_cast<char *>(p.name), c->noAliases, p.number};
        return &c->protocolRecord;
    }
    return nullptr;
}

ULONG InetAddr(SocketIFace *, CONST_STRPTR cp) {
    ULONG addr;
    return ParseDotted(cp, &addr) ? addr : INADDR_NONE;
}

STRPTR InetNtoA(SocketIFace *self, ULONG in) {
    Context *c = Ctx(self);
    snprintf(c->dotted, sizeof c->dotted, "%lu.%lu.%lu.%lu", (unsigned long)(in >> 24), (unsigned long)(in >> 16 & 255),
             (unsigned long)(in >> 8 & 255), (unsigned long)(in & 255));
    return c->dotted;
}

// Every opener gets its own copy of the interface with its own context.
Interface *CloneInterface(SocketIFace *self) {
    ULONG size = self->Data.PositiveSize;
    auto *copy = static_cast<SocketIFace *>(IExec->AllocVec(size, MEMF_SHARED | MEMF_CLEAR));
    if (!copy) return nullptr;
    auto *c = new Context();
    // Everything that can fail comes before the copy is filled in, so backing out only has to free
    // the two allocations.
    if (!c->wake.Open()) {
        delete c;
        IExec->FreeVec(copy);
        return nullptr;
    }
    // Copies the whole interface with its method pointers. The fields that must differ from the
    // original are set afterwards, as the copy would overwrite them.
    memcpy(static_cast<void *>(copy), self, size);
    copy->Data.Link.ln_Succ = copy->Data.Link.ln_Pred = nullptr;
    // ExpungeInterface recognises a copy with a Context of its own by IFLF_CLONED.
    copy->Data.Flags = IFLF_PRIVATE | IFLF_CLONED;
    copy->Data.RefCount = 0;
    copy->Data.NegativeSize = 0;
    copy->Data.EnvironmentVector = c;
    return reinterpret_cast<Interface *>(copy);
}

// The last drop of an opener's copy closes what it left open.
void ExpungeInterface(SocketIFace *self) {
    // The library's own main interface was not made by CloneInterface and has no Context to free.
    if (!(self->Data.Flags & IFLF_CLONED)) return;
    Context *c = Ctx(self);
    for (Descriptor &d : c->sockets)
        if (d.fd >= 0) host::Close(d.fd);
    c->wake.Close();
    delete c;
    // Freed last, because the pointer to the Context was read from this block.
    IExec->FreeVec(self);
}

ULONG MainObtain(SocketIFace *self) { return tavro::frame::CountedObtain(reinterpret_cast<Interface *>(self)); }
ULONG MainRelease(SocketIFace *self) { return tavro::frame::CountedRelease(reinterpret_cast<Interface *>(self)); }

// Marks the main interface as private, so that openers are given a copy from CloneInterface and
// not this shared one, which has no Context.
BOOL Init(FrameBase *frame) {
    tavro::frame::MainOfLibrary(&frame->lib)->Data.Flags |= IFLF_PRIVATE;
    return TRUE;
}

constexpr char kName[] = BSDSOCKETNAME;

// Ties the methods of SocketIFace to the functions above. A new method needs an entry here as well
// as its function.
const APTR *const kMain =
    tavro::frame::MainVector<SocketIFace, TAVRO_BSDSOCKET_SLOTS, kName, tavro::frame::Counting::Counted,
                             TAVRO_SLOT(SocketIFace, Obtain, MainObtain), TAVRO_SLOT(SocketIFace, Release, MainRelease),
                             TAVRO_SLOT(SocketIFace, Expunge, ExpungeInterface),
                             TAVRO_SLOT(SocketIFace, Clone, CloneInterface), TAVRO_SLOT(SocketIFace, socket, Socket),
                             TAVRO_SLOT(SocketIFace, bind, Bind), TAVRO_SLOT(SocketIFace, connect, Connect),
                             TAVRO_SLOT(SocketIFace, send, Send), TAVRO_SLOT(SocketIFace, sendto, SendTo),
                             TAVRO_SLOT(SocketIFace, recv, Recv), TAVRO_SLOT(SocketIFace, recvfrom, RecvFrom),
                             TAVRO_SLOT(SocketIFace, setsockopt, SetSockOpt),
                             TAVRO_SLOT(SocketIFace, getsockopt, GetSockOpt),
                             TAVRO_SLOT(SocketIFace, getsockname, GetSockName),
                             TAVRO_SLOT(SocketIFace, CloseSocket, CloseSocket),
                             TAVRO_SLOT(SocketIFace, WaitSelect, WaitSelect), TAVRO_SLOT(SocketIFace, Errno, Errno),
                             TAVRO_SLOT(SocketIFace, SocketBaseTagList, SocketBaseTagList),
                             TAVRO_SLOT(SocketIFace, SocketBaseTags, SocketBaseTags),
                             TAVRO_SLOT(SocketIFace, gethostbyname, GetHostByName),
                             TAVRO_SLOT(SocketIFace, getservbyname, GetServByName),
                             TAVRO_SLOT(SocketIFace, getprotobyname, GetProtoByName),
                             TAVRO_SLOT(SocketIFace, inet_addr, InetAddr), TAVRO_SLOT(SocketIFace, Inet_NtoA, InetNtoA)>;

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: bsdsocket.library 4.1 (27.12.2026)",
    .version = BSDSOCKETVERSION,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr, // no 68k callers
    .init = Init,
};

} // namespace

TAVRO_MODULE(kSpec);
