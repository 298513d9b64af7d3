// The video overlay: the chip's single overlay scaler.
#include "radeon2d.h"

namespace radeon2d {

void InitOverlayEngine(BoardContext *board) {
    MaskReg(board, RADEON_OV0_SCALE_CNTL, 0x40000000, 0);
    SetReg(board, 0x04F8, 0);
    SetReg(board, 0x04E0, 0);
    struct RegValue {
        ULONG reg, value;
    };
    static const RegValue kFixed[] = {
        {0x0D20, 0x12A00000}, {0x0D24, 0x1990190E}, {0x0D28, 0x12A0F9C0}, {0x0D2C, 0xF3000442},
        {0x0D30, 0x12A02040}, {0x0D34, 0x0000175F}, {0x0D40, 0x01000000}, {0x0D44, 0x01000020},
        {0x0D48, 0x01000040}, {0x0D4C, 0x01000080}, {0x0E00, 0x01000100}, {0x0E04, 0x01000100},
        {0x0E08, 0x01000200}, {0x0E0C, 0x01000200}, {0x0E10, 0x01000300}, {0x0E14, 0x01000300},
        {0x0E18, 0x01000400}, {0x0E1C, 0x01000400}, {0x0E20, 0x01000500}, {0x0E24, 0x01000500},
        {0x0E28, 0x01000600}, {0x0E2C, 0x01000600}, {0x0D50, 0x01000700}, {0x0D54, 0x01000700},
    };
    for (const RegValue &r : kFixed) SetReg(board, r.reg, r.value);
}

void InstallOverlayHooks(BoardContext *) {}
void FollowPanning(BoardContext *) {}

} // namespace radeon2d
