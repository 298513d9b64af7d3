#ifndef KEL_HUEWHEEL_H
#define KEL_HUEWHEEL_H
// Huewheel.kel: the toolkit's colour chooser, a hue ring around a colour triangle or a
// saturation disc, six number fields and a side group for a second colour.
//   huewheel_class.cpp    the object, its attributes, the side group and the number fields
//   huewheel_colour.cpp   HSV and RGB of a colour record, the linked second colour
//   huewheel_render.cpp   layout, the hue table and the picture drawn pixel by pixel
//   huewheel_input.cpp    pointer and keys turned into colour changes
//   huewheel_menu.cpp     the context menu, favourite and recent colours, the kept mode
//   huewheel_pictures.cpp the built-in pictures (made by huewheel_pictures.py)
#include <kel/plugin_frame.h>
#include <kel/area.h>
#include <exec/semaphores.h>

struct IntuiMessage;
struct RastPort;
struct ColorMap;

namespace kel::huewheel {

// One chosen colour; all channels 0..255, a hue of 256 steps to the turn.
struct Vertex {
    LONG x, y, r, g, b;
};
struct ColourRecord {
    LONG inUse;
    LONG r, g, b;
    LONG h, s, v;
    ULONG packed;
    LONG box[4]; // marker: left, top, right, bottom
    LONG mx, my;
    const ULONG *markerRow;
    LONG ringIndex;
    LONG tri[6];       // hue, black and white vertex
    Vertex sorted[3];  // the vertices by y, for scanning
    Object *button;
    ULONG attr;
    LONG index;
};

// A bar row or a picture place over the wheel.
struct Item {
    LONG type; // 0 end, 1 bar row, 3 picture
    LONG x1, y1, x2, y2;
    LONG length, height;
    ULONG attr; // bar: the channel attribute; picture: the pixels
    LONG unused[2];
    LONG progress;
};
constexpr int kBars = 6, kPictureItems = 4;

enum Zone : LONG { kZoneNone = 0, kZoneRing = 1, kZoneTriangle = 2, kZoneDisc = 4, kZoneValueRing = 5 };

enum PictureIndex { kRgb, kHsv, kOff, kTriangle, kWheelPic, kCrosshair, kPictureCount };
struct Picture {
    LONG width, height;
    const UBYTE *data;
    ULONG size;
};
extern const Picture kPictures[kPictureCount];
constexpr LONG kMarkerWidth = 17, kMarkerHeight = 19;

struct PenCache;

struct HuewheelData {
    LONG ringWidth;
    ULONG *line;
    LONG lineLength;
    ColourRecord *active;
    ColourRecord rec[3];
    KEL_EventHandlerNode handler;
    LONG cx, cy, radius;
    UBYTE *hueTable;
    LONG hueTableSize;
    Item items[kBars + kPictureItems + 1];
    LONG zone; // a Zone, or 100 + k for bar row k
    LONG dragging;
    LONG sliders;
    LONG mode;
    LONG animating;
    Object *fields[6]; // R, G, B, H, S, V
    LONG refreshing;
    Object *editing;
    LONG qualifiers;
    Object *menu;
    Object *favEditor;
    Object *sideGroup, *rowGroup, *copyTo2, *swap, *copyTo1, *linkToggle, *sliderGroup;
    Object *offset[3]; // hue, saturation, value
    Object *pictures[kPictureCount];
    ULONG rgbReply[3];
    LONG unused255[2];
    WORD linked;
    WORD noSideGroup;
    char titles[5][64];
    LONG hueTableWidth;
    LONG pendingRedraw;
    PenCache *penCache; // on screens of pens: colours seen in this drawing and their pens
    UBYTE *penRow;
};

inline HuewheelData *Data(KELP_Class *cl, Object *obj) { return static_cast<HuewheelData *>(INST_DATA(cl, obj)); }

// The class-wide state: shared by every chooser of every application.
struct ClassState {
    LONG modeAtOpen;
    LONG lastMode;
    LONG lastSliders;
    char favourites[1000];
    SignalSemaphore lock;
    ULONG recent[16];
    ULONG *digitMarker[2]; // the cross-hair with "1" and with "2"
};
extern ClassState gState;

// One row of 0x00RRGGBB (or ARGB) pixels onto the rastport, the nearest pens on a screen of
// pens; and the window object of a set-up object.
// A pen cache (NULL for none) spares the search for the nearest pen of each pixel.
void BlitRow(RastPort *rp, ColorMap *cm, const ULONG *row, LONG x, LONG y, LONG width, PenCache *cache, bool alpha = false);
Object *WindowOf(Object *obj);

// Colours.
void UpdateColour(ColourRecord *c, int fromRGB);
void HSVToRGB(LONG h, LONG s, LONG v, LONG *r, LONG *g, LONG *b);
inline ULONG Replicate(LONG c) { return ULONG(c & 0xff) * 0x01010101u; }

// The class: refresh of the number fields and the side group.
void RefreshGadgets(Object *obj, HuewheelData *d);

// Drawing.
void AskMinMax(KELP_Class *cl, Object *obj, Msg msg);
void Layout(KELP_Class *cl, Object *obj, HuewheelData *d);
void AllocLine(Object *obj, HuewheelData *d);
void Render(Object *obj, HuewheelData *d);
ULONG Animate(Object *obj, HuewheelData *d, ULONG flags);
void CalcTriangle(double hue, LONG cx, LONG cy, LONG radius, LONG out[6]);
LONG InnerRadius(const HuewheelData *d);
void FreeRenderBuffers(HuewheelData *d);

// Input.
ULONG HandleEvent(Object *obj, HuewheelData *d, const IntuiMessage *m, LONG key);

// Menu, favourites, recent colours and the kept mode.
BOOL OpenClassState();
void CloseClassState();
ULONG ContextMenuAdd(KELP_Class *cl, Object *obj, HuewheelData *d, Msg msg);
ULONG ContextMenuChoice(KELP_Class *cl, Object *obj, HuewheelData *d, Msg msg);
ULONG FavDone(Object *obj, HuewheelData *d);
void RememberRecent(Object *obj);
void LayoutFavEditor(Object *obj, HuewheelData *d);

// Angles, computed here: the C library's double trigonometry traps on some processors.
double AngleFromUp(double dx, double up); // 0 .. 2 pi, clockwise from 12 o'clock
void SinCos(double a, double *s, double *c);

} // namespace kel::huewheel

#endif
