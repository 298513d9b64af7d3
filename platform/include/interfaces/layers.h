/*
 * Gives layers.library's methods their fixed slots and ties those slots to the byte offsets other
 * modules rely on. The list macro is expanded into members first and into offset checks
 * afterwards, so declaration and check cannot drift apart. Many slots carry two names for one
 * method, and a replacement made under one name is seen under the other. The include at the end
 * adds the tags for CreateLayerTagList, so a caller of that method needs no further header for
 * them.
 */
#ifndef INTERFACES_LAYERS_H
#define INTERFACES_LAYERS_H
// layers.library's "main" interface. The slot order is the library's interface: callers
// reach every method through it, the library reaches its own methods through it too, and a
// module may replace any slot with SetMethod.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <utility/hooks.h>
#include <graphics/clip.h>
#include <graphics/rastport.h>
#include <graphics/regions.h>

// Needed before the struct is complete, because its members name this type as a template argument.
struct LayersIFace;

// M(slot, name, signature); A(slot, name, other name, signature) gives one slot two names;
// R(first, last) marks reserved slots. Functions taking a LONG first argument ignore it.
#define TAVRO_LAYERS_METHODS(M, A, R) \
    M(4, InitLayers, void(struct Layer_Info *)) \
    A(5, CreateFrontLayer, CreateUpfrontLayer, struct Layer *(struct Layer_Info *, struct BitMap *, LONG, LONG, LONG, LONG, LONG, struct BitMap *)) \
    A(6, CreateBackLayer, CreateBehindLayer, struct Layer *(struct Layer_Info *, struct BitMap *, LONG, LONG, LONG, LONG, LONG, struct BitMap *)) \
    A(7, BringLayerFront, UpfrontLayer, LONG(LONG, struct Layer *)) \
    A(8, SendLayerBack, BehindLayer, LONG(LONG, struct Layer *)) \
    A(9, ShiftLayer, MoveLayer, LONG(LONG, struct Layer *, LONG, LONG)) \
    A(10, ResizeLayer, SizeLayer, LONG(LONG, struct Layer *, LONG, LONG)) \
    A(11, ScrollLayerContents, ScrollLayer, void(LONG, struct Layer *, LONG, LONG)) \
    M(12, BeginUpdate, LONG(struct Layer *)) \
    M(13, EndUpdate, void(struct Layer *, UWORD)) \
    A(14, DisposeLayer, DeleteLayer, LONG(LONG, struct Layer *)) \
    M(15, LockLayer, void(LONG, struct Layer *)) \
    M(16, UnlockLayer, void(struct Layer *)) \
    A(17, LockAllLayers, LockLayers, void(struct Layer_Info *)) \
    A(18, UnlockAllLayers, UnlockLayers, void(struct Layer_Info *)) \
    M(19, LockLayerInfo, void(struct Layer_Info *)) \
    A(20, SwapClipRectBits, SwapBitsRastPortClipRect, void(struct RastPort *, struct ClipRect *)) \
    M(21, WhichLayer, struct Layer *(struct Layer_Info *, LONG, LONG)) \
    M(22, UnlockLayerInfo, void(struct Layer_Info *)) \
    M(23, NewLayerInfo, struct Layer_Info *()) \
    M(24, DisposeLayerInfo, void(struct Layer_Info *)) \
    M(25, InstallClipRegion, struct Region *(struct Layer *, const struct Region *)) \
    M(26, InstallLayerHook, struct Hook *(struct Layer *, struct Hook *)) \
    A(27, PlaceLayerAbove, MoveLayerInFrontOf, LONG(struct Layer *, struct Layer *)) \
    M(28, InstallLayerInfoHook, struct Hook *(struct Layer_Info *, const struct Hook *)) \
    A(29, ShiftAndSizeLayer, MoveSizeLayer, LONG(struct Layer *, LONG, LONG, LONG, LONG)) \
    A(30, CreateFrontHookLayer, CreateUpfrontHookLayer, struct Layer *(struct Layer_Info *, struct BitMap *, LONG, LONG, LONG, LONG, LONG, struct Hook *, struct BitMap *)) \
    A(31, CreateBackHookLayer, CreateBehindHookLayer, struct Layer *(struct Layer_Info *, struct BitMap *, LONG, LONG, LONG, LONG, LONG, struct Hook *, struct BitMap *)) \
    M(32, HideLayer, LONG(struct Layer *)) \
    M(33, ShowLayer, LONG(struct Layer *, struct Layer *)) \
    M(34, SortLayerCR, void(struct Layer *, WORD, WORD)) \
    A(35, RunClipRectHook, DoHookClipRects, void(struct Hook *, struct RastPort *, const struct Rectangle *)) \
    M(36, SetLayerOpacity, LONG(struct Layer *, ULONG)) \
    R(37, 41) \
    M(42, CreateLayerTagList, struct Layer *(struct Layer_Info *, const struct TagItem *)) \
    M(43, CreateLayerTags, struct Layer *(struct Layer_Info *, ...)) \
    R(44, 52) \
    /* composited layers */ \
    M(53, ReportLayerChange, void(struct Layer *, const struct Rectangle *)) \
    M(54, GetLayerBitMap, struct BitMap *(struct Layer *, ULONG, WORD *)) \
    R(55, 59) \
    M(60, UpdateLayerAlpha, void(struct Layer *, const UBYTE *, ULONG, ULONG, LONG, LONG, LONG, LONG, ULONG)) \
    R(61, 63)

// The list must account for slots 4 to 63 without a gap; the struct is then 60 + 64 * 4 = 316
// bytes long.
#define TAVRO_LAYERS_SLOTS 64

// The slot number goes into the member's type, but it does not place the member. Only the order in
// the list does that, and the checks compare the two.
#define TAVRO_LAYERS_MEMBER(slot, name, sig) tavro::Method<slot, struct LayersIFace, sig> name;
// Joins two names in one slot, as with BringLayerFront and UpfrontLayer in slot 7. Both have the
// same signature, so calls compile alike under either name. Without the union the second name
// would take a slot of its own and move the methods behind it by 4 bytes.
#define TAVRO_LAYERS_ALIASED(slot, name, other, sig) \
    union { \
        tavro::Method<slot, struct LayersIFace, sig> name; \
        tavro::Method<slot, struct LayersIFace, sig> other; \
    };
// Keeps room for a range with both ends included: R(44, 52) is Reserved44[9], 36 bytes, so
// ReportLayerChange comes out at slot 53.
#define TAVRO_LAYERS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct LayersIFace {
    // Slot 0 begins right behind this block, at byte 60.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct LayersIFace *Self);
    ULONG (*Release)(struct LayersIFace *Self);
    void (*Expunge)(struct LayersIFace *Self);
    struct Interface *(*Clone)(struct LayersIFace *Self);
    // Expands to slots 4 to 63. A new method has to take its place out of a reserved range; put
    // between two existing entries, it would shift those behind it and callers that use fixed
    // offsets would reach the wrong method.
    TAVRO_LAYERS_METHODS(TAVRO_LAYERS_MEMBER, TAVRO_LAYERS_ALIASED, TAVRO_LAYERS_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_LAYERS_CHECK(slot, name, sig) TAVRO_OFFSET(LayersIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_LAYERS_CHECK2(slot, name, other, sig) \
    TAVRO_OFFSET(LayersIFace, name, IFACE_SLOT_OFFSET(slot)); \
    TAVRO_OFFSET(LayersIFace, other, IFACE_SLOT_OFFSET(slot));
#define TAVRO_LAYERS_NOCHECK(first, last)
TAVRO_LAYERS_METHODS(TAVRO_LAYERS_CHECK, TAVRO_LAYERS_CHECK2, TAVRO_LAYERS_NOCHECK)
TAVRO_LAYOUT(LayersIFace, IFACE_SLOT_OFFSET(TAVRO_LAYERS_SLOTS));

// Slots other modules replace or call by byte offset.
TAVRO_OFFSET(LayersIFace, CreateFrontLayer, 80);
// Slot 6. These numbers are written out rather than derived from the list, so renumbering the list
// cannot silently change them as well.
TAVRO_OFFSET(LayersIFace, CreateBackLayer, 84);
TAVRO_OFFSET(LayersIFace, BringLayerFront, 88);
TAVRO_OFFSET(LayersIFace, SendLayerBack, 92);
TAVRO_OFFSET(LayersIFace, ShiftLayer, 96);
TAVRO_OFFSET(LayersIFace, ResizeLayer, 100);
TAVRO_OFFSET(LayersIFace, ScrollLayerContents, 104);
// Slot 14; DeleteLayer shares it and so has the same offset, 60 + 14 * 4 = 116.
TAVRO_OFFSET(LayersIFace, DisposeLayer, 116);
TAVRO_OFFSET(LayersIFace, LockAllLayers, 128);
TAVRO_OFFSET(LayersIFace, UnlockAllLayers, 132);
TAVRO_OFFSET(LayersIFace, LockLayerInfo, 136);
TAVRO_OFFSET(LayersIFace, SwapClipRectBits, 140);
TAVRO_OFFSET(LayersIFace, UnlockLayerInfo, 148);
TAVRO_OFFSET(LayersIFace, PlaceLayerAbove, 168);
TAVRO_OFFSET(LayersIFace, ShiftAndSizeLayer, 176);
// Slot 30 is separate from CreateFrontLayer in slot 5: its signature has a hook in front of the
// last bitmap, so the two are not interchangeable.
TAVRO_OFFSET(LayersIFace, CreateFrontHookLayer, 180);
TAVRO_OFFSET(LayersIFace, CreateBackHookLayer, 184);
TAVRO_OFFSET(LayersIFace, SortLayerCR, 196);
TAVRO_OFFSET(LayersIFace, RunClipRectHook, 200);
// Slot 42 takes a tag list. CreateLayerTags, with open arguments, follows at 232.
TAVRO_OFFSET(LayersIFace, CreateLayerTagList, 228);
TAVRO_OFFSET(LayersIFace, ReportLayerChange, 272);
TAVRO_OFFSET(LayersIFace, GetLayerBitMap, 276);
// Slot 60: 60 + 60 * 4 = 300. The reserved slots 55 to 59 in front of it are part of this
// distance.
TAVRO_OFFSET(LayersIFace, UpdateLayerAlpha, 300);

// CreateLayerTagList tags (LAYA_*) and the composited-layer records.
#include <graphics/layers_private.h>

#endif
