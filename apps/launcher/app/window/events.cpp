// The main procedure's event loop: the window, the launcher's TRexx port, the desktop's
// application messages and the commodity, and what each menu entry does.
#include "../main_state.h"
#include "../settings/config_services.h"
#include "../entry.h"
#include "../settings/settings.h"
#include "../utilities.h"
#include "../../lib/procedures/easy_menus.h"
#include "../../lib/base/exception.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/procedures/trexx.h"
#include <desktop/desktop.h>
#include <libraries/asl.h>
#include <libraries/commodities.h>
#include <proto/asl.h>
#include <proto/commodities.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/intuition.h>
#include <cstring>
#include <strings.h>
#include <vector>

namespace emulaunch {
namespace {

const char *const kSettings = "EnvArc:/emulaunch.cfg";

// Never returns, which lets TableValue end on it without a value.
[[noreturn]] void Raise(const char *message) { classlib::Raise("BUG", message); }

// A sub number's value in a menu's table; "none" (the default entry) is NIL.
const char *TableValue(std::initializer_list<const char *> row, int32_t sub, bool defaultLast, const char *bug) {
    // Sub numbers count from 1. For five values with the default last, sub 3 gives the third
    // value, sub 6 gives null for the default, and sub 7 or 0 raises the bug. The pointers
    // returned are to string literals, so they outlive the table.
    const int32_t n = int32_t(row.size());
    if (sub >= 1 && sub <= n) return row.begin()[sub - 1];
    if (defaultLast && sub == n + 1) return nullptr;
    Raise(bug);
}

void FrontWindow() {
    // A hidden launcher has no window to bring forward, so it is opened together with its menus.
    if (!gWin.window) {
        buildMenus(true);
        return;
    }
    IIntuition->WindowToFront(gWin.window);
    IIntuition->ActivateWindow(gWin.window);
}

// The asl tags the program requester and the disk requester share.
std::vector<TagItem> WindowTags() {
    // Without a window the sizes are taken from 640 by 480, giving a requester of 256 by 384. The
    // list has no TAG_DONE yet: callers add their own tags and then end it.
    Screen *s = gWin.window ? gWin.window->WScreen : nullptr;
    const LONG w = s ? s->Width : 640, h = s ? s->Height : 480;
    return {{ASLFR_Window, ULONG(gWin.window)},
            {ASLFR_SleepWindow, TRUE},
            {ASLFR_InitialWidth, ULONG(w * 4 / 10)},
            {ASLFR_InitialHeight, ULONG(h * 8 / 10)}};
}

// The path is escaped inside the shell's quotes, as for the helper processes.
void ShowWithMultiView(const char *path) {
    StringPtr quoted = classlib::convertToTavroDosFmt(path);
    // Run detaches the viewer, so the event loop does not stand still while it is open.
    StringPtr line = classlib::strJoin({"Run <>Nil: Sys:Utilities/MultiView \"", quoted->text(), "\" WINDOW"});
    runCommand(line->text());
}

void SaveSettings() { printSettings(kSettings); }

void ProjectAction(LoopState &s, int32_t id) {
    switch (id) {
    case MENU_HIDE:
        // Only asks for the close: WindowMessages is still reading this window's port and closes
        // it once its loop is over.
        if (gWin.window) s.closeRequested = true;
        break;
    case MENU_START_HIDDEN:
        // The tick is read as the user's new choice, so visibility is its opposite.
        gStartVisible = Flag(!gMenuTickStartHidden);
        // When the choice cannot be stored, the stored one is read back, and updateMenuStates then
        // sets the tick to agree with it.
        if (!writeStartVisible()) readStartVisible(nullptr);
        updateMenuStates();
        break;
    case MENU_ABOUT: {
        StringPtr about = classlib::strJoin({kVersionText, "\n\n", kAuthorLines, "\n", kAuthorContact});
        okRequest(kProgramName, about->text());
        break;
    }
    case MENU_HELP: {
        StringPtr help = classlib::strJoin({gProgramPath ? gProgramPath->text() : "", ".guide"});
        // Without a program path the name would be a bare ".guide", so that case goes straight to
        // the message.
        if (gProgramPath && classlib::ExistsAs(help->text(), 0)) ShowWithMultiView(help->text());
        else infoRequest("Could not find the Help file:\n%s", help->text());
        break;
    }
    case MENU_QUIT: s.quitRequested = true; break;
    default: break;
    }
}

void ChooseEmulatorProgram() {
    // The requester opens on the program now set, or on the list of volumes' default place when
    // none is set. The setting changes only after both the program and the template config beside
    // it are found; cancelling or failing a check leaves it alone.
    SplitPath current = splitPath(gSettings.uaeexe ? gSettings.uaeexe->text() : "");
    std::vector<TagItem> tags = WindowTags();
    tags.push_back({TAG_DONE, 0});
    ChosenFile chosen = chooseFile(current.folder->text(), current.file->text(), nullptr,
                                   "Choose an E-UAE executable", 0, tags.data());
    if (!chosen.path) return;
    SplitPath parts = splitPath(chosen.path->text());
    StringPtr config = classlib::pTavroDos::strJoinPart(parts.folder->text(), kTemplateName, false);
    if (!classlib::ExistsAs(chosen.path->text(), 0)) {
        infoRequest("That E-UAE executable does not exist.\nThe new setting was not stored!");
    } else if (!classlib::ExistsAs(config->text(), 0)) {
        infoRequest("That folder does not contain the required \"%s\" config file.\nThe new setting was not stored!",
                    kTemplateName);
    } else {
        // Hands the string over, so chosen.path is empty from here on.
        gSettings.uaeexe = std::move(chosen.path);
        SaveSettings();
    }
}

void SharedAction(LoopState &s, int32_t id, int32_t item, int32_t sub) {
    Screen *screen = gWin.window ? gWin.window->WScreen : nullptr;
    // The middle hex digit of a menu ID names the item. The cases mask their IDs with 0xF0, so
    // item 3 is compared as 0x30 and the sub number plays no part.
    switch (item << 4) {
    case MENU_DEFAULT_JOYSTICK & 0xF0:
        setDefaultJoystick(TableValue({"joy1", "joy0", "kbd1", "kbd2", "kbd3"}, sub, false,
                                      "emulaunch(); unknown menu item for joyport1 (default)"));
        updateMenuStates();
        break;
    case MENU_DEFAULT_SCREEN_SIZE & 0xF0:
        // Sub numbers count from 1, the screen size choices from 0.
        setDefaultScreenSize(sub - 1);
        checkScreenModes(s.launcherPort);
        updateMenuStates();
        break;
    case MENU_FLOPPY_NOISES & 0xF0:
        gSettings.floppyNoises = sub;
        SaveSettings();
        // Choice 2 is the one that needs the helper process, so any other choice stops it; choice
        // 3 turns on the full noises instead.
        if (gSettings.floppyNoises == 2) startFloppyNoiseProcess();
        else stopFloppyNoiseProcess();
        setFullFloppyNoises(gSettings.floppyNoises == 3);
        updateMenuStates();
        break;
    case MENU_BASIC_QUARN_MODE & 0xF0:
        // The flag already holds the wanted mode. If the change fails, the mode really in force is
        // read back so that the tick does not show one that was never set.
        if (!setBasicQuarnMode(gBasicQuarnModeOn != 0)) {
            errorRequest("Failed to change the Basic Quarn mode.\nYou may need to reinstall %s & create a new Quarn "
                         "3.x installation.",
                         kProgramName);
            gBasicQuarnModeOn = Flag(readBasicQuarnMode());
            updateMenuStates();
        }
        break;
    case MENU_LEAVE_QUARN_PREFS & 0xF0:
    // These entries only save: no value is set here, so the settings have to hold the new tick by
    // the time the pick is handled.
    case MENU_UAE_BACKGROUND & 0xF0: SaveSettings(); break;
    case MENU_UAE_TIMEOUT & 0xF0: {
        RequestedNumber n = requestNumber(kProgramName, "\nChoose the time out for E-UAE (in seconds)\n",
                                          gSettings.timeout, 0, 600, screen, nullptr, nullptr, 0);
        // On cancel requestNumber returns the value it was given, so the assignment changes
        // nothing and only the save depends on confirmed.
        gSettings.timeout = n.value;
        if (n.confirmed) SaveSettings();
        break;
    }
    case MENU_UAE_PRIORITY & 0xF0: {
        RequestedNumber n = requestNumber(kProgramName, "\nChoose E-UAE's priority\n", gSettings.uaepri, -127, 0,
                                          screen, nullptr, nullptr, 0);
        // The limits -127 and 0 keep the number within a signed byte.
        gSettings.uaepri = int8_t(n.value);
        if (n.confirmed) {
            SaveSettings();
            if (gEmulatorRunning) infoRequest("E-UAE must be closed & restarted for this change to take effect.");
        }
        break;
    }
    case MENU_UAE_PROGRAM & 0xF0: ChooseEmulatorProgram(); break;
    default: break;
    }
    (void)id;
}

void FollowVanishedEmulator(LoopState &s) {
    // The emulator may have ended since the loop last looked, which shows as its port being gone.
    // This corrects the flag in that direction only; a newly started emulator is noticed in
    // runEventLoop.
    if (gEmulatorRunning && !s.launcherPort->portExists(kEmulatorPort)) setEmulatorRunning(false, s.launcherPort);
}

void PerGameAction(LoopState &s, int32_t item, int32_t sub) {
    FollowVanishedEmulator(s);
    if (!gLastProgram) {
        infoRequest("E-UAE did not run anything.");
        updateMenuStates();
        return;
    }
    // setter marks the entries that store a per-game value and changed tells whether that worked.
    // If one fails, the choices are read again below, so the menu goes back to what is really set.
    bool changed = true;
    bool setter = true;
    classlib::trexxComm *c = s.launcherPort;
    switch (item << 4) {
    case MENU_GAME_FRAME_SKIP & 0xF0:
        changed = setPerGameFrameSkip(
            TableValue({"1", "2", "3", "4", "5"}, sub, true, "emulaunch(); unknown menu item for framerate"), c);
        break;
    case MENU_GAME_FLOPPY_SPEED & 0xF0:
        changed = setPerGameFloppySpeed(
            TableValue({"100", "200", "400", "800"}, sub, true, "emulaunch(); unknown menu item for floppy_speed"), c);
        break;
    case MENU_GAME_COLLISION_LEVEL & 0xF0:
        changed = setPerGameCollisionLevel(TableValue({"none", "sprites", "playfields", "full"}, sub, true,
                                                      "emulaunch(); unknown menu item for collisionLevel"),
                                           c);
        break;
    case MENU_GAME_JOYSTICK & 0xF0:
        changed = setPerGameJoystick(TableValue({"joy1", "joy0", "kbd1", "kbd2", "kbd3"}, sub, true,
                                                "emulaunch(); unknown menu item for joyport1"),
                                     c);
        break;
    // The size goes in as the sub number, with a flag for the default entry, instead of as a text
    // from a table.
    case MENU_GAME_SCREEN_SIZE & 0xF0: changed = setPerGameScreenSize(sub, sub == gScreenSizeDefaultChoice, c); break;
    case MENU_GAME_EDIT_CONFIG & 0xF0:
        setter = false;
        editPerGameConfig();
        break;
    case MENU_GAME_PREVENT & 0xF0:
        setter = false;
        // rememberChoice may forget the last program, and it reads the menu choices again itself
        // when it does.
        rememberChoice(c);
        break;
    default: setter = false; break;
    }
    if (setter && !changed) readPerGameMenuChoices();
    updateMenuStates();
}

void InsertDisk(LoopState &s, int32_t drive) {
    StringPtr query = classlib::CopyString("NAME_DF0");
    // Index 7 is the digit at the end, so drive 2 asks for "NAME_DF2". One character is replaced,
    // so the drive has to be a single digit.
    query->data()[7] = char('0' + drive);
    EmulatorReply current = sendToEmulator(s.launcherPort, "QUERY", query->text(), true);
    SplitPath parts{classlib::CopyString(""), classlib::CopyString("")};
    // No reply and an empty reply both mean no disk. The requester then gets no drawer and starts
    // with the list of volumes; otherwise it opens on the disk image now in the drive.
    const bool hasDisk = current.result && current.result->length() > 0;
    if (hasDisk) parts = splitPath(current.result->text());
    std::vector<TagItem> tags = WindowTags();
    tags.push_back({ASLFR_InitialPattern, ULONG("#?.(adf|dms|zip)")});
    // These tags override chooseFile's own: it is given no pattern argument, so it would switch
    // patterns off.
    tags.push_back({ASLFR_DoPatterns, TRUE});
    tags.push_back({TAG_DONE, 0});
    ChosenFile chosen = chooseFile(hasDisk ? parts.folder->text() : nullptr, hasDisk ? parts.file->text() : nullptr,
                                   nullptr, "Choose disk image", 0, tags.data());
    // Nothing has been sent to change the drive yet, so cancelling leaves the present disk in
    // place.
    if (!chosen.path || !classlib::ExistsAs(chosen.path->text(), 0)) return;
    StringPtr d = classlib::NewString(1);
    d->format("%ld", long(drive));
    // The old disk is ejected before the new one goes in, and only once an existing file has been
    // chosen.
    sendToEmulator(s.launcherPort, "EJECT", d->text(), false);
    // The 4 extra characters are the digit, the blank and two quotes: drive 0 with the 10
    // characters of "Work:a.adf" makes a text of 14.
    StringPtr insert = classlib::NewString(chosen.path->length() + 4);
    insert->format("%ld \"%s\"", long(drive), chosen.path->text());
    sendToEmulator(s.launcherPort, "INSERT", insert->text(), false);
}

void ControlAction(LoopState &s, int32_t id, int32_t item, int32_t sub) {
    FollowVanishedEmulator(s);
    // IDs up to 0x33F, items 0 to 3 of this menu, act on a running emulator. The later ones, such
    // as relaunching or showing the log, work without one.
    if (!gEmulatorRunning && id <= 0x33F) {
        infoRequest("E-UAE is not running.");
        return;
    }
    // Sub 1 is drive 0.
    const int32_t drive = sub - 1;
    classlib::trexxComm *c = s.launcherPort;
    switch (item << 4) {
    case MENU_INSERT_DISK & 0xF0: InsertDisk(s, drive); break;
    case MENU_EJECT_DISK & 0xF0: {
        StringPtr d = classlib::NewString(1);
        d->format("%ld", long(drive));
        sendToEmulator(c, "EJECT", d->text(), false);
        break;
    }
    case MENU_FRAME_SKIP & 0xF0:
        // If the emulator could not be told, the menu choices are read again so that the mark does
        // not stay on the refused value.
        if (!setLiveFrameSkip(sub, sub == gFrameSkipDefaultChoice, c)) readPerGameMenuChoices();
        break;
    case MENU_SAVE_FRAME_SKIP & 0xF0:
        if (gLastProgram && gEmulatorRunning) saveCurrentFrameSkip(c);
        else infoRequest("E-UAE is not running anything.");
        break;
    case MENU_CLOSE_UAE & 0xF0:
        if (quitEmulator(c)) updateMenuStates();
        else errorRequest("Could not close E-UAE.");
        break;
    case MENU_RELAUNCH & 0xF0:
        // startEmulator takes over the strings it is given, so it gets copies and the remembered
        // program stays intact.
        if (gLastProgram)
            startEmulator(classlib::CopyString(gLastProgram->text()), CopyOrNil(TextOf(gLastProgramArgs)), nullptr, c);
        else infoRequest("E-UAE did not run anything.");
        break;
    case MENU_BOOT_QUARN & 0xF0: startEmulator(nullptr, nullptr, nullptr, c); break;
    case MENU_BOOT_ORB32 & 0xF0:
        // The boot drive is set before the start, so that it is in place when the emulator comes
        // up with this config.
        setOrb32BootDrive(sub == 1 ? "CD0:" : "ICD0:");
        startEmulator(nullptr, nullptr, kOrb32ConfigName, c);
        break;
    case MENU_SHOW_LOG & 0xF0:
        if (classlib::ExistsAs(kLogFile, 0)) ShowWithMultiView(kLogFile);
        else infoRequest("No log is available.");
        break;
    default: break;
    }
}

// An action that ends with a quiet abort has told the user already; the loop goes on.
void MenuAction(LoopState &s, int32_t id) {
    // An ID holds one hex digit each for menu, item and sub number: 0x234 is menu 2, item 3, sub
    // 4.
    const int32_t menu = (id & 0xF00) >> 8, item = (id & 0xF0) >> 4, sub = id & 0xF;
    try {
        switch (menu) {
        case 0: ProjectAction(s, id); break;
        case 1: SharedAction(s, id, item, sub); break;
        case 2: PerGameAction(s, item, sub); break;
        case 3: ControlAction(s, id, item, sub); break;
        default: break;
        }
    } catch (const classlib::eException &e) {
        // Code 0 is the quiet abort. Anything else is passed on unchanged and leaves the event
        // loop. The action may have stopped halfway, so the menu flags are worked out again.
        if (e.code() != 0) throw;
        updateMenuStates();
    }
}

void WindowMessages(LoopState &s) {
    s.closeRequested = false;
    // The window is looked up anew on each turn because an action may close it, and its port goes
    // with it.
    while (gWin.window) {
        auto *im = reinterpret_cast<IntuiMessage *>(IExec->GetMsg(gWin.window->UserPort));
        if (!im) break;
        // Class and code are copied first: after ReplyMsg the message belongs to Intuition again.
        ULONG cls = im->Class;
        UWORD code = im->Code;
        IExec->ReplyMsg(&im->ExecMessage);
        if (!gWin.window) cls = 0;
        if (cls == IDCMP_RAWKEY) {
            // Raw key 0x5F is the Help key, which does the same as the menu entry.
            if (code == 0x5F) MenuAction(s, MENU_HELP);
            continue;
        }
        switch (cls) {
        case IDCMP_CLOSEWINDOW: s.closeRequested = true; break;
        case IDCMP_MENUPICK:
            // One menu event can carry several picked entries, chained through their codes up to
            // MENUNULL.
            while (code != MENUNULL && gStrip) {
                const classlib::cEasyMenus::Pick pick = gStrip->menuPickCodeToID(code);
                // The next code is taken before the action runs, as the action may change or
                // remove the strip it comes from.
                code = pick.nextCode;
                if (pick.id == -1) break;
                MenuAction(s, pick.id);
                // The remaining codes mean nothing once the window is gone.
                if (!gWin.window) break;
            }
            break;
        // Coming back to the window is a good moment to notice that the emulator has started or
        // ended.
        case IDCMP_ACTIVEWINDOW: setEmulatorRunning(s.launcherPort->portExists(kEmulatorPort), s.launcherPort); break;
        case IDCMP_CHANGEWINDOW: drawWindowText(); break;
        default: break;
        }
    }
    // Closing waits until the port has been emptied, so the loop never reads from a port that its
    // own close request removed.
    if (s.closeRequested) closeOurWindow();
}

void TrexxCommands(LoopState &s) {
    while (classlib::trexxMsgReceived *msg = s.launcherPort->receiveMsg(true)) {
        // Deletes the message at the end of each turn, also when starting the emulator throws.
        struct Gone {
            classlib::trexxMsgReceived *m;
            ~Gone() { delete m; }
        } gone{msg};
        const classlib::EString *word = msg->infoCommand();
        const char *command = word ? word->text() : "";
        if (strcmp(command, "RUN") == 0) {
            const classlib::EString *params = msg->infoParameters();
            // The parameters belong to the message, so they are split into strings of their own
            // before it is acknowledged. The acknowledgement comes before the start, so the sender
            // does not wait for the emulator.
            FirstArgument split = splitFirstArgument(params ? params->text() : nullptr);
            msg->acknowledge(0, nullptr);
            if (split.first) startEmulator(std::move(split.first), std::move(split.rest), nullptr, s.launcherPort);
        } else if (strcmp(command, "START") == 0) {
            msg->acknowledge(0, nullptr);
            // START leaves a running emulator alone, whereas RUN passes its program on in either
            // case.
            if (!s.launcherPort->portExists(kEmulatorPort)) startEmulator(nullptr, nullptr, nullptr, s.launcherPort);
        } else if (strcmp(command, "FRONT") == 0) {
            msg->acknowledge(0, nullptr);
            FrontWindow();
        } else if (strcmp(command, "QUIT") == 0) {
            msg->acknowledge(0, nullptr);
            s.quitRequested = true;
        } else {
            // Return code 10 tells the sender that the command is unknown.
            msg->acknowledge(10, nullptr);
        }
    }
}

void DropOnWindow(StringPtr path) {
    const char *name = IDOS->FilePart(path->text());
    StringPtr copy = classlib::CopyString(name);
    int32_t choice = getChoice(copy->text(), path->text());
    // A drop counts as a wish to run the file here. A stored choice other than 1, such as 2 for
    // "do not run", is turned into 1. With nothing stored, -1, that happens only for a 68k program
    // or an IconX script, so other files get no entry.
    if (choice != 1 && (choice != -1 || is68kProgram(path->text()) || isIconXScript(path->text()))) {
        setChoice(copy->text(), path->text(), 1);
        choice = 1;
        showNotification(nullptr, classlib::strJoin({kProgramName, " will remember to run ", copy->text()})->text(),
                         " in E-UAE");
    }
    const char *p = path->text();
    // Disk images and WHDLoad games need no stored choice to have per-game settings.
    if (choice == 1 || isDiskImageName(p) || isWHDLoadGame(p)) {
        // The remembered program must stay the one the emulator is running, so the target changes
        // only when none runs.
        if (!gEmulatorRunning) {
            setPerGameTarget(p);
            if (gWin.window) IIntuition->ActivateWindow(gWin.window);
        } else {
            infoRequest("Cannot show new per-game settings,\nas a game is still running in E-UAE.");
        }
    } else {
        infoRequest("That cannot have per-game settings!");
    }
}

void AppMessages(LoopState &s) {
    while (auto *am = reinterpret_cast<AppMessage *>(IExec->GetMsg(gAppPort))) {
        // The lock and name belong to the message, so the full path is built before the reply. Of
        // several files dropped together only the first is used.
        StringPtr path;
        const UWORD type = am->am_Type;
        if (type == AMTYPE_APPICON || type == AMTYPE_APPMENUITEM) {
            // No arguments means that the icon or the menu entry itself was chosen, not that a
            // file was dropped on it.
            if (am->am_NumArgs <= 0) FrontWindow();
            else path = pathOfLockAndName(am->am_ArgList[0].wa_Lock,
                                          reinterpret_cast<const char *>(am->am_ArgList[0].wa_Name));
        } else if (type == AMTYPE_APPWINDOW && am->am_NumArgs > 0) {
            path = pathOfLockAndName(am->am_ArgList[0].wa_Lock, reinterpret_cast<const char *>(am->am_ArgList[0].wa_Name));
        }
        IExec->ReplyMsg(&am->am_Message);
        if (path && classlib::ExistsAs(path->text(), 2)) {
            okRequest(kProgramName, "Folders are not (yet) supported here.");
            path.reset();
        }
        if (!path) continue;
        // A drop on the window selects the file for per-game settings; through the icon or the
        // menu entry it is started at once.
        if (type == AMTYPE_APPWINDOW) DropOnWindow(std::move(path));
        else startEmulator(std::move(path), nullptr, nullptr, s.launcherPort);
    }
}

void BrokerMessages(LoopState &s) {
    while (auto *msg = reinterpret_cast<CxMsg *>(IExec->GetMsg(s.brokerPort))) {
        // Type and ID are read before the reply, after which the message may no longer be touched.
        const ULONG type = ICommodities->CxMsgType(msg);
        const LONG id = ICommodities->CxMsgID(msg);
        IExec->ReplyMsg(reinterpret_cast<Message *>(msg));
        // ID 1 toggles the window: it closes an open one and opens a hidden one.
        if (type == CXM_IEVENT && id == 1) {
            if (gWin.window) closeOurWindow();
            else buildMenus(true);
        } else if (type == CXM_COMMAND) {
            switch (id) {
            case CXCMD_DISABLE:
                // The flag keeps a repeated disable from stopping the patch process twice, and a
                // repeated enable from starting a second one.
                if (s.patchActive) {
                    stopPatchProcess();
                    s.patchActive = false;
                }
                ICommodities->ActivateCxObj(s.broker, FALSE);
                break;
            case CXCMD_ENABLE:
                if (!s.patchActive) {
                    startPatchProcess();
                    s.patchActive = true;
                }
                ICommodities->ActivateCxObj(s.broker, TRUE);
                break;
            case CXCMD_APPEAR: FrontWindow(); break;
            case CXCMD_DISAPPEAR:
                if (gWin.window) closeOurWindow();
                break;
            // Only sets the flag; runEventLoop ends when it next tests it.
            case CXCMD_KILL: s.quitRequested = true; break;
            default: break;
            }
        }
    }
}

} // namespace

// "Prevent game from being run in E-UAE": choice 2 for the program the launcher ran last,
// when it is one the start-intercept patch would ask about.
void rememberChoice(classlib::trexxComm *comm) {
    if (!gLastProgram) return;
    StringPtr target = classlib::CopyString(gLastProgram->text());
    StringPtr name = classlib::CopyString(IDOS->FilePart(target->text()));
    // Any stored choice is enough to replace it with 2, whatever the file is. Without one, the
    // file has to be a 68k program or an IconX script.
    if (getChoice(name->text(), target->text()) != -1 || is68kProgram(target->text()) ||
        isIconXScript(target->text())) {
        setChoice(name->text(), target->text(), 2);
        // The program is forgotten, so the per-game entries and Relaunch have nothing to act on.
        // Its name was copied above and is still there for the notification.
        gLastProgram.reset();
        gLastProgramArgs.reset();
        gLastConfigName.reset();
        layoutOurWindow();
        drawWindowText();
        readPerGameMenuChoices();
        updateMenuStates();
        StringPtr text = classlib::strJoin({kProgramName, " will remember to NOT run ", name->text()});
        showNotification(comm, text->text(), " in E-UAE");
        return;
    }
    if (isWHDLoadGame(target->text()) || isDiskImageName(target->text()))
        infoRequest("%s is not the kind of game that needs configurable 68k redirection.", name->text());
    else
        infoRequest("%s does not appear to be a 68k program.", name->text());
}

void runEventLoop(LoopState &s) {
    while (!s.quitRequested) {
        // Read again on each turn, since the window may have been opened or closed in the last
        // one. The same copy serves the wait and the test after it.
        const uint32_t windowMask = gWin.signalMask;
        const uint32_t got =
            IExec->Wait(windowMask | s.launcherSignalMask | gAppSignalMask | s.brokerSignalMask);
        // Done before any handler, so that they all start from the emulator's present state.
        setEmulatorRunning(s.launcherPort->portExists(kEmulatorPort), s.launcherPort);
        // The window is tested again because the signal may be left over from one that has closed
        // since the wait.
        if (got & windowMask && gWin.window) WindowMessages(s);
        if (got & s.launcherSignalMask) TrexxCommands(s);
        if (got & gAppSignalMask && gAppPort) AppMessages(s);
        if (got & s.brokerSignalMask && s.brokerPort) BrokerMessages(s);
    }
}

// Works the flags out from the program's state, so it may be called at any time and as often as
// needed. With the window closed only the flags change.
void updateMenuStates() {
    gMenuGhostNotRunning = Flag(!gEmulatorRunning);
    gMenuGhostNoGame = Flag(!gLastProgram);
    // Saving the frame skip needs both a running emulator and a known game, so lacking either one
    // ghosts it.
    gMenuGhostSaveFrameSkip = Flag(gMenuGhostNotRunning || gMenuGhostNoGame);
    gMenuTickStartHidden = Flag(!gStartVisible);
    if (gWin.window && gStrip) gStrip->update();
}

bool is68kProgram(const char *path) {
    BPTR fh = IDOS->Open(path, MODE_OLDFILE);
    if (!fh) return false;
    UBYTE head[5] = {};
    const LONG n = IDOS->Read(fh, head, 5);
    IDOS->Close(fh);
    static const UBYTE kHunkHeader[5] = {0, 0, 3, 0xF3, 0};
    // The length has to be tested too: head starts as zeros, so a file of just the first four
    // bytes would otherwise match.
    return n == 5 && memcmp(head, kHunkHeader, 5) == 0;
}

ChosenFile chooseFile(const char *drawer, const char *file, const char *pattern, const char *title, uint32_t flags,
                      const TagItem *extraTags) {
    // Several files come back as the chain in multiple, a single one in path. Both stay empty when
    // the user cancels or the requester cannot be made.
    ChosenFile out;
    std::vector<TagItem> base = {{ASLFR_TitleText, ULONG(title ? title : "Select File")}};
    if (!drawer) base.push_back({ASLFR_InitialShowVolumes, TRUE});
    if (drawer) base.push_back({ASLFR_InitialDrawer, ULONG(drawer)});
    if (file) base.push_back({ASLFR_InitialFile, ULONG(file)});
    if (pattern) base.push_back({ASLFR_InitialPattern, ULONG(pattern)});
    base.push_back({ASLFR_DoPatterns, pattern ? ULONG(TRUE) : ULONG(FALSE)});
    // One flags word serves both tags, with bits that do not overlap: 0x29 gives 0x28 here and 1
    // to the next.
    base.push_back({ASLFR_Flags1, flags & 0x28});
    base.push_back({ASLFR_Flags2, flags & 5});
    // A tag given by the caller replaces the default of the same kind, so no default competes with
    // it. The list is read plainly up to TAG_DONE, and null counts as empty.
    auto givenByExtra = [&](Tag tag) {
        for (const TagItem *t = extraTags; t && t->ti_Tag != TAG_DONE; t++)
            if (t->ti_Tag == tag) return true;
        return false;
    };
    std::vector<TagItem> tags;
    for (const TagItem &t : base)
        if (!givenByExtra(t.ti_Tag)) tags.push_back(t);
    for (const TagItem *t = extraTags; t && t->ti_Tag != TAG_DONE; t++) tags.push_back(*t);
    tags.push_back({TAG_DONE, 0});

    auto *fr = static_cast<FileRequester *>(IAsl->AllocAslRequest(ASL_FileRequest, tags.data()));
    if (!fr) return out;
    // Frees the requester on every way out. Names taken from it are therefore copied into strings
    // of their own before the function returns.
    struct Free {
        FileRequester *fr;
        ~Free() { IAsl->FreeAslRequest(fr); }
    } release{fr};
    if (!IAsl->AslRequest(fr, nullptr)) return out;
    if (fr->fr_NumArgs > 0 && fr->fr_ArgList) {
        classlib::EString *last = nullptr;
        for (LONG i = 0; i < fr->fr_NumArgs; i++) {
            StringPtr p = pathOfLockAndName(fr->fr_ArgList[i].wa_Lock,
                                            reinterpret_cast<const char *>(fr->fr_ArgList[i].wa_Name));
            // An entry whose path cannot be built is left out and the others are kept.
            if (!p) continue;
            // The chain takes the string over: the first one is held by out.multiple and each
            // later one hangs on the one before.
            classlib::EString *raw = p.release();
            if (last) last->link(raw);
            else out.multiple.reset(raw);
            last = raw;
        }
        return out;
    }
    const char *d = fr->fr_Drawer ? reinterpret_cast<const char *>(fr->fr_Drawer) : "";
    const char *f = fr->fr_File ? reinterpret_cast<const char *>(fr->fr_File) : "";
    // The 1 is for a separator: "Work:games" and "a.adf" need 10 + 5 + 1 = 16 characters. AddPart
    // is told 17, as its size counts the closing NUL.
    const long max = long(strlen(d) + strlen(f) + 1);
    StringPtr path = classlib::NewString(max);
    path->copy(d);
    if (IDOS->AddPart(path->data(), f, ULONG(max + 1))) {
        // AddPart writes straight into the buffer, so the string has to be told its new length. If
        // the name does not fit, path stays empty as after a cancel.
        path->setLength(long(strlen(path->text())));
        out.path = std::move(path);
    }
    return out;
}

RequestedNumber requestNumber(const char *title, const char *message, int32_t current, int32_t minimum,
                              int32_t maximum, Screen *screen, const char *okLabel, const char *cancelLabel,
                              int32_t maxChars) {
    if (maxChars <= 0) maxChars = 10;
    // A maximum below the minimum stands for no upper limit.
    if (maximum < minimum) maximum = 2147483647;
    // Eleven characters hold the longest value, -2147483648.
    StringPtr text = classlib::NewString(11);
    text->format("%ld", long(current));
    for (;;) {
        // Asks until the answer is acceptable or the user cancels. A refused answer is shown again
        // as typed, so it can be corrected.
        StringPtr answer = requestText(title, message, text->text(), true, screen, okLabel, cancelLabel, maxChars);
        if (!answer) return {current, false};
        const Number n = textToNumber(answer->text());
        // The whole answer has to be a number: "12x" uses 2 of 3 characters and is refused.
        // Hexadecimal and binary pass, so "$10" is accepted as 16 if it lies within the limits.
        if (n.count == 0 || n.count != answer->length() || n.value < minimum || n.value > maximum) {
            text = std::move(answer);
            continue;
        }
        return {n.value, true};
    }
}

bool setLiveFrameSkip(int32_t value, bool isDefault, classlib::trexxComm *comm) {
    // The default entry has no number of its own, so the rate comes from the live config; if it is
    // missing there, 0 is sent.
    if (isDefault) {
        StringPtr config = emulatorFile(kLiveConfigName);
        StringPtr rate = getUaeConfigValue(config->text(), "gfx_framerate");
        value = textToNumber(rate ? rate->text() : "").value;
    }
    // Two characters hold every value the menu and a sane config give.
    StringPtr text = classlib::NewString(11);
    text->format("%ld", long(value));
    classlib::trexxMsgSent *sent = comm->sendMsg(kEmulatorPort, "FRAMERATE", text->text(), 0);
    if (!sent) return false;
    // The message stays alive until the reply has been awaited, and is deleted here afterwards.
    // False means only that it could not be sent.
    awaitEmulatorReply(comm, sent);
    delete sent;
    return true;
}

void setPerGameTarget(const char *path) {
    // The old program is released before path is copied, so path must not point into gLastProgram.
    // A null path leaves no target.
    gLastProgram.reset();
    gLastProgramArgs.reset();
    if (path) gLastProgram = classlib::CopyString(path);
    gLastConfigName.reset();
    layoutOurWindow();
    // A window whose size stays the same gets no change event: draw the new text now.
    drawWindowText();
    gEmulatorRunsDiskImage =
        Flag(path && (EndsWithNoCase(path, ".adf") || EndsWithNoCase(path, ".dms") || EndsWithNoCase(path, ".zip")));
    gEmulatorRunsAga = Flag(path && isAgaName(path));
    gEmulatorUsesOwnConfig = kTrue;
    // Follows the target and its flags, because the choices belong to the game now set.
    readPerGameMenuChoices();
    updateMenuStates();
}

StringPtr joinCmdParams(const char *command, const char *parameters) {
    if (!command) classlib::Raise("EPU", "joinCmdParams(); command=NILS");
    // Quotes are added here when needed, so a command that already has them would end up quoted
    // twice.
    if (command[0] == '"') classlib::Raise("EPU", "joinCmdParams(); command was quoted");
    // Only a command with a blank is quoted: "Work:My Game" with "-x" becomes "\"Work:My Game\"
    // -x", while "Work:Game" stays bare. The parameters are added as they stand.
    const bool blank = strchr(command, ' ') != nullptr;
    if (blank) return parameters ? classlib::strJoin({"\"", command, "\" ", parameters})
                                 : classlib::strJoin({"\"", command, "\""});
    return parameters ? classlib::strJoin({command, " ", parameters}) : classlib::CopyString(command);
}

} // namespace emulaunch
