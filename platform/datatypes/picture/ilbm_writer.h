#ifndef TAVRO_DATATYPES_ILBM_WRITER_H
#define TAVRO_DATATYPES_ILBM_WRITER_H
// A picture as an IFF ILBM file: its planes byte-run compressed, with its palette, and a
// mask plane where it has a mask or an alpha channel. Deep pictures are 24 planes.
#include "picture_data.h"

namespace tavro::picture {

std::vector<UBYTE> WriteIlbm(const Picture &p);

} // namespace tavro::picture

#endif
