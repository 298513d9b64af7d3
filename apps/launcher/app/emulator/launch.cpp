// A launch: from the request to run a file (or only to boot) to the file running inside
// the emulator. It chooses and checks the config, maps the program's volume, keeps the
// emulated desktop's screen mode right, decides whether a running emulator can be reused,
// asks about Basic Quarn mode once per game, starts the emulator when needed and hands
// the disks or the program over.
#include "../settings/config_services.h"
#include "../settings/config_text.h"
#include "emulator_start.h"
#include "file_copy.h"
#include "launch.h"
#include "../launcher.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/procedures/easy_menus.h"
#include "../../lib/base/exception.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include "../../lib/procedures/trexx.h"
#include <desktop/desktop.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <proto/icon.h>
#include <proto/intuition.h>
#include <proto/quarn.h>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

namespace emulaunch {
namespace {

const char kQuarnModeMarker[] = "#EMULAUNCH: QUARNMODE";

struct PriorityBack {
    Task *task = IExec->FindTask(nullptr);
    BYTE old = 0;
    explicit PriorityBack(int32_t priority) { old = IExec->SetTaskPri(task, priority); }
    ~PriorityBack() { IExec->SetTaskPri(task, old); }
};

// A restart the launch cannot go on without.
void QuitOrEnd(classlib::trexxComm *comm) {
    if (quitEmulator(comm)) return;
    errorRequest("Could not close E-UAE.");
    quietAbort();
}

// Drive 0 holds the program; the last "1" of the path counts the further disks.
std::vector<std::string> DiskSet(const char *program) {
    std::vector<std::string> disks{program};
    const char *one = strrchr(program, '1');
    if (!one) return disks;
    const size_t at = size_t(one - program);
    for (char n = '2'; n <= '4'; n++) {
        std::string next = program;
        next[at] = n;
        if (!classlib::ExistsAs(next.c_str(), 0)) break;
        disks.push_back(next);
    }
    return disks;
}

void FixDefaultTool(const char *program) {
    StringPtr tool = iconDefaultTool(program);
    if (!tool) return;
    const char *file = IDOS->FilePart(tool->text());
    const bool kind = strcasecmp(file, "WHDLoad") == 0 || strcasecmp(file, "IconX") == 0;
    if (!kind || file == tool->text()) return;
    if (!stripDefaultToolPath(program))
        infoRequest("The default tool \"%s\" may not work inside E-UAE.\nPlease change it to just \"%s\".", tool->text(),
                    file);
}

void LinkFloppies(const char *program) {
    StringPtr link = emulatorFile("Floppies");
    if (classlib::ExistsAs(link->text(), 0)) {
        if (!isLink(link->text())) return;
        IDOS->DeleteFile(link->text());
    }
    SplitPath parts = splitPath(program);
    classlib::makeLink(link->text(), parts.folder->text(), true);
}

void LaunchSteps(const char *program, const char *arguments, const char *configName, classlib::trexxComm *comm) {
    // A name that names nothing (a tool type given on the shell's line, a typing slip)
    // would otherwise be mapped and run as a program.
    if (program && !classlib::ExistsAs(program, 0)) {
        errorRequest("The file \"%s\" does not exist.", program);
        quietAbort();
    }
    const bool diskImage = program && isDiskImageName(program);
    const bool aga = program && isAgaName(program);
    PriorityBack priority(gSettings.uaepri + 1);
    if (program) FixDefaultTool(program);

    gLastProgram = CopyOrNil(program);
    gLastProgramArgs = CopyOrNil(arguments);
    gLastConfigName = CopyOrNil(configName);
    layoutOurWindow();
    setEmulatorRunning(comm->portExists(kEmulatorPort), comm);

    if (!gClassicSystemPath) {
        errorRequest("Please reinstall %s.", kProgramName);
        quietAbort();
    }

    // The config: template (or the named one), then the drawer's, then the program's own.
    StringPtr config = emulatorFile(configName ? configName : kTemplateName);
    bool addBoot = !configName, ownConfig = false;
    if (program) {
        SplitPath parts = splitPath(program);
        StringPtr drawer = classlib::strJoin({parts.folder->text(), kTemplateName});
        if (classlib::ExistsAs(drawer->text(), 0)) config = std::move(drawer), addBoot = false, ownConfig = true;
        StringPtr own = classlib::strJoin({program, kTemplateName});
        if (classlib::ExistsAs(own->text(), 0)) {
            config = std::move(own);
            addBoot = aga || isWHDLoadGame(program) || !diskImage;
            ownConfig = true;
        }
    }
    if (gEmulatorRunning && (ownConfig || gEmulatorUsesOwnConfig)) QuitOrEnd(comm);
    gEmulatorUsesOwnConfig = Flag(ownConfig);

    std::vector<std::string> disks;
    if (diskImage) {
        disks = DiskSet(program);
        LinkFloppies(program);
    }
    if ((!diskImage || aga) && !configName) checkConfigNotEmpty(config->text(), emulatorFolder()->text());
    if (!configName) ensureQuarnBootDrive(config->text(), addBoot);
    ensureQuarnBootDrive(emulatorFile(kLiveConfigName)->text(), false);

    std::vector<ConfigVolume> volumes;
    StringPtr marker = readConfigVolumes(config->text(), volumes, nullptr);
    if (!marker) {
        std::vector<ConfigVolume> ignored;
        marker = readConfigVolumes(emulatorFile(kLiveConfigName)->text(), ignored, nullptr);
    }
    layoutOurWindow();

    StringPtr emulatedPath;
    if (program && !diskImage) {
        emulatedPath = pathInsideEmulator(program, volumes);
        if (!emulatedPath) {
            emulatedPath = updateUaeConfig(config->text(), program, volumes);
            if (!emulatedPath) {
                errorRequest("Could not update the E-UAE config file \"%s\".", config->text());
                quietAbort();
            }
            if (gEmulatorRunning) QuitOrEnd(comm);
        }
    }

    if (!gSettings.leaveQnPrefsAlone) {
        StringPtr prefs = classlib::cPath::ImportDirPath(classicPrefsFolder()->text());
        StringPtr source = classlib::strJoin({prefs->text(), marker ? marker->text() : "ScreenMode_LoRes.prefs"});
        StringPtr target = classlib::strJoin({prefs->text(), "ScreenMode.prefs"});
        if (!filesEqual(source->text(), target->text())) {
            QuitOrEnd(comm);
            copyFile(source->text(), target->text(), true);
        }
    }
    if (gEmulatorRunning && (gEmulatorRunsDiskImage != Flag(diskImage) || gEmulatorRunsAga != Flag(aga)))
        QuitOrEnd(comm);
    if (gEmulatorRunning && !diskImage && !testSystemWritable(comm)) quitEmulator(comm);

    if (!gBasicQuarnModeOn && ownConfig) {
        StringPtr mode = getUaeConfigValue(config->text(), kQuarnModeMarker, false);
        if (strcasecmp(mode->text(), "BASIC") == 0) {
            if (easyRequest(kProgramName,
                            "This game works best using Basic Quarn mode.\n\nIs it OK to switch to Basic Quarn mode?\n"
                            "(You can switch back later, using the \"Shared settings\" menu.)",
                            "Yes|No", nullptr, gWin.window) == 1) {
                if (setBasicQuarnMode(true)) {
                    gBasicQuarnModeOn = kTrue;
                    updateMenuStates();
                } else {
                    errorRequest("Failed to change the Basic Quarn mode.\nYou may need to reinstall %s & create a new "
                                 "Quarn 3.x installation.",
                                 kProgramName);
                }
            } else if (easyRequest(kProgramName, "For this game, do you want to be asked about Basic Quarn mode again?",
                                   "Yes|No", nullptr, gWin.window) != 1) {
                changeUaeConfigLine(config->text(), kQuarnModeMarker, nullptr);
            }
        }
    }
    if (gBasicQuarnModeOn && !diskImage) {
        quitEmulator(comm);
        if (!buildRunScript(comm, program, TextOf(emulatedPath), arguments)) quietAbort();
    }

    const bool wasRunning = gEmulatorRunning;
    if (wasRunning) {
        if (!gSettings.uaebkg) moveScreenByTitle(gSettings.uaescr ? gSettings.uaescr->text() : "", false);
    } else {
        if (!diskImage && !gBasicQuarnModeOn && !configName) ensureRemoteShellLine();
        const char *slots[4] = {};
        for (size_t d = 0; d < disks.size() && d < 4; d++) slots[d] = disks[d].c_str();
        const bool passConfig = ownConfig || !diskImage || aga;
        spawnEmulator(passConfig ? config->text() : nullptr, slots, diskImage, aga, comm);
    }

    if (diskImage) {
        if (!wasRunning) return;
        for (const char *d : {"0", "1", "2", "3"}) sendToEmulator(comm, "EJECT", d, false);
        sendToEmulator(comm, "RESET", nullptr, false);
        for (size_t d = 0; d < disks.size() && d < 4; d++) {
            StringPtr insert = classlib::NewString(long(disks[d].size()) + 8);
            insert->format("%ld \"%s\"", long(d), disks[d].c_str());
            sendToEmulator(comm, "INSERT", insert->text(), false);
        }
        return;
    }
    if (!gBasicQuarnModeOn && !configName) {
        if (!waitForRemoteShell(comm)) quietAbort();
        if (program && !buildRunScript(comm, program, TextOf(emulatedPath), arguments)) quietAbort();
    }
}

} // namespace

StringPtr classicPrefsFolder() { return classlib::pTavroDos::strJoinPart(gClassicSystemPath->text(), "Prefs/Env-Archive/Sys/", false); }

void launchFileInEmulator(const char *program, const char *arguments, const char *configName,
                          classlib::trexxComm *comm) {
    try {
        LaunchSteps(program, arguments, configName, comm);
    } catch (const classlib::eException &e) {
        if (e.code() != 0) throw;
    }
}

void startEmulator(StringPtr file, StringPtr arguments, const char *configName, classlib::trexxComm *comm) {
    StringPtr text = file ? classlib::strJoin({"Launching ", programDisplayName(file->text())->text()})
                          : classlib::CopyString("Starting E-UAE");
    bool openedHere = false;
    if (!showNotification(comm, text->text()) && !gWin.window) {
        buildMenus(false);
        openedHere = gWin.window != nullptr;
    }
    if (Window *w = gWin.window) {
        if (gStrip) gStrip->removeFromWindow();
        if (gWin.appWindow && IQuarn) {
            IQuarn->RemoveAppWindow(gWin.appWindow);
            gWin.appWindow = nullptr;
        }
        RastPort *rp = w->RPort;
        IGraphics->SetAPen(rp, 0);
        IGraphics->FillRastRect(rp, WORD(gWin.innerLeft), WORD(gWin.innerTop), WORD(gWin.innerLeft + gWin.innerWidth - 1),
                                WORD(gWin.innerTop + gWin.innerHeight - 1));
        long length = text->length();
        while (length > 0 && IGraphics->TextLength(rp, text->text(), ULONG(length)) > gWin.innerWidth) length--;
        const int32_t width = int32_t(IGraphics->TextLength(rp, text->text(), ULONG(length)));
        const int32_t height = rp->TxHeight;
        IGraphics->SetAPen(rp, 1);
        IGraphics->SetBPen(rp, 0);
        IGraphics->Move(rp, gWin.innerLeft + (gWin.innerWidth - width) / 2,
                        gWin.innerTop + (gWin.innerHeight - height) / 2 + rp->TxBaseline);
        IGraphics->Text(rp, text->text(), ULONG(length));
    }
    launchFileInEmulator(TextOf(file), TextOf(arguments), configName, comm);
    if (openedHere) {
        closeOurWindow();
    } else if (Window *w = gWin.window) {
        if (gStrip) gStrip->reattachToWindow(w);
        if (gAppPort && IQuarn) gWin.appWindow = IQuarn->AddAppWindowA(1, 0, w, gAppPort, nullptr);
        drawWindowText();
    }
}

StringPtr pathInsideEmulator(const char *hostPath, const std::vector<ConfigVolume> &volumes) {
    StringPtr out;
    const size_t n = strlen(hostPath);
    for (const ConfigVolume &v : volumes)
        if (v.hostPath.size() <= n && strncasecmp(hostPath, v.hostPath.c_str(), v.hostPath.size()) == 0)
            out = classlib::strJoin({v.volume.c_str(), hostPath + v.hostPath.size()});
    return out;
}

void checkConfigNotEmpty(const char *configPath, const char *emulatorFolderPath) {
    StringPtr backup = classlib::pTavroDos::strJoinPart(emulatorFolderPath, ".uaerc_emulaunch.bak", false);
    if (!classlib::ExistsAs(backup->text(), 0)) {
        errorRequest("The backup config file \"%s\" was does not exist.\nPlease reinstall %s.", backup->text(),
                     kProgramName);
        classlib::Raise("ERR");
    }
    const int64_t backupSize = classlib::fileSize(backup->text(), false);
    const bool missing = !classlib::ExistsAs(configPath, 0);
    const int64_t size = missing ? 0 : classlib::fileSize(configPath, false);
    if (!missing && size >= backupSize / 2) return;
    const ULONG args[] = {ULONG(configPath)};
    if (easyRequest(kProgramName,
                    "The E-UAE config file \"%s\" looks suspiciously empty, and may not work.\nDo you want to replace "
                    "it with one that should work?",
                    "Yes|No", args, gWin.window) != 1)
        return;
    StringPtr from = classlib::cPath::ImportFilePath(backup->text());
    StringPtr to = classlib::cPath::ImportFilePath(configPath);
    if (!copyFile(from->text(), to->text(), true)) errorRequest("Failed to replace the E-UAE config file \"%s\".", configPath);
}

bool stripDefaultToolPath(const char *programPath) {
    DiskObject *icon = IIcon ? IIcon->GetDiskObject(programPath) : nullptr;
    if (!icon) return false;
    bool written = false;
    if (icon->do_Type == WBPROJECT && icon->do_DefaultTool) {
        StringPtr file = classlib::CopyString(IDOS->FilePart(icon->do_DefaultTool));
        STRPTR old = icon->do_DefaultTool;
        icon->do_DefaultTool = file->data();
        written = IIcon->PutDiskObject(programPath, icon);
        icon->do_DefaultTool = old;
    }
    IIcon->FreeDiskObject(icon);
    return written;
}

bool isLink(const char *path) {
    const classlib::ExaminedPath e = classlib::examinePath(path, true);
    return e.entryType == 3 || e.entryType == 4 || e.entryType == -4;
}

} // namespace emulaunch
