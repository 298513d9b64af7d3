// The classic keyboard on the first CIA's serial port: one byte per key, answered with a
// handshake of at least 85 microseconds; two reset warnings in a row start the reset.
#include "keyboard_base.h"
#include <hardware/cia.h>
#include <proto/exec.h>
#include <tavro/hw.h>

namespace keyboard {
namespace {

constexpr UWORD kResetWarning = 0x78;
constexpr UWORD kWarningSeen = 1, kResetStarted = 2;

APTR At(ULONG address) { return reinterpret_cast<APTR>(address); }

} // namespace

void StartHandshake(KeyboardBase *kb) {
    HwWrite8(At(CIAA_CRA_ADDRESS), UBYTE(HwRead8(At(CIAA_CRA_ADDRESS)) | CIACRAF_SPMODE), HWB_EIEIO);
    kb->deadline = ReadEClock(kb) + kb->ticks85;
}

void FinishHandshake(KeyboardBase *kb) {
    WaitEClock(kb, kb->deadline);
    HwWrite8(At(CIAA_CRA_ADDRESS), UBYTE(HwRead8(At(CIAA_CRA_ADDRESS)) & ~CIACRAF_SPMODE), HWB_EIEIO);
}

ULONG ClassicInterrupt(ExceptionContext *, ExecBase *, APTR data) {
    auto *kb = static_cast<KeyboardBase *>(data);
    UBYTE byte = HwRead8(At(CIAA_SDR_ADDRESS), HWB_EIEIO);
    StartHandshake(kb);
    UBYTE v = UBYTE(~byte);
    UWORD code = UWORD(((v << 7) & 0x80) | (v >> 1));
    if (code == kResetWarning) {
        if (kb->warningState & kWarningSeen) {
            if (kb->warningState & kResetStarted) return 1;
            kb->warningState |= kResetStarted;
            // The data line stays held until every reset handler has reported.
            StartReset(kb, 0);
            return 1;
        }
        kb->warningState |= kWarningSeen;
        StoreKey(kb, 0, code, 0);
    } else {
        kb->warningState &= UWORD(~kWarningSeen);
        UWORD raw = code & 0x7F;
        bool released = code & 0x80;
        UWORD numericPad = 0;
        if (raw <= 0x71) {
            UpdateMatrix(kb, raw, released);
            if (!released && (raw == 0x63 || raw == 0x64 || raw == 0x65) && KeysHeld(kb, {0x63, 0x64, 0x65}))
                StartReset(kb, 1);
            if (IsNumericPadKey(raw)) numericPad = kNumericPad;
        }
        StoreKey(kb, 0, code, numericPad);
    }
    FinishHandshake(kb);
    return 1;
}

} // namespace keyboard
