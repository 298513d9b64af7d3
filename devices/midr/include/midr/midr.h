#ifndef MIDR_MIDR_H
#define MIDR_MIDR_H
// "midr.library": programs exchange MIDI data with each other and with MIDI hardware.
// A program's end points are nodes; a node joins named clusters through links (a sender
// link puts messages into its cluster, a receiver link takes what the cluster delivers).
// Each port of a driver in "devs:Midi" owns the clusters "<device>.in.<port>" and
// "<device>.out.<port>".
#include <exec/interfaces.h>
#include <exec/nodes.h>
#include <utility/tagitem.h>

#define MIDRNAME "midr.library"
#define MIDR_VERSION 53
#define MIDR_REVISION 2

struct MidiNode;
struct MidiLink;
struct MidiCluster;
struct DriverData;
struct Task;

TAVRO_PACK_BEGIN
// What a program receives.
struct MidiMsg {
    UBYTE mm_Status; // 0xF0 for a SysEx block
    UBYTE mm_Data1;  // 0 when the message has none (SysEx: the first byte after 0xF0)
    UBYTE mm_Data2;
    UBYTE mm_Port;   // the delivering receiver link's port ID
    ULONG mm_Time;   // the receiving node's time-stamp source at delivery
};

// Signalled whenever a cluster is created or removed (StartClusterNotify).
struct ClusterWatch {
    struct MinNode cw_Node;
    struct Task *cw_Task;
    UBYTE cw_Signal;
};

// A MIDI driver's device record (its first function answers it).
struct MidiDeviceRecord {
    ULONG md_Reserved;
    CONST_STRPTR md_Name;      // +4 names the port clusters and receiver processes
    CONST_STRPTR md_IdString;  // +8
    UWORD md_Version;          // +12
    UWORD md_Revision;         // +14
    UBYTE md_Reserved2[16];    // +16
    UBYTE md_NumPorts;         // +32
    UBYTE md_Flags;            // +33
};

// The public copy OpenMidiDevice answers.
struct MidiDeviceData {
    ULONG mdd_Reserved;
    CONST_STRPTR mdd_Name;         // +4
    CONST_STRPTR mdd_IdString;     // +8
    UWORD mdd_Version;             // +12
    UWORD mdd_Revision;            // +14
    UBYTE mdd_Reserved2[16];       // +16
    UBYTE mdd_NumPorts;            // +32
    UBYTE mdd_Flags;               // +33
    UWORD mdd_Pad;
    struct Library *mdd_Library;   // +36 the driver library
    struct Interface *mdd_Interface; // +40 its "main" interface
};
TAVRO_PACK_END
TAVRO_LAYOUT(MidiMsg, 8);
TAVRO_OFFSET(ClusterWatch, cw_Signal, 12);
TAVRO_OFFSET(MidiDeviceRecord, md_NumPorts, 32);
TAVRO_OFFSET(MidiDeviceData, mdd_NumPorts, 32);
TAVRO_OFFSET(MidiDeviceData, mdd_Library, 36);
TAVRO_LAYOUT(MidiDeviceData, 44);

// Node attributes
#define MNA_Name (TAG_USER + 0x41)
#define MNA_Task (TAG_USER + 0x42)
#define MNA_ReceiveHook (TAG_USER + 0x43)
#define MNA_PartHook (TAG_USER + 0x44)
#define MNA_ReceiveSignal (TAG_USER + 0x45)
#define MNA_PartSignal (TAG_USER + 0x46)
#define MNA_QueueSize (TAG_USER + 0x47)
#define MNA_SysExSize (TAG_USER + 0x48)
#define MNA_TimeStamp (TAG_USER + 0x49)
#define MNA_ErrorFilter (TAG_USER + 0x4A)
#define MNA_ClientType (TAG_USER + 0x4B)
#define MNA_Image (TAG_USER + 0x4C)
#define MNA_ErrorCode (TAG_USER + 0x4D)
// Link attributes
#define MLA_Cluster (TAG_USER + 0x41)
#define MLA_ChannelMask (TAG_USER + 0x42)
#define MLA_EventMask (TAG_USER + 0x43)
#define MLA_UserData (TAG_USER + 0x44)
#define MLA_PortID (TAG_USER + 0x46)
#define MLA_UserFlag (TAG_USER + 0x47)
#define MLA_Priority (TAG_USER + 0x48)
#define MLA_SysExFilter (TAG_USER + 0x49)
#define MLA_SysExFilterWord (TAG_USER + 0x4A)
#define MLA_Parse (TAG_USER + 0x4B)
#define MLA_ErrorCode (TAG_USER + 0x4D)
#define MLA_Name (TAG_USER + 0x4E)

#define MLTYPE_Receiver 0
#define MLTYPE_Sender 1

// Error codes written through MNA_ErrorCode / MLA_ErrorCode.
#define MIDRERR_NoMemory 801   // an allocation failed, or a process did not start
#define MIDRERR_NoSignal 802   // a port's receiver process found no free signal
#define MIDRERR_PortRefused 820 // + the port number: the driver refused the port

// A node's error bits (GetMidiErr).
#define CMEF_ParseMem 0x01   // a receiver parser met a MIDI syntax error
#define CMEF_MsgErr 0x02     // the message queue was full
#define CMEF_BufferFull 0x04 // the SysEx buffer was full
#define CMEF_RecvErr 0x20    // a hardware input flagged a received byte as faulty

// Message types (MidiMsgType; event-mask bit n passes type n).
enum {
    CMB_Note, CMB_Prog, CMB_PitchBend, CMB_CtrlMSB, CMB_CtrlLSB, CMB_CtrlSwitch, CMB_CtrlByte,
    CMB_CtrlParam, CMB_CtrlUndef, CMB_Mode, CMB_ChanPress, CMB_PolyPress, CMB_RealTime,
    CMB_SysCom, CMB_SysEx
};

// What a driver is handed for a port: it fetches bytes to send (0x100: nothing) and
// passes each received byte (bit 15: received faulty).
typedef ULONG (*MidiTransmitter)(struct DriverData *port);
typedef void (*MidiReceiver)(ULONG word, struct DriverData *port);

struct MidrIFace;
// M(slot, name, signature)
#define TAVRO_MIDR_METHODS(M) \
    M(4, LockMIDR, APTR(ULONG kind)) \
    M(5, UnlockMIDR, void(APTR lock)) \
    M(6, CreateMidiA, struct MidiNode *(const struct TagItem *)) \
    M(7, CreateMidi, struct MidiNode *(ULONG, ...)) \
    M(8, DeleteMidi, void(struct MidiNode *)) \
    M(9, SetMidiAttrsA, BOOL(struct MidiNode *, const struct TagItem *)) \
    M(10, SetMidiAttrs, BOOL(struct MidiNode *, ...)) \
    M(11, GetMidiAttrsA, ULONG(struct MidiNode *, const struct TagItem *)) \
    M(12, GetMidiAttrs, ULONG(struct MidiNode *, ...)) \
    M(13, NextMidi, struct MidiNode *(struct MidiNode *)) \
    M(14, FindMidi, struct MidiNode *(CONST_STRPTR)) \
    M(15, FlushMidi, void(struct MidiNode *)) \
    M(16, AddMidiLinkA, struct MidiLink *(struct MidiNode *, LONG type, const struct TagItem *)) \
    M(17, AddMidiLink, struct MidiLink *(struct MidiNode *, LONG type, ...)) \
    M(18, RemoveMidiLink, void(struct MidiLink *)) \
    M(19, SetMidiLinkAttrsA, BOOL(struct MidiLink *, const struct TagItem *)) \
    M(20, SetMidiLinkAttrs, BOOL(struct MidiLink *, ...)) \
    M(21, GetMidiLinkAttrsA, ULONG(struct MidiLink *, const struct TagItem *)) \
    M(22, GetMidiLinkAttrs, ULONG(struct MidiLink *, ...)) \
    M(23, NextClusterLink, struct MidiLink *(struct MidiCluster *, struct MidiLink *, LONG type)) \
    M(24, NextMidiLink, struct MidiLink *(struct MidiNode *, struct MidiLink *, LONG type)) \
    M(25, MidiLinkConnected, BOOL(struct MidiLink *)) \
    M(26, NextCluster, struct MidiCluster *(struct MidiCluster *)) \
    M(27, FindCluster, struct MidiCluster *(CONST_STRPTR)) \
    M(28, PutMidi, void(struct MidiLink *, ULONG message)) \
    M(29, GetMidi, BOOL(struct MidiNode *, struct MidiMsg *)) \
    M(30, WaitMidi, BOOL(struct MidiNode *, struct MidiMsg *)) \
    M(31, PutSysEx, void(struct MidiLink *, const UBYTE *block)) \
    M(32, GetSysEx, ULONG(struct MidiNode *, UBYTE *buffer, ULONG length)) \
    M(33, QuerySysEx, ULONG(struct MidiNode *)) \
    M(34, SkipSysEx, void(struct MidiNode *)) \
    M(35, GetMidiErr, UBYTE(struct MidiNode *)) \
    M(36, MidiMsgType, LONG(const struct MidiMsg *)) \
    M(37, MidiMsgLen, LONG(ULONG status)) \
    M(38, ParseMidi, void(struct MidiLink *, const UBYTE *buffer, ULONG length)) \
    M(39, OpenMidiDevice, struct MidiDeviceData *(CONST_STRPTR name)) \
    M(40, CloseMidiDevice, void(struct MidiDeviceData *)) \
    M(41, RethinkMIDR, LONG()) \
    M(42, StartClusterNotify, void(struct ClusterWatch *)) \
    M(43, EndClusterNotify, void(struct ClusterWatch *))

#define TAVRO_MIDR_MEMBER(slot, name, sig) tavro::Method<slot, struct MidrIFace, sig> name;
TAVRO_PACK_BEGIN
struct MidrIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct MidrIFace *);
    ULONG (*Release)(struct MidrIFace *);
    void (*Expunge)(struct MidrIFace *);
    struct Interface *(*Clone)(struct MidrIFace *);
    TAVRO_MIDR_METHODS(TAVRO_MIDR_MEMBER)
};
TAVRO_PACK_END
#define TAVRO_MIDR_CHECK(slot, name, sig) TAVRO_OFFSET(MidrIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_MIDR_METHODS(TAVRO_MIDR_CHECK)
TAVRO_LAYOUT(MidrIFace, IFACE_SLOT_OFFSET(44));
TAVRO_OFFSET(MidrIFace, LockMIDR, 76);
TAVRO_OFFSET(MidrIFace, EndClusterNotify, 232);

// A MIDI driver library's "main" interface.
struct MidiDriverIFace;
#define TAVRO_MIDIDRIVER_METHODS(M) \
    M(4, GetMidiDevice, struct MidiDeviceRecord *()) \
    M(5, OpenPort, ULONG(struct MidiDeviceData *, ULONG port, MidiTransmitter, MidiReceiver, struct DriverData *)) \
    M(6, ClosePort, void(struct MidiDeviceData *, ULONG port)) \
    M(7, StartTransmit, void(struct DriverData *, ULONG port))
#define TAVRO_MIDIDRIVER_MEMBER(slot, name, sig) tavro::Method<slot, struct MidiDriverIFace, sig> name;
TAVRO_PACK_BEGIN
struct MidiDriverIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct MidiDriverIFace *);
    ULONG (*Release)(struct MidiDriverIFace *);
    void (*Expunge)(struct MidiDriverIFace *);
    struct Interface *(*Clone)(struct MidiDriverIFace *);
    TAVRO_MIDIDRIVER_METHODS(TAVRO_MIDIDRIVER_MEMBER)
};
TAVRO_PACK_END
#define TAVRO_MIDIDRIVER_CHECK(slot, name, sig) TAVRO_OFFSET(MidiDriverIFace, name, IFACE_SLOT_OFFSET(slot));
TAVRO_MIDIDRIVER_METHODS(TAVRO_MIDIDRIVER_CHECK)
TAVRO_LAYOUT(MidiDriverIFace, IFACE_SLOT_OFFSET(8));

#endif
