// The launcher's menu strip, its marks bound to the launcher's variables, and the
// per-game choices read back from a game's own config.
#include "../launcher.h"
#include "../settings/config_services.h"
#include "../utilities.h"
#include "../../lib/procedures/easy_menus.h"
#include "../../lib/paths/path_queries.h"
#include "../../lib/paths/path.h"
#include "../../lib/host/dos_support.h"

namespace emulaunch {
namespace {
using classlib::EM_GHOST;
using classlib::EM_KEY;
using classlib::EM_SUBTICK;
using classlib::EM_TICK;

// Tag values are integers, so an address passes through ULONG; a pointer wider than ULONG would be
// cut short. The strip gets the variable's address and not its value, so the variable must outlive
// the strip.
ULONG A(const void *variable) { return ULONG(variable); }

void Subs(classlib::cEasyMenus2 &m, std::initializer_list<const char *> texts) {
    for (const char *t : texts) m.addSub(t);
}
// key picks a row of gKeyTags, and that row's pair becomes the item's tag and value. The numbers
// passed by buildStrip must therefore match the row order of that table.
void Keyed(classlib::cEasyMenus2 &m, int32_t id, const char *text, int key) {
    m.addItem(id, text, {gKeyTags[key][0], gKeyTags[key][1]});
}
void KeyedSub(classlib::cEasyMenus2 &m, const char *text, int key) { m.addSub(text, {gKeyTags[key][0], gKeyTags[key][1]}); }

// The order here fixes the choice numbers. Choices count from 1 and skip the bars, so joy1 is 1,
// joy0 is 2 and kbd1 is 3, the same numbers readPerGameMenuChoices computes.
const char *const kJoystickSubs[] = {"joy1 (main real joystick)", "joy0 (second real joystick)", "---",
                                     "kbd1 (number pad)", "kbd2 (arrow keys + right Ctrl/Alt)",
                                     "kbd3 (F/H/T/B + left Alt)"};
void JoystickSubs(classlib::cEasyMenus2 &m) {
    for (const char *t : kJoystickSubs) m.addSub(t);
}

} // namespace

// Needs gWin.window to be open, because the strip is created on it; buildMenus calls this after a
// successful opening. Titles, items and subs are added in display order, and build() comes last,
// once the whole strip is described.
void buildStrip() {
    delete gStrip;
    // Cleared before the new strip is allocated, so an exception from new leaves a null pointer
    // here and not one to the deleted strip.
    gStrip = nullptr;
    auto *m = new classlib::cEasyMenus2;
    gStrip = m;
    m->create(gWin.window);

    m->addTitle("Project");
    Keyed(*m, MENU_HIDE, "Hide", 0);
    m->addItem(MENU_START_HIDDEN, "Start hidden", {EM_TICK, A(&gMenuTickStartHidden)});
    m->addBar();
    Keyed(*m, MENU_ABOUT, "About", 1);
    m->addItem(MENU_HELP, "Help");
    m->addBar();
    Keyed(*m, MENU_QUIT, "Quit", 2);

    m->addTitle("Shared settings");
    m->addItem(MENU_DEFAULT_JOYSTICK, "Set default joystick to", {EM_SUBTICK, A(&gDefaultJoystick)});
    // addSub names no parent, so the subs must directly follow the item they belong to. Another
    // item added in between would take them over.
    JoystickSubs(*m);
    m->addItem(MENU_DEFAULT_SCREEN_SIZE, "Set default screen size to", {EM_SUBTICK, A(&gDefaultScreenSize)});
    Subs(*m, {"320x256 (not supported by all monitors)", "320x240 (not supported by all monitors)",
              "640x480 (slower but always supported)", "---", "window 320x256 (fast but tiny)",
              "window 640x512 (slower but larger)"});
    m->addItem(MENU_FLOPPY_NOISES, "Set floppy drive noises to", {EM_SUBTICK, A(&gSettings.floppyNoises)});
    Subs(*m, {"none", "basic", "full (req. E-UAE-tavgfx)"});
    m->addBar();
    m->addItem(MENU_BASIC_QUARN_MODE, "Basic Quarn mode (faster)", {EM_TICK, A(&gBasicQuarnModeOn)});
    m->addItem(MENU_LEAVE_QUARN_PREFS, "Leave Quarn prefs alone", {EM_TICK, A(&gSettings.leaveQnPrefsAlone)});
    m->addBar();
    m->addItem(MENU_UAE_TIMEOUT, "E-UAE time out...");
    m->addItem(MENU_UAE_PRIORITY, "E-UAE priority...");
    m->addItem(MENU_UAE_PROGRAM, "E-UAE program...");
    m->addItem(MENU_UAE_BACKGROUND, "E-UAE stay in background", {EM_TICK, A(&gSettings.uaebkg)});

    // One flag's address is shared by the per-game items, so a single variable ghosts them
    // together when there is no game to set.
    const ULONG noGame = A(&gMenuGhostNoGame);
    m->addTitle("Per-game settings");
    m->addItem(MENU_GAME_FRAME_SKIP, "Set frame skip to", {EM_GHOST, noGame, EM_SUBTICK, A(&gGameFrameSkipChoice)});
    // Entry n stands for a skip of n - 1: "0 (off)" is choice 1 and "4" is choice 5. The bar has
    // no number, which makes "default" choice 6.
    Subs(*m, {"0 (off)", "1", "2", "3", "4", "---", "default"});
    m->addItem(MENU_GAME_FLOPPY_SPEED, "Set floppy drive speed to",
               {EM_GHOST, noGame, EM_SUBTICK, A(&gGameFloppySpeedChoice)});
    Subs(*m, {"x1 (most compatible)", "x2", "x4", "x8 (least compatible)", "---", "default"});
    m->addItem(MENU_GAME_COLLISION_LEVEL, "Set collision level to",
               {EM_GHOST, noGame, EM_SUBTICK, A(&gGameCollisionChoice)});
    Subs(*m, {"none (fastest)", "sprites", "playfields", "full (slowest)", "---", "default"});
    m->addBar();
    m->addItem(MENU_GAME_JOYSTICK, "Set joystick to", {EM_GHOST, noGame, EM_SUBTICK, A(&gGameJoystickChoice)});
    JoystickSubs(*m);
    Subs(*m, {"---", "default"});
    m->addItem(MENU_GAME_SCREEN_SIZE, "Set screen size to", {EM_GHOST, noGame, EM_SUBTICK, A(&gGameScreenSizeChoice)});
    Subs(*m, {"320x256", "320x240", "640x480", "---", "window 320x256", "window 640x512", "---", "default"});
    // Five sizes come before "default" and the two bars are not counted, hence 6. Adding or
    // removing a size means changing this number and the ones in readPerGameMenuChoices.
    gScreenSizeDefaultChoice = 6;
    m->addBar();
    m->addItem(MENU_GAME_EDIT_CONFIG, "Manually edit using NotePad", {EM_GHOST, noGame});
    m->addItem(MENU_GAME_PREVENT, "Prevent game from being run in E-UAE", {EM_GHOST, noGame});

    const ULONG notRunning = A(&gMenuGhostNotRunning);
    m->addTitle("Control E-UAE");
    m->addItem(MENU_INSERT_DISK, "Insert disk in", {EM_GHOST, notRunning});
    Subs(*m, {"drive 1...", "drive 2...", "drive 3...", "drive 4..."});
    m->addItem(MENU_EJECT_DISK, "Eject disk in", {EM_GHOST, notRunning});
    Subs(*m, {"drive 1", "drive 2", "drive 3", "drive 4"});
    m->addItem(MENU_FRAME_SKIP, "Set frame skip to", {EM_GHOST, notRunning});
    Subs(*m, {"0 (off)", "1", "2", "3", "4", "---", "default"});
    gFrameSkipDefaultChoice = 6;
    m->addItem(MENU_SAVE_FRAME_SKIP, "Save current frame skip", {EM_GHOST, A(&gMenuGhostSaveFrameSkip)});
    // EM_KEY takes the address of a string. A literal lives as long as the program, so the address
    // stays valid for the life of the strip.
    m->addItem(MENU_CLOSE_UAE, "Close E-UAE", {EM_KEY, ULONG("X"), EM_GHOST, notRunning});
    m->addBar();
    m->addItem(MENU_RELAUNCH, "Relaunch last game", {EM_KEY, ULONG("R"), EM_GHOST, noGame});
    Keyed(*m, MENU_BOOT_QUARN, "Boot Quarn", 3);
    m->addItem(MENU_BOOT_ORB32, "Boot Orb32 from");
    KeyedSub(*m, "CD0: (real drive)", 4);
    KeyedSub(*m, "ICD0: (virtual drive)", 5);
    m->addBar();
    Keyed(*m, MENU_SHOW_LOG, "Show log", 6);

    m->build();
}

// Starts with each choice on its menu's "default" entry, so having no last program, no config file
// or no matching key leaves "default" marked. A key that is present with an unlisted value gives
// 0, which marks no entry.
void readPerGameMenuChoices() {
    gGameFrameSkipChoice = 6;
    gGameJoystickChoice = 6;
    gGameFloppySpeedChoice = 5;
    gGameCollisionChoice = 5;
    gGameScreenSizeChoice = 6;
    if (!gLastProgram) return;
    // The template name is appended directly to the program's path with no separator, so the
    // config lies beside the program.
    StringPtr config = classlib::strJoin({gLastProgram->text(), kTemplateName});
    if (!classlib::ExistsAs(config->text(), 0)) return;

    struct Row {
        const char *key;
        int32_t *choice;
        std::initializer_list<const char *> values;
    };
    // The values of a row must stand in the order of that menu's entries, since the position
    // becomes the choice. A floppy_speed of "400" is third and marks "x4"; a gfx_framerate of "1"
    // is first and marks "0 (off)".
    const Row rows[] = {
        {"gfx_framerate", &gGameFrameSkipChoice, {"1", "2", "3", "4", "5"}},
        {"joyport1", &gGameJoystickChoice, {"joy1", "joy0", "kbd1", "kbd2", "kbd3"}},
        {"floppy_speed", &gGameFloppySpeedChoice, {"100", "200", "400", "800"}},
        {"collision_level", &gGameCollisionChoice, {"none", "sprites", "playfields", "full"}},
    };
    // Returns the position counted from 1, or 0 when nothing matches.
    auto pick = [](const char *value, std::initializer_list<const char *> values) {
        int32_t n = 1;
        for (const char *v : values) {
            if (SameText(value, v)) return n;
            n++;
        }
        return int32_t(0);
    };
    for (const Row &row : rows) {
        StringPtr value = getUaeConfigValue(config->text(), row.key);
        if (value) *row.choice = pick(value->text(), row.values);
    }
    StringPtr height = getUaeConfigValue(config->text(), "gfx_height_windowed");
    if (height) {
        StringPtr type = getUaeConfigValue(config->text(), "tavro.screen_type");
        // A config without a screen type counts as windowed.
        const bool windowed = !type || SameText(type->text(), "public");
        // Only the height tells the sizes apart. Windowed "256" and "512" are entries 4 and 5,
        // after the three full-screen sizes; on another screen type "240" gives 2, while windowed
        // "240" gives 0.
        gGameScreenSizeChoice = windowed ? (SameText(height->text(), "256") ? 4 : SameText(height->text(), "512") ? 5 : 0)
                                         : pick(height->text(), {"256", "240", "480"});
    }
}

} // namespace emulaunch
