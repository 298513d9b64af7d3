#ifndef EMULAUNCH_FILE_COPY_H
#define EMULAUNCH_FILE_COPY_H
// Whole-file copies and comparisons of the launcher's launches and per-game configs.

namespace emulaunch {

// Platform paths. Copies the bytes and gives the copy the source's protection bits,
// comment and date; without overwrite an existing destination is refused. A copy that
// fails part way is deleted.
bool copyNativeFile(const char *source, const char *destination, bool overwrite);
// The same in the class library's path form.
bool copyFile(const char *source, const char *destination, bool overwrite);
// Class library path form: both readable, of one size and the same bytes.
bool filesEqual(const char *a, const char *b);

} // namespace emulaunch

#endif
