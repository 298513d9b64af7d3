#ifndef TAVRO_HW_MODEL_LIBRARIES_H
#define TAVRO_HW_MODEL_LIBRARIES_H
// Chip models of components above the platform live in models libraries of their own.
// The boot program does not link them: it loads each one by name at run time from the
// models folder, and the library's entry adds its card kinds to the machine description
// (AddCardKind), so that their card lines work in Machine.cards.
#include <string>
#include <vector>

// The entry a models library exports for the boot program:
//   extern "C" TAVRO_MODEL_LIBRARY_ENTRY void tavro_add_model_kinds();
#define TAVRO_MODEL_LIBRARY_ENTRY __attribute__((visibility("default")))
#define TAVRO_MODEL_LIBRARY_ENTRY_NAME "tavro_add_model_kinds"

namespace tavro::hw {

// Loads every models library (a file ending in ".so") of the folder in name order and
// runs its entry. A missing folder holds none; the answer has one line for each library
// that cannot be loaded or has no entry.
std::vector<std::string> LoadModelLibraries(const std::string &folder);

} // namespace tavro::hw

#endif
