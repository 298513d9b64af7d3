#ifndef EMULAUNCH_LAUNCHER_H
#define EMULAUNCH_LAUNCHER_H
// The launcher's main procedure and what its window, menus and event loop share.
#include "globals.h"
#include <utility/tagitem.h>

struct Screen;

namespace classlib {
class trexxComm;
class trexxMsgSent;
}

namespace emulaunch {

// ---- menu IDs: menu << 8 | item << 4 | sub ----
enum MenuID : int32_t {
    MENU_HIDE = 0x000, MENU_START_HIDDEN = 0x010, MENU_ABOUT = 0x020, MENU_HELP = 0x030, MENU_QUIT = 0x040,
    MENU_DEFAULT_JOYSTICK = 0x100, MENU_DEFAULT_SCREEN_SIZE = 0x110, MENU_FLOPPY_NOISES = 0x120,
    MENU_BASIC_QUARN_MODE = 0x130, MENU_LEAVE_QUARN_PREFS = 0x140, MENU_UAE_TIMEOUT = 0x150,
    MENU_UAE_PRIORITY = 0x160, MENU_UAE_PROGRAM = 0x170, MENU_UAE_BACKGROUND = 0x180,
    MENU_GAME_FRAME_SKIP = 0x200, MENU_GAME_FLOPPY_SPEED = 0x210, MENU_GAME_COLLISION_LEVEL = 0x220,
    MENU_GAME_JOYSTICK = 0x230, MENU_GAME_SCREEN_SIZE = 0x240, MENU_GAME_EDIT_CONFIG = 0x250,
    MENU_GAME_PREVENT = 0x260,
    MENU_INSERT_DISK = 0x300, MENU_EJECT_DISK = 0x310, MENU_FRAME_SKIP = 0x320, MENU_SAVE_FRAME_SKIP = 0x330,
    MENU_CLOSE_UAE = 0x340, MENU_RELAUNCH = 0x350, MENU_BOOT_QUARN = 0x360, MENU_BOOT_ORB32 = 0x370,
    MENU_SHOW_LOG = 0x380,
};

// ---- start-up and clean-up ----
STRPTR *getToolTypes(const char *text);
void freeToolTypes();
int32_t toolTypeNumber(STRPTR *toolTypes, const char *name, int32_t fallback);
const char *toolTypeText(STRPTR *toolTypes, const char *name, const char *fallback);
void readStartVisible(STRPTR *toolTypes);
bool writeStartVisible();
void closeOurWindow();
Window *closeWindowSafely(Window *window, bool pushBack);
void drawWindowText();
void startPatchProcess();
void stopPatchProcess();
void startFloppyNoiseProcess();
void stopFloppyNoiseProcess();
bool readBasicQuarnMode();
const char *displayPath(const char *path);

// ---- the event loop's own operations ----
struct LoopState;
void runEventLoop(LoopState &state);
void updateMenuStates();
bool is68kProgram(const char *path);
struct ChosenFile {
    StringPtr path;      // one file chosen
    StringPtr multiple;  // a chain of paths for a multiple selection
};
ChosenFile chooseFile(const char *drawer, const char *file, const char *pattern, const char *title, uint32_t flags,
                      const TagItem *extraTags);
struct RequestedNumber {
    int32_t value;
    bool confirmed;
};
RequestedNumber requestNumber(const char *title, const char *message, int32_t current, int32_t minimum,
                              int32_t maximum, Screen *screen, const char *okLabel, const char *cancelLabel,
                              int32_t maxChars);
bool setLiveFrameSkip(int32_t value, bool isDefault, classlib::trexxComm *comm);
void setPerGameTarget(const char *path);
StringPtr joinCmdParams(const char *command, const char *parameters);

// ---- menus ----
void buildStrip();
void readPerGameMenuChoices();

// ---- window and requesters ----
void layoutOurWindow();
void buildMenus(bool activate);
StringPtr programDisplayName(const char *path);
StringPtr requestText(const char *title, const char *message, const char *initialText, bool refuseEmpty,
                      Screen *screen, const char *okLabel, const char *cancelLabel, int32_t maxChars);
int32_t measureText(const char *text, TextFont *font);

// ---- the emulator over its port ----
void setEmulatorRunning(bool running, classlib::trexxComm *comm);
bool quitEmulator(classlib::trexxComm *comm);
void saveCurrentFrameSkip(classlib::trexxComm *comm);
// Sends a command to the emulator and waits for its reply; NIL-free: the reply's result
// text (when one was asked and came) or none. sent tells whether the port was there.
struct EmulatorReply {
    bool sent = false;
    int32_t returnCode = 0;
    StringPtr result;
};
EmulatorReply sendToEmulator(classlib::trexxComm *comm, const char *command, const char *argument, bool wantResult);
// Waits for the emulator's reply for the time-out setting. When none comes, the message is
// left to the port (its late reply frees it), sent becomes NIL, the user is told and the
// operation ends with a quiet abort.
void awaitEmulatorReply(classlib::trexxComm *comm, classlib::trexxMsgSent *&sent);
// Ends the operation under way after it has shown its own message (exception code 0).
[[noreturn]] void quietAbort();
// Waits ticks while testing Ctrl-C, which raises "BRK".
void waitTicks(uint32_t ticks);

// ---- screen modes ----
void checkScreenModes(const void *passOn);
uint32_t bestScreenModeFor(int32_t width, int32_t height);

// The emulator's folder: the folder part of uaeexe.
StringPtr emulatorFolder();
// A file in the emulator's folder (platform form).
StringPtr emulatorFile(const char *name);

} // namespace emulaunch

#endif
