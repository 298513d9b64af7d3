#ifndef TAVRO_DATATYPES_PRIVATE_H
#define TAVRO_DATATYPES_PRIVATE_H
// What the parts of datatypes.library share: the libraries it opened, the base class
// and each object's record in it, the kinds of data it knows and the layout process.
#include <datatypes/datatypes.h>
#include <proto/exec.h>
#include <interfaces/dos.h>
#include <interfaces/intuition.h>
#include <interfaces/utility.h>
#include <intuition/classes.h>
#include <intuition/gadgetclass.h>

extern struct DOSIFace *IDOS;
extern struct IntuitionIFace *IIntuition;
extern struct UtilityIFace *IUtility;

namespace tavro::datatypes {

// The base class's part of every datatype object.
struct ObjectData {
    DTSpecialInfo info;      // the gadget's SpecialInfo
    IBox domain;             // where the object draws
    STRPTR name;             // a copy of DTA_Name
    STRPTR title, objName;   // the class's own texts
    DataType *dataType;
    ULONG sourceType;
    BPTR handle;             // the data's file, during OM_NEW only
    Library *classLibrary;   // opened by NewDTObject for this object
    ULONG nominalWidth, nominalHeight;
    Task *layoutProcess;     // the running asynchronous layout
    Task *layoutWaiter;      // a task waiting for it to end
    bool laidOut;            // a layout has finished: the object may be drawn
};

IClass *MakeBaseClass();
void FreeBaseClass();
IClass *BaseClass();
// The object's base-class record, or NULL for an object of no datatype class.
ObjectData *DataOf(Object *o);

void InitLayoutProcesses();
// Starts msg's layout in a process of its own; any running one is stopped first.
ULONG StartAsyncLayout(Object *o, const gpLayout *msg);
// Stops the running layout (Ctrl-C) and waits until it has ended.
void StopAsyncLayout(Object *o);

// The kinds of data the system knows.
DataType *TypeOfFile(BPTR lock);
DataType *TypeOfGroup(ULONG group);
bool IsKnownType(const DataType *dt);

} // namespace tavro::datatypes

#endif
