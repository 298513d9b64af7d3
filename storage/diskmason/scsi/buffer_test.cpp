// The speed and integrity test of a unit's own data buffer: WRITE BUFFER and READ
// BUFFER timed over the largest buffer the drive describes, then the words compared.
#include "../devices/unit_tools.h"
#include "../engine/command_table.h"
#include "scsi_layer.h"
#include <devices/scsidisk.h>
#include <devices/timer.h>
#include <interfaces/timer.h>
#include <cstring>

namespace {

// The largest length that fits the three length bytes of the command. It also serves as the mask
// for the capacity in a drive's answer.
constexpr ULONG kLargest24 = 0xFFFFFF;
constexpr ULONG kSense = 252;

// Holds what the commands of one test share. The pointers are borrowed and released by cleanUp in
// dm_buffer_test. Send needs io and device set, Now needs clock, and Timed needs all of them,
// timer included.
struct Run {
    IOStdReq *io = nullptr;
    SCSICmd cmd{};
    UBYTE cdb[10] = {};
    DM_DEVICE *device = nullptr;
    TimeRequest *clock = nullptr;
    TimerIFace *timer = nullptr;

    // One command on the data buffer (or the buffer given); false when the request
    // failed or the drive's status is not GOOD.
    bool Send(UBYTE opcode, UBYTE mode, UBYTE id, ULONG length, bool read, APTR into = nullptr) {
        // Clearing first leaves the buffer offset in bytes 3 to 5 at zero, so each command starts
        // at the beginning of the drive's buffer.
        memset(cdb, 0, sizeof cdb);
        cdb[0] = opcode;
        cdb[1] = mode;
        cdb[2] = id;
        // The length goes in with its high byte first: 0x012345 becomes 01 23 45.
        cdb[6] = UBYTE(length >> 16);
        cdb[7] = UBYTE(length >> 8);
        cdb[8] = UBYTE(length);
        // Without a separate target each command starts again at the front of the data buffer, so
        // a run of several commands moves the same memory each time.
        cmd.scsi_Data = static_cast<UWORD *>(into ? into : device->dv_ScsiData.sb_Buffer);
        cmd.scsi_Length = length;
        cmd.scsi_Actual = 0;
        cmd.scsi_Command = cdb;
        cmd.scsi_CmdLength = 10;
        cmd.scsi_Flags = UBYTE((read ? DM_SCSI_READ : 0) | DM_SCSI_AUTOSENSE);
        cmd.scsi_Status = 0;
        cmd.scsi_SenseData = static_cast<UBYTE *>(device->dv_ScsiSense.sb_Buffer);
        cmd.scsi_SenseLength = UWORD(device->dv_ScsiSense.sb_Size);
        io->io_Command = HD_SCSICMD;
        io->io_Data = &cmd;
        io->io_Length = sizeof cmd;
        IExec->DoIO(reinterpret_cast<IORequest *>(io));
        return io->io_Error == 0 && cmd.scsi_Status == 0;
    }
    TimeVal Now() {
        clock->Request.io_Command = TR_GETSYSTIME;
        IExec->DoIO(&clock->Request);
        return clock->Time;
    }
    // count commands of length bytes each: true when the last one succeeded.
    bool Timed(UBYTE opcode, UBYTE mode, UBYTE id, ULONG length, ULONG count, bool read, APTR into, ULONG *seconds,
               ULONG *micros, double *rate, ULONG total) {
        TimeVal start = Now();
        bool ok = true;
        for (ULONG i = 0; i < count; i++) ok = Send(opcode, mode, id, length, read, into);
        TimeVal end = Now();
        // SubTime subtracts in place: from here on, end holds the elapsed time.
        timer->SubTime(&end, &start);
        *seconds = end.Seconds;
        *micros = end.Microseconds;
        // The rate is in units of 1,048,576 bytes a second: 196,608 bytes in 0.01 s give 18.75. A
        // time too short to measure gives 0 instead of a division by zero.
        double elapsed = end.Seconds + end.Microseconds / 1e6;
        *rate = elapsed > 0 ? total / elapsed / 1048576.0 : 0;
        return ok;
    }
};

} // namespace

// Returns -1 when a device, request, interface or memory can't be had, otherwise the failure
// flags, with 0 for success. Both flags are also set when size is below 4 or the drive describes
// no buffer. The data and sense buffers belong to the device and stay allocated.
WORD dm_buffer_test(DM_DEVICE *device, UWORD unitIndex, ULONG size, UBYTE selection, DM_BUFTEST *result) {
    DM_UNIT *u = &device->dv_Units[unitIndex];
    // Every command moves at most a 24-bit length; a larger request only means more of them.
    if (size > kLargest24) size = kLargest24;
    // The pattern is written and compared in longwords. Rounding down and refusing 0 also leaves
    // at least the 4 bytes that a buffer description needs.
    size &= ~3u;
    if (size == 0) return DM_BUFTEST_READ_FAILED | DM_BUFTEST_WRITE_FAILED;
    Run run;
    run.device = device;
    MsgPort *port = IExec->CreateMsgPort();
    if (!port) return -1;
    run.io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    // cleanUp can't serve this path, since it closes the device and here the open may have failed.
    if (!run.io || IExec->OpenDevice(device->dv_Name, u->du_ExecUnit, reinterpret_cast<IORequest *>(run.io),
                                     device->dv_OpenFlags) != 0) {
        if (run.io) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(run.io));
        IExec->DeleteMsgPort(port);
        return -1;
    }
    WORD flags = 0;
    APTR compare = nullptr;
    bool timerOpen = false;
    // Works at any later stage because it checks what exists. The interface goes before its
    // device, each device before its request, and the port last of these, as both requests reply
    // to it.
    auto cleanUp = [&] {
        if (run.timer) IExec->DropInterface(reinterpret_cast<Interface *>(run.timer));
        if (timerOpen) IExec->CloseDevice(&run.clock->Request);
        if (run.clock) IExec->DeleteIORequest(&run.clock->Request);
        IExec->CloseDevice(reinterpret_cast<IORequest *>(run.io));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(run.io));
        IExec->DeleteMsgPort(port);
        if (compare) IExec->FreeVec(compare);
    };
    ULONG attrs = u->du_Defaults->dd_BufMemType;
    device->dv_ScsiData.sb_Attrs = attrs;
    device->dv_ScsiSense.sb_Attrs = attrs;
    if (!dm_buf_grow(&device->dv_ScsiData, size, TRUE) || !dm_buf_grow(&device->dv_ScsiSense, kSense, TRUE)) {
        cleanUp();
        return -1;
    }
    // The drive's buffers: the largest of those it describes (the first of equals).
    auto *answer = static_cast<const UBYTE *>(device->dv_ScsiData.sb_Buffer);
    ULONG capacity = 0, best = 0, id = 0;
    // Each id is asked for its 4-byte description: the low 24 bits are the capacity, so 0x00010000
    // means 65,536 bytes. An all-zero answer ends the list.
    for (; id < 256; id++) {
        if (!run.Send(0x3C, 3, UBYTE(id), 4, true)) {
            cleanUp();
            return DM_BUFTEST_READ_FAILED | DM_BUFTEST_WRITE_FAILED;
        }
        ULONG word = dm_get_be(answer, 0, 4);
        if (word == 0) break;
        if ((word & kLargest24) > capacity) {
            capacity = word & kLargest24;
            best = id;
        }
    }
    UBYTE mode = 2;
    // All 256 ids gave a nonzero description, so no end of the list was found. The test then falls
    // back to mode 0 and buffer 0, whose 4-byte header gives the capacity.
    if (id == 256) {
        mode = 0;
        best = 0;
        if (!run.Send(0x3C, 0, 0, 4, true)) {
            cleanUp();
            return DM_BUFTEST_READ_FAILED | DM_BUFTEST_WRITE_FAILED;
        }
        capacity = dm_get_be(answer, 0, 4) & kLargest24;
    }
    if (capacity == 0) {
        cleanUp();
        return DM_BUFTEST_READ_FAILED | DM_BUFTEST_WRITE_FAILED;
    }
    ULONG per = size;
    // A request larger than the drive's buffer becomes several full-buffer commands. With a
    // capacity of 65,536, a size of 200,000 is cut to 196,608 and count is 3. A smaller request
    // stays one command.
    if (size > capacity) {
        size = size / capacity * capacity;
        per = capacity;
    }
    ULONG count = size / per;
    result->bt_Size = size;
    result->bt_Capacity = capacity;
    // The clock can share the port because DoIO waits for each request before the next is sent.
    run.clock = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(port, sizeof(TimeRequest)));
    timerOpen = run.clock && IExec->OpenDevice(TIMERNAME, UNIT_MICROHZ, &run.clock->Request, 0) == 0;
    if (timerOpen)
        run.timer = reinterpret_cast<TimerIFace *>(
            IExec->GetInterface(reinterpret_cast<Library *>(run.clock->Request.io_Device), "main", 1, nullptr));
    if (!run.timer) {
        cleanUp();
        return -1;
    }
    // The high half of selection asks for writing and the low half for reading, so 0x11 runs both.
    bool writeTest = selection & 0xF0, readTest = selection & 0x0F;
    auto *data = static_cast<ULONG *>(device->dv_ScsiData.sb_Buffer);
    if (writeTest) {
        // The numbered longwords matter only if they are read back. The data buffer must stay
        // unchanged until the comparison.
        if (readTest)
            for (ULONG i = 0; i < size / 4; i++) data[i] = i;
        if (!run.Timed(0x3B, mode, UBYTE(best), per, count, false, nullptr, &result->bt_WriteSeconds,
                       &result->bt_WriteMicros, &result->bt_WriteRate, size))
            flags |= DM_BUFTEST_WRITE_FAILED;
    }
    if (readTest) {
        APTR into = nullptr;
        if (writeTest) {
            // Reading into a block of its own keeps the written pattern intact. One capacity is
            // enough, since per never exceeds it and each read starts at the front again.
            compare = IExec->AllocVec(capacity, attrs | MEMF_CLEAR);
            if (!compare) {
                cleanUp();
                return -1;
            }
            into = compare;
        }
        ULONG seconds, micros;
        double rate;
        // Times go into locals first, so a failed read leaves the read figures in the result as
        // they were.
        if (!run.Timed(0x3C, mode, UBYTE(best), per, count, true, into, &seconds, &micros, &rate, size)) {
            flags |= DM_BUFTEST_READ_FAILED;
        } else {
            result->bt_ReadSeconds = seconds;
            result->bt_ReadMicros = micros;
            result->bt_ReadRate = rate;
            if (writeTest) {
                auto *back = static_cast<ULONG *>(compare);
                // In mode 0 the first four bytes read are the header, not data. They are set to 0,
                // the value of the pattern's first longword, so they don't count as a mismatch.
                if (mode == 0) back[0] = 0;
                // Only the bytes a command moved are compared: the data buffer holds no more.
                ULONG words = per / 4, differ = 0;
                // With several reads, back holds what the last one delivered. 64 differing
                // longwords out of 16,384 give 0.390625 percent.
                for (ULONG i = 0; i < words; i++) differ += back[i] != data[i];
                result->bt_Mismatches = differ;
                result->bt_MismatchPercent = words ? differ * 100.0 / words : 0;
            }
        }
    }
    cleanUp();
    return flags;
}

DmOutcome dm_cmd_buffertest(DmRequest &req) {
    DM_MSG *m = req.msg;
    auto *record = reinterpret_cast<DM_BUFTEST *>(m->dm_Arg3);
    if (!record) return dm_answer(req, DM_RES_NO_MEMORY);
    WORD flags = dm_buffer_test(req.device, UWORD(m->dm_Arg0), m->dm_Arg2, UBYTE(m->dm_Arg1), record);
    // The sign has to be tested before the flags: -1 has all bits set and would look like both
    // failures.
    if (flags < 0) return dm_answer(req, DM_RES_NO_MEMORY);
    // The answer reuses the arguments that brought the unit and the selection, so they may be
    // overwritten only after the test has run.
    m->dm_Arg1 = (flags & DM_BUFTEST_READ_FAILED) ? 1 : 0;
    m->dm_Arg0 = (flags & DM_BUFTEST_WRITE_FAILED) ? 1 : 0;
    return dm_answer(req, DM_RES_BUFFER_TEST);
}
