// The SCRIPTS program one command runs, assembled from the chip manual's instruction
// format (two 32-bit words per instruction; the chip reads them little-endian). INT
// operands are stored as the processor holds them, so that a plain load of DSPS gives
// back the status code.
#include "lsi8xx.h"
#include <lsi53c8xx/lsi53c8xx_regs.h>
#include <cstring>

namespace {

// Instruction words
constexpr ULONG kBlockMove = 0x08000000; // MOVE count, address, WHEN phase
constexpr ULONG kSelect = 0x40000000;
constexpr ULONG kWaitDisconnect = 0x48000000;
constexpr ULONG kWaitReselect = 0x50000000;
constexpr ULONG kClear = 0x60000000;
constexpr ULONG kAck = 0x00000040, kAtn = 0x00000008, kTargetMode = 0x00000200;
constexpr ULONG kRegisterAnd = 0x7C000000; // register := register AND data
constexpr ULONG kRegisterOr = 0x7A000000;  // register := register OR data
constexpr ULONG kJump = 0x80000000;
constexpr ULONG kInt = 0x98000000;
// Conditions of transfer controls
constexpr ULONG kIfTrue = 0x00080000, kCompareData = 0x00040000, kComparePhase = 0x00020000, kWaitPhase = 0x00010000;
constexpr ULONG kAlways = kIfTrue;

constexpr ULONG Phase(ULONG phase) { return phase << 24; }
constexpr ULONG When(ULONG phase) { return Phase(phase) | kIfTrue | kComparePhase | kWaitPhase; }
constexpr ULONG WhenNot(ULONG phase) { return Phase(phase) | kComparePhase | kWaitPhase; }
constexpr ULONG If(ULONG phase) { return Phase(phase) | kIfTrue | kComparePhase; }
constexpr ULONG IfNot(ULONG phase) { return Phase(phase) | kComparePhase; }
constexpr ULONG IfByte(UBYTE value) { return kIfTrue | kCompareData | value; } // mask 0: every bit compared
constexpr ULONG Register(ULONG reg, UBYTE data) { return reg << 16 | ULONG(data) << 8; }

ULONG Swap(ULONG v) { return __builtin_bswap32(v); }

class Assembler {
public:
    Assembler(ULONG *program, ULONG base) : words_(program), base_(base) {}
    void At(ULONG offset) { at_ = offset; }
    ULONG Address(ULONG offset) const { return base_ + offset; }
    // One instruction: both words in the chip's order.
    void Put(ULONG first, ULONG second) {
        words_[at_ / 4] = Swap(first);
        words_[at_ / 4 + 1] = Swap(second);
        at_ += 8;
    }
    // INT: the operand as the processor holds it.
    void Int(ULONG condition, ULONG code) {
        words_[at_ / 4] = Swap(kInt | condition);
        words_[at_ / 4 + 1] = code;
        at_ += 8;
    }
    void Move(ULONG count, ULONG address, ULONG phase) { Put(kBlockMove | Phase(phase) | (count & 0xFFFFFF), address); }
    void Jump(ULONG condition, ULONG offset) { Put(kJump | condition, Address(offset)); }

private:
    ULONG *words_;
    ULONG base_;
    ULONG at_ = 0;
};

// Block offsets in the program
constexpr ULONG kMessageOut = 0x060, kMessageIn = 0x0C0, kExtended = 0x138, kCommand = 0x1F8, kStatus = 0x340,
                kDone = 0x398, kReselectFailed = 0x450;

} // namespace

void write_program(ULONG *program, const struct scsi_ccb *ccb, const struct lsi_program_addresses &at) {
    memset(program, 0, LSI_PROGRAM_BYTES - 4); // the last word keeps the allocation size
    Assembler a(program, at.program);
    const ULONG DATA_OUT = LSI_PHASE_DATA_OUT, DATA_IN = LSI_PHASE_DATA_IN, COMMAND = LSI_PHASE_COMMAND,
                STATUS = LSI_PHASE_STATUS, MSG_OUT = LSI_PHASE_MSG_OUT, MSG_IN = LSI_PHASE_MSG_IN;

    a.At(LSI_BLOCK_START);
    a.Put(kRegisterAnd | Register(LSI_GPREG, 0xFE), 0); // LED on
    a.Put(kClear | kTargetMode, 0);
    a.Put(kSelect | ULONG(ccb->target & 0x0F) << 16, a.Address(LSI_BLOCK_DISPATCH));
    a.Jump(kAlways, kCommand);

    a.At(kMessageOut);
    a.Int(WhenNot(MSG_OUT), LSI_STATUS_NO_MSG_OUT);
    a.Move(1, at.msg_out, MSG_OUT);
    a.Jump(When(COMMAND), kCommand);
    a.Int(kAlways, LSI_STATUS_NO_COMMAND);

    a.At(kMessageIn);
    a.Move(1, at.msg_in, MSG_IN);
    for (UBYTE message : {0x00, 0x04, 0x02, 0x03}) a.Jump(IfByte(message), kDone);
    a.Jump(IfByte(0x01), kExtended);
    a.Int(kAlways, LSI_STATUS_BAD_MESSAGE);

    a.At(kExtended);
    a.Put(kClear | kAck, 0);
    for (ULONG n = 1; n <= 7; n++) {
        a.Move(1, at.msg_in + n, MSG_IN);
        a.Jump(IfNot(MSG_IN), kDone);
    }
    a.Int(kAlways, LSI_STATUS_LONG_MESSAGE);

    a.At(kCommand);
    a.Move(ccb->cdb_length, at.cdb, COMMAND);
    a.Jump(When(MSG_IN), kMessageIn); // and on into the dispatcher

    a.At(LSI_BLOCK_DISPATCH);
    a.Jump(If(DATA_OUT), LSI_BLOCK_DATA_OUT);
    a.Jump(If(DATA_IN), LSI_BLOCK_DATA_IN);
    a.Jump(If(STATUS), kStatus);
    a.Jump(If(COMMAND), kCommand);
    a.Jump(If(MSG_OUT), kMessageOut);
    a.Jump(If(MSG_IN), kMessageIn);
    a.Int(kAlways, LSI_STATUS_ILLEGAL_PHASE);

    a.At(LSI_BLOCK_DATA_IN);
    a.Move(ccb->data_length, at.data, DATA_IN);
    a.Jump(When(STATUS), kStatus);
    a.Int(kAlways, LSI_STATUS_DATA_IN);

    a.At(LSI_BLOCK_DATA_OUT);
    a.Move(ccb->data_length, at.data, DATA_OUT);
    a.Jump(When(STATUS), kStatus);
    a.Int(kAlways, LSI_STATUS_DATA_OUT);

    a.At(kStatus);
    a.Move(1, at.status_byte, STATUS);
    a.Jump(When(MSG_IN), kMessageIn);
    a.Int(kAlways, LSI_STATUS_NO_MSG_IN);

    a.At(kDone);
    a.Put(kRegisterAnd | Register(LSI_SCNTL2, 0x7F), 0); // the disconnect is expected
    a.Put(kClear | kAck | kAtn, 0);
    a.Put(kWaitDisconnect, 0);
    a.Put(kRegisterOr | Register(LSI_GPREG, 0x01), 0); // LED off
    a.Int(kAlways, LSI_STATUS_COMPLETE);

    // A target that disconnected comes back with IDENTIFY and goes on from its next
    // phase; anything else is the error the block ends with.
    a.At(LSI_BLOCK_RESELECT);
    a.Put(kClear | kTargetMode, 0);
    a.Put(kWaitReselect, a.Address(LSI_BLOCK_START));
    a.Jump(WhenNot(MSG_IN), kReselectFailed);
    a.Move(1, at.msg_in, MSG_IN);
    a.Put(kClear | kAck, 0);
    a.Jump(kAlways, LSI_BLOCK_DISPATCH);
    a.At(kReselectFailed);
    a.Int(kAlways, LSI_STATUS_RESELECT);
}
