#ifndef INTERFACES_RIVET_H
#define INTERFACES_RIVET_H
// The "main" interfaces of the GUI class libraries: every class library answers its
// class in slot 4; the chooser, clicktab, listbrowser and layout libraries add the
// functions of their nodes and pages.
#include <exec/interfaces.h>
#include <exec/nodes.h>
#include <intuition/classes.h>
#include <utility/tagitem.h>

struct Gadget;
struct Window;
struct Requester;

#define TAVRO_RIVET_IFACE(Iface, METHODS, SLOTS)                                                       \
    TAVRO_PACK_BEGIN                                                                                   \
    struct Iface {                                                                                     \
        struct InterfaceData Data;                                                                     \
        ULONG (*Obtain)(struct Iface *Self);                                                           \
        ULONG (*Release)(struct Iface *Self);                                                          \
        void (*Expunge)(struct Iface *Self);                                                           \
        struct Interface *(*Clone)(struct Iface *Self);                                                \
        METHODS(TAVRO_RIVET_MEMBER_##Iface, TAVRO_RIVET_RESERVED)                                      \
    };                                                                                                 \
    TAVRO_PACK_END                                                                                     \
    METHODS(TAVRO_RIVET_CHECK_##Iface, TAVRO_RIVET_NOCHECK)                                            \
    TAVRO_LAYOUT(Iface, IFACE_SLOT_OFFSET(SLOTS));

#define TAVRO_RIVET_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];
#define TAVRO_RIVET_NOCHECK(first, last)

// Classes without functions of their own.
#define TAVRO_RIVETCLASS_METHODS(M, R) \
    M(4, GetClass, struct IClass *()) \
    R(5, 7)
#define TAVRO_RIVET_MEMBER_RivetClassIFace(slot, name, sig) tavro::Method<slot, struct RivetClassIFace, sig> name;
#define TAVRO_RIVET_CHECK_RivetClassIFace(slot, name, sig) TAVRO_OFFSET(RivetClassIFace, name, IFACE_SLOT_OFFSET(slot));
struct RivetClassIFace;
TAVRO_RIVET_IFACE(RivetClassIFace, TAVRO_RIVETCLASS_METHODS, 8)

#define TAVRO_CHOOSER_METHODS(M, R) \
    M(4, GetClass, struct IClass *()) \
    M(5, AllocChooserNodeA, struct Node *(const struct TagItem *)) \
    M(6, AllocChooserNode, struct Node *(ULONG, ...)) \
    M(7, FreeChooserNode, void(struct Node *)) \
    M(8, SetChooserNodeAttrsA, void(struct Node *, const struct TagItem *)) \
    M(9, SetChooserNodeAttrs, void(struct Node *, ...)) \
    M(10, GetChooserNodeAttrsA, ULONG(struct Node *, const struct TagItem *)) \
    M(11, GetChooserNodeAttrs, ULONG(struct Node *, ...)) \
    R(12, 15)
#define TAVRO_RIVET_MEMBER_ChooserIFace(slot, name, sig) tavro::Method<slot, struct ChooserIFace, sig> name;
#define TAVRO_RIVET_CHECK_ChooserIFace(slot, name, sig) TAVRO_OFFSET(ChooserIFace, name, IFACE_SLOT_OFFSET(slot));
struct ChooserIFace;
TAVRO_RIVET_IFACE(ChooserIFace, TAVRO_CHOOSER_METHODS, 16)

#define TAVRO_CLICKTAB_METHODS(M, R) \
    M(4, GetClass, struct IClass *()) \
    M(5, AllocClickTabNodeA, struct Node *(const struct TagItem *)) \
    M(6, AllocClickTabNode, struct Node *(ULONG, ...)) \
    M(7, FreeClickTabNode, void(struct Node *)) \
    M(8, SetClickTabNodeAttrsA, void(struct Node *, const struct TagItem *)) \
    M(9, SetClickTabNodeAttrs, void(struct Node *, ...)) \
    M(10, GetClickTabNodeAttrsA, ULONG(struct Node *, const struct TagItem *)) \
    M(11, GetClickTabNodeAttrs, ULONG(struct Node *, ...)) \
    R(12, 15)
#define TAVRO_RIVET_MEMBER_ClickTabIFace(slot, name, sig) tavro::Method<slot, struct ClickTabIFace, sig> name;
#define TAVRO_RIVET_CHECK_ClickTabIFace(slot, name, sig) TAVRO_OFFSET(ClickTabIFace, name, IFACE_SLOT_OFFSET(slot));
struct ClickTabIFace;
TAVRO_RIVET_IFACE(ClickTabIFace, TAVRO_CLICKTAB_METHODS, 16)

#define TAVRO_LISTBROWSER_METHODS(M, R) \
    M(4, GetClass, struct IClass *()) \
    M(5, AllocListBrowserNodeA, struct Node *(UWORD, const struct TagItem *)) \
    M(6, AllocListBrowserNode, struct Node *(UWORD, ...)) \
    M(7, FreeListBrowserNode, void(struct Node *)) \
    M(8, SetListBrowserNodeAttrsA, void(struct Node *, const struct TagItem *)) \
    M(9, SetListBrowserNodeAttrs, void(struct Node *, ...)) \
    M(10, GetListBrowserNodeAttrsA, ULONG(struct Node *, const struct TagItem *)) \
    M(11, GetListBrowserNodeAttrs, ULONG(struct Node *, ...)) \
    M(12, FreeListBrowserList, void(struct List *)) \
    R(13, 15)
#define TAVRO_RIVET_MEMBER_ListBrowserIFace(slot, name, sig) tavro::Method<slot, struct ListBrowserIFace, sig> name;
#define TAVRO_RIVET_CHECK_ListBrowserIFace(slot, name, sig) TAVRO_OFFSET(ListBrowserIFace, name, IFACE_SLOT_OFFSET(slot));
struct ListBrowserIFace;
TAVRO_RIVET_IFACE(ListBrowserIFace, TAVRO_LISTBROWSER_METHODS, 16)

#define TAVRO_LAYOUT_METHODS(M, R) \
    M(4, GetClass, struct IClass *()) \
    M(5, GetPageClass, struct IClass *()) \
    M(6, SetPageGadgetAttrsA, ULONG(struct Gadget *, Object *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(7, SetPageGadgetAttrs, ULONG(struct Gadget *, Object *, struct Window *, struct Requester *, ...)) \
    M(8, RefreshPageGadget, void(struct Gadget *, Object *, struct Window *, struct Requester *)) \
    R(9, 11)
#define TAVRO_RIVET_MEMBER_LayoutIFace(slot, name, sig) tavro::Method<slot, struct LayoutIFace, sig> name;
#define TAVRO_RIVET_CHECK_LayoutIFace(slot, name, sig) TAVRO_OFFSET(LayoutIFace, name, IFACE_SLOT_OFFSET(slot));
struct LayoutIFace;
TAVRO_RIVET_IFACE(LayoutIFace, TAVRO_LAYOUT_METHODS, 12)

#endif
