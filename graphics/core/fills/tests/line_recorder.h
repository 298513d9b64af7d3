#ifndef VIDCORE_TESTS_LINE_RECORDER_H
#define VIDCORE_TESTS_LINE_RECORDER_H
// What a board's DrawLine is handed: while a recorder lives, every line record goes into
// its list before the board's own function draws it.
#include <vidcore/board.h>
#include <vector>

namespace vidcore_test {

class LineRecorder {
public:
    explicit LineRecorder(BoardContext *board) : board_(board), before_(board->DrawLine) {
        current_ = this;
        board->DrawLine = reinterpret_cast<APTR>(Record);
    }
    ~LineRecorder() {
        board_->DrawLine = before_;
        current_ = nullptr;
    }
    LineRecorder(const LineRecorder &) = delete;
    LineRecorder &operator=(const LineRecorder &) = delete;
    std::vector<LineInfo> lines;

private:
    static void Record(BoardContext *board, const SurfaceInfo *s, const LineInfo *info, ULONG mask, ULONG format) {
        current_->lines.push_back(*info);
        using Draw = void (*)(BoardContext *, const SurfaceInfo *, const LineInfo *, ULONG, ULONG);
        reinterpret_cast<Draw>(current_->before_)(board, s, info, mask, format);
    }
    static inline LineRecorder *current_ = nullptr;
    BoardContext *board_;
    APTR before_;
};

} // namespace vidcore_test

#endif
