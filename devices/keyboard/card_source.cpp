// The floppy expansion card's keyboard port, read every 40 ms (1 ms after a key) from a
// software interrupt that runs when the card's timer request comes back.
#include "keyboard_base.h"
#include <expansion/pci.h>
#include <interfaces/expansion.h>
#include <proto/exec.h>

namespace keyboard {

constexpr UWORD kCardVendor = 0xE159, kCardDevice = 0x0001;
constexpr ULONG kStatusPort = 0xD4, kDataPort = 0xD0;
constexpr ULONG kPollMicros = 40000, kKeyMicros = 1000;
constexpr char kCardPortName[] = "cwkeys.device";

struct CardRecord {
    PCIDevice *device;
    PCIResourceRange *range;
    TimeRequest *timer;
    MsgPort port;
    Interrupt interrupt;
    KeyboardBase *kb;
    ULONG ioBase, statusPort, dataPort;
    UWORD ackPending;
};

namespace {

void SendPoll(CardRecord *card, ULONG micros) {
    card->timer->Request.io_Command = TR_ADDREQUEST;
    card->timer->Time.Seconds = 0;
    card->timer->Time.Microseconds = micros;
    IExec->SendIO(&card->timer->Request);
}

ULONG CardRoutine(ExceptionContext *, ExecBase *, APTR data) {
    auto *card = static_cast<CardRecord *>(data);
    KeyboardBase *kb = card->kb;
    if (kb->resetting) return 0;
    IExec->GetMsg(&card->port);
    PCIIFace *pci = kb->pci;
    ULONG next;
    if (card->ackPending) {
        card->ackPending = 0;
        pci->OutByte(card->dataPort, 0);
        next = kKeyMicros;
    } else {
        next = kPollMicros;
        if (pci->InByte(card->statusPort) & 0x80) {
            card->ackPending = 1;
            UBYTE code = pci->InByte(card->dataPort);
            UWORD raw = code & 0x7F, numericPad = 0;
            if (raw < 0x72) {
                UpdateMatrix(kb, raw, code & 0x80);
                if (IsNumericPadKey(raw)) numericPad = kNumericPad;
            }
            StoreKey(kb, 0, code, numericPad);
            if (KeysHeld(kb, {0x63, 0x64, 0x65})) StartReset(kb, 1);
            next = kKeyMicros;
            if (code == 0x78) StartReset(kb, 0);
        }
    }
    if (!kb->resetting) SendPoll(card, next);
    return 0;
}

void DropCard(KeyboardBase *kb, CardRecord *card) {
    if (card->timer) IExec->DeleteIORequest(&card->timer->Request);
    if (card->range) kb->pci->FreeResourceRange(card->range);
    if (card->device) {
        kb->pci->UnlockDevice(card->device);
        kb->pci->FreeDevice(card->device);
    }
    IExec->FreeVec(card);
}

} // namespace

void SetUpCard(KeyboardBase *kb) {
    if (!kb->pci) return;
    PCIDevice *dev = kb->pci->FindDeviceTags(FDT_VendorID, kCardVendor, FDT_DeviceID, kCardDevice, FDT_Index, 0,
                                             TAG_DONE);
    if (!dev) return;
    auto *card = static_cast<CardRecord *>(IExec->AllocVec(sizeof(CardRecord), MEMF_SHARED | MEMF_CLEAR));
    if (!card) {
        kb->pci->FreeDevice(dev);
        return;
    }
    if (!kb->pci->LockDevice(dev, PCI_LOCK_EXCLUSIVE)) {
        kb->pci->FreeDevice(dev);
        IExec->FreeVec(card);
        return;
    }
    card->device = dev;
    card->range = kb->pci->GetResourceRange(dev, 0);
    if (!card->range || !(card->range->Flags & PCI_RANGEF_IO)) {
        DropCard(kb, card);
        return;
    }
    card->kb = kb;
    card->ioBase = card->range->BaseAddress;
    card->statusPort = card->ioBase + kStatusPort;
    card->dataPort = card->ioBase + kDataPort;
    kb->pci->OutByte(card->ioBase + 0x00, 0xF1);
    for (ULONG reg : {0x01, 0x02, 0x04, 0x05, 0x29, 0x2B, 0xD4, 0xD0}) kb->pci->OutByte(card->ioBase + reg, 0);

    card->interrupt.is_Node.ln_Type = NT_EXTINTERRUPT;
    card->interrupt.is_Node.ln_Name = const_cast<STRPTR>(kCardPortName);
    card->interrupt.is_Data = card;
    card->interrupt.is_Code = reinterpret_cast<APTR>(CardRoutine);
    card->port.mp_Node.ln_Type = NT_MSGPORT;
    card->port.mp_Node.ln_Name = const_cast<STRPTR>(kCardPortName);
    card->port.mp_Flags = PA_SOFTINT;
    card->port.mp_SigTask = &card->interrupt;
    IExec->NewList(&card->port.mp_MsgList);
    card->timer = reinterpret_cast<TimeRequest *>(IExec->CreateIORequest(&card->port, sizeof(TimeRequest)));
    if (!card->timer) {
        DropCard(kb, card);
        return;
    }
    card->timer->Request.io_Device = kb->resetTimer->Request.io_Device;
    card->timer->Request.io_Unit = kb->resetTimer->Request.io_Unit;
    kb->card = card;
    SendPoll(card, kPollMicros);
}

} // namespace keyboard
