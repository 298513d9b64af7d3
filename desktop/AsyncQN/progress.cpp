// The progress window of a copy or delete operation, served by a small process of its
// own so that it answers while the worker waits in the file system; and the requesters.
#include "asyncqn.h"
#include <classes/window.h>
#include <devices/timer.h>
#include <dos/dostags.h>
#include <gadgets/fuelgauge.h>
#include <gadgets/layout.h>
#include <interfaces/rivet.h>
#include <intuition/intuition.h>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace asyncqn {

TAVRO_PACK_BEGIN
struct ProgressGauge {
    Message startMessage; // the process's start message; never replied
    Task *process;        // cleared by the process as its last act
    TimeRequest timer;
    MsgPort timerPort;
    SignalSemaphore guard;
    LONG value, maximum;
    Object *windowObject;
    Object *gaugeObject;
    Window *window;
    char text[1024];
    UWORD textChanged, aborted, busy, valueChanged;
    Library *classBases[4];
    RivetClassIFace *classes[4];
};
TAVRO_PACK_END

namespace {

constexpr CONST_STRPTR kTitle = "ASyncQN";
enum { kWindowClass, kButtonClass, kLayoutClass, kGaugeClass };
const char *const kClassNames[] = {"window.class", "gadgets/button.gadget", "gadgets/layout.gadget",
                                   "gadgets/fuelgauge.gadget"};

void CloseClasses(ProgressGauge *g) {
    for (int i = 0; i < 4; i++) {
        if (g->classes[i]) IExec->DropInterface(reinterpret_cast<Interface *>(g->classes[i]));
        if (g->classBases[i]) IExec->CloseLibrary(g->classBases[i]);
        g->classes[i] = nullptr;
        g->classBases[i] = nullptr;
    }
}

bool OpenClasses(ProgressGauge *g) {
    for (int i = 0; i < 4; i++) {
        g->classBases[i] = IExec->OpenLibrary(kClassNames[i], 50);
        if (g->classBases[i])
            g->classes[i] = reinterpret_cast<RivetClassIFace *>(IExec->GetInterface(g->classBases[i], "main", 1, nullptr));
        if (!g->classes[i]) {
            CloseClasses(g);
            return false;
        }
    }
    return true;
}

bool OpenGaugeWindow(ProgressGauge *g) {
    if (!OpenClasses(g)) return false;
    Screen *screen = IIntuition->LockPubScreen("Quarn");
    if (screen) {
        g->gaugeObject = static_cast<Object *>(IIntuition->NewObject(g->classes[kGaugeClass]->GetClass(), nullptr, TAG_DONE));
        Object *cancel = static_cast<Object *>(IIntuition->NewObject(
            g->classes[kButtonClass]->GetClass(), nullptr, GA_Text, ULONG(CatalogText(29)), GA_RelVerify, TRUE, TAG_DONE));
        Object *layout = nullptr;
        if (g->gaugeObject && cancel)
            layout = static_cast<Object *>(IIntuition->NewObject(g->classes[kLayoutClass]->GetClass(), nullptr,
                                                                 LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild,
                                                                 ULONG(g->gaugeObject), LAYOUT_AddChild, ULONG(cancel), TAG_DONE));
        if (!layout) {
            if (g->gaugeObject) IIntuition->DisposeObject(g->gaugeObject);
            if (cancel) IIntuition->DisposeObject(cancel);
        } else {
            g->windowObject = static_cast<Object *>(IIntuition->NewObject(
                g->classes[kWindowClass]->GetClass(), nullptr, WA_Width, screen->Width * 30 / 100, WA_Title, ULONG(g->text),
                WA_DragBar, TRUE, WA_DepthGadget, TRUE, WA_SimpleRefresh, TRUE, WA_PubScreen, ULONG(screen),
                WINDOW_Position, WPOS_CENTERSCREEN, WINDOW_Layout, ULONG(layout), TAG_DONE));
            if (!g->windowObject) IIntuition->DisposeObject(layout);
            else if (!(g->window = reinterpret_cast<Window *>(IIntuition->IDoMethod(g->windowObject, WM_OPEN)))) {
                IIntuition->DisposeObject(g->windowObject);
                g->windowObject = nullptr;
            }
        }
        IIntuition->UnlockPubScreen(nullptr, screen);
    }
    if (!g->windowObject) {
        g->gaugeObject = nullptr;
        CloseClasses(g);
        return false;
    }
    return true;
}

// The formats take only 32-bit arguments (texts and numbers).
template <size_t N> void CollectArgs(ULONG (&out)[N], va_list ap) {
    for (size_t i = 0; i < N; i++) out[i] = va_arg(ap, ULONG);
}

void StartTimer(ProgressGauge *g, ULONG seconds) {
    g->timer.Request.io_Command = TR_ADDREQUEST;
    g->timer.Time.Seconds = seconds;
    g->timer.Time.Microseconds = 0;
    IExec->SendIO(&g->timer.Request);
}

LONG GaugeProcess(STRPTR, LONG, struct ExecBase *) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    IExec->WaitPort(&me->pr_MsgPort);
    auto *g = reinterpret_cast<ProgressGauge *>(IExec->GetMsg(&me->pr_MsgPort));
    g->timerPort.mp_Node.ln_Type = NT_MSGPORT;
    g->timerPort.mp_Flags = PA_SIGNAL;
    g->timerPort.mp_SigBit = 13; // Ctrl-D
    g->timerPort.mp_SigTask = &me->pr_Task;
    IExec->NewList(&g->timerPort.mp_MsgList);
    g->timer.Request.io_Message.mn_ReplyPort = &g->timerPort;
    g->timer.Request.io_Message.mn_Length = sizeof g->timer;
    bool timerOpen = IExec->OpenDevice("timer.device", UNIT_VBLANK, &g->timer.Request, 0) == 0;
    bool quit = false, timing = false;
    if (!timerOpen) {
        IExec->Wait(SIGBREAKF_CTRL_C);
        quit = true;
    } else {
        StartTimer(g, 2);
        timing = true;
    }
    while (!quit) {
        ULONG windowSignal = 0;
        if (g->windowObject) IIntuition->GetAttr(WINDOW_SigMask, g->windowObject, &windowSignal);
        ULONG got = IExec->Wait(SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D | SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F | windowSignal);
        if (got & SIGBREAKF_CTRL_C) {
            quit = true;
            if (timing) {
                if (!IExec->CheckIO(&g->timer.Request)) IExec->AbortIO(&g->timer.Request);
                IExec->WaitIO(&g->timer.Request);
                timing = false;
            }
        }
        if ((got & SIGBREAKF_CTRL_D) && timing && IExec->CheckIO(&g->timer.Request)) {
            IExec->WaitIO(&g->timer.Request);
            timing = false;
            IExec->ObtainSemaphoreShared(&g->guard);
            bool ready = !g->busy && g->valueChanged;
            IExec->ReleaseSemaphore(&g->guard);
            if (!quit && !(ready && OpenGaugeWindow(g))) {
                StartTimer(g, 1);
                timing = true;
            }
            if (g->windowObject) got |= SIGBREAKF_CTRL_E | SIGBREAKF_CTRL_F;
        }
        if ((got & SIGBREAKF_CTRL_E) && g->windowObject) {
            IExec->ObtainSemaphoreShared(&g->guard);
            IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(g->gaugeObject), g->window, nullptr, FUELGAUGE_Max,
                                       g->maximum, FUELGAUGE_Level, g->value, TAG_DONE);
            if (g->textChanged) {
                IIntuition->SetWindowTitles(g->window, g->text, reinterpret_cast<CONST_STRPTR>(-1));
                g->textChanged = 0;
            }
            IExec->ReleaseSemaphore(&g->guard);
        }
        if ((got & SIGBREAKF_CTRL_F) && g->windowObject) {
            IExec->ObtainSemaphoreShared(&g->guard);
            IIntuition->SetAttrs(g->windowObject, WA_BusyPointer, g->busy || g->aborted, TAG_DONE);
            IExec->ReleaseSemaphore(&g->guard);
        }
        if ((got & windowSignal) && g->windowObject) {
            ULONG result;
            WORD code;
            while ((result = IIntuition->IDoMethod(g->windowObject, WM_HANDLEINPUT, ULONG(&code))) != WMHI_LASTMSG) {
                if ((result & WMHI_CLASSMASK) == WMHI_GADGETUP) {
                    g->aborted = 1;
                    IIntuition->SetAttrs(g->windowObject, WA_BusyPointer, TRUE, TAG_DONE);
                }
            }
        }
    }
    if (timerOpen) IExec->CloseDevice(&g->timer.Request);
    if (g->windowObject) IIntuition->DisposeObject(g->windowObject);
    g->windowObject = nullptr;
    CloseClasses(g);
    IExec->Forbid();
    g->process = nullptr;
    return 0;
}

} // namespace

ProgressGauge *ProgressOpen() {
    auto *g = static_cast<ProgressGauge *>(IExec->AllocVec(sizeof(ProgressGauge), MEMF_SHARED | MEMF_CLEAR));
    if (!g) return nullptr;
    IExec->InitSemaphore(&g->guard);
    g->startMessage.mn_Node.ln_Type = NT_MESSAGE;
    g->startMessage.mn_Length = 1232;
    Process *proc = IDOS->CreateNewProcTags(NP_Entry, ULONG(GaugeProcess), NP_Name, ULONG("AsyncQN Gauge"), NP_Child,
                                            TRUE, TAG_DONE);
    if (!proc) {
        IExec->FreeVec(g);
        return nullptr;
    }
    g->process = &proc->pr_Task;
    IExec->PutMsg(&proc->pr_MsgPort, &g->startMessage);
    return g;
}

void ProgressUpdate(ProgressGauge *g, LONG value, LONG maximum, CONST_STRPTR format, ...) {
    IExec->ObtainSemaphore(&g->guard);
    if (format) {
        ULONG args[4];
        va_list ap;
        va_start(ap, format);
        CollectArgs(args, ap);
        va_end(ap);
        IUtility->VSNPrintf(g->text, sizeof g->text, format, args);
        g->textChanged = 1;
    }
    g->valueChanged = 1;
    g->value = value;
    g->maximum = maximum;
    IExec->ReleaseSemaphore(&g->guard);
    IExec->Signal(g->process, SIGBREAKF_CTRL_E);
}

void ProgressSetBusy(ProgressGauge *g, bool on) {
    if (!g) return;
    IExec->ObtainSemaphore(&g->guard);
    g->busy = on;
    IExec->Signal(g->process, SIGBREAKF_CTRL_F);
    IExec->ReleaseSemaphore(&g->guard);
    // Returns only after an update already running has finished.
    IExec->ObtainSemaphore(&g->guard);
    IExec->ReleaseSemaphore(&g->guard);
}

bool ProgressAborted(ProgressGauge *g) { return g && g->aborted; }

void ProgressClose(ProgressGauge *g) {
    if (!g) return;
    IExec->Signal(g->process, SIGBREAKF_CTRL_C);
    while (g->process) IDOS->Delay(25);
    IExec->FreeVec(g);
}

namespace {

LONG Requester(CONST_STRPTR format, CONST_STRPTR buttons, ULONG image, bool inactive, const ULONG *args) {
    return IDOS->TimedDosRequesterTags(TDR_TitleString, ULONG(kTitle), TDR_FormatString, ULONG(format),
                                       TDR_GadgetString, ULONG(buttons), TDR_ImageType, image, TDR_Inactive, inactive,
                                       TDR_CharSet, gProgram.catalog ? ULONG(gProgram.catalog->cat_CodeSet) : 0,
                                       TDR_ArgArray, ULONG(args), TAG_DONE);
}


} // namespace

LONG AskUser(bool inactive, ProgressGauge *gauge, CONST_STRPTR format, CONST_STRPTR buttons, ...) {
    ULONG args[4];
    va_list ap;
    va_start(ap, buttons);
    CollectArgs(args, ap);
    va_end(ap);
    ProgressSetBusy(gauge, true);
    LONG answer = Requester(format, buttons, TDRIMAGE_QUESTION, inactive, args);
    ProgressSetBusy(gauge, false);
    return answer;
}

LONG ReportFailure(ProgressGauge *gauge, CONST_STRPTR format, CONST_STRPTR buttons, CONST_STRPTR name, LONG error) {
    char text[82];
    if (error == kBreak || IDOS->Fault(error, nullptr, text, sizeof text) <= 0) return 0;
    return AskUser(true, gauge, format, buttons ? buttons : CatalogText(30), ULONG(name), ULONG(text), ULONG(""), 0UL);
}

void ShowHookError(CONST_STRPTR format, ...) {
    ULONG args[4];
    va_list ap;
    va_start(ap, format);
    CollectArgs(args, ap);
    va_end(ap);
    Requester(format, CatalogText(30), TDRIMAGE_ERROR, false, args);
}

} // namespace asyncqn
