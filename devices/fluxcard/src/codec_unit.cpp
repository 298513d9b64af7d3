// Device-wide ID tables and bounded access to a unit's sector marks and track buffer.
#include "fluxcard/codec_unit.h"

#include <cstring>

#include "fluxcard/format_table.h"

uint16_t gForceTrack[32];
uint16_t gForceSector[32];
uint16_t* gReadTrack = nullptr;
uint16_t* gReadSector = nullptr;
int32_t gReadIDLimit = 0;

namespace {
struct ForcedIdsAtStart {
    ForcedIdsAtStart() { cw_reset_forced_ids(); }
} forced_ids_at_start;
} // namespace

void cw_reset_forced_ids() {
    for (int i = 0; i < 32; ++i) gForceTrack[i] = gForceSector[i] = 0xFFFF;
}

uint8_t* cw_track_marks(cwDevUnit* unit) {
    if (unit->format < 0 || unit->format >= CW_NUM_FORMATS) return nullptr;
    int heads = cw_formats[unit->format].heads;
    if (unit->track < 0 || unit->side < 0 || unit->side >= (heads ? heads : 1)) return nullptr;
    long t = static_cast<long>(unit->track) * heads + unit->side;
    if (t >= CW_MARK_TRACKS) return nullptr;
    return unit->sector_ok[t];
}

void cw_clear_track_marks(cwDevUnit* unit) {
    if (uint8_t* marks = cw_track_marks(unit)) std::memset(marks, 0, CW_MARK_SECTORS);
}

bool cw_sector_fits(const cwDevUnit* unit, int k, uint32_t sector_size) {
    if (k < 0 || k >= CW_MARK_SECTORS || !unit->track_data) return false;
    return (static_cast<uint64_t>(k) + 1) * sector_size <= unit->track_data_size;
}
