// Installers of the file-system topics still being written (see pending.cpp).
#include "dos_private.h"

namespace tavro::dos {

void InstallFileMethods(DOSIFace *) {}
void InstallStreamMethods(DOSIFace *) {}
void InstallLockMethods(DOSIFace *) {}
void InstallExamineMethods(DOSIFace *) {}
void InstallObjectMethods(DOSIFace *) {}
void InstallDosObjectMethods(DOSIFace *) {}
void InstallErrorMethods(DOSIFace *) {}
void InstallDosListMethods(DOSIFace *) {}
std::string HostPathOfName(CONST_STRPTR, LONG *error) {
    if (error) *error = ERROR_NOT_IMPLEMENTED;
    return "";
}
std::string HostPathOfLock(BPTR) { return ""; }

} // namespace tavro::dos
