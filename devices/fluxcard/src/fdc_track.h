// Track layout shared by the WD1770 MFM and NEC765 codecs.
#pragma once

#include "fluxcard/codec_wd1770.h"

namespace fdc_track {

// Writes a whole MFM track of the unit's row; gap4a is the count of 0x4E bytes before the
// index mark.
void encode_mfm_track(cwDevUnit* unit, const Thresholds& thr, int gap4a);

// The MFM ID field after its mark, and the data field after its A1 bytes.
void encode_mfm_header(cwDevUnit* unit, int k, const uint8_t* values);
void encode_data(cwDevUnit* unit, const uint8_t* data, int size, const uint8_t* values, const Thresholds& thr);

// Finds an ID field and the data field behind it; trace selects the WD1770 texts.
int fill_header_mfm(cwDevUnit* unit, nec765a_header* h, const Thresholds& thr, const char rows[][32], bool trace);

// Copies a decoded sector into the buffer unless it already holds a good copy.
void store_sector(cwDevUnit* unit, const uint8_t* marks, uint8_t* buffer, int index, const uint8_t* data);

} // namespace fdc_track
