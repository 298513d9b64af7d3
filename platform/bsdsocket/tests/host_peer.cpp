/*
 * Plays the far end of a connection: a loopback socket whose background thread serves a single
 * exchange. The constructor binds, listens for Tcp and learns the port before it starts the
 * thread, so a caller can send at once. Run reads one message, holds it until the gate opens and
 * echoes it, then sets answered_, which Received polls before it touches received_. The destructor
 * joins the thread, so the gate must outlive the peer.
 */
#include "host_peer.h"
#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

uint16_t BoundPort(int fd) {
    sockaddr_in sin{};
    socklen_t n = sizeof sin;
    getsockname(fd, reinterpret_cast<sockaddr *>(&sin), &n);
    return ntohs(sin.sin_port);
}

int BoundSocket(int type) {
    int fd = socket(AF_INET, type, 0);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // sin_port is still 0 here, so the kernel picks a free port and BoundPort has to ask for it.
    bind(fd, reinterpret_cast<sockaddr *>(&sin), sizeof sin);
    return fd;
}

bool Readable(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, ms) == 1;
}

} // namespace

HostPeer::HostPeer(Kind kind, const std::atomic<bool> *gate) : kind_(kind), gate_(gate) {
    fd_ = BoundSocket(kind == Udp ? SOCK_DGRAM : SOCK_STREAM);
    if (kind == Tcp) listen(fd_, 1);
    port_ = BoundPort(fd_);
    thread_ = std::thread([this] { Run(); });
}

HostPeer::~HostPeer() {
    // Run uses fd_ until it returns, so the join comes before the close. For Tcp its timed waits
    // can add up to 10 + 10 + 5 + 2 = 27 seconds.
    thread_.join();
    close(fd_);
}

// The caller may have read the whole answer before this thread gets to mark it sent.
std::string HostPeer::Received() const {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!answered_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return answered_ ? received_ : std::string();
}

void HostPeer::Run() {
    if (!Readable(fd_, 10000)) return;
    char buf[512];
    int conn = fd_;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    if (kind_ == Tcp) {
        conn = accept(fd_, nullptr, nullptr);
        if (conn < 0 || !Readable(conn, 10000)) return;
    }
    ssize_t n = recvfrom(conn, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
    if (n < 0) n = 0;
    received_.assign(buf, size_t(n));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (gate_ && !*gate_ && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    std::string reply = "echo:" + received_;
    if (kind_ == Udp) sendto(fd_, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr *>(&from), fromLen);
    else send(conn, reply.data(), reply.size(), MSG_NOSIGNAL);
    // Set after received_ is complete; the atomic store makes the string visible to the thread
    // that sees true.
    answered_ = true;
    if (kind_ == Tcp) {
        Readable(conn, 2000); // until the platform side closes
        close(conn);
    }
}

uint16_t ClosedTcpPort() {
    int fd = BoundSocket(SOCK_STREAM);
    uint16_t port = BoundPort(fd);
    close(fd);
    return port;
}
