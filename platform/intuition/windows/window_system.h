#ifndef TAVRO_INTUITION_WINDOW_SYSTEM_H
#define TAVRO_INTUITION_WINDOW_SYSTEM_H
// The window system's own state: screens and windows with the records it keeps behind
// them, the active window, the lock, messages on their way and back, and the calls the
// input path and the gadget code make into the window code.
#include "../intuition_private.h"
#include <devices/inputevent.h>
#include <intuition/pointerclass.h>

namespace tavro::intuition {

// ---- the lock ---------------------------------------------------------------------------
// One recursive lock guards the screen list, the windows, the active window and the
// pointer: every call that changes them holds it, and LockIBase is the same lock. Work that
// runs at interrupt time (replies) never takes it.
class WindowSystemLock {
public:
    WindowSystemLock();
    ~WindowSystemLock();
    WindowSystemLock(const WindowSystemLock &) = delete;
    WindowSystemLock &operator=(const WindowSystemLock &) = delete;
};
void ObtainWindowSystem();
void ReleaseWindowSystem();

// ---- screens ----------------------------------------------------------------------------
struct WindowExtra;

struct ScreenExtra {
    Screen screen;               // first: a Screen * is a ScreenExtra *
    ULONG magic;
    BitMap *bitmap;              // what the screen draws into
    bool ownsBitmap;
    RasInfo rasInfo;
    TextFont *font;              // opened for the screen
    TextAttr fontAttr;           // Screen.Font points here
    char fontName[64];
    UWORD pens[NUMDRIPENS + 1];  // the draw-info pens, ended by ~0
    DrawInfo drawInfo;
    ULONG displayID;
    PubScreenNode *pub;          // public screens only
    Hook *backfill;              // the screen's own (background) backfill
    Task *pubTask;
    LONG pubSignal;
    bool isDesktop;
    bool exclusive;
    bool showTitle;
    bool draggable;
    bool autoScroll;
    bool interleaved;
    bool closing;
    ULONG penCount;              // pens obtained for the draw info, released at close
    LONG screenLocks;            // LockScreen holds
    UWORD obtainedPens[NUMDRIPENS];
    WindowExtra *activeHere;     // the window last active on this screen
    LONG picturedWindows;        // windows on it when it was last written to $TAVRO_SCREENSHOT (-1: never)
};
constexpr ULONG kScreenMagic = 0x5343524E; // "SCRN"
ScreenExtra *ExtraOf(Screen *s);
// The screen if it is one of the window system's open screens, else NULL.
ScreenExtra *OpenScreenRecord(Screen *s);

// The screen list, front to back (IntuitionBase.FirstScreen).
Screen *FirstScreen();
// The desktop screen, if open.
Screen *DesktopScreen();
// The desktop screen, opened if it is not.
Screen *DesktopScreenOpened();

// The desktop's screen mode as the screen-mode settings store it; false when there are
// none (or they cannot be read).
struct StoredScreenMode {
    ULONG displayID;
    UWORD width, height; // 0xFFFF: the mode's own
    UWORD depth;
    bool autoScroll;
};
bool ReadStoredScreenMode(StoredScreenMode *mode);

// Draws the screen's title bar (title, or the menu strip while menus are shown).
void RenderScreenBar(ScreenExtra *se);
// The screen's title bar stays behind the ordinary windows and in front of backdrop ones;
// while menus are shown it stays in front of all.
void KeepBarBehind(ScreenExtra *se);
// The screen the active window is on, or the front screen.
Screen *InputScreen();

// ---- windows ----------------------------------------------------------------------------
// Which system gadget a frame gadget is.
enum SysGadgetKind { SYSG_CLOSE, SYSG_DEPTH, SYSG_ZOOM, SYSG_DRAG, SYSG_SIZE, SYSG_COUNT };

enum PointerKind { POINTER_DEFAULT, POINTER_BUSY, POINTER_OBJECT, POINTER_SPRITE };

struct WindowExtra {
    Window window;               // first: a Window * is a WindowExtra *
    ULONG magic;
    ScreenExtra *screen;
    Hook *backfill;
    WORD zoom[4];                // the other box ZipWindow switches to
    bool popUp;                  // takes no activation or input from the window it opened over
    bool stayTop;
    UBYTE opaqueness;
    MsgPort *ownedPort;          // the user port the window system made (deleted at close)
    bool visitor;                // counted on its public screen
    bool titleBar;
    Gadget sys[SYSG_COUNT];      // the frame's gadgets (those in use are in the gadget list)
    Object *sysImage[SYSG_COUNT];
    bool sysUsed[SYSG_COUNT];
    // pointer
    PointerKind pointerKind;
    Object *pointerObject;
    ULONG pointerDelay;
    // messages
    UWORD mouseQueue, repeatQueue;     // most outstanding mouse moves / repeated keys
    UWORD mouseOutstanding, repeatOutstanding;
    bool tickOutstanding;
    WORD lastMouseX, lastMouseY;       // for IDCMP_DELTAMOVE
    // refresh
    int refreshDepth;
    // help and look
    ULONG helpGroup;
};
constexpr ULONG kWindowMagic = 0x57494E44; // "WIND"
WindowExtra *ExtraOf(Window *w);
// The window if it is open, else NULL.
WindowExtra *OpenWindowRecord(Window *w);

// The active window (IntuitionBase.ActiveWindow).
Window *ActiveWindow();
// Makes w active (NULL: none), with the messages and frame redraws that go with it.
void SetActiveWindow(Window *w);
// Frame geometry: the window's borders from its screen, flags and title.
void ComputeBorders(WindowExtra *we);
// Makes the frame's system gadgets (images from sysiclass) and links them first in the
// window's gadget list; FreeFrameGadgets takes them out and disposes of their images.
bool MakeFrameGadgets(WindowExtra *we);
void FreeFrameGadgets(WindowExtra *we);
// Draws the border, title bar and system gadgets, then the window's other gadgets of the
// borders.
void RenderWindowFrame(WindowExtra *we);
// Whether a gadget lies in one of the window's borders.
bool InBorder(const Gadget *g);
// Which of the frame's gadgets g is (SYSG_COUNT: none), and its box in the window.
int FrameGadgetKind(const WindowExtra *we, const Gadget *g);
void FrameGadgetBox(const WindowExtra *we, const Gadget *g, IBox *box);
// Posts REFRESHWINDOW to windows of the screen whose layers were damaged, repairing
// their frames; windows that do not care about refresh are repaired entirely.
void ReportDamage(ScreenExtra *se);
// The topmost window under a point of the screen (NULL: none).
Window *WindowAt(Screen *s, WORD x, WORD y);
// Moves and sizes a window (screen coordinates, clamped to the screen), with messages.
void ApplyWindowBox(WindowExtra *we, LONG left, LONG top, LONG width, LONG height);

// ---- messages ---------------------------------------------------------------------------
// Every message the window system sends comes back to one reply port, whose soft interrupt
// frees it. The records start with this header; the message follows it.
struct PendingHeader {
    MinNode node;   // the list of records still out
    ULONG kind;     // PENDING_*
    APTR owner;     // IDCMP: the WindowExtra (NULL once the window closed); notify: the registration
};
enum PendingKind : ULONG { PENDING_IDCMP = 0x49444D50, PENDING_NOTIFY = 0x534E4D53 };
MsgPort *WindowSystemReplyPort();
// Frees a screen-notification message that came back to the reply port.
void ReclaimNotifyMessage(PendingHeader *h);

// What a message carries besides the class, code, qualifier and address.
struct MessageDetails {
    WORD mouseX = 0, mouseY = 0;   // window relative
    ULONG seconds = 0, micros = 0;
    bool timed = false;            // seconds/micros given; else the current time
    bool positioned = false;       // mouse x/y given; else the window's pointer position
    const UBYTE *prevKeys = nullptr; // RAWKEY: the previous-key data, copied
    const IntuiWheelData *wheel = nullptr; // EXTENDEDMOUSE: copied
    bool repeat = false;           // a repeated key (counts against the repeat queue)
    TagItem *tags = nullptr;       // IDCMPUPDATE: a copied list the message frees
};
// Queues a message to the window when its IDCMPFlags ask for the class. Returns false when
// the window does not want it (or memory is short).
bool SendIDCMP(Window *w, ULONG cls, UWORD code, UWORD qualifier, APTR address, const MessageDetails &d = {});
// Takes this window's messages off its user port and forgets those still out; the window
// is going.
void ForgetWindowMessages(WindowExtra *we);
// One tick now: INTUITICKS to the active window, a timer event to an active gadget. Ticks
// come only from the input path's timer events, about ten a second.
void DeliverTick(const struct TimeVal *stamp);
// The active gadget's share of a tick (input code).
void GadgetTimerTick(const struct TimeVal *stamp);
// True while a gadget is active (it gets timer events).
bool GadgetActive();
// The time stamp of the event being handled (or the current time), and the input code's
// setting of it (NULL: no event).
void EventTime(ULONG *seconds, ULONG *micros);
void SetEventTime(const TimeVal *stamp);

// ---- input ------------------------------------------------------------------------------
// The window system's answer to one input event (after the handler chain): the pointer,
// activation, gadgets, the frame's gadgets, menus and IDCMP messages. Returns true when the
// event was used.
bool HandleInputEvent(InputEvent *ie);
// Current pointer position on the input screen, and the buttons and qualifier held.
void PointerPosition(WORD *x, WORD *y);
UWORD CurrentQualifier();
// Ends any gadget activation or drag in this window (it is closing or going inactive).
void AbortWindowInput(Window *w);
// Ends the activation of this gadget, if it is the active one (it is going or disabled).
void AbortGadget(Gadget *g);
// Makes a gadget of the window (or its requester) the one that takes the keys.
bool ActivateGadgetForKeys(Window *w, Requester *req, Gadget *g);

// ---- menus ------------------------------------------------------------------------------
// Input while the menu button is held over a window with a strip: true when menus took it.
bool MenuInput(InputEvent *ie, Window *w, WORD screenX, WORD screenY);
// True while the menu strip is shown.
bool MenusShown();
// Ends the menu state without a pick (window closing, strip cleared).
void CancelMenus(Window *w);
// Draws the strip's titles into the screen bar (while shown).
void RenderMenuStrip(ScreenExtra *se);
// Menu command keys: a MENUPICK for the item with that shortcut. True when one matched.
bool MenuCommandKey(Window *w, UBYTE key, UWORD qualifier);

// ---- requesters ---------------------------------------------------------------------------
// True when input to the window's own gadgets and menus is blocked by a requester.
bool WindowBlocked(Window *w);

// ---- public screens ------------------------------------------------------------------------
// Adds the screen to the public-screen list under name (false: the name is taken).
bool AddPublicScreen(ScreenExtra *se, CONST_STRPTR name);
void RemovePublicScreen(ScreenExtra *se);
// Counts a visitor window on the public screen, and drops it (signalling the owner when the
// last one leaves).
void AddVisitor(ScreenExtra *se);
void DropVisitor(ScreenExtra *se);

// ---- screen notification ---------------------------------------------------------------------
// Tells registered clients about a screen event; with SNOTIFY_WAIT_REPLY registrations it
// waits for their replies. The public name (NULL: looked up while the screen is open)
// selects clients registered for one screen. Called without the lock held. Returns the
// number of clients told.
ULONG NotifyScreenEvent(ULONG cls, Screen *s, ULONG code, const char *pubName);

// ---- slot installers of the parts ------------------------------------------------------
void InstallPubScreenMethods(IntuitionIFace *);
void InstallScreenNotifyMethods(IntuitionIFace *);
void InstallGadgetListMethods(IntuitionIFace *);
void InstallFrameMethods(IntuitionIFace *);

// ---- pointer state, for tests and the display ---------------------------------------------
void SetPointerHotSpot(LONG x, LONG y);

// ---- counters and switches -------------------------------------------------------------
void CountBeep();

// Writes the screen to $TAVRO_SCREENSHOT (when set) before a window on it closes, when it
// shows as many windows as at its last picture, and as it closes when it never was: the file
// keeps the fullest picture of what was shown.
void SaveScreenshot(Screen *s, bool closing);

} // namespace tavro::intuition

#endif
