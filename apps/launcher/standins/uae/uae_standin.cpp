// The emulator's stand-in: serves the public TRexx port "UAE" with the commands the
// launcher sends there, keeps the four drives' disks and the frame rate, and logs how it
// was started and every command it got with its answer.
//
//   e-uae [LOG=<file>] [DF0=<disk>] ... [DF3=<disk>] [LED0=<lights>] ... [LED3=<lights>]
//         [FRAMERATE=<n>] [QUITDELAY=<seconds>] [REFUSEQUIT] [FAIL] [HANG[=<n>]] [emulator arguments ...]
//
// NOSHELL answers every UAEEXE with 10, as when the remote shell never started; SCREEN=title
// opens a screen of that title while the port is served. Options also come from the
// variable "uae-standin" (for starts the launcher makes); they are not logged.
//
// A drive's lights are its answers to the light queries in turn, "0" (off) or "1" (on)
// each, the last one kept for every query after them ("0" when none are given).
// LOG defaults to "T:uae-standin.log". FAIL answers every command with 10; HANG answers
// nothing (after the first n commands) until Ctrl-C; REFUSEQUIT answers QUIT with 5 and runs on; QUITDELAY keeps the
// port that many seconds after a QUIT.
#include "../../lib/procedures/trexx.h"
#include "../../lib/base/exception.h"
#include "../../lib/base/library_start.h"
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/rexxsyslib.h>
#include <proto/intuition.h>
#include <intuition/screens.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;
struct IntuitionIFace *IIntuition = nullptr;

namespace {

struct Options {
    std::string log = "T:uae-standin.log";
    std::string disks[4];
    std::string lights[4];
    size_t lightQueries[4] = {};
    std::string frameRate = "1";
    long quitDelay = 0;
    bool refuseQuit = false, fail = false, hang = false, noShell = false;
    std::string screen;
    long answeredBeforeHang = 0;
};

void Log(const Options &o, const std::string &line) {
    BPTR fh = IDOS->Open(o.log.c_str(), MODE_READWRITE);
    if (!fh) return;
    IDOS->Seek(fh, 0, OFFSET_END);
    const std::string text = line + "\n";
    IDOS->Write(fh, text.data(), LONG(text.size()));
    IDOS->Close(fh);
}

std::vector<std::string> Words(const char *text, long length) {
    std::vector<std::string> words;
    const char *p = text, *end = text + (length > 0 ? length : 0);
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p >= end || *p == '\n' || !*p) break;
        std::string w;
        bool quoted = false;
        while (p < end && *p && *p != '\n' && (quoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '"') quoted = !quoted;
            else w += *p;
            p++;
        }
        words.push_back(w);
    }
    return words;
}

bool Starts(const std::string &w, const char *key, std::string &value) {
    const size_t n = strlen(key);
    if (strncasecmp(w.c_str(), key, n) != 0) return false;
    value = w.substr(n);
    return true;
}

// A drive number as the launcher writes it: one digit 0 to 3.
int Drive(const std::string &text) {
    return text.size() >= 1 && text[0] >= '0' && text[0] <= '3' && (text.size() == 1 || text[1] == ' ') ? text[0] - '0'
                                                                                                            : -1;
}

struct Answer {
    int32_t rc;
    std::string result;
    bool hasResult;
};

Answer Serve(Options &o, const std::string &command, const std::string &params, bool &quit) {
    if (command == "QUERY") {
        if (params.size() == 8 && params.compare(0, 7, "NAME_DF") == 0 && Drive(params.substr(7)) >= 0)
            return {0, o.disks[params[7] - '0'], true};
        if (params.size() == 7 && params.compare(0, 6, "LED_DF") == 0 && Drive(params.substr(6)) >= 0) {
            const std::string &lights = o.lights[params[6] - '0'];
            size_t &n = o.lightQueries[params[6] - '0'];
            const char light = lights.empty() ? '0' : lights[n < lights.size() ? n : lights.size() - 1];
            n++;
            return {0, std::string(1, light), true};
        }
        if (params == "FRAMERATE") return {0, o.frameRate, true};
        return {10, "", false};
    }
    if (command == "EJECT") {
        const int d = Drive(params);
        if (d < 0 || params.size() != 1) return {10, "", false};
        o.disks[d].clear();
        return {0, "", false};
    }
    if (command == "INSERT") {
        const int d = Drive(params);
        // n "path": the quotes are required, the path may hold blanks.
        if (d < 0 || params.size() < 4 || params[1] != ' ' || params[2] != '"' || params.back() != '"')
            return {10, "", false};
        o.disks[d] = params.substr(3, params.size() - 4);
        return {0, "", false};
    }
    if (command == "RESET") return {0, "", false};
    if (command == "FRAMERATE") {
        if (params.empty() || params.find_first_not_of("0123456789") != std::string::npos) return {10, "", false};
        o.frameRate = params;
        return {0, "", false};
    }
    if (command == "UAEEXE") return {o.noShell ? 10 : 0, "", false};
    if (command == "QUIT") {
        if (o.refuseQuit) return {5, "", false};
        quit = true;
        return {0, "", false};
    }
    return {10, "", false};
}

LONG Main(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 39);
    tavro::LibraryInterface<RexxSysIFace> rexx("rexxsyslib.library", 0);
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 0);
    IDOS = dos.get();
    IRexxSys = rexx.get();
    IIntuition = intuition.get();
    if (!IDOS || !IRexxSys) return 20;
    Options o;
    std::string started;
    auto take = [&o](const std::string &w) {
        std::string v;
        if (Starts(w, "LOG=", v)) o.log = v;
        else if (Starts(w, "DF", v) && v.size() > 2 && v[0] >= '0' && v[0] <= '3' && v[1] == '=') o.disks[v[0] - '0'] = v.substr(2);
        else if (Starts(w, "LED", v) && v.size() > 2 && v[0] >= '0' && v[0] <= '3' && v[1] == '=') o.lights[v[0] - '0'] = v.substr(2);
        else if (Starts(w, "FRAMERATE=", v)) o.frameRate = v;
        else if (Starts(w, "QUITDELAY=", v)) o.quitDelay = atol(v.c_str());
        else if (Starts(w, "SCREEN=", v)) o.screen = v;
        else if (strcasecmp(w.c_str(), "NOSHELL") == 0) o.noShell = true;
        else if (strcasecmp(w.c_str(), "REFUSEQUIT") == 0) o.refuseQuit = true;
        else if (strcasecmp(w.c_str(), "FAIL") == 0) o.fail = true;
        else if (strcasecmp(w.c_str(), "HANG") == 0) o.hang = true;
        else if (Starts(w, "HANG=", v)) o.hang = true, o.answeredBeforeHang = atol(v.c_str());
    };
    for (const std::string &w : Words(reinterpret_cast<const char *>(args), length)) {
        take(w);
        started += (started.empty() ? "" : " ") + w;
    }
    char more[256];
    const LONG got = IDOS->GetVar("uae-standin", more, sizeof more, 0);
    if (got > 0)
        for (const std::string &w : Words(more, got)) take(w);
    std::string argLine(reinterpret_cast<const char *>(args), size_t(length > 0 ? length : 0));
    while (!argLine.empty() && (argLine.back() == '\n' || argLine.back() == ' ')) argLine.pop_back();
    classlib::StartClassLibrary();
    int rc = 0;
    {
        classlib::trexxComm port;
        if (!port.create("UAE", 0, nullptr).success) {
            Log(o, "ERROR port UAE taken");
            classlib::EndClassLibrary();
            return 20;
        }
        Log(o, "START " + argLine);
        Screen *screen = nullptr;
        if (!o.screen.empty() && IIntuition)
            screen = IIntuition->OpenScreenTags(nullptr, SA_Title, ULONG(o.screen.c_str()), SA_Width, 320, SA_Height, 200,
                                                SA_Depth, 2, SA_ShowTitle, TRUE, TAG_DONE);
        std::vector<classlib::trexxMsgReceived *> held;
        bool quit = false;
        try {
            while (!quit) {
                classlib::trexxMsgReceived *msg = port.receiveMsg(false);
                const std::string command = msg->infoCommand() ? msg->infoCommand()->text() : "";
                const std::string params = msg->infoParameters() ? msg->infoParameters()->text() : "";
                Log(o, "CMD " + command + (params.empty() ? "" : " " + params));
                if (o.hang && o.answeredBeforeHang-- <= 0) {
                    held.push_back(msg);
                    continue;
                }
                Answer a = o.fail ? Answer{10, "", false} : Serve(o, command, params, quit);
                msg->acknowledge(a.rc, a.rc == 0 && a.hasResult ? a.result.c_str() : nullptr);
                Log(o, "REPLY " + std::to_string(a.rc) + (a.hasResult && a.rc == 0 ? " <" + a.result + ">" : ""));
                delete msg;
            }
            for (long s = 0; s < o.quitDelay; s++) {
                IDOS->Delay(50);
                // Commands that come meanwhile are still answered, as a closing emulator does.
                while (classlib::trexxMsgReceived *late = port.receiveMsg(true)) {
                    late->acknowledge(10, nullptr);
                    delete late;
                }
            }
        } catch (const classlib::eException &e) {
            Log(o, "BREAK");
            rc = 5;
        }
        for (classlib::trexxMsgReceived *m : held) delete m;
        if (screen) IIntuition->CloseScreen(screen);
        port.close();
        Log(o, "END");
    }
    classlib::EndClassLibrary();
    return rc;
}

} // namespace

TAVRO_PROGRAM(Main)
