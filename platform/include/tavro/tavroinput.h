#ifndef TAVRO_TAVROINPUT_H
#define TAVRO_TAVROINPUT_H
// TavroInput, the game-controller input system, as far as its drivers meet it: a driver is
// a library whose base carries, after the frame's base, a name, a word, its list of
// devices and the input system's interface (which the input system stores there); its
// "main" interface starts, stops, reads and sets options of a device's port.
#include <exec/interfaces.h>
#include <exec/lists.h>
#include <tavro/frame.h>

struct TVIEventContext;

enum { TVI_EVENT_AXIS = 1, TVI_EVENT_BUTTON = 2 };

// The input system's calls a driver makes.
struct TavroInputIFace {
    struct TVIEventContext *(*ObtainEventContext)(struct TavroInputIFace *self);
    void (*ReleaseEventContext)(struct TavroInputIFace *self, struct TVIEventContext *context);
    void (*ReportEvent)(struct TavroInputIFace *self, struct TVIEventContext *context, ULONG kind, ULONG index,
                        ULONG timeStamp, LONG value, ULONG deviceId);
};

// A node of a driver's device list; its data is the driver's device record.
struct TVIDeviceNode {
    struct MinNode node;
    APTR data;
};

struct TVIDriverBase {
    struct FrameBase frame;
    CONST_STRPTR tvi_Name; // written at the first open
    UWORD tvi_Word;
    struct MinList tvi_Devices;
    struct TavroInputIFace *tvi_Input;
};

struct TVIDriverIFace;
//   StartPort(id)          1 started, 0 not
//   SetPortOption(id, v)   events are reported only for a port whose option is set
//   StopPort(id)           1 stopped
//   ReadPort(id)           the port's state record, or NULL
#define TAVRO_TVIDRIVER_METHODS(M, R) \
    M(4, StartPort, ULONG(ULONG)) \
    M(5, SetPortOption, ULONG(ULONG, ULONG)) \
    M(6, StopPort, ULONG(ULONG)) \
    M(7, ReadPort, APTR(ULONG)) \
    M(8, Constant8, ULONG()) \
    M(9, Constant9, ULONG()) \
    M(10, Constant10, ULONG()) \
    M(11, Constant11, void())

#define TAVRO_TVIDRIVER_SLOTS 12
#define TAVRO_TVIDRIVER_MEMBER(slot, name, sig) tavro::Method<slot, struct TVIDriverIFace, sig> name;
#define TAVRO_TVIDRIVER_NONE(first, last)
TAVRO_PACK_BEGIN
struct TVIDriverIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct TVIDriverIFace *);
    ULONG (*Release)(struct TVIDriverIFace *);
    void (*Expunge)(struct TVIDriverIFace *);
    struct Interface *(*Clone)(struct TVIDriverIFace *);
    TAVRO_TVIDRIVER_METHODS(TAVRO_TVIDRIVER_MEMBER, TAVRO_TVIDRIVER_NONE)
};
TAVRO_PACK_END
#define TAVRO_TVIDRIVER_CHECK(slot, name, sig) TAVRO_OFFSET(TVIDriverIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_TVIDRIVER_METHODS(TAVRO_TVIDRIVER_CHECK, TAVRO_TVIDRIVER_NONE)
TAVRO_LAYOUT(TVIDriverIFace, IFACE_SLOT_OFFSET(TAVRO_TVIDRIVER_SLOTS));

#endif
