#ifndef KEL_GADGET_H
#define KEL_GADGET_H
// The record of Gadget.kel, the class that places one platform gadget at an object's
// inner rectangle. Its subclasses (String.kel, Prop.kel and class plug-ins) read it at
// the Gadget class's instance offset, right behind KEL_AreaData.
#include <kel/area.h>

struct Gadget;
struct Window;

TAVRO_PACK_BEGIN

struct KEL_GadgetData {
    struct Gadget *mgd_Gadget; // +0 KELA_Gadget_Gadget; NULL: none
    struct Window *mgd_Window; // +4 where the last show put it; NULL after hide
    UWORD mgd_External;        // +8 someone else puts the gadget into its list
    UWORD mgd_Added;           // +10 1 while in the window's list through this object
};

TAVRO_PACK_END

TAVRO_LAYOUT(KEL_GadgetData, 12);
TAVRO_OFFSET(KEL_GadgetData, mgd_Window, 4);
TAVRO_OFFSET(KEL_GadgetData, mgd_External, 8);
TAVRO_OFFSET(KEL_GadgetData, mgd_Added, 10);

#define KEL_GADGETDATA_OFFSET (KEL_AREADATA_OFFSET + 152)
#define KEL_GADGETDATA(o) (reinterpret_cast<struct KEL_GadgetData *>(reinterpret_cast<UBYTE *>(o) + KEL_GADGETDATA_OFFSET))

#endif
