// The main procedure's start-up and clean-up: the single-instance rule, the helper
// processes, the tool types, the commodity, the application icon and menu item, and the
// launcher window's closing and drawing.
#include "main_state.h"
#include "settings/config_services.h"
#include "entry.h"
#include "settings/settings.h"
#include "utilities.h"
#include "../lib/procedures/easy_menus.h"
#include "../lib/base/exception.h"
#include "../lib/paths/path.h"
#include "../lib/paths/path_queries.h"
#include "../lib/host/dos_support.h"
#include "../lib/procedures/trexx.h"
#include <desktop/desktop.h>
#include <desktop/startup.h>
#include <proto/commodities.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/graphics.h>
#include <proto/icon.h>
#include <proto/intuition.h>
#include <proto/quarn.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

namespace emulaunch {
namespace {

// Tool types: an icon's own (desktop start) or the argument words (shell start).
struct ToolTypes {
    // Owns the tool-type array that a desktop start hands out, so it stays loaded until
    // freeToolTypes().
    DiskObject *icon = nullptr;
    // Private copy of the argument line; the pointers in words point into it, so the two are
    // dropped together.
    StringPtr text;
    std::vector<STRPTR> words;
};
ToolTypes gToolTypes;

// Backs the pointer returned by displayPath(); the next call replaces it.
StringPtr gDisplayPath;

// Words of the text, each ended in place.
void ArgumentWords(char *p, std::vector<STRPTR> &out) {
    for (;;) {
        while (*p == ' ' || *p == '\t') p++;
        if (!*p || *p == '\n' || *p == '\r') break;
        char *start = p;
        // A quote counts only at the start of a word: a "b c" gives the words a and b c, while
        // x="b c" splits at the blank and keeps its quotes.
        if (*p == '"' || *p == '\'') {
            const char quote = *p++;
            start = p;
            while (*p && *p != quote && *p != '\n' && *p != '\r') p++;
        } else {
            while (*p && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r') p++;
        }
        // Saved before the terminator overwrites it, because it decides below whether the line
        // goes on.
        const char stop = *p;
        *p = 0;
        out.push_back(start);
        // Stepping past the text's own terminator would read beyond the buffer, so the loop ends
        // here.
        if (!stop || stop == '\n' || stop == '\r') break;
        p++;
    }
}

// A port for one short exchange with a helper; the destructor covers the early returns of the
// functions below.
struct TempComm {
    classlib::trexxComm *comm = new classlib::trexxComm;
    ~TempComm() { delete comm; }
    bool open() { return comm->create(nullptr, 0, nullptr).success; }
};
// Declared after the TempComm in its users, so that it is destroyed first and the message goes
// before the port it was sent from.
struct Sent {
    classlib::trexxMsgSent *msg = nullptr;
    ~Sent() { delete msg; }
};

// The path goes inside the shell's quotes escaped its way, so no character of a name can
// end the quoted text and add words of its own.
StringPtr HelperCommand(const char *sw) {
    StringPtr path = classlib::convertToTavroDosFmt(gProgramPath ? gProgramPath->text() : "");
    // With the program at SYS:C/emulaunch and the switch -DO-PATCH- this gives: Run <>Nil:
    // "SYS:C/emulaunch" -DO-PATCH-. Run detaches the helper, so the launcher does not wait for it
    // to end.
    return classlib::strJoin({"Run <>Nil: \"", path->text(), "\" ", sw});
}

// Empties the port. With onlyMessages, anything that is not an NT_MESSAGE, such as one of our own
// messages coming back as a reply, is taken off but not replied to.
void ReplyAll(MsgPort *port, bool onlyMessages) {
    while (Message *m = IExec->GetMsg(port))
        if (!onlyMessages || m->mn_Node.ln_Type == NT_MESSAGE) IExec->ReplyMsg(m);
}

// Returns normally after handing its request to a running launcher or after the event loop ends;
// failures leave by exception. Each resource is noted in the state as soon as it exists, because
// CleanUp() relies on that to undo a start that stopped halfway.
void StartUp(LoopState &s, StringPtr &file, StringPtr &arguments) {
    if (!readSettings(kSettingsFile)) {
        errorRequest("The config file \"%s\" did not contain all the required parameters (or did not exist).\n"
                     "Please reinstall %s.",
                     displayPath(kSettingsFile), kProgramName);
        classlib::Raise("ERR");
    }
    readSharedConfigState(false);

    s.launcherPort = new classlib::trexxComm;
    // Must be asked before our own port is created, or the launcher would find itself. A second
    // instance then takes an unnamed port, which it needs only to send its request and get the
    // reply.
    const bool another = s.launcherPort->portExists(kOwnPortName);
    if (!s.launcherPort->create(another ? nullptr : kOwnPortName, 0, nullptr).success) {
        errorRequest("Failed to create an TRexx port.");
        classlib::Raise("ERR");
    }
    s.launcherSignalMask = s.launcherPort->infoSignalMask();
    checkScreenModes(s.launcherPort);

    if (another) {
        Sent sent;
        if (file) {
            StringPtr line = joinCmdParams(file->text(), TextOf(arguments));
            sent.msg = s.launcherPort->sendMsg(kOwnPortName, "RUN", line->text(), 0);
        } else {
            sent.msg = s.launcherPort->sendMsg(kOwnPortName, "FRONT", nullptr, 0);
        }
        // The message is deleted at the end of this block, so the other launcher must have
        // finished with it first.
        if (sent.msg) sent.msg->waitForReply();
        return;
    }
    // Still false after the return above, which keeps CleanUp() of a second instance from stopping
    // the first one's floppy-noise process.
    s.pastSingleInstance = true;

    if (!gClassicSystemPath) {
        errorRequest("Pleasie reinstall %s.", kProgramName);
        throw classlib::eException(0);
    }
    gBasicQuarnModeOn = Flag(readBasicQuarnMode());
    startPatchProcess();
    s.patchActive = true;
    if (gSettings.floppyNoises == 2) startFloppyNoiseProcess();

    // May be null, for example when the icon cannot be loaded; the readers below then give their
    // fallbacks, and readStartVisible() turns to the program's own icon.
    STRPTR *types = getToolTypes(nullptr);
    s.toolTypesRead = true;
    const int8_t priority = int8_t(toolTypeNumber(types, "CX_PRIORITY", 0));
    readStartVisible(types);
    const char *popKey = toolTypeText(types, "CX_POPKEY", nullptr);
    gPopKey = CopyOrNil(popKey);
    const bool wantIcon = !SameText(toolTypeText(types, "APPICON", "yes"), "no");
    gWinXPos = toolTypeNumber(types, "WIN_XPOS", -1);
    gWinYPos = toolTypeNumber(types, "WIN_YPOS", -1);

    gAppPort = IExec->CreateMsgPort();
    // mp_SigBit is a bit number while waiting needs a mask: bit 20 becomes 0x100000.
    if (gAppPort) gAppSignalMask = 1u << gAppPort->mp_SigBit;

    if (gStartVisible) buildMenus(!file);

    if (gAppPort && wantIcon && gProgramPath && IIcon && IQuarn) {
        s.appIconObject = IIcon->GetDiskObject(gProgramPath->text());
        if (s.appIconObject) {
            // Without a stored position the desktop picks a free place for the icon.
            s.appIconObject->do_CurrentX = NO_ICON_POSITION;
            s.appIconObject->do_CurrentY = NO_ICON_POSITION;
            // Icon and menu item share gAppPort. The icon object has to outlive this registration,
            // so CleanUp() removes the icon before freeing the object.
            s.appIcon = IQuarn->AddAppIconA(2, 0, kProgramName, gAppPort, 0, s.appIconObject, nullptr);
        }
    }
    if (gAppPort && IQuarn) s.appMenuItem = IQuarn->AddAppMenuItemA(0, 0, kProgramName, gAppPort, nullptr);

    s.brokerPort = IExec->CreateMsgPort();
    if (s.brokerPort) {
        s.brokerSignalMask = 1u << s.brokerPort->mp_SigBit;
        NewBroker nb{NB_VERSION, kProgramName, kProgramName, "Run 68k games in E-UAE", 0, COF_SHOW_HIDE, priority,
                     s.brokerPort, 0};
        s.broker = ICommodities->CxBroker(&nb, nullptr);
    }
    if (s.broker) {
        ICommodities->ActivateCxObj(s.broker, TRUE);
        // The hot key's chain: the filter lets matching input through, the sender reports it to
        // brokerPort with ID 1, and the empty translator then swallows the event. The sender must
        // come first, or the event would be gone before it was reported.
        CxObj *filter = ICommodities->CreateCxObj(CX_FILTER, LONG(TextOf(gPopKey)), 0);
        if (filter) {
            if (CxObj *sender = ICommodities->CreateCxObj(CX_SEND, LONG(s.brokerPort), 1)) {
                ICommodities->AttachCxObj(filter, sender);
                if (CxObj *translate = ICommodities->CreateCxObj(CX_TRANSLATE, 0, 0))
                    ICommodities->AttachCxObj(filter, translate);
            }
            // A key description that cannot be parsed sets the filter's error. The filter and what
            // hangs on it are then dropped without a message, and the launcher runs on without a
            // hot key.
            if (ICommodities->CxObjError(filter) == 0) ICommodities->AttachCxObj(s.broker, filter);
            else ICommodities->DeleteCxObjAll(filter);
        }
    }

    setEmulatorRunning(s.launcherPort->portExists(kEmulatorPort), s.launcherPort);
    if (gEmulatorRunning) {
        gEmulatorRunsAga = kFalse;
        gEmulatorUsesOwnConfig = kFalse;
        try {
            // A non-empty name means a disk is in the first drive: "Work:first.adf" sets the flag,
            // an empty result clears it.
            EmulatorReply reply = sendToEmulator(s.launcherPort, "QUERY", "NAME_DF0", true);
            gEmulatorRunsDiskImage =
                Flag(reply.sent && reply.returnCode == 0 && reply.result && reply.result->length() > 0);
        } catch (const classlib::eException &e) {
            if (e.code() != 0) throw;  // an emulator that did not answer: taken as no disk
            gEmulatorRunsDiskImage = kFalse;
        }
    }
    // Comes last before the loop because the texts are moved away here, and the launch relies on
    // the emulator state found above.
    if (file) startEmulator(std::move(file), std::move(arguments), nullptr, s.launcherPort);

    runEventLoop(s);
    s.launcherPort->close();
}

// Can meet a state filled only in part, so each step tests its own resource. Registrations are
// removed before their port is emptied and deleted, so that nothing new arrives at a port that is
// going away.
void CleanUp(LoopState &s) {
    delete s.launcherPort;
    s.launcherPort = nullptr;
    closeOurWindow();
    if (s.appIcon) IQuarn->RemoveAppIcon(s.appIcon);
    if (s.appIconObject) IIcon->FreeDiskObject(s.appIconObject);
    if (s.appMenuItem) IQuarn->RemoveAppMenuItem(s.appMenuItem);
    if (gAppPort) {
        ReplyAll(gAppPort, true);
        IExec->DeleteMsgPort(gAppPort);
        gAppPort = nullptr;
        gAppSignalMask = 0;
    }
    // Takes the attached hot-key filter and its children along with the broker.
    if (s.broker) ICommodities->DeleteCxObjAll(s.broker);
    if (s.brokerPort) {
        ReplyAll(s.brokerPort, false);
        IExec->DeleteMsgPort(s.brokerPort);
    }
    if (s.toolTypesRead) freeToolTypes();
    if (s.patchActive) {
        stopPatchProcess();
        s.patchActive = false;
    }
    if (s.pastSingleInstance && gSettings.floppyNoises == 2) stopFloppyNoiseProcess();
    IDOS->Delay(10);
    gWin.text.reset();
    gDisplayPath.reset();
}

} // namespace

void emulaunch(StringPtr file, StringPtr arguments) {
    LoopState state;
    try {
        StartUp(state, file, arguments);
    } catch (...) {
        // The clean-up runs on every way out; its own failures must not hide the first.
        try {
            CleanUp(state);
        } catch (...) {
        }
        // Rethrows the start-up's exception; the one caught inside has already ended with its own
        // handler.
        throw;
    }
    CleanUp(state);
}

STRPTR *getToolTypes(const char *text) {
    if (!IIcon) return nullptr;
    if (gDesktopStartup) {
        // The first start-up argument is the program itself. Its name is relative to wa_Lock,
        // hence the change of directory around the load.
        const WBArg &self = gDesktopStartup->sm_ArgList[0];
        const BPTR old = IDOS->CurrentDir(self.wa_Lock);
        gToolTypes.icon = IIcon->GetDiskObject(reinterpret_cast<const char *>(self.wa_Name));
        IDOS->CurrentDir(old);
        return gToolTypes.icon ? gToolTypes.icon->do_ToolTypes : nullptr;
    }
    // A copy is needed because ArgumentWords() writes terminators into the text. One set is held
    // at a time, so call freeToolTypes() before asking for another.
    gToolTypes.text = classlib::CopyString(text ? text : (gArgumentLine ? gArgumentLine->text() : ""));
    gToolTypes.words.clear();
    ArgumentWords(gToolTypes.text->data(), gToolTypes.words);
    // FindToolType() expects an array that ends in a null pointer.
    gToolTypes.words.push_back(nullptr);
    return gToolTypes.words.data();
}

void freeToolTypes() {
    if (gToolTypes.icon) IIcon->FreeDiskObject(gToolTypes.icon);
    gToolTypes.icon = nullptr;
    gToolTypes.text.reset();
    gToolTypes.words.clear();
}

int32_t toolTypeNumber(STRPTR *toolTypes, const char *name, int32_t fallback) {
    if (!toolTypes || !IIcon) return fallback;
    const char *value = IIcon->FindToolType(toolTypes, name);
    LONG number = fallback;
    if (value) IDOS->StrToLong(value, &number);
    return number;
}

// The result may point into the tool types themselves and is then valid only until they are freed.
const char *toolTypeText(STRPTR *toolTypes, const char *name, const char *fallback) {
    if (!toolTypes || !IIcon) return fallback;
    const char *value = IIcon->FindToolType(toolTypes, name);
    return value ? value : fallback;
}

// With no array given it reads the program's own icon; if that cannot be loaded, gStartVisible
// keeps its value.
void readStartVisible(STRPTR *toolTypes) {
    DiskObject *icon = nullptr;
    if (!toolTypes) {
        if (!gProgramPath || !IIcon || !(icon = IIcon->GetDiskObject(gProgramPath->text()))) return;
        toolTypes = icon->do_ToolTypes;
    }
    // MatchToolValue() treats the value as alternatives split by "|", so "no|yes" also starts
    // hidden. A missing entry counts as "yes".
    gStartVisible = Flag(!IIcon->MatchToolValue(toolTypeText(toolTypes, "CX_POPUP", "yes"), "no"));
    if (icon) IIcon->FreeDiskObject(icon);
}

// Changes an existing CX_POPUP entry only; an icon without one is left as it is and the result is
// false.
bool writeStartVisible() {
    if (!gProgramPath || !IIcon) return false;
    DiskObject *icon = IIcon->GetDiskObject(gProgramPath->text());
    if (!icon) return false;
    STRPTR *entry = nullptr;
    for (STRPTR *t = icon->do_ToolTypes; t && *t; t++)
        if (strncasecmp(*t, "CX_POPUP", 8) == 0) {
            entry = t;
            break;
        }
    bool saved = false;
    if (entry) {
        char replacement[] = "CX_POPUP=YES";
        // Offset 9 is just behind the "=", so CX_POPUP=YES becomes CX_POPUP=NO within the same
        // buffer.
        if (!gStartVisible) strcpy(replacement + 9, "NO");
        // The local buffer stands in only while the icon is saved; the icon's own pointer goes
        // back before the icon is freed.
        STRPTR old = *entry;
        *entry = replacement;
        saved = IIcon->PutDiskObject(gProgramPath->text(), icon);
        *entry = old;
    }
    IIcon->FreeDiskObject(icon);
    return saved;
}

void closeOurWindow() {
    if (gWin.window) {
        // The position has to be read while the window still exists.
        gWinXPos = gWin.window->LeftEdge;
        gWinYPos = gWin.window->TopEdge;
    }
    // The drop registration refers to the window, so it goes before the window closes.
    if (gWin.appWindow) {
        IQuarn->RemoveAppWindow(gWin.appWindow);
        gWin.appWindow = nullptr;
    }
    delete gStrip;
    gStrip = nullptr;
    if (gWin.window) {
        gWin.window = closeWindowSafely(gWin.window, gWin.screenBroughtFront);
        gWin.signalMask = 0;
        gWin.title.reset();
    }
}

// Always returns null, so a caller can close and clear its pointer in one assignment.
Window *closeWindowSafely(Window *window, bool pushBack) {
    if (!window) return nullptr;
    if (pushBack) IIntuition->ScreenToBack(window->WScreen);
    // Holds off other tasks between emptying the port and closing, so no message can slip in and
    // be lost with the window.
    IExec->Forbid();
    ReplyAll(window->UserPort, true);
    IIntuition->CloseWindow(window);
    IExec->Permit();
    return nullptr;
}

void drawWindowText() {
    Window *w = gWin.window;
    if (!w || !gStrip || !w->MenuStrip) return;
    RastPort *rp = w->RPort;
    IGraphics->SetAPen(rp, 0);
    // The corners are inclusive, hence the -1: left 4 and width 100 fill columns 4 to 103.
    IGraphics->FillRastRect(rp, WORD(gWin.innerLeft), WORD(gWin.innerTop), WORD(gWin.innerLeft + gWin.innerWidth - 1),
                            WORD(gWin.innerTop + gWin.innerHeight - 1));
    IGraphics->SetAPen(rp, 1);
    IGraphics->SetBPen(rp, 0);
    // Half the spare room goes on each side: an inner width of 320 and a text width of 300 start
    // the text 10 pixels in.
    const int32_t left = gWin.innerLeft + (gWin.innerWidth - gWin.textWidth) / 2;
    int32_t top = gWin.innerTop + (gWin.innerHeight - gWin.textHeight) / 2;
    const int32_t lines = gWin.text ? int32_t(gWin.text->chainLength()) : 1;
    // The height is shared evenly by the chained lines, so 48 pixels over 6 lines step by 8; the
    // test avoids dividing by zero.
    const int32_t line = lines ? gWin.textHeight / lines : 0;
    const int32_t baseline = gWin.font ? gWin.font->tf_Baseline : 0;
    for (const classlib::EString *l = gWin.text.get(); l; l = l->next(), top += line) {
        // Text() draws from the baseline, not from the top of the line.
        IGraphics->Move(rp, left, top + baseline);
        IGraphics->Text(rp, l->text(), ULONG(l->length()));
    }
}

void startPatchProcess() { runCommand(HelperCommand(kPatchSwitch)->text()); }

void stopPatchProcess() {
    TempComm temp;
    if (!temp.open()) return;
    Sent sent;
    sent.msg = temp.comm->sendMsg(kPatchPortName, "UNPATCH", nullptr, 0);
    if (sent.msg) sent.msg->waitForReply();
    // Deleted before the port closes; clearing the pointer keeps Sent's destructor from deleting
    // it again.
    delete sent.msg;
    sent.msg = nullptr;
    temp.comm->close();
}

void startFloppyNoiseProcess() {
    TempComm temp;
    if (temp.comm->portExists(kFloppyPortName)) return;
    runCommand(HelperCommand(kFloppySwitch)->text());
    if (!temp.open()) return;
    // Run returns before the helper is ready, so its port is polled until it appears. Ctrl-C ends
    // the wait, and the helper is then not told the emulator's state.
    while (!temp.comm->portExists(kFloppyPortName)) {
        IDOS->Delay(10);
        // SetSignal() returns the old signals and clears the break flag in the same call, so one
        // break is acted on once.
        if (IExec->SetSignal(0, SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C) {
            printf("ERROR: %s\n", "User break");
            return;
        }
    }
    Sent sent;
    sent.msg = temp.comm->sendMsg(kFloppyPortName, gEmulatorRunning ? "STARTED" : "STOPPED", nullptr, 0);
    if (sent.msg) sent.msg->waitForReply();
}

void stopFloppyNoiseProcess() {
    TempComm temp;
    if (!temp.comm->portExists(kFloppyPortName) || !temp.open()) return;
    Sent sent;
    sent.msg = temp.comm->sendMsg(kFloppyPortName, "QUIT", nullptr, 0);
    if (sent.msg) sent.msg->waitForReply();
    delete sent.msg;
    sent.msg = nullptr;
    temp.comm->close();
}

// The mode is not stored as a value: the presence of the set-aside start-up file in the classic
// system is what marks it as on.
bool readBasicQuarnMode() {
    if (!gClassicSystemPath) return false;
    StringPtr path = classlib::pTavroDos::strJoinPart(gClassicSystemPath->text(), kBasicModeBackup, false);
    return classlib::ExistsAs(path->text(), 0);
}

// The pointer lasts only until the next call, so two paths in one message need a copy of the
// first.
const char *displayPath(const char *path) {
    gDisplayPath = classlib::cPath::ExportPath(path);
    return gDisplayPath ? gDisplayPath->text() : "";
}

} // namespace emulaunch
