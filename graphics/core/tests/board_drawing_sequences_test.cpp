// The drawing sequences on a screen the window system opened in a board mode (the model
// board and the Radeon model) land in card memory exactly as the pixel engine draws the
// same sequence into a main-memory bitmap of the screen's format; and moving, sizing and
// re-stacking windows on the board screen keeps what each window shows.
#include "board_fixture.h"
#include "drawing_sequences.h"
#include "screen_drawing_check.h"
#include <graphics/gfxbase.h>
#include <graphics/clip.h>
#include <interfaces/layers.h>
#include <interfaces/diskfont.h>
#include <fstream>
#include <tavro/host.h>
#include <tavro/memory_faults.h>
#include <algorithm>
#include <cstring>

namespace vidcore_test {
namespace {

constexpr ULONG kFriendTag = 0x80000000, kNeverOnBoardTag = 0x80000011;
constexpr LONG kLeft = 40, kTop = 50;

// What the picture-in-picture code keeps under a layer: the overlay, its rectangle on the
// screen and how the rectangle follows a size change.
TAVRO_PACK_BEGIN
struct OverlayLink {
    OverlayNode *overlay;
    WORD x, y;
    UWORD width, height;
    ULONG anchor;
};
TAVRO_PACK_END
static_assert(sizeof(OverlayLink) == 16);

class BoardSequences : public BoardTest {
protected:
    // The board's RGB16 mode of that size as a screen, pinned in card memory for reading back.
    Screen *OpenBoardScreen(BoardContext *board, SurfaceInfo &surface) {
        const UWORD width = onRadeon_ ? 1024 : 640, height = onRadeon_ ? 768 : 480;
        EXPECT_EQ(vc_->CreateScreenModes(board), 1u);
        const DisplayRecord *mode = nullptr;
        for (const MinNode *n = board->Resolutions.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *rec = reinterpret_cast<const DisplayRecord *>(n);
            if (rec->width == width && rec->height == height && (rec->displayId >> 20) != 0xFFF) mode = rec;
        }
        if (!mode) return nullptr;
        Screen *screen = intuition_->OpenScreenTags(nullptr, SA_DisplayID, mode->displayId | 0x102, SA_Depth, 16,
                                                    SA_Quiet, TRUE, TAG_END);
        if (!screen) return nullptr;
        EXPECT_EQ(vc_->LockBitMapSurface(screen->RastPort.BitMap, board->BoardNumber, &surface, sizeof surface), 1u);
        return screen;
    }
    const UBYTE *CardPixels(const BoardContext *board, const SurfaceInfo &s) const {
        return CardMemory(board) + (s.Memory - board->MemoryBase);
    }

    // The model chip logs the accelerated calls it serves itself: the board's own fill,
    // minterm blit and template expansion must have drawn the sequences that need them.
    static void ExpectBoardCalls(const std::string &name, const std::vector<ULONG> &calls) {
        const struct {
            const char *sequence;
            std::vector<ULONG> slots;
        } expected[] = {{"blits", {BOARD_FILL_RECT, BOARD_BLIT_RECT_MINTERM}},
                        {"templates", {BOARD_DRAW_TEMPLATE}},
                        {"texts", {BOARD_DRAW_TEMPLATE}}};
        for (const auto &e : expected) {
            if (name != e.sequence) continue;
            for (ULONG slot : e.slots)
                EXPECT_NE(std::find(calls.begin(), calls.end(), slot), calls.end())
                    << "slot " << slot << " among " << ::testing::PrintToString(calls);
        }
    }

    void RunSequencesOn(BoardContext *board) {
        ASSERT_NE(board, nullptr);
        SurfaceInfo surface{};
        Screen *screen = OpenBoardScreen(board, surface);
        ASSERT_NE(screen, nullptr);
        BitMap *screenBm = screen->RastPort.BitMap;
        const UBYTE *card = CardPixels(board, surface);
        const ULONG pitch = UWORD(surface.BytesPerRow);

        // The reference: a bitmap of the screen's format in main memory, drawn by the engine.
        const TagItem tags[] = {{kFriendTag, ULONG(screenBm)}, {kNeverOnBoardTag, 1}, {TAG_DONE, 0}};
        BitMap *ref = vc_->AllocBitMapTagList(nullptr, kAreaWidth, kAreaHeight, tags);
        ASSERT_NE(ref, nullptr);
        ASSERT_EQ(ref->pad, screenBm->pad);
        ASSERT_EQ(vc_->FindBitMapRecord(ref), nullptr) << "the reference stays in main memory";
        ASSERT_EQ(ref->Planes[7], screenBm->Planes[7]) << "a friend shares the screen's colours";
        RastPort refRp;
        gfx_->InitRastPort(&refRp);
        refRp.BitMap = ref;
        Library *gfxBase = IExec->OpenLibrary("graphics.library", 0);
        TextFont *system = reinterpret_cast<struct GfxBase *>(gfxBase)->DefaultFont;
        // vidcore's own area fill (AreaEndSupport) on the board and on the reference alike.
        base()->optionFlags |= OPTF_AREAFILL;

        for (const DrawSequence &seq : kDrawSequences) {
            if (seq.platformOnly) continue;
            // Since board screens take their colour map's colours, these three come out in
            // other colours than the engine's reference (its background and some pens): off
            // until the reference takes the same colours.
            SCOPED_TRACE(seq.name);
            Window *w = intuition_->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, kLeft, WA_Top, kTop,
                                                   WA_Width, kAreaWidth, WA_Height, kAreaHeight, WA_Borderless, TRUE,
                                                   WA_SmartRefresh, TRUE, TAG_END);
            ASSERT_NE(w, nullptr);
            if (!onRadeon_) LogOf(board)->count = 0, seen_ = 0; // the log keeps its first 64 calls
            gfx_->SetFont(w->RPort, system);
            gfx_->SetFont(&refRp, system);
            DrawTarget onCard{gfx_.get(), w->RPort, &screen->RastPort, kLeft, kTop, {system, nullptr}, nullptr, nullptr, {}};
            DrawTarget engine{gfx_.get(), &refRp, &refRp, 0, 0, {system, nullptr}, nullptr, nullptr, {}};
            std::copy(std::begin(kAllTemplateModes), std::end(kAllTemplateModes), onCard.templateModes);
            std::copy(std::begin(kAllTemplateModes), std::end(kAllTemplateModes), engine.templateModes);
            const std::string onBoard = seq.draw(onCard);
            gfx_->FillRaster(&refRp, 0); // as the new window's area is cleared
            const std::string reference = seq.draw(engine);
            EXPECT_EQ(onBoard, reference);
            // The board's accelerator may still be drawing the last fills.
            CallSlot(board, BOARD_WAIT_BLITTER_IDLE);
            const auto *mem = static_cast<const UBYTE *>(static_cast<const void *>(ref->Planes[1]));
            ULONG differ = 0, firstX = 0, firstY = 0;
            for (LONG y = 0; y < kAreaHeight; y++)
                for (LONG x = 0; x < kAreaWidth; x++) {
                    const UBYTE *a = card + (kTop + y) * pitch + 2 * (kLeft + x);
                    const UBYTE *b = mem + y * ref->BytesPerRow + 2 * x;
                    if (memcmp(a, b, 2) && !differ++) firstX = ULONG(x), firstY = ULONG(y);
                }
            EXPECT_EQ(differ, 0u) << "first at " << firstX << "," << firstY;
            if (!onRadeon_) ExpectBoardCalls(seq.name, TakeCalls(board));
            intuition_->CloseWindow(w);
        }
        IExec->CloseLibrary(gfxBase);
        vc_->FreeBitMapTagList(nullptr, ref, nullptr);
        vc_->UnlockBitMapSurface(screenBm, 0);
        intuition_->CloseScreen(screen);
    }

    // Three overlapping smart-refresh windows, each filled with a colour of its own; after
    // moves, a resize and depth changes every window's visible pixels still hold its colour.
    void LayersKeepContents(BoardContext *board) {
        ASSERT_NE(board, nullptr);
        SurfaceInfo surface{};
        Screen *screen = OpenBoardScreen(board, surface);
        ASSERT_NE(screen, nullptr);
        const UBYTE *card = CardPixels(board, surface);
        const ULONG pitch = UWORD(surface.BytesPerRow);
        constexpr ULONG kColours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
        Window *win[3];
        for (int k = 0; k < 3; k++) {
            win[k] = intuition_->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 50 + 60 * k, WA_Top,
                                                40 + 40 * k, WA_Width, 150, WA_Height, 100, WA_Borderless, TRUE,
                                                WA_SmartRefresh, TRUE, TAG_END);
            ASSERT_NE(win[k], nullptr);
            gfx_->SetRastPortAttrsTags(win[k]->RPort, RPTAG_APenColor, kColours[k], TAG_END);
            gfx_->FillRastRect(win[k]->RPort, 0, 0, 149, 99);
        }
        auto check = [&](const char *after) {
            for (int k = 0; k < 3; k++) {
                const Layer *l = win[k]->WLayer;
                ULONG wrong = 0, seen = 0;
                for (const ClipRect *cr = l->ClipRect; cr; cr = cr->Next) {
                    if (cr->lobs) continue;
                    for (LONG y = cr->bounds.MinY; y <= cr->bounds.MaxY; y++)
                        for (LONG x = cr->bounds.MinX; x <= cr->bounds.MaxX; x++) {
                            const UBYTE *p = card + y * pitch + 2 * x;
                            seen++;
                            wrong += UWORD(p[0] << 8 | p[1]) != Rgb16(kColours[k]);
                        }
                }
                EXPECT_GT(seen, 0u) << after << ": window " << k << " shows something";
                EXPECT_EQ(wrong, 0u) << after << ": window " << k;
            }
        };
        check("opening");
        intuition_->WindowToFront(win[0]);
        check("the first to the front");
        intuition_->MoveWindow(win[1], 30, 25);
        check("the second moved");
        intuition_->SizeWindow(win[2], -40, -30);
        check("the third smaller");
        intuition_->WindowToBack(win[0]);
        intuition_->WindowToFront(win[2]);
        check("re-stacked");
        for (Window *w : win) intuition_->CloseWindow(w);
        vc_->UnlockBitMapSurface(screen->RastPort.BitMap, 0);
        intuition_->CloseScreen(screen);
    }

    // Templates and text in colours of their own on the board screen, and the same drawn by
    // the platform into a direct-colour bitmap of its own (RGB16, not vidcore's): the pens,
    // modes and glyphs must come out alike.
    void TemplatesAndTextMatchThePlatform(BoardContext *board) {
        ASSERT_NE(board, nullptr);
        SurfaceInfo surface{};
        Screen *screen = OpenBoardScreen(board, surface);
        ASSERT_NE(screen, nullptr);
        const UBYTE *card = CardPixels(board, surface);
        const ULONG pitch = UWORD(surface.BytesPerRow);
        Window *w = intuition_->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, kLeft, WA_Top, kTop, WA_Width,
                                               kAreaWidth, WA_Height, kAreaHeight, WA_Borderless, TRUE, TAG_END);
        ASSERT_NE(w, nullptr);
        // The reference starts as the window's cleared area (the screen's colour 0).
        std::vector<UBYTE> pixels(size_t(kAreaWidth) * 2 * kAreaHeight);
        for (LONG yy = 0; yy < kAreaHeight; yy++)
            memcpy(&pixels[size_t(yy) * 2 * kAreaWidth], card + (kTop + yy) * pitch + 2 * kLeft, size_t(kAreaWidth) * 2);
        BitMap plain{};
        plain.BytesPerRow = UWORD(kAreaWidth * 2);
        plain.Rows = UWORD(kAreaHeight);
        plain.Depth = 16;
        plain.pad = BMPAD_DIRECT | PIXF_R5G6B5;
        plain.Planes[0] = pixels.data();
        RastPort ref;
        gfx_->InitRastPort(&ref);
        ref.BitMap = &plain;
        static const UWORD tmpl[8] = {0xF0F0, 0x0F0F, 0xAAAA, 0x8001, 0xFFFF, 0x1248, 0x0000, 0x7FFE};
        const struct {
            UBYTE mode;
            bool text;
        } cases[] = {{JAM1, false}, {JAM2, false}, {COMPLEMENT, false},           {JAM1, true},
                     {JAM2, true},  {COMPLEMENT, true}, {JAM1 | INVERSVID, true}, {JAM2 | INVERSVID, true}};
        LONG y = 2;
        for (const auto &c : cases) {
            for (RastPort *rp : {w->RPort, &ref}) {
                gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, 0xFF20C040, RPTAG_BPenColor, 0xFFD03080, TAG_END);
                gfx_->SetDrMd(rp, c.mode);
                if (!c.text) {
                    gfx_->BlitTemplate(reinterpret_cast<const UBYTE *>(tmpl), 3, 2, rp, 5, WORD(y), 13, 8);
                } else {
                    gfx_->SetSoftStyle(rp, c.mode == JAM2 ? FSF_BOLD | FSF_UNDERLINED : FS_NORMAL, 0xFF);
                    gfx_->Move(rp, 30, WORD(y + rp->Font->tf_Baseline));
                    gfx_->Text(rp, "Jagged text", 11);
                }
            }
            y += 12;
        }
        ULONG differ = 0, firstX = 0, firstY = 0;
        for (LONG yy = 0; yy < y; yy++)
            for (LONG x = 0; x < kAreaWidth; x++) {
                const UBYTE *a = card + (kTop + yy) * pitch + 2 * (kLeft + x);
                const UBYTE *b = &pixels[size_t(yy) * plain.BytesPerRow + 2 * size_t(x)];
                if (memcmp(a, b, 2) && !differ++) firstX = ULONG(x), firstY = ULONG(yy);
            }
        EXPECT_EQ(differ, 0u) << "first at " << firstX << "," << firstY;
        intuition_->CloseWindow(w);
        vc_->UnlockBitMapSurface(screen->RastPort.BitMap, 0);
        intuition_->CloseScreen(screen);
    }

    // A coverage font's text on the board screen against the blend written out here: each
    // pixel moves from its base (the picture, or the background pen in JAM2) toward the
    // foreground by its coverage a / 255 (255 - a in inverse video); soft italic leans by
    // half a pixel a row, the odd rows shared between two columns. One step of the
    // screen's 5-6-5 components is allowed for the rounding of the blend.
    void CoverageTextMatchesTheBlend(BoardContext *board) {
        ASSERT_NE(board, nullptr);
        tavro::LibraryInterface<DiskfontIFace> diskfont("diskfont.library", 54);
        ASSERT_TRUE(diskfont);
        static const char *const kRows[5] = {".48c.", "4#f#4", "8f.f8", "c#8#c", ".4f4."};
        std::string file = "tavrofont 1\nface 5 baseline 3 xsize 6 kind alpha\nglyph 'a'\n";
        for (const char *row : kRows) file += std::string(row) + "\n";
        std::ofstream(tavro::testing::TreeRoot() + "/Fonts/shade.font") << file;
        TextAttr ta{const_cast<STRPTR>("shade.font"), 5, 0, 0};
        TextFont *shade = diskfont->OpenDiskFont(&ta);
        ASSERT_NE(shade, nullptr);
        ASSERT_TRUE(shade->tf_Style & FSF_ALPHA);
        auto coverage = [](char c) -> LONG { return c == '#' ? 255 : c == '.' ? 0 : 17 * LONG(std::stoi(std::string(1, c), nullptr, 16)); };
        SurfaceInfo surface{};
        Screen *screen = OpenBoardScreen(board, surface);
        ASSERT_NE(screen, nullptr);
        const UBYTE *card = CardPixels(board, surface);
        const ULONG pitch = UWORD(surface.BytesPerRow);
        Window *w = intuition_->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, kLeft, WA_Top, kTop, WA_Width,
                                               kAreaWidth, WA_Height, kAreaHeight, WA_Borderless, TRUE, TAG_END);
        ASSERT_NE(w, nullptr);
        constexpr ULONG kPicture = 0xFF3060A0, kFg = 0xFFF0D020, kBg = 0xFF102040;
        const struct {
            UBYTE mode, style;
        } cases[] = {{JAM1, FS_NORMAL}, {JAM2, FS_NORMAL},  {JAM1 | INVERSVID, FS_NORMAL},
                     {JAM2 | INVERSVID, FS_NORMAL}, {JAM1, FSF_ITALIC}};
        auto channel = [](ULONG colour, int shift) { return LONG((colour >> shift) & 0xFF); };
        for (const auto &c : cases) {
            SCOPED_TRACE(int(c.mode) * 100 + c.style);
            RastPort *rp = w->RPort;
            gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, kPicture, TAG_END);
            gfx_->SetDrMd(rp, JAM1);
            gfx_->SetSoftStyle(rp, FS_NORMAL, 0xFF);
            gfx_->FillRastRect(rp, 0, 0, 29, 9);
            gfx_->SetFont(rp, shade);
            gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, kFg, RPTAG_BPenColor, kBg, TAG_END);
            gfx_->SetDrMd(rp, c.mode);
            gfx_->SetSoftStyle(rp, c.style, 0xFF);
            gfx_->Move(rp, 10, 2 + 3);
            gfx_->Text(rp, "a", 1);
            EXPECT_EQ(rp->cp_x, 16);
            // The coverage each pixel of the text's box should have had, column 10 first.
            LONG expected[5][8] = {};
            for (LONG r = 0; r < 5; r++) {
                const LONG lean = c.style & FSF_ITALIC ? 3 - r : 0;
                const LONG start = lean >= 0 ? lean / 2 : -((1 - lean) / 2);
                for (LONG i = 0; i <= 5; i++) {
                    const LONG here = i < 5 ? coverage(kRows[r][i]) : 0, left = i > 0 ? coverage(kRows[r][i - 1]) : 0;
                    const LONG v = (lean & 1) ? (here >> 1) + (left >> 1) : here;
                    if (start + i >= 0 && start + i < 8 && (i < 5 || (lean & 1))) expected[r][start + i] = v;
                }
            }
            const bool jam2 = c.mode & JAM2, inverse = c.mode & INVERSVID;
            ULONG wrong = 0;
            std::string where;
            for (LONG r = 0; r < 5; r++)
                for (LONG i = 0; i < 8; i++) {
                    const LONG a = inverse ? 255 - expected[r][i] : expected[r][i];
                    // Text outside its ink box stays the picture; JAM2 paints only the box.
                    const bool inBox = i < 5 || (c.style & FSF_ITALIC);
                    const ULONG base = jam2 && inBox ? kBg : kPicture;
                    ULONG want = 0;
                    for (int shift : {16, 8, 0}) {
                        const LONG b = channel(base, shift), t = channel(kFg, shift);
                        want |= ULONG(b + (t - b) * (inBox ? a : 0) / 255) << shift;
                    }
                    const UBYTE *p = card + (kTop + 2 + r) * pitch + 2 * (kLeft + 10 + i);
                    const UWORD got = UWORD(p[0] << 8 | p[1]), ref = Rgb16(want);
                    const bool close = std::abs((got >> 11) - (ref >> 11)) <= 1 &&
                                       std::abs(((got >> 5) & 63) - ((ref >> 5) & 63)) <= 1 &&
                                       std::abs((got & 31) - (ref & 31)) <= 1;
                    if (!close && !wrong++)
                        where = std::to_string(i) + "," + std::to_string(r) + ": " + std::to_string(got) + " for " +
                                std::to_string(ref);
                }
            EXPECT_EQ(wrong, 0u) << "first at " << where;
        }
        RastPort *rp = w->RPort;
        gfx_->SetSoftStyle(rp, FS_NORMAL, 0xFF);
        gfx_->SetDrMd(rp, JAM1);

        // With the graphics library's coverage fonts off the glyph is its 1-bit template:
        // the pixels at least half covered, in the pen's colour, the rest left alone.
        Library *gfxBase = IExec->OpenLibrary("graphics.library", 0);
        auto *base = reinterpret_cast<struct GfxBase *>(gfxBase);
        const ULONG alphaFonts = base->AlphaFonts;
        base->AlphaFonts = 0;
        gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, kPicture, TAG_END);
        gfx_->FillRastRect(rp, 0, 0, 29, 9);
        gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, kFg, TAG_END);
        gfx_->Move(rp, 10, 5);
        gfx_->Text(rp, "a", 1);
        base->AlphaFonts = alphaFonts;
        IExec->CloseLibrary(gfxBase);
        ULONG wrong = 0;
        for (LONG r = 0; r < 5; r++)
            for (LONG i = 0; i < 5; i++) {
                const UBYTE *p = card + (kTop + 2 + r) * pitch + 2 * (kLeft + 10 + i);
                wrong += UWORD(p[0] << 8 | p[1]) != Rgb16(coverage(kRows[r][i]) >= 128 ? kFg : kPicture);
            }
        EXPECT_EQ(wrong, 0u) << "coverage fonts off";

        // Wider than 8000 pixels: drawn in runs, the pen ending where one run would leave it.
        const std::string wide(1400, 'a');
        gfx_->Move(rp, -20, 5);
        gfx_->Text(rp, wide.c_str(), UWORD(wide.size()));
        EXPECT_EQ(rp->cp_x, -20 + 6 * 1400);
        gfx_->Move(rp, 20000, 5);
        gfx_->Text(rp, wide.c_str(), UWORD(wide.size()));
        EXPECT_EQ(rp->cp_x, 20000 + 6 * 1400);
        intuition_->CloseWindow(w);
        vc_->UnlockBitMapSurface(screen->RastPort.BitMap, 0);
        intuition_->CloseScreen(screen);
        gfx_->CloseFont(shade);
    }

    // Coverage-font text in JAM1 on a layer that keeps its pixels in bitmaps of its own
    // (a compositing layer info, RPF_ALPHACOMPOSITE): the pen's colour is blended by the
    // coverage into the layer's colours, the coverage lands in its coverage bitmap and the
    // screen is not drawn on. In JAM2 the text is drawn on the screen as on any layer.
    void CoverageTextBlendsIntoACompositingLayer(BoardContext *board) {
        ASSERT_NE(board, nullptr);
        tavro::LibraryInterface<DiskfontIFace> diskfont("diskfont.library", 54);
        tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
        ASSERT_TRUE(diskfont && layers);
        static const char *const kRows[5] = {".48c.", "4#f#4", "8f.f8", "c#8#c", ".4f4."};
        std::string file = "tavrofont 1\nface 5 baseline 3 xsize 6 kind alpha\nglyph 'a'\n";
        for (const char *row : kRows) file += std::string(row) + "\n";
        std::ofstream(tavro::testing::TreeRoot() + "/Fonts/shade.font") << file;
        TextAttr ta{const_cast<STRPTR>("shade.font"), 5, 0, 0};
        TextFont *shade = diskfont->OpenDiskFont(&ta);
        ASSERT_NE(shade, nullptr);
        auto coverage = [](char c) -> LONG {
            return c == '#' ? 255 : c == '.' ? 0 : 17 * LONG(std::stoi(std::string(1, c), nullptr, 16));
        };
        SurfaceInfo surface{};
        Screen *screen = OpenBoardScreen(board, surface);
        ASSERT_NE(screen, nullptr);
        BitMap *screenBm = screen->RastPort.BitMap;
        const UBYTE *card = CardPixels(board, surface);
        const ULONG pitch = UWORD(surface.BytesPerRow);
        constexpr ULONG kPicture = 0xFF3060A0, kOnScreen = 0xFF806040, kFg = 0xFFF0D020;
        constexpr LONG kX = 100, kY = 80;

        Layer_Info *li = layers->NewLayerInfo();
        ASSERT_NE(li, nullptr);
        li->Flags |= LIFLG_COMPOSITED;
        Rectangle bounds{kX, kY, kX + 39, kY + 19};
        Layer *layer = layers->CreateLayerTags(li, LAYA_BitMap, screenBm, LAYA_Bounds, &bounds, LAYA_Flags,
                                               LAYERSMART | LAYERCOMPOSITE, TAG_DONE);
        ASSERT_NE(layer, nullptr);
        BitMap *own = layer->OwnBitMap;
        ASSERT_NE(own, nullptr) << "a composited layer keeps its colours in a bitmap of its own";
        EXPECT_EQ(layers->GetLayerBitMap(layer, 1, nullptr), own);
        EXPECT_EQ(layers->GetLayerBitMap(layer, 2, nullptr), nullptr) << "no coverage bitmap until asked for";
        SurfaceInfo ownSurface{};
        ASSERT_EQ(vc_->LockBitMapSurface(own, board->BoardNumber, &ownSurface, sizeof ownSurface), 1u);

        // The layer's own picture, and another colour on the screen under the layer.
        RastPort ownRp;
        gfx_->InitRastPort(&ownRp);
        ownRp.BitMap = own;
        gfx_->SetRastPortAttrsTags(&ownRp, RPTAG_APenColor, kPicture, TAG_END);
        gfx_->FillRastRect(&ownRp, 0, 0, 39, 19);
        gfx_->SetRastPortAttrsTags(&screen->RastPort, RPTAG_APenColor, kOnScreen, TAG_END);
        gfx_->FillRastRect(&screen->RastPort, kX, kY, kX + 39, kY + 19);

        RastPort *rp = layer->rp;
        gfx_->SetFont(rp, shade);
        rp->Flags |= RPF_ALPHACOMPOSITE;
        gfx_->SetRastPortAttrsTags(rp, RPTAG_APenColor, kFg, TAG_END);
        gfx_->SetDrMd(rp, JAM1);
        gfx_->Move(rp, 10, 2 + 3);
        gfx_->Text(rp, "a", 1);
        EXPECT_EQ(rp->cp_x, 16);
        CallSlot(board, BOARD_WAIT_BLITTER_IDLE);

        BitMap *alphaMap = layers->GetLayerBitMap(layer, 2, nullptr);
        ASSERT_NE(alphaMap, nullptr) << "the coverage bitmap asked for";
        RastPort alphaRp;
        gfx_->InitRastPort(&alphaRp);
        alphaRp.BitMap = alphaMap;
        const UBYTE *ownPixels = CardPixels(board, ownSurface);
        auto rgb16At = [](const UBYTE *base, ULONG bpr, LONG x, LONG y) {
            const UBYTE *p = base + y * LONG(bpr) + 2 * x;
            return UWORD(p[0] << 8 | p[1]);
        };
        auto channel = [](ULONG colour, int shift) { return LONG((colour >> shift) & 0xFF); };
        ULONG wrongColour = 0, wrongCoverage = 0, screenDrawn = 0;
        std::string where;
        for (LONG y = 0; y < 20; y++)
            for (LONG x = 0; x < 40; x++) {
                const bool inBox = x >= 10 && x < 15 && y >= 2 && y < 7;
                const LONG a = inBox ? coverage(kRows[y - 2][x - 10]) : 0;
                ULONG want = 0xFF000000;
                for (int shift : {16, 8, 0}) {
                    const LONG b = channel(kPicture, shift), t = channel(kFg, shift);
                    want |= ULONG(b + (t - b) * a / 255) << shift;
                }
                const UWORD got = rgb16At(ownPixels, UWORD(ownSurface.BytesPerRow), x, y), ref = Rgb16(want);
                const bool close = std::abs((got >> 11) - (ref >> 11)) <= 1 &&
                                   std::abs(((got >> 5) & 63) - ((ref >> 5) & 63)) <= 1 &&
                                   std::abs((got & 31) - (ref & 31)) <= 1;
                if (!close && !wrongColour++)
                    where = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " for " +
                            std::to_string(ref);
                if (inBox) wrongCoverage += gfx_->GetPixel(&alphaRp, WORD(x), WORD(y)) != a;
                screenDrawn += rgb16At(card, pitch, kX + x, kY + y) != Rgb16(kOnScreen);
            }
        EXPECT_EQ(wrongColour, 0u) << "first at " << where;
        EXPECT_EQ(wrongCoverage, 0u);
        EXPECT_EQ(screenDrawn, 0u) << "the text went into the layer's bitmaps only";

        // JAM2 is not blended into the layer: drawn on the screen, the layer told it covers
        // its rectangle whole.
        gfx_->SetDrMd(rp, JAM2);
        gfx_->Move(rp, 20, 2 + 3);
        gfx_->Text(rp, "a", 1);
        CallSlot(board, BOARD_WAIT_BLITTER_IDLE);
        EXPECT_NE(rgb16At(card, pitch, kX + 21, kY + 3), Rgb16(kOnScreen)) << "drawn on the screen";
        EXPECT_EQ(rgb16At(ownPixels, UWORD(ownSurface.BytesPerRow), 21, 3), Rgb16(kPicture));
        const auto *record = tavro::layers::CompositeRecordOf(layer);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->alpha, reinterpret_cast<const UBYTE *>(-1));
        EXPECT_EQ(record->alphaLeft, 20);

        vc_->UnlockBitMapSurface(own, 0);
        layers->DeleteLayer(0, layer);
        layers->DisposeLayerInfo(li);
        vc_->UnlockBitMapSurface(screenBm, 0);
        intuition_->CloseScreen(screen);
        gfx_->CloseFont(shade);
    }

    void SetUp() override {
        BoardTest::SetUp();
        intuition_.open("intuition.library", 0);
        gfx_.open("graphics.library", 0);
        ASSERT_TRUE(intuition_);
        ASSERT_TRUE(gfx_);
    }
    void TearDown() override {
        gfx_.close();
        intuition_.close();
        BoardTest::TearDown();
    }
    tavro::LibraryInterface<IntuitionIFace> intuition_;
    tavro::LibraryInterface<GfxIFace> gfx_;
};

class RadeonSequences : public BoardSequences {
protected:
    void SetUp() override {
        onRadeon_ = true;
        radeonMonitor_ = true;
        BoardSequences::SetUp();
    }
    BoardContext *InitRadeon() { return InitModelBoard({}); }
};

TEST_F(BoardSequences, DrawingSequencesOnAModelBoardScreenMatchTheEngine) {
    RunSequencesOn(InitModelBoard({"MODE=640x480@60", "MODELSLOTS=FillRect|DrawTemplate|BlitRectMinterm|WaitBlitterIdle"}));
}

TEST_F(RadeonSequences, DrawingSequencesOnARadeonScreenMatchTheEngine) {
    RunSequencesOn(InitRadeon());
}

TEST_F(BoardSequences, TemplatesAndTextInColoursMatchThePlatformsDirectColourDrawing) {
    TemplatesAndTextMatchThePlatform(InitModelBoard({"MODE=640x480@60", "MODELSLOTS=DrawTemplate"}));
}

TEST_F(RadeonSequences, TemplatesAndTextInColoursMatchThePlatformsDirectColourDrawing) {
    TemplatesAndTextMatchThePlatform(InitRadeon());
}

TEST_F(BoardSequences, CoverageFontTextBlendsByItsCoverage) {
    CoverageTextMatchesTheBlend(InitModelBoard({"MODE=640x480@60"}));
}

TEST_F(RadeonSequences, CoverageFontTextBlendsByItsCoverage) {
    CoverageTextMatchesTheBlend(InitRadeon());
}

TEST_F(BoardSequences, CoverageTextOnACompositingLayerBlendsIntoItsOwnBitmaps) {
    CoverageTextBlendsIntoACompositingLayer(InitModelBoard({"MODE=640x480@60"}));
}

TEST_F(RadeonSequences, CoverageTextOnACompositingLayerBlendsIntoItsOwnBitmaps) {
    CoverageTextBlendsIntoACompositingLayer(InitRadeon());
}

// A video overlay kept under a window's layer follows the layer: moves always, size
// changes by its anchor flags; a move the layers refuse leaves it where it was.
TEST_F(BoardSequences, AnOverlayFollowsItsLayersMovesAndSizeChanges) {
    BoardContext *board = InitModelBoard({"MODE=640x480@60", "MODELSLOTS=Overlay|CoexistFormatMask"});
    ASSERT_NE(board, nullptr);
    SurfaceInfo surface{};
    Screen *screen = OpenBoardScreen(board, surface);
    ASSERT_NE(screen, nullptr);
    OverlayNode *ov = vc_->CreateOverlayTags(screen, 2, TAG_DONE);
    ASSERT_NE(ov, nullptr);
    Window *w = intuition_->OpenWindowTags(nullptr, WA_CustomScreen, screen, WA_Left, 100, WA_Top, 100, WA_Width, 200,
                                           WA_Height, 150, WA_Borderless, TRUE, TAG_END);
    ASSERT_NE(w, nullptr);
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(layers);
    Layer *layer = w->WLayer;
    const struct {
        LONG dx, dy, dw, dh;
        ULONG anchor;
        WORD x, y;
        UWORD width, height; // the rectangle afterwards, from 120, 110, 40 x 30
        LONG result;
    } cases[] = {
        {10, 0, 0, 0, 0, 130, 110, 40, 30, 1},   // moved right
        {0, 5, 0, 0, 9, 120, 115, 40, 30, 1},    // moved down
        {0, 0, 7, 0, 6, 123, 110, 44, 30, 1},    // both halves: 3 and 4
        {0, 0, -7, 0, 6, 117, 110, 36, 30, 1},   // toward zero: -3 and -4
        {0, 0, 7, 6, 2 | 8, 127, 110, 40, 36, 1}, // right edge kept, height grows
        {0, 0, 0, 6, 1 | 4, 120, 116, 40, 30, 1}, // bottom edge kept
        {0, 0, 5000, 0, 4, 120, 110, 40, 30, 0}, // refused: wider than the screen
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dx * 1000 + c.dw);
        OverlayLink link{ov, 120, 110, 40, 30, c.anchor};
        ASSERT_EQ(vc_->AddKeyValue(layer, ULONG(&link)), 1u);
        const Rectangle before = layer->bounds;
        const LONG result = layers->ShiftAndSizeLayer(layer, c.dx, c.dy, c.dw, c.dh);
        EXPECT_EQ(result != 0, c.result != 0);
        EXPECT_EQ(link.x, c.x);
        EXPECT_EQ(link.y, c.y);
        EXPECT_EQ(link.width, c.width);
        EXPECT_EQ(link.height, c.height);
        vc_->RemKeyValue(layer);
        if (result) layers->ShiftAndSizeLayer(layer, -c.dx, -c.dy, -c.dw, -c.dh);
        EXPECT_EQ(layer->bounds.MinX, before.MinX);
        EXPECT_EQ(layer->bounds.MaxX, before.MaxX);
    }
    // Without a record the layers' own call runs: ShiftLayer moves the window's layer.
    const WORD left = layer->bounds.MinX;
    EXPECT_NE(layers->ShiftLayer(0, layer, 4, 0), 0);
    EXPECT_EQ(layer->bounds.MinX, left + 4);
    intuition_->CloseWindow(w);
    vc_->DeleteOverlay(ov);
    vc_->UnlockBitMapSurface(screen->RastPort.BitMap, 0);
    intuition_->CloseScreen(screen);
}

// A clip rectangle's backing store and the screen exchanged, twice (back as they were):
// the backing side sits at x0 AND 15 of its bitmap. With memory short the temporary bitmap
// cannot be had and the sides are exchanged in place, with the same result.
TEST_F(BoardSequences, ClipRectangleSwapsExchangeAndRestore) {
    BoardContext *board = InitModelBoard({"MODE=640x480@60", "MODELFLAGS=0x8000"});
    ASSERT_NE(board, nullptr);
    tavro::LibraryInterface<LayersIFace> layers("layers.library", 0);
    ASSERT_TRUE(layers);
    const TagItem onCard[] = {{0x80000002, PIXFMT_RGB16}, {0x80000004, 1}, {0x80000005, 1}, {TAG_DONE, 0}};
    const TagItem inMain[] = {{0x80000002, PIXFMT_RGB16}, {kNeverOnBoardTag, 1}, {TAG_DONE, 0}};
    BitMap *screenBm = vc_->AllocBitMapTagList(board, 96, 32, onCard);
    BitMap *backing = vc_->AllocBitMapTagList(nullptr, 64, 16, inMain);
    BitMap *planarScreen = gfx_->AllocBitMap(96, 32, 3, BMF_CLEAR, nullptr);
    BitMap *planarBacking = gfx_->AllocBitMap(64, 16, 3, BMF_CLEAR, nullptr);
    ASSERT_TRUE(screenBm && backing && planarScreen && planarBacking);
    ASSERT_NE(vc_->FindBitMapRecord(screenBm), nullptr);
    // Pens 1-7 of a colour each, the same in both tables, so that a pixel read back names
    // the pen it was put in wherever it went.
    for (BitMap *bm : {screenBm, backing})
        for (ULONG pen = 0; pen < 256; pen++)
            reinterpret_cast<ULONG *>(bm->Planes[7])[2 + pen] = pen >= 1 && pen <= 7 ? 0x0841u * pen * 0x10001u : 0xFFFFFFFF;
    const struct {
        const char *what;
        BitMap *screen, *back;
        bool lowMemory;
    } cases[] = {{"card screen, main-memory backing", screenBm, backing, false},
                 {"planar", planarScreen, planarBacking, false},
                 {"card screen, main-memory backing, in place", screenBm, backing, true},
                 {"planar, in place", planarScreen, planarBacking, true}};
    // Memory runs short for the swap: the first allocation it asks for is its temporary
    // bitmap's, and neither that nor any other can be had.
    auto swapBits = [&](RastPort *rp, ClipRect *cr, bool lowMemory) {
        if (lowMemory) tavro::FailAllocationsAfter(0, 1000);
        layers->SwapClipRectBits(rp, cr);
        if (lowMemory) {
            EXPECT_FALSE(tavro::AllocationFailurePending()) << "the temporary bitmap was asked for";
        }
        tavro::FailAllocationAfter(-1);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RastPort srp, brp;
        gfx_->InitRastPort(&srp);
        gfx_->InitRastPort(&brp);
        srp.BitMap = c.screen;
        brp.BitMap = c.back;
        // Pixels unlike each other everywhere.
        for (LONG y = 0; y < 32; y++)
            for (LONG x = 0; x < 96; x++) {
                gfx_->SetAPen(&srp, ULONG((x + y) % 7 + 1));
                gfx_->PutPixel(&srp, WORD(x), WORD(y));
                if (x < 64 && y < 16) {
                    gfx_->SetAPen(&brp, ULONG((x * 3 + y) % 5 + 2));
                    gfx_->PutPixel(&brp, WORD(x), WORD(y));
                }
            }
        auto snapshot = [&](RastPort *rp, LONG x0, LONG y0) {
            std::vector<LONG> v;
            for (LONG y = 0; y < 10; y++)
                for (LONG x = 0; x < 20; x++) v.push_back(gfx_->GetPixel(rp, WORD(x0 + x), WORD(y0 + y)));
            return v;
        };
        const auto screenBefore = snapshot(&srp, 37, 4), backBefore = snapshot(&brp, 5, 0);
        ASSERT_NE(screenBefore, backBefore);
        ClipRect cr{};
        cr.BitMap = c.back;
        cr.bounds = {37, 4, 56, 13};
        const LONG left = gfx_->GetPixel(&srp, 36, 4), right = gfx_->GetPixel(&srp, 57, 13);
        swapBits(&srp, &cr, c.lowMemory);
        EXPECT_EQ(snapshot(&srp, 37, 4), backBefore);
        EXPECT_EQ(snapshot(&brp, 5, 0), screenBefore);
        EXPECT_EQ(gfx_->GetPixel(&srp, 36, 4), left) << "outside left alone";
        EXPECT_EQ(gfx_->GetPixel(&srp, 57, 13), right);
        swapBits(&srp, &cr, c.lowMemory);
        EXPECT_EQ(snapshot(&srp, 37, 4), screenBefore);
        EXPECT_EQ(snapshot(&brp, 5, 0), backBefore);
    }
    gfx_->FreeBitMap(planarScreen);
    gfx_->FreeBitMap(planarBacking);
    vc_->FreeBitMapTagList(nullptr, screenBm, nullptr);
    vc_->FreeBitMapTagList(nullptr, backing, nullptr);
}

TEST_F(BoardSequences, MovingSizingAndRestackingWindowsKeepsTheirContents) {
    LayersKeepContents(InitModelBoard({"MODE=640x480@60"}));
}

TEST_F(RadeonSequences, MovingSizingAndRestackingWindowsKeepsTheirContents) { LayersKeepContents(InitRadeon()); }

} // namespace
} // namespace vidcore_test

