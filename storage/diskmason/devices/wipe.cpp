// The disk wipe: every block of the unit is written eight times, chunk by chunk, with
// patterns drawn from a SHA-256 counter generator seeded from the E-clock.
#include "unit_tools.h"
#include "../engine/command_table.h"
#include "../engine/engine.h"
#include "../layouts/rdb.h"
#include "../scsi/scsi_layer.h"
#include "sha256.h"
#include <devices/timer.h>
#include <proto/timer.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstring>

namespace {

// Overwrites a unit from block 0 up to its capacity and turns the outcome into an engine answer.
// dm_cmd_wipe checks the unit, then passes its geometry and I/O request to dm_wipe_unit, which
// sets up one 64 KB buffer and a seeded WipeStream and runs the chunk loop. Fill rewrites the
// buffer for each pass; its fill byte carries over from one pass to the next, so the passes must
// run in ascending order.
class WipeStream {
public:
    explicit WipeStream(const UBYTE seed[8]) { dm_sha256(seed, 8, v_); }
    ULONG Word() {
        if (used_ == 8) {
            dm_sha256(v_, 32, d_);
            // Adds one to v_ as a 256-bit big-endian number: the loop moves left only while a byte
            // wraps to 0, so an ending of 01 FF becomes 02 00. Without the step the next digest
            // would repeat.
            for (int i = 31; i >= 0 && ++v_[i] == 0; i--) {
            }
            used_ = 0;
        }
        const UBYTE *w = d_ + 4 * used_++;
        return ULONG(w[0]) << 24 | ULONG(w[1]) << 16 | ULONG(w[2]) << 8 | w[3];
    }
    UBYTE Byte() {
        if (held_ == 0) {
            word_ = Word();
            held_ = 32;
        }
        // Bytes leave the held word lowest first: 0x11223344 gives 44, 33, 22, 11. Calls to Word()
        // in between leave the held bytes alone.
        UBYTE b = UBYTE(word_);
        word_ >>= 8;
        held_ -= 8;
        return b;
    }

private:
    UBYTE v_[32];
    UBYTE d_[32] = {};
    int used_ = 8;
    ULONG word_ = 0;
    int held_ = 0;
};

// The E-clock's 8 bytes, most significant first; zeros when the timer cannot be had.
void ReadSeed(MsgPort *port, UBYTE seed[8]) {
    memset(seed, 0, 8);
    auto *request = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    if (!request) return;
    if (IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &request->Request, 0) == 0) {
        // The interface comes from the device base that OpenDevice put into io_Device, so it is
        // fetched after the open and dropped before the close.
        auto *timer = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(request->Request.io_Device), "main", 1, nullptr));
        if (timer) {
            EClockVal now{};
            timer->ReadEClock(&now);
            for (int i = 0; i < 4; i++) {
                seed[i] = UBYTE(now.ev_hi >> (24 - 8 * i));
                seed[4 + i] = UBYTE(now.ev_lo >> (24 - 8 * i));
            }
            IExec->DropInterface(reinterpret_cast<Interface *>(timer));
        }
        IExec->CloseDevice(&request->Request);
    }
    IExec->DeleteIORequest(&request->Request);
}

void Fill(UBYTE *buffer, int pass, WipeStream &stream, UBYTE &c) {
    switch (pass) {
    case 0: case 3: case 4:
        c = stream.Byte();
        memset(buffer, c, DM_WIPE_CHUNK);
        break;
    case 1: case 5:
        // Complements the byte drawn by the pass before, which is why c is a reference: 0x3A from
        // pass 0 becomes 0xC5 in pass 1.
        c = UBYTE(~c);
        memset(buffer, c, DM_WIPE_CHUNK);
        break;
    case 2: case 6:
        for (ULONG i = 0; i < DM_WIPE_CHUNK; i += 4) {
            ULONG w = stream.Word();
            buffer[i] = UBYTE(w >> 24);
            buffer[i + 1] = UBYTE(w >> 16);
            buffer[i + 2] = UBYTE(w >> 8);
            buffer[i + 3] = UBYTE(w);
        }
        break;
    default: memset(buffer, 0, DM_WIPE_CHUNK); break;
    }
}

} // namespace

int dm_wipe_unit(const DM_GEOMETRY *geometry, IOStdReq *request) {
    ULONG capacity = geometry->dg_Capacity, blockSize = geometry->dg_BlockSize;
    // A chunk holds whole blocks only: a block size the chunk cannot hold writes nothing.
    if (blockSize == 0 || blockSize > DM_WIPE_CHUNK) return -2;
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVec(DM_WIPE_CHUNK, MEMF_SHARED));
    if (!buffer) return -1;
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) {
        IExec->FreeVec(buffer);
        return -1;
    }
    UBYTE seed[8];
    ReadSeed(port, seed);
    IExec->DeleteMsgPort(port);
    WipeStream stream(seed);
    UBYTE c = 0;
    // Blocks of 512 bytes give 128 to a chunk; a unit of 300 such blocks is written as 128, 128
    // and 44.
    ULONG perChunk = DM_WIPE_CHUNK / blockSize, first = 0, left = capacity;
    int result = 0;
    bool stopped = false;
    while (left && !stopped) {
        ULONG n = left < perChunk ? left : perChunk;
        // A chunk gets all its passes before the next one starts, so a stop leaves the later
        // chunks unwritten.
        for (int pass = 0; pass < 8; pass++) {
            Fill(buffer, pass, stream, c);
            if (!dm_write64(n, first, buffer, request, blockSize)) {
                result = -2;
                break;
            }
            // A front end stops the wipe by changing the word the notice posted.
            ULONG word = dm_notify(1, first, 0, 0, 0, capacity);
            if (gDm.semaphore && word != first) {
                stopped = true;
                break;
            }
        }
        if (result) break;
        first += n;
        left -= n;
    }
    // A stopped wipe keeps result 0, so dm_cmd_wipe answers DM_RES_OK for it as for a finished
    // one; only the printed text differs.
    if (result == 0) {
        if (stopped) IDOS->PutStr("OOPS\n");
        else {
            char line[16];
            snprintf(line, sizeof line, "%lu\n", static_cast<unsigned long>(first));
            IDOS->PutStr(line);
        }
    }
    IExec->FreeVec(buffer);
    return result;
}

DmOutcome dm_cmd_wipe(DmRequest &req) {
    DM_UNIT *u = req.unit;
    UBYTE type = u->du_Address.ua_Type;
    if ((type & DMUA_TYPEMASK) != DMUA_DISK && (type & DMUA_TYPEMASK) != DMUA_OPTICAL)
        return dm_answer(req, DM_RES_WRONG_UNIT_TYPE);
    if ((type & DMUA_REMOVABLE) && !dm_medium_present(u)) return dm_answer(req, DM_RES_RDB_NOT_READ);
    switch (dm_wipe_unit(&u->du_Geometry, u->du_Request)) {
    case 0: return dm_answer(req, DM_RES_OK);
    case -1: return dm_answer(req, DM_RES_NO_MEMORY);
    default: return dm_answer(req, DM_RES_SCSI_FAILED);
    }
}
