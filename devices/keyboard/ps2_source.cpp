// The PS/2 keyboard behind the i8042: the controller's set-up and the decoder of the
// set-1 bytes the keyboard sends (the laptop controller feeds the same decoder).
#include "keyboard_base.h"
#include <hardware/i8042.h>
#include <resources/ps2.h>
#include <proto/exec.h>

namespace keyboard {
namespace {

constexpr int kReadyPolls = 100, kResetTries = 5;
constexpr ULONG kAnswerPolls = 10000;  // a keyboard that never answers its reset ends the wait

UBYTE Status(KeyboardBase *kb) { return kb->ps2->ReadPort(I8042_STATUS_PORT); }

// Until the controller has taken the last write; bytes that arrive meanwhile are dropped.
void WaitReady(KeyboardBase *kb) {
    for (int i = 0; i < kReadyPolls; i++) {
        UBYTE status = Status(kb);
        if (!(status & (I8042_STATUS_OUTPUT_FULL | I8042_STATUS_INPUT_FULL))) return;
        if (status & I8042_STATUS_OUTPUT_FULL) kb->ps2->ReadPort(I8042_DATA_PORT);
    }
}

bool WaitAnswer(KeyboardBase *kb) {
    for (ULONG i = 0; i < kAnswerPolls; i++)
        if (Status(kb) & I8042_STATUS_OUTPUT_FULL) return true;
    return false;
}

void SendLedByte(KeyboardBase *kb) {
    if (kb->ps2) kb->ps2->WritePort(I8042_DATA_PORT, UBYTE(kb->lockState));
}

void SendLedCommand(KeyboardBase *kb) {
    if (kb->ps2) kb->ps2->WritePort(I8042_DATA_PORT, PS2KBD_SET_LEDS);
    kb->ledPending = 1;
}

// The raw key of a lock key is reported held while its lock is on.
bool LockKeyReported(KeyboardBase *kb, ULONG lockBit, bool released) {
    if (released) return !(kb->lockState & lockBit);
    kb->lockState ^= lockBit;
    SendLedCommand(kb);
    return (kb->lockState & lockBit) != 0;
}

// The keypad's keys without Num Lock: their cursor and editing meaning.
UWORD KeypadWithoutNumLock(UWORD raw) {
    switch (raw) {
    case 0x0F: return 0x47;
    case 0x1D: return 0x71;
    case 0x1E: return 0x4D;
    case 0x1F: return 0x49;
    case 0x2D: return 0x4F;
    case 0x2F: return 0x4E;
    case 0x3C: return 0x46;
    case 0x3D: return 0x70;
    case 0x3E: return 0x4C;
    case 0x3F: return 0x48;
    default: return raw;
    }
}

void CheckResetKeys(KeyboardBase *kb) {
    if (KeysHeld(kb, {0x63, 0x64, 0x65})) StartReset(kb, 1);
    if (!kb->resetting && KeysHeld(kb, {0x63, 0x66, 0x67})) StartReset(kb, 0);
}

} // namespace

bool SetUpPS2Controller(KeyboardBase *kb) {
    WaitReady(kb);
    kb->ps2->WritePort(I8042_STATUS_PORT, I8042_CMD_DISABLE_AUX);
    WaitReady(kb);
    bool present = false;
    for (int i = 0; i < kResetTries && !present; i++) {
        kb->ps2->WritePort(I8042_DATA_PORT, PS2KBD_RESET);
        if (!WaitAnswer(kb)) continue;
        present = kb->ps2->ReadPort(I8042_DATA_PORT) == PS2KBD_ACK;
    }
    kb->ps2->WritePort(I8042_STATUS_PORT, I8042_CMD_WRITE_COMMAND_BYTE);
    WaitReady(kb);
    kb->ps2->WritePort(I8042_DATA_PORT, I8042_CB_KEYBOARD_IRQ | I8042_CB_AUX_IRQ | I8042_CB_TRANSLATE);
    WaitReady(kb);
    WaitReady(kb);
    kb->ps2->WritePort(I8042_STATUS_PORT, I8042_CMD_ENABLE_AUX);
    WaitReady(kb);
    return present;
}

void PS2Byte(UBYTE byte, APTR data) { DecodePS2(static_cast<KeyboardBase *>(data), byte); }

void DecodePS2(KeyboardBase *kb, UBYTE b) {
    if (kb->resetting || b == 0xFD || b == 0xFF) return;
    if (b == PS2KBD_RESEND) {
        if (kb->ledPending) SendLedCommand(kb);
        else SendLedByte(kb);
        return;
    }
    if (b == PS2KBD_ACK) {
        if (kb->ledPending) {
            SendLedByte(kb);
            kb->ledPending = 0;
        }
        return;
    }
    ULONG seq = (kb->prefix << 8) | b;
    kb->prefix = seq;
    if (seq == 0xE0 || seq == 0xE1 || (seq & 0xFF00) == 0xE100) return; // more bytes follow
    UWORD raw;
    if ((seq & 0xFF0000) == 0xE10000) raw = (seq & 0xFF7F) == 0x1D45 ? 0x6E : 0xFF;
    else if ((seq & 0xFF00) == 0xE000) raw = kb->table[128 + (b & 0x7F)];
    else raw = kb->table[b & 0x7F];
    kb->prefix = 0;
    // The keyboard's own repeat: the same sequence again is not a new key.
    if (seq == kb->lastSequence) return;
    kb->lastSequence = seq;

    if (raw == 0xFF) {
        StoreKey(kb, (seq & 0xE10000) == 0xE10000 ? 0xE1 : 1, UWORD(seq & 0xFFFF), 0);
        CheckResetKeys(kb);
        return;
    }
    bool released = b & 0x80;
    if (raw == 0x62 && !LockKeyReported(kb, kLockCaps, released)) return;
    if (raw == 0x79 && !LockKeyReported(kb, kLockNum, released)) return;
    UWORD numericPad = 0;
    if (!(kb->lockState & kLockNum) && raw <= 0x3F) {
        if (raw == 0x2E) return; // keypad 5 has no meaning without Num Lock
        UWORD moved = KeypadWithoutNumLock(raw);
        if (moved != raw) {
            raw = moved;
            numericPad = kNumericPad;
        }
    }
    UpdateMatrix(kb, raw, released);
    if (IsNumericPadKey(raw)) numericPad = kNumericPad;
    StoreKey(kb, 0, UWORD(raw | (released ? 0x80 : 0)), numericPad);
    CheckResetKeys(kb);
}

} // namespace keyboard
