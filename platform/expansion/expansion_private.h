/*
 * Declares the functions that library.cpp places in the vectors of the library's two interfaces,
 * so each signature has to match the slot of the same name. The interface pointer comes first in
 * every one; the varargs forms use it to call their tag-list partner, while the definitions of the
 * others leave it unnamed. Device handles come from the find calls and are passed back to the
 * configuration, range, interrupt and lock calls. The port calls take a bare port number and no
 * handle.
 */
#ifndef TAVRO_EXPANSION_PRIVATE_H
#define TAVRO_EXPANSION_PRIVATE_H
// expansion.library's parts: the "main" methods (machine query) and the "pci" methods.
#include <interfaces/expansion.h>

namespace tavro::expansion {

ULONG GetMachineInfo(ExpansionIFace *self, const TagItem *tags);
ULONG GetMachineInfoTags(ExpansionIFace *self, ULONG tag1, ...);

PCIDevice *FindDeviceTagList(PCIIFace *self, const TagItem *tags);
PCIDevice *FindDeviceTags(PCIIFace *self, ULONG tag1, ...);
void FreeDevice(PCIIFace *self, PCIDevice *dev);
UBYTE ReadConfigByte(PCIIFace *self, PCIDevice *dev, ULONG offset);
UWORD ReadConfigWord(PCIIFace *self, PCIDevice *dev, ULONG offset);
ULONG ReadConfigLong(PCIIFace *self, PCIDevice *dev, ULONG offset);
void WriteConfigByte(PCIIFace *self, PCIDevice *dev, ULONG offset, UBYTE value);
void WriteConfigWord(PCIIFace *self, PCIDevice *dev, ULONG offset, UWORD value);
void WriteConfigLong(PCIIFace *self, PCIDevice *dev, ULONG offset, ULONG value);
// A non-null result is a fresh allocation on each call and goes back through FreeResourceRange,
// not FreeDevice.
PCIResourceRange *GetResourceRange(PCIIFace *self, PCIDevice *dev, ULONG bar);
void FreeResourceRange(PCIIFace *self, PCIResourceRange *range);
ULONG MapInterrupt(PCIIFace *self, PCIDevice *dev);
BOOL LockDevice(PCIIFace *self, PCIDevice *dev, ULONG mode);
void UnlockDevice(PCIIFace *self, PCIDevice *dev);
void GetAddress(PCIIFace *self, PCIDevice *dev, UBYTE *bus, UBYTE *device, UBYTE *function);
UBYTE InByte(PCIIFace *self, ULONG port);
UWORD InWord(PCIIFace *self, ULONG port);
ULONG InLong(PCIIFace *self, ULONG port);
void OutByte(PCIIFace *self, ULONG port, UBYTE value);
void OutWord(PCIIFace *self, ULONG port, UWORD value);
void OutLong(PCIIFace *self, ULONG port, ULONG value);
void InWords(PCIIFace *self, ULONG port, UWORD *buffer, ULONG count);
void OutWords(PCIIFace *self, ULONG port, const UWORD *buffer, ULONG count);
void InLongs(PCIIFace *self, ULONG port, ULONG *buffer, ULONG count);
void OutLongs(PCIIFace *self, ULONG port, const ULONG *buffer, ULONG count);

} // namespace tavro::expansion

#endif
