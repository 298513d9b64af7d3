#ifndef KEL_OBJECT_H
#define KEL_OBJECT_H
// The toolkit's object model in memory: the class record, the header in front of every
// object, the record a custom class is handed around in, and the instance data every
// object carries from Notify.kel. Class records are laid out like the window system's
// own, so its object calls dispatch on them unchanged.
#include <exec/lists.h>
#include <intuition/classes.h>
#include <intuition/classusr.h>

struct Library;

// The class record is the window system's own (52 bytes). The dispatcher hook's entry is
// called for every method; for custom classes h_SubEntry is the creator's own dispatcher
// and h_Data the creating library (0 for built-in classes and classes of applications).
// A name text, when given, follows the record and cl_ID points at it.
typedef struct IClass KELP_Class;

TAVRO_PACK_BEGIN

// Three words in front of every object; the object pointer points behind them.
struct KEL_ObjectHeader {
    struct MinNode oh_Node;    // +0 one list at a time: a family's children, the application list ...
    KELP_Class *oh_Class; // +8
};

// What the creator of a custom class gets back, and what a plug-in's KCC_Query answers.
struct KEL_CustomClass {
    APTR kcc_UserData;                 // +0 free for the creator
    struct Library *kcc_UtilityBase;   // +4
    struct Library *kcc_DOSBase;       // +8
    struct Library *kcc_GfxBase;       // +12
    struct Library *kcc_IntuitionBase; // +16
    KELP_Class *kcc_Super;      // +20
    KELP_Class *kcc_Class;      // +24
};

// The application's record that every object of its tree reaches from its Notify data.
struct KEL_GlobalInfo {
    Object *gi_ConfigObject;      // +0 the application's Configdata object
    Object *gi_ApplicationObject; // +4
};

// Notify.kel's instance data: the first data of every toolkit object, at the object pointer.
struct KEL_NotifyData {
    struct KEL_GlobalInfo *nd_GlobalInfo; // +0 0 until the object is set up in an application
    ULONG nd_UserData;                    // +4
    ULONG nd_ObjectID;                    // +8 key of the object's exported values
    struct KEL_NotifyLists *nd_Lists;     // +12 0 until the first notification is added
    Object *nd_Parent;                    // +16
    CONST_STRPTR nd_HelpNode;             // +20
    LONG nd_HelpLine;                     // +24
};

// The two lists of an object's notifications: the one firing walks, and the one new
// notifications wait in until the next set that may fire.
struct KEL_NotifyLists {
    struct MinList nl_Active;  // +0
    struct MinList nl_Pending; // +12
};

// Family.kel's instance data: its children, chained through their own object headers.
struct KEL_FamilyData {
    struct MinList fd_Children; // +0
};

// One installed custom class library as Cclist.kel lists it, one block: the four texts
// follow the fixed part, each with its terminating zero, in the order of the fields.
struct KEL_CclistEntry {
    struct MinNode ce_Node;  // +0
    CONST_STRPTR ce_Name;    // +8
    CONST_STRPTR ce_Version; // +12
    CONST_STRPTR ce_Date;    // +16
    CONST_STRPTR ce_Author;  // +20
    char ce_Texts[1];        // +24
};

// One notification; its method message follows the fixed part.
struct KEL_NotifyNode {
    struct MinNode nn_Node;    // +0
    ULONG nn_TriggerAttr;      // +8
    ULONG nn_TriggerValue;     // +12 or the place of the first placeholder, or the parsed input description
    ULONG nn_Destination;      // +16 an object or KELV_Dest_*
    UWORD nn_ParamCount;       // +20
    UWORD nn_Flags;            // +22 KELNNF_*
    ULONG nn_Params[1];        // +24 the method message, nn_ParamCount words
};

TAVRO_PACK_END

TAVRO_OFFSET(IClass, cl_Dispatcher.h_Entry, 8);
TAVRO_OFFSET(IClass, cl_Dispatcher.h_SubEntry, 12);
TAVRO_OFFSET(IClass, cl_Dispatcher.h_Data, 16);
TAVRO_LAYOUT(KEL_ObjectHeader, 12);
TAVRO_OFFSET(KEL_ObjectHeader, oh_Class, 8);
TAVRO_LAYOUT(KEL_CustomClass, 28);
TAVRO_OFFSET(KEL_CustomClass, kcc_UtilityBase, 4);
TAVRO_OFFSET(KEL_CustomClass, kcc_IntuitionBase, 16);
TAVRO_OFFSET(KEL_CustomClass, kcc_Super, 20);
TAVRO_OFFSET(KEL_CustomClass, kcc_Class, 24);
TAVRO_LAYOUT(KEL_GlobalInfo, 8);
TAVRO_OFFSET(KEL_GlobalInfo, gi_ApplicationObject, 4);
TAVRO_LAYOUT(KEL_NotifyData, 28);
TAVRO_OFFSET(KEL_NotifyData, nd_UserData, 4);
TAVRO_OFFSET(KEL_NotifyData, nd_ObjectID, 8);
TAVRO_OFFSET(KEL_NotifyData, nd_Lists, 12);
TAVRO_OFFSET(KEL_NotifyData, nd_Parent, 16);
TAVRO_OFFSET(KEL_NotifyData, nd_HelpNode, 20);
TAVRO_OFFSET(KEL_NotifyData, nd_HelpLine, 24);
TAVRO_LAYOUT(KEL_NotifyLists, 24);
TAVRO_OFFSET(KEL_NotifyLists, nl_Pending, 12);
TAVRO_LAYOUT(KEL_FamilyData, 12);
TAVRO_OFFSET(KEL_CclistEntry, ce_Name, 8);
TAVRO_OFFSET(KEL_CclistEntry, ce_Version, 12);
TAVRO_OFFSET(KEL_CclistEntry, ce_Date, 16);
TAVRO_OFFSET(KEL_CclistEntry, ce_Author, 20);
TAVRO_OFFSET(KEL_CclistEntry, ce_Texts, 24);
TAVRO_OFFSET(KEL_NotifyNode, nn_TriggerAttr, 8);
TAVRO_OFFSET(KEL_NotifyNode, nn_TriggerValue, 12);
TAVRO_OFFSET(KEL_NotifyNode, nn_Destination, 16);
TAVRO_OFFSET(KEL_NotifyNode, nn_ParamCount, 20);
TAVRO_OFFSET(KEL_NotifyNode, nn_Flags, 22);
TAVRO_OFFSET(KEL_NotifyNode, nn_Params, 24);
// Size of a notification node with n parameter words.
#define KEL_NOTIFYNODE_SIZE(n) (24 + 4 * (n))

// Notification node flags
#define KELNNF_EVERYVALUE 0x01
#define KELNNF_VALUEPLACEHOLDER 0x02
#define KELNNF_NOTVALUEPLACEHOLDER 0x04
#define KELNNF_MANYPLACEHOLDERS 0x08
#define KELNNF_INPUTTRIGGER 0x10
#define KELNNF_MARKED 0x20
#define KELNNF_KILLED 0x40

// From an object to its header, its class and the Notify data at the object pointer.
#define KEL_OBJHEADER(o) (reinterpret_cast<struct KEL_ObjectHeader *>(o) - 1)
#define KEL_OBJCLASS(o) (KEL_OBJHEADER(o)->oh_Class)
#define KEL_NOTIFYDATA(o) (reinterpret_cast<struct KEL_NotifyData *>(o))

#endif
