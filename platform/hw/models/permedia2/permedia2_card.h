#ifndef TAVRO_HW_PERMEDIA2_CARD_H
#define TAVRO_HW_PERMEDIA2_CARD_H
// The Permedia2 board's lines of the machine description (docs/machine.md):
//   card permedia2 SLOT [MEMORY_MB]
//   monitor 640x480|1024x768|1280x1024|none
// The board carries 8 MB unless given (4 or 8), with a 1024 x 768 monitor on its DDC
// lines. The boot program adds the kind (AddCardKind).
#include <machine/machine_description.h>

namespace tavro::hw {

CardKind Permedia2CardKind();

} // namespace tavro::hw

#endif
