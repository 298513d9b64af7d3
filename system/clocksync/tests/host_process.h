#ifndef CLOCKSYNC_TESTS_HOST_PROCESS_H
#define CLOCKSYNC_TESTS_HOST_PROCESS_H
// Host programs the tests run beside the system (its own file: the host's headers and
// the platform's share names): the scripted time server, Debian's chronyd and ntpdig.
#include <string>
#include <vector>

// A host program whose standard output the test reads line by line.
class HostProcess {
public:
    explicit HostProcess(const std::vector<std::string> &argv, const std::string &logFile = "");
    ~HostProcess(); // stops it (SIGTERM) when it still runs, and waits for it
    bool Started() const { return pid_ > 0; }
    bool ReadLine(std::string &line); // false at the end of its output
    int Wait();                       // its exit status

private:
    int pid_ = -1;
    int out_ = -1;
    std::string pending_;
};

// The host's UTC clock in microseconds since 1970.
long long HostMicros();
// A UDP port on 127.0.0.1 that nothing uses just now.
int FreeUdpPort();
// Whether a host program is there to run.
bool HostProgramExists(const std::string &path);

#endif
