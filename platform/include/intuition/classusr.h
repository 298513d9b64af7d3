#ifndef INTUITION_CLASSUSR_H
#define INTUITION_CLASSUSR_H
// What users of the object system see: objects, method messages and the root methods.
#include <exec/types.h>
#include <utility/tagitem.h>

typedef ULONG Object;          // objects are only ever handled by pointer
typedef CONST_STRPTR ClassID;  // public class names

struct GadgetInfo;

TAVRO_PACK_BEGIN
// Every method message starts with its method number.
struct _Msg {
    ULONG MethodID;
};
typedef struct _Msg *Msg;

// OM_NEW and OM_SET
struct opSet {
    ULONG MethodID;
    struct TagItem *ops_AttrList; // the caller's own list: classes may rewrite items in place
    struct GadgetInfo *ops_GInfo; // NULL for OM_NEW and for a plain SetAttrs
};
// OM_NOTIFY and OM_UPDATE
struct opUpdate {
    ULONG MethodID;
    struct TagItem *opu_AttrList;
    struct GadgetInfo *opu_GInfo;
    ULONG opu_Flags; // OPUF_*
};
// OM_GET
struct opGet {
    ULONG MethodID;
    ULONG opg_AttrID;
    ULONG *opg_Storage;
};
// OM_ADDTAIL
struct opAddTail {
    ULONG MethodID;
    struct List *opat_List;
};
// OM_ADDMEMBER and OM_REMMEMBER
struct opMember {
    ULONG MethodID;
    Object *opam_Object;
};
TAVRO_PACK_END
TAVRO_LAYOUT(opSet, 12);
TAVRO_LAYOUT(opUpdate, 16);
TAVRO_LAYOUT(opGet, 12);
TAVRO_LAYOUT(opAddTail, 8);
TAVRO_LAYOUT(opMember, 8);
#define opNotify opUpdate
#define opAddMember opMember
#define opRemMember opMember

#define OPUF_INTERIM 0x0001 // an update in the middle of a drag

// Root methods
#define OM_Dummy 0x100
#define OM_NEW 0x101       // the "object" argument is the class to make; answers the object
#define OM_DISPOSE 0x102
#define OM_SET 0x103       // answers non-zero when something visible changed
#define OM_GET 0x104       // answers TRUE when the attribute is known
#define OM_ADDTAIL 0x105
#define OM_REMOVE 0x106
#define OM_NOTIFY 0x107
#define OM_UPDATE 0x108
#define OM_ADDMEMBER 0x109
#define OM_REMMEMBER 0x10A

#endif
