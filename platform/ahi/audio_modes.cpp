// Reading the mode database of DEVS:AudioModes/.
#include "audio_modes.h"
#include <dos/dos.h>
#include <proto/exec.h>
#include <cstdlib>
#include <cstring>

namespace tavro::ahi {
namespace {

// Merges the text files of one folder into a single array sorted by mode ID, so a unit number is
// simply a rank among the IDs found. FindUnitMode walks the folder and gives each file to
// ReadFile, which cuts it into lines in place, has ParseModeLine fill one entry per line and
// inserts the result. The array and its count live for one call, so the database is read afresh
// each time.
constexpr char kFolder[] = "DEVS:AudioModes";
constexpr ULONG kMaxModes = 64;
constexpr LONG kMaxFileBytes = 16384;

const char *SkipBlanks(const char *p) {
    while (*p == ' ' || *p == '\t') p++;
    return p;
}

// Copies one word (up to a blank) of at most size - 1 characters; false when longer.
bool Word(const char *&p, char *to, size_t size) {
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '\t') n++;
    // The zero needs a place too: with a 64-byte field, 63 characters pass and 64 fail. On failure
    // p has not moved.
    if (n == 0 || n >= size) return false;
    memcpy(to, p, n);
    to[n] = 0;
    p += n;
    return true;
}

// Adds the modes of one file, keeping the list in rising ID order (the first of one ID stays).
void ReadFile(DOSIFace *dos, const char *path, AudioMode *modes, ULONG &count) {
    BPTR f = dos->Open(path, MODE_OLDFILE);
    if (!f) return;
    // The extra byte holds the final zero when the read fills all kMaxFileBytes.
    char *text = static_cast<char *>(IExec->AllocVec(kMaxFileBytes + 1, MEMF_CLEAR));
    LONG got = text ? dos->Read(f, text, kMaxFileBytes) : -1;
    dos->Close(f);
    if (got < 0) {
        IExec->FreeVec(text);
        return;
    }
    text[got] = 0;
    int lineNo = 0;
    // A blank line does not end the loop: its newline is still in place when *line is tested.
    for (char *line = text; line && *line;) {
        char *end = strchr(line, '\n');
        if (end) *end = 0;
        lineNo++;
        AudioMode m;
        const char *why = "";
        if (ParseModeLine(line, m, &why)) {
            // With IDs 0x10 and 0x30 listed, 0x20 stops at index 1 and one entry moves up.
            ULONG at = 0;
            while (at < count && modes[at].id < m.id) at++;
            if (at < count && modes[at].id == m.id) {
                IExec->DebugPrintF("ahi.device: %s:%ld: mode 0x%08lx is listed twice\n", path, LONG(lineNo), m.id);
            } else if (count == kMaxModes) {
                IExec->DebugPrintF("ahi.device: %s:%ld: more than %ld modes\n", path, LONG(lineNo), LONG(kMaxModes));
            } else {
                memmove(&modes[at + 1], &modes[at], (count - at) * sizeof(AudioMode));
                modes[at] = m;
                count++;
            }
        } else if (*why) {
            IExec->DebugPrintF("ahi.device: %s:%ld: %s\n", path, LONG(lineNo), why);
        }
        line = end ? end + 1 : nullptr;
    }
    IExec->FreeVec(text);
}

} // namespace

bool ParseModeLine(const char *line, AudioMode &mode, const char **why) {
    *why = "";
    const char *p = SkipBlanks(line);
    if (!*p || *p == '\r' || *p == ';' || *p == '#') return false;
    char *end = nullptr;
    // Base 0 accepts 0x for hexadecimal, but a leading zero alone means octal: 010 is 8.
    unsigned long id = strtoul(p, &end, 0);
    if (end == p || (*end != ' ' && *end != '\t')) {
        *why = "the line does not start with a mode ID";
        return false;
    }
    p = SkipBlanks(end);
    if (!Word(p, mode.driver, sizeof mode.driver)) {
        *why = "the driver's name is missing or too long";
        return false;
    }
    if (strchr(mode.driver, ':') || strchr(mode.driver, '/')) {
        *why = "the driver is named by a path, not a file of DEVS:AHI/";
        return false;
    }
    mode.id = ULONG(id);
    p = SkipBlanks(p);
    // Unlike the driver's name, this one may contain blanks or be empty, and is cut to 79
    // characters instead of refused.
    size_t n = strcspn(p, "\r");
    if (n >= sizeof mode.name) n = sizeof mode.name - 1;
    memcpy(mode.name, p, n);
    mode.name[n] = 0;
    return true;
}

bool FindUnitMode(DOSIFace *dos, ULONG n, AudioMode &mode) {
    auto *modes = static_cast<AudioMode *>(IExec->AllocVec(kMaxModes * sizeof(AudioMode), MEMF_CLEAR));
    auto *fib = static_cast<FileInfoBlock *>(IExec->AllocVec(sizeof(FileInfoBlock), MEMF_CLEAR));
    ULONG count = 0;
    // If either allocation failed, dir stays 0 and the count 0, so the call ends as "no audio
    // mode".
    BPTR dir = modes && fib ? dos->Lock(kFolder, SHARED_LOCK) : 0;
    if (dir && dos->Examine(dir, fib) && fib->fib_DirEntryType > 0) {
        while (dos->ExNext(dir, fib)) {
            if (fib->fib_DirEntryType > 0) continue;
            char path[sizeof kFolder + 1 + sizeof fib->fib_FileName];
            strcpy(path, kFolder);
            strcat(path, "/");
            strcat(path, fib->fib_FileName);
            ReadFile(dos, path, modes, count);
        }
    }
    if (dir) dos->UnLock(dir);
    bool found = n < count;
    // The entry is copied out because the array is freed below.
    if (found) mode = modes[n];
    else IExec->DebugPrintF("ahi.device: unit %ld has no audio mode (%ld in %s)\n", LONG(n), LONG(count), kFolder);
    IExec->FreeVec(fib);
    IExec->FreeVec(modes);
    return found;
}

} // namespace tavro::ahi
