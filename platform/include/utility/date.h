#ifndef UTILITY_DATE_H
#define UTILITY_DATE_H
#include <exec/types.h>

TAVRO_PACK_BEGIN
struct ClockData {
    UWORD sec;
    UWORD min;
    UWORD hour;
    UWORD mday;
    UWORD month; // 1-12
    UWORD year;  // 1978-
    UWORD wday;  // 0 = Sunday
};
TAVRO_PACK_END
TAVRO_LAYOUT(ClockData, 14);

#endif
