#ifndef INSTALLER_CONFINED_FILES_H
#define INSTALLER_CONFINED_FILES_H
// A package script's files stay in the system's tree, as a program's do under dos.
//
// The script's open() (builtins.open and io.open) takes platform names: "SYS:x", a name
// relative to the current directory, resolved by dos through the platform's volumes, so
// a name that leads out ("SYS:../x", a link out of the tree) names nothing. A name that
// starts with "/" is a host path, as the interpreter's own files (a module's __file__)
// are. Beneath that, an audit hook that the script cannot remove checks every host path
// the interpreter opens, lists, makes, removes, renames, links or changes: it must lie in
// the folder of one of the platform's volumes once links are followed. Changing the
// host's current folder (the whole system's), opening a folder as a descriptor (which
// would let later calls resolve names beside the check), and starting or signalling host
// processes are refused outright, and so is every host descriptor the interpreter did not
// open itself (the platform's disk images, other programs' files, the host's streams).

namespace ConfinedFiles {

// Installs the hook and the platform-name open(), and starts the descriptor checks;
// false with a Python error set.
bool Install();
// Starts or stops refusing the interpreter every host descriptor it did not open itself
// (confined_descriptors.cpp); stopping forgets which are its own. Stopped once the
// interpreter has ended.
void CheckDescriptors(bool on);
// Gives back the references Install took (before the interpreter ends).
void Forget();

} // namespace ConfinedFiles

#endif
