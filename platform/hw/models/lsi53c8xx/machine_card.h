#ifndef TAVRO_HW_LSI53C8XX_MACHINE_CARD_H
#define TAVRO_HW_LSI53C8XX_MACHINE_CARD_H
// The SCSI host adapter as a card of the machine description:
//   card lsi53c8xx SLOT
//   disk ID IMAGE        a disk of 512-byte blocks at SCSI ID 0-15 (7 is the adapter's)
//   cdrom ID [ISO]       a CD drive, with a disc of 2048-byte blocks or empty
#include <machine/machine_description.h>

namespace tavro::hw {

CardKind LsiCardKind();

} // namespace tavro::hw

#endif
