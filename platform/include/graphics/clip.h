#ifndef GRAPHICS_CLIP_H
#define GRAPHICS_CLIP_H
// Layers and their clip rectangles: what part of a bitmap a rastport may draw into, where
// obscured parts are kept, and the layer-info record that owns a bitmap's layers.
#include <exec/semaphores.h>
#include <exec/lists.h>
#include <graphics/gfx.h>
#include <utility/hooks.h>

struct RastPort;
struct Region;
struct Layer_Info;

TAVRO_PACK_BEGIN
struct ClipRect {
    struct ClipRect *Next;  // +0
    WORD BackX, BackY;      // +4 origin of this part inside BitMap
    struct Layer *lobs;     // +8 the layer obscuring it; NULL = visible
    struct BitMap *BitMap;  // +12 backing store of an obscured part (smart refresh)
    struct Rectangle bounds; // +16 on the layer-info's bitmap
    APTR _p1;               // +24
    APTR _p2;               // +28
    ULONG Flags;            // +32 CR_* (the low word, at +34, carries CR_DRAWVISIBLE)
};
struct Layer {
    struct Layer *front;        // +0
    struct Layer *back;         // +4
    struct ClipRect *ClipRect;  // +8  the clip list drawing uses
    struct RastPort *rp;        // +12
    struct Rectangle bounds;    // +16 on the screen bitmap
    UBYTE nlink[4];             // +24
    UWORD priority;             // +28
    UWORD Flags;                // +30 LAYER*
    struct BitMap *SuperBitMap; // +32
    struct ClipRect *SuperClipRect; // +36
    APTR Window;                // +40 the window using the layer
    WORD Scroll_X, Scroll_Y;    // +44
    struct ClipRect *cr;        // +48 working lists of the layers library
    struct ClipRect *cr2;       // +52
    struct ClipRect *crnew;     // +56
    struct ClipRect *SuperSaveClipRects; // +60
    struct ClipRect *_cliprects; // +64 the layer's own clip list while a clip region is installed
    struct Layer_Info *LayerInfo; // +68
    struct SignalSemaphore Lock; // +72
    struct Hook *BackFill;      // +118 LAYERS_BACKFILL, LAYERS_NOBACKFILL or a hook
    ULONG Opacity;              // +122 composited layers: 0..255
    struct Region *ClipRegion;  // +126
    struct Region *saveClipRects; // +130
    WORD Width, Height;         // +134
    UWORD HitThreshold;         // +138 composited layers: alpha below this does not hit
    UWORD CompositeFlags;       // +140
    ULONG reserved2;            // +142
    struct BitMap *OwnBitMap;   // +146 composited layers: the layer's own pixels
    UBYTE reserved3[6];         // +150
    struct Region *DamageList;  // +156 parts to refresh (simple refresh)
};
struct Layer_Info {
    struct Layer *top_layer;    // +0
    struct Layer *check_lp;     // +4
    struct ClipRect *obs;       // +8
    struct ClipRect *FreeClipRects; // +12
    LONG PrivateReserve1;       // +16
    LONG PrivateReserve2;       // +20
    struct SignalSemaphore Lock; // +24
    struct MinList gs_Head;     // +70
    WORD PrivateReserve3;       // +82
    APTR PrivateReserve4;       // +84
    UWORD Flags;                // +88 LIFLG_*
    BYTE fatten_count;          // +90
    BYTE LockLayersCount;       // +91
    WORD PrivateReserve5;       // +92
    struct Hook *BlankHook;     // +94 backfill of parts no layer covers
    APTR LayerInfo_extra;       // +98
    struct BitMap *BitMap;      // +102 the bitmap the layers share
};
// What a backfill hook gets: the layer (NULL for the background), the rectangle on the
// bitmap and the rectangle's position in layer coordinates.
struct BackFillMessage {
    struct Layer *Layer;     // +0
    struct Rectangle Bounds; // +4
    LONG OffsetX;            // +12
    LONG OffsetY;            // +16
};
TAVRO_PACK_END
TAVRO_LAYOUT(ClipRect, 36);
TAVRO_OFFSET(ClipRect, BackX, 4);
TAVRO_OFFSET(ClipRect, BackY, 6);
TAVRO_OFFSET(ClipRect, lobs, 8);
TAVRO_OFFSET(ClipRect, BitMap, 12);
TAVRO_OFFSET(ClipRect, bounds, 16);
TAVRO_OFFSET(ClipRect, Flags, 32);
TAVRO_LAYOUT(Layer, 160);
TAVRO_OFFSET(Layer, ClipRect, 8);
TAVRO_OFFSET(Layer, rp, 12);
TAVRO_OFFSET(Layer, bounds, 16);
TAVRO_OFFSET(Layer, Flags, 30);
TAVRO_OFFSET(Layer, SuperBitMap, 32);
TAVRO_OFFSET(Layer, SuperClipRect, 36);
TAVRO_OFFSET(Layer, Scroll_X, 44);
TAVRO_OFFSET(Layer, Scroll_Y, 46);
TAVRO_OFFSET(Layer, LayerInfo, 68);
TAVRO_OFFSET(Layer, Lock, 72);
TAVRO_OFFSET(Layer, BackFill, 118);
TAVRO_OFFSET(Layer, ClipRegion, 126);
TAVRO_OFFSET(Layer, OwnBitMap, 146);
TAVRO_OFFSET(Layer, DamageList, 156);
TAVRO_LAYOUT(Layer_Info, 106);
TAVRO_OFFSET(Layer_Info, Lock, 24);
TAVRO_OFFSET(Layer_Info, Flags, 88);
TAVRO_LAYOUT(BackFillMessage, 20);

// Layer Flags
#define LAYERSIMPLE 0x0001
#define LAYERSMART 0x0002
#define LAYERSUPER 0x0004
#define LAYERCOMPOSITE 0x0008   // keeps its pixels in OwnBitMap
#define LAYERUPDATING 0x0010
#define LAYERBACKDROP 0x0040
#define LAYERREFRESH 0x0080     // the damage list needs a refresh
#define LAYER_CLIPRECTS_LOST 0x0100
#define LAYERIREFRESH 0x0200
#define LAYERIREFRESH2 0x0400
#define LAYERHIDDEN 0x0800

// ClipRect flags
#define CR_NEEDS_NO_CONCEALED_RASTERS 0x0001
#define CR_NEEDS_NO_LAYERBLIT_DAMAGE 0x0002
#define CR_DRAWVISIBLE 0x0040   // draw into this part as if it were visible

// Layer_Info flags
#define NEWLAYERINFO_CALLED 0x0001
#define LIFLG_SUPPORTS_OFFSCREEN_LAYERS 0x0100
#define LIFLG_COMPOSITED 0x0400 // each layer keeps its pixels in a bitmap of its own

// Layer BackFill values besides a hook
#define LAYERS_BACKFILL ((struct Hook *)0)   // clear to pen 0 through EraseRect
#define LAYERS_NOBACKFILL ((struct Hook *)1) // leave the pixels alone
#define LAYERS_NOBACKFILL2 ((struct Hook *)2)

#endif
