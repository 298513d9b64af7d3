#ifndef INTUITION_INTUITIONBASE_H
#define INTUITION_INTUITIONBASE_H
// The window system's library base. Programs read its public part under LockIBase; the
// few private fields that other modules rely on keep fixed offsets.
#include <exec/libraries.h>
#include <graphics/view.h>

struct Window;
struct Screen;

TAVRO_PACK_BEGIN
struct IntuitionBase {
    struct Library LibNode;       // +0
    struct View ViewLord;         // +34 the window system's own view
    struct Window *ActiveWindow;  // +52
    struct Screen *ActiveScreen;  // +56
    struct Screen *FirstScreen;   // +60 the screen list, front to back
    ULONG Flags;                  // +64
    WORD MouseY, MouseX;          // +68 pointer position on the display
    ULONG Seconds, Micros;        // +72 time of the last input event
    UBYTE IBasePrivate0[2544];    // +80
    ULONG DesktopModeID;          // +2624 the stored desktop screen mode
    ULONG DesktopModePad;         // +2628
    UWORD DesktopDepth;           // +2632
    UBYTE IBasePrivate1[280];     // +2634
    UBYTE Color0[3];              // +2914 red, green, blue of colour 0 for new screens
    UBYTE IBasePrivate2[81];      // +2917
    BYTE PointerHotX, PointerHotY;// +2998 the pointer image's hot spot
    struct SimpleSprite *PointerSprite; // +3000 sprite 0: the mouse pointer
    ULONG IBasePrivate3;          // +3004
};
TAVRO_PACK_END
TAVRO_OFFSET(IntuitionBase, ViewLord, 34);
TAVRO_OFFSET(IntuitionBase, ActiveWindow, 52);
TAVRO_OFFSET(IntuitionBase, ActiveScreen, 56);
TAVRO_OFFSET(IntuitionBase, FirstScreen, 60);
TAVRO_OFFSET(IntuitionBase, MouseY, 68);
TAVRO_OFFSET(IntuitionBase, Seconds, 72);
TAVRO_OFFSET(IntuitionBase, DesktopModeID, 2624);
TAVRO_OFFSET(IntuitionBase, DesktopDepth, 2632);
TAVRO_OFFSET(IntuitionBase, Color0, 2914);
TAVRO_OFFSET(IntuitionBase, PointerHotX, 2998);
TAVRO_OFFSET(IntuitionBase, PointerHotY, 2999);
TAVRO_OFFSET(IntuitionBase, PointerSprite, 3000);
TAVRO_LAYOUT(IntuitionBase, 3008);

#endif
