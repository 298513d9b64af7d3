/*
 * Declares the calls that find a data type, make an object from data and show it in a window, and
 * ties each to a fixed slot. ObtainDataType is matched by ReleaseDataType, NewDTObject by
 * DisposeDTObject, AddDTObject by RemoveDTObject. The same list yields the struct and the checks
 * of its offsets.
 */
#ifndef INTERFACES_DATATYPES_H
#define INTERFACES_DATATYPES_H
// datatypes.library's "main" interface: objects made from data by its kind.
#include <exec/interfaces.h>
#include <datatypes/datatypes.h>

struct DataTypesIFace;
// The signatures use these four types only through pointers, so declaring the names is enough and
// this header does not depend on their definitions.
struct gpLayout;
struct RastPort;
struct Requester;
struct Window;

// M(slot, name, signature); R(first, last) marks reserved slots.
#define TAVRO_DATATYPES_METHODS(M, R) \
    M(4, ObtainDataTypeA, struct DataType *(ULONG, APTR, const struct TagItem *)) \
    M(5, ObtainDataType, struct DataType *(ULONG, APTR, ...)) \
    M(6, ReleaseDataType, void(struct DataType *)) \
    M(7, NewDTObjectA, Object *(CONST_APTR, const struct TagItem *)) \
    M(8, NewDTObject, Object *(CONST_APTR, ...)) \
    M(9, DisposeDTObject, void(Object *)) \
    M(10, SetDTAttrsA, ULONG(Object *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(11, SetDTAttrs, ULONG(Object *, struct Window *, struct Requester *, ...)) \
    M(12, GetDTAttrsA, ULONG(Object *, const struct TagItem *)) \
    M(13, GetDTAttrs, ULONG(Object *, ...)) \
    M(14, AddDTObject, LONG(struct Window *, struct Requester *, Object *, LONG)) \
    M(15, RefreshDTObjectA, void(Object *, struct Window *, struct Requester *, const struct TagItem *)) \
    M(16, RefreshDTObject, void(Object *, struct Window *, struct Requester *, ...)) \
    M(17, DoAsyncLayout, ULONG(Object *, struct gpLayout *)) \
    M(18, DoDTMethodA, ULONG(Object *, struct Window *, struct Requester *, Msg)) \
    M(19, DoDTMethod, ULONG(Object *, struct Window *, struct Requester *, ULONG, ...)) \
    M(20, RemoveDTObject, LONG(struct Window *, Object *)) \
    M(21, DrawDTObjectA, LONG(struct RastPort *, Object *, LONG, LONG, LONG, LONG, LONG, LONG, const struct TagItem *)) \
    M(22, DrawDTObject, LONG(struct RastPort *, Object *, LONG, LONG, LONG, LONG, LONG, LONG, ...)) \
    M(23, GetDTString, CONST_STRPTR(ULONG)) \
    R(24, 27)

// Four fixed calls, twenty methods and four reserved entries.
#define TAVRO_DATATYPES_SLOTS 28

// The variadic form of a call has a slot of its own right after the array form, as with
// SetDTAttrsA at 10 and SetDTAttrs at 11. Argument order differs between methods: AddDTObject and
// RemoveDTObject start with the window, while SetDTAttrs and RefreshDTObject start with the
// object.
#define TAVRO_DATATYPES_MEMBER(slot, name, sig) tavro::Method<slot, struct DataTypesIFace, sig> name;
#define TAVRO_DATATYPES_RESERVED(first, last) APTR Reserved##first[(last) - (first) + 1];

TAVRO_PACK_BEGIN
struct DataTypesIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct DataTypesIFace *Self);
    ULONG (*Release)(struct DataTypesIFace *Self);
    void (*Expunge)(struct DataTypesIFace *Self);
    struct Interface *(*Clone)(struct DataTypesIFace *Self);
    TAVRO_DATATYPES_METHODS(TAVRO_DATATYPES_MEMBER, TAVRO_DATATYPES_RESERVED)
};
TAVRO_PACK_END

#define TAVRO_DATATYPES_CHECK(slot, name, sig) TAVRO_OFFSET(DataTypesIFace, name, IFACE_SLOT_OFFSET(slot));
#define TAVRO_DATATYPES_NOCHECK(first, last)
TAVRO_DATATYPES_METHODS(TAVRO_DATATYPES_CHECK, TAVRO_DATATYPES_NOCHECK)
TAVRO_LAYOUT(DataTypesIFace, IFACE_SLOT_OFFSET(TAVRO_DATATYPES_SLOTS));

#endif
