// The host-neutral path form: its checks, taking paths apart, and the conversions to and
// from the platform's form.
#include "path.h"
#include "../host/dos_support.h"
#include <cstring>

namespace classlib {

namespace {

// Raises for a null argument. The checks below ignore the returned pointer and go straight on to
// read the string, so they depend on RaiseProcedure not returning.
const char *NotNil(const char *value, const char *procedure, const char *reason) {
    if (!value) RaiseProcedure("EPU", "cPath", procedure, reason);
    return value;
}

// Whether a path holds a ":" not followed by "/".
bool ColonWithoutSlash(const char *path) {
    // Just the first ":" is looked at: "Work:Games" gives true, while "Work:/Games" and a path
    // without a colon give false.
    const char *colon = strchr(path, ':');
    return colon && colon[1] != '/';
}

bool EndsWithSlash(const char *path) {
    size_t n = strlen(path);
    return n > 0 && path[n - 1] == '/';
}

unsigned char Folded(char c) {
    // Plain char may be signed, so without the cast an accented letter could be negative and miss
    // the ranges below. 0xE9 folds to 0xC9; 0xFF is left alone because 32 less is 0xDF, an
    // unrelated letter.
    auto u = static_cast<unsigned char>(c);
    // Latin-1 letters: a-z and the accented small letters but the division sign.
    if ((u >= 'a' && u <= 'z') || (u >= 0xE0 && u <= 0xFE && u != 0xF7)) return static_cast<unsigned char>(u - 32);
    return u;
}

bool StartsNoCase(const char *text, const char *prefix) {
    // A text shorter than the prefix differs at its terminator, so nothing past its end is read.
    for (; *prefix; text++, prefix++)
        if (Folded(*text) != Folded(*prefix)) return false;
    return true;
}

} // namespace

bool SameNoCase(const char *a, const char *b) {
    for (; *a && *b; a++, b++)
        if (Folded(*a) != Folded(*b)) return false;
    // The loop stops when either string ends, so this is true only if both ended together; "Games"
    // and "Games2" differ here.
    return *a == *b;
}

// The "/" belongs to both prefixes, so a path in platform form such as "FTP:x" is not recognised.
// Null gives false.
bool IsFtpPath(const char *path) { return path && (StartsNoCase(path, "FTPMount:/") || StartsNoCase(path, "FTP:/")); }

// The empty path stands for the current directory and so does not name a file.
bool NamesFile(const char *path) { return *path && !EndsWithSlash(path); }

bool cPath::InvalidFileName(const char *fileName) {
    NotNil(fileName, "InvalidFileName", "fileName=NILA");
    return !*fileName || strpbrk(fileName, "/:");
}

bool cPath::InvalidDirName(const char *dirName) {
    NotNil(dirName, "InvalidDirName", "dirName=NILA");
    const char *slash = strchr(dirName, '/');
    // The first "/" may only be the last character: "Games/" passes, "a/b" and "a/b/" do not.
    return !*dirName || strchr(dirName, ':') || (slash && slash[1] != 0);
}

bool cPath::InvalidFilePath(const char *filePath) {
    NotNil(filePath, "InvalidFilePath", "filePath=NILA");
    return !*filePath || EndsWithSlash(filePath) || ColonWithoutSlash(filePath);
}

bool cPath::InvalidDirPath(const char *dirPath) {
    NotNil(dirPath, "InvalidDirPath", "dirPath=NILA");
    if (!*dirPath) return false;
    return !EndsWithSlash(dirPath) || ColonWithoutSlash(dirPath);
}

// Returns a pointer into the caller's string plus a length, so the result lives no longer than the
// path. A closing "/" counts as part of the name: "DH0:/Games/" gives "Games/", and "DH0:/" is a
// name as a whole.
NamePart cPath::FindName(const char *path) {
    NotNil(path, "FindName", "path=NILA");
    long i = long(strlen(path)) - 1, length = 1;
    if (i < 0) return {path, 0}; // the current directory has no name
    if (path[i] == '/') i--, length++;
    if (i < 0) return {path, long(strlen(path))}; // "/" alone
    while (i > 0 && path[i] != '/') i--, length++;
    if (path[i] == '/') i++, length--;
    return {path + i, length};
}

StringPtr cPath::ExtractSubPath(const char *path) {
    NotNil(path, "ExtractSubPath", "path=NIL");
    // Starting two from the end skips a closing "/", so "DH0:/Games/" is cut after "DH0:/" and not
    // returned whole.
    long i = long(strlen(path)) - 2;
    while (i >= 0 && path[i] != '/') i--;
    return i >= 0 ? CopyString(path, i + 1) : NewString(1);
}

StringPtr cPath::ExtractDevice(const char *path) {
    NotNil(path, "ExtractDevice", "path=NILA");
    const char *colon = strchr(path, ':');
    if (!colon) return NewString(0);
    return strJoin({std::string(path, size_t(colon - path) + 1).c_str(), "/"});
}

StringPtr cPath::ExportPath(const char *path) {
    if (!path) return nullptr;
    bool directory = !*path || EndsWithSlash(path);
    if (directory ? InvalidDirPath(path) : InvalidFilePath(path)) RaiseProcedure("EPU", "cPath", "ExportPath", "path is invalid");
    // For "Work:/Games/Intro/" kept is 17 without the closing "/", head is 5 for "Work:" and tail
    // is 11 for "Games/Intro". For "Work:/" tail is 0, which leaves "Work:".
    long kept = long(strlen(path)) - (directory && *path ? 1 : 0);
    const char *colon = strchr(path, ':');
    if (!colon) return CopyString(path, kept);
    // Up to and including ":", then what follows the "/" behind it.
    long head = long(colon - path) + 1;
    long tail = kept > head + 1 ? kept - head - 1 : 0;
    StringPtr out = NewString(head + tail);
    out->copy(path, head);
    out->append(path + head + 1, tail);
    return out;
}

StringPtr cPath::ImportDirPath(const char *dosPath) {
    if (!dosPath) return nullptr;
    if (!*dosPath) return NewString(0);
    long n = long(strlen(dosPath)) - (EndsWithSlash(dosPath) ? 1 : 0);
    // Two spare characters: one for the "/" put in behind the colon and one for the closing "/".
    StringPtr s = NewString(n + 2);
    const char *colon = strchr(dosPath, ':');
    if (!colon) {
        s->copy(dosPath, n);
    } else {
        long c = long(colon - dosPath);
        s->copy(dosPath, c + 1);
        s->append("/");
        s->append(colon + 1, n - c - 1);
    }
    if (!EndsWithSlash(s->text())) s->append("/");
    return s;
}

StringPtr cPath::ImportFilePath(const char *dosPath) {
    if (!dosPath) return nullptr;
    StringPtr s = NewString(long(strlen(dosPath)) + 1);
    const char *colon = strchr(dosPath, ':');
    if (!colon) {
        s->copy(dosPath);
    } else {
        s->copy(dosPath, long(colon - dosPath) + 1);
        s->append("/");
        s->append(colon + 1);
    }
    if (EndsWithSlash(s->text())) s->setLength(s->length() - 1);
    return s;
}

StringPtr cPath::CurrentDirPath() {
    StringPtr name = strSafeGetNameOfCurrentDir();
    if (!name) RaiseProcedure("FILE", "cPath", "CurrentDirPath", "strSafeGetNameOfCurrentDir() failed");
    return ImportDirPath(name->text());
}

StringPtr cPath::ExpandPath(const char *path) {
    NotNil(path, "ExpandPath", "path=NIL");
    const char *colon = strchr(path, ':'), *slash = strchr(path, '/');
    // A colon makes the path absolute only when it comes before the first "/"; any other path is
    // joined to the current directory, whose imported form already ends in "/".
    bool absolute = colon && (!slash || colon < slash);
    StringPtr joined = absolute ? CopyString(path) : strJoin({TextOf(CurrentDirPath()), path});
    StringPtr exported = ExportPath(joined->text());
    LockHolder lock(IDOS->Lock(exported->text(), SHARED_LOCK));
    // An object that cannot be locked is no error here: the joined path is returned with nothing
    // resolved, so assigns stay in it.
    if (!lock) return joined;
    StringPtr full = strSafeNameFromLock(lock.get());
    if (!full) return joined;
    // The form of the path given decides between file and directory form, not the kind of object
    // locked.
    return NamesFile(path) ? ImportFilePath(full->text()) : ImportDirPath(full->text());
}

} // namespace classlib
