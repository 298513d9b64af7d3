// The console stand-in behind "CON:", "RAW:", "CONSOLE:" and "*": text goes to the
// host's standard output (or a capture a test takes), input comes from the host's
// standard input or from a script a test sets. Window descriptions are recorded.
#include "files_private.h"
#include <tavro/dos_host.h>
#include <mutex>
#include <poll.h>
#include <unistd.h>

namespace tavro {
namespace dos {
namespace {

std::mutex gConsoleLock;
bool gScripted = false;
std::string gScript;
size_t gScriptPos = 0;
bool gCapture = false;
std::string gCaptured;
std::vector<std::string> gTitles;

} // namespace

bool ConsoleRead(FileRec *, APTR buf, LONG len, LONG &got) {
    got = 0;
    if (len <= 0) return true;
    {
        std::lock_guard<std::mutex> g(gConsoleLock);
        if (gScripted) {
            // A console hands out one line per read, as a user types it.
            auto *out = static_cast<char *>(buf);
            while (got < len && gScriptPos < gScript.size()) {
                char c = gScript[gScriptPos++];
                out[got++] = c;
                if (c == '\n') break;
            }
            return true;
        }
    }
    ssize_t n = read(0, buf, size_t(len));
    if (n < 0) return false;
    got = LONG(n);
    return true;
}

void ConsoleWrite(const char *text, size_t len) {
    {
        std::lock_guard<std::mutex> g(gConsoleLock);
        if (gCapture) {
            gCaptured.append(text, len);
            return;
        }
    }
    while (len) {
        ssize_t n = write(1, text, len);
        if (n <= 0) return;
        text += n;
        len -= size_t(n);
    }
}

bool ConsoleHasInput(LONG micros) {
    {
        std::lock_guard<std::mutex> g(gConsoleLock);
        if (gScripted) return gScriptPos < gScript.size();
    }
    pollfd p{0, POLLIN, 0};
    return poll(&p, 1, micros <= 0 ? 0 : int((micros + 999) / 1000)) > 0;
}

void RecordConsoleTitle(const std::string &spec) {
    std::lock_guard<std::mutex> g(gConsoleLock);
    gTitles.push_back(spec);
}

} // namespace dos

void SetConsoleInput(const std::string &text) {
    std::lock_guard<std::mutex> g(dos::gConsoleLock);
    dos::gScripted = true;
    dos::gScript = text;
    dos::gScriptPos = 0;
}

void UseHostConsoleInput() {
    std::lock_guard<std::mutex> g(dos::gConsoleLock);
    dos::gScripted = false;
    dos::gScript.clear();
    dos::gScriptPos = 0;
}

void ConsoleCapture(bool on) {
    std::lock_guard<std::mutex> g(dos::gConsoleLock);
    dos::gCapture = on;
}

std::string ConsoleTake() {
    std::lock_guard<std::mutex> g(dos::gConsoleLock);
    std::string out;
    out.swap(dos::gCaptured);
    return out;
}

std::vector<std::string> ConsoleWindows() {
    std::lock_guard<std::mutex> g(dos::gConsoleLock);
    std::vector<std::string> out;
    out.swap(dos::gTitles);
    return out;
}

} // namespace tavro
