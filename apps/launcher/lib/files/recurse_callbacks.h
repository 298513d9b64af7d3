#ifndef LAUNCHER_LIB_RECURSE_CALLBACKS_H
#define LAUNCHER_LIB_RECURSE_CALLBACKS_H
// Callbacks of a recursive directory walk as function objects: a walk calls `call` on the
// object it was given, and a subclass overrides the deepest operation of its class. The
// library keeps one default instance of each, answering every call with its default.
#include "../base/class_base.h"
#include <cstdint>

namespace classlib {

class function : public class_base {
public:
    CLASSLIB_CLASS(function, class_base)
    function() = default;
    virtual void init() {}
};

class funcRecurseFile : public function {
public:
    CLASSLIB_CLASS(funcRecurseFile, function)
    virtual void call(uint32_t item) { (void)item; }
};

class funcRecurseDir : public funcRecurseFile {
public:
    CLASSLIB_CLASS(funcRecurseDir, funcRecurseFile)
    void call(uint32_t item) override { (void)callDir(item); }
    // The walk's answer; the default gives none of its own.
    virtual bool callDir(uint32_t item) {
        (void)item;
        return false;
    }
};

class funcRecurseDirFailure : public funcRecurseDir {
public:
    CLASSLIB_CLASS(funcRecurseDirFailure, funcRecurseDir)
    bool callDir(uint32_t item) override { return callDirFailure(item, 0, 0); }
    virtual bool callDirFailure(uint32_t item, uint32_t value1, uint32_t value2) {
        (void)item, (void)value1, (void)value2;
        return false;
    }
};

class funcRecurseDirAbort : public function {
public:
    CLASSLIB_CLASS(funcRecurseDirAbort, function)
    virtual void call(uint32_t item) { (void)item; }
};

// The library's default instances; NIL while the library is not started.
struct DefaultRecurseCallbacks {
    funcRecurseFile *file;
    funcRecurseDir *dir;
    funcRecurseDirFailure *dirFailure;
    funcRecurseDirAbort *abort;
};
const DefaultRecurseCallbacks &DefaultCallbacks();

// Made by StartClassLibrary, freed by EndClassLibrary.
void MakeDefaultCallbacks();
void FreeDefaultCallbacks();

} // namespace classlib

#endif
