// The host side of bsdsocket.library: host sockets, waits that a wake-up pipe cuts short,
// and the host's error numbers turned into the platform's.
#include "host_net.h"
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace bsdsocket::host {

namespace {

// Host error number, platform error number.
constexpr struct {
    // Each host number stands once, but several may share a platform number: EMFILE and ENFILE
    // both become 24.
    int host;
    long platform;
} kErrors[] = {
    {EINTR, 4},         {EBADF, 9},          {ENOMEM, 12},        {EACCES, 13},       {EFAULT, 14},
    {EINVAL, 22},       {EMFILE, 24},        {ENFILE, 24},        {EPIPE, 32},        {EAGAIN, 35},
    {EINPROGRESS, 36},  {EALREADY, 37},      {ENOTSOCK, 38},      {EDESTADDRREQ, 39}, {EMSGSIZE, 40},
    {EPROTOTYPE, 41},   {ENOPROTOOPT, 42},   {EPROTONOSUPPORT, 43}, {EOPNOTSUPP, 45}, {EAFNOSUPPORT, 47},
    {EADDRINUSE, 48},   {EADDRNOTAVAIL, 49}, {ENETDOWN, 50},      {ENETUNREACH, 51},  {ECONNABORTED, 53},
    {ECONNRESET, 54},   {ENOBUFS, 55},       {EISCONN, 56},       {ENOTCONN, 57},     {ETIMEDOUT, 60},
    {ECONNREFUSED, 61}, {EHOSTUNREACH, 65},
};

// Reads errno, so it must run before another host call can change it.
Result Fail() { return {-1, PlatformError(errno)}; }
Result Done(long value) { return value < 0 ? Fail() : Result{value, 0}; }

// Address already holds network order, so nothing is swapped here.
sockaddr_in HostAddress(Address a) {
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = a.port;
    sin.sin_addr.s_addr = a.addr;
    return sin;
}

// Waits until fd is ready for `events`: 1 ready, 0 timed out, -1 woken.
int WaitFor(int fd, short events, long timeoutMs, const WakePipe &wake) {
    pollfd p[2] = {{fd, events, 0}, {wake.readEnd, POLLIN, 0}};
    for (;;) {
        int n = poll(p, 2, int(timeoutMs));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return n;
        // A wake-up wins even when fd is ready too. Draining takes all waiting bytes, so several
        // wakes before this point interrupt one wait only.
        if (p[1].revents) {
            wake.Drain();
            return -1;
        }
        // An error or hang-up on fd counts as ready as well; the caller's next host call then
        // returns the real error.
        return 1;
    }
}

// Waits as WaitFor does and turns what kept the call from going on into its error.
bool Ready(int fd, short events, long timeoutMs, const WakePipe &wake, Result *r) {
    int w = WaitFor(fd, events, timeoutMs, wake);
    if (w == 1) return true;
    *r = {-1, w == 0 ? 35L : 4L}; // time-out: would block; woken: interrupted
    return false;
}

} // namespace

long PlatformError(int hostErrno) {
    // The table lists only EAGAIN, and a host may give EWOULDBLOCK a number of its own.
    if (hostErrno == EWOULDBLOCK) hostErrno = EAGAIN;
    for (auto &e : kErrors)
        if (e.host == hostErrno) return e.platform;
    return 22; // nothing closer: invalid argument
}

bool WakePipe::Open() {
    int fds[2];
    // Both ends must be non-blocking: Wake must not hang on a full pipe, and Drain relies on read
    // failing once the pipe is empty.
    if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0) return false;
    readEnd = fds[0];
    writeEnd = fds[1];
    return true;
}

void WakePipe::Close() {
    if (readEnd >= 0) close(readEnd);
    if (writeEnd >= 0) close(writeEnd);
    // With both ends back at -1, a second Close does nothing.
    readEnd = writeEnd = -1;
}

void WakePipe::Wake() const {
    char c = 1;
    if (write(writeEnd, &c, 1) < 0) {} // a full pipe wakes as well
}

void WakePipe::Drain() const {
    char buf[64];
    while (read(readEnd, buf, sizeof buf) > 0) {}
}

Result Socket(int type) {
    // Types other than 1 and 2 are refused with 41, the table's number for EPROTOTYPE.
    int hostType = type == 1 ? SOCK_STREAM : type == 2 ? SOCK_DGRAM : -1;
    if (hostType < 0) return {-1, 41};
    // Host sockets are non-blocking throughout, so that waiting happens in poll, where the wake-up
    // pipe can end it, and not inside the host call.
    return Done(socket(AF_INET, hostType | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
}

Result Bind(int fd, Address a) {
    sockaddr_in sin = HostAddress(a);
    return Done(bind(fd, reinterpret_cast<sockaddr *>(&sin), sizeof sin));
}

Result Connect(int fd, Address a, long timeoutMs, const WakePipe &wake) {
    sockaddr_in sin = HostAddress(a);
    if (connect(fd, reinterpret_cast<sockaddr *>(&sin), sizeof sin) == 0) return {0, 0};
    // On a non-blocking socket EINPROGRESS means the connection is under way; it is decided once
    // the socket turns writable.
    if (errno != EINPROGRESS) return Fail();
    Result r{};
    // Ready reports a time-out as 35, would block, but a connection that timed out is 60,
    // ETIMEDOUT. A wake-up stays 4.
    if (!Ready(fd, POLLOUT, timeoutMs, wake, &r)) return r.error == 35 ? Result{-1, 60} : r;
    // Writable says only that the attempt is over. A refused one lands here too, and its
    // ECONNREFUSED comes back as 61.
    return GetSocketError(fd); // reading the error clears it: once only
}

// Tries first and waits only on EAGAIN, then tries again. The value may be less than len, as the
// host may take only part of the data.
Result Send(int fd, const void *data, long len, int flags, const Address *to, long timeoutMs, const WakePipe &wake) {
    // MSG_NOSIGNAL makes a closed connection return EPIPE; otherwise SIGPIPE would by default end
    // the whole host process.
    int hostFlags = MSG_NOSIGNAL | ((flags & 0x1) ? MSG_OOB : 0);
    for (;;) {
        ssize_t n;
        if (to) {
            sockaddr_in sin = HostAddress(*to);
            n = sendto(fd, data, size_t(len), hostFlags, reinterpret_cast<sockaddr *>(&sin), sizeof sin);
        } else {
            n = send(fd, data, size_t(len), hostFlags);
        }
        if (n >= 0) return {long(n), 0};
        // The host says "broken pipe" or "address required" where BSD says "not connected".
        sockaddr_in peer{};
        socklen_t peerLen = sizeof peer;
        // getpeername is asked only after these two errors, and only its ENOTCONN gives 57. With a
        // peer present, EPIPE goes on to Fail and becomes 32.
        if (!to && (errno == EPIPE || errno == EDESTADDRREQ) &&
            getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &peerLen) != 0 && errno == ENOTCONN)
            return {-1, 57};
        // Flag 0x80 asks not to wait: EAGAIN is then returned at once as 35.
        if (errno != EAGAIN || (flags & 0x80)) return Fail();
        Result r{};
        if (!Ready(fd, POLLOUT, timeoutMs, wake, &r)) return r;
    }
}

Result Receive(int fd, void *buf, long len, int flags, Address *from, long timeoutMs, const WakePipe &wake) {
    int hostFlags = ((flags & 0x1) ? MSG_OOB : 0) | ((flags & 0x2) ? MSG_PEEK : 0);
    for (;;) {
        // Zeroed, so from gets address 0 and port 0 when the host fills in no sender.
        sockaddr_in sin{};
        socklen_t sinLen = sizeof sin;
        ssize_t n = recvfrom(fd, buf, size_t(len), hostFlags, reinterpret_cast<sockaddr *>(&sin), &sinLen);
        // 0 is a result and not an error: on a stream it means the peer has finished sending.
        if (n >= 0) {
            if (from) *from = {sin.sin_addr.s_addr, sin.sin_port};
            return {long(n), 0};
        }
        if (errno != EAGAIN || (flags & 0x80)) return Fail();
        Result r{};
        if (!Ready(fd, POLLIN, timeoutMs, wake, &r)) return r;
    }
}

Result SetSocketOption(int fd, int option, int value) {
    // The platform's option numbers differ from the host's, so they are mapped one by one; others
    // give 42, ENOPROTOOPT.
    int hostOption = option == 0x0004 ? SO_REUSEADDR : option == 0x0008 ? SO_KEEPALIVE : option == 0x0020 ? SO_BROADCAST : -1;
    if (hostOption < 0) return {-1, 42};
    return Done(setsockopt(fd, SOL_SOCKET, hostOption, &value, sizeof value));
}

Result GetSocketError(int fd) {
    int e = 0;
    socklen_t n = sizeof e;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &e, &n) != 0) return Fail();
    // A pending socket error and a failed getsockopt both come back as value -1, told apart only
    // by the number.
    return e ? Result{-1, PlatformError(e)} : Result{0, 0};
}

// After a bind to port 0 this tells which port the host chose.
Result LocalAddress(int fd, Address *a) {
    sockaddr_in sin{};
    socklen_t n = sizeof sin;
    if (getsockname(fd, reinterpret_cast<sockaddr *>(&sin), &n) != 0) return Fail();
    *a = {sin.sin_addr.s_addr, sin.sin_port};
    return {0, 0};
}

void Close(int fd) { close(fd); }

Result Select(const int *fds, const unsigned char *want, unsigned char *got, int count, long timeoutMs,
              const WakePipe &wake) {
    constexpr int kMost = 64;
    // One slot more than the sockets, for the wake-up pipe, which sits at index n behind them.
    pollfd p[kMost + 1];
    int n = count < kMost ? count : kMost;
    for (int i = 0; i < n; i++)
        p[i] = {fds[i], short(((want[i] & 1) ? POLLIN : 0) | ((want[i] & 2) ? POLLOUT : 0) | ((want[i] & 4) ? POLLPRI : 0)), 0};
    p[n] = {wake.readEnd, POLLIN, 0};
    int ready;
    do ready = poll(p, nfds_t(n + 1), int(timeoutMs));
    while (ready < 0 && errno == EINTR);
    if (ready < 0) return Fail();
    // A wake-up ends the call before got is filled, so got holds no answer then.
    if (p[n].revents) {
        wake.Drain();
        return {-1, 4};
    }
    long total = 0;
    for (int i = 0; i < n; i++) {
        short r = p[i].revents;
        // Hang-up and error count as readable, and error as writable, so a caller waiting on a
        // dead socket gets to make the call that reports it. Only wanted bits are set.
        got[i] = (unsigned char)((((want[i] & 1) && (r & (POLLIN | POLLHUP | POLLERR))) ? 1 : 0) |
                                 (((want[i] & 2) && (r & (POLLOUT | POLLERR))) ? 2 : 0) |
                                 (((want[i] & 4) && (r & POLLPRI)) ? 4 : 0));
        // Counts bits, not sockets, as select does: one socket wanted for reading and writing and
        // ready for both has got 3 and adds 2.
        total += __builtin_popcount(got[i]);
    }
    return {total, 0};
}

} // namespace bsdsocket::host
