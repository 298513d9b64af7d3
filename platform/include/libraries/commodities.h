#ifndef LIBRARIES_COMMODITIES_H
#define LIBRARIES_COMMODITIES_H
// commodities: brokers and the objects that filter, send and change input events.
#include <exec/ports.h>
#include <devices/inputevent.h>

typedef LONG CxObj; // commodity objects are handled by pointer only
typedef LONG CxMsg;
typedef LONG (*PFL)();

TAVRO_PACK_BEGIN
// CxBroker's description of a broker.
struct NewBroker {
    BYTE nb_Version;           // +0 NB_VERSION
    CONST_STRPTR nb_Name;      // +2 unique name, at most CBD_NAMELEN
    CONST_STRPTR nb_Title;     // +6
    CONST_STRPTR nb_Descr;     // +10
    WORD nb_Unique;            // +14 NBU_*
    WORD nb_Flags;             // +16 COF_*
    BYTE nb_Pri;               // +18
    struct MsgPort *nb_Port;   // +20 broker messages (CXM_COMMAND) go here
    WORD nb_ReservedChannel;   // +24
};
// An input description: what ParseIX makes of "control p" and what MatchIX matches.
struct InputXpression {
    UBYTE ix_Version;          // +0 IX_VERSION
    UBYTE ix_Class;            // +1 IECLASS_*
    UWORD ix_Code;             // +2
    UWORD ix_CodeMask;         // +4 bits of the code that must match
    UWORD ix_Qualifier;        // +6
    UWORD ix_QualMask;         // +8 qualifiers that must match
    UWORD ix_QualSame;         // +10 IXSYM_*: either of a pair will do
};
TAVRO_PACK_END
TAVRO_LAYOUT(NewBroker, 26);
TAVRO_OFFSET(NewBroker, nb_Unique, 14);
TAVRO_OFFSET(NewBroker, nb_Pri, 18);
TAVRO_OFFSET(NewBroker, nb_Port, 20);
TAVRO_LAYOUT(InputXpression, 12);
TAVRO_OFFSET(InputXpression, ix_Code, 2);
TAVRO_OFFSET(InputXpression, ix_CodeMask, 4);
TAVRO_OFFSET(InputXpression, ix_Qualifier, 6);
TAVRO_OFFSET(InputXpression, ix_QualMask, 8);
TAVRO_OFFSET(InputXpression, ix_QualSame, 10);
typedef struct InputXpression IX;

#define NB_VERSION 5
#define CBD_NAMELEN 24
#define CBD_TITLELEN 40
#define CBD_DESCRLEN 40
// nb_Unique
#define NBU_DUPLICATE 0
#define NBU_UNIQUE 1 // a second broker of the name fails
#define NBU_NOTIFY 2 // ... and the first gets CXCMD_UNIQUE
// nb_Flags
#define COF_SHOW_HIDE 4

#define IX_VERSION 2
#define IXSYM_SHIFT 1 // either shift key
#define IXSYM_CAPS 2  // either shift key or caps lock
#define IXSYM_ALT 4   // either alt key
#define IXSYM_SHIFTMASK (IEQUALIFIER_LSHIFT | IEQUALIFIER_RSHIFT)
#define IXSYM_CAPSMASK (IXSYM_SHIFTMASK | IEQUALIFIER_CAPSLOCK)
#define IXSYM_ALTMASK (IEQUALIFIER_LALT | IEQUALIFIER_RALT)
#define IX_NORMALQUALS 0x7FFF

// Object types (CxObjType)
#define CX_INVALID 0
#define CX_FILTER 1
#define CX_TYPEFILTER 2
#define CX_SEND 3
#define CX_SIGNAL 4
#define CX_TRANSLATE 5
#define CX_BROKER 6
#define CX_DEBUG 7
#define CX_CUSTOM 8 // a function run on the input task for every event
#define CX_ZERO 9

// Message types (CxMsgType)
#define CXM_UNIQUE 0x10
#define CXM_IEVENT 0x20  // a sender's copy of an input event; CxMsgID is the sender's ID
#define CXM_COMMAND 0x40 // a command to the broker; CxMsgID is CXCMD_*
// Commands
#define CXCMD_DISABLE 15
#define CXCMD_ENABLE 17
#define CXCMD_APPEAR 19
#define CXCMD_DISAPPEAR 21
#define CXCMD_KILL 23
#define CXCMD_UNIQUE 25
#define CXCMD_LIST_CHG 27

// CxBroker errors
#define CBERR_OK 0
#define CBERR_SYSERR 1
#define CBERR_DUP 2
#define CBERR_VERSION 3
// CxObjError bits
#define COERR_ISNULL 1
#define COERR_NULLATTACH 2
#define COERR_BADFILTER 4
#define COERR_BADTYPE 8

#endif
