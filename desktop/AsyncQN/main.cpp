// AsyncQN's start, settings, single instance, hook installation, the main task's queue
// of rename and relabel requests, and the shutdown.
#include "asyncqn.h"
#include "history.h"
#include "text_input.h"
#include <desktop/startup.h>
#include <exec/sysobjects.h>
#include <libraries/locale.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstdlib>

struct DOSIFace *IDOS = nullptr;
struct QuarnIFace *IQuarn = nullptr;
struct IconIFace *IIcon = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct LocaleIFace *ILocale = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace asyncqn {

Program gProgram;

namespace {

using tavro::LibraryInterface;

constexpr char kTaskName[] = "ASYNCQN";
constexpr char kTemplate[] = "NC=NOCOPY/S,ND=NODELETE/S,NTI=NOTEXTINPUT/S,BUF=BUFSIZE/N/K,PRI=PRIORITY/N/K,NOASYNC/S,NOHISTORY/S";
enum { kArgNoCopy, kArgNoDelete, kArgNoTextInput, kArgBufSize, kArgPriority, kArgNoAsync, kArgNoHistory, kArgCount };

// The icon's tool types, by the settings' long names.
void ReadToolTypes(DesktopStartup *startup, Settings &s) {
    if (startup->sm_NumArgs < 1) return;
    WBArg &me = startup->sm_ArgList[0];
    BPTR old = IDOS->CurrentDir(me.wa_Lock);
    if (DiskObject *icon = IIcon->GetDiskObject(me.wa_Name)) {
        CONST_STRPTR const *types = const_cast<CONST_STRPTR const *>(icon->do_ToolTypes);
        struct Flag {
            const char *name;
            LONG *value;
        };
        const Flag flags[] = {{"NOCOPY", &s.noCopy}, {"NODELETE", &s.noDelete}, {"NOTEXTINPUT", &s.noTextInput},
                              {"NOASYNC", &s.noAsync}, {"NOHISTORY", &s.noHistory}};
        for (const Flag &f : flags)
            if (types && IIcon->FindToolType(types, f.name)) *f.value = TRUE;
        struct Number {
            const char *name;
            LONG *value;
        };
        const Number numbers[] = {{"BUFSIZE", &s.bufferSize}, {"PRIORITY", &s.priority}};
        for (const Number &n : numbers) {
            STRPTR text = types ? IIcon->FindToolType(types, n.name) : nullptr;
            LONG value;
            if (text && IDOS->StrToLong(text, &value) > 0) *n.value = value;
        }
        IIcon->FreeDiskObject(icon);
    }
    IDOS->CurrentDir(old);
}

bool ReadShellArguments(Settings &s) {
    LONG values[kArgCount] = {};
    RDArgs *args = IDOS->ReadArgs(kTemplate, values, nullptr);
    if (!args) {
        IDOS->PrintFault(IDOS->IoErr(), nullptr);
        return false;
    }
    s.noCopy = values[kArgNoCopy];
    s.noDelete = values[kArgNoDelete];
    s.noTextInput = values[kArgNoTextInput];
    s.noAsync = values[kArgNoAsync];
    s.noHistory = values[kArgNoHistory];
    // The numbers live in the argument block: copy them out before it goes.
    if (values[kArgBufSize]) s.bufferSize = *reinterpret_cast<LONG *>(values[kArgBufSize]);
    if (values[kArgPriority]) s.priority = *reinterpret_cast<LONG *>(values[kArgPriority]);
    IDOS->FreeArgs(args);
    return true;
}

void ClampSettings(Settings &s) {
    if (s.priority < -5) s.priority = -5;
    if (s.priority > 5) s.priority = 5;
    if (s.bufferSize < 8192) s.bufferSize = 8192;
}

void InstallHooks(const Settings &s) {
    Program &p = gProgram;
    IQuarn->QuarnControl(nullptr, QNCTRL_GetCopyHook, ULONG(&p.previousCopy), QNCTRL_GetDeleteHook,
                         ULONG(&p.previousDelete), QNCTRL_GetTextInputHook, ULONG(&p.previousTextInput), TAG_DONE);
    p.copyHook.h_Entry = CopyHookEntry;
    p.deleteHook.h_Entry = DeleteHookEntry;
    p.textInputHook.h_Entry = TextInputHookEntry;
    if (!s.noCopy) IQuarn->QuarnControl(nullptr, QNCTRL_SetCopyHook, ULONG(&p.copyHook), TAG_DONE);
    if (!s.noDelete) IQuarn->QuarnControl(nullptr, QNCTRL_SetDeleteHook, ULONG(&p.deleteHook), TAG_DONE);
    if (!s.noTextInput) {
        LoadHistory();
        IQuarn->QuarnControl(nullptr, QNCTRL_SetTextInputHook, ULONG(&p.textInputHook), TAG_DONE);
    }
}

void RemoveHooks(const Settings &s) {
    Program &p = gProgram;
    if (!s.noCopy) IQuarn->QuarnControl(nullptr, QNCTRL_SetCopyHook, ULONG(p.previousCopy), TAG_DONE);
    if (!s.noDelete) IQuarn->QuarnControl(nullptr, QNCTRL_SetDeleteHook, ULONG(p.previousDelete), TAG_DONE);
    if (!s.noTextInput) IQuarn->QuarnControl(nullptr, QNCTRL_SetTextInputHook, ULONG(p.previousTextInput), TAG_DONE);
}

// Rename and relabel requests run here, one after the other; a cancel with the command
// key drops the rest of the pass.
void ServeTextInputQueue() {
    Program &p = gProgram;
    ULONG queueSignal = 1UL << p.textInputQueue->mp_SigBit;
    bool quit = false;
    while (!quit) {
        ULONG got = IExec->Wait(queueSignal | SIGBREAKF_CTRL_C);
        if (got & SIGBREAKF_CTRL_C) quit = true;
        LONG result = 0;
        while (Message *m = IExec->GetMsg(p.textInputQueue)) {
            IExec->ObtainSemaphoreShared(&p.hookGuard);
            auto *request = reinterpret_cast<TextInputRequest *>(m->mn_Node.ln_Name);
            BPTR old = IDOS->CurrentDir(request->dirLock);
            if (result != -1) result = RunTextInput(request->operation, request->name);
            IDOS->CurrentDir(old);
            IDOS->UnLock(request->dirLock);
            PoolFree(request);
            PoolFree(m);
            IExec->ReleaseSemaphore(&p.hookGuard);
        }
    }
}

// Workers outlive the hook calls that started them; what they use stays until they end.
void WaitForWorkers() {
    Program &p = gProgram;
    for (;;) {
        IExec->Forbid();
        bool idle = p.runningWorkers == 0;
        IExec->Permit();
        if (idle) return;
        IDOS->Delay(5);
    }
}

struct Libraries {
    LibraryInterface<DOSIFace> dos{"dos.library", 52};
    LibraryInterface<QuarnIFace> quarn{"quarn.library", 50};
    LibraryInterface<UtilityIFace> utility{"utility.library", 50};
    LibraryInterface<IntuitionIFace> intuition{"intuition.library", 50};
    LibraryInterface<GfxIFace> graphics{"graphics.library", 50};
    LibraryInterface<IconIFace> icon{"icon.library", 50};
    bool ok() const { return dos && quarn && utility && intuition && graphics && icon; }
};

LONG Main(STRPTR, LONG) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    DesktopStartup *startup = nullptr;
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        startup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    LONG rc = RETURN_OK;
    {
        Libraries libs;
        LibraryInterface<LocaleIFace> locale{"locale.library", 50};
        if (libs.ok()) {
            IDOS = libs.dos.get();
            IQuarn = libs.quarn.get();
            IUtility = libs.utility.get();
            IIntuition = libs.intuition.get();
            IGraphics = libs.graphics.get();
            IIcon = libs.icon.get();
            ILocale = locale.get();
            gProgram = Program();
            Settings &s = gProgram.settings;

            IExec->Forbid();
            if (Task *other = IExec->FindTask(kTaskName)) {
                IExec->Signal(other, SIGBREAKF_CTRL_C);
                IExec->Permit();
                IDOS->PutStr("AsyncQN removed.\n");
                IDOS->Flush(IDOS->Output());
            } else {
                CONST_STRPTR oldName = me->pr_Task.tc_Node.ln_Name;
                char savedName[64];
                IUtility->Strlcpy(savedName, oldName ? oldName : "", sizeof savedName);
                IExec->RenameTask(&me->pr_Task, kTaskName);
                IExec->Permit();
                IQuarn->QuarnControl(nullptr, QNCTRL_GetCopyBufferSize, ULONG(&s.bufferSize), TAG_DONE);
                bool ok = true;
                if (startup) ReadToolTypes(startup, s);
                else ok = ReadShellArguments(s);
                if (!ok) rc = RETURN_FAIL;
                ClampSettings(s);
                SetHistoryEnabled(!s.noHistory);
                Program &p = gProgram;
                IExec->InitSemaphore(&p.hookGuard);
                IExec->InitSemaphore(&p.listGuard);
                NewMinList(&p.copyOperations);
                NewMinList(&p.deleteOperations);
                if (ok)
                    p.memoryPool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_Name, ULONG("AsyncQN pool"),
                                                             ASOPOOL_MFlags, MEMF_SHARED, ASOPOOL_Puddle, 16384,
                                                             ASOPOOL_Threshold, 16384, ASOPOOL_Protected, TRUE, TAG_DONE);
                if (p.memoryPool) {
                    if (ILocale)
                        p.catalog = ILocale->OpenCatalog(nullptr, "sys/quarn.catalog", OC_BuiltInLanguage,
                                                         ULONG("ASCIIenglish"), OC_BuiltInCodeSet, 4, TAG_DONE);
                    InstallHooks(s);
                    if ((p.textInputQueue = IExec->CreateMsgPort())) {
                        ServeTextInputQueue();
                        IExec->DeleteMsgPort(p.textInputQueue);
                        p.textInputQueue = nullptr;
                    }
                    IExec->ObtainSemaphore(&p.hookGuard); // held from now on: later hook calls fail
                    RemoveHooks(s);
                    WaitForWorkers();
                    if (ILocale) ILocale->CloseCatalog(p.catalog);
                    p.catalog = nullptr;
                    FreeHistory();
                    IExec->FreeSysObject(ASOT_MEMPOOL, p.memoryPool);
                    p.memoryPool = nullptr;
                }
                IExec->RenameTask(&me->pr_Task, savedName);
            }
        }
    }
    if (startup) {
        IExec->Forbid();
        IExec->ReplyMsg(&startup->sm_Message);
    }
    return rc;
}

} // namespace
} // namespace asyncqn

TAVRO_PROGRAM(asyncqn::Main)
