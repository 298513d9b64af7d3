#ifndef TAVRO_HW_MACHINE_DESCRIPTION_H
#define TAVRO_HW_MACHINE_DESCRIPTION_H
// The machine a user boots: which cards sit on the PCI bus model and which image files
// their drives hold, read from a text file (docs/machine.md):
//
//   # a SiI0680 card in PCI slot 4 with a disk and a CD drive
//   card sii0680 4
//   disk 0 0 disks/work.img
//   cdrom 1 0 discs/tools.iso
//
// Paths are relative to the file's folder. Each line that cannot be used is reported and
// skipped; the cards stay on the bus until the machine is dropped.
#include <string>
#include <vector>

namespace tavro::hw {

struct MachineReport {
    std::vector<std::string> errors; // "file:line: what is wrong"
    std::vector<std::string> built;  // one line per card and drive put in
};

// Builds the machine the file describes (adding to one built before). A missing file is
// no error when optional.
MachineReport LoadMachineDescription(const std::string &path, bool optional = false);
// Takes every card of the described machine off the bus.
void DropMachine();

} // namespace tavro::hw

#endif
