// Starting the outside emulator from its start script, finding its screen, and the remote
// shell inside the emulated system: waiting for it, handing it a program's run lines (or,
// in Basic Quarn mode, leaving them for the next boot), keeping its start-up line once,
// and asking it whether the system partition takes writes.
#include "../settings/config_services.h"
#include "emulator_start.h"
#include "../launcher.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/files/file.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include "../../lib/procedures/trexx.h"
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <intuition/intuitionbase.h>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace emulaunch {
namespace {

const char kScriptNeutral[] = "T:/emulaunch.script";
const char kLogPlatform[] = "T:uae.log";

struct CurrentDirBack {
    BPTR lock = 0, old = 0;
    ~CurrentDirBack() {
        if (lock) {
            IDOS->CurrentDir(old);
            IDOS->UnLock(lock);
        }
    }
};

// Deletes a left-over file, waiting while something keeps it (Ctrl-C breaks the wait).
void DeleteWaiting(const char *neutralPath) {
    while (classlib::cPath::Exists(neutralPath, true)) {
        waitTicks(10);
        classlib::cPath::Delete(neutralPath, true, true);
    }
}

std::string Quoted(const char *text) { return std::string("\"") + text + "\""; }

// The classic system folder joined with a name below it (platform form).
StringPtr InClassicSystem(const char *name) {
    return classlib::pTavroDos::strJoinPart(gClassicSystemPath->text(), name, false);
}

std::string ToLower(const char *text) {
    std::string out(text);
    for (char &c : out) c = char(tolower(uint8_t(c)));
    return out;
}

// Sends one "UAEEXE" line; -1 when no emulator was there to take it.
int32_t RemoteShell(classlib::trexxComm *comm, const char *line) {
    EmulatorReply reply = sendToEmulator(comm, "UAEEXE", line, false);
    return reply.sent ? reply.returnCode : -1;
}

} // namespace

std::string startScriptText(const char *configPath, const char *const disks[4]) {
    StringPtr file = splitPath(gSettings.uaeexe ? gSettings.uaeexe->text() : "").file;
    std::string text = "ChangeTaskPri " + std::to_string(int(gSettings.uaepri)) + "\nStack 132768\n" + file->text();
    if (configPath) text += " -f " + Quoted(configPath);
    for (int d = 0; d < 4; d++)
        if (disks && disks[d]) text += std::string(" -") + char('0' + d) + " " + Quoted(disks[d]);
    return text + "\n";
}

void spawnEmulator(const char *configPath, const char *const disks[4], bool diskImage, bool aga,
                   classlib::trexxComm *comm) {
    StringPtr folder = emulatorFolder();
    {
        CurrentDirBack back;
        back.lock = IDOS->Lock(folder->text(), SHARED_LOCK);
        if (!back.lock) {
            errorRequest("Failed to change directory to E-UAE's folder \"%s\".", folder->text());
            quietAbort();
        }
        back.old = IDOS->CurrentDir(back.lock);
        DeleteWaiting(kScriptNeutral);
        std::unique_ptr<classlib::cFile> script(new classlib::cFile);
        script->init(0);
        if (!script->open(kScriptNeutral, false, false, false)) {
            errorRequest("Failed to create file T:emulaunch.script\ndue to %s in %s.",
                         script->infoFailureReason() ? script->infoFailureReason() : "an unknown failure",
                         script->infoFailureOrigin() ? script->infoFailureOrigin() : "cFile.open()");
            quietAbort();
        }
        const std::string text = startScriptText(configPath, disks);
        script->setSize(0);
        script->setPosition(0);
        script->write(text.data(), int64_t(text.size()), 0, false);
        script->close();
        DeleteWaiting("T:/uae.log");
        const std::string command = std::string("Run <>NIL: *>\"") + kLogPlatform + "\" Execute T:emulaunch.script";
        if (!runCommand(command.c_str())) classlib::Raise("EXE", command);
    }
    while (!comm->portExists(kEmulatorPort)) waitTicks(50);
    setEmulatorRunning(true, comm);
    gEmulatorRunsDiskImage = Flag(diskImage);
    gEmulatorRunsAga = Flag(aga);
    if (gSettings.uaebkg) {
        const char *title = gSettings.uaescr ? gSettings.uaescr->text() : "";
        while (!moveScreenByTitle(title, false)) waitTicks(10);
        if (gWin.window) IIntuition->ScreenToFront(gWin.window->WScreen);
        else moveScreenByTitle(title, true);
    }
}

bool moveScreenByTitle(const char *pattern, bool toBack) {
    if (!pattern) return false;
    const size_t size = strlen(pattern) * 2 + 20;
    std::vector<char> parsed(size);
    if (IDOS->ParsePattern(pattern, parsed.data(), LONG(size)) < 0) return false;
    Screen *found = nullptr;
    const ULONG lock = IIntuition->LockIBase(0);
    auto *base = reinterpret_cast<struct IntuitionBase *>(IIntuition->Data.LibBase);
    for (Screen *s = base ? base->FirstScreen : nullptr; s && !found; s = s->NextScreen) {
        const char *title = s->Title ? reinterpret_cast<const char *>(s->Title)
                            : s->DefaultTitle ? reinterpret_cast<const char *>(s->DefaultTitle)
                                              : "n/a";
        if (IDOS->MatchPattern(parsed.data(), title)) found = s;
    }
    IIntuition->UnlockIBase(lock);
    if (!found) return false;
    if (toBack) IIntuition->ScreenToBack(found);
    else IIntuition->ScreenToFront(found);
    return true;
}

bool waitForRemoteShell(classlib::trexxComm *comm) {
    int32_t rc = 0;
    for (int64_t count = 0;; ) {
        if (count > 0 || rc != 0) {
            waitTicks(50);
            ++count;
        }
        rc = RemoteShell(comm, "Echo \"\" >NIL:");
        if (rc == -1) {
            errorRequest("E-UAE unexpectedly quit");
            quietAbort();
        }
        if (rc == 0 || count > gSettings.timeout) break;
    }
    if (rc == 0) return true;
    infoRequest("TavroOS in E-UAE is not responding.  Suggestions:\n\n1. If TavroOS boots too slowly, then try "
                "increasing E-UAE's time out using the Settings menu.\n2. If still no luck, then try enabling the "
                "Basic Quarn mode using the Settings menu.");
    return RemoteShell(comm, "Path >NIL:") == 0;
}

bool buildRunScript(classlib::trexxComm *comm, const char *hostPath, const char *emulatedPath,
                    const char *arguments) {
    const bool hasIcon = hostPath && !arguments && classlib::ExistsAs(classlib::strJoin({hostPath, ".info"})->text(), 0);
    std::string script, console;
    if (emulatedPath) {
        SplitPath parts = splitPath(emulatedPath);
        StringPtr shown = programDisplayName(hostPath);
        console = std::string("<>\"CON:/20///") + shown->text() + " starting...  Please wait!/WAIT/CLOSE\"";
        const bool folderKnown = parts.folder->length() > 0;
        if (folderKnown && classlib::ExistsAs(InClassicSystem("C/Assign")->text(), 0)) {
            SplitPath host = splitPath(hostPath);
            for (const char *what : {"Libs", "Fonts"}) {
                StringPtr onHost = classlib::strJoin({host.folder->text(), what});
                if (!classlib::ExistsAs(onHost->text(), 0)) continue;
                script += std::string("Assign ") + what + ": " + Quoted((std::string(parts.folder->text()) + what).c_str()) +
                          " ADD\n";
            }
        }
        if (hasIcon) {
            script += "QnRun " + Quoted(emulatedPath);
        } else {
            script += "CD " + Quoted(parts.folder->text()) + "\n";
            script += Quoted(parts.file->text()) + " " + (arguments ? arguments : "");
        }
    }
    if (gBasicQuarnModeOn) {
        const std::string text = emulatedPath ? script + " " + console
                                              : "Echo \"Hint: Basic Quarn mode is enabled!\" <>CON:/20////WAIT/CLOSE";
        Lines lines = splitLines(text.c_str());
        StringPtr target = classlib::cPath::ImportFilePath(InClassicSystem("S/emulaunch")->text());
        writeLines(target->text(), lines.first.get());
        return true;
    }
    std::vector<std::string> sent;
    if (script.find('\n') == std::string::npos) {
        sent.push_back(script + " " + console);
    } else {
        StringPtr quoted = classlib::convertToTavroDosFmt(script.c_str());
        sent.push_back("Echo \"" + std::string(quoted->text()) + "\" >T:emulaunch.script");
        sent.push_back("Execute T:emulaunch.script " + console);
    }
    for (const std::string &line : sent) {
        const int32_t rc = RemoteShell(comm, line.c_str());
        if (rc > 0) {
            errorRequest("Failed to launch the program \"%s\" in E-UAE.", hostPath ? hostPath : "");
            return false;
        }
    }
    return true;
}

void ensureRemoteShellLine() {
    StringPtr platformPath = InClassicSystem("S/User-Startup");
    StringPtr neutral = classlib::cPath::ImportFilePath(platformPath->text());
    Lines read = readLines(neutral->text());
    std::vector<std::string> lines;
    for (const classlib::EString *l = read.first.get(); l; l = l->next()) lines.emplace_back(l->text(), size_t(l->length()));
    std::vector<std::string> kept;
    bool found = false, changed = false;
    for (std::string &line : lines) {
        const bool shellLine = !line.empty() && line[0] != ';' && ToLower(line.c_str()).find("uae_rcli") != std::string::npos;
        if (shellLine && found) {
            infoRequest("Removing duplicate \"uae_rcli\" line from \"%s\".", platformPath->text());
            changed = true;
            continue;
        }
        found = found || shellLine;
        kept.push_back(std::move(line));
    }
    if (!found) {
        kept.insert(kept.begin(), "Run <>Nil: C:uae_rcli");
        infoRequest("Adding missing \"uae_rcli\" line to \"%s\".", platformPath->text());
        changed = true;
    }
    if (!changed) return;
    StringPtr chain;
    classlib::EString *last = nullptr;
    for (const std::string &l : kept) {
        classlib::EString *s = classlib::EString::Of(l.c_str(), long(l.size()));
        if (last) last->link(s);
        else chain.reset(s);
        last = s;
    }
    if (!writeLines(neutral->text(), chain.get())) errorRequest("Failed to update \"%s\".", platformPath->text());
}

bool testSystemWritable(classlib::trexxComm *comm) {
    if (gBasicQuarnModeOn) return false;
    StringPtr test = InClassicSystem("T/emulaunch_test");
    IDOS->DeleteFile(test->text());
    if (RemoteShell(comm, "Echo \"\" >Sys:T/emulaunch_test") != 0) return false;
    bool there = false;
    for (int tries = 0; tries < 2 && !there; tries++) {
        waitTicks(25);
        there = classlib::ExistsAs(test->text(), 0);
    }
    IDOS->DeleteFile(test->text());
    return there;
}

} // namespace emulaunch
