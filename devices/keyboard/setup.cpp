// keyboard.device's initialisation: the key sources chosen by the resources present and
// the machine kind, the translation table from the keymap, and the four settings of the
// non-volatile store.
#include "keyboard_base.h"
#include <expansion/machine.h>
#include <interfaces/expansion.h>
#include <interfaces/keymap.h>
#include <interfaces/nonvolatile.h>
#include <interfaces/timer.h>
#include <resources/ciaa.h>
#include <resources/ps2.h>
#include <resources/psc.h>
#include <hardware/cia.h>
#include <hardware/i8042.h>
#include <hardware/laptopkbd.h>
#include <proto/exec.h>
#include <tavro/library_interface.h>
#include <cstdlib>
#include <cstring>

namespace keyboard {
namespace {

// Init drives everything here: it fills in the KeyboardBase, picks a key source, and returns FALSE
// after Undo once something it needs is missing. A PS/2 interface takes precedence, and only
// without one does the machine kind decide. The ports come before the timer request that replies
// to them, and the Num Lock default and the table come before a keyboard handler is attached.
// BuildTranslationTable fills the 256 entries from the keymap, then ReadSettings lets the stored
// settings overwrite single entries through ApplySettings.
constexpr ULONG kAlertNoKeymap = 0x0003800D;
constexpr ULONG kEClockMicrosPerHandshake = 85;

// The value the keymap is asked about for each scan-code index: the make code itself for
// the plain keys, 0xE0xx for the keys that come after the prefix, 0 where no key is.
ULONG QueryValue(unsigned index) {
    // These indexes answer 0 although they lie below 128. The zero at the front changes nothing in
    // the result, since index 0 would return itself.
    static const UBYTE kNoPlainKey[] = {0x00, 0x55, 0x5A, 0x5B, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62,
                                        0x63, 0x6F, 0x71, 0x72, 0x74, 0x75, 0x7A, 0x7C, 0x7F};
    static const UBYTE kPrefixed[] = {0x10, 0x19, 0x1C, 0x1D, 0x22, 0x24, 0x35, 0x37, 0x38, 0x46, 0x47, 0x48,
                                      0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x5B, 0x5C, 0x5D};
    if (index < 128) {
        for (UBYTE none : kNoPlainKey)
            if (none == index) return 0;
        return index;
    }
    // The upper half of the table holds the prefixed keys under their make code plus 0x80: index
    // 0xDD gives j = 0x5D, which is listed, so the keymap is asked about 0xE05D.
    unsigned j = index - 128;
    for (UBYTE key : kPrefixed)
        if (key == j) return 0xE000 | j;
    return 0;
}

// A null text is a setting that was not found and matches nothing. Only the start counts and case
// matters, so "yes please" and "10" pass YesOrOne while "YES" does not.
bool BeginsWith(const char *text, const char *start) { return text && !strncmp(text, start, strlen(start)); }
bool YesOrOne(const char *text) { return BeginsWith(text, "yes") || BeginsWith(text, "1"); }
bool Blank(char c) { return c == ' ' || c == '\t'; }

// "scan=raw scan=raw ...": numbers in C notation (0x, leading 0, sign); a scan above 127
// names the prefixed key (0xE05D and 0xDD are the same entry). Stops at the first token
// that breaks the form; the pairs before it stay.
void ApplyMapping(KeyboardBase *kb, const char *text) {
    const char *p = text;
    for (;;) {
        while (Blank(*p) || *p == '=') p++;
        if (!*p) return;
        char *end = nullptr;
        // Base 0 makes strtol accept hexadecimal, octal and decimal. It also skips leading white
        // space itself and leaves end at p when it finds no digits.
        ULONG scan = ULONG(strtol(p, &end, 0));
        // The equals sign must touch the number, so "0x10 =0x20" ends the parse here, while blanks
        // after the sign are skipped below.
        if (end == p || *end != '=') return;
        p = end + 1;
        while (Blank(*p) || *p == '=') p++;
        ULONG raw = ULONG(strtol(p, &end, 0));
        if (end == p || (*end && !Blank(*end))) return;
        // Every number lands within 0 to 255, so the store cannot leave the table: 0xE05D keeps
        // 0x5D and becomes 0xDD, and -1 turns into a large unsigned value and becomes 0xFF.
        ULONG index = scan > 127 ? ((scan & 0x7F) | 0x80) : scan;
        kb->table[index] = UBYTE(raw);
        p = end;
    }
}

void ReadSettings(KeyboardBase *kb) {
    tavro::LibraryInterface<NonvolatileIFace> inv(NONVOLATILENAME, 0);
    if (inv) {
        static const char *const kNames[] = {"kbddev_numlock", "kbddev_norwin", "kbddev_sysreqishelp",
                                             "kbddev_mapping"};
        STRPTR values[4] = {};
        for (int i = 0; i < 4; i++) values[i] = inv->NVGetVariable(kNames[i]);
        ApplySettings(kb, values[0], values[1], values[2], values[3]);
        // The strings are freed only after ApplySettings has parsed them. It stores plain numbers
        // in the base and keeps no pointer into them.
        for (STRPTR v : values)
            if (v) inv->NVFreeVariable(v);
    }
}

ULONG MachineKind(KeyboardBase *kb) {
    // The library stays open after this function because the pci interface kept in the base comes
    // from it; Undo closes it when Init fails.
    kb->expansion = IExec->OpenLibrary("expansion.library", 50);
    if (!kb->expansion) return MACHINETYPE_UNKNOWN;
    // This value survives if the main interface cannot be had. Init then refuses to start unless a
    // PS/2 interface is present.
    ULONG kind = MACHINETYPE_UNKNOWN;
    if (auto *ex = reinterpret_cast<ExpansionIFace *>(IExec->GetInterface(kb->expansion, "main", 1, nullptr))) {
        ex->GetMachineInfoTags(GMIT_Machine, ULONG(&kind), TAG_DONE);
        IExec->DropInterface(reinterpret_cast<Interface *>(ex));
    }
    kb->pci = reinterpret_cast<PCIIFace *>(IExec->GetInterface(kb->expansion, "pci", 1, nullptr));
    return kind;
}

void SetUpPorts(KeyboardBase *kb) {
    kb->unit.mp_Node.ln_Type = NT_MSGPORT;
    kb->unit.mp_Node.ln_Name = const_cast<STRPTR>(KEYBOARDNAME);
    // Messages put on the unit's port are only queued, with no task signalled.
    kb->unit.mp_Flags = PA_IGNORE;
    IExec->NewList(&kb->unit.mp_MsgList);
    kb->unitFlags = 1;
    kb->resetTimeout.is_Node.ln_Type = NT_EXTINTERRUPT;
    kb->resetTimeout.is_Node.ln_Name = const_cast<STRPTR>(KEYBOARDNAME);
    kb->resetTimeout.is_Data = kb;
    kb->resetTimeout.is_Code = reinterpret_cast<APTR>(ResetTimeoutCode);
    kb->resetPort.mp_Node.ln_Type = NT_MSGPORT;
    // A reply arriving at this port causes the software interrupt in mp_SigTask instead of
    // signalling a task, so the end of the timer request runs ResetTimeoutCode with the base as
    // its data.
    kb->resetPort.mp_Flags = PA_SOFTINT;
    kb->resetPort.mp_SigTask = &kb->resetTimeout;
    IExec->NewList(&kb->resetPort.mp_MsgList);
    IExec->NewList(&kb->resetHandlers);
    kb->resetHandlers.lh_Type = NT_INTERRUPT;
}

bool OpenResetTimer(KeyboardBase *kb) {
    kb->resetTimer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(&kb->resetPort, sizeof(TimeRequest)));
    if (!kb->resetTimer) return false;
    if (IExec->OpenDevice(TIMERNAME, UNIT_VBLANK, &kb->resetTimer->Request, 0) != 0) {
        IExec->DeleteIORequest(&kb->resetTimer->Request);
        // Undo takes a non-null resetTimer to mean that the device is open, so a request whose
        // open failed must be cleared here.
        kb->resetTimer = nullptr;
        return false;
    }
    // io_Device is valid only after the successful open. If this interface is missing, the request
    // is left in place for Undo to close and delete.
    kb->timer = reinterpret_cast<TimerIFace *>(
        IExec->GetInterface(&kb->resetTimer->Request.io_Device->dd_Library, "main", 1, nullptr));
    return kb->timer != nullptr;
}

bool StartClassicKeyboard(KeyboardBase *kb) {
    kb->ciaBase = static_cast<Library *>(IExec->OpenResource(CIAANAME));
    if (kb->ciaBase) kb->cia = reinterpret_cast<CIAIFace *>(IExec->GetInterface(kb->ciaBase, "main", 1, nullptr));
    if (!kb->cia) return false;
    StartHandshake(kb);
    // AddICRVector answers null when the vector was free and is now ours, otherwise the interrupt
    // that already owns it. FinishHandshake follows in both cases, so a started handshake is not
    // left open.
    bool taken = kb->cia->AddICRVector(kb->ciaBase, CIAICRB_SP, &kb->ciaInterrupt) != nullptr;
    FinishHandshake(kb);
    return !taken;
}

// Failures here are only logged or passed over, and Init still succeeds.
void StartLaptopController(KeyboardBase *kb) {
    kb->pscBase = static_cast<Library *>(IExec->OpenResource(PSCNAME));
    if (!kb->pscBase) {
        IExec->DebugPrintF("[keyboard.device] Unable to open psc.resource\n");
        return;
    }
    kb->psc = reinterpret_cast<PSCIFace *>(IExec->GetInterface(kb->pscBase, "main", 1, nullptr));
    if (!kb->psc) return;
    kb->pscHandler.is_Node.ln_Type = NT_EXTINTERRUPT;
    kb->pscHandler.is_Node.ln_Name = const_cast<STRPTR>(KEYBOARDNAME);
    kb->pscHandler.is_Data = kb;
    kb->pscHandler.is_Code = reinterpret_cast<APTR>(LaptopHandler);
    if (!kb->psc->AddHandler(0, 0, &kb->pscHandler)) {
        IExec->DebugPrintF("[keyboard.device] Unable to add the psc handler\n");
        return;
    }
    // The enable comes last, so the handler is already in place when the controller starts to
    // report.
    kb->psc->WriteRegister(LAPTOPKBD_CONTROL, LAPTOPKBD_CONTROL_ENABLE);
}

void Drop(Interface *iface) {
    if (iface) IExec->DropInterface(iface);
}

// It can run from any failure point in Init because each pointer is tested first. Interfaces go
// before the device and library they were taken from. Init calls it only while no PS/2, CIA or psc
// handler is attached, so there is none to remove.
void Undo(KeyboardBase *kb) {
    Drop(reinterpret_cast<Interface *>(kb->timer));
    Drop(reinterpret_cast<Interface *>(kb->ps2));
    Drop(reinterpret_cast<Interface *>(kb->cia));
    Drop(reinterpret_cast<Interface *>(kb->psc));
    Drop(reinterpret_cast<Interface *>(kb->pci));
    if (kb->resetTimer) {
        IExec->CloseDevice(&kb->resetTimer->Request);
        IExec->DeleteIORequest(&kb->resetTimer->Request);
    }
    if (kb->expansion) IExec->CloseLibrary(kb->expansion);
    RestoreRebootEntries(kb);
}

} // namespace

void ApplySettings(KeyboardBase *kb, const char *numlock, const char *norwin, const char *sysreqishelp,
                   const char *mapping) {
    // Only the exact word "on" or a text starting with "1" keeps Num Lock; "onx" and "off" clear
    // it. The setting can only clear the bit, so Init has to set it beforehand.
    if (numlock && strcmp(numlock, "on") != 0 && !BeginsWith(numlock, "1")) kb->lockState &= ~ULONG(kLockNum);
    if (norwin) kb->table[0xDD] = YesOrOne(norwin) ? 0x67 : 0x6B;
    if (sysreqishelp) {
        bool help = YesOrOne(sysreqishelp);
        // Index 0xB7 is the prefixed key 0x37. The Help code 0x5F sits on exactly one of the two
        // entries, and the choice decides which.
        kb->table[0xB7] = help ? 0x5F : 0x6D;
        kb->table[0x46] = help ? 0xFF : 0x5F;
    }
    // The mapping is applied last, so a pair naming 0xDD, 0xB7 or 0x46 wins over the settings
    // above.
    if (mapping) ApplyMapping(kb, mapping);
}

void BuildTranslationTable(KeyboardBase *kb) {
    tavro::LibraryInterface<KeymapIFace> ikeymap("keymap.library", 52);
    if (!ikeymap) {
        ikeymap.close();
        // Init goes on after this alert with the table unfilled and the settings unread.
        IExec->Alert(kAlertNoKeymap);
        return;
    }
    for (unsigned i = 0; i < 256; i++) {
        ULONG result = 0;
        TagItem tags[] = {{KQ_Kind, KQK_SET1SCANCODE}, {KQ_Value, QueryValue(i)}, {KQ_Result, ULONG(&result)},
                          {TAG_DONE, 0}};
        ikeymap->QueryKeyInfoA(tags);
        kb->table[i] = UBYTE(result);
    }
    kb->table[0x45] = 0x79; // Num Lock has a raw key of its own here
    ikeymap.close();
    // Reading the settings after the fill is what lets them last; the loop above would overwrite
    // their entries.
    ReadSettings(kb);
}

BOOL Init(FrameBase *fb) {
    auto *kb = reinterpret_cast<KeyboardBase *>(fb);
    // This is the one failure that returns without Undo, as nothing else has been acquired yet.
    if (!ReplaceRebootEntries(kb)) return FALSE;
    kb->machine = MachineKind(kb);

    kb->ps2Base = static_cast<Library *>(IExec->OpenResource(PS2NAME));
    if (kb->ps2Base) kb->ps2 = reinterpret_cast<PS2IFace *>(IExec->GetInterface(kb->ps2Base, "main", 1, nullptr));
    if (kb->ps2) {
        IExec->Disable();
        // A failed set-up does not fail Init: ps2Present and classic both stay 0, so no keyboard
        // handler is attached below and the device still opens.
        kb->ps2Present = SetUpPS2Controller(kb) ? 1 : 0;
        IExec->Enable();
    } else {
        switch (kb->machine) {
        case MACHINETYPE_CLASSIC_ACCEL_A:
        case MACHINETYPE_CLASSIC_ACCEL_B: {
            kb->classic = 1;
            kb->ciaInterrupt.is_Node.ln_Type = NT_EXTINTERRUPT;
            kb->ciaInterrupt.is_Node.ln_Name = const_cast<STRPTR>(KEYBOARDNAME);
            kb->ciaInterrupt.is_Data = kb;
            kb->ciaInterrupt.is_Code = reinterpret_cast<APTR>(ClassicInterrupt);
            ULONG frequency = reinterpret_cast<ExecBase *>(IExec->Data.LibBase)->ex_EClockFrequency;
            // The product is formed in 64 bits, as 32 would overflow above about 50.5 MHz. The
            // division truncates: 709379 Hz gives 60297215 / 1000000 = 60 ticks.
            kb->ticks85 = UWORD(UQUAD(frequency) * kEClockMicrosPerHandshake / 1000000);
            break;
        }
        case MACHINETYPE_PCI_BOARD_B:
        case MACHINETYPE_PCI_BOARD_D:
        case MACHINETYPE_PCI_BOARD_E:
        case MACHINETYPE_SOC_BOARD: break; // no keyboard of its own
        default:
            IExec->DebugPrintF("[keyboard.device] no keyboard controller on machine kind %lu\n", kb->machine);
            Undo(kb);
            return FALSE;
        }
    }

    SetUpPorts(kb);
    if (!OpenResetTimer(kb)) {
        Undo(kb);
        return FALSE;
    }
    kb->lockState = kLockNum;
    kb->ps2Handler.is_Node.ln_Type = NT_EXTINTERRUPT;
    kb->ps2Handler.is_Node.ln_Name = const_cast<STRPTR>(KEYBOARDNAME);
    kb->ps2Handler.is_Data = kb;
    kb->ps2Handler.is_Code = reinterpret_cast<APTR>(PS2Byte);
    BuildTranslationTable(kb);

    if (kb->ps2Present) {
        if (kb->ps2->AddHandler(PS2_DEVICE_KEYBOARD, &kb->ps2Handler) == 1) {
            // The flag is set before the command goes out, so an acknowledge that comes at once
            // already finds the LED change pending.
            kb->ledPending = 1;
            kb->ps2->WritePort(I8042_DATA_PORT, PS2KBD_SET_LEDS);
        }
    } else if (kb->classic && !StartClassicKeyboard(kb)) {
        Undo(kb);
        return FALSE;
    }
    SetUpCard(kb);
    if (kb->machine == MACHINETYPE_SOC_BOARD) StartLaptopController(kb);
    return TRUE;
}

} // namespace keyboard
