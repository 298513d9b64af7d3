#ifndef MIDR_PRIVATE_H
#define MIDR_PRIVATE_H
// The library's records and what its parts share. Lock order: the library lock, then a
// cluster lock, then a node's locks (block lock before SysEx lock).
#include <midr/midr.h>
#include <exec/lists.h>
#include <exec/semaphores.h>
#include <proto/exec.h>
#include <proto/dos.h>
#include <proto/utility.h>
#include <atomic>

namespace midr {

constexpr UBYTE kReceiverLinkType = 254;
constexpr UBYTE kSenderLinkType = 253;
constexpr UBYTE kDriverEntryType = 252;
constexpr BYTE kDriverEntryPriority = 127;

struct MessageQueue {
    MidiMsg *start, *write, *end;
    ULONG count;
    MidiMsg *read;
};

struct SysExRing {
    UBYTE *start, *write, *end, *read, *blockStart;
};

} // namespace midr

struct MidiNode {
    struct Node mn_Node;          // on the node list; the name is the node's name
    UWORD mn_ClientType;
    APTR mn_Image;
    struct MinList mn_Senders;    // sender links, newest first
    struct MinList mn_Receivers;
    struct Task *mn_Task;
    struct Hook *mn_ReceiveHook;
    struct Hook *mn_PartHook;     // kept for other programs, never called
    BYTE mn_ReceiveSignal;        // -1: none
    BYTE mn_PartSignal;
    UBYTE mn_ErrorFilter;         // kept, not applied
    ULONG *mn_TimeStamp;
    ULONG mn_QueueSize;
    ULONG mn_SysExSize;
    ULONG mn_ErrorBits;           // low byte
    midr::MessageQueue mn_Queue;
    ULONG mn_Zero;                // the default time-stamp source
    struct SignalSemaphore mn_NodeLock;
    struct SignalSemaphore mn_BlockLock;
    struct SignalSemaphore mn_SysExLock;
    midr::SysExRing mn_SysEx;
    UWORD mn_SysExDone;
    UBYTE mn_LastStatus;
    bool mn_SeenBlockStart;       // the node has met a 0xF0 since its buffer was made
    struct Task *mn_BlockWriter;  // holds the block lock for the block being written
};

struct MidiLink {
    struct Node ml_Node;          // in the cluster's list: type 254 receiver, 253 sender
    struct MinNode ml_OwnerNode;  // in the owner's sender or receiver list
    struct MidiNode *ml_Owner;
    struct MidiCluster *ml_Cluster;
    UBYTE ml_Flags;               // bit 2: the user flag
    UBYTE ml_PortID;
    UWORD ml_ChannelMask;
    ULONG ml_EventMask;
    ULONG ml_SysExFilter;         // top byte flags, lower three bytes IDs
    struct DriverData *ml_Parser;
    ULONG ml_UserData;
};

struct MidiCluster {
    struct Node mcl_Node;         // on the cluster list; the name is a copy
    struct List mcl_Receivers;    // receiver links and driver output entries, by priority
    struct List mcl_Senders;      // sender links and driver input entries
    struct SignalSemaphore mcl_Lock;
};

namespace midr {
using ParserState = void (*)(struct DriverData *, UBYTE);
using TransmitStep = UWORD (*)(struct DriverData *);
constexpr ULONG kTransmitEntries = 1025;
constexpr ULONG kRealTimeBytes = 1025;
constexpr ULONG kReceiveEntries = 1025;
} // namespace midr

struct DriverData {
    struct Node dd_OutputEntry;   // in the output cluster's receivers
    struct Node dd_InputEntry;    // in the input cluster's senders
    struct MidiCluster *dd_InputCluster;  // where the parser delivers
    struct MidiCluster *dd_OutputCluster;
    ULONG dd_PortHandle;
    struct MidiDeviceData *dd_Device;
    ULONG dd_PortNumber;
    UWORD dd_InputInUse, dd_OutputInUse;
    ULONG *dd_TxStart, *dd_TxRead, *dd_TxWrite, *dd_TxEnd;
    ULONG dd_DataIndex;
    ULONG dd_RunningStatus;
    std::atomic<ULONG> dd_TxCount;
    std::atomic<ULONG> dd_RtCount;
    std::atomic<ULONG> dd_SysExSending;
    ULONG dd_SysExIndex;
    const UBYTE *dd_SysExSource;
    UBYTE *dd_RtStart, *dd_RtRead, *dd_RtWrite, *dd_RtEnd;
    std::atomic<ULONG> dd_RawSysEx;
    midr::TransmitStep dd_Step;
    UBYTE dd_Message[4];          // status, data 1, data 2, length
    struct SignalSemaphore dd_TxLock;
    struct SignalSemaphore dd_SysExSendLock;
    midr::ParserState dd_State;
    struct Task *dd_ReceiverTask;
    ULONG dd_ReceiverSignal;
    UWORD *dd_RxStart, *dd_RxWrite, *dd_RxEnd;
    std::atomic<ULONG> dd_RxCount;
    UWORD *dd_RxRead;
    std::atomic<ULONG> dd_ProcessStatus; // 0 none, 1 running, 2 no signal, 3 refused
    STRPTR dd_ProcessName;
    const UBYTE *dd_RawSysExStart;
    bool dd_RxOverrun;            // a received word found no room; the next one is marked faulty
};

namespace midr {

struct Driver {
    Driver *next;
    ULONG numPorts;
    ULONG unused;
    MidiDeviceData *device;
    DriverData **ports;
};

// The library's state (one library per system).
struct State {
    Driver *devices;            // newest first
    Driver *closedDevices;      // taken off the list by CloseMidiDevice
    struct List clusters;       // in order of creation
    struct List nodes;          // newest first
    struct MinList watches;
    struct SignalSemaphore *lock;
};
extern State gMidr;
extern struct DOSIFace *gDOS;
extern struct UtilityIFace *gUtility;

// Allocation through the kernel, cleared.
APTR AllocCleared(ULONG size);
void FreeBlock(APTR block);
void SetError(ULONG *code, ULONG value);

// Node and link bookkeeping (nodes.cpp, links.cpp).
void SignalParticipants(MidiCluster *cluster);
bool JoinCluster(MidiLink *link, CONST_STRPTR name, ULONG *errorCode);
void LeaveCluster(MidiLink *link, bool ownerSide);
MidiCluster *NewCluster(CONST_STRPTR name);
void RemoveClusterIfEmpty(MidiCluster *cluster);
DriverData *DriverInput(MidiCluster *cluster);  // the port whose input entry is a sender
DriverData *DriverOutput(MidiCluster *cluster); // the port whose output entry is a receiver
inline bool IsDriverEntry(const struct Node *n) { return n->ln_Type == kDriverEntryType; }

// Delivery (delivery.cpp).
void DeliverToLink(MidiLink *link, const UBYTE message[4], ULONG stamp);
bool WriteSysExByte(MidiLink *link, UBYTE b);
inline ULONG StampOf(MidiNode *node) { return *node->mn_TimeStamp; }
LONG TypeOf(UBYTE status, UBYTE data1);

// The byte engine (byte_engine.cpp).
void InitParser(DriverData *dd);
DriverData *NewParser();
void FreeParser(DriverData *dd);
void ParseByte(DriverData *dd, UBYTE b);
void EndParserBlock(DriverData *dd);
LONG Midi2Driver(DriverData *port, ULONG word, ULONG limit);
LONG SysEx2Driver(DriverData *port, const UBYTE *block);
ULONG Transmitter(DriverData *port);
void Receiver(ULONG word, DriverData *port);
void ReceiveWord(DriverData *port, UWORD word);
LONG LengthCode(UBYTE status);

// Drivers and processes (drivers.cpp).
bool InitMidrTimer();
void UninitMidrTimer();
void MidrWait();
void LoadDrivers();
bool UsePortInput(DriverData *port, ULONG *errorCode);
bool UsePortOutput(DriverData *port, ULONG *errorCode);
void ReleasePortInput(DriverData *port);
void ReleasePortOutput(DriverData *port);
MidiDeviceData *OpenMidiDevice(CONST_STRPTR name);
void CloseMidiDevice(MidiDeviceData *device);
void StartTransmit(DriverData *port);
void FreeDevices();

} // namespace midr

#endif
