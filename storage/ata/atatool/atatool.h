#ifndef ATATOOL_H
#define ATATOOL_H
// What the parts of atatool share: the output, the interfaces held for the run and the
// decoders of IDENTIFY data and PCI configuration.
#include <exec/types.h>

struct PCIIFace;
struct ExpansionIFace;

namespace atatool {

// Formatted text to standard output.
void Say(const char *format, ...) __attribute__((format(printf, 1, 2)));
// "yes" or "no".
inline const char *YesNo(bool b) { return b ? "yes" : "no"; }

extern struct PCIIFace *pci;
extern struct ExpansionIFace *expansion;

// The decoded IDENTIFY block, its words in processor order.
void show_ata_identify(UWORD *words);
void show_atapi_identify(UWORD *words);

// PCI configuration and I/O; each 0 when it printed its answer, -1 after an error message.
int pci_cfg_dump(ULONG vendor, ULONG device);
int pci_cfg_tell(ULONG vendor, ULONG device, ULONG reg);
int pci_cfg_patch(ULONG vendor, ULONG device, ULONG reg, ULONG val);
int pci_io_tell(ULONG vendor, ULONG device, ULONG reg);
int pci_io_patch(ULONG vendor, ULONG device, ULONG reg, ULONG val);
int via_dump();
int sii0680_dump();
int sii311x_dump(ULONG device);
int sii3114_dump();
int cpu_info();

// The raw grid's column and rule lines, shared by the IDENTIFY and MMIO dumps.
extern const char kGridColumns[];
extern const char kGridRule[];

} // namespace atatool

#endif
