#ifndef TAVRO_DOS_PATH_PARTS_H
#define TAVRO_DOS_PATH_PARTS_H
// Splitting and joining platform paths as text ("VOLUME:dir/file", "/" for the parent).
#include <exec/types.h>
#include <string>

namespace tavro::dos {

// The last part of a path: after its last '/' or ':'.
const char *FilePartOf(const char *path);
// Where the path part ends: a cut there leaves the folder (a '/' that refers to a
// parent is kept, so "/x" cuts to "/").
const char *PathPartOf(const char *path);
// dir joined with name: no separator after ':' or '/', a name with a volume replaces dir,
// ":x" goes to dir's root and each leading '/' of name climbs out of one part of dir.
std::string JoinPath(const std::string &dir, const std::string &name);

} // namespace tavro::dos

#endif
