// The byte engine: the parser that turns a byte stream into messages for a cluster, and
// per hardware port the transmitter that hands queued messages and SysEx blocks to the
// driver one byte at a time with running status.
#include "interface.h"

namespace midr {

namespace {

// ---- delivering what the parser assembled

void ForEachReceiver(MidiCluster *cluster, void (*fn)(MidiLink *, const void *), const void *arg) {
    // The list ends at the node whose ln_Succ is null, so an empty list runs no pass. Driver
    // entries are DriverData, not MidiLink, and must be skipped before the cast. Callers hold the
    // cluster lock during the walk.
    for (Node *n = cluster->mcl_Receivers.lh_Head; n->ln_Succ; n = n->ln_Succ)
        if (!IsDriverEntry(n)) fn(reinterpret_cast<MidiLink *>(n), arg);
}

// Hands one message to the program receivers and then to the cluster's driver port, if it has one.
// A parser without an input cluster drops the message here.
void Deliver(DriverData *dd, const UBYTE message[4]) {
    MidiCluster *cluster = dd->dd_InputCluster;
    if (!cluster) return;
    IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
    ForEachReceiver(
        cluster,
        [](MidiLink *link, const void *m) { DeliverToLink(link, static_cast<const UBYTE *>(m), StampOf(link->ml_Owner)); },
        message);
    // While a raw block start is set, ParseMidi sends that block to the port straight from its
    // buffer, real-time bytes inside it included; forwarding them here as well would send them
    // twice.
    DriverData *port = dd->dd_RawSysExStart ? nullptr : DriverOutput(cluster);
    IExec->ReleaseSemaphore(&cluster->mcl_Lock);
    if (port) {
        // Status, data 1 and data 2 fill the upper three bytes, so 90 3C 40 becomes 0x903C4000;
        // Midi2Driver puts the length code in the low byte. The wait for room runs after the
        // cluster lock is released, so a full port does not keep it held.
        const ULONG word = ULONG(message[0]) << 24 | ULONG(message[1]) << 16 | ULONG(message[2]) << 8;
        while (!Midi2Driver(port, word, 10000)) MidrWait();
    }
}

void DeliverAssembled(DriverData *dd) { Deliver(dd, dd->dd_Message); }

// Sets error bits in the node of every receiver link of the port's input cluster.
void MarkReceivers(DriverData *dd, ULONG bits) {
    MidiCluster *cluster = dd->dd_InputCluster;
    if (!cluster) return;
    IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
    ForEachReceiver(
        cluster,
        [](MidiLink *link, const void *b) {
            MidiNode *node = link->ml_Owner;
            // GetMidiErr and FlushMidi clear the bits under this same lock; without it an update
            // could be lost. The order is cluster lock first, then node lock.
            IExec->ObtainSemaphore(&node->mn_NodeLock);
            node->mn_ErrorBits |= *static_cast<const ULONG *>(b);
            IExec->ReleaseSemaphore(&node->mn_NodeLock);
        },
        &bits);
    IExec->ReleaseSemaphore(&cluster->mcl_Lock);
}

void Error(DriverData *dd) { MarkReceivers(dd, CMEF_ParseMem); }

// Passes one byte of a block to the receivers. Each node that accepts 0xF0 keeps its block lock
// until 0xF7 or the 0xFF mark arrives, so a block that was begun must be ended with one of them.
// The result can be ignored, because a node that refused the start also refuses the bytes after
// it.
void SysExByte(DriverData *dd, UBYTE x) {
    MidiCluster *cluster = dd->dd_InputCluster;
    if (!cluster) return;
    IExec->ObtainSemaphoreShared(&cluster->mcl_Lock);
    ForEachReceiver(
        cluster,
        [](MidiLink *link, const void *b) { WriteSysExByte(link, *static_cast<const UBYTE *>(b)); },
        &x);
    IExec->ReleaseSemaphore(&cluster->mcl_Lock);
}

// ---- the parser's states (d: a data byte, s: a status byte)

void Receiver_init(DriverData *, UBYTE);
// Declared ahead because NewStatus stores these states and the states call NewStatus in turn.
void Receiver_NewStatus_first(DriverData *, UBYTE);
void Receiver_General3_first(DriverData *, UBYTE);
void Receiver_General3_2(DriverData *, UBYTE);
void Receiver_General3_1(DriverData *, UBYTE);
void Receiver_General2_first(DriverData *, UBYTE);
void Receiver_General2(DriverData *, UBYTE);
void Receiver_SysCom2(DriverData *, UBYTE);
void Receiver_SysCom3_1(DriverData *, UBYTE);
void Receiver_SysCom3_2(DriverData *, UBYTE);
void Receiver_SysEx(DriverData *, UBYTE);

// Begins a message and picks the state for its data. It expects 0x80 to 0xF7, since ParseByte
// takes out real-time bytes earlier. Status 0xC5 gives length 2 and Receiver_General2_first, 0x93
// gives length 3 and Receiver_General3_first.
void NewStatus(DriverData *dd, UBYTE s) {
    UBYTE *m = dd->dd_Message;
    m[0] = s;
    // Short messages are delivered with their unused data bytes, which must not hold values from
    // the message before.
    m[1] = m[2] = 0;
    if (s < 0xF0) {
        const bool two = (s & 0xF0) == 0xC0 || (s & 0xF0) == 0xD0;
        m[3] = two ? 2 : 3;
        dd->dd_State = two ? Receiver_General2_first : Receiver_General3_first;
        return;
    }
    switch (s) {
    case 0xF0:
        SysExByte(dd, 0xF0);
        dd->dd_State = Receiver_SysEx;
        break;
    case 0xF1:
    case 0xF3:
        m[3] = 2;
        dd->dd_State = Receiver_SysCom2;
        break;
    case 0xF2:
        m[3] = 3;
        dd->dd_State = Receiver_SysCom3_1;
        break;
    case 0xF6:
        // No data follows, so the message is already whole and goes out at once.
        m[3] = 1;
        DeliverAssembled(dd);
        dd->dd_State = Receiver_NewStatus_first;
        break;
    default: // 0xF4, 0xF5, 0xF7
        // 0xF7 gets here only without an open block: Receiver_SysEx handles its own end byte and
        // Receiver_init ignores a stray one.
        Error(dd);
        dd->dd_State = Receiver_NewStatus_first;
        break;
    }
}

// The cut-off message is never delivered, but the byte that cut it still counts: after 90 3C 80
// the receivers get the error bit and 0x80 starts a new message.
void ErrorThenNewStatus(DriverData *dd, UBYTE s) {
    Error(dd);
    NewStatus(dd, s);
}

// Before the first status, data bytes and a lone 0xF7 pass without an error, as they may be the
// tail of something sent before the parser was set up.
void Receiver_init(DriverData *dd, UBYTE b) {
    if (b & 0x80 && b != 0xF7) NewStatus(dd, b);
}

// System messages leave no running status behind, so a data byte here belongs to nothing. The
// state stays until a status comes.
void Receiver_NewStatus_first(DriverData *dd, UBYTE b) {
    if (b & 0x80) NewStatus(dd, b);
    else Error(dd);
}

// The data-byte states as their table gives them: the byte a data byte fills, whether
// the message is then whole, the state after it (itself, for running status), and
// whether a status byte arriving here cuts a message short (an error) or just starts the
// next one.
struct DataState {
    UBYTE field;
    bool deliver;
    ParserState next;
    bool statusIsError;
};
// For 90 3C 40 3E 41 the states are first, second (delivers 90 3C 40), running, second (delivers
// 90 3E 41).
constexpr DataState kGeneral3First{1, false, Receiver_General3_2, true};
constexpr DataState kGeneral3Second{2, true, Receiver_General3_1, true};
// Differs from kGeneral3First only in the last value: a whole message has just been delivered, so
// a new status here interrupts nothing.
constexpr DataState kGeneral3Running{1, false, Receiver_General3_2, false};
constexpr DataState kGeneral2First{1, true, Receiver_General2, true};
constexpr DataState kGeneral2Running{1, true, Receiver_General2, false};
constexpr DataState kSysCom2{1, true, Receiver_NewStatus_first, true};
constexpr DataState kSysCom3First{1, false, Receiver_SysCom3_2, true};
constexpr DataState kSysCom3Second{2, true, Receiver_NewStatus_first, true};

// One body serves the eight data states, with the table row as a template argument. The status in
// dd_Message[0] is left alone, which is what lets running status reuse it for the next data bytes.
template <const DataState &S> void OnData(DriverData *dd, UBYTE b) {
    if (b & 0x80) return S.statusIsError ? ErrorThenNewStatus(dd, b) : NewStatus(dd, b);
    dd->dd_Message[S.field] = b;
    if (S.deliver) DeliverAssembled(dd);
    dd->dd_State = S.next;
}

void Receiver_General3_first(DriverData *dd, UBYTE b) { OnData<kGeneral3First>(dd, b); }
void Receiver_General3_2(DriverData *dd, UBYTE b) { OnData<kGeneral3Second>(dd, b); }
void Receiver_General3_1(DriverData *dd, UBYTE b) { OnData<kGeneral3Running>(dd, b); }
void Receiver_General2_first(DriverData *dd, UBYTE b) { OnData<kGeneral2First>(dd, b); }
void Receiver_General2(DriverData *dd, UBYTE b) { OnData<kGeneral2Running>(dd, b); }
void Receiver_SysCom2(DriverData *dd, UBYTE b) { OnData<kSysCom2>(dd, b); }
void Receiver_SysCom3_1(DriverData *dd, UBYTE b) { OnData<kSysCom3First>(dd, b); }
void Receiver_SysCom3_2(DriverData *dd, UBYTE b) { OnData<kSysCom3Second>(dd, b); }

// Bytes go straight to the nodes and are not collected in dd_Message, so block length is not
// limited here. Any status other than 0xF7 breaks the block off and is then handled as the start
// of the next message, even another 0xF0.
void Receiver_SysEx(DriverData *dd, UBYTE b) {
    if (!(b & 0x80)) return SysExByte(dd, b);
    if (b == 0xF7) {
        SysExByte(dd, 0xF7);
        dd->dd_State = Receiver_NewStatus_first;
        return;
    }
    // Cannot be mistaken for a byte of the stream, because ParseByte takes 0xF8 and above before a
    // state sees them. It makes each node drop the partial block and release its block lock.
    SysExByte(dd, 0xFF); // the abort mark
    ErrorThenNewStatus(dd, b);
}

// ---- the transmitter's steps

UWORD DataStep(DriverData *dd) {
    // The entry stays at the head of the queue until its last data byte is taken; the status byte
    // was already sent by Transmitter.
    const ULONG entry = *dd->dd_TxRead;
    const ULONG code = entry & 0xFF;
    // Index 1 shifts by 16 and index 2 by 8, so 0x903C4002 yields 3C and then 40.
    const UWORD byte = UWORD((entry >> (24 - 8 * dd->dd_DataIndex)) & 0xFF);
    // With code 2, index 1 only advances; index 2 is the last byte, so the step ends and the slot
    // is given back.
    if (dd->dd_DataIndex >= code) {
        dd->dd_Step = nullptr;
        if (++dd->dd_TxRead == dd->dd_TxEnd) dd->dd_TxRead = dd->dd_TxStart;
        dd->dd_TxCount--;
    } else {
        dd->dd_DataIndex++;
    }
    return byte;
}

// Reads directly from the sender's buffer and keeps no length: 0xF7 is the only end. Clearing
// dd_SysExSending lets the waiting sender go on, so the buffer has to stay valid until then.
UWORD SysExStep(DriverData *dd) {
    const UBYTE byte = dd->dd_SysExSource[dd->dd_SysExIndex++];
    if (byte == 0xF7) {
        dd->dd_Step = nullptr;
        dd->dd_RawSysEx = 0;
        dd->dd_SysExSending = 0;
    }
    return byte;
}

// Frees the head slot for Midi2Driver, which judges room by dd_TxCount.
void ConsumeEntry(DriverData *dd) {
    if (++dd->dd_TxRead == dd->dd_TxEnd) dd->dd_TxRead = dd->dd_TxStart;
    dd->dd_TxCount--;
}

} // namespace

// For statuses that can be queued, codes 0 to 2 are the number of data bytes. 3 means not a short
// message, which PutMidi rejects, and 4 means real time. PutMidi turns the code into a length with
// (code & 3) + 1: 0x90 gives 3, 0xF8 gives 1.
LONG LengthCode(UBYTE status) {
    if (status < 0x80 || status == 0xF0 || status == 0xF4 || status == 0xF5 || status == 0xF7) return 3;
    if (status >= 0xF8) return 4;
    if (status == 0xF6) return 0;
    if (status < 0xF0) return ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) ? 1 : 2;
    return status == 0xF2 ? 2 : 1; // 0xF1, 0xF3
}

void InitParser(DriverData *dd) {
    dd->dd_State = Receiver_init;
    dd->dd_RawSysExStart = nullptr;
}

// Returns null when the allocation fails. The block must start cleared, since InitParser sets only
// the state and the raw block start.
DriverData *NewParser() {
    auto *dd = static_cast<DriverData *>(AllocCleared(sizeof(DriverData)));
    if (dd) InitParser(dd);
    return dd;
}

void FreeParser(DriverData *dd) { FreeBlock(dd); }

// A port that closes in the middle of a block ends it for its receivers (the receiver
// process holds their block locks); the next stream starts afresh.
void EndParserBlock(DriverData *dd) {
    if (dd->dd_State != Receiver_SysEx) return;
    SysExByte(dd, 0xFF);
    dd->dd_State = Receiver_init;
}

// Real-time bytes may fall inside another message. They are delivered from their own array, so F8
// between 90 3C and 40 disturbs neither dd_Message nor the state.
void ParseByte(DriverData *dd, UBYTE b) {
    if (b >= 0xF8) {
        const UBYTE realTime[4] = {b, 0, 0, 1};
        Deliver(dd, realTime);
        return;
    }
    dd->dd_State(dd, b);
}

// Returns 1 once the message is queued and 0 when there is no room now, which callers answer by
// waiting and trying again. The low byte of the word is replaced by the length code, so 0xC0050000
// is stored as 0xC0050001.
LONG Midi2Driver(DriverData *port, ULONG word, ULONG limit) {
    const UBYTE status = UBYTE(word >> 24);
    if (status >= 0xF8) {
        IExec->ObtainSemaphore(&port->dd_TxLock);
        // A byte is accepted up to a count of kRealTimeBytes - 3, so the ring never holds more
        // than kRealTimeBytes - 2.
        if (port->dd_RtCount > kRealTimeBytes - 3) {
            IExec->ReleaseSemaphore(&port->dd_TxLock);
            return 0;
        }
        *port->dd_RtWrite = status;
        if (++port->dd_RtWrite == port->dd_RtEnd) port->dd_RtWrite = port->dd_RtStart;
        port->dd_RtCount++;
    } else {
        // Larger limits such as 1024 or 10000 come down to 1023; a smaller one makes the port
        // refuse earlier.
        const ULONG n = limit < 1023 ? limit : 1023;
        if (port->dd_TxCount >= n) return 0;
        IExec->ObtainSemaphore(&port->dd_TxLock);
        // The first test ran without the lock, and another sender may have filled the queue since.
        if (port->dd_TxCount >= 1023) {
            IExec->ReleaseSemaphore(&port->dd_TxLock);
            return 0;
        }
        *port->dd_TxWrite = (word & 0xFFFFFF00) | ULONG(LengthCode(status) & 0xFF);
        if (++port->dd_TxWrite == port->dd_TxEnd) port->dd_TxWrite = port->dd_TxStart;
        port->dd_TxCount++;
    }
    // Comes after the entry is stored and counted, so the transmitter finds it when it starts.
    StartTransmit(port);
    IExec->ReleaseSemaphore(&port->dd_TxLock);
    return 1;
}

// Queues no block bytes. The caller must hold dd_SysExSendLock and have set dd_SysExSource,
// dd_SysExIndex and dd_SysExSending before calling, because transmission may begin at once.
LONG SysEx2Driver(DriverData *port, const UBYTE *block) {
    IExec->ObtainSemaphore(&port->dd_TxLock);
    if (block[1] == 0x7F) {
        port->dd_RawSysEx = 1; // goes out ahead of everything queued
    } else {
        // An ordinary block takes one queue slot as a marker and so keeps its place behind
        // messages queued earlier.
        if (port->dd_TxCount > 1022) {
            IExec->ReleaseSemaphore(&port->dd_TxLock);
            return 0;
        }
        *port->dd_TxWrite = 0xF00000F0;
        if (++port->dd_TxWrite == port->dd_TxEnd) port->dd_TxWrite = port->dd_TxStart;
        port->dd_TxCount++;
    }
    StartTransmit(port);
    IExec->ReleaseSemaphore(&port->dd_TxLock);
    return 1;
}

// Gives the driver one byte per call, or 0x100, which no byte can equal, when nothing is waiting.
// The order is real-time bytes, the step in progress, a raw block, then the queue.
ULONG Transmitter(DriverData *dd) {
    if (dd->dd_RtCount > 0) {
        const UBYTE b = *dd->dd_RtRead;
        if (++dd->dd_RtRead == dd->dd_RtEnd) dd->dd_RtRead = dd->dd_RtStart;
        dd->dd_RtCount--;
        return b;
    }
    // A message or block already begun is finished before another starts; only real-time bytes
    // come between.
    if (dd->dd_Step) return dd->dd_Step(dd);
    if (dd->dd_RawSysEx) {
        // The block ends running status for the receiving device as well.
        dd->dd_RunningStatus = 0;
        dd->dd_Step = SysExStep;
        return dd->dd_Step(dd);
    }
    if (dd->dd_TxCount == 0) return 0x100;
    const ULONG entry = *dd->dd_TxRead;
    const ULONG s = entry >> 24, c = entry & 0xFF;
    if (s >= 0xF0) {
        dd->dd_RunningStatus = 0;
        if (entry == 0xF00000F0) {
            // The marker is removed here because SysExStep never touches the queue; DataStep, in
            // contrast, removes its own entry.
            ConsumeEntry(dd);
            dd->dd_Step = SysExStep;
            return dd->dd_Step(dd);
        }
        if (c > 0) {
            dd->dd_DataIndex = 1;
            dd->dd_Step = DataStep;
        } else {
            ConsumeEntry(dd);
        }
        return s;
    }
    // The status is the one last sent, so it is left out: 0x903C4002 followed by 0x903E4102 goes
    // out as 90 3C 40 3E 41. Data 1 is returned now, leaving at most data 2 (index 2) for
    // DataStep.
    if (s == dd->dd_RunningStatus) {
        const ULONG data1 = (entry >> 16) & 0xFF;
        if (c <= 1) {
            ConsumeEntry(dd);
        } else {
            dd->dd_DataIndex = 2;
            dd->dd_Step = DataStep;
        }
        return data1;
    }
    // Channel messages have at least one data byte, so DataStep always has something to send after
    // the status.
    dd->dd_RunningStatus = s;
    dd->dd_DataIndex = 1;
    dd->dd_Step = DataStep;
    return s;
}

// The ring has one writer (the driver) and one reader (the port's receiver process). A
// word with no room is lost; the next stored word carries the fault bit, so the receivers
// learn that bytes went missing.
void Receiver(ULONG word, DriverData *dd) {
    if (dd->dd_RxCount >= kReceiveEntries) {
        dd->dd_RxOverrun = true;
    } else {
        UWORD stored = UWORD(word);
        if (dd->dd_RxOverrun) {
            stored |= 0x8000;
            dd->dd_RxOverrun = false;
        }
        *dd->dd_RxWrite = stored;
        if (++dd->dd_RxWrite == dd->dd_RxEnd) dd->dd_RxWrite = dd->dd_RxStart;
        dd->dd_RxCount++;
    }
    // Signalled even when the word was lost, since the ring gets room only when the reader empties
    // it.
    if (dd->dd_ReceiverTask) IExec->Signal(dd->dd_ReceiverTask, 1UL << dd->dd_ReceiverSignal);
}

// Bit 15 reports loss before this word, so the receivers are marked before its byte is parsed; the
// byte itself is still good data.
void ReceiveWord(DriverData *dd, UWORD word) {
    if (word & 0x8000) MarkReceivers(dd, CMEF_RecvErr);
    ParseByte(dd, UBYTE(word));
}

// The parser is reset on each call, so running status does not carry over from the previous
// buffer.
void ParseMidi(MidrIFace *, MidiLink *link, const UBYTE *buffer, ULONG length) {
    DriverData *parser = link ? link->ml_Parser : nullptr;
    if (!parser) return;
    InitParser(parser);
    DriverData *port = nullptr;
    bool looked = false;
    for (ULONG k = 0; k < length; k++) {
        const UBYTE b = buffer[k];
        if (b == 0xF0) {
            // The port is looked up at the first 0xF0 and kept for the rest of the buffer.
            if (!looked && link->ml_Cluster) {
                IExec->ObtainSemaphoreShared(gMidr.lock);
                port = DriverOutput(link->ml_Cluster);
                IExec->ReleaseSemaphore(gMidr.lock);
                looked = true;
            }
            // Set before ParseByte, so that Deliver already sees it for bytes inside the block.
            if (port) parser->dd_RawSysExStart = buffer + k;
        }
        ParseByte(parser, b);
        // Real-time bytes leave the block open. 0xF7 sends it to the port; another status ends it
        // unsent, so the port never gets a partial block.
        if (b >= 0x80 && b < 0xF8 && b != 0xF0 && parser->dd_RawSysExStart) {
            if (b == 0xF7) {
                // Held until the last byte is out, because the port has a single source pointer
                // and index; a second sender would overwrite them in the middle of a block.
                IExec->ObtainSemaphore(&port->dd_SysExSendLock);
                port->dd_SysExSource = parser->dd_RawSysExStart;
                port->dd_SysExIndex = 0;
                port->dd_SysExSending = 1;
                while (!SysEx2Driver(port, parser->dd_RawSysExStart)) MidrWait();
                while (port->dd_SysExSending) MidrWait();
                IExec->ReleaseSemaphore(&port->dd_SysExSendLock);
            }
            // From here on Deliver forwards messages to the port again.
            parser->dd_RawSysExStart = nullptr;
        }
    }
}

} // namespace midr
