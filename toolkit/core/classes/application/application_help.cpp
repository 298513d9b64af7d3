// The hypertext help viewer: one per application, kept open for the file it shows and
// told which node to show.
#include "classes/application/application.h"
#include <dos/dos.h>
#include <interfaces/tavroguide.h>
#include <stdio.h>
#include <string.h>
#include <kel/ids/application.h>
#include <kel/ids/window.h>

namespace {

constexpr ULONG kHelpLibraryVersion = 34;
// How long a starting viewer may take to report, in ticks of 1/50 s.
constexpr LONG kStartupWaitTicks = 250;
// Passed as the window argument of AppShowHelp, this picks the screen of the first window that has
// one. Zero leaves the viewer's screen null, and any other value is taken as a window object's
// address.
constexpr LONG kFirstScreenWindow = -1;

// If the interface can't be had, the library base stays open, so a later call retries only
// GetInterface. CloseHelpLibrary releases whichever of the two exist.
bool OpenHelpLibrary(ApplicationData *d) {
    if (d->helpIface) return true;
    if (!d->helpBase) d->helpBase = IExec->OpenLibrary("tavroguide.library", kHelpLibraryVersion);
    if (d->helpBase)
        d->helpIface = reinterpret_cast<TavroGuideIFace *>(IExec->GetInterface(d->helpBase, "main", 1, nullptr));
    return d->helpIface != nullptr;
}

struct Screen *ScreenOf(Object *w) {
    ULONG s = 0;
    IIntuition->GetAttr(KELA_Window_Screen, w, &s);
    return reinterpret_cast<struct Screen *>(s);
}

struct Screen *HelpScreen(ApplicationData *d, LONG window) {
    if (window == kFirstScreenWindow) {
        struct Screen *found = nullptr;
        ForEachWindow(d, [&](Object *w) {
            if (!found) found = ScreenOf(w);
        });
        return found;
    }
    return window ? ScreenOf(reinterpret_cast<Object *>(window)) : nullptr;
}

// Waits for the viewer's first report, which has to be its start-up message.
bool ViewerStarted(ApplicationData *d) {
    for (LONG t = 0; t < kStartupWaitTicks && !(IExec->SetSignal(0, 0) & d->helpSignal); t++) IDOS->Delay(1);
    // The signal is cleared before the messages are read, so a report that arrives during the loop
    // sets it again and isn't lost to the next wait.
    IExec->SetSignal(0, d->helpSignal);
    bool started = false;
    while (TavroGuideMsg *m = d->helpIface->GetTavroGuideMsg(d->helpHandle)) {
        if (m->tgm_Type == TGMT_Startup) started = true;
        d->helpIface->ReplyTavroGuideMsg(m);
    }
    return started;
}

// Keeps its own copy of the file name in helpFileOpen, because AppShowHelp later compares it with
// the requested file. The application sleeps throughout, as ViewerStarted can block for up to 250
// ticks, or 5 seconds.
void OpenViewer(Object *app, ApplicationData *d, LONG window, CONST_STRPTR file) {
    ULONG length = strlen(file);
    d->helpFileOpen = static_cast<STRPTR>(IExec->AllocVecPooled(d->pool, length + 1));
    if (d->helpFileOpen) memcpy(d->helpFileOpen, file, length + 1);
    IIntuition->SetAttrs(app, KELA_Application_Sleep, TRUE, TAG_DONE);
    if (d->helpFileOpen && OpenHelpLibrary(d)) {
        NewTavroGuide viewer{};
        viewer.ntg_Name = d->helpFileOpen;
        viewer.ntg_Screen = HelpScreen(d, window);
        d->helpHandle = d->helpIface->OpenTavroGuideAsync(&viewer, TAG_DONE);
        if (d->helpHandle) {
            d->helpSignal = d->helpIface->TavroGuideSignal(d->helpHandle);
            if (!ViewerStarted(d)) CloseHelpViewer(d);
        }
    }
    // Frees the name copy when the library or the viewer didn't open. After a failed start-up
    // everything is already cleared, and this call then does nothing.
    if (!d->helpHandle) CloseHelpViewer(d);
    IIntuition->SetAttrs(app, KELA_Application_Sleep, FALSE, TAG_DONE);
}

} // namespace

// Can be called in any state: each resource is tested first and its field cleared, so a second
// call finds nothing to release.
void CloseHelpViewer(ApplicationData *d) {
    if (d->helpHandle) d->helpIface->CloseTavroGuide(d->helpHandle);
    d->helpHandle = nullptr;
    d->helpSignal = 0;
    if (d->helpFileOpen) IExec->FreeVecPooled(d->pool, d->helpFileOpen);
    d->helpFileOpen = nullptr;
}

// CloseHelpViewer must have run before this, since closing an open viewer goes through helpIface.
void CloseHelpLibrary(ApplicationData *d) {
    if (d->helpIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->helpIface));
    if (d->helpBase) IExec->CloseLibrary(d->helpBase);
    d->helpIface = nullptr;
    d->helpBase = nullptr;
}

// The messages are replied to without being looked at; the answer only tells whether any came.
bool HelpViewerMessages(ApplicationData *d) {
    if (!d->helpHandle) return false;
    bool any = false;
    while (TavroGuideMsg *m = d->helpIface->GetTavroGuideMsg(d->helpHandle)) {
        d->helpIface->ReplyTavroGuideMsg(m);
        any = true;
    }
    return any;
}

ULONG AppShowHelp(Object *app, LONG window, CONST_STRPTR file, CONST_STRPTR node) {
    ApplicationData *d = AppData(app);
    if (!file) file = d->helpFile;
    if (!node) node = "";
    if (!file) return 0;
    // A live handle implies a name copy, since OpenViewer opens nothing without one. The
    // comparison ignores case, so a different spelling of the same name keeps the viewer.
    if (d->helpHandle && IUtility->Stricmp(d->helpFileOpen, file) != 0) CloseHelpViewer(d);
    if (!d->helpHandle) OpenViewer(app, d, window, file);
    if (!d->helpHandle) return 0;
    // The fixed part, LINK, a space, two quotes and the terminator, takes 8 bytes, so 10 is
    // enough. For the node "main" the size is 14 and 12 bytes are used.
    ULONG size = strlen(node) + 10;
    auto *command = static_cast<STRPTR>(IExec->AllocVecPooled(d->pool, size));
    if (!command) {
        IIntuition->DisplayBeep(nullptr);
        return 0;
    }
    snprintf(command, size, "LINK \"%s\"", node);
    d->helpIface->SendTavroGuideCmd(d->helpHandle, command, TAG_DONE);
    IExec->FreeVecPooled(d->pool, command);
    return 0;
}
