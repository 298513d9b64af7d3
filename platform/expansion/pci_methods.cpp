// The "pci" interface of expansion.library, over the bus model. A device handle is a
// function of the bus; handles that are not (or no longer) the bus's are refused rather
// than followed.
#include "expansion_private.h"
#include "../core/tagwalk.h"
#include "../exec/kernel.h"
#include "../hw/frame.h"
#include <cstdarg>

namespace tavro::expansion {
namespace {

// Turns a caller's handle into a bus function, or null when it is null or not live. The handle is
// the function's own address, so the live check has to come before anything reads through it.
// Methods that take a handle go through here first.
hw::PciFunction *Fn(PCIDevice *dev) {
    if (!dev || !hw::detail::IsLiveHandle(dev)) return nullptr;
    return reinterpret_cast<hw::PciFunction *>(dev);
}

// The reverse of Fn. A null function stays a null handle, which is how a search without a match
// reaches the caller.
PCIDevice *Handle(hw::PciFunction *fn) { return reinterpret_cast<PCIDevice *>(fn); }

} // namespace

// Builds a query from the tags that are present. The separate flags distinguish an absent tag from
// one whose value is 0, so vendor 0 can be asked for. Ids are cut to 16 bits.
PCIDevice *FindDeviceTagList(PCIIFace *, const TagItem *tags) {
    hw::detail::FindQuery q;
    if (TagItem *t = FindTag(FDT_VendorID, tags)) q.vendor = true, q.vendorId = UWORD(t->ti_Data);
    if (TagItem *t = FindTag(FDT_DeviceID, tags)) q.device = true, q.deviceId = UWORD(t->ti_Data);
    // A class code has 24 bits, so the top byte is dropped: 0x01030000 becomes 0x030000.
    if (TagItem *t = FindTag(FDT_Class, tags)) q.cls = true, q.classCode = t->ti_Data & 0xFFFFFF;
    // Without a mask tag all 24 bits count. The mask is filled in even when no class was given;
    // q.cls says whether there is a class to compare.
    q.classMask = GetTag(FDT_ClassMask, 0xFFFFFF, tags) & 0xFFFFFF;
    q.index = GetTag(FDT_Index, 0, tags);
    return Handle(hw::detail::FindFunction(q));
}

PCIDevice *FindDeviceTags(PCIIFace *self, ULONG tag1, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, tag1);
    tags.collect(tag1, ap);
    va_end(ap);
    // Goes through the slot, so a replaced FindDeviceTagList sees this call too.
    return self->FindDeviceTagList(tags.items);
}

// A null or dead handle ends here without reaching the bus.
void FreeDevice(PCIIFace *, PCIDevice *dev) {
    if (hw::PciFunction *fn = Fn(dev)) hw::detail::ReleaseFunction(fn);
}

// The configuration calls differ only in the width in bytes, 1, 2 or 4. They pass on Fn's result
// untested, so ConfigRead and ConfigWrite are the ones that deal with the null of a refused
// handle.
UBYTE ReadConfigByte(PCIIFace *, PCIDevice *dev, ULONG offset) {
    return UBYTE(hw::detail::ConfigRead(Fn(dev), offset, 1));
}
UWORD ReadConfigWord(PCIIFace *, PCIDevice *dev, ULONG offset) {
    return UWORD(hw::detail::ConfigRead(Fn(dev), offset, 2));
}
ULONG ReadConfigLong(PCIIFace *, PCIDevice *dev, ULONG offset) { return hw::detail::ConfigRead(Fn(dev), offset, 4); }
void WriteConfigByte(PCIIFace *, PCIDevice *dev, ULONG offset, UBYTE value) {
    hw::detail::ConfigWrite(Fn(dev), offset, 1, value);
}
void WriteConfigWord(PCIIFace *, PCIDevice *dev, ULONG offset, UWORD value) {
    hw::detail::ConfigWrite(Fn(dev), offset, 2, value);
}
void WriteConfigLong(PCIIFace *, PCIDevice *dev, ULONG offset, ULONG value) {
    hw::detail::ConfigWrite(Fn(dev), offset, 4, value);
}

// The range as the firmware assigned it; the record is the caller's until it gives it back.
PCIResourceRange *GetResourceRange(PCIIFace *, PCIDevice *dev, ULONG bar) {
    hw::PciFunction *fn = Fn(dev);
    // BARs are numbered 0 to 5. A handle can be live while its function is not present, hence the
    // separate test.
    if (!fn || bar > 5 || !hw::detail::FunctionPresent(fn)) return nullptr;
    ULONG size = fn->BarSize(int(bar));
    // A BAR of size 0 has no range to describe, and leaving here avoids an allocation.
    if (!size) return nullptr;
    // BAR registers are 4 bytes apart, so BAR 2 is read at PCI_BASE_ADDRESS_0 + 8. The raw value
    // is needed for its low bits, which hold the type.
    ULONG reg = fn->ConfigValue(PCI_BASE_ADDRESS_0 + 4 * bar, 4);
    auto *r = static_cast<PCIResourceRange *>(gIExec->AllocVec(sizeof(PCIResourceRange), MEMF_CLEAR | MEMF_SHARED));
    if (!r) return nullptr;
    r->BaseAddress = fn->BarAddress(int(bar));
    r->Size = size;
    // The prefetch bit has meaning in a memory BAR alone; in an I/O BAR that bit belongs to the
    // address. A register of 0xE0000008 gives MEMORY and PREFETCHABLE, 0xC001 gives IO.
    if (reg & PCI_BASE_ADDRESS_SPACE_IO) r->Flags = PCI_RANGEF_IO;
    else r->Flags = PCI_RANGEF_MEMORY | ((reg & PCI_BASE_ADDRESS_MEM_PREFETCH) ? PCI_RANGEF_PREFETCHABLE : 0);
    r->Number = bar;
    return r;
}

// FreeVec matches the AllocVec in GetResourceRange. Null is accepted, so a failed query can be
// passed straight in.
void FreeResourceRange(PCIIFace *, PCIResourceRange *range) {
    if (range) gIExec->FreeVec(range);
}

ULONG MapInterrupt(PCIIFace *, PCIDevice *dev) {
    hw::PciFunction *fn = Fn(dev);
    return fn ? fn->Interrupt() : 0;
}

BOOL LockDevice(PCIIFace *, PCIDevice *dev, ULONG mode) {
    hw::PciFunction *fn = Fn(dev);
    // The && binds tighter than the ?:, so a refused handle gives FALSE without a lock attempt.
    return fn && hw::detail::LockFunction(fn, mode) ? TRUE : FALSE;
}

void UnlockDevice(PCIIFace *, PCIDevice *dev) {
    if (hw::PciFunction *fn = Fn(dev)) hw::detail::UnlockFunction(fn);
}

// Each output pointer may be null and is then skipped. A refused handle writes zeros, which also
// form a valid bus address, so the result does not tell whether the handle was good.
void GetAddress(PCIIFace *, PCIDevice *dev, UBYTE *bus, UBYTE *device, UBYTE *function) {
    hw::PciFunction *fn = Fn(dev);
    if (bus) *bus = fn ? fn->Bus() : 0;
    if (device) *device = fn ? fn->Device() : 0;
    if (function) *function = fn ? fn->FunctionNumber() : 0;
}

// Port access names no device, so no handle or lock is checked in these six calls. The second
// argument is the access width in bytes.
UBYTE InByte(PCIIFace *, ULONG port) { return UBYTE(hw::detail::IoRead(port, 1)); }
UWORD InWord(PCIIFace *, ULONG port) { return UWORD(hw::detail::IoRead(port, 2)); }
ULONG InLong(PCIIFace *, ULONG port) { return hw::detail::IoRead(port, 4); }
void OutByte(PCIIFace *, ULONG port, UBYTE value) { hw::detail::IoWrite(port, 1, value); }
void OutWord(PCIIFace *, ULONG port, UWORD value) { hw::detail::IoWrite(port, 2, value); }
void OutLong(PCIIFace *, ULONG port, ULONG value) { hw::detail::IoWrite(port, 4, value); }

// With a null buffer the port is not touched at all. The width passed on must match the buffer's
// element type: 2 for UWORD here, 4 for ULONG in the long forms.
void InWords(PCIIFace *, ULONG port, UWORD *buffer, ULONG count) {
    if (buffer) hw::detail::IoReadPortString(port, 2, buffer, count);
}
void OutWords(PCIIFace *, ULONG port, const UWORD *buffer, ULONG count) {
    if (buffer) hw::detail::IoWritePortString(port, 2, buffer, count);
}
void InLongs(PCIIFace *, ULONG port, ULONG *buffer, ULONG count) {
    if (buffer) hw::detail::IoReadPortString(port, 4, buffer, count);
}
void OutLongs(PCIIFace *, ULONG port, const ULONG *buffer, ULONG count) {
    if (buffer) hw::detail::IoWritePortString(port, 4, buffer, count);
}

} // namespace tavro::expansion
