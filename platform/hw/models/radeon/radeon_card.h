#ifndef TAVRO_HW_RADEON_CARD_H
#define TAVRO_HW_RADEON_CARD_H
// The graphics board's lines of the machine description (docs/machine.md):
//   card radeon SLOT [r100|r200|r300] [MEMORY_MB] [DEVICE_ID]
//   monitor vga|dvi|crt2|monid 640x480|1024x768|1280x1024|none
// The board comes up as the firmware left it, with a 1024 x 768 monitor on its VGA bus
// and its 2D engine drawing. The boot program adds the kind (AddCardKind).
#include <machine/machine_description.h>

namespace tavro::hw {

CardKind RadeonCardKind();

} // namespace tavro::hw

#endif
