#ifndef KEL_WIDGET_SCREENS_H
#define KEL_WIDGET_SCREENS_H
// Widget plug-ins shown in real windows on the 8-bit or the 24-bit screen, their pixels
// read back: the colour a pen shows as comes from the screen's own colour map, so a test
// compares what is on the screen with the pen it expects, at either depth.
#include "gadget_window_fixture.h"
#include <graphics/view.h>
#include <intuition/screens.h>
#include <graphics/text.h>
#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kel::testing {

class WidgetScreenTest : public GadgetWindowTest {
protected:
    // A window of obj alone in a group, open and active on the screen of that depth.
    Object *ShowOn(Object *obj, ULONG depth, std::vector<TagItem> tags = {}) {
        return Show(Group({obj}), depth > 8, tags);
    }
    static Screen *ScreenOfWin(Object *win) { return SystemWindow(win)->WScreen; }
    static bool DeepWin(Object *win) {
        return IGraphics->GetBitMapAttr(ScreenOfWin(win)->RastPort.BitMap, BMA_PIXFMT) != PIXF_CLUT;
    }
    // The screen pixel at window coordinates: a pen on 8 bits, 0xRRGGBB deeper.
    static ULONG At(Object *win, LONG x, LONG y) {
        const ULONG v = ULONG(Pixel(win, x, y));
        return DeepWin(win) ? v & 0xFFFFFF : v;
    }
    // The colour of a pen of the window's screen, 0xRRGGBB.
    static ULONG ColourOf(Object *win, ULONG pen) {
        ULONG rgb[3] = {};
        IGraphics->GetRGB32(ScreenOfWin(win)->ViewPort.ColorMap, pen, 1, rgb);
        return (rgb[0] >> 24) << 16 | (rgb[1] >> 24) << 8 | rgb[2] >> 24;
    }
    // What a pen drawn on the window's screen reads back as (At): the pen itself on 8 bits.
    static ULONG PenShows(Object *win, ULONG pen) { return DeepWin(win) ? ColourOf(win, pen) : pen; }
    // The colour a pixel shows, 0xRRGGBB at either depth.
    static ULONG ColourAt(Object *win, LONG x, LONG y) {
        return DeepWin(win) ? At(win, x, y) : ColourOf(win, At(win, x, y));
    }
    // What a draw-info pen of the window's screen shows as.
    static ULONG DriPenShows(Object *win, ULONG index) {
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(ScreenOfWin(win));
        const ULONG pen = dri->dri_Pens[index];
        IIntuition->FreeScreenDrawInfo(ScreenOfWin(win), dri);
        return PenShows(win, pen);
    }
    // The inner box of an object, window coordinates.
    struct Box {
        LONG left, top, width, height;
    };
    static Box Inner(Object *o) {
        const KEL_AreaData *a = KEL_AREADATA(o);
        return {a->mad_Left + a->mad_AddLeft, a->mad_Top + a->mad_AddTop, a->mad_Width - a->mad_SubWidth,
                a->mad_Height - a->mad_SubHeight};
    }
    // Whether the toolkit's disabled dither in that ink covers the box: in every row every
    // fourth pixel, whatever the pattern's phase.
    static bool Dithered(Object *win, Box box, ULONG ink) {
        for (LONG y = box.top; y < box.top + box.height; y++) {
            bool row = false;
            for (LONG phase = 0; phase < 4 && !row; phase++) {
                bool all = true;
                for (LONG x = box.left + phase; x < box.left + box.width && all; x += 4) all = At(win, x, y) == ink;
                row = all;
            }
            if (!row) return false;
        }
        return true;
    }
    // Where a text drawn by the graphics library in that font shows in the ink inside the
    // box: the window position of the text's origin (left, top of its line) when every
    // pixel of the box is the ink exactly where the text has one; nullopt otherwise.
    static std::optional<std::pair<LONG, LONG>> FindText(Object *win, TextFont *font, const std::string &text, Box box,
                                                         ULONG ink) {
        RastPort rp;
        IGraphics->InitRastPort(&rp);
        IGraphics->SetFont(&rp, font);
        const LONG w = IGraphics->TextLength(&rp, text.c_str(), UWORD(text.size())), h = font->tf_YSize;
        BitMap *bm = IGraphics->AllocBitMap(ULONG(w), ULONG(h), 8, BMF_CLEAR, nullptr);
        rp.BitMap = bm;
        IGraphics->SetAPen(&rp, 1);
        IGraphics->SetDrMd(&rp, JAM1);
        IGraphics->Move(&rp, 0, WORD(font->tf_Baseline));
        IGraphics->Text(&rp, text.c_str(), UWORD(text.size()));
        std::vector<std::pair<LONG, LONG>> ref;
        for (LONG y = 0; y < h; y++)
            for (LONG x = 0; x < w; x++)
                if (IGraphics->GetPixel(&rp, WORD(x), WORD(y))) ref.push_back({x, y});
        IGraphics->FreeBitMap(bm);
        LONG sx = LONG_MAX, sy = LONG_MAX, rx = LONG_MAX, ry = LONG_MAX;
        for (auto [x, y] : ref) rx = std::min(rx, x), ry = std::min(ry, y);
        LONG inked = 0;
        for (LONG y = box.top; y < box.top + box.height; y++)
            for (LONG x = box.left; x < box.left + box.width; x++)
                if (At(win, x, y) == ink) inked++, sx = std::min(sx, x), sy = std::min(sy, y);
        if (ref.empty() || inked != LONG(ref.size())) return std::nullopt;
        // The leftmost ink of the topmost row on either side fixes the shift.
        LONG topLeftRef = LONG_MAX, topLeftScreen = LONG_MAX;
        for (auto [x, y] : ref)
            if (y == ry) topLeftRef = std::min(topLeftRef, x);
        for (LONG x = box.left; x < box.left + box.width; x++)
            if (At(win, x, sy) == ink) {
                topLeftScreen = x;
                break;
            }
        const LONG dx = topLeftScreen - topLeftRef, dy = sy - ry;
        for (auto [x, y] : ref)
            if (At(win, x + dx, y + dy) != ink) return std::nullopt;
        (void)sx;
        (void)rx;
        return std::make_pair(dx, dy);
    }

    // The pixels a picture script prints with "--pixels n": one 0xAARRGGBB word a pixel,
    // row by row; empty when the script cannot be run.
    static std::vector<ULONG> ScriptPixels(const std::string &script, int n) {
        std::vector<ULONG> out;
        FILE *pipe = popen(("python3 '" + script + "' --pixels " + std::to_string(n)).c_str(), "r");
        if (!pipe) return out;
        unsigned long word = 0;
        while (fscanf(pipe, "%lx", &word) == 1) out.push_back(ULONG(word));
        if (pclose(pipe) != 0) out.clear();
        return out;
    }
    // Where a picture of width w (its pixels opaque or clear) shows inside the box: the
    // window position of its top-left corner. On a deep screen every opaque pixel shows
    // its own colour; on a palette screen one colour shows as one pen, and colours far
    // apart as different pens. nullopt when it shows nowhere in the box.
    static std::optional<std::pair<LONG, LONG>> FindPicture(Object *win, const std::vector<ULONG> &picture, LONG w,
                                                            Box box) {
        if (picture.empty() || w <= 0) return std::nullopt;
        const LONG h = LONG(picture.size()) / w;
        std::vector<ULONG> shown(size_t(box.width) * size_t(box.height));
        for (LONG y = 0; y < box.height; y++)
            for (LONG x = 0; x < box.width; x++) shown[size_t(y * box.width + x)] = At(win, box.left + x, box.top + y);
        const bool deep = DeepWin(win);
        const auto far = [](ULONG a, ULONG b) {
            for (int s = 0; s < 24; s += 8) {
                const LONG d = LONG((a >> s) & 0xFF) - LONG((b >> s) & 0xFF);
                if (d > 0x60 || d < -0x60) return true;
            }
            return false;
        };
        for (LONG oy = 0; oy + h <= box.height; oy++)
            for (LONG ox = 0; ox + w <= box.width; ox++) {
                std::vector<std::pair<ULONG, ULONG>> pens; // colour, pen
                bool match = true;
                for (LONG y = 0; y < h && match; y++)
                    for (LONG x = 0; x < w && match; x++) {
                        const ULONG p = picture[size_t(y * w + x)];
                        if (!(p >> 24)) continue;
                        const ULONG colour = p & 0xFFFFFF, at = shown[size_t((oy + y) * box.width + ox + x)];
                        if (deep) {
                            match = at == colour;
                            continue;
                        }
                        bool known = false;
                        for (auto [c, pen] : pens) {
                            if (c == colour) known = true, match = pen == at;
                            else if (pen == at && far(c, colour)) match = false;
                            if (known || !match) break;
                        }
                        if (!known && match) pens.push_back({colour, at});
                    }
                if (match) return std::make_pair(box.left + ox, box.top + oy);
            }
        return std::nullopt;
    }
};

} // namespace kel::testing

#endif
