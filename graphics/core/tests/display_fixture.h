#ifndef VIDCORE_TESTS_DISPLAY_FIXTURE_H
#define VIDCORE_TESTS_DISPLAY_FIXTURE_H
// Screens of model boards shown through the graphics library's ShowView, and the calls
// their drivers got since the last look.
#include "board_fixture.h"
#include <graphics/gfxbase.h>
#include <graphics/view.h>
#include <graphics/displayinfo.h>
#include <graphics/monitor.h>
#include <intuition/screens.h>
#include <interfaces/intuition.h>
#include <interfaces/graphics.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <algorithm>
#include <cstring>
#include <map>

namespace vidcore_test {

struct Logged {
    ULONG slot;
    std::vector<ULONG> args;
};

class DisplaySwitchingTest : public BoardTest {
protected:
    // A model board with one 640 x 480 mode in the display database.
    BoardContext *Board(std::vector<CONST_STRPTR> extra = {}) {
        std::vector<CONST_STRPTR> tools = {"MODE=640x480@60"};
        tools.insert(tools.end(), extra.begin(), extra.end());
        BoardContext *board = InitModelBoard(tools);
        if (!board || vc_->CreateScreenModes(board) != 1) return nullptr;
        logSeen_[board] = LogOf(board)->count;
        return board;
    }
    const DisplayRecord *Mode(BoardContext *board) {
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == 640 && (rec->displayId >> 20) != 0xFFF) return rec;
        }
        return nullptr;
    }
    // The calls the board's driver got since the last look.
    std::vector<Logged> Calls(BoardContext *board) {
        ModelCallLog *log = LogOf(board);
        EXPECT_LE(log->count, ULONG(MODEL_LOG_CALLS)) << "calls past the end of the model's log are not seen";
        std::vector<Logged> out;
        for (ULONG k = logSeen_[board]; k < log->count && k < MODEL_LOG_CALLS; k++)
            out.push_back({log->calls[k].slot, std::vector<ULONG>(log->calls[k].args, log->calls[k].args + 5)});
        logSeen_[board] = log->count;
        return out;
    }
    static std::vector<ULONG> Slots(const std::vector<Logged> &calls, std::vector<ULONG> wanted) {
        std::vector<ULONG> out;
        for (const Logged &c : calls)
            if (std::find(wanted.begin(), wanted.end(), c.slot) != wanted.end()) out.push_back(c.slot);
        return out;
    }
    static const Logged *Last(const std::vector<Logged> &calls, ULONG slot) {
        const Logged *found = nullptr;
        for (const Logged &c : calls)
            if (c.slot == slot) found = &c;
        return found;
    }
    // The window system here builds no views: the view of one screen, loaded as it would.
    void Show(Screen *screen) {
        view_ = View{};
        screen->ViewPort.Next = nullptr;
        view_.ViewPort = &screen->ViewPort;
        gfx_->ShowView(&view_);
    }

    View view_{};

    tavro::LibraryInterface<IntuitionIFace> intuition_{"intuition.library", 0};
    tavro::LibraryInterface<GfxIFace> gfx_{"graphics.library", 0};
    std::map<const BoardContext *, ULONG> logSeen_;
};

// The boxes Paint draws: pen k + 1 from (10 + 80k, 20 + 30k) to (70 + 80k, 300 + 20k).
inline void Paint(GfxIFace *gfx, Screen *screen) {
    for (LONG k = 0; k < 7; k++) {
        gfx->SetAPen(&screen->RastPort, ULONG(k + 1));
        gfx->FillRastRect(&screen->RastPort, WORD(10 + 80 * k), WORD(20 + 30 * k), WORD(70 + 80 * k), WORD(300 + 20 * k));
    }
}

} // namespace vidcore_test

#endif
