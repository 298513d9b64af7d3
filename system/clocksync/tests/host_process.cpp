// Host programs for the tests; see host_process.h.
#include "host_process.h"
#include <arpa/inet.h>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a host program as a child and hands its standard output to the test through a pipe. The
// constructor forks and starts it, ReadLine cuts the output into lines, and Wait or the destructor
// collects the child. When pipe or fork fails, pid_ stays -1 and Started tells so. With a log file
// both outputs go there, and ReadLine gets no lines.
HostProcess::HostProcess(const std::vector<std::string> &argv, const std::string &logFile) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(pipeFds[1], 1);
        int err = logFile.empty() ? -1 : open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) dup2(err, 2), dup2(err, 1);
        close(pipeFds[0]);
        std::vector<char *> args;
        for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        // _exit skips the exit handlers and buffered output copied from the test process.
        _exit(127);
    }
    // While the parent held this end open, read would not report the end of the output.
    close(pipeFds[1]);
    out_ = pipeFds[0];
}

HostProcess::~HostProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        Wait();
    }
    if (out_ >= 0) close(out_);
}

bool HostProcess::ReadLine(std::string &line) {
    for (;;) {
        size_t end = pending_.find('\n');
        if (end != std::string::npos) {
            line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            return true;
        }
        char buffer[256];
        ssize_t n = out_ >= 0 ? read(out_, buffer, sizeof buffer) : -1;
        // A last line without a newline is not delivered.
        if (n <= 0) return false;
        pending_.append(buffer, size_t(n));
    }
}

int HostProcess::Wait() {
    int status = -1;
    if (pid_ > 0) waitpid(pid_, &status, 0);
    // Forgotten once collected, so the destructor cannot signal a reused process number; a second
    // call returns -1.
    pid_ = -1;
    return status;
}

long long HostMicros() {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return ts.tv_sec * 1000000LL + ts.tv_nsec / 1000;
}

int FreeUdpPort() {
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    int port = -1;
    if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &length) == 0)
        port = ntohs(a.sin_port);
    close(fd);
    return port;
}

bool HostProgramExists(const std::string &path) { return access(path.c_str(), X_OK) == 0; }
