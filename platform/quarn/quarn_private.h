#ifndef TAVRO_QUARN_PRIVATE_H
#define TAVRO_QUARN_PRIVATE_H
// The parts of quarn.library: the registrations programs make, the control call with the
// hooks and settings, and the headless desktop task that acts on them.
#include <interfaces/quarn.h>
#include <interfaces/dos.h>
#include <tavro/frame.h>
#include <string>
#include <vector>

extern struct DOSIFace *IDOS;

namespace tavro::quarn {

struct DropZone {
    ULONG id, userData;
    IBox box;
    Hook *hook;
};

// One registration: an app window, app icon or app menu item. The handle programs get is
// the record's address; every call looks it up before using it.
struct Registration {
    UWORD type; // AMTYPE_*
    ULONG id, userData;
    MsgPort *port;
    Window *window = nullptr;       // app windows
    std::string text;               // app icons and menu items
    std::vector<DropZone *> zones;  // app windows
    bool opens = true;              // app icons: the desktop's Open command reaches the owner
};

// The registrations, the desktop's settings and hooks, all under Lock().
void Lock();
void Unlock();
struct Locked {
    Locked() { Lock(); }
    ~Locked() { Unlock(); }
};
Registration *FindRegistration(const void *handle, UWORD type);

struct Settings {
    Hook *copyHook = nullptr, *deleteHook = nullptr, *textInputHook = nullptr;
    ULONG defaultStack = 16384;
    LONG copyBufferSize = 32768;
    std::vector<std::string> openDrawers; // full names of the drawer windows open
    std::vector<std::string> selected;    // full names of the icons selected in them
};
extern Settings gSettings;

bool StartRegistrations();
void EndRegistrations();

// The library's own "main" interface, so the desktop reaches replaced methods.
extern QuarnIFace *gSelf;

// The desktop task with its driver port; started at init, ended before the expunge.
bool StartDesktop();
void StopDesktop();

} // namespace tavro::quarn

#endif
