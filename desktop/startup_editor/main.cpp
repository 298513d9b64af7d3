// QNStartup, the editor of the desktop's start-up list: arguments, the single-instance
// rule, the screen, start-up, the event loop and shut-down.
#include "editor.h"
#include <tavro/arg_text.h>
#include <classes/requester.h>
#include <classes/window.h>
#include <desktop/desktop.h>
#include <desktop/quarn.h>
#include <desktop/startup.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <dos/dostags.h>
#include <interfaces/asl.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/locale.h>
#include <interfaces/quarn.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <libraries/gadtools.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstdio>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct IconIFace *IIcon = nullptr;
struct LocaleIFace *ILocale = nullptr;
struct AslIFace *IAsl = nullptr;
struct QuarnIFace *IQuarn = nullptr;
struct GadToolsIFace *IGadTools = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct ListBrowserIFace *IListBrowser = nullptr;
struct QNStartupIFace *IQNStartup = nullptr;

static const char kVersion[] __attribute__((used)) = "$VER: QNStartup 53.24 (12.2.2012)";

namespace qnedit {

using tavro::LibraryInterface;

LONG ShowMessage(StartupEditor *, CONST_STRPTR title, CONST_STRPTR body, CONST_STRPTR buttons, Screen *screen, ULONG symbol) {
    LibraryInterface<RivetClassIFace> lib("requester.class", 53);
    if (!lib) return -1;
    Object *req = static_cast<Object *>(IIntuition->NewObject(lib.get()->GetClass(), nullptr, REQ_TitleText, title,
                                                              REQ_BodyText, body, REQ_GadgetText, buttons, REQ_Image,
                                                              symbol, TAG_DONE));
    if (!req) return -1;
    Screen *on = screen ? screen : IIntuition->LockPubScreen(nullptr);
    LONG answer = -1;
    if (on) {
        orRequest msg{RM_OPENREQ, nullptr, nullptr, on};
        answer = LONG(IIntuition->DoMethodA(req, reinterpret_cast<Msg>(&msg)));
        if (!screen) IIntuition->UnlockPubScreen(nullptr, on);
    }
    IIntuition->DisposeObject(req);
    return answer;
}

void Tell(StartupEditor *ed, LONG title, CONST_STRPTR body, ULONG symbol) {
    ShowMessage(ed, Str(ed, title), body, Str(ed, 28), nullptr, symbol);
}

void SetBusy(StartupEditor *ed, bool busy) {
    if (ed->window) IIntuition->SetAttrs(ed->windowObject, WA_BusyPointer, busy, TAG_DONE);
}

bool ChooseScreen(StartupEditor *ed, CONST_STRPTR ownTitle) {
    ed->screen = nullptr;
    ed->screenIsOwn = FALSE;
    if (ed->ownScreen) {
        ed->screen = IIntuition->OpenScreenTags(nullptr, SA_LikeDesktop, TRUE, SA_Title, ownTitle ? ownTitle : Str(ed, 39000), TAG_DONE);
        if (ed->screen) ed->screenIsOwn = TRUE;
        else ed->ownScreen = FALSE;
    }
    if (!ed->screen && ed->pubScreenName[0]) {
        ed->screen = IIntuition->LockPubScreen(ed->pubScreenName);
        if (!ed->screen) ed->pubScreenName[0] = 0;
    }
    if (!ed->screen) ed->screen = IIntuition->LockPubScreen(nullptr);
    return ed->screen != nullptr;
}

void ReleaseScreen(StartupEditor *ed) {
    if (!ed->screen) return;
    if (ed->screenIsOwn) IIntuition->CloseScreen(ed->screen);
    else IIntuition->UnlockPubScreen(nullptr, ed->screen);
    ed->screen = nullptr;
    ed->screenIsOwn = FALSE;
}

bool OpenWindow(StartupEditor *ed) {
    if (ed->visualInfo) IGadTools->FreeVisualInfo(ed->visualInfo);
    ed->visualInfo = IGadTools->GetVisualInfo(ed->screen, TAG_DONE);
    if (!ed->visualInfo || !IGadTools->LayoutMenus(ed->menu, ed->visualInfo, TAG_DONE)) return false;
    IIntuition->SetAttrs(ed->windowObject, WA_CustomScreen, ed->screen, WINDOW_MenuStrip, ed->menu, TAG_DONE);
    ed->window = reinterpret_cast<Window *>(IIntuition->DoMethod(ed->windowObject, WM_OPEN));
    return ed->window != nullptr;
}

namespace {

constexpr char kPortName[] = "Startup_Rendevous";
constexpr char kTemplate[] = "FROM/K,PUBSCREEN/K,SCREEN/S,SHOWHINTS/S,CREATEICONS/S";

struct Run {
    StartupEditor *ed;
    char fromFile[1024];
    DesktopStartup *startup;
    CommandLineInterface *borrowedCli; // the desktop's program path given to this process
    BPTR borrowedPath;
};

void ReadShellArguments(Run &run) {
    LONG values[5] = {};
    RDArgs *args = IDOS->ReadArgs(kTemplate, values, nullptr);
    if (!args) return; // arguments that do not match: the defaults
    StartupEditor *ed = run.ed;
    if (values[0]) IUtility->Strlcpy(run.fromFile, tavro::ArgText(values[0]), sizeof run.fromFile);
    if (values[1]) IUtility->Strlcpy(ed->pubScreenName, tavro::ArgText(values[1]), sizeof ed->pubScreenName);
    ed->ownScreen = values[2] != 0;
    ed->showHints = values[3] != 0;
    ed->createIcons = values[4] != 0;
    IDOS->FreeArgs(args);
}

void ReadToolTypes(Run &run) {
    StartupEditor *ed = run.ed;
    DesktopStartup *sm = run.startup;
    if (sm->sm_NumArgs >= 1 && sm->sm_ArgList) {
        BPTR old = IDOS->CurrentDir(sm->sm_ArgList[0].wa_Lock);
        ed->programIcon = IIcon->GetDiskObject(sm->sm_ArgList[0].wa_Name);
        IDOS->CurrentDir(old);
    }
    if (ed->programIcon && ed->programIcon->do_ToolTypes) {
        auto types = const_cast<CONST_STRPTR const *>(ed->programIcon->do_ToolTypes);
        if (CONST_STRPTR v = IIcon->FindToolType(types, "FROM")) IUtility->Strlcpy(run.fromFile, v, sizeof run.fromFile);
        if (CONST_STRPTR v = IIcon->FindToolType(types, "PUBSCREEN"))
            IUtility->Strlcpy(ed->pubScreenName, v, sizeof ed->pubScreenName);
        ed->ownScreen = IIcon->FindToolType(types, "SCREEN") != nullptr;
        ed->showHints = IIcon->FindToolType(types, "SHOWHINTS") != nullptr;
        ed->createIcons = IIcon->FindToolType(types, "CREATEICONS") != nullptr;
    }
    if (sm->sm_NumArgs >= 2 && sm->sm_ArgList[1].wa_Lock &&
        IDOS->NameFromLock(sm->sm_ArgList[1].wa_Lock, run.fromFile, sizeof run.fromFile))
        IDOS->AddPart(run.fromFile, sm->sm_ArgList[1].wa_Name, sizeof run.fromFile);
    // Command searches from here find tools along the desktop's path.
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    if (!me->pr_CLI && IQuarn->QuarnControl(nullptr, QNCTRL_DuplicateSearchPath, &run.borrowedPath, TAG_DONE)) {
        run.borrowedCli = static_cast<CommandLineInterface *>(IDOS->AllocDosObject(DOS_CLI, nullptr));
        if (run.borrowedCli) {
            run.borrowedCli->cli_CommandDir = run.borrowedPath;
            me->pr_CLI = MKBADDR(run.borrowedCli);
        }
    }
}

void ReturnBorrowedCli(Run &run) {
    if (run.borrowedCli) {
        reinterpret_cast<Process *>(IExec->FindTask(nullptr))->pr_CLI = 0;
        run.borrowedCli->cli_CommandDir = 0;
        IDOS->FreeDosObject(DOS_CLI, run.borrowedCli);
    }
    if (run.borrowedPath) IQuarn->QuarnControl(nullptr, QNCTRL_FreeSearchPath, run.borrowedPath, TAG_DONE);
}

void LoadFirstList(Run &run) {
    StartupEditor *ed = run.ed;
    DetachList(ed);
    if (!IQNStartup->LoadStartupPrefs(ed->window, &ed->modules, &ed->flags, run.fromFile)) {
        if (run.fromFile[0]) {
            char text[1536];
            snprintf(text, sizeof text, Str(ed, 39024), run.fromFile);
            Tell(ed, 39001, text, SymbolInfo);
        }
        if (!IQNStartup->LoadStartupPrefs(ed->window, &ed->modules, &ed->flags, nullptr))
            ed->flags |= QNSF_SHOWPROGRESSWINDOW;
    }
    AttachList(ed);
    SetOptionBoxes(ed);
}

void Reopen(StartupEditor *ed) {
    if (ed->window) return;
    if (!ed->screen && !ChooseScreen(ed)) return;
    OpenWindow(ed);
}

void ToFront(StartupEditor *ed) {
    if (!ed->window) return;
    IIntuition->ScreenToFront(ed->screen);
    IIntuition->WindowToFront(ed->window);
    IIntuition->ActivateWindow(ed->window);
}

// Answers true when the editor is to end.
bool HandleWindow(StartupEditor *ed) {
    ULONG result;
    WORD code = 0;
    while (ed->windowObject && (result = IIntuition->DoMethod(ed->windowObject, WM_HANDLEINPUT, &code)) != WMHI_LASTMSG) {
        switch (result & WMHI_CLASSMASK) {
        case WMHI_CLOSEWINDOW: return true;
        case WMHI_GADGETUP:
            switch (result & WMHI_GADGETMASK) {
            case GadList: ListClicked(ed); break;
            case GadProgress: ProgressToggled(ed, code != 0); break;
            case GadRemove: RemoveModule(ed); break;
            case GadInfo: ShowInformation(ed); break;
            case GadAdd: AddByRequester(ed); break;
            case GadTransparent: TransparencyToggled(ed, code != 0); break;
            case GadSave:
                if (Save(ed)) return true;
                break;
            case GadCancel: return true;
            default: break;
            }
            break;
        case WMHI_MENUPICK: {
            for (UWORD number = UWORD(result & WMHI_MENUMASK); number != MENUNULL;) {
                MenuItem *item = IIntuition->ItemAddress(ed->menu, number);
                if (!item) break;
                const UWORD next = item->NextSelect;
                const ULONG action = ULONG(GTMENUITEM_USERDATA(item));
                if (MenuAction(ed, action)) return true;
                if (action == 9) break; // the strip was built again with the window
                number = next;
            }
            break;
        }
        case WMHI_ICONIFY:
            ReleaseScreen(ed);
            IIntuition->SetAttrs(ed->windowObject, WA_CustomScreen, 0, TAG_DONE);
            IIntuition->DoMethod(ed->windowObject, WM_ICONIFY);
            ed->window = nullptr;
            return false;
        case WMHI_UNICONIFY:
            Reopen(ed);
            return false;
        default: break;
        }
    }
    return false;
}

void HandleAppPort(StartupEditor *ed) {
    while (auto *msg = reinterpret_cast<AppMessage *>(IExec->GetMsg(ed->appPort))) {
        if (msg->am_Type == AMTYPE_APPICON) {
            Reopen(ed);
            if (msg->am_NumArgs > 0) DropIcons(ed, msg);
        } else if (msg->am_Type == AMTYPE_APPWINDOW) {
            DropIcons(ed, msg);
        }
        IExec->ReplyMsg(&msg->am_Message);
    }
}

void EventLoop(StartupEditor *ed) {
    for (bool done = false; !done;) {
        ULONG windowSignals = 0;
        IIntuition->GetAttr(WINDOW_SigMask, ed->windowObject, &windowSignals);
        const ULONG appSignal = 1UL << ed->appPort->mp_SigBit;
        const ULONG rendezvousSignal = 1UL << ed->rendezvousPort->mp_SigBit;
        const ULONG got = IExec->Wait(windowSignals | appSignal | rendezvousSignal);
        if (got & appSignal) HandleAppPort(ed);
        if (got & rendezvousSignal) {
            while (Message *m = IExec->GetMsg(ed->rendezvousPort)) IExec->FreeVec(m);
            Reopen(ed);
            ToFront(ed);
        }
        if (got & windowSignals) done = HandleWindow(ed);
    }
}

// The public port that makes this the one editor, or NULL when another editor has it:
// that one is then told to come to the front. Looked for and made under one Forbid, so
// two editors started together cannot both miss each other.
MsgPort *ClaimRendezvous(bool *otherRuns) {
    IExec->Forbid();
    MsgPort *port = IExec->FindPort(kPortName);
    *otherRuns = port != nullptr;
    if (port) {
        if (auto *m = static_cast<Message *>(IExec->AllocVec(sizeof(Message), MEMF_PUBLIC | MEMF_CLEAR))) {
            m->mn_Length = sizeof(Message);
            IExec->PutMsg(port, m);
        }
        port = nullptr;
    } else if ((port = IExec->CreateMsgPort())) {
        port->mp_Node.ln_Name = const_cast<STRPTR>(kPortName);
        IExec->AddPort(port);
    }
    IExec->Permit();
    return port;
}

struct Libraries {
    LibraryInterface<DOSIFace> dos{"dos.library", 53};
    LibraryInterface<IntuitionIFace> intuition{"intuition.library", 53};
    LibraryInterface<IconIFace> icon{"icon.library", 53};
    LibraryInterface<LocaleIFace> locale{"locale.library", 53};
    LibraryInterface<AslIFace> asl{"asl.library", 53};
    LibraryInterface<QuarnIFace> quarn{"quarn.library", 53};
    LibraryInterface<GadToolsIFace> gadtools{"gadtools.library", 53};
    LibraryInterface<UtilityIFace> utility{"utility.library", 53};
    LibraryInterface<RivetClassIFace> window{"window.class", 53}, requester{"requester.class", 53},
        layout{"gadgets/layout.gadget", 53}, button{"gadgets/button.gadget", 53},
        checkbox{"gadgets/checkbox.gadget", 53}, space{"gadgets/space.gadget", 53}, label{"images/label.image", 53};
    LibraryInterface<ListBrowserIFace> listbrowser{"gadgets/listbrowser.gadget", 53};
    bool ok() const {
        return dos && intuition && icon && asl && quarn && gadtools && utility && window && requester && layout && button &&
               checkbox && space && label && listbrowser;
    }
};

LONG Main(STRPTR, LONG) {
    LibraryInterface<QNStartupIFace> qnstartup(QNSTARTUPNAME, QNSTARTUP_VERSION);
    if (!qnstartup) return RETURN_FAIL;
    IQNStartup = qnstartup.get();
    Libraries libs;
    if (!libs.ok()) return RETURN_FAIL;
    IDOS = libs.dos.get();
    IIntuition = libs.intuition.get();
    IIcon = libs.icon.get();
    ILocale = libs.locale.get();
    IAsl = libs.asl.get();
    IQuarn = libs.quarn.get();
    IGadTools = libs.gadtools.get();
    IUtility = libs.utility.get();
    IListBrowser = libs.listbrowser.get();

    Run run{};
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        run.startup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    auto finish = [&](LONG rc) {
        if (run.startup) {
            IExec->Forbid();
            IExec->ReplyMsg(&run.startup->sm_Message);
        }
        return rc;
    };
    auto *ed = static_cast<StartupEditor *>(IExec->AllocVec(sizeof(StartupEditor), MEMF_CLEAR));
    if (!ed) return finish(RETURN_FAIL);
    run.ed = ed;
    ed->selectedPen = -1;
    IExec->NewList(&ed->modules);
    bool otherRuns = false;
    ed->rendezvousPort = ClaimRendezvous(&otherRuns);
    if (otherRuns) {
        IExec->FreeVec(ed);
        return finish(RETURN_OK);
    }
    if (run.startup) ReadToolTypes(run);
    else ReadShellArguments(run);
    ed->classes = Classes{libs.window.get()->GetClass(), libs.requester.get()->GetClass(), libs.layout.get()->GetClass(),
                          libs.button.get()->GetClass(), libs.checkbox.get()->GetClass(),
                          libs.listbrowser.get()->GetClass(), libs.space.get()->GetClass(), libs.label.get()->GetClass()};
    ed->appPort = IExec->CreateMsgPort();
    IUtility->Strlcpy(ed->addDrawer, "SYS:Utilities", sizeof ed->addDrawer);
    if (ed->rendezvousPort && ed->appPort) {
        if (ILocale) {
            ed->locale = ILocale->OpenLocale(nullptr);
            ed->catalog = ILocale->OpenCatalog(ed->locale, "sys/prefs.catalog", OC_BuiltInLanguage, "english", TAG_DONE);
        }
        if (ChooseScreen(ed) && (ed->windowObject = BuildWindow(ed)) && OpenWindow(ed)) {
            IIntuition->ScreenToFront(ed->screen);
            LoadFirstList(run);
            EventLoop(ed);
        }
    }
    if (ed->windowObject) IIntuition->DisposeObject(ed->windowObject);
    FreeModules(ed);
    FreeWindowParts(ed);
    ReleaseScreen(ed);
    if (ed->appPort) {
        while (Message *m = IExec->GetMsg(ed->appPort)) IExec->ReplyMsg(m);
        IExec->DeleteMsgPort(ed->appPort);
    }
    if (ed->rendezvousPort) {
        while (Message *m = IExec->GetMsg(ed->rendezvousPort)) IExec->FreeVec(m);
        IExec->RemPort(ed->rendezvousPort);
        IExec->DeleteMsgPort(ed->rendezvousPort);
    }
    if (ILocale) {
        if (ed->catalog) ILocale->CloseCatalog(ed->catalog);
        if (ed->locale) ILocale->CloseLocale(ed->locale);
    }
    if (ed->programIcon) IIcon->FreeDiskObject(ed->programIcon);
    ReturnBorrowedCli(run);
    IExec->FreeVec(ed);
    return finish(RETURN_OK);
}

} // namespace
} // namespace qnedit

TAVRO_PROGRAM(qnedit::Main)
