#ifndef EMULAUNCH_SETTINGS_H
#define EMULAUNCH_SETTINGS_H
// The settings file "EnvArc:/emulaunch.cfg" and the five modes through which the
// launcher's installer reads and writes the settings.
#include "../globals.h"

namespace classlib {
class cBaseFile;
}

namespace emulaunch {

// Resets the seven settings and reads the file; TRUE when uaeexe and uaescr are set.
bool readSettings(const char *path);
bool printSettings(const char *path);
struct LineWriter {
    classlib::cBaseFile *file;
    int64_t position;
};
void writeTextLine(LineWriter &out, const char *text);
void writeFormattedLine(LineWriter &out, const char *format, ...) __attribute__((format(printf, 2, 3)));

void storeSettings();
void installerMode_writePrefs();
void installerMode_readSettings();
void installerMode_writeSettings();
bool installerMode_set640x480();

} // namespace emulaunch

#endif
