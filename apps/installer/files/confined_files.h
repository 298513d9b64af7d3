#ifndef INSTALLER_CONFINED_FILES_H
#define INSTALLER_CONFINED_FILES_H
// A package script's files stay in the system's tree, as a program's do under dos, and
// the process that is the whole system stays as it is.
//
// The script's open() (builtins.open and io.open) takes platform names: "SYS:x", a name
// relative to the current directory, resolved by dos through the platform's volumes, so
// a name that leads out ("SYS:../x", a link out of the tree) names nothing. A name that
// starts with "/" is a host path, as the interpreter's own files (a module's __file__)
// are. An audit hook that the script cannot remove checks the host paths the interpreter
// opens, lists, makes, removes, renames, links or changes, and beneath it every call of
// the C library on a host path is made where the path resolves inside the tree, part by
// part with no link followed by the host (confined_paths.cpp), so no race and no length
// leads out. Refused: changing the host's current folder or root and making device nodes
// and FIFOs (there), opening a folder as a descriptor and starting or signalling host
// processes (by the hook), signals, timers, handlers, the process's ids, native code and
// ending the process (confined_process.cpp; os._exit and os.abort end the script), and
// every host descriptor the interpreter did not open itself (the platform's disk images,
// other programs' files, the host's streams; confined_descriptors.cpp).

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
// The interpreter's functions that would end the process or fault on purpose, replaced
// (confined_process.cpp); false with a Python error set.
bool GuardProcess();
void ForgetProcessGuards();

} // namespace ConfinedFiles

#endif
