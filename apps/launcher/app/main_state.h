#ifndef EMULAUNCH_MAIN_STATE_H
#define EMULAUNCH_MAIN_STATE_H
// What the main procedure holds from start-up to clean-up, shared by its start-up, its
// event loop and its clean-up.
#include "launcher.h"
#include <libraries/commodities.h>

struct AppIcon;
struct AppMenuItem;

namespace emulaunch {

struct LoopState {
    classlib::trexxComm *launcherPort = nullptr;
    uint32_t launcherSignalMask = 0;
    MsgPort *brokerPort = nullptr;
    uint32_t brokerSignalMask = 0;
    CxObj *broker = nullptr;
    DiskObject *appIconObject = nullptr;
    AppIcon *appIcon = nullptr;
    AppMenuItem *appMenuItem = nullptr;
    bool toolTypesRead = false;
    bool patchActive = false;
    bool quitRequested = false;
    bool closeRequested = false;
    bool pastSingleInstance = false;
};

} // namespace emulaunch

#endif
