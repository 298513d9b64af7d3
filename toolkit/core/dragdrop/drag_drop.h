#ifndef KELMASTER_DRAG_DROP_H
#define KELMASTER_DRAG_DROP_H
// Drag and drop: the gesture (drag_drop.cpp) and the engine that shows the drag image
// over the whole screen (drag_drop_engine.cpp). On a composited screen the image lives in
// a layer of its own that is moved; elsewhere it is painted onto the screen bitmap as
// bitmap nodes, each with the background it covers saved, while every layer of the
// screen is locked.
#include "../frame/kelmaster_private.h"
#include <graphics/rastport.h>

struct Screen;
struct Layer;

// The image a drag shows, made by the source's KELM_Area_CreateDragImage or given by the
// caller; (touchX, touchY) is the point of the image that stays under the pointer.
TAVRO_PACK_BEGIN
struct KEL_DragImage {
    struct BitMap *bitmap;
    WORD width, height;
    WORD touchX, touchY;
};
TAVRO_PACK_END
TAVRO_LAYOUT(KEL_DragImage, 12);

struct DragNDrop;

// One piece of the drag image, at an offset from the pointer.
struct BitMapNode {
    struct MinNode node;
    struct BitMap *image;
    UBYTE *mask;              // one bit a pixel in the image's row layout, or null
    LONG xOffset, yOffset;
    LONG width, height;
    LONG lastX, lastY, lastWidth, lastHeight; // width and height 0: not on the screen
    UWORD drawnThisPass;
    struct BitMap *saveUnder; // what the screen shows under the node
    DragNDrop *owner;
};

struct DragNDrop {
    struct MinList nodes;
    struct Screen *screen;
    struct BitMap *scratch;   // as large as the largest node
    struct RastPort rastPort; // onto the screen bitmap, the scratch or a node buffer
    struct Layer *layer;      // composited screens only
    Object *source;
    Object *target;
    LONG x1, x2, y1, y2;      // confinement, screen coordinates, inclusive
    LONG x, y;                // the pointer
    LONG extentWidth, extentHeight;
    LONG look;
    UWORD targetLocked, ghosted, deep, confined;
    ULONG qualifier;
};

// Node creation tags.
constexpr ULONG kNodeImage = 0x80000001, kNodeMask = 0x80000002, kNodeXOffset = 0x80000003,
                kNodeYOffset = 0x80000004, kNodeWidth = 0x80000005, kNodeHeight = 0x80000006;

DragNDrop *CreateDragNDropA(const struct TagItem *tags);
BitMapNode *CreateBitMapNodeA(const struct TagItem *tags);
void AttachBitMapNode(DragNDrop *dnd, BitMapNode *node);
void DetachBitMapNode(BitMapNode *node);
void DeleteBitMapNode(BitMapNode *node);
// Buffers for drawing on the screen; false (nothing kept) when one cannot be had or there
// is nothing to draw.
bool PrepareDragNDrop(DragNDrop *dnd, struct Screen *screen);
void DrawDragNDrop(DragNDrop *dnd, LONG x, LONG y);
void UndrawDragNDrop(DragNDrop *dnd);
void FinishDragNDrop(DragNDrop *dnd);
void DeleteDragNDrop(DragNDrop *dnd);
void DrawBitMapNode(BitMapNode *node, LONG x, LONG y);
void UndrawBitMapNode(BitMapNode *node);
// Clips a blit of w x h from (sx, sy) of src to (dx, dy) of dst to both bitmaps; false
// when nothing is left.
bool LimitCoords(struct BitMap *src, LONG *sx, LONG *sy, struct BitMap *dst, LONG *dx, LONG *dy, LONG *w, LONG *h);

// The whole gesture; the object the image was dropped on, or null.
Object *KELP_HandleDrag(Object *obj, APTR image, Object *confine, LONG touchX, LONG touchY);

// Area's drag image (classes/area_dragdrop.cpp): what the object shows inside the drag
// frame, freed by AreaDeleteDragImage.
ULONG AreaCreateDragImage(Object *obj, LONG touchX, LONG touchY);
void AreaDeleteDragImage(KEL_DragImage *image);

#endif
