// The settings file and the installer's modes.
#include "settings.h"
#include "config_services.h"
#include "../utilities.h"
#include "../../lib/base/exception.h"
#include "../../lib/files/file.h"
#include "../../lib/paths/path.h"
#include "../../lib/files/restore_stream.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace emulaunch {
namespace {

const char *const kExchangeFile = "T:emulaunch_tempSettings";

// Texts held only while an installer mode runs.
struct ReleaseSettingsTexts {
    ~ReleaseSettingsTexts() {
        gSettings.uaeexe.reset();
        gSettings.uaescr.reset();
    }
};

enum Key { kUaeexe, kUaescr, kUaepri, kUaebkg, kUaefds, kTimeout, kQnprefs };
struct KeyName {
    const char *name;
    Key key;
};
// Tried in this order, each over its own length only.
const KeyName kKeys[] = {{"uaeexe", kUaeexe}, {"uaescr", kUaescr}, {"uaepri", kUaepri}, {"uaebkg", kUaebkg},
                         {"uaefds", kUaefds}, {"timeout", kTimeout}, {"qnprefs", kQnprefs}};

void StoreSetting(Key key, const char *value) {
    const int32_t n = textToNumber(value).value;
    switch (key) {
    case kUaeexe: gSettings.uaeexe = classlib::CopyString(value); break;
    case kUaescr: gSettings.uaescr = classlib::CopyString(value); break;
    case kUaepri: gSettings.uaepri = int8_t(n < -127 ? -127 : n > 5 ? 5 : n); break;
    case kUaebkg: gSettings.uaebkg = Flag(n != 0); break;
    case kUaefds: gSettings.floppyNoises = n == -1 ? 2 : n + 1; break;
    case kTimeout: gSettings.timeout = n; break;
    case kQnprefs: gSettings.leaveQnPrefsAlone = Flag(n == 0); break;
    }
}

StringPtr Decimal(int32_t n) {
    StringPtr text = classlib::NewString(10);
    text->format("%ld", long(n));
    return text;
}

// The first line of a variable, or an empty text when it is missing.
StringPtr FirstLine(const char *path) {
    Lines lines = readLines(path);
    return classlib::CopyString(lines.first ? lines.first->text() : "");
}

void Exchange(bool save, int32_t *values) {
    classlib::cRestoreStream *stream = new classlib::cRestoreStream;
    struct Gone {
        classlib::cRestoreStream *s;
        ~Gone() { delete s; }
    } gone{stream};
    if (!stream->open(kExchangeFile, save)) return;
    for (int i = 0; i < 3; i++) {
        if (save) stream->write(&values[i], 4);
        else stream->read(&values[i], 4);
    }
    stream->close();
}

} // namespace

bool readSettings(const char *path) {
    gSettings.uaeexe.reset();
    gSettings.uaescr.reset();
    gSettings.uaepri = 0;
    gSettings.uaebkg = kFalse;
    gSettings.floppyNoises = 3;
    gSettings.timeout = -1;
    gSettings.leaveQnPrefsAlone = kFalse;
    Lines lines = readLines(path);
    for (const classlib::EString *line = lines.first.get(); line; line = line->next()) {
        const char *equals = strchr(line->text(), '=');
        if (!equals) continue;
        const char *value = equals + 1;
        while (*value == ' ' || *value == '\t') value++;
        for (const KeyName &k : kKeys) {
            if (strncasecmp(line->text(), k.name, strlen(k.name)) != 0) continue;
            StoreSetting(k.key, value);
            break;
        }
    }
    if (gSettings.timeout < 0) gSettings.timeout = 20;
    return gSettings.uaeexe && gSettings.uaescr;
}

void writeTextLine(LineWriter &out, const char *text) {
    out.file->setPosition(out.position);
    out.position = out.file->write(text, int64_t(strlen(text)), 0, false).nextPosition;
    out.file->setPosition(out.position);
    out.position = out.file->write("\n", 1, 0, false).nextPosition;
    out.file->setPosition(out.position);
}

void writeFormattedLine(LineWriter &out, const char *format, ...) {
    const long max = long(strlen(format)) + 256;
    StringPtr text = classlib::NewString(max);
    va_list args;
    va_start(args, format);
    vsnprintf(text->data(), size_t(max) + 1, format, args);
    va_end(args);
    text->setLength(long(strlen(text->text())));
    writeTextLine(out, text->text());
}

bool printSettings(const char *path) {
    classlib::cFile *file = new classlib::cFile;
    struct Gone {
        classlib::cFile *f;
        ~Gone() { delete f; }
    } gone{file};
    file->init(0);
    classlib::cPath::Delete(path, false, false);
    if (!file->open(path, false, false, false)) return false;
    file->setSize(0);
    LineWriter out{file, 0};
    writeFormattedLine(out, "uaeexe  = %s", TextOf(gSettings.uaeexe) ? TextOf(gSettings.uaeexe) : "");
    writeFormattedLine(out, "uaescr  = %s", TextOf(gSettings.uaescr) ? TextOf(gSettings.uaescr) : "");
    writeFormattedLine(out, "uaepri  = %ld", long(gSettings.uaepri));
    writeFormattedLine(out, "uaebkg  = %ld", long(gSettings.uaebkg ? -1 : 0));
    writeFormattedLine(out, "uaefds  = %ld", long(gSettings.floppyNoises - 1));
    writeFormattedLine(out, "timeout = %ld", long(gSettings.timeout));
    writeFormattedLine(out, "qnprefs = %ld", long(gSettings.leaveQnPrefsAlone ? 0 : -1));
    file->close();
    return true;
}

void storeSettings() {
    ReleaseSettingsTexts release;
    StringPtr folder;
    if (!readSettings(kSettingsFile)) {
        gSettings.uaeexe = classlib::CopyString("\n");
        gSettings.uaescr = classlib::CopyString("n/a");
    } else {
        folder = std::move(splitPath(gSettings.uaeexe->text()).folder);
    }
    writeText("Env:/emulaunch_uaeexe", gSettings.uaeexe->text());
    writeText("Env:/emulaunch_uaescr", gSettings.uaescr->text());
    writeText("Env:/emulaunch_uaepri", Decimal(gSettings.uaepri)->text());
    writeText("Env:/emulaunch_uaebkg", Decimal(gSettings.uaebkg ? -1 : 0)->text());
    writeText("Env:/emulaunch_uaefds", Decimal(gSettings.floppyNoises - 1)->text());
    writeText("Env:/emulaunch_timeout", Decimal(gSettings.timeout)->text());
    writeText("Env:/emulaunch_qnprefs", Decimal(gSettings.leaveQnPrefsAlone ? 0 : -1)->text());
    if (folder) {
        const long n = folder->length();
        if (n > 0 && folder->text()[n - 1] == '/') folder->setLength(n - 1);
        classlib::cPath::Delete("EnvArc:/emulaunch_uaedir", false, false);
        writeText("EnvArc:/emulaunch_uaedir", folder->text());
        classlib::cPath::Delete("Env:/emulaunch_uaedir", false, false);
    }
}

void installerMode_writePrefs() {
    ReleaseSettingsTexts release;
    gSettings.uaeexe = FirstLine("Env:/emulaunch_uaeexe");
    gSettings.uaescr = FirstLine("Env:/emulaunch_uaescr");
    gSettings.uaepri = int8_t(textToNumber(FirstLine("Env:/emulaunch_uaepri")->text()).value);
    gSettings.uaebkg = Flag(textToNumber(FirstLine("Env:/emulaunch_uaebkg")->text()).value != 0);
    gSettings.floppyNoises = textToNumber(FirstLine("Env:/emulaunch_uaefds")->text()).value + 1;
    gSettings.timeout = textToNumber(FirstLine("Env:/emulaunch_timeout")->text()).value;
    gSettings.leaveQnPrefsAlone = Flag(textToNumber(FirstLine("Env:/emulaunch_qnprefs")->text()).value == 0);
    printSettings(kSettingsFile);
}

void installerMode_readSettings() {
    ReleaseSettingsTexts release;
    if (!readSettings(kSettingsFile)) return;
    gEmulatorRunning = kFalse;
    readSharedConfigState(true);
    int32_t values[3] = {gDefaultJoystick, gDefaultScreenSize, gSettings.floppyNoises};
    Exchange(true, values);
    gClassicSystemPath.reset();
}

void installerMode_writeSettings() {
    ReleaseSettingsTexts release;
    if (!readSettings(kSettingsFile)) return;
    gEmulatorRunning = kFalse;
    int32_t values[3] = {0, 0, 0};
    Exchange(false, values);
    gDefaultJoystick = values[0];
    gDefaultScreenSize = values[1];
    gSettings.floppyNoises = values[2];
    static const char *const kJoysticks[] = {"joy1", "joy0", "kbd1", "kbd2", "kbd3"};
    if (gDefaultJoystick >= 1 && gDefaultJoystick <= 5) {
        setDefaultJoystick(kJoysticks[gDefaultJoystick - 1]);
    } else if (gDefaultJoystick != 0) {
        printf("WARNING:  \"BUG\"; installerMode_writeSettings(); unknown defaultJoystick value\n");
        setDefaultJoystick(nullptr);
    }
    if (gDefaultScreenSize != 0) setDefaultScreenSize(gDefaultScreenSize - 1);
    if (gSettings.floppyNoises != 0) setFullFloppyNoises(gSettings.floppyNoises == 3);
    StringPtr folder = std::move(splitPath(gSettings.uaeexe->text()).folder);
    StringPtr config = classlib::pTavroDos::strJoinPart(folder->text(), kTemplateName, false);
    changeUaeConfigLine(config->text(), "#EMULAUNCH: SCREENMODE", nullptr);
}

bool installerMode_set640x480() {
    ReleaseSettingsTexts release;
    if (!readSettings(kSettingsFile)) return false;
    gEmulatorRunning = kFalse;
    return setDefaultScreenSize(2);
}

} // namespace emulaunch
