#ifndef KEL_FLYMENU_PRIVATE_H
#define KEL_FLYMENU_PRIVATE_H
// The pop-up menu engine's records: the caller's menu description, the object's instance
// data and one open menu level, shared by the files of Flymenu.kel.
#include <kel/plugin_frame.h>
#include <kel/renderinfo.h>
#include <exec/semaphores.h>
#include <intuition/intuition.h>
#include <libraries/commodities.h>

struct CommoditiesIFace;

namespace flymenu {

// One record of a menu description; a menu is an array of them ended by type 0.
struct FlymenuEntry {
    ULONG type;
    CONST_STRPTR shortcut;
    CONST_STRPTR text;
    ULONG flags;
    FlymenuEntry *subMenu;
    ULONG object;
    ULONG exclude;
};
static_assert(sizeof(FlymenuEntry) == 28);

// Entry types and flags.
inline constexpr ULONG kEnd = 0, kTitle = 1, kItem = 2, kBar = 4, kSubMenu = 5;
inline constexpr ULONG kToggle = 0x01, kRadio = 0x02, kDisabled = 0x04, kChecked = 0x08, kRelative = 0x10,
                       kUnselectable = 0x20, kChosen = 0x40, kBuildOnDemand = 0x80;
// Level flags.
inline constexpr UWORD kLevelDisabled = 0x1, kLevelBar = 0x2, kLevelWaiting = 0x8;
inline constexpr ULONG kMaxResults = 10;

struct FlymenuWindow;

struct FlymenuData {
    FlymenuEntry *entries;
    Object *self;
    Object *owner;
    WORD left, top;
    WORD minWidth;
    WORD active;
    UBYTE alignX, alignY;
    UWORD forwarded;
    struct TextFont *font;
    ULONG textPen, selectedTextPen;
    ULONG screenShadowPen, screenShinePen, screenBackgroundPen, screenFillPen;
    ULONG backgroundDarkPen, backgroundBrightPen;
    ULONG accentPen;
    ULONG selectedDarkPen, selectedBrightPen;
    KEL_RenderInfo *renderInfo;
    Object *application;
    KEL_ImageHandle background, selectedBackground;
    CONST_STRPTR backgroundSpec, selectedBackgroundSpec, frameSpec, selectedFrameSpec, textPenSpec, selectedTextPenSpec;
    UBYTE mode;
    UBYTE multiSelect;
    UBYTE fontOpened;
    ULONG shadowSwitch, subMenuDelay, titleStyle;
    struct Window *window;
    FlymenuWindow *running;
    struct SignalSemaphore semaphore;
    struct BitMap *glyphs, *selectedGlyphs, *glyphMask;
    UBYTE *glyphMaskPlane; // the mask's plane in the rows the blit reads for the glyphs
    FlymenuEntry *results[kMaxResults];
    UWORD resultCount, resultRead;
    WORD shadowSize;
    WORD releaseMode;
    ULONG helpRequested;
    // Held while a menu runs: the screen's draw information and the broker.
    struct DrawInfo *drawInfo;
    CxObj *broker;
    // The frame and pen texts of the owner in the owner look, kept while the menu runs.
    char ownerFrame[8];
};

using LayoutFn = void (*)(FlymenuWindow *level, LONG x0, LONG y0, LONG *width, LONG *height);
using DrawEntryFn = void (*)(FlymenuWindow *level, LONG index, bool fill);

struct FlymenuWindow {
    FlymenuData *data;
    FlymenuWindow *parent;
    FlymenuWindow *child;
    struct Window *window;
    KEL_RenderInfo *renderInfo;
    FlymenuEntry *entries;
    WORD active;
    WORD count;
    UWORD flags;
    WORD leftSpacing, topSpacing, horizSpacing, vertSpacing;
    WORD keyWidth;
    WORD delay;
    WORD shadowSize;
    LayoutFn layout;
    DrawEntryFn drawEntry;
    WORD *rects; // x, y, width, height per entry, relative to the level's window
    ULONG width, height;
};

// Layout, placement and drawing of one level.
FlymenuWindow *Create(FlymenuData *d, LONG x, LONG y, LONG shadowSize, FlymenuEntry *entries, LONG active, UWORD flags,
                      FlymenuWindow *parent);
void PointAt(FlymenuWindow *level); // the render info draws into the level's window
bool Selectable(const FlymenuWindow *level, LONG index);
void MakeShineShadowPens(KEL_RenderInfo *ri, KEL_ImageHandle image, ULONG *bright, ULONG *dark, ULONG defaultRGB);
void FreeGlyphs(FlymenuData *d);

// Input, navigation and choosing.
void RunEventLoop(FlymenuData *d, FlymenuWindow *current); // from the level current at the start
FlymenuWindow *HandleIMsg(FlymenuWindow *level, struct IntuiMessage *m, FlymenuWindow *current);
void Dispose(FlymenuWindow *level);
void CxAction(CxMsg *msg, CxObj *object);

// The library's shared state: the glyph strip in shared memory and the commodities library.
extern UBYTE *GlyphStrip;
extern const UBYTE kGlyphStrip[750];
extern ::CommoditiesIFace *ICommodities;
// Which instance a custom commodity object stands for.
void RegisterCustom(CxObj *object, FlymenuData *d);
FlymenuData *CustomOwner(CxObj *object);

inline FlymenuEntry *Entry(const FlymenuWindow *level, LONG index) { return level->entries + index; }
inline WORD *Rect(const FlymenuWindow *level, LONG index) { return level->rects + 4 * index; }

} // namespace flymenu

#endif
