#ifndef TAVRO_BSDSOCKET_TESTS_HOST_PEER_H
#define TAVRO_BSDSOCKET_TESTS_HOST_PEER_H
// A peer on the host's own sockets at 127.0.0.1 (its own file: the host's socket headers
// and the platform's share names). It takes one message, waits until the gate opens (at
// most a few seconds) and answers "echo:" and the message.
#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

class HostPeer {
public:
    enum Kind { Udp, Tcp };
    HostPeer(Kind kind, const std::atomic<bool> *gate);
    ~HostPeer();
    uint16_t Port() const { return port_; } // host order
    std::string Received() const; // once the answer went out (waits a few seconds for it)

private:
    void Run();
    Kind kind_;
    const std::atomic<bool> *gate_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::string received_;
    std::atomic<bool> answered_{false};
    std::thread thread_;
};

// A host port on 127.0.0.1 that refuses connections (nothing listens there).
uint16_t ClosedTcpPort();

#endif
