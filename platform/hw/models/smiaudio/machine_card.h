#ifndef TAVRO_HW_SMIAUDIO_MACHINE_CARD_H
#define TAVRO_HW_SMIAUDIO_MACHINE_CARD_H
// The audio part of the multimedia chip as a card of the machine description:
//   card smiaudio SLOT
//   capture FILE     the sound it plays, as raw 16-bit little-endian stereo frames at 48 kHz
//   record FILE      the sound its codec records, in the same form
#include <machine/machine_description.h>

namespace tavro::hw {

CardKind SmiAudioCardKind();

} // namespace tavro::hw

#endif
