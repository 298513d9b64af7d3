// bsdsocket.library loaded by name, talking to a host-side peer on 127.0.0.1 while
// another task keeps running; errors, lookups and interrupted waits.
#include "host_peer.h"
#include "../../testing/task_harness.h"
#include <system_fixture.h>
#include <interfaces/bsdsocket.h>
#include <cstring>
#include <functional>
#include <string>

using tavro::testing::Arg;
using tavro::testing::InstallModule;
using tavro::testing::SystemTest;
using tavro::testing::TaskGroup;

namespace {

// Counts while the test waits in the socket library, then opens the peer's gate.
struct Counter {
    // HostPeer is given a pointer to this gate, so a Counter has to outlive its peer. The tests
    // declare the counter first for that reason.
    std::atomic<bool> gate{false};
    int counted = 0;
};
constexpr int kCounts = 40;

// Runs as a task of its own, with the Counter's address passed as a number. It gives up the
// processor after each step, so it has to be scheduled again and again to reach kCounts.
ULONG CountThenOpenGate(ULONG c) {
    auto *counter = tavro::testing::Ptr<Counter>(c);
    for (int i = 0; i < kCounts; i++) {
        counter->counted++;
        IExec->Reschedule();
    }
    // Set after the last count, so a reply that waited for the gate shows that all the counting
    // was done.
    counter->gate = true;
    return 0;
}

sockaddr_in Loopback(uint16_t port) {
    sockaddr_in sin{};
    sin.sin_len = sizeof sin;
    sin.sin_family = AF_INET;
    sin.sin_port = port; // the platform is big-endian: host order is network order
    sin.sin_addr.s_addr = INADDR_LOOPBACK;
    return sin;
}

const sockaddr *Name(const sockaddr_in &sin) { return reinterpret_cast<const sockaddr *>(&sin); }

// Gives each test a fresh interface, with errno_ and hostErrno_ registered as its error variables.
// Tests can therefore check and print an error without calling Errno.
class Sockets : public SystemTest {
protected:
    // Done once for all the tests, before the first SetUp opens the library by its name.
    static void SetUpTestSuite() { InstallModule(BSDSOCKET_LIBRARY_FILE, "Libs/bsdsocket.library"); }
    void SetUp() override {
        SystemTest::SetUp();
        lib_ = IExec->OpenLibrary(BSDSOCKETNAME, 3);
        ASSERT_NE(lib_, nullptr);
        net_ = Open();
        ASSERT_NE(net_, nullptr);
        // A result of 0 means that every tag was accepted, otherwise it is the place of the one
        // refused.
        ASSERT_EQ(net_->SocketBaseTags(SBTAG_ErrnoPtr, &errno_, SBTAG_HErrnoPtr, &hostErrno_, SBTAG_LogTag, "test",
                                       TAG_DONE),
                  0u);
    }
    // The interface goes before the library, because dropping it runs the library's own code. That
    // also closes sockets a test left open when an assertion ended it early.
    void TearDown() override {
        IExec->DropInterface(reinterpret_cast<Interface *>(net_));
        IExec->CloseLibrary(lib_);
        SystemTest::TearDown();
    }
    // Each call gives a new opener with its own sockets and errors, which
    // OpenersKeepTheirOwnSocketsAndErrors relies on.
    SocketIFace *Open() { return reinterpret_cast<SocketIFace *>(IExec->GetInterface(lib_, "main", 1, nullptr)); }

    Library *lib_ = nullptr;
    SocketIFace *net_ = nullptr;
    LONG errno_ = 0;
    LONG hostErrno_ = 0;
};

TEST_F(Sockets, UdpExchangeWhileAnotherTaskRuns) {
    Counter counter;
    HostPeer peer(HostPeer::Udp, &counter.gate);
    LONG s = net_->socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP);
    ASSERT_GE(s, 0);
    // Port 0 lets the system choose a free port, so the test cannot collide with one in use.
    sockaddr_in any = Loopback(0);
    any.sin_addr.s_addr = INADDR_ANY;
    ASSERT_EQ(net_->bind(s, Name(any), sizeof any), 0) << errno_;
    TaskGroup group;
    group.Spawn("counter", -1, reinterpret_cast<APTR>(&CountThenOpenGate), {Arg(&counter)});
    sockaddr_in to = Loopback(peer.Port());
    ASSERT_EQ(net_->sendto(s, "ping", 4, 0x100, Name(to), sizeof to), 4) << errno_;
    char buf[64] = {};
    sockaddr_in from{};
    LONG fromLen = sizeof from;
    LONG n = net_->recvfrom(s, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &fromLen);
    // If recvfrom kept the processor while waiting, the counter could not have reached 40 by the
    // time it returned.
    EXPECT_EQ(counter.counted, kCounts) << "the other task did not run while the reply was awaited";
    // The peer puts "echo:" before what it got: 5 + 4 bytes.
    ASSERT_EQ(n, 9) << errno_;
    EXPECT_EQ(std::string(buf, 9), "echo:ping");
    EXPECT_EQ(from.sin_family, AF_INET);
    EXPECT_EQ(from.sin_port, peer.Port());
    EXPECT_EQ(from.sin_addr.s_addr, INADDR_LOOPBACK);
    EXPECT_EQ(fromLen, LONG(sizeof from));
    EXPECT_EQ(net_->CloseSocket(s), 0);
}

TEST_F(Sockets, TcpExchangeWhileAnotherTaskRuns) {
    Counter counter;
    HostPeer peer(HostPeer::Tcp, &counter.gate);
    // Protocol and address come from the library's own lookups, so the test also shows that their
    // answers fit socket and connect.
    protoent *tcp = net_->getprotobyname("tcp");
    ASSERT_NE(tcp, nullptr);
    LONG s = net_->socket(AF_INET, SOCK_STREAM, tcp->p_proto);
    ASSERT_GE(s, 0);
    hostent *h = net_->gethostbyname("localhost");
    ASSERT_NE(h, nullptr);
    sockaddr_in to = Loopback(peer.Port());
    // The record holds the raw four bytes in network order, which is how sin_addr keeps them too.
    memcpy(&to.sin_addr, h->h_addr_list[0], 4);
    ASSERT_EQ(net_->connect(s, Name(to), sizeof to), 0) << errno_;
    TaskGroup group;
    group.Spawn("counter", -1, reinterpret_cast<APTR>(&CountThenOpenGate), {Arg(&counter)});
    ASSERT_EQ(net_->send(s, "GET /", 5, 0), 5) << errno_;
    // Ten bytes are expected, "echo:" and "GET /". The loop also ends at any result other than 1,
    // so a failure shows as a short text instead of a hang.
    std::string got;
    char c;
    // One byte at a time until the peer has said all, as the disc player reads.
    while (got.size() < 10 && net_->recv(s, &c, 1, 0) == 1) got += c;
    EXPECT_EQ(counter.counted, kCounts);
    EXPECT_EQ(got, "echo:GET /");
    EXPECT_EQ(peer.Received(), "GET /");
    EXPECT_EQ(net_->CloseSocket(s), 0);
}

// Failures set the error number (Errno and the opener's variable) to the BSD numbers the
// callers test for.
TEST_F(Sockets, FailuresGiveTheBsdErrorNumbers) {
    LONG udp = net_->socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(udp, 0);
    // 250000 microseconds are stored as 250 milliseconds and come back as 250000, so nothing is
    // lost on the way.
    SocketTimeVal quarter{0, 250000};
    ASSERT_EQ(net_->setsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &quarter, sizeof quarter), 0);
    SocketTimeVal back{};
    LONG len = sizeof back;
    ASSERT_EQ(net_->getsockopt(udp, SOL_SOCKET, SO_RCVTIMEO, &back, &len), 0);
    EXPECT_EQ(back.tv_usec, 250000);
    char buf[8];
    // Nothing is sent to this socket, so only the time-out can end the call.
    EXPECT_EQ(net_->recv(udp, buf, sizeof buf, 0), -1);
    EXPECT_EQ(errno_, SOCKERR_WOULDBLOCK) << "a receive time-out";
    EXPECT_EQ(net_->Errno(), SOCKERR_WOULDBLOCK);

    LONG tcp = net_->socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in closed = Loopback(ClosedTcpPort());
    EXPECT_EQ(net_->connect(tcp, Name(closed), sizeof closed), -1);
    EXPECT_EQ(errno_, SOCKERR_CONNREFUSED);
    LONG fresh = net_->socket(AF_INET, SOCK_STREAM, 0);
    EXPECT_EQ(net_->send(fresh, "x", 1, 0), -1);
    EXPECT_EQ(errno_, SOCKERR_NOTCONN);
    LONG datagram = net_->socket(AF_INET, SOCK_DGRAM, 0);
    EXPECT_EQ(net_->send(datagram, "x", 1, 0), -1) << "a datagram socket without a peer";
    EXPECT_EQ(errno_, SOCKERR_NOTCONN);
    net_->CloseSocket(datagram);

    // Closed before the table runs, which uses its number for the "closed socket" case. No socket
    // may be opened in between, as the lowest free number would be given out again.
    net_->CloseSocket(udp);
    // Each of these calls is refused by the library's own checks before the host is asked. Number
    // 57 is far above the few handed out here.
    struct Case {
        const char *what;
        std::function<LONG()> call;
        LONG error;
    } cases[] = {
        {"unknown socket", [&] { return net_->recv(57, buf, 1, 0); }, SOCKERR_BADF},
        {"closed socket", [&] { return net_->send(udp, "x", 1, 0); }, SOCKERR_BADF},
        {"other family", [&] { return net_->socket(99, SOCK_STREAM, 0); }, SOCKERR_AFNOSUPPORT},
        {"no address", [&] { return net_->connect(tcp, nullptr, 16); }, SOCKERR_INVAL},
        {"unknown level", [&] { return net_->setsockopt(fresh, 7, 1, &len, sizeof len); }, SOCKERR_NOPROTOOPT},
    };
    for (const Case &c : cases) {
        // Successful calls do not clear the variable, so without this a case could pass on the
        // error of the one before.
        errno_ = 0;
        EXPECT_EQ(c.call(), -1) << c.what;
        EXPECT_EQ(errno_, c.error) << c.what;
    }
    // An array of its own, because the library writes the text's address over the error number in
    // ti_Data.
    TagItem text[] = {{SBTAG_ErrnoText, SOCKERR_NOTCONN}, {TAG_DONE, 0}};
    ASSERT_EQ(net_->SocketBaseTagList(text), 0u);
    EXPECT_STREQ(reinterpret_cast<const char *>(text[0].ti_Data), "Socket is not connected");
    EXPECT_EQ(net_->SocketBaseTags(0x80001234, 0, TAG_DONE), 1u) << "an unknown tag is refused by its place";
    net_->CloseSocket(tcp);
    net_->CloseSocket(fresh);
}

// Each opener has its own sockets and error number.
TEST_F(Sockets, OpenersKeepTheirOwnSocketsAndErrors) {
    SocketIFace *other = Open();
    ASSERT_NE(other, nullptr);
    ASSERT_NE(other, net_);
    LONG mine = net_->socket(AF_INET, SOCK_DGRAM, 0);
    LONG theirs = other->socket(AF_INET, SOCK_DGRAM, 0);
    // Both openers start with an empty table, so both get the first number.
    EXPECT_EQ(mine, theirs) << "numbers count per opener";
    EXPECT_EQ(other->CloseSocket(theirs), 0);
    // The second close finds a free slot and fails. The error must show up with this opener only,
    // so net_ and errno_ are still 0 below.
    EXPECT_EQ(other->CloseSocket(theirs), -1);
    EXPECT_EQ(other->Errno(), SOCKERR_BADF);
    EXPECT_EQ(net_->Errno(), 0);
    EXPECT_EQ(errno_, 0);
    EXPECT_EQ(net_->CloseSocket(mine), 0) << "the other opener's close left this one alone";
    other->socket(AF_INET, SOCK_DGRAM, 0); // left open: dropping the interface closes it
    IExec->DropInterface(reinterpret_cast<Interface *>(other));
}

TEST_F(Sockets, LookupsKnowLoopbackNumbersAndTheServicesUsed) {
    struct {
        const char *name;
        ULONG addr;
    } hosts[] = {{"localhost", INADDR_LOOPBACK}, {"LocalHost", INADDR_LOOPBACK}, {"10.1.2.3", 0x0A010203}};
    for (auto &h : hosts) {
        hostent *e = net_->gethostbyname(h.name);
        ASSERT_NE(e, nullptr) << h.name;
        EXPECT_EQ(e->h_addrtype, AF_INET);
        EXPECT_EQ(e->h_length, 4);
        ULONG a;
        // h_addr_list holds char pointers, so the four bytes are copied to a ULONG before they are
        // compared.
        memcpy(&a, e->h_addr_list[0], 4);
        EXPECT_EQ(a, h.addr) << h.name;
        EXPECT_EQ(e->h_addr_list[1], nullptr);
    }
    // In turn: a name that is not known, a part too few, a part above 255, a part too many, and an
    // empty text.
    for (const char *bad : {"cddb.example", "1.2.3", "1.2.3.256", "1.2.3.4.5", ""}) {
        hostErrno_ = 0;
        EXPECT_EQ(net_->gethostbyname(bad), nullptr) << bad;
        EXPECT_EQ(hostErrno_, HOST_NOT_FOUND) << bad;
    }
    EXPECT_EQ(net_->inet_addr("192.168.0.1"), 0xC0A80001u);
    EXPECT_EQ(net_->inet_addr("nonsense"), INADDR_NONE);
    EXPECT_STREQ(net_->Inet_NtoA(0x7F000001), "127.0.0.1");
    servent *ntp = net_->getservbyname("ntp", "udp");
    ASSERT_NE(ntp, nullptr);
    EXPECT_EQ(ntp->s_port, 123);
    // Name and protocol must both match, and ntp is listed for udp only.
    EXPECT_EQ(net_->getservbyname("ntp", "tcp"), nullptr);
    EXPECT_EQ(net_->getprotobyname("udp")->p_proto, IPPROTO_UDP);
    EXPECT_EQ(net_->getprotobyname("carrier pigeon"), nullptr);
}

// Passed by address to SignalTarget, which sends mask to target. The mask holds signal bits, not a
// signal number.
struct Signaller {
    Task *target;
    ULONG mask;
};

ULONG SignalTarget(ULONG s) {
    auto *sig = tavro::testing::Ptr<Signaller>(s);
    IExec->Signal(sig->target, sig->mask);
    return 0;
}

// A wait ends with the caller's own signals (handed back) or the break signal (an
// interrupted call), whichever task sends them while the caller waits.
TEST_F(Sockets, SignalsEndWaits) {
    LONG s = net_->socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(s, 0);
    Task *self = IExec->FindTask(nullptr);
    // Takes any free signal, so the test does not depend on a fixed one. It is given back at the
    // end.
    BYTE bit = IExec->AllocSignal(-1);
    ASSERT_GE(bit, 0);
    {
        TaskGroup group;
        Signaller sig{self, 1UL << bit};
        group.Spawn("signaller", -1, reinterpret_cast<APTR>(&SignalTarget), {Arg(&sig)});
        SocketFdSet readable;
        SocketSetZero(&readable);
        SocketSetAdd(s, &readable);
        ULONG signals = 1UL << bit;
        // No time-out is given and nothing is sent to the socket, so only the signal can end this
        // wait. The result is 0 because no socket was ready, and the set comes back empty.
        EXPECT_EQ(net_->WaitSelect(s + 1, &readable, nullptr, nullptr, nullptr, &signals), 0);
        EXPECT_EQ(signals, 1UL << bit);
        EXPECT_FALSE(SocketSetHas(s, &readable));
    }
    {
        TaskGroup group;
        Signaller sig{self, SIGBREAKF_CTRL_C};
        group.Spawn("breaker", -1, reinterpret_cast<APTR>(&SignalTarget), {Arg(&sig)});
        char buf[4];
        // The socket has no receive time-out, so this returns only because of the break signal.
        EXPECT_EQ(net_->recv(s, buf, sizeof buf, 0), -1);
        EXPECT_EQ(errno_, SOCKERR_INTR);
        EXPECT_EQ(IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C, 0u) << "the break signal was used up";
    }
    // A datagram waiting makes the socket readable at once.
    LONG sender = net_->socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in here{};
    LONG hereLen = sizeof here;
    sockaddr_in any = Loopback(0);
    ASSERT_EQ(net_->bind(s, Name(any), sizeof any), 0);
    // The socket was bound to port 0, so this is how the test learns the port to send to.
    ASSERT_EQ(net_->getsockname(s, reinterpret_cast<sockaddr *>(&here), &hereLen), 0);
    ASSERT_EQ(net_->sendto(sender, "x", 1, 0, Name(here), sizeof here), 1);
    SocketFdSet readable;
    SocketSetZero(&readable);
    SocketSetAdd(s, &readable);
    // An upper limit, so that a datagram that does not arrive fails the test instead of blocking
    // it.
    SocketTimeVal second{1, 0};
    EXPECT_EQ(net_->WaitSelect(s + 1, &readable, nullptr, nullptr, &second, nullptr), 1);
    EXPECT_TRUE(SocketSetHas(s, &readable));
    IExec->FreeSignal(bit);
    net_->CloseSocket(sender);
    net_->CloseSocket(s);
}

} // namespace
