// The emulator's settings the launcher offers: the shared ones in the emulator's own
// ".uaerc", the CD console's drive, and each game's own config made from the launcher's
// template, whose changes restart a running game. None reaches an emulator that runs
// already: it reads its config when it starts.
#include "config_services.h"
#include "config_text.h"
#include "../emulator/file_copy.h"
#include "../launcher.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/paths/path.h"
#include "../../lib/paths/path_queries.h"
#include <interfaces/ombraapi.h>
#include <proto/dos.h>
#include <tavro/library_interface.h>
#include <cstring>
#include <strings.h>

extern struct OmbraAPIIFace *IOmbraAPI;  // held for the program's run when it opened

namespace emulaunch {
namespace {

// Must stay the same text as the marker in config_text.cpp, which reads this line back and deletes
// it when the config has no windowed height.
const char kScreenModeMarker[] = "#EMULAUNCH: SCREENMODE";
const char kHiResPrefs[] = "ScreenMode_HiRes.prefs";
const char kRestartNote[] = "This change will not take effect until E-UAE is closed & restarted.";

// The nine lines of a screen size, in the order they are written; NIL deletes the line.
struct ScreenSizeRow {
    const char *width, *height, *lores, *aspect, *linemode, *framerate, *screenType, *fullscreen, *marker;
};
// readSharedConfigState recognises a row by its screen type and height alone, so a height may
// occur once among the "custom" rows and once among the "public" ones. A new or changed row needs
// its match there too.
const ScreenSizeRow kScreenSizes[] = {
    {"320", "256", "true", "no", "none", "1", "custom", "true", nullptr},
    {"320", "240", "true", "no", "none", "1", "custom", "true", nullptr},
    {"640", "480", "false", "yes", "double", "2", "custom", "true", kHiResPrefs},
    {"320", "256", "true", "no", "none", "1", "public", "false", nullptr},
    {"640", "512", "false", "yes", "double", "2", "public", "false", kHiResPrefs},
};
// Matched by index with the cells that WriteScreenSize lays out, so both must keep the same order
// and the same nine entries.
const char *const kScreenSizeKeys[] = {"gfx_width_windowed", "gfx_height_windowed", "gfx_lores",
                                       "gfx_correct_aspect", "gfx_linemode",        "gfx_framerate",
                                       "tavro.screen_type",  "gfx_fullscreen_tavro", kScreenModeMarker};
// The index of "gfx_framerate" in kScreenSizeKeys.
constexpr int kFramerateColumn = 5;

// The position plus one is the value of gDefaultJoystick, so the order matters: "joy1" gives 1 and
// "kbd3" gives 5.
const char *const kJoysticks[] = {"joy1", "joy0", "kbd1", "kbd2", "kbd3"};

// The chip driver of the first graphics board; "" when the library cannot be had.
StringPtr BoardChipName() {
    // Used only when the program holds no interface of its own. It is declared at function level
    // so that the name is copied while the library is still open.
    tavro::LibraryInterface<OmbraAPIIFace> own;
    OmbraAPIIFace *api = IOmbraAPI;
    if (!api) {
        own.open("OmbraAPI.library", 0);
        api = own.get();
    }
    CONST_STRPTR name = nullptr;
    if (api) {
        TagItem tags[] = {{OMBBQ_ChipDriverName, ULONG(&name)}, {TAG_DONE, 0}};
        // The query fills name through its tag and returns how many tags it answered. Fewer than
        // one means no name, and the caller gets an empty text.
        if (api->ApiQueryBoardTagList(0, tags) < 1) name = nullptr;
    }
    return classlib::CopyString(name ? reinterpret_cast<const char *>(name) : "");
}

// Writes a row (or deletes every line of it); on the board whose driver draws every frame
// alike, the frame rate is 1 for the shared config and left to the emulator per game.
bool WriteScreenSize(const char *config, const ScreenSizeRow *row, bool perGame) {
    const char *cells[] = {row ? row->width : nullptr,      row ? row->height : nullptr,
                           row ? row->lores : nullptr,      row ? row->aspect : nullptr,
                           row ? row->linemode : nullptr,   row ? row->framerate : nullptr,
                           row ? row->screenType : nullptr, row ? row->fullscreen : nullptr,
                           row ? row->marker : nullptr};
    bool all = true;
    for (int column = 0; column < 9; column++) {
        const char *value = cells[column];
        // On this board the 640 by 480 row writes "1" instead of "2" to the shared config, and per
        // game the line is deleted. Without a row there is nothing to adapt, so the board is not
        // asked.
        if (column == kFramerateColumn && row && strcasecmp(BoardChipName()->text(), "radhd2d.chip") == 0)
            value = perGame ? nullptr : "1";
        // The call stands before "&& all", so a failed column does not keep the later ones from
        // being written. Each call reads and writes the whole file.
        all = changeUaeConfigLine(config, kScreenSizeKeys[column], value) && all;
    }
    return all;
}

// The template's name is put straight behind the program's path, so each program gets its own
// config beside it.
StringPtr PerGameConfigPath(const char *programPath) { return classlib::strJoin({programPath, kTemplateName}); }

// The restart question of a per-game change while the emulator runs; false for "No".
bool MayRestart() {
    if (!gEmulatorRunning) return true;
    return easyRequest(kProgramName, "This requires restarting E-UAE.  Is that OK?", "Yes|No", nullptr, gWin.window) ==
           1;
}

void RestartGame(classlib::trexxComm *comm) {
    if (!gEmulatorRunning || !gLastProgram) return;
    // startEmulator takes ownership of the file and argument texts, so it is given copies and the
    // remembered program stays in place.
    startEmulator(classlib::CopyString(gLastProgram->text()), CopyOrNil(TextOf(gLastProgramArgs)),
                  TextOf(gLastConfigName), comm);
}

bool SetPerGameKey(const char *key, const char *value, classlib::trexxComm *comm) {
    // The order matters: the user is asked about the restart before any config is created, and a
    // "No" to either question leaves everything as it was. The restart follows only after a
    // successful write, since the emulator reads its config at start.
    if (!gLastProgram || !MayRestart() || !makePerGameConfig(gLastProgram->text())) return false;
    StringPtr config = PerGameConfigPath(gLastProgram->text());
    const bool done = changeUaeConfigLine(config->text(), key, value);
    if (done) RestartGame(comm);
    return done;
}

} // namespace

// Reads the shared config into the globals behind the menus and finds the classic system's folder.
// A value that matches no known choice leaves 0, and quiet suppresses only the error requests, not
// the checks.
void readSharedConfigState(bool quiet) {
    StringPtr live = emulatorFile(kLiveConfigName);
    StringPtr joystick = getUaeConfigValue(live->text(), "joyport1", false);
    gDefaultJoystick = 0;
    for (int i = 0; i < 5; i++)
        if (strcasecmp(joystick->text(), kJoysticks[i]) == 0) gDefaultJoystick = i + 1;
    StringPtr type = getUaeConfigValue(live->text(), "tavro.screen_type", true);
    // A config without a screen type counts as windowed, like "public".
    const bool windowed = !type || strcasecmp(type->text(), "public") == 0;
    StringPtr height = getUaeConfigValue(live->text(), "gfx_height_windowed", false);
    const char *h = height->text();
    gDefaultScreenSize = 0;
    // The same height means different sizes by screen type: "256" is size 1 on a custom screen and
    // size 4 in a window. The numbers are the rows of kScreenSizes counted from 1.
    if (!windowed) gDefaultScreenSize = !strcmp(h, "256") ? 1 : !strcmp(h, "240") ? 2 : !strcmp(h, "480") ? 3 : 0;
    else gDefaultScreenSize = !strcmp(h, "256") ? 4 : !strcmp(h, "512") ? 5 : 0;

    // Cleared first, so that both early returns leave it NIL and a path from an earlier call does
    // not survive.
    gClassicSystemPath.reset();
    Lines lines = readLines(kClassicPathVar);
    if (!lines.first) {
        if (!quiet) {
            StringPtr shown = classlib::cPath::ExportPath(kClassicPathVar);
            errorRequest("Missing \"%s\".\nPlease reinstall %s.", shown->text(), kProgramName);
        }
        return;
    }
    if (lines.first->length() == 0 || !classlib::ExistsAs(lines.first->text(), 0)) {
        if (!quiet) errorRequest("Missing folder \"%s\" for Quarn 3.x.\nPlease reinstall %s.", lines.first->text(),
                                 kProgramName);
        return;
    }
    gClassicSystemPath = classlib::CopyString(lines.first->text());
}

bool setDefaultJoystick(const char *value) {
    if (gEmulatorRunning) okRequest(kProgramName, kRestartNote);
    StringPtr live = emulatorFile(kLiveConfigName);
    return changeUaeConfigLine(live->text(), "joyport1", value);
}

// Counts from 0, unlike gDefaultScreenSize: index 2 writes the 640 by 480 row, which is read back
// as size 3.
bool setDefaultScreenSize(int32_t sizeIndex) {
    if (sizeIndex < 0 || sizeIndex > 4) classlib::Raise("EPU", "setDefaultScreenSize(); sizeIndex out of range");
    if (gEmulatorRunning) okRequest(kProgramName, kRestartNote);
    StringPtr live = emulatorFile(kLiveConfigName);
    return WriteScreenSize(live->text(), &kScreenSizes[sizeIndex], false);
}

bool setFullFloppyNoises(bool full) {
    if (gEmulatorRunning) okRequest(kProgramName, "This change MAY not take effect until E-UAE is closed & restarted.");
    StringPtr live = emulatorFile(kLiveConfigName);
    // The presence of the line decides, not its value.
    const bool on = getUaeConfigValue(live->text(), "floppy0sound", true) != nullptr;
    // False here means that the setting already was as asked and nothing was written.
    if (on == full) return false;
    // One of the two lines is written and the other deleted: full noises leave "floppy0sound=1",
    // otherwise "#DISABLED: floppy0sound=1" remains. Both calls run before their results are
    // joined, so the second is tried even if the first failed.
    const bool first = changeUaeConfigLine(live->text(), "floppy0sound", full ? "1" : nullptr);
    const bool second = changeUaeConfigLine(live->text(), "#DISABLED: floppy0sound", full ? nullptr : "1");
    return first && second;
}

// Replaces every "filesystem2" line of the console's config with one for this drive. With no
// volume name to be had and device "XCD0:", the value is "ro,CD0:CD:XCD0:,1".
bool setOrb32BootDrive(const char *device) {
    if (!device) classlib::Raise("EPU", "setOrb32BootDrive(); device=NILA");
    StringPtr volume;
    if (BPTR lock = IDOS->Lock(device, SHARED_LOCK)) {
        volume = classlib::strSafeNameFromLock(lock);
        IDOS->UnLock(lock);
    }
    if (!volume || volume->length() == 0) volume = classlib::CopyString("CD:");
    StringPtr config = emulatorFile(kOrb32ConfigName);
    StringPtr line = classlib::strJoin({"ro,CD0:", volume->text(), device, ",1"});
    return changeUaeConfigLine(config->text(), "filesystem2", line->text());
}

bool makePerGameConfig(const char *programPath) {
    if (!programPath) classlib::Raise("EPU", "makePerGameConfig(); programPath=NILA");
    StringPtr config = PerGameConfigPath(programPath);
    // An existing config is kept as it is and no question is asked, so callers can run this before
    // every change.
    if (classlib::ExistsAs(config->text(), 0)) return true;
    const ULONG args[] = {ULONG(IDOS->FilePart(programPath))};
    if (easyRequest(kProgramName, "Creating a per-game config file for %s.", "OK|Cancel", args, gWin.window) != 1)
        return false;
    const bool diskImage = isDiskImageName(programPath);
    // isWHDLoadGame is false for disk images, so for an image this rests on isAgaName alone.
    const bool special = isAgaName(programPath) || isWHDLoadGame(programPath);
    StringPtr templatePath = emulatorFile(kTemplateName);
    StringPtr chain;
    bool haveLines = true;
    // Three cases: a program that is no disk image gets the whole template, an image with an AGA
    // name gets the template without its "floppy" lines, and any other image starts with a single
    // empty line.
    if (!diskImage || special) {
        StringPtr neutral = classlib::cPath::ImportFilePath(templatePath->text());
        Lines lines = readLines(neutral->text());
        classlib::EString *last = nullptr;
        for (classlib::EString *l = lines.first.get(); l; l = l->next()) {
            if (diskImage && l->length() >= 6 && strncasecmp(l->text(), "floppy", 6) == 0) continue;
            classlib::EString *copy = classlib::EString::Of(l->text(), l->length());
            if (last) last->link(copy);
            else chain.reset(copy);
            last = copy;
        }
        // Fails when the template is missing or no line of it was taken over, so no config is
        // written then.
        haveLines = chain != nullptr;
    } else {
        chain = classlib::CopyString("");
    }
    StringPtr neutralConfig = classlib::cPath::ImportFilePath(config->text());
    if (!haveLines || !writeLines(neutralConfig->text(), chain.get())) {
        errorRequest("Failed to create config file \"%s\".", config->text());
        return false;
    }
    StringPtr templateIcon = classlib::strJoin({templatePath->text(), ".info"});
    StringPtr configIcon = classlib::strJoin({config->text(), ".info"});
    // An icon that is already there is left alone, and a missing template icon is no error.
    if (!classlib::ExistsAs(configIcon->text(), 0) && classlib::ExistsAs(templateIcon->text(), 0))
        copyNativeFile(templateIcon->text(), configIcon->text(), false);
    resetIconPosition(config->text());
    return true;
}

void editPerGameConfig() {
    if (!gLastProgram || !makePerGameConfig(gLastProgram->text())) return;
    StringPtr config = PerGameConfigPath(gLastProgram->text());
    const char *editor =
        classlib::ExistsAs("Sys:Utilities/NotePad", 0) ? "Sys:Utilities/NotePad" : "AppDir:NotePad";
    // Run starts the editor in the background, so the launcher does not wait for it. The quotes
    // keep a path with spaces in one piece.
    StringPtr line = classlib::strJoin({"Run <>Nil: ", editor, " \"", config->text(), "\""});
    runCommand(line->text());
}

// This and the next three setters differ only in their key; a NIL value deletes the line from the
// game's config.
bool setPerGameFrameSkip(const char *value, classlib::trexxComm *comm) {
    return SetPerGameKey("gfx_framerate", value, comm);
}
bool setPerGameFloppySpeed(const char *value, classlib::trexxComm *comm) {
    return SetPerGameKey("floppy_speed", value, comm);
}
bool setPerGameCollisionLevel(const char *value, classlib::trexxComm *comm) {
    return SetPerGameKey("collision_level", value, comm);
}
bool setPerGameJoystick(const char *value, classlib::trexxComm *comm) { return SetPerGameKey("joyport1", value, comm); }

bool setPerGameScreenSize(int32_t sub, bool isDefault, classlib::trexxComm *comm) {
    if (!isDefault && (sub < 1 || sub > 5)) classlib::Raise("BUG", "setPerGameScreenSize(); unknown sub-item");
    // The same steps as in SetPerGameKey, but nine lines are written before the single restart.
    if (!gLastProgram || !MayRestart() || !makePerGameConfig(gLastProgram->text())) return false;
    StringPtr config = PerGameConfigPath(gLastProgram->text());
    // The default deletes all nine lines and ignores sub; otherwise sub 1 to 5 picks rows 0 to 4.
    const bool done = WriteScreenSize(config->text(), isDefault ? nullptr : &kScreenSizes[sub - 1], true);
    if (done) RestartGame(comm);
    return done;
}

} // namespace emulaunch
