// The application's registration with the platform's application library while it is
// iconified (setting 221), and the requests that come in through it.
#include "classes/application/application.h"
#include <interfaces/application.h>
#include <libraries/application.h>
#include <string.h>
#include <kel/ids/application.h>

// Ends with both library and interface or with neither, so the other functions need only test
// appLibIface.
void OpenApplicationLibrary(ApplicationData *d) {
    d->appLibBase = IExec->OpenLibrary("application.library", 53);
    if (d->appLibBase)
        d->appLibIface = reinterpret_cast<ApplicationIFace *>(IExec->GetInterface(d->appLibBase, "application", 2, nullptr));
    if (!d->appLibIface && d->appLibBase) {
        IExec->CloseLibrary(d->appLibBase);
        d->appLibBase = nullptr;
    }
}

// The interface is dropped before its library is closed. Clearing the fields makes a repeated call
// do nothing.
void CloseApplicationLibrary(ApplicationData *d) {
    if (d->appLibIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->appLibIface));
    if (d->appLibBase) IExec->CloseLibrary(d->appLibBase);
    d->appLibIface = nullptr;
    d->appLibBase = nullptr;
}

// Under the title, with the icon shown while iconified.
void RegisterWhileIconified(ApplicationData *d, struct DiskObject *icon) {
    // A positive ID means already registered. Registering again would overwrite the only record of
    // the first ID, and that one could no longer be unregistered.
    if (!d->appLibIface || d->appRegistration > 0) return;
    ApplicationIconInfo iconInfo{APPICONT_DiskObject, icon};
    LONG id = LONG(d->appLibIface->RegisterApplication(d->title, APPREG_Icon, &iconInfo, APPREG_Description,
                                                       d->description, TAG_DONE));
    if (id <= 0) return;
    d->appRegistration = id;
    // The port is obtained from the library, not created here, so UnregisterAfterIconified only
    // forgets the pointer. While it is null, RegistrationMessages has nothing to read.
    d->appLibIface->GetApplicationAttrs(ULONG(id), APPATTR_Port, &d->appRegistrationPort, TAG_DONE);
}

// Without a registration this returns at once, so UnIconify can call it whatever the settings
// were.
void UnregisterAfterIconified(ApplicationData *d) {
    if (d->appRegistration <= 0) return;
    d->appLibIface->UnregisterApplication(ULONG(d->appRegistration), TAG_DONE);
    d->appRegistration = 0;
    d->appRegistrationPort = nullptr;
}

// Answers whether the requests ask the application to come back.
bool RegistrationMessages(Object *app, ApplicationData *d) {
    if (!d->appRegistrationPort) return false;
    bool uniconify = false;
    // Empties the port in one go. Every message is replied to after the switch, including types
    // that no case handles.
    while (auto *m = reinterpret_cast<ApplicationMsg *>(IExec->GetMsg(d->appRegistrationPort))) {
        switch (m->type) {
        case APPLIBMT_Quit:
        case APPLIBMT_ForceQuit: {
            // Pushed instead of called, so the quit ID is delivered from the method queue and not
            // inside this loop. The 2 counts the method ID and its argument. Quitting doesn't ask
            // for the windows to come back.
            ULONG push[] = {KELM_Application_PushMethod, reinterpret_cast<ULONG>(app), 2, KELM_Application_ReturnID,
                            KELV_Application_ReturnID_Quit};
            AppPushMethod(d, push);
            break;
        }
        case APPLIBMT_Unhide:
        case APPLIBMT_ToFront: uniconify = true; break;
        case APPLIBMT_OpenPrefs:
            // The toolkit's own settings program opens no settings of itself.
            if (strcmp(d->title, "KEL") != 0) {
                // The final 0 is the flags argument: AppOpenConfigWindow then shows the full
                // settings at the last remembered page. The application is also asked to come
                // back.
                ULONG push[] = {KELM_Application_PushMethod, reinterpret_cast<ULONG>(app), 2,
                                KELM_Application_OpenConfigWindow, 0};
                AppPushMethod(d, push);
                uniconify = true;
            }
            break;
        }
        IExec->ReplyMsg(&m->msg);
    }
    return uniconify;
}
