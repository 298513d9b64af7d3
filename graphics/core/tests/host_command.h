#ifndef VIDCORE_TEST_HOST_COMMAND_H
#define VIDCORE_TEST_HOST_COMMAND_H
// Runs a Debian tool of the host machine and returns what it printed.
#include <cstdio>
#include <string>

namespace vidcore_test {

inline std::string HostCommand(const std::string &command, int *status) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) {
        *status = -1;
        return "";
    }
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    *status = pclose(pipe);
    return out;
}

} // namespace vidcore_test

#endif
