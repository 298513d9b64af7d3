#ifndef LIBRARIES_TIMEZONE_H
#define LIBRARIES_TIMEZONE_H
// timezone.library: the system's time zone, from the locale settings.
#include <exec/types.h>
#include <utility/tagitem.h>

#define TIMEZONENAME "timezone.library"

// GetTimezoneAttrs tags: ti_Data points at where the answer goes.
#define TZA_UTCOffset 0x80000002 // LONG: minutes to add to local time to get UTC

#endif
