#ifndef EMULAUNCH_CONFIG_SERVICES_H
#define EMULAUNCH_CONFIG_SERVICES_H
// What the launcher's entry, settings, menus and event loop ask of the emulator's
// configs, of launches and of the two helper processes.
#include "../globals.h"

namespace classlib {
class trexxComm;
}

namespace emulaunch {

// Emulator config lines.
// The value of the key's first line; when no line has it, NIL or (flag clear) an empty text.
StringPtr getUaeConfigValue(const char *configPath, const char *key, bool noneWhenMissing = true);
// Sets the key (at the place of its last line, or at the end), or deletes it for a NIL
// value; every line of the key goes. The file is written in any case; false when that
// failed.
bool changeUaeConfigLine(const char *configPath, const char *key, const char *value);

// Shared and per-game settings in the emulator's configs.
void readSharedConfigState(bool quiet);
bool setDefaultJoystick(const char *value);
bool setDefaultScreenSize(int32_t sizeIndex);
bool setFullFloppyNoises(bool full);
bool setOrb32BootDrive(const char *device);
bool setPerGameFrameSkip(const char *value, classlib::trexxComm *comm);
bool setPerGameFloppySpeed(const char *value, classlib::trexxComm *comm);
bool setPerGameCollisionLevel(const char *value, classlib::trexxComm *comm);
bool setPerGameJoystick(const char *value, classlib::trexxComm *comm);
bool setPerGameScreenSize(int32_t sub, bool isDefault, classlib::trexxComm *comm);
void editPerGameConfig();
bool makePerGameConfig(const char *programPath);

// Launching and the emulated system.
void startEmulator(StringPtr file, StringPtr arguments, const char *configName, classlib::trexxComm *comm);
bool setBasicQuarnMode(bool on);

// Per-program choices and program kinds.
int32_t getChoice(const char *name, const char *path);  // -1 when none is stored
void setChoice(const char *name, const char *path, int32_t choice);
void rememberChoice(classlib::trexxComm *comm);
// Makes every missing folder of a host-neutral path (of the folder holding it when the
// path names a file or dropLast is set); false when one could not be made.
bool createPath(const char *path, bool dropLast);
bool isWHDLoadGame(const char *path);
// Ends in ".adf", ".dms" or ".zip" in any letter case.
bool isDiskImageName(const char *path);
bool isIconXScript(const char *path);

// The two helper processes' own roles (patch_process.cpp, floppy_noise.cpp).
void main_patch();
void initFloppyNames();
void checkForFloppyNoisesArgs();

} // namespace emulaunch

#endif
