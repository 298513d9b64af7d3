// Drawing through graphics.library into a window on a screen the window system opened in
// a mode of the model board lands in the board's card memory.
#include "board_fixture.h"
#include "screen_drawing_check.h"

namespace vidcore_test {
namespace {

TEST_F(BoardTest, RectFillAndTextInAWindowOnABoardScreenLandInCardMemory) {
    BoardContext *board = InitModelBoard({"MODE=640x480@60"});
    DrawInAWindowAndReadBack(vc_, board, board ? CardMemory(board) : nullptr, 640, 480);
}

} // namespace
} // namespace vidcore_test
