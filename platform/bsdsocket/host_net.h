#ifndef TAVRO_BSDSOCKET_HOST_NET_H
#define TAVRO_BSDSOCKET_HOST_NET_H
// The host's sockets, seen through plain numbers so that the library's own records (which
// share names with the host's) never meet the host's headers. Every call that may wait
// watches a wake-up pipe as well, and reports the platform's error numbers.
#include <cstdint>

namespace bsdsocket::host {

// Result of a host call: a count or descriptor (>= 0), or -1 with `error` set to the
// platform's error number.
struct Result {
    long value;
    long error;
};

// An IPv4 address and port, both in network order.
struct Address {
    uint32_t addr;
    uint16_t port;
};

// The host's error number as the platform's.
long PlatformError(int hostErrno);

// A pipe whose writing end wakes every waiting call of its owner.
struct WakePipe {
    int readEnd = -1;
    int writeEnd = -1;
    bool Open();
    void Close();
    void Wake() const;  // safe from any thread
    void Drain() const;
};

Result Socket(int type); // 1 stream, 2 datagram
Result Bind(int fd, Address a);
// Waits at most timeoutMs (-1: no limit) for the connection, or until woken.
Result Connect(int fd, Address a, long timeoutMs, const WakePipe &wake);
Result Send(int fd, const void *data, long len, int flags, const Address *to, long timeoutMs, const WakePipe &wake);
Result Receive(int fd, void *buf, long len, int flags, Address *from, long timeoutMs, const WakePipe &wake);
Result SetSocketOption(int fd, int option, int value);  // option: the platform's SO_ number
Result GetSocketError(int fd);
Result LocalAddress(int fd, Address *a);
void Close(int fd);

// WaitSelect: `want[i]` bit 0 read, 1 write, 2 exception; on return `got[i]` says which
// are ready. Answers the number ready, 0 for a time-out, or -1 with SOCKERR_INTR once woken.
Result Select(const int *fds, const unsigned char *want, unsigned char *got, int count, long timeoutMs,
              const WakePipe &wake);

} // namespace bsdsocket::host

#endif
