#ifndef INTERFACES_QNSTARTUP_H
#define INTERFACES_QNSTARTUP_H
// "qnstartup.library": the desktop's list of start-up modules. It reads and writes the
// list file, builds the list-view entry of each module, takes a module's start options
// from its icon and finds a project's default tool along the command path.
#include <exec/interfaces.h>
#include <exec/lists.h>

#define QNSTARTUPNAME "qnstartup.library"
#define QNSTARTUP_VERSION 53

// The module settings word (the file's and the list entry's user data).
#define QNSM_PRIORITY_MASK 0x000000FFUL // signed 8-bit start priority
#define QNSM_DISABLED 0x00000100UL       // not started
#define QNSM_DONOTWAIT 0x10000000UL      // the desktop goes on without waiting for it

// The list's global flags word.
#define QNSF_SHOWPROGRESSWINDOW 0x00000001UL
#define QNSF_TRANSPARENTPROGRESSWINDOW 0x00000004UL

// The list file: magic, the flags word (current form only), then records of settings
// word, name length and name bytes, all big-endian.
#define QNSTARTUP_MAGIC 815037UL
#define QNSTARTUP_MAGIC_OLD 815036UL
#define QNSTARTUP_MAX_NAME 1023
#define QNSTARTUP_FILE "qnstartup.prefs"

// Pens of list entries with a problem.
#define QNSTARTUP_PEN_NO_TOOL 2   // a project whose default tool is missing
#define QNSTARTUP_PEN_MISSING 3   // the module itself is missing

struct Window;
struct QNStartupIFace;

#define TAVRO_QNSTARTUP_METHODS(M, R) \
    M(4, GetModulePriority, LONG(const ULONG *)) \
    M(5, AddStartupModule, ULONG(struct Window *, struct List *, CONST_STRPTR, ULONG *)) \
    M(6, LoadStartupPrefs, ULONG(struct Window *, struct List *, ULONG *, CONST_STRPTR)) \
    M(7, SaveStartupPrefs, ULONG(struct List *, ULONG, ULONG, CONST_STRPTR)) \
    M(8, GetModuleToolTypes, ULONG(CONST_STRPTR))

#define TAVRO_QNSTARTUP_SLOTS 9

#define TAVRO_QNSTARTUP_MEMBER(slot, name, sig) tavro::Method<slot, struct QNStartupIFace, sig> name;
#define TAVRO_QNSTARTUP_NONE(first, last)
TAVRO_PACK_BEGIN
struct QNStartupIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct QNStartupIFace *);
    ULONG (*Release)(struct QNStartupIFace *);
    void (*Expunge)(struct QNStartupIFace *);
    struct Interface *(*Clone)(struct QNStartupIFace *);
    TAVRO_QNSTARTUP_METHODS(TAVRO_QNSTARTUP_MEMBER, TAVRO_QNSTARTUP_NONE)
};
TAVRO_PACK_END
#define TAVRO_QNSTARTUP_CHECK(slot, name, sig) TAVRO_OFFSET(QNStartupIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_QNSTARTUP_METHODS(TAVRO_QNSTARTUP_CHECK, TAVRO_QNSTARTUP_NONE)
TAVRO_LAYOUT(QNStartupIFace, IFACE_SLOT_OFFSET(TAVRO_QNSTARTUP_SLOTS));
TAVRO_OFFSET(QNStartupIFace, GetModulePriority, 76);
TAVRO_OFFSET(QNStartupIFace, GetModuleToolTypes, 92);

#endif
