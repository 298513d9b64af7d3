#ifndef DISKMASON_ENGINE_H
#define DISKMASON_ENGINE_H
// The engine's own state: one copy per running engine, owned by the engine process for
// its whole run, and the steps of its life (start-up, serving, quitting).
#include <diskmason/protocol.h>
#include <exec/lists.h>
#include <proto/exec.h>
#include <proto/dos.h>

struct Catalog;

enum : ULONG {
    DM_WORK_AREA_SIZE = 262144, // read buffer of the rigid-disk-block scans
    DM_MIN_STACK = 32768,       // below this the engine runs on a stack of its own
    DM_OWN_STACK = 33792,
};

// Exit code when the stack or the work area cannot be had.
enum : LONG { DM_EXIT_NO_MEMORY = 103 };

// The stored form of a switch: the low 16 bits of the platform's "true".
enum : WORD { DM_SWITCH_ON = -1, DM_SWITCH_OFF = 0 };

struct DmEngine {
    bool fromDesktop = false;   // started without a shell attached
    WORD deepLunScan = DM_SWITCH_OFF;
    WORD beBastard = DM_SWITCH_OFF;
    WORD readOnly = DM_SWITCH_OFF;
    char prefsFile[256] = {};   // PREFSFILE, kept; the preferences always come from PROGDIR:
    APTR workArea = nullptr;
    MsgPort *port = nullptr;
    DM_SEMAPHORE *semaphore = nullptr;
    ULONG defaultsCount = 0;    // device-defaults entries and skip-list names, counted
    ULONG skipCount = 0;        //   once when the preferences were read
    BYTE openDevices = 0;       // devices opened through the engine and not yet closed
    Task *client = nullptr;     // owner of the reply port of the request being served
    Catalog *catalog = nullptr;
    APTR listPool = nullptr;    // the open-device list and the client registry
    List openList;              // DmOpenDevice entries, found by device name
    MinList clientList;         // DmClient entries
};

extern DmEngine gDm;

// Runs body with the line on a stack of at least DM_MIN_STACK bytes (stack.cpp); 103
// when a stack of its own cannot be had.
LONG dm_run_on_enough_stack(LONG (*body)(CONST_STRPTR), CONST_STRPTR line);

// The whole run after the stack is settled (startup.cpp): the program's return code.
LONG dm_main(CONST_STRPTR line);
// The first steps of the start: notes a start from the desktop (no shell attached) and
// sets the switches from the shell's command line, whose text is line.
void dm_read_start_options(CONST_STRPTR line);

// Start-up and end (publish.cpp). dm_publish fails when another engine's port or
// semaphore exists or either cannot be made; it leaves nothing behind then.
bool dm_publish();
void dm_unpublish();

// The open-device list and the client registry with their pool (registry.h).
bool dm_registry_setup();
void dm_registry_release();

// The message catalog (catalog.cpp). dm_catalog_text returns the catalog's text for the
// id, or the built-in text when there is no catalog or it lacks the id.
void dm_catalog_open();
void dm_catalog_close();
CONST_STRPTR dm_catalog_text(LONG id, CONST_STRPTR builtIn);

// Serving (receive_loop.cpp): runs until a quit request is accepted; 0 normal, 1 forced.
int dm_request_loop();
// The frame checks: true for a request the engine serves; any other message has been
// replied to unchanged, or dropped when it has nowhere to go back to.
bool dm_accept_frame(Message *msg);

// Replies to every queued message: requests with 16021 (not served), others as the
// frame checks answer them.
void dm_turn_away_queued();

// Applies the quit rules after an accepted quit; true when the engine ends (everything
// it made is released then).
bool dm_apply_quit_rules(bool forced);

// The progress notice: posts into the semaphore record and lets waiting front ends
// read it; returns word A as it stands afterwards.
ULONG dm_notify(UWORD mode, ULONG a, UBYTE b, UBYTE c, UBYTE d, ULONG e);

#endif
