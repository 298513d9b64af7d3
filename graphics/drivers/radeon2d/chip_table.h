#ifndef RADEON2D_CHIP_TABLE_H
#define RADEON2D_CHIP_TABLE_H
// The chip identification table: device ID, name, chip code (0 other, 1 R100, 2 R200,
// 3 R250, 4 R300, 5 R350, 6 RV100, 7 RV200, 8 RV250, 9 RV280, 10 RV350, 11 RV370,
// 12 RV380) and family (1 R100, 2 R200, 3 R300 class); the end row has device 0xFFFF.
#include <exec/types.h>

namespace radeon2d {

struct RadeonChipRow {
    UWORD deviceId;
    const char *name;
    UWORD chipCode;
    UWORD family;
};
extern const RadeonChipRow kRadeonChipTable[];
// The row of a device ID, or NULL.
const RadeonChipRow *FindRadeonChip(UWORD deviceId);

} // namespace radeon2d

#endif
