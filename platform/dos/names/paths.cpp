// FilePart, PathPart and AddPart: path texts, no file system involved.
#include "../dos_private.h"
#include "path_parts.h"
#include <cstring>

namespace tavro::dos {
namespace {

STRPTR FilePart(DOSIFace *, CONST_STRPTR path) { return const_cast<STRPTR>(FilePartOf(path)); }
STRPTR PathPart(DOSIFace *, CONST_STRPTR path) { return const_cast<STRPTR>(PathPartOf(path)); }

// Joins in place; a result that does not fit leaves the buffer as it was and fails.
LONG AddPart(DOSIFace *, STRPTR dir, CONST_STRPTR name, ULONG size) {
    if (!dir || !name) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return DOSFALSE;
    }
    size_t have = strnlen(dir, size);
    if (have >= size) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    std::string joined = JoinPath(std::string(dir, have), name);
    if (joined.size() + 1 > size) {
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return DOSFALSE;
    }
    memcpy(dir, joined.c_str(), joined.size() + 1);
    return DOSTRUE;
}

} // namespace

void InstallPathMethods(DOSIFace *i) {
    i->FilePart.fn = FilePart;
    i->PathPart.fn = PathPart;
    i->AddPart.fn = AddPart;
}

} // namespace tavro::dos
