/*
 * Builds the gadgets, menus and visual info method table as a struct of fixed slots, with one
 * macro list giving both the fields and their offset checks. Calls that take a tag array are
 * followed in the next slot by a form that takes the tags as trailing arguments. Several methods
 * work in pairs: what GT_GetIMsg returns goes back through GT_ReplyIMsg, and GT_BeginRefresh is
 * closed by GT_EndRefresh.
 */
#ifndef INTERFACES_GADTOOLS_H
#define INTERFACES_GADTOOLS_H
// gadtools.library's "main" interface: ready-made gadgets, menus from tables, visual info.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <libraries/gadtools.h>
#include <intuition/intuition.h>

// Names the type ahead of the struct, because the fields made from the table carry it as a
// template argument.
struct GadToolsIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_GADTOOLS_METHODS(M, R) \
    /* gadgets */ \
    M(4, CreateGadgetA, struct Gadget *(ULONG, struct Gadget *, const struct NewGadget *, const struct TagItem *)) \
    M(5, CreateGadget, struct Gadget *(ULONG, struct Gadget *, const struct NewGadget *, ...)) \
    M(6, FreeGadgets, void(struct Gadget *)) \
    M(7, GT_SetGadgetAttrsA, void(struct Gadget *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(8, GT_SetGadgetAttrs, void(struct Gadget *, struct Window *, struct Requester *, ...)) \
    /* menus */ \
    M(9, CreateMenusA, struct Menu *(const struct NewMenu *, const struct TagItem *)) \
    M(10, CreateMenus, struct Menu *(const struct NewMenu *, ...)) \
    M(11, FreeMenus, void(struct Menu *)) \
    M(12, LayoutMenuItemsA, BOOL(struct MenuItem *, APTR, const struct TagItem *)) \
    M(13, LayoutMenuItems, BOOL(struct MenuItem *, APTR, ...)) \
    M(14, LayoutMenusA, BOOL(struct Menu *, APTR, const struct TagItem *)) \
    M(15, LayoutMenus, BOOL(struct Menu *, APTR, ...)) \
    /* messages and refresh */ \
    M(16, GT_GetIMsg, struct IntuiMessage *(struct MsgPort *)) \
    M(17, GT_ReplyIMsg, void(struct IntuiMessage *)) \
    M(18, GT_RefreshWindow, void(struct Window *, struct Requester *)) \
    M(19, GT_BeginRefresh, void(struct Window *)) \
    M(20, GT_EndRefresh, void(struct Window *, BOOL)) \
    M(21, GT_FilterIMsg, struct IntuiMessage *(const struct IntuiMessage *)) \
    M(22, GT_PostFilterIMsg, struct IntuiMessage *(struct IntuiMessage *)) \
    M(23, CreateContext, struct Gadget *(struct Gadget **)) \
    M(24, DrawBevelBoxA, void(struct RastPort *, LONG, LONG, LONG, LONG, const struct TagItem *)) \
    M(25, DrawBevelBox, void(struct RastPort *, LONG, LONG, LONG, LONG, ...)) \
    /* visual info */ \
    M(26, GetVisualInfoA, APTR(struct Screen *, const struct TagItem *)) \
    M(27, GetVisualInfo, APTR(struct Screen *, ...)) \
    M(28, FreeVisualInfo, void(APTR)) \
    M(29, GT_GetGadgetAttrsA, LONG(struct Gadget *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(30, GT_GetGadgetAttrs, LONG(struct Gadget *, struct Window *, struct Requester *, ...)) \
    R(31, 35)

// The last reserved slot is 35, so the struct measures 60 + 36 * 4 = 204 bytes.
#define TAVRO_GADTOOLS_SLOTS 36

// The slot number is part of the field's type, so entries with equal signatures, such as
// FreeGadgets and others like it, still differ in type.
#define TAVRO_GADTOOLS_MEMBER(slot, name, sig) tavro::Method<slot, struct GadToolsIFace, sig> name;
// R(31, 35) gives Reserved31[5]: 20 bytes from offset 184 to the end at 204.
#define TAVRO_GADTOOLS_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct GadToolsIFace {
    // Must stay first, since the slot offsets count from its end.
    struct InterfaceData Data;
    ULONG (*Obtain)(struct GadToolsIFace *Self);
    ULONG (*Release)(struct GadToolsIFace *Self);
    void (*Expunge)(struct GadToolsIFace *Self);
    struct Interface *(*Clone)(struct GadToolsIFace *Self);
    // CreateGadgetA lands at offset 76 and GT_GetGadgetAttrs, slot 30, at 180.
    TAVRO_GADTOOLS_METHODS(TAVRO_GADTOOLS_MEMBER, TAVRO_GADTOOLS_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_GADTOOLS_CHECK(slot, name, sig) TAVRO_OFFSET(GadToolsIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_GADTOOLS_NOCHECK(first, last)
TAVRO_GADTOOLS_METHODS(TAVRO_GADTOOLS_CHECK, TAVRO_GADTOOLS_NOCHECK)
TAVRO_LAYOUT(GadToolsIFace, IFACE_SLOT_OFFSET(TAVRO_GADTOOLS_SLOTS));

#endif
