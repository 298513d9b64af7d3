// The launcher's fixed names and program-wide variables.
#include "globals.h"
#include "../lib/procedures/easy_menus.h"

namespace emulaunch {

const char *const kProgramName = "emulaunch";
const char *const kOwnPortName = "emulaunch";
const char *const kPerGameDrawer = "emulaunch/apps/";
const char *const kSettingsFile = "EnvArc:/emulaunch.cfg";
const char *const kEmulatorPort = "UAE";
const char *const kLiveConfigName = ".uaerc";
const char *const kTemplateName = ".uaerc_emulaunch";
const char *const kTemplateBackup = ".uaerc_emulaunch.bak";
const char *const kOrb32ConfigName = ".uaerc_Orb32";
const char *const kClassicPathVar = "EnvArc:/emulaunch_qnpath";
const char *const kBasicModeBackup = "S/StartUp-Sequence_DisabledForBasicMode";
const char *const kLogFile = "T:uae.log";
const char *const kPatchPortName = "emulaunch-patch";
const char *const kPatchSwitch = "-DO-PATCH-";
const char *const kFloppyPortName = "emulaunch-floppy";
const char *const kFloppySwitch = "-DO-FLOPPY-";
char gPatchText1[257], gPatchText2[257];
const char *const kVersionText = "emulaunch r7 (15-08-2012)";
const char *const kAuthorLines = "Written for TavroOS by the TavroOS update team.";
const char *const kAuthorContact = "bugs@tavro.local";
const char *const kSystemNames[] = {"RAM:", "Ram Disk:", "C:", "Devs:", "Env:", "EnvArc:", "Fonts:", "L:", "Libs:",
                                    "S:", "SYS:", nullptr};
ULONG gKeyTags[7][3];

LauncherSettings gSettings;
StringPtr gProgramPath;
::DesktopStartup *gDesktopStartup = nullptr;
StringPtr gArgumentLine;

StringPtr gClassicSystemPath;
int32_t gDefaultJoystick = 0, gDefaultScreenSize = 0;
int8_t gEmulatorRunning = kFalse, gEmulatorRunsDiskImage = kFalse, gEmulatorRunsAga = kFalse,
       gEmulatorUsesOwnConfig = kFalse;
int8_t gBasicQuarnModeOn = kFalse;
StringPtr gLastProgram, gLastProgramArgs, gLastConfigName;
int8_t gStartVisible = kTrue;
StringPtr gPopKey;
int32_t gWinXPos = -1, gWinYPos = -1;
MsgPort *gAppPort = nullptr;
uint32_t gAppSignalMask = 0;

int8_t gMenuGhostNotRunning = kTrue, gMenuGhostNoGame = kTrue, gMenuGhostSaveFrameSkip = kTrue,
       gMenuTickStartHidden = kFalse;
int32_t gGameFrameSkipChoice = 6, gGameFloppySpeedChoice = 5, gGameCollisionChoice = 5, gGameJoystickChoice = 6,
        gGameScreenSizeChoice = 6;
int32_t gScreenSizeDefaultChoice = 6, gFrameSkipDefaultChoice = 6;
classlib::cEasyMenus2 *gStrip = nullptr;

WindowState gWin;

void ReleaseGlobals() {
    gSettings.uaeexe.reset();
    gSettings.uaescr.reset();
    gProgramPath.reset();
    gArgumentLine.reset();
    gClassicSystemPath.reset();
    gLastProgram.reset();
    gLastProgramArgs.reset();
    gLastConfigName.reset();
    gPopKey.reset();
    gWin.title.reset();
    gWin.text.reset();
}

} // namespace emulaunch
