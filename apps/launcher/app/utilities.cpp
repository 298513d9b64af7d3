// Requesters, the notification, line files, numbers, commands, icons and names.
#include "utilities.h"
#include "../lib/files/file.h"
#include "../lib/host/host_file.h"
#include "../lib/paths/path.h"
#include "../lib/base/exception.h"
#include <desktop/icon.h>
#include <libraries/application.h>
#include <proto/application.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/icon.h>
#include <proto/intuition.h>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace emulaunch {
using classlib::EString;

namespace {
// Owns a class-library object made with new.
template <typename T> struct Owned {
    // Must not be copied: two owners would each delete p. The destructor also runs when an
    // exception passes through, as with the Raise in readLines.
    T *p = new T;
    ~Owned() { delete p; }
    T *operator->() const { return p; }
};

// The room is the length of the format plus extra, and longer output is cut off there. "ERROR:
// %s" has 10 characters, so with 512 extra the text holds 522. The string keeps its length apart
// from its bytes, so it has to be set after vsnprintf has written them.
StringPtr FormatV(long extra, const char *format, va_list args) {
    const long max = long(strlen(format)) + extra;
    StringPtr text = classlib::NewString(max);
    vsnprintf(text->data(), size_t(max) + 1, format, args);
    text->setLength(long(strlen(text->text())));
    return text;
}
} // namespace

// A null on either side is no match, even when both are null.
bool SameText(const char *a, const char *b) { return a && b && strcasecmp(a, b) == 0; }
bool EndsWithNoCase(const char *text, const char *tail) {
    if (!text || !tail) return false;
    const size_t n = strlen(text), m = strlen(tail);
    // The length test comes first because n - m is unsigned and would wrap for a tail longer than
    // the text. "GAME.ADF" with ".adf" compares from offset 4.
    return n >= m && strcasecmp(text + n - m, tail) == 0;
}
StringPtr CopyOrNil(const char *text) { return text ? classlib::CopyString(text) : nullptr; }

int32_t easyRequest(const char *title, const char *text, const char *buttons, const ULONG *args, Window *parent) {
    static const ULONG kNoArgs[1] = {0};
    EasyStruct es{sizeof(EasyStruct), 0, title, text, buttons, nullptr, nullptr};
    // Without arguments the requester still gets a valid array, holding one zero.
    return IIntuition->EasyRequestArgs(parent, &es, nullptr, const_cast<ULONG *>(args ? args : kNoArgs));
}

// The text is shown as it stands: it goes in as the argument of "%s".
void okRequest(const char *title, const char *text) {
    const ULONG args[1] = {ULONG(text)};
    easyRequest(title, "%s", "OK", args, gWin.window);
}

void infoRequest(const char *format, ...) {
    va_list args;
    va_start(args, format);
    StringPtr text = FormatV(512, format, args);
    va_end(args);
    okRequest(kProgramName, text->text());
}

void errorRequest(const char *format, ...) {
    va_list args;
    va_start(args, format);
    StringPtr message = FormatV(512, format, args);
    va_end(args);
    // The finished message goes in as an argument, so a percent sign in it is not read as a format
    // again.
    infoRequest("ERROR:  %s", message->text());
}

// The program registers just for this one message and unregisters afterwards. False means that the
// library is absent, registration failed or the message was refused; callers here go on
// regardless.
bool showNotification(const void *, const char *a, const char *b, const char *c) {
    if (!IApplication) return false;
    StringPtr text = classlib::strJoin({a ? a : "", b ? b : "", c ? c : ""});
    SplitPath own = splitPath(gProgramPath ? gProgramPath->text() : "");
    // A program path of "Work:tools/emulaunch" becomes "PROGDIR:emulaunch". The tags hold bare
    // pointers, so fileName and text have to live until the calls are done.
    StringPtr fileName = classlib::strJoin({"PROGDIR:", own.file->text()});
    const TagItem reg[] = {{APPREG_Identifier, ULONG("emulaunch.tavro.local")},
                           {APPREG_Unique, FALSE},
                           {APPREG_FileName, ULONG(fileName->text())},
                           {APPREG_Notify, TRUE},
                           {APPREG_Description, ULONG("emulaunch, runs 68k games in E-UAE")},
                           {TAG_DONE, 0}};
    const ULONG id = IApplication->RegisterApplicationA(kProgramName, reg);
    if (!id) return false;
    const TagItem note[] = {{APPNOTIFY_Title, ULONG(kProgramName)},
                            {APPNOTIFY_PubScreenName, ULONG("FRONT")},
                            {APPNOTIFY_CloseOnDC, TRUE},
                            {APPNOTIFY_Text, ULONG(text->text())},
                            {TAG_DONE, 0}};
    const bool shown = IApplication->NotifyA(id, note) == 0;
    IApplication->UnregisterApplicationA(id, nullptr);
    return shown;
}

SplitPath splitPath(const char *path) {
    // FilePart points into path itself, so the distance from its start is the folder's length.
    // "Work:games/a.adf" gives the file "a.adf" and the 11 characters "Work:games/".
    const char *file = IDOS->FilePart(path);
    return {classlib::CopyString(file), classlib::CopyString(path, long(file - path))};
}

Lines splitLines(const char *text) {
    Lines out;
    const char *start = text;
    // There is one line more than there are line feeds: "a\n" gives "a" and "", and an empty text
    // gives one empty line. The text must not be null.
    for (;;) {
        const char *end = strchr(start, '\n');
        const long n = end ? long(end - start) : long(strlen(start));
        EString *line = EString::Of(start, n);
        if (out.last) out.last->link(line);
        else out.first.reset(line);
        out.last = line;
        out.count++;
        if (!end) break;
        start = end + 1;
    }
    return out;
}

// An unreadable file gives a null chain, but an empty file gives one empty line, so callers can
// tell the two apart. A line feed at the very end yields a last empty line, which writeLines turns
// back into that line feed.
Lines readLines(const char *path) {
    Lines out;
    Owned<classlib::cHostFile> file;
    file->init(0);
    if (!file->open(path, true, false, false)) return out;
    const int64_t size = file->getSize();
    // The text type holds a signed 32-bit length.
    if (size < 0 || size >= 0x7FFFFFFE) {
        file->close();
        classlib::Raise("FILE", "readLines(); file too large");
    }
    // One character more than the file, for the line feed appended below.
    StringPtr text = classlib::NewString(long(size) + 1);
    if (size > 0) file->read(text->data(), size, 0, -1);
    file->close();
    text->setLength(long(size));
    // NUL bytes inside would end a line early: they stand as they are in no text.
    for (long i = 0; i < text->length(); i++)
        if (!text->data()[i]) text->data()[i] = ' ';
    // With a line feed at the very end memchr always finds one, so end is never null and the last
    // line needs no case of its own.
    text->append("\n");
    const char *start = text->text();
    const char *stop = start + text->length();
    while (start < stop) {
        const char *end = static_cast<const char *>(memchr(start, '\n', size_t(stop - start)));
        long n = long(end - start);
        // Drops the carriage return of a CR LF ending, so writeLines puts such a line back with LF
        // alone.
        if (n > 0 && start[n - 1] == '\r') n--;
        EString *line = EString::Of(start, n);
        // The last pointer lets each line be appended without walking the chain; first holds its
        // head.
        if (out.last) out.last->link(line);
        else out.first.reset(line);
        out.last = line;
        out.count++;
        start = end + 1;
    }
    return out;
}

bool writeLines(const char *path, const EString *lines) {
    // The old file goes before the null test, so passing no lines removes the file and returns
    // false.
    classlib::cPath::Delete(path, false, false);
    if (!lines) return false;
    Owned<classlib::cFile> file;
    file->init(0);
    if (!file->open(path, false, false, false)) return false;
    file->setSize(0);
    file->setPosition(0);
    for (const EString *line = lines; line; line = line->next()) {
        // write takes no account of where it left off by itself: the position it returns has to be
        // set before the next write.
        file->setPosition(file->write(line->text(), line->length(), 0, false).nextPosition);
        // Line feeds go between lines and none follows the last.
        if (line->next()) file->setPosition(file->write("\n", 1, 0, false).nextPosition);
    }
    file->close();
    return true;
}

bool writeText(const char *path, const char *text) {
    StringPtr line = classlib::CopyString(text);
    return writeLines(path, line.get());
}

// Takes blanks, then a minus sign, then % for binary or $ for hexadecimal, in that order. count is
// the number of characters used from the start of the text, and 0 means no number. " %101" gives 5
// with count 5, "-$10" gives -16 with count 4, and "12ab" gives 12 with count 2.
Number textToNumber(const char *text) {
    if (!text) return {0, 0};
    const char *p = text;
    while (*p == ' ' || *p == '\t') p++;
    bool negative = false;
    if (*p == '-') negative = true, p++;
    int base = 10;
    if (*p == '%') base = 2, p++;
    else if (*p == '$') base = 16, p++;
    if (!*p) return {0, 0};
    // The C library would take a sign or blanks of its own here: digits only.
    const bool digitFirst = base == 16 ? isxdigit(uint8_t(*p)) : (*p >= '0' && *p <= (base == 2 ? '1' : '9'));
    if (!digitFirst) return {0, 0};
    char *end = nullptr;
    errno = 0;
    long value;
    if (base == 10) {
        value = strtol(p, &end, 10);
    } else {
        // Read as unsigned so that all 32 bits can be given: $FFFFFFFF becomes -1 instead of a
        // range error.
        const unsigned long u = strtoul(p, &end, base);
        value = long(u);
    }
    if (errno == ERANGE) return {0, 0};
    const int32_t v = int32_t(value);
    // Negated as unsigned because the lowest value has no positive twin: -$80000000 stays
    // -2147483648 without signed overflow.
    return {negative ? int32_t(0u - uint32_t(v)) : v, int32_t(end - text)};
}

int32_t processArgumentNumber() {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // No arguments, or text that is no number, gives 0.
    return textToNumber(me->pr_Arguments ? reinterpret_cast<const char *>(me->pr_Arguments) : "").value;
}

// True means that the command could be started, not that it succeeded: a return code of 10 still
// counts as run. The -1 that system() gives on failure shows as 0xFFFF in the low word.
bool runCommand(const char *commandLine) {
    const int r = system(commandLine);
    const int low = r & 0xFFFF;
    return !(low == 0xFFFF || low == 127);
}

// Null means no icon or one that is not a project; "" means a project that names no tool.
StringPtr iconDefaultTool(const char *path) {
    DiskObject *icon = IIcon ? IIcon->GetDiskObject(path) : nullptr;
    if (!icon) return nullptr;
    StringPtr tool;
    // The tool's name belongs to the icon, so it is copied before FreeDiskObject.
    if (icon->do_Type == WBPROJECT) tool = classlib::CopyString(icon->do_DefaultTool ? icon->do_DefaultTool : "");
    IIcon->FreeDiskObject(icon);
    return tool;
}

bool resetIconPosition(const char *path) {
    DiskObject *icon = IIcon ? IIcon->GetDiskObject(path) : nullptr;
    if (!icon) return false;
    // With no stored position the desktop chooses a place for the icon itself.
    icon->do_CurrentX = LONG(NO_ICON_POSITION);
    icon->do_CurrentY = LONG(NO_ICON_POSITION);
    const bool saved = IIcon->PutDiskObject(path, icon);
    IIcon->FreeDiskObject(icon);
    return saved;
}

bool isAgaName(const char *text) {
    if (!text) return false;
    // Capitals count anywhere in the name, but small letters must stand as a word of their own:
    // "Zool_aga.adf" matches, "saga" and "agatha" do not. The loop goes on after a failed hit, so
    // "saga aga" still matches.
    if (strstr(text, "AGA")) return true;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    for (const char *p = strstr(text, "aga"); p; p = strstr(p + 1, "aga")) {
        const bool before = p > text && letter(p[-1]);
        // p[3] is at worst the closing NUL, which is no letter.
        const bool after = letter(p[3]);
        if (!before && !after) return true;
    }
    return false;
}

} // namespace emulaunch
