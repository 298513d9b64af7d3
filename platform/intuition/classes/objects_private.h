#ifndef TAVRO_INTUITION_OBJECTS_PRIVATE_H
#define TAVRO_INTUITION_OBJECTS_PRIVATE_H
// What the platform's classes share: dispatch helpers and how a built-in class is made.
#include "../intuition_private.h"
#include <intuition/classes.h>

namespace tavro {
namespace intuition {

typedef ULONG (*Dispatcher)(struct Hook *cl, APTR object, APTR msg);

inline IClass *ClassOf(Hook *h) { return reinterpret_cast<IClass *>(h); }
inline Msg AsMsg(APTR m) { return static_cast<Msg>(m); }

// Calls a class's dispatcher on an object, as every method send ends up doing.
inline ULONG Dispatch(IClass *cl, APTR o, APTR msg) {
    return cl->cl_Dispatcher.h_Entry(&cl->cl_Dispatcher, o, msg);
}
// The superclass's answer, through our own vector.
inline ULONG SuperMethod(IClass *cl, APTR o, APTR msg) {
    return Self()->DoSuperMethodA(cl, static_cast<Object *>(o), AsMsg(msg));
}

// Makes one of the platform's public classes and adds it to the public list; NULL when
// the superclass is missing or memory ran out.
IClass *MakePlatformClass(CONST_STRPTR name, CONST_STRPTR superName, ULONG instSize, Dispatcher dispatcher);
// The root class (made first, by StartClasses).
bool StartRootClass();
// The public class of that name, or NULL.
IClass *FindPublicClass(CONST_STRPTR name);
// NewObjectA and the other object methods (objects.cpp), installed by InstallClassMethods.
void InstallObjectMethods(IntuitionIFace *);

// Start-up of each family of platform classes (made in this order by StartClasses).
bool StartImageClasses();   // imageclass, frameiclass (image_classes.cpp)
bool StartSysImageClass();  // sysiclass (sysiclass.cpp)
bool StartGadgetClasses();  // gadgetclass, buttongclass (gadgetclass.cpp)
bool StartPropClass();      // propgclass (propgclass.cpp)
bool StartStringClass();    // strgclass (strgclass.cpp)
bool StartPointerClass();   // pointerclass (pointerclass.cpp)

} // namespace intuition
} // namespace tavro

#endif
