// The log of what the shell ran, read by tests through the host calls, and the host's
// way of running a line through the shell.
#include "shell_private.h"
#include "../exec/kernel.h"
#include <tavro/host.h>
#include <interfaces/dos.h>
#include <mutex>

namespace tavro {
namespace shell {
namespace {

std::mutex gLogLock;
std::vector<ShellCommand> gLog;
size_t gCleared = 0; // entries before this number were cleared

} // namespace

size_t LogStart(const std::vector<std::string> &argv) {
    std::lock_guard<std::mutex> g(gLogLock);
    ShellCommand entry;
    entry.argv = argv;
    gLog.push_back(entry);
    return gCleared + gLog.size() - 1;
}

void LogEnd(size_t entry, LONG result) {
    std::lock_guard<std::mutex> g(gLogLock);
    if (entry < gCleared || entry - gCleared >= gLog.size()) return;
    gLog[entry - gCleared].finished = true;
    gLog[entry - gCleared].result = result;
}

} // namespace shell

std::vector<ShellCommand> ShellLog() {
    std::lock_guard<std::mutex> g(shell::gLogLock);
    return shell::gLog;
}

void ClearShellLog() {
    std::lock_guard<std::mutex> g(shell::gLogLock);
    shell::gCleared += shell::gLog.size();
    shell::gLog.clear();
}

namespace {
LONG KeepResult(LONG result, LONG data) {
    *reinterpret_cast<LONG *>(data) = result;
    return result;
}
} // namespace

long RunShellLine(const std::string &line) {
    DOSIFace *dos = shell::Dos();
    if (!dos) return -1;
    LONG result = -1;
    // The caller's streams are lent, not given: the shell process leaves them open.
    std::vector<TagItem> tags = {{NP_Entry, ULONG(shell::ShellProcessEntry)},
                                 {NP_Arguments, ULONG(line.c_str())},
                                 {NP_Name, ULONG("Shell Process")},
                                 {NP_Cli, TRUE},
                                 {NP_Input, ULONG(dos->Input())},
                                 {NP_Output, ULONG(dos->Output())},
                                 {NP_CloseInput, FALSE},
                                 {NP_CloseOutput, FALSE},
                                 {NP_Synchronous, TRUE},
                                 {NP_ExitCode, ULONG(KeepResult)},
                                 {NP_ExitData, ULONG(&result)}};
    if (BPTR err = dos->ErrorOutput(); err && err != dos->Output()) {
        tags.push_back({NP_Error, ULONG(err)});
        tags.push_back({NP_CloseError, FALSE});
    }
    tags.push_back({TAG_DONE, 0});
    Process *pr = dos->CreateNewProc(tags.data());
    return pr ? result : -1;
}

} // namespace tavro
