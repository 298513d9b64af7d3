#include "recurse_callbacks.h"

namespace classlib {

namespace {
DefaultRecurseCallbacks gDefaults{};

template <class T> T *MakeInitialised() {
    T *object = new T;
    object->init();
    return object;
}
} // namespace

const DefaultRecurseCallbacks &DefaultCallbacks() { return gDefaults; }

void MakeDefaultCallbacks() {
    if (gDefaults.file) return;
    gDefaults.file = MakeInitialised<funcRecurseFile>();
    gDefaults.dir = MakeInitialised<funcRecurseDir>();
    gDefaults.dirFailure = MakeInitialised<funcRecurseDirFailure>();
    gDefaults.abort = MakeInitialised<funcRecurseDirAbort>();
}

void FreeDefaultCallbacks() {
    delete gDefaults.file;
    delete gDefaults.dir;
    delete gDefaults.dirFailure;
    delete gDefaults.abort;
    gDefaults = {};
}

} // namespace classlib
