#ifndef PCICARD_BOARD_TABLE_H
#define PCICARD_BOARD_TABLE_H
// The card driver's table of supported boards: 451 rows and an end row whose vendor and
// device are 0. A BAR index above 5 means the board has no such aperture.
#include <exec/types.h>

namespace pcicard {

TAVRO_PACK_BEGIN
struct BoardRow {
    UWORD vendor, device;
    const char *name;
    const char *chipFile;
    ULONG chipCode;
    ULONG memoryBar, memoryOffset;
    ULONG auxBar, auxOffset;
    ULONG registerBar, registerOffset;
};
TAVRO_PACK_END
TAVRO_LAYOUT(BoardRow, 40);

constexpr ULONG kBoardRows = 451;
const BoardRow *BoardTable();

} // namespace pcicard

#endif
