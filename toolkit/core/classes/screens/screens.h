#ifndef KELMASTER_CLASSES_SCREENS_H
#define KELMASTER_CLASSES_SCREENS_H
// What Screenspace.kel's files and Pubscreen.kel share: the screen-space instance data,
// the description helpers, the two file forms of descriptions and the record a toolkit
// public screen's user-data word points at.
#include "../../frame/kelmaster_private.h"
#include "classes/window/window.h"
#include <kel/screens.h>
#include <kel/renderinfo.h>
#include <graphics/text.h>
#include <utility/hooks.h>

namespace kel::screens {

inline constexpr char kServiceName[] = "Screenspace.kel";
inline constexpr char kDesktopName[] = "Quarn";
inline constexpr char kDefaultText[] = "env:kel/screens.txt";
inline constexpr char kEnvIFF[] = "env:sys/PublicScreens.prefs";
inline constexpr char kOldIFF[] = "env:kel/PublicScreens.iff";
inline constexpr char kEnvArcText[] = "envarc:kel/screens.txt";
inline constexpr char kEnvArcIFF[] = "envarc:sys/PublicScreens.prefs";
inline constexpr char kScreenModePrefs[] = "env:sys/screenmode.prefs";
inline constexpr char kProcessNameFormat[] = "KEL-PubScreen-%08lx";

inline constexpr int kClientSlots = 50;
inline constexpr int kScreenSlots = 100;
enum LoadState : ULONG { kNotLoaded = 0, kLoading = 1, kLoaded = 2 };

struct ScreenspaceData {
    struct SignalSemaphore screensLock; // the screen slots; the object's own lock guards the rest
    Object *clients[kClientSlots];
    Object *screens[kScreenSlots];
    ULONG loadState;
    ULONG idCounter;                    // the last ID given out
    struct KEL_PubScreenDesc defaultDesc;
};

// A data-space item holds the current description and then the saved one.
struct DescPair {
    struct KEL_PubScreenDesc current, saved;
};

// The "KPUB" record of "PublicScreens.prefs": written whole, read from 1084 bytes on.
TAVRO_PACK_BEGIN
struct KPubRecord {
    ULONG version;        // +0
    char name[32];        // +4
    char title[128];      // +36
    char font[48];        // +164
    char background[256]; // +212
    ULONG modeID;         // +468
    UWORD width, height;  // +472
    UBYTE depth, overscan, autoScroll, noDrag, exclusive, interleaved, compositing, behind; // +476
    UBYTE zero1[3];       // +484
    BYTE pens[12];        // +487
    UBYTE zero2[17];      // +499
    ULONG colours[8][3];  // +516
    UBYTE zero3[472];     // +612
    char skin[32];        // +1084
    ULONG desktop;        // +1116 1: the desktop screen's record
    char monitor[32];     // +1120
};
TAVRO_PACK_END
TAVRO_OFFSET(KPubRecord, modeID, 468);
TAVRO_OFFSET(KPubRecord, pens, 487);
TAVRO_OFFSET(KPubRecord, colours, 516);
TAVRO_OFFSET(KPubRecord, skin, 1084);
TAVRO_OFFSET(KPubRecord, desktop, 1116);
TAVRO_OFFSET(KPubRecord, monitor, 1120);
TAVRO_LAYOUT(KPubRecord, 1152);
inline constexpr ULONG kKPubShortest = 1084;
inline constexpr ULONG kKPubVersion = 20;

// The record behind a toolkit public screen's user-data word. Windows read its marks and
// the screen's ID through their own view of it (KEL_PubScreenRecord, window.h).
TAVRO_PACK_BEGIN
struct PubScreenRecord {
    ULONG mark1, mark2;            // +0
    struct PubScreenRecord *self;  // +8
    struct Screen *screen;         // +12
    struct TextFont *font;         // +16 opened from the description, or 0
    struct TextAttr textAttr;      // +20
    struct KEL_RenderInfo *renderInfo; // +28
    struct Hook backfill;          // +32 ScreenBackFillFunc, data = this record
    KEL_ImageHandle background;    // +52
    LONG signal;                   // +56 sent by the platform when the last visitor leaves
    char publicName[32];           // +60
    char title[140];               // +92
    char fontSpec[60];             // +232
    ULONG screenID;                // +292
};
TAVRO_PACK_END
static_assert(offsetof(PubScreenRecord, screenID) == offsetof(KEL_PubScreenRecord, screenID));
static_assert(offsetof(PubScreenRecord, screen) == offsetof(KEL_PubScreenRecord, screen));

// ---- descriptions ----
// The defaults, refined from the desktop screen when it is open (also what Pubscreen.kel
// clones the desktop from).
void InitPubScreenDesc(KEL_PubScreenDesc *d);
bool IsDesktopName(const char *name);
// Copies a text into an array of that size, always terminated.
void CopyText(char *to, size_t size, const char *from);
// The description a desktop screen starts from when no file names it: from the platform's
// screen-mode settings.
void DesktopFromScreenMode(KEL_PubScreenDesc *d);

// ---- "screens.txt" ----
// A line read into a copy of the defaults; false for a line that is not a description.
bool ParseLine(const char *line, const KEL_PubScreenDesc &defaults, KEL_PubScreenDesc *out);
// The line of a description, "\n" included, into buf; its length.
size_t FormatLine(const KEL_PubScreenDesc &d, char *buf, size_t size);
LONG ImportText(Object *space, CONST_STRPTR name);

// ---- "PublicScreens.prefs" ----
LONG ImportIFF(Object *space, CONST_STRPTR name);
bool WriteDesktopIFF(CONST_STRPTR name, const KEL_PubScreenDesc &desktop);

// ---- the service ----
// The system's screen-space object, 0 when none exists.
Object *FindService();
// Tells the registered clients (and, for a changed description, the applications) that
// the description with that ID changed.
void TellClients(Object *space, ULONG id, bool applications);
// Makes the text file's drawer when it is the toolkit's own in env: or envarc:.
void PrepareDrawer(CONST_STRPTR name);

// Open and Close of Screenspace.kel (screenspace_screens.cpp).
ULONG OpenScreen(Object *space, ScreenspaceData *d, ULONG id, CONST_STRPTR name);
ULONG CloseScreen(ScreenspaceData *d, ULONG id);
// Disposes the screen objects whose process has ended; under the screens lock.
void SweepScreens(ScreenspaceData *d);
// The descriptions loaded on first use; under the list lock.
void EnsureLoaded(Object *space, ScreenspaceData *d);

ULONG ScreenBackFillFunc(struct Hook *hook, struct RastPort *rp, const ULONG *msg);

} // namespace kel::screens

#endif
