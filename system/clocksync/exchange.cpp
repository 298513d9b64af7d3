// One server: up to three SNTP requests over UDP, each waited for with a socket time-out,
// then the corrected local time into the system clock (and the battery clock).
//
// A reply counts only when it comes from the address and port asked and carries the
// request's own transmit stamp as its originate stamp: any host that can send a
// datagram to the client's port could otherwise set the clock. A reply with no transmit
// stamp, or whose leap indicator says the server's clock is not synchronised, holds no
// time to set the clock to and is unusable too.
#include "sync_context.h"
#include "sntp_time.h"
#include <devices/timer.h>
#include <libraries/bsdsocket.h>
#include <cstring>

namespace clocksync {
namespace {

// Carries out the whole exchange with one time server, from opening the socket library to writing
// the clocks. AskServer opens what is needed, resolves host and port once, then calls Attempt
// until one succeeds, three have run or giveUp is set. Attempt sends a request, checks the answer
// and hands the corrected time to UpdateClocks. Failures travel in SyncContext, where the Note
// functions leave error text and numbers that outlast the socket.
constexpr LONG kPacketSize = 48;
constexpr LONG kDefaultPort = 123;
constexpr int kAttempts = 3;
constexpr LONG kSendFlags = 0x100;
constexpr UBYTE kClientRequest = 0x1B; // version 3, mode 3 (client)
constexpr UBYTE kLeapUnsynchronised = 3;

// The tag goes in holding the error number and is read back as a pointer to its text. A value that
// is null or still equals the number means no text was supplied, and errorText becomes an empty
// string.
void NoteSocketError(SyncContext &ctx) {
    TagItem tags[] = {{SBTAG_ErrnoText, ULONG(ctx.socketError)}, {TAG_DONE, 0}};
    ctx.socket->SocketBaseTagList(tags);
    auto text = reinterpret_cast<CONST_STRPTR>(tags[0].ti_Data);
    if (text && ULONG(ctx.socketError) != tags[0].ti_Data) {
        strncpy(ctx.errorText, text, kErrorTextSize - 1);
        ctx.errorText[kErrorTextSize - 1] = 0;
    } else {
        ctx.errorText[0] = 0;
    }
    ctx.lastError = ctx.socketError;
}

void NoteResolverError(SyncContext &ctx, LONG error) {
    TagItem tags[] = {{SBTAG_HErrnoText, ULONG(error)}, {TAG_DONE, 0}};
    ctx.socket->SocketBaseTagList(tags);
    auto text = reinterpret_cast<CONST_STRPTR>(tags[0].ti_Data);
    if (text && ULONG(error) != tags[0].ti_Data) {
        strncpy(ctx.errorText, text, kErrorTextSize - 1);
        ctx.errorText[kErrorTextSize - 1] = 0;
    } else {
        ctx.errorText[0] = 0;
    }
    ctx.lastResolverError = error;
}

TimeVal SystemTime(SyncContext &ctx) {
    TimeVal now{};
    ctx.timerIface->GetSysTime(&now);
    return now;
}

// The first attempt waits 2 seconds and later ones 4, so three unanswered requests cost about 2 +
// 4 + 4 = 10 seconds of waiting for replies.
bool SetTimeouts(SyncContext &ctx, LONG s, int attempt) {
    SocketTimeVal tv{attempt == 0 ? 2 : 4, 0};
    bool ok = ctx.socket->setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0;
    ok = ctx.socket->setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 && ok;
    return ok;
}

// The new time goes to the clocks asked for; the adjustment gets the old clock minus it.
void UpdateClocks(SyncContext &ctx, const TimeVal &received, const TimeVal &newTime) {
    if (ctx.flags & kSetSysClock) {
        ctx.timer->Request.io_Command = TR_SETSYSTIME;
        ctx.timer->Time = newTime;
        IExec->DoIO(&ctx.timer->Request);
    }
    if ((ctx.flags & kSetBattClock) && ctx.battClock) ctx.battClock->WriteBattClock(newTime.Seconds);
    // With both clock flags off this is the only effect, so a caller can measure the difference
    // without changing a clock. An old time of 1000 seconds and a new one of 997 give 3.
    if (ctx.adjustment) {
        *ctx.adjustment = received;
        ctx.timerIface->SubTime(ctx.adjustment, &newTime);
    }
}

bool SameSender(const sockaddr_in &from, LONG fromLength, const sockaddr_in &server) {
    return fromLength >= LONG(sizeof from) && from.sin_family == AF_INET && from.sin_port == server.sin_port &&
           from.sin_addr.s_addr == server.sin_addr.s_addr;
}

// One request and its reply on a fresh socket. `giveUp` is set when no further attempt
// at this server can help.
LONG Attempt(SyncContext &ctx, const ServerTarget &target, const hostent *host, UWORD port, int attempt, bool &giveUp) {
    SocketIFace *sock = ctx.socket;
    sockaddr_in server{};
    server.sin_len = sizeof server;
    server.sin_family = AF_INET;
    server.sin_port = port;
    memcpy(&server.sin_addr, host->h_addr_list[0], sizeof server.sin_addr);

    LONG s = sock->socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    if (s < 0) {
        NoteSocketError(ctx);
        // This failure can return at once because no socket exists yet; later ones set result and
        // run on to CloseSocket.
        return kServerNoSocket;
    }
    LONG result = kServerOk;
    sockaddr_in local{};
    local.sin_len = sizeof local;
    local.sin_family = AF_INET;
    local.sin_port = port;
    UBYTE packet[kPacketSize];
    if (sock->bind(s, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        // The server's port number is tried as the local port first; when that bind fails, port 0
        // lets the system pick a free one.
        local.sin_port = 0;
        if (sock->bind(s, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
            NoteSocketError(ctx);
            result = kServerBindFailed;
        }
    }
    if (result == kServerOk && !SetTimeouts(ctx, s, attempt)) {
        NoteSocketError(ctx);
        result = kServerTimeoutOption;
    }
    uint64_t sentStamp = 0;
    if (result == kServerOk) {
        memset(packet, 0, sizeof packet);
        packet[0] = kClientRequest;
        sentStamp = ToSntp(SystemTime(ctx), target.offset);
        WriteStamp(packet + 40, sentStamp);
        if (sock->sendto(s, packet, kPacketSize, kSendFlags, reinterpret_cast<sockaddr *>(&server), sizeof server) <
            kPacketSize) {
            if (ctx.socketError == SOCKERR_NOTCONN) {
                if (sock->connect(s, reinterpret_cast<sockaddr *>(&server), sizeof server) != 0) {
                    NoteSocketError(ctx);
                    result = kServerConnectFailed;
                } else {
                    // The failed send and the connect took time, so the request is stamped afresh.
                    // sentStamp has to change with the packet, or the reply would not match it.
                    sentStamp = ToSntp(SystemTime(ctx), target.offset);
                    WriteStamp(packet + 40, sentStamp);
                    if (sock->send(s, packet, kPacketSize, 0) < kPacketSize) {
                        NoteSocketError(ctx);
                        result = kServerSendFailed;
                    }
                }
            } else {
                NoteSocketError(ctx);
                result = kServerSendFailed;
            }
        }
    }
    if (result == kServerOk) {
        sockaddr_in from{};
        LONG fromLength = sizeof from;
        // The reply overwrites the request in packet, so the stamp to compare with survives only
        // in sentStamp.
        LONG got = sock->recvfrom(s, packet, kPacketSize, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
        // Read before the checks, so that the time they take is not counted as network delay.
        TimeVal received = SystemTime(ctx);
        if (got < 0) {
            NoteSocketError(ctx);
            result = kServerReceiveFailed;
            // A receive time-out shows as SOCKERR_WOULDBLOCK and is worth another request; other
            // receive errors end the attempts at this server.
            giveUp = ctx.socketError != SOCKERR_WOULDBLOCK;
        } else if (got < kPacketSize || !SameSender(from, fromLength, server) ||
                   ReadStamp(packet + 24) != sentStamp) {
            // A late answer to an earlier attempt also lands here, since it carries that attempt's
            // stamp. Further attempts remain allowed.
            result = kServerUnusable;
        } else if (packet[1] == 0) {
            // Byte 1 is the stratum, and 0 gives no usable time source. Sender and stamp were
            // checked first, so a stray datagram cannot end the attempts.
            result = kServerUnsynced;
            giveUp = true;
        } else if ((packet[0] & 7) != 4 || ((packet[0] >> 3) & 7) != 3 || (packet[0] >> 6) == kLeapUnsynchronised ||
                   ReadStamp(packet + 40) == 0) {
            // A first byte of 0x1C, binary 00 011 100, passes: leap 0, version 3, mode 4 (server).
            // 0xDC has leap 3 and is refused, and so is 0x24, which is a version 4 answer.
            result = kServerUnusable;
        } else {
            uint64_t t4 = ToSntp(received, target.offset);
            // The arguments in order are request sent, request received, reply sent and reply
            // received. The outer two come from the local clock, the inner two from the server's.
            uint64_t corrected = CorrectedTime(ReadStamp(packet + 24), ReadStamp(packet + 32), ReadStamp(packet + 40), t4);
            UpdateClocks(ctx, received, FromSntp(corrected, target.offset));
        }
    }
    sock->CloseSocket(s);
    return result;
}

} // namespace

LONG AskServer(SyncContext &ctx, const ServerTarget &target) {
    ctx.socketBase = IExec->OpenLibrary("bsdsocket.library", 3);
    ctx.socket = ctx.socketBase
                     ? reinterpret_cast<SocketIFace *>(IExec->GetInterface(ctx.socketBase, "main", 1, nullptr))
                     : nullptr;
    if (!ctx.socket) {
        if (ctx.socketBase) IExec->CloseLibrary(ctx.socketBase);
        ctx.socketBase = nullptr;
        return kServerNoSocketLibrary;
    }
    // Must precede the socket calls: Attempt and NoteSocketError read the reason for a failure
    // from this variable.
    ctx.socket->SocketBaseTags(SBTAG_ErrnoPtr, &ctx.socketError, TAG_DONE);
    LONG resolverError = 0;
    ctx.socket->SocketBaseTags(SBTAG_HErrnoPtr, &resolverError, TAG_DONE);
    Library *battBase = nullptr;
    ctx.battClock = nullptr;
    if (ctx.flags & kSetBattClock) {
        battBase = static_cast<Library *>(IExec->OpenResource(BATTCLOCKNAME));
        // A missing battery clock is no failure: battClock stays null and UpdateClocks passes over
        // it.
        if (battBase) ctx.battClock = reinterpret_cast<BattClockIFace *>(IExec->GetInterface(battBase, "main", 1, nullptr));
    }

    LONG result;
    const hostent *host = ctx.socket->gethostbyname(target.host);
    if (!host || !host->h_addr_list || !host->h_addr_list[0]) {
        NoteResolverError(ctx, resolverError ? resolverError : HOST_NOT_FOUND);
        result = kServerHostNotFound;
    } else {
        // Network order is the processor's own.
        UWORD port = target.port;
        if (!port) {
            const servent *service = ctx.socket->getservbyname("ntp", "udp");
            port = UWORD(service ? service->s_port : kDefaultPort);
        }
        result = kServerUnusable;
        bool giveUp = false;
        for (int attempt = 0; attempt < kAttempts && !giveUp; attempt++) {
            result = Attempt(ctx, target, host, port, attempt, giveUp);
            if (result == kServerOk) break;
        }
    }
    if (ctx.battClock) IExec->DropInterface(reinterpret_cast<Interface *>(ctx.battClock));
    ctx.battClock = nullptr;
    // Each interface is dropped before its library is closed, and the pointers are cleared because
    // SyncClock uses the same ctx for the next server.
    IExec->DropInterface(reinterpret_cast<Interface *>(ctx.socket));
    IExec->CloseLibrary(ctx.socketBase);
    ctx.socket = nullptr;
    ctx.socketBase = nullptr;
    return result;
}

} // namespace clocksync
