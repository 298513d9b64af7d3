// The application object of the calling task, found in the application list.
#include "../requesters/requesters.h"
#include <kel/ids/application.h>
#include <kel/ids/notify.h>

Object *KELP_AppObject() {
    Object *list = KELP_GetApplistObject();
    if (!list) return nullptr;
    kel::DoMethod(list, KELM_Semaphore_Obtain);
    const ULONG self = reinterpret_cast<ULONG>(IExec->FindTask(nullptr));
    auto *app = reinterpret_cast<Object *>(kel::DoMethod(list, KELM_Applist_Find, KELA_Application_Task, self));
    kel::DoMethod(list, KELM_Semaphore_Release);
    return app;
}
