#ifndef TAVRO_TYPEWISE_IDENTIFY_H
#define TAVRO_TYPEWISE_IDENTIFY_H
// What kind of object a path names, as the name of its default icon ("text" for
// ENV:Sys/def_text.info): by what it is (a volume, a drawer) and by its first bytes.
#include <exec/types.h>
#include <string>

namespace tavro::typewise {

// Answers false (with IoErr set) when the path names nothing.
bool Identify(const char *path, std::string &type);

} // namespace tavro::typewise

#endif
