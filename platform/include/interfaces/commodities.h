/*
 * Sets out the calls for building trees of input-handling objects and for steering the messages
 * that pass through them. CreateCxObj and CxBroker make objects, the attach and insert calls link
 * them, and the message calls read or reroute what arrives. The list is expanded into members
 * first and offset checks afterwards, so both follow the same numbers.
 */
#ifndef INTERFACES_COMMODITIES_H
#define INTERFACES_COMMODITIES_H
// commodities.library's "main" interface: brokers, filters, senders, translators, custom objects.
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <libraries/commodities.h>
#include <devices/keymap.h>

// ParseIX fills an IX from a text; SetFilterIX and MatchIX then take it as const. Group headings
// inside the list must stay block comments: lines are joined before comments are removed, so a
// double slash would swallow the rest of the macro.
struct CommoditiesIFace;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_COMMODITIES_METHODS(M, R) \
    /* objects */ \
    M(4, CreateCxObj, CxObj *(ULONG, LONG, LONG)) \
    M(5, CxBroker, CxObj *(const struct NewBroker *, LONG *)) \
    M(6, ActivateCxObj, LONG(CxObj *, LONG)) \
    M(7, DeleteCxObj, void(CxObj *)) \
    M(8, DeleteCxObjAll, void(CxObj *)) \
    M(9, CxObjType, ULONG(const CxObj *)) \
    M(10, CxObjError, LONG(const CxObj *)) \
    M(11, ClearCxObjError, void(CxObj *)) \
    M(12, SetCxObjPri, LONG(CxObj *, LONG)) \
    M(13, AttachCxObj, void(CxObj *, CxObj *)) \
    M(14, EnqueueCxObj, void(CxObj *, CxObj *)) \
    M(15, InsertCxObj, void(CxObj *, CxObj *, CxObj *)) \
    M(16, RemoveCxObj, void(CxObj *)) \
    R(17, 17) \
    M(18, SetTranslate, void(CxObj *, struct InputEvent *)) \
    M(19, SetFilter, void(CxObj *, CONST_STRPTR)) \
    M(20, SetFilterIX, void(CxObj *, const IX *)) \
    M(21, ParseIX, LONG(CONST_STRPTR, IX *)) \
    /* messages */ \
    M(22, CxMsgType, ULONG(const CxMsg *)) \
    M(23, CxMsgData, APTR(const CxMsg *)) \
    M(24, CxMsgID, LONG(const CxMsg *)) \
    M(25, DivertCxMsg, void(CxMsg *, CxObj *, CxObj *)) \
    M(26, RouteCxMsg, void(CxMsg *, CxObj *)) \
    M(27, DisposeCxMsg, void(CxMsg *)) \
    /* input */ \
    M(28, InvertKeyMap, BOOL(ULONG, struct InputEvent *, const struct KeyMap *)) \
    M(29, AddIEvents, void(struct InputEvent *)) \
    R(30, 30) \
    M(31, MatchIX, BOOL(const struct InputEvent *, const IX *)) \
    R(32, 39)

#define TAVRO_COMMODITIES_SLOTS 40

#define TAVRO_COMMODITIES_MEMBER(slot, name, sig) tavro::Method<slot, struct CommoditiesIFace, sig> name;
// Single gaps work too: R(17, 17) gives Reserved17[1] and keeps SetTranslate at 18. Without it the
// following methods would move up one slot and their checks would fail.
#define TAVRO_COMMODITIES_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct CommoditiesIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct CommoditiesIFace *Self);
    ULONG (*Release)(struct CommoditiesIFace *Self);
    void (*Expunge)(struct CommoditiesIFace *Self);
    struct Interface *(*Clone)(struct CommoditiesIFace *Self);
    TAVRO_COMMODITIES_METHODS(TAVRO_COMMODITIES_MEMBER, TAVRO_COMMODITIES_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_COMMODITIES_CHECK(slot, name, sig) TAVRO_OFFSET(CommoditiesIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_COMMODITIES_NOCHECK(first, last)
TAVRO_COMMODITIES_METHODS(TAVRO_COMMODITIES_CHECK, TAVRO_COMMODITIES_NOCHECK)
TAVRO_LAYOUT(CommoditiesIFace, IFACE_SLOT_OFFSET(TAVRO_COMMODITIES_SLOTS));

#endif
