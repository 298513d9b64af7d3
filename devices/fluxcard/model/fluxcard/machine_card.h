#ifndef FLUXCARD_MACHINE_CARD_H
#define FLUXCARD_MACHINE_CARD_H
// The floppy card as a kind of the machine description (docs/machine.md):
//
//   card fluxcard 12 [mk3|mk4]
//   floppy 1 msdoshd image disks/dos.img
//   floppy 0 2 flux disks/old.flux protected
//
// A floppy line puts a disk in drive 0 or 1 of the card above it: the format row (its
// number, or its name when that is one word), whether the file is a sector image or a
// flux file, the file, and optionally that the disk is write-protected. The disk lives
// in memory for the run; writes do not go back to the file.
namespace fluxcard {

// Adds the kind "fluxcard" with its "floppy" lines to the descriptions read after. The
// boot program reaches it through the library's models entry (machine/model_libraries.h).
void AddMachineCardKind();

} // namespace fluxcard

#endif
