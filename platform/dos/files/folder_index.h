#ifndef TAVRO_DOS_FOLDER_INDEX_H
#define TAVRO_DOS_FOLDER_INDEX_H
// Host folders indexed by their entries' capitals while the host reports their changes.
#include <string>

namespace tavro::dos {

// The host entry of the folder whose name is name without regard to case (the first the
// host listed when several are), or "" when there is none. False when the folder has no
// index and cannot get one: the caller reads the folder itself then.
bool FindIgnoringCase(const std::string &dirHost, const std::string &name, std::string &found);

} // namespace tavro::dos

#endif
