#ifndef TAVRO_EXEC_MODULE_FILE_H
#define TAVRO_EXEC_MODULE_FILE_H
// Module and program files of the system tree are host shared objects. The host loader
// trusts what it maps, so a file is checked against its own size first: its ELF header,
// its program headers and every segment's range, then its dynamic table and what the
// loader reads through it (module_dynamic.h). A damaged one is refused, not loaded.
#include <exec/types.h>
#include <string>

namespace tavro {

// 0 when the file may go to the host loader, else the dos error that says why not:
// ERROR_OBJECT_NOT_FOUND, ERROR_FILE_NOT_OBJECT (not an object, or a damaged one) or
// ERROR_OBJECT_WRONG_TYPE (an object of another kind or for another machine), or
// ERROR_NO_FREE_STORE / ERROR_OBJECT_TOO_LARGE when it cannot be looked at. why, when
// given, gets the reason for the log.
LONG CheckModuleFile(const std::string &hostPath, std::string *why = nullptr);

// The host loader's handle of a checked file, or nullptr with *error set (and the reason
// logged).
void *OpenModuleFile(const std::string &hostPath, LONG *error);

} // namespace tavro

#endif
