#ifndef INTERFACES_QUARN_H
#define INTERFACES_QUARN_H
// quarn.library's "main" interface: the desktop's registrations (app windows, app icons,
// app menu items), its objects and drawers, its control call and information method.
#include <exec/interfaces.h>
#include <desktop/quarn.h>

struct QuarnIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_QUARN_METHODS(M, R) \
    M(4, AddAppWindowA, struct AppWindow *(ULONG, ULONG, struct Window *, struct MsgPort *, const struct TagItem *)) \
    M(5, AddAppWindow, struct AppWindow *(ULONG, ULONG, struct Window *, struct MsgPort *, ...)) \
    M(6, RemoveAppWindow, BOOL(struct AppWindow *)) \
    M(7, AddAppIconA, struct AppIcon *(ULONG, ULONG, CONST_STRPTR, struct MsgPort *, BPTR, struct DiskObject *, \
                                       const struct TagItem *)) \
    M(8, AddAppIcon, struct AppIcon *(ULONG, ULONG, CONST_STRPTR, struct MsgPort *, BPTR, struct DiskObject *, ...)) \
    M(9, RemoveAppIcon, BOOL(struct AppIcon *)) \
    M(10, AddAppMenuItemA, struct AppMenuItem *(ULONG, ULONG, CONST_STRPTR, struct MsgPort *, const struct TagItem *)) \
    M(11, AddAppMenuItem, struct AppMenuItem *(ULONG, ULONG, CONST_STRPTR, struct MsgPort *, ...)) \
    M(12, RemoveAppMenuItem, BOOL(struct AppMenuItem *)) \
    M(13, QNInfo, BOOL(BPTR, CONST_STRPTR, struct Screen *)) \
    M(14, QuarnControlA, BOOL(CONST_STRPTR, const struct TagItem *)) \
    M(15, QuarnControl, BOOL(CONST_STRPTR, ...)) \
    M(16, AddAppWindowDropZoneA, struct AppWindowDropZone *(struct AppWindow *, ULONG, ULONG, const struct TagItem *)) \
    M(17, AddAppWindowDropZone, struct AppWindowDropZone *(struct AppWindow *, ULONG, ULONG, ...)) \
    M(18, RemoveAppWindowDropZone, BOOL(struct AppWindow *, struct AppWindowDropZone *)) \
    M(19, OpenQuarnObjectA, BOOL(CONST_STRPTR, const struct TagItem *)) \
    M(20, OpenQuarnObject, BOOL(CONST_STRPTR, ...)) \
    M(21, CloseQuarnObjectA, BOOL(CONST_STRPTR, const struct TagItem *)) \
    M(22, CloseQuarnObject, BOOL(CONST_STRPTR, ...)) \
    M(23, UpdateQuarn, void(CONST_STRPTR, BPTR, LONG)) \
    M(24, ChangeQuarnSelectionA, BOOL(CONST_STRPTR, struct Hook *, const struct TagItem *)) \
    M(25, ChangeQuarnSelection, BOOL(CONST_STRPTR, struct Hook *, ...)) \
    R(26, 29)

#define TAVRO_QUARN_SLOTS 30

#define TAVRO_QUARN_MEMBER(slot, name, sig) tavro::Method<slot, struct QuarnIFace, sig> name;
#define TAVRO_QUARN_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct QuarnIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct QuarnIFace *Self);
    ULONG (*Release)(struct QuarnIFace *Self);
    void (*Expunge)(struct QuarnIFace *Self);
    struct Interface *(*Clone)(struct QuarnIFace *Self);
    TAVRO_QUARN_METHODS(TAVRO_QUARN_MEMBER, TAVRO_QUARN_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_QUARN_CHECK(slot, name, sig) TAVRO_OFFSET(QuarnIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_QUARN_NOCHECK(first, last)
TAVRO_QUARN_METHODS(TAVRO_QUARN_CHECK, TAVRO_QUARN_NOCHECK)
TAVRO_LAYOUT(QuarnIFace, IFACE_SLOT_OFFSET(TAVRO_QUARN_SLOTS));

#endif
