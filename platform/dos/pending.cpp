// Installers of the dos topics still being written: their slots stay reserved (they log
// their number when called). Each line goes when its topic is delivered.
#include "dos_private.h"

namespace tavro::dos {

void InstallArgsMethods(DOSIFace *) {}
void InstallPatternMethods(DOSIFace *) {}
void InstallPathMethods(DOSIFace *) {}
void InstallVarMethods(DOSIFace *) {}
void InstallNotifyMethods(DOSIFace *) {}
void InstallProcessMethods(DOSIFace *) {}
void InstallSegmentMethods(DOSIFace *) {}
void InstallRequesterMethods(DOSIFace *) {}
void ObjectChanged(const std::string &) {}

} // namespace tavro::dos
