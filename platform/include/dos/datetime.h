#ifndef DOS_DATETIME_H
#define DOS_DATETIME_H
// Dates as text (DateToStr, StrToDate).
#include <dos/dos.h>

TAVRO_PACK_BEGIN
struct DateTime {
    struct DateStamp dat_Stamp; // +0
    UBYTE dat_Format;           // +12 FORMAT_*
    UBYTE dat_Flags;            // +13 DTF_*
    STRPTR dat_StrDay;          // +14 day name, or NULL
    STRPTR dat_StrDate;         // +18 date, or NULL
    STRPTR dat_StrTime;         // +22 time, or NULL
};
TAVRO_PACK_END
TAVRO_LAYOUT(DateTime, 26);

#define LEN_DATSTRING 16
#define DTB_SUBST 0   // "Today", "Yesterday", day names within the week
#define DTB_FUTURE 1  // StrToDate: day names are in the future
#define DTF_SUBST (1 << DTB_SUBST)
#define DTF_FUTURE (1 << DTB_FUTURE)

#define FORMAT_DOS 0  // dd-mmm-yy
#define FORMAT_INT 1  // yy-mm-dd
#define FORMAT_USA 2  // mm-dd-yy
#define FORMAT_CDN 3  // dd-mm-yy
#define FORMAT_DEF 4  // the locale's
#define FORMAT_MAX FORMAT_CDN
#endif
