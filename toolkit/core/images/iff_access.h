#ifndef KELMASTER_IFF_ACCESS_H
#define KELMASTER_IFF_ACCESS_H
// iffparse.library, opened by whoever reads or writes IFF data for as long as it does.
#include <interfaces/iffparse.h>
#include <tavro/library_interface.h>

namespace kel {

using IffLibrary = tavro::LibraryInterface<IFFParseIFace>;
inline constexpr char kIffParseName[] = "iffparse.library";
inline constexpr ULONG kIffParseVersion = 2;

} // namespace kel

#endif
