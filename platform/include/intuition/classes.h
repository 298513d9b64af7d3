#ifndef INTUITION_CLASSES_H
#define INTUITION_CLASSES_H
// The class record and the object header of the object system.
#include <exec/lists.h>
#include <utility/hooks.h>
#include <intuition/classusr.h>

TAVRO_PACK_BEGIN
// A class. Dispatch calls cl_Dispatcher.h_Entry(class as hook, object, message); callers
// may write h_Entry and h_SubEntry directly after MakeClass.
struct IClass {
    struct Hook cl_Dispatcher;     // +0
    ULONG cl_Reserved;             // +20
    struct IClass *cl_Super;       // +24 NULL only for the root class
    ClassID cl_ID;                 // +28 public name, or NULL for a private class
    UWORD cl_InstOffset;           // +32 this class's data, counted from the object pointer
    UWORD cl_InstSize;             // +34 this class's own data
    ULONG cl_UserData;             // +36 free for the class's creator
    ULONG cl_SubclassCount;        // +40 classes whose superclass this is
    ULONG cl_ObjectCount;          // +44 live objects of exactly this class
    ULONG cl_Flags;                // +48 CLF_*
};
// Three words sit in front of every object pointer: a list link and the object's class.
struct _Object {
    struct MinNode o_Node;         // -12 (OM_ADDTAIL, OM_ADDMEMBER and NextObject use it)
    struct IClass *o_Class;        // -4
};
TAVRO_PACK_END
TAVRO_LAYOUT(IClass, 52);
TAVRO_OFFSET(IClass, cl_Super, 24);
TAVRO_OFFSET(IClass, cl_ID, 28);
TAVRO_OFFSET(IClass, cl_InstOffset, 32);
TAVRO_OFFSET(IClass, cl_InstSize, 34);
TAVRO_OFFSET(IClass, cl_SubclassCount, 40);
TAVRO_OFFSET(IClass, cl_ObjectCount, 44);
TAVRO_OFFSET(IClass, cl_Flags, 48);
TAVRO_LAYOUT(_Object, 12);

typedef struct IClass Class;

#define CLF_INLIST 0x00000001 // on the public class list (AddClass)

// From an object to its header and back, its class, and a class's instance data.
#define _OBJ(o) ((struct _Object *)(o))
#define BASEOBJECT(_obj) ((Object *)(_OBJ(_obj) + 1))
#define _OBJECT(o) (_OBJ(o) - 1)
#define OCLASS(o) ((_OBJECT(o))->o_Class)
#define INST_DATA(cl, o) ((APTR)(((UBYTE *)(o)) + (cl)->cl_InstOffset))
#define SIZEOF_INSTANCE(cl) ((cl)->cl_InstOffset + (cl)->cl_InstSize + sizeof(struct _Object))

// The platform's public classes.
#define ROOTCLASS "rootclass"
#define IMAGECLASS "imageclass"
#define FRAMEICLASS "frameiclass"
#define SYSICLASS "sysiclass"
#define GADGETCLASS "gadgetclass"
#define PROPGCLASS "propgclass"
#define STRGCLASS "strgclass"
#define BUTTONGCLASS "buttongclass"
#define POINTERCLASS "pointerclass"

#endif
