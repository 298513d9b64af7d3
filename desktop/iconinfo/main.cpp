// iconinfo's own process: libraries, arguments, texts, the commodity, the information
// method put in the desktop's place, the optional AppIcon, and the shutdown that waits
// for every information window to close.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <desktop/quarn.h>
#include <desktop/startup.h>
#include <interfaces/commodities.h>
#include <interfaces/datatypes.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/layers.h>
#include <interfaces/locale.h>
#include <interfaces/quarn.h>
#include <interfaces/utility.h>
#include <libraries/commodities.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

// Runs the program from start to exit: Main opens the libraries, fills gProgram.arguments from the
// shell or from the icon's tool types, registers a commodity and puts ReplacementInfoMethod in
// place of the desktop's QNInfo method. It then serves commodity and AppIcon messages until
// Ctrl-C, waits for the information windows, and undoes the steps. The interface pointers below
// are shared by the whole program; Main sets them once the libraries are open, and they are good
// only while its Libraries object lives.
struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct IconIFace *IIcon = nullptr;
struct LocaleIFace *ILocale = nullptr;
struct QuarnIFace *IQuarn = nullptr;
struct GadToolsIFace *IGadTools = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct DataTypesIFace *IDataTypes = nullptr;
struct LayersIFace *ILayers = nullptr;

namespace iconinfo {

Program gProgram;

namespace {

using tavro::LibraryInterface;

// The order of the entries is the order of the argument slots and must match kKeywords. ReadArgs
// stores a nonzero value for /S, a pointer to a LONG for /N, a string for /K and a null-terminated
// array for /M. The short aliases work in the shell only.
constexpr char kTemplate[] =
    "AGS=AUTOGETSIZE/S,AGV=AUTOGETVERSION/S,AC=AUTOCLOSE/S,SDT=SHORTDATETIME/S,SLX=SCALELAYOUTX/N/K,"
    "SLY=SCALELAYOUTY/N/K,WP=WINPOS/K,SBB=SIZEBBOTTOM/S,DNI=DROPNEWICONSDATA/S,DP=DROPPLANARDATA/S,DW=DESTWIDTH/N/K,"
    "DH=DESTHEIGHT/N/K,CI=CREATEICON/K,GX=GLYPHSMITH/K,BH=BEHOLDER/K,LP=LOADPATH/K,SP=SAVEPATH/K,T=TOOLS/M,"
    "IF=ICONFIRST/S,I2I=IMAGE2ICON/K,I2IOPTS=IMAGE2ICONOPTS/K,APPICON/S,AIX=APPICONX/N/K,AIY=APPICONY/N/K,"
    "NSP=NOSHOWPOS/S,NWW=NOWORDWRAP/S";

// Long keywords by slot: tool types of the program's icon read as the same words.
const char *const kKeywords[ArgCount] = {
    "AUTOGETSIZE", "AUTOGETVERSION", "AUTOCLOSE", "SHORTDATETIME", "SCALELAYOUTX", "SCALELAYOUTY", "WINPOS",
    "SIZEBBOTTOM", "DROPNEWICONSDATA", "DROPPLANARDATA", "DESTWIDTH", "DESTHEIGHT", "CREATEICON", "GLYPHSMITH",
    "BEHOLDER", "LOADPATH", "SAVEPATH", "TOOLS", "ICONFIRST", "IMAGE2ICON", "IMAGE2ICONOPTS", "APPICON", "APPICONX",
    "APPICONY", "NOSHOWPOS", "NOWORDWRAP"};

// Variables rather than constants, because a number argument is passed around as a pointer to a
// LONG.
LONG gDestWidth = 48, gDestHeight = 48;

// What the arguments point into lives until the end of the run.
struct ArgumentStore {
    RDArgs *shell = nullptr;
    std::vector<char *> texts;
    std::vector<LONG *> numbers;
    std::vector<CONST_STRPTR> tools;
    ~ArgumentStore() {
        if (shell) IDOS->FreeArgs(shell);
        for (char *t : texts) delete[] t;
        for (LONG *n : numbers) delete n;
    }
};

// These two tests repeat the /N and /S marks of kTemplate for tool types; a slot in neither is
// taken as text.
bool IsNumberSlot(int k) {
    return k == ArgScaleLayoutX || k == ArgScaleLayoutY || k == ArgDestWidth || k == ArgDestHeight ||
           k == ArgAppIconX || k == ArgAppIconY;
}
bool IsSwitchSlot(int k) {
    return k == ArgAutoGetSize || k == ArgAutoGetVersion || k == ArgAutoClose || k == ArgShortDateTime ||
           k == ArgSizeBBottom || k == ArgDropNewIcons || k == ArgDropPlanar || k == ArgIconFirst || k == ArgAppIcon ||
           k == ArgNoShowPos || k == ArgNoWordWrap;
}

// Gives tool types the same form that ReadArgs would produce. Argument 0 is the program's own
// icon. With no arguments or no icon the defaults stay, and the result is still true.
bool ReadToolTypeArguments(DesktopStartup *startup, ArgumentStore &store) {
    if (startup->sm_NumArgs < 1) return true;
    WBArg &me = startup->sm_ArgList[0];
    BPTR old = IDOS->CurrentDir(me.wa_Lock);
    DiskObject *icon = IIcon->GetDiskObject(me.wa_Name);
    IDOS->CurrentDir(old);
    if (!icon) return true;
    for (STRPTR *t = icon->do_ToolTypes; t && *t; t++) {
        // An opening parenthesis marks a tool type that is switched off.
        if (**t == '(') continue;
        for (int k = 0; k < ArgCount; k++) {
            if (!ToolTypeMatches(*t, kKeywords[k])) continue;
            const char *eq = strchr(*t, '=');
            const char *value = eq ? eq + 1 : "";
            if (IsSwitchSlot(k)) gProgram.arguments[k] = TRUE;
            else if (IsNumberSlot(k)) {
                LONG n;
                // StrToLong returns the number of characters it used, or -1 without digits, so a
                // value that is no number leaves the default in place.
                if (IDOS->StrToLong(value, &n) > 0) {
                    store.numbers.push_back(new LONG(n));
                    gProgram.arguments[k] = LONG(store.numbers.back());
                }
            } else {
                char *copy = new char[strlen(value) + 1];
                strcpy(copy, value);
                store.texts.push_back(copy);
                if (k == ArgTools) {
                    // TOOLS=a|b in a tool type lists its programs with bars between them.
                    for (char *s = copy, *part = copy;; s++) {
                        if (*s == '|' || !*s) {
                            // Remembered first, because the next line overwrites the character.
                            // "Ed|More" becomes "Ed" and "More" in the same buffer; empty parts,
                            // as in "a||b", are left out.
                            const bool end = !*s;
                            *s = 0;
                            if (*part) store.tools.push_back(part);
                            part = s + 1;
                            if (end) break;
                        }
                    }
                } else {
                    gProgram.arguments[k] = LONG(copy);
                }
            }
            break;
        }
    }
    // The address is taken only after the last push_back, since growing the vector would move the
    // array.
    if (!store.tools.empty()) {
        store.tools.push_back(nullptr);
        gProgram.arguments[ArgTools] = LONG(store.tools.data());
    }
    IIcon->FreeDiskObject(icon);
    return true;
}

// Has to run before the arguments are read, as slots nobody sets keep these values.
void SetDefaults() {
    LONG *a = gProgram.arguments;
    a[ArgDestWidth] = LONG(&gDestWidth);
    a[ArgDestHeight] = LONG(&gDestHeight);
    a[ArgCreateIcon] = LONG("ALWAYS");
    a[ArgGlyphsmith] = LONG("Sys:Utilities/Glyphsmith");
    a[ArgBeholder] = LONG("Sys:Utilities/Beholder");
}

using InfoMethod = BOOL (*)(QuarnIFace *, BPTR, CONST_STRPTR, Screen *);

// Forbid keeps other tasks from calling the new method before previousInfoMethod holds the old
// one. The cache is cleared so that changed code or pointers are not run from stale contents.
void InstallMethod() {
    IExec->Forbid();
    gProgram.previousInfoMethod = reinterpret_cast<InfoMethod>(IExec->SetMethod(
        reinterpret_cast<Interface *>(IQuarn), offsetof(QuarnIFace, QNInfo),
        reinterpret_cast<APTR>(&ReplacementInfoMethod)));
    IExec->CacheClearU();
    IExec->Permit();
}

void RestoreMethod() {
    IExec->Forbid();
    IExec->SetMethod(reinterpret_cast<Interface *>(IQuarn), offsetof(QuarnIFace, QNInfo),
                     reinterpret_cast<APTR>(gProgram.previousInfoMethod));
    IExec->CacheClearU();
    IExec->Permit();
}

AppIcon *AddProgramAppIcon(MsgPort *port) {
    char name[109];
    Process *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // Without a usable program name, the task's name is looked up in PROGDIR:. The prefix has 8
    // characters, so 99 more and the terminator fit in the 109 bytes.
    if (!IDOS->GetProgramName(name, sizeof name) || !name[0])
        snprintf(name, sizeof name, "PROGDIR:%.99s", me->pr_Task.tc_Node.ln_Name ? me->pr_Task.tc_Node.ln_Name : "");
    DiskObject *icon = IIcon->GetDiskObject(name);
    if (!icon && !strchr(name, ':')) {
        // A name as typed in a shell: the icon beside the program.
        char beside[109];
        snprintf(beside, sizeof beside, "PROGDIR:%.99s", IDOS->FilePart(name));
        icon = IIcon->GetDiskObject(beside);
    }
    if (!icon) return nullptr;
    icon->do_CurrentX = NumberOption(ArgAppIconX, NO_ICON_POSITION);
    icon->do_CurrentY = NumberOption(ArgAppIconY, NO_ICON_POSITION);
    // The desktop's Open command would start a second copy, which removes this one.
    const TagItem tags[] = {{QNAPPICONA_SupportsOpen, FALSE}, {TAG_DONE, 0}};
    AppIcon *appIcon = IQuarn->AddAppIconA(0, 0, IDOS->FilePart(name), port, 0, icon, tags);
    IIcon->FreeDiskObject(icon);
    return appIcon;
}

// Asks the windows to close by Ctrl-C until runSemaphore can be had, then returns with it held.
// Main releases it only after RestoreMethod. The signal is repeated on each turn, so a window that
// joins the list late is asked too.
void WaitForWindows() {
    Program &p = gProgram;
    Task *me = IExec->FindTask(nullptr);
    IExec->SetTaskPri(me, -5);
    while (!IExec->AttemptSemaphore(&p.runSemaphore)) {
        IExec->ObtainSemaphore(&p.listSemaphore);
        // The cast needs the list node to be the first member of InfoWindow. In an empty list the
        // head is the sentinel with a null successor, so the loop ends at once.
        for (MinNode *n = p.infoWindows.mlh_Head; n->mln_Succ; n = n->mln_Succ)
            IExec->Signal(reinterpret_cast<InfoWindow *>(n)->task, SIGBREAKF_CTRL_C);
        IExec->ReleaseSemaphore(&p.listSemaphore);
        IDOS->Delay(1); // the host's scheduler needs a pause to let the windows run
    }
}

struct Libraries {
    LibraryInterface<DataTypesIFace> datatypes{"datatypes.library", 44};
    LibraryInterface<DOSIFace> dos{"dos.library", 40};
    LibraryInterface<CommoditiesIFace> commodities{"commodities.library", 40};
    LibraryInterface<LayersIFace> layers{"layers.library", 40};
    LibraryInterface<LocaleIFace> locale{"locale.library", 44};
    LibraryInterface<QuarnIFace> quarn{"quarn.library", 44};
    LibraryInterface<UtilityIFace> utility{"utility.library", 40};
    LibraryInterface<IntuitionIFace> intuition{"intuition.library", 40};
    LibraryInterface<GfxIFace> graphics{"graphics.library", 40};
    LibraryInterface<IconIFace> icon{"icon.library", 44};
    LibraryInterface<GadToolsIFace> gadtools{"gadtools.library", 40};
    bool ok() const { return datatypes && dos && commodities && layers && locale && quarn && utility && intuition && graphics && icon && gadtools; }
};

// Nothing refers to this string; the attribute keeps it in the program for the Version command to
// find.
const char kVersion[] __attribute__((used)) = "$VER: iconinfo 53.12 (3.6.2012)";
constexpr ULONG kAlertNoCRuntime = 0x0003800E;

LONG Main(STRPTR, LONG) {
    LibraryInterface<Interface> cRuntime{"newlib.library", 53};
    if (!cRuntime) {
        IExec->Alert(kAlertNoCRuntime);
        return RETURN_OK;
    }
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    DesktopStartup *startup = nullptr;
    // Without a CLI the program was started from the desktop, which sends a startup message to the
    // process port. It is held until the end of Main, because the argument list belongs to it.
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        startup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    {
        // This block ends before the startup message is answered, so the libraries are closed by
        // then.
        Libraries libs;
        if (libs.ok()) {
            IDOS = libs.dos.get();
            IIntuition = libs.intuition.get();
            IIcon = libs.icon.get();
            ILocale = libs.locale.get();
            IQuarn = libs.quarn.get();
            IGadTools = libs.gadtools.get();
            IUtility = libs.utility.get();
            IGraphics = libs.graphics.get();
            IDataTypes = libs.datatypes.get();
            ILayers = libs.layers.get();
            CommoditiesIFace *cx = libs.commodities.get();
            Program &p = gProgram;
            p = Program{};
            SetDefaults();
            ArgumentStore store;
            // Our replacement of the information method is native code: a 68k desktop
            // library would call it wrongly.
            bool ok = IQuarn->Data.LibBase->lib_ABIVersion != LIBABI_68K;
            if (!ok) IDOS->PutStr("Needs native quarn.library!\n");
            else if (startup) ok = ReadToolTypeArguments(startup, store);
            else ok = (store.shell = IDOS->ReadArgs(kTemplate, p.arguments, nullptr)) != nullptr;
            if (ok) ok = (p.iconImageClass = MakeIconImageClass()) != nullptr;
            if (ok) {
                LoadTexts();
                // The semaphores and the list must be ready before InstallMethod, as other tasks
                // can call the replacement from that moment on.
                IExec->InitSemaphore(&p.runSemaphore);
                IExec->InitSemaphore(&p.listSemaphore);
                IExec->NewList(reinterpret_cast<List *>(&p.infoWindows));
                MsgPort *brokerPort = IExec->CreateMsgPort();
                NewBroker nb{};
                nb.nb_Version = NB_VERSION;
                nb.nb_Name = "iconinfo";
                nb.nb_Title = "iconinfo 53.12";
                nb.nb_Descr = Text(0);
                // A second copy gets no broker and goes straight to its cleanup, while the running
                // one receives CXCMD_UNIQUE and quits. Starting the program twice therefore ends
                // it.
                nb.nb_Unique = NBU_UNIQUE | NBU_NOTIFY;
                nb.nb_Pri = 0;
                nb.nb_Port = brokerPort;
                CxObj *broker = brokerPort ? cx->CxBroker(&nb, nullptr) : nullptr;
                if (broker) {
                    // A new broker is inactive until it is switched on.
                    cx->ActivateCxObj(broker, TRUE);
                    MsgPort *appIconPort = nullptr;
                    AppIcon *appIcon = nullptr;
                    // The AppIcon is optional: if it fails, the program runs on without it. The
                    // port can then exist without an icon, so the two are checked separately at
                    // the end.
                    if (Switch(ArgAppIcon) && (appIconPort = IExec->CreateMsgPort())) appIcon = AddProgramAppIcon(appIconPort);
                    InstallMethod();
                    bool quit = false;
                    while (!quit) {
                        ULONG wait = (1UL << brokerPort->mp_SigBit) | SIGBREAKF_CTRL_C;
                        if (appIcon) wait |= 1UL << appIconPort->mp_SigBit;
                        const ULONG got = IExec->Wait(wait);
                        if (got & SIGBREAKF_CTRL_C) break;
                        while (auto *m = reinterpret_cast<CxMsg *>(IExec->GetMsg(brokerPort))) {
                            // Type and id are read before the reply, after which the message no
                            // longer belongs to this program.
                            const ULONG type = cx->CxMsgType(m);
                            const LONG id = cx->CxMsgID(m);
                            IExec->ReplyMsg(reinterpret_cast<::Message *>(m));
                            if (type != CXM_COMMAND) continue;
                            switch (id) {
                            // Disabling leaves the replaced method installed; only the flag and
                            // the broker's state change.
                            case CXCMD_DISABLE: p.commodityDisabled = TRUE; cx->ActivateCxObj(broker, FALSE); break;
                            case CXCMD_ENABLE: p.commodityDisabled = FALSE; cx->ActivateCxObj(broker, TRUE); break;
                            // Signalling itself sends these commands down the same way out as a
                            // Ctrl-C from outside: the next Wait returns and the loop ends.
                            case CXCMD_KILL: case CXCMD_UNIQUE: IExec->Signal(&me->pr_Task, SIGBREAKF_CTRL_C); break;
                            default: break;
                            }
                        }
                        if (appIcon)
                            while (::Message *m = IExec->GetMsg(appIconPort)) {
                                // Answered only after the handling, because the dropped icons'
                                // arguments belong to the message.
                                HandleDroppedIcons(reinterpret_cast<AppMessage *>(m));
                                IExec->ReplyMsg(m);
                            }
                    }
                    // The old method is put back while runSemaphore is still held, and the
                    // semaphore is released after that.
                    WaitForWindows();
                    RestoreMethod();
                    IExec->ReleaseSemaphore(&p.runSemaphore);
                    cx->DeleteCxObjAll(broker);
                    // The icon goes before its port, so no new message can arrive once the port
                    // has been emptied and is deleted.
                    if (appIcon) IQuarn->RemoveAppIcon(appIcon);
                    if (appIconPort) {
                        while (::Message *m = IExec->GetMsg(appIconPort)) IExec->ReplyMsg(m);
                        IExec->DeleteMsgPort(appIconPort);
                    }
                }
                if (brokerPort) {
                    while (::Message *m = IExec->GetMsg(brokerPort)) IExec->ReplyMsg(m);
                    IExec->DeleteMsgPort(brokerPort);
                }
                FreeTexts();
            }
            FreeIconImageClass(p.iconImageClass);
            p.iconImageClass = nullptr;
        }
    }
    if (startup) {
        // There is no matching Permit: the desktop may unload the program once it has the reply,
        // so task switching stays off until the process has ended.
        IExec->Forbid();
        IExec->ReplyMsg(&startup->sm_Message);
    }
    return RETURN_OK;
}

} // namespace
} // namespace iconinfo

TAVRO_PROGRAM(iconinfo::Main)
