#ifndef EMULAUNCH_GLOBALS_H
#define EMULAUNCH_GLOBALS_H
// The launcher's program-wide state: fixed names, the persistent settings, what the
// launcher knows of the emulator, the window and menu state. Texts are owned by the
// variable that holds them: assigning frees the old text, program end frees them all.
// Booleans are bytes: TRUE is all bits set, FALSE is 0.
#include "../lib/base/estring.h"
#include <cstdint>
#include <exec/ports.h>
#include <intuition/intuition.h>

struct DiskObject;
struct AppWindow;
struct DesktopStartup;
struct TextFont;

namespace classlib {
class trexxComm;
class cEasyMenus2;
}

namespace emulaunch {

using classlib::StringPtr;
constexpr int8_t kTrue = -1;
constexpr int8_t kFalse = 0;
inline int8_t Flag(bool b) { return b ? kTrue : kFalse; }

// ---- fixed names ----
extern const char *const kProgramName;      // "emulaunch"
extern const char *const kOwnPortName;      // "emulaunch"
extern const char *const kPerGameDrawer;    // "emulaunch/apps/"
extern const char *const kSettingsFile;     // "EnvArc:/emulaunch.cfg"
extern const char *const kEmulatorPort;     // "UAE"
extern const char *const kLiveConfigName;   // ".uaerc"
extern const char *const kTemplateName;     // ".uaerc_emulaunch"
extern const char *const kTemplateBackup;   // ".uaerc_emulaunch.bak"
extern const char *const kOrb32ConfigName;  // ".uaerc_Orb32"
extern const char *const kClassicPathVar;   // "EnvArc:/emulaunch_qnpath"
extern const char *const kBasicModeBackup;  // "S/StartUp-Sequence_DisabledForBasicMode"
extern const char *const kLogFile;          // "T:uae.log"
extern const char *const kPatchPortName;    // "emulaunch-patch"
extern const char *const kPatchSwitch;      // "-DO-PATCH-"
extern const char *const kFloppyPortName;   // "emulaunch-floppy"
extern const char *const kFloppySwitch;     // "-DO-FLOPPY-"
extern char gPatchText1[257], gPatchText2[257]; // the patch process's own two texts
extern const char *const kVersionText;      // "emulaunch r7 (15-08-2012)"
extern const char *const kAuthorLines;
extern const char *const kAuthorContact;
extern const char *const kSystemNames[];    // "RAM:" ... "SYS:", then NULL
// The seven one-key menu tag lists, in order "H", "?", "Q", "W", "C", "V", "L".
extern ULONG gKeyTags[7][3];

// ---- the persistent settings ----
struct LauncherSettings {
    StringPtr uaeexe;
    StringPtr uaescr;
    int8_t uaepri = 0;
    int8_t uaebkg = kFalse;
    int32_t floppyNoises = 3;  // 1 none, 2 basic, 3 full
    int32_t timeout = -1;      // seconds
    int8_t leaveQnPrefsAlone = kFalse;
};
extern LauncherSettings gSettings;

// ---- start-up values ----
extern StringPtr gProgramPath;
extern ::DesktopStartup *gDesktopStartup;  // NIL when started from the shell
extern StringPtr gArgumentLine;

// ---- the launcher's view of the emulator and its targets ----
extern StringPtr gClassicSystemPath;
extern int32_t gDefaultJoystick, gDefaultScreenSize;
extern int8_t gEmulatorRunning, gEmulatorRunsDiskImage, gEmulatorRunsAga, gEmulatorUsesOwnConfig;
extern int8_t gBasicQuarnModeOn;
extern StringPtr gLastProgram, gLastProgramArgs, gLastConfigName;
extern int8_t gStartVisible;
extern StringPtr gPopKey;
extern int32_t gWinXPos, gWinYPos;
extern MsgPort *gAppPort;
extern uint32_t gAppSignalMask;

// ---- menu state ----
extern int8_t gMenuGhostNotRunning, gMenuGhostNoGame, gMenuGhostSaveFrameSkip, gMenuTickStartHidden;
extern int32_t gGameFrameSkipChoice, gGameFloppySpeedChoice, gGameCollisionChoice, gGameJoystickChoice,
    gGameScreenSizeChoice;
extern int32_t gScreenSizeDefaultChoice, gFrameSkipDefaultChoice;
extern classlib::cEasyMenus2 *gStrip;

// ---- the window ----
struct WindowState {
    Window *window = nullptr;
    StringPtr title;
    TextFont *font = nullptr;
    StringPtr text;          // a chain of lines
    int32_t textWidth = 0, textHeight = 0;
    int32_t innerWidth = 0, innerHeight = 0;
    int32_t extraWidth = 0, extraHeight = 0;   // outer minus inner
    int32_t innerLeft = 0, innerTop = 0;
    bool screenBroughtFront = false;
    uint32_t signalMask = 0;
    AppWindow *appWindow = nullptr;
};
extern WindowState gWin;

// Frees every text global (program end).
void ReleaseGlobals();

} // namespace emulaunch

#endif
