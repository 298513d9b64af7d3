#ifndef KEL_CLASSES_WINDOW_H
#define KEL_CLASSES_WINDOW_H
// Window.kel: a toolkit window and the system window it opens. The instance data and
// what the window's files share:
//   window_class.cpp     creation, attributes, the active and pointer objects, disposal
//   window_geometry.cpp  size limits, size and position, the remembered geometry
//   window_open.cpp      opening with its fallbacks, closing, sleep, refresh, hand-over
//   window_border.cpp    the border scrollers and the layer backfill
//   window_input.cpp     input dispatch, event handlers and help bubbles
//   window_menus.cpp     the menu state and check-mark methods
//   window_rmb.cpp       the right-button and pop-up-key menus
//   window_border_menu.cpp  the border pop-up menu and the move to the next screen
//   window_top_menu.cpp  the menu bar embedded in the window
#include "../../frame/kelmaster_private.h"
#include "../../render/render.h"
#include <kel/area.h>
#include <kel/bubble.h>
#include <devices/inputevent.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <utility/hooks.h>
#include <initializer_list>

// What a sleeping window holds: the requester that blocks its input and the limits it
// had before.
struct WindowSleepRecord {
    struct Requester requester;
    struct Window *window;
    UWORD requested; // what Request answered
    LONG minWidth, minHeight, maxWidth, maxHeight;
};

// The record of an open help bubble, as the bubble code keeps it in the window's list.
using WindowBubble = KEL_Bubble;

// The record a toolkit public screen's user-data word points to; the window reads its
// marks and the screen's ID.
TAVRO_PACK_BEGIN
struct KEL_PubScreenRecord {
    ULONG mark1, mark2;                 // +0
    struct KEL_PubScreenRecord *self;   // +8
    struct Screen *screen;              // +12
    UBYTE unused[276];                  // +16 font, text attribute, render info, hook, image, signal, texts
    ULONG screenID;                     // +292
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_PubScreenRecord, screenID, 292);
inline constexpr ULONG kPubScreenMark1 = 0xB72F4A2D, kPubScreenMark2 = 0x37651FD7;

enum WindowBorder { kLeftBorder = 0, kRightBorder = 1, kBottomBorder = 2, kBorderCount = 3 };

struct WindowData {
    Object *rootGroup;
    ULONG baseEvents;
    Object *menustrip, *ownMenustrip;
    const void *newMenu;
    Object *builtMenustrip;
    ULONG id;
    Object *activeObject, *defaultObject, *mouseObject;
    CONST_STRPTR title, screenTitle, publicScreen;
    struct Screen *givenScreen, *screen;
    ULONG extraValue;
    LONG left, top, width, height;
    LONG altLeft, altTop, altWidth, altHeight;
    LONG sleepCount;
    WindowSleepRecord *sleep;
    Object *refWindow;
    Object *winborder;
    struct Library *desktopBase;
    struct QuarnIFace *desktopIface;
    struct AppWindow *appWindow;
    struct KEL_RenderInfo *ri; // its presence means the window is open
    struct Hook *userBackfill; // 0 the toolkit background, 1 no fill
    struct Hook backfillHook;
    // help bubbles
    LONG bubbleCountdown, bubbleDelay;
    WORD bubbleX, bubbleY;
    WindowBubble *openBubble;
    Object *inputObject;
    UBYTE menuTickSkip;
    bool recompute, resort, suppressBackfill;
    struct KEL_CustomClass *scrollerClass;
    struct Gadget *gadgets;
    Object *scroller[kBorderCount];
    Object *rememberedActive, *fallbackKeyObject;
    ULONG keysToActive;
    ULONG disabledKeys;
    struct MinList handlers;
    struct KEL_EventHandlerNode *cursor;
    ULONG handlerEvents;
    struct MinList pending;
    LONG gadgetCount;
    ULONG transparency;
    struct Gadget *popupGadget, *sizingGadget, *draggingGadget;
    struct MinList bubbles;
    Object *helpObject, *lastBubbleObject;
    Object *contents;
    Object *menuDisplay, *secondMenu;
    ULONG menuPosition;
    struct KEL_RenderInfo riCopy; // the head of the render info, for the backfill
    APTR menuMemory, visualInfo;
    struct Menu *menus;
    ULONG rightButtonCounter;
    bool sizeGadget, dragBar, depthGadget, closeGadget, backdrop, borderless, activate, sizeRight, rememberGeometry,
        noMenus, storedFlagA, storedFlagB, borderMenuAbout, button1, button8, button4, button16, lockedScreen,
        useDesktopScreen, keepOnAppDispose, sleepKeepTracking, openPending, locked, forceRetrack, refreshBackground,
        button2, useScroller[kBorderCount], appWindowWanted, storedFlagC;
    struct InputEvent inputEvent;
    LONG closeDelay;
    ULONG closeHandle;
    ULONG activationRank;
    bool altFrame;
    ULONG allowMenuBar;
    ULONG doubleClicked;
    Object *self;
    // input state
    WORD trackedX, trackedY;
    ULONG lastClickSeconds, lastClickMicros;
    ULONG snapshotSeconds, snapshotMicros;
    WORD laidOutWidth, laidOutHeight;
    ULONG pubScreenID; // the toolkit public screen the window opened on
    bool reopenMark;   // closed for a while by its application, to be opened again
    // the right-button menus: the pop-up list of the menu strip in use with the strip and
    // change count it was made from, and the change count of the platform menus
    APTR popupList;
    Object *popupListStrip;
    ULONG popupListCount, menusCount;
};

inline WindowData *WinData(Object *win) { return static_cast<WindowData *>(INST_DATA(WindowClass, win)); }

namespace kel::window {

// Configuration item n of the window's application; 0 without one.
ULONG Config(Object *win, ULONG item);
inline ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }
// Sets attributes on an object with notification (the platform's set call).
ULONG SetAttr(Object *obj, ULONG attr, ULONG value);
// Whether the object is a string object (it answers KELA_String_Object with itself).
bool IsStringObject(Object *obj);
// Whether the root group holds the object.
bool InTree(WindowData *d, Object *obj);
// The menu state and check-mark methods (both IDs of each) and their handling.
bool IsMenuStateMethod(ULONG method);
ULONG MenuStateMethod(Object *win, Msg msg);
// KELM_Window_HandleRMB, KELM_Window_HandleWinborderMenu; the cached pop-up list freed.
ULONG HandleRMB(Object *win, struct IntuiMessage *im);
ULONG HandleWinborderMenu(Object *win);
void DropPopupList(Object *win);
void FreePlatformMenus(WindowData *d, struct Window *w);
// Pushes a method for the target onto the application's queue (count word as the queue
// takes it); 0 without an application.
ULONG Push(Object *win, Object *target, ULONG count, std::initializer_list<ULONG> words);
// A method sent to the application; 0 without one.
template <typename... W> ULONG ToApplication(Object *win, ULONG method, W... words) {
    Object *app = kel::ApplicationOf(win);
    return app ? kel::DoMethod(app, method, ULONG(words)...) : 0;
}
// The application's window-positions data space (0 for an application not of the
// Application class).
Object *WindowPositions(Object *win);

// Geometry (window_geometry.cpp)
bool CalcMinMax(Object *win, KEL_MinMax *limits, Object *start);
void CalcSizes(LONG *left, LONG *top, LONG *width, LONG *height, const KEL_MinMax &limits, struct Screen *screen,
               Object *refWindow);
void SaveWindowInfo(Object *win);
ULONG Recalc(Object *win);
ULONG CalcMinMaxMethod(Object *win, Object *start);
// The box, the alternate box and the active flag remembered under the window ID; false
// without a record. A record saved while zoomed has its boxes exchanged first.
bool TakeRemembered(Object *win, LONG box[4], LONG alt[4], ULONG *active);
// The size gadget's image measured for the screen: {width, height}, 18 x 10 without one.
void SizeImageSize(struct KEL_RenderInfo *ri, LONG *width, LONG *height);
// The inner box of the open window.
void InnerBox(struct Window *w, LONG *left, LONG *top, LONG *width, LONG *height);

// Opening and closing (window_open.cpp)
bool OpenTheWindow(Object *win, struct Window *reuse);
bool CloseTheWindow(Object *win, struct Window **keep);
void SleepSet(Object *win, bool sleep, bool keepTracking);
ULONG ToFront(Object *win, ULONG method);
ULONG Snapshot(Object *win, ULONG flags);
ULONG CheckRefresh(Object *win);
ULONG HandOver(Object *win, Object *target);
// Undoes a sleep record: normal pointer, requester ended, limits back; the record freed.
void UnblockWindow(WindowData *d);

// Border scrollers and backfill (window_border.cpp)
struct KEL_CustomClass *CreateScrollerClass();
void DeleteScrollerClass(struct KEL_CustomClass *cl);
Object *NewScroller(struct KEL_CustomClass *cl, struct KEL_RenderInfo *ri, ULONG position);
ULONG BackfillFunc(struct Hook *hook, struct RastPort *rp, const ULONG *msg);
// The private scroller methods.
inline constexpr ULONG kScrollerRenderInfo = 0x80000001, kScrollerPosition = 0x80000002,
                       kScrollerGadgets = 0x80000003, kScrollerThickness = 0x80000004;

// Input (window_input.cpp)
ULONG Input(Object *win, Msg msg);
ULONG AddEventHandler(Object *win, struct KEL_EventHandlerNode *node);
ULONG RemEventHandler(Object *win, struct KEL_EventHandlerNode *node);
ULONG LockMode(Object *win, ULONG flag);
ULONG ShowBubble(Object *win, Object *obj, LONG x, LONG y);
ULONG HideBubble(Object *win);
ULONG ResyncBubbles(Object *win);
ULONG ShowHelp(Object *win);
// The window's event classes: the handlers', the root group's and the base classes.
void RecalcSignals(WindowData *d);
// The handler list sorted anew: active object, default object, the rest; deeper first.
void Resort(WindowData *d);

} // namespace kel::window

// Seams to toolkit parts that come with other classes: the menu binding and display of
// the window menus and the help bubble code.
void WindowBindMenus(Object *win);
void WindowMenuPositionChanged(Object *win);
void WindowJumpToNextScreen(Object *win);
void KELP_DeleteBubble(APTR bubble);

#endif
