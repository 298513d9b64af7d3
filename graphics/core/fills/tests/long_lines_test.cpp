// Lines of every extent up to the 16-bit ends through graphics.library's Draw, on vidcore
// bitmaps of 8 and 32 bits in main memory and in card memory (the model board and the
// Radeon model), through a layer, and on a planar bitmap: every pixel read back against a
// plain Bresenham stepping of the whole line worked out here in 64 bits, with its pattern
// phase, in JAM1, JAM2 and COMPLEMENT. Every record a board's DrawLine is handed describes
// a line that the stepping rule reproduces exactly.
#include "../../tests/board_fixture.h"
#include "line_recorder.h"
#include <graphics/rastport.h>
#include <interfaces/graphics.h>
#include <interfaces/layers.h>
#include <graphics/clip.h>
#include <tavro/library_interface.h>
#include <vidcore/pixel_format.h>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace vidcore_test {
namespace {

constexpr LONG kSide = 64;
constexpr ULONG kFgPen = 7, kBgPen = 3;

struct Line {
    LONG x0, y0, x1, y1;
};

// Through the bitmap unless said otherwise; each is drawn both ways.
constexpr Line kLines[] = {
    {-20000, 10, 20000, 10},                           // horizontal, 40000 long
    {-32768, 40, 32767, 40},                           // horizontal between the 16-bit ends
    {10, -32768, 10, 32767},                           // vertical between the ends
    {50, -20000, 50, 20000},                           // vertical
    {-32768, -32768, 32767, 32767},                    // the diagonal between the ends
    {-20000, 20063, 20063, -20000},                    // the other diagonal
    {32 - 30000, 32 - 10000, 32 + 30000, 32 + 10000},  // slope 1/3
    {-9968, 30, 30032, 32},                            // 20000:1, its first row change at x = 32
    {30, -9968, 32, 30032},                            // 1:20000
    {40, 10, -32768, 20},                              // from inside to the 16-bit end
    {10, 40, 20, -32768},                              // the same along y
    {32 - 15000, 32 - 5000, 32 + 15000, 32 + 5001},    // within 16 bits, its error terms not
    {32 - 12000, 32 - 15000, 32 + 12000, 32 + 15000},  // within 16 bits, minor 24000
    {32767, 20, 30, 40},                               // from the end, within 16 bits
    {32767, 16415, 0, 32},                             // 16-bit extents and error terms, from the end
    {5, 60, 58, 41},                                   // short, inside
};

struct Mode {
    const char *name;
    UBYTE drawMode;
    UWORD pattern;
    UBYTE count;   // the pattern count the line starts with
    bool firstDot; // COMPLEMENT: the first pixel is inverted too
};
constexpr Mode kModes[] = {
    {"JAM1", JAM1, 0xFFFF, 15, true},
    {"JAM2 patterned", JAM2, 0xF0C8, 5, true},
    {"COMPLEMENT without its first dot", COMPLEMENT, 0xFFFF, 15, false},
    {"COMPLEMENT patterned", COMPLEMENT, 0x7D31, 9, true},
};

// Where a rastport's coordinates land in the bitmap, and the part of it they may reach.
struct View {
    LONG ox, oy;
    LONG x0, y0, x1, y1;
};
constexpr View kWholeBitMap = {0, 0, 0, 0, kSide - 1, kSide - 1};
constexpr View kLayer = {20, 12, 20, 12, kSide - 1, kSide - 1}; // a layer of its own there

// What the whole line does to each pixel of the bitmap.
enum Op : UBYTE { kKeep, kFg, kBg, kInvert };
std::vector<UBYTE> Reference(const Line &l, const Mode &m, const View &v) {
    std::vector<UBYTE> ops(kSide * kSide, kKeep);
    const QUAD dx = QUAD(l.x1) - l.x0, dy = QUAD(l.y1) - l.y0;
    const QUAD adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const QUAD major = xMajor ? adx : ady, minor = xMajor ? ady : adx;
    const QUAD sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    QUAD x = l.x0, y = l.y0, e = 2 * minor - major;
    for (QUAD i = 0; i <= major; i++) {
        const QUAD bx = x + v.ox, by = y + v.oy;
        if (bx >= v.x0 && bx <= v.x1 && by >= v.y0 && by <= v.y1) {
            const bool on = (m.pattern >> ((m.count - i) & 15)) & 1;
            UBYTE &op = ops[size_t(by * kSide + bx)];
            if (m.drawMode == COMPLEMENT) {
                if (on && (i > 0 || m.firstDot)) op = kInvert;
            } else if (on) {
                op = kFg;
            } else if (m.drawMode == JAM2) {
                op = kBg;
            }
        }
        if (xMajor) x += sx;
        else y += sy;
        if (e >= 0) {
            if (xMajor) y += sy;
            else x += sx;
            e += 2 * (minor - major);
        } else {
            e += 2 * minor;
        }
    }
    return ops;
}

// A line record a driver may step by its description: the line from (startX, startY) by
// (DeltaX, DeltaY), whose pixel `along` is the record's first with the error the rule has
// there, its pieces within that line. Empty when it is one.
std::string RecordFault(const LineInfo &info) {
    const pixelengine::LineRecord &r = info.line;
    const LONG dx = r.DeltaX, dy = r.DeltaY, a = r.MinorDelta, b = r.MajorDelta;
    const bool xMajor = labs(dx) >= labs(dy);
    if ((r.XMajor != 0) != xMajor) return "XMajor";
    if (b != (xMajor ? labs(dx) : labs(dy)) || a != (xMajor ? labs(dy) : labs(dx))) return "deltas";
    const LONG sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    const LONG along = xMajor ? (r.X - info.startX) * sx : (r.Y - info.startY) * sy;
    const LONG across = xMajor ? (r.Y - info.startY) * sy : (r.X - info.startX) * sx;
    if (along < 0 || along + (r.Count < 0 ? 0 : r.Count) > b) return "outside its line";
    const QUAD k = b ? (2 * QUAD(a) * along + b) / (2 * QUAD(b)) : 0;
    if (across != k) return "off its line";
    if (b && r.Error != 2 * QUAD(a) * (along + 1) - QUAD(b) * (2 * k + 1)) return "error term";
    return "";
}

enum class Where { Main, Card, Planar };
struct Target {
    ULONG format; // PIXFMT_CLUT8 for the planar bitmap's pens
    Where where;
    bool layered = false; // drawn through a layer at kLayer
};

class LongLines : public BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        ASSERT_TRUE(gfx_.open("graphics.library", 0));
        ASSERT_TRUE(layers_.open("layers.library", 0));
    }
    void TearDown() override {
        layers_.close();
        gfx_.close();
        BoardTest::TearDown();
    }
    BitMap *Alloc(BoardContext *board, const Target &t) {
        if (t.where == Where::Planar) return gfx_->AllocBitMap(kSide, kSide, 8, BMF_CLEAR, nullptr);
        const bool card = t.where == Where::Card;
        const TagItem tags[] = {{0x80000002, t.format},
                                {0x80000001, 8},
                                {0x80000003, 1},
                                {card ? 0x80000004u : 0x80000011u, 1},
                                {card ? 0x80000005u : ULONG(TAG_IGNORE), 1},
                                {TAG_DONE, 0}};
        BitMap *bm = vc_->AllocBitMapTagList(board, kSide, kSide, tags);
        if (bm && t.format != PIXFMT_CLUT8) {
            auto *pens = reinterpret_cast<ULONG *>(bm->Planes[7]);
            pens[2 + kFgPen] = 0xFF2468AC;
            pens[2 + kBgPen] = 0xFF13579B;
        }
        return bm;
    }
    static ULONG Bytes(const Target &t) { return t.format == PIXFMT_CLUT8 ? 1 : 4; }
    ULONG PenValue(const Target &t, ULONG pen) const { return t.format == PIXFMT_CLUT8 ? pen : pen == kFgPen ? 0xFF2468AC : 0xFF13579B; }
    static ULONG Ground(const Target &t, LONG x, LONG y) {
        return t.format == PIXFMT_CLUT8 ? ULONG(0x40 | ((x + 3 * y) & 0x1F)) : 0x55000011u | ULONG(x) << 16 | ULONG(y) << 8;
    }
    // The bitmap's pixels as the processor sees them, after the board has finished.
    UBYTE *Memory(BitMap *bm, ULONG &bytesPerRow) {
        if (BoardBitMap *rec = vc_->FindBitMapRecord(bm)) {
            RastPort rp;
            gfx_->InitRastPort(&rp);
            rp.BitMap = bm;
            gfx_->GetPixel(&rp, 0, 0);
            bytesPerRow = UWORD(rec->surface.bytesPerRow);
            return static_cast<UBYTE *>(rec->surface.address);
        }
        bytesPerRow = bm->BytesPerRow;
        return static_cast<UBYTE *>(static_cast<void *>(bm->Planes[1]));
    }
    // Every pixel, row by row.
    std::vector<ULONG> Read(BitMap *bm, const Target &t) {
        std::vector<ULONG> pixels(kSide * kSide, 0);
        if (t.where == Where::Planar) {
            for (LONG y = 0; y < kSide; y++)
                for (LONG x = 0; x < kSide; x++)
                    for (ULONG p = 0; p < 8; p++)
                        if (bm->Planes[p][y * bm->BytesPerRow + x / 8] & (0x80 >> (x & 7))) pixels[y * kSide + x] |= 1u << p;
            return pixels;
        }
        ULONG bpr;
        const UBYTE *memory = Memory(bm, bpr);
        for (LONG y = 0; y < kSide; y++)
            for (LONG x = 0; x < kSide; x++)
                for (ULONG k = 0; k < Bytes(t); k++)
                    pixels[y * kSide + x] = pixels[y * kSide + x] << 8 | memory[y * bpr + x * Bytes(t) + k];
        return pixels;
    }
    void Paint(BitMap *bm, const Target &t) {
        if (t.where == Where::Planar) {
            for (LONG y = 0; y < kSide; y++)
                for (LONG x = 0; x < kSide; x++)
                    for (ULONG p = 0; p < 8; p++) {
                        UBYTE &byte = bm->Planes[p][y * bm->BytesPerRow + x / 8];
                        const UBYTE bit = UBYTE(0x80 >> (x & 7));
                        byte = (Ground(t, x, y) >> p) & 1 ? UBYTE(byte | bit) : UBYTE(byte & ~bit);
                    }
            return;
        }
        ULONG bpr;
        UBYTE *memory = Memory(bm, bpr);
        for (LONG y = 0; y < kSide; y++)
            for (LONG x = 0; x < kSide; x++)
                for (ULONG k = 0; k < Bytes(t); k++)
                    memory[y * bpr + x * Bytes(t) + k] = UBYTE(Ground(t, x, y) >> (8 * (Bytes(t) - 1 - k)));
    }

    // Every line both ways in every mode on each target; on a board, the records its
    // DrawLine was handed.
    void DrawsEveryLineExactly(BoardContext *board, const std::vector<Target> &targets) {
        ASSERT_NE(board, nullptr);
        std::vector<std::vector<UBYTE>> refs[2]; // without and with the layer
        std::vector<Line> lines;
        for (const Line &l : kLines) lines.push_back(l), lines.push_back({l.x1, l.y1, l.x0, l.y0});
        for (const Line &l : lines)
            for (const Mode &m : kModes) {
                refs[0].push_back(Reference(l, m, kWholeBitMap));
                refs[1].push_back(Reference(l, m, kLayer));
            }
        LineRecorder recorder(board);
        std::vector<LineInfo> &records = recorder.lines;
        for (const Target &t : targets) {
            BitMap *bm = Alloc(board, t);
            ASSERT_NE(bm, nullptr);
            ASSERT_EQ(vc_->FindBitMapRecord(bm) != nullptr, t.where == Where::Card);
            const ULONG invert = t.format == PIXFMT_CLUT8 ? 0xFF : 0xFFFFFFFF;
            const View &view = t.layered ? kLayer : kWholeBitMap;
            RastPort plain;
            gfx_->InitRastPort(&plain);
            plain.BitMap = bm;
            Layer_Info *li = nullptr;
            Layer *layer = nullptr;
            if (t.layered) {
                li = layers_->NewLayerInfo();
                ASSERT_NE(li, nullptr);
                layer = layers_->CreateUpfrontLayer(li, bm, view.x0, view.y0, view.x1, view.y1, LAYERSIMPLE, nullptr);
                ASSERT_NE(layer, nullptr);
            }
            RastPort &rp = layer ? *layer->rp : plain;
            gfx_->SetAPen(&rp, kFgPen);
            gfx_->SetBPen(&rp, kBgPen);
            size_t ref = 0;
            for (const Line &l : lines)
                for (const Mode &m : kModes) {
                    const std::vector<UBYTE> &ops = refs[t.layered][ref++];
                    std::ostringstream what;
                    what << (t.where == Where::Planar ? "planar" : t.format == PIXFMT_CLUT8 ? "CLUT8" : "ARGB32")
                         << (t.where == Where::Card ? " on the card" : t.where == Where::Main ? " in main memory" : "")
                         << (t.layered ? " through a layer" : "")
                         << ", (" << l.x0 << ", " << l.y0 << ") to (" << l.x1 << ", " << l.y1 << "), " << m.name;
                    SCOPED_TRACE(what.str());
                    Paint(bm, t);
                    gfx_->SetDrMd(&rp, m.drawMode);
                    rp.LinePtrn = m.pattern;
                    gfx_->Move(&rp, WORD(l.x0), WORD(l.y0));
                    rp.linpatcnt = m.count;
                    if (!m.firstDot) rp.Flags &= ~RPF_FRST_DOT;
                    records.clear();
                    gfx_->Draw(&rp, WORD(l.x1), WORD(l.y1));
                    const LONG major = std::max(labs(l.x1 - l.x0), labs(l.y1 - l.y0));
                    EXPECT_EQ(rp.cp_x, l.x1);
                    EXPECT_EQ(rp.cp_y, l.y1);
                    EXPECT_EQ(UBYTE(rp.linpatcnt), UBYTE(m.count - major));
                    EXPECT_FALSE(rp.Flags & RPF_FRST_DOT);
                    const std::vector<ULONG> pixels = Read(bm, t);
                    ULONG wrong = 0;
                    std::ostringstream first;
                    for (LONG y = 0; y < kSide; y++)
                        for (LONG x = 0; x < kSide; x++) {
                            const ULONG ground = Ground(t, x, y);
                            ULONG want = ground;
                            switch (ops[size_t(y * kSide + x)]) {
                            case kFg: want = PenValue(t, kFgPen); break;
                            case kBg: want = PenValue(t, kBgPen); break;
                            case kInvert: want = ground ^ invert; break;
                            default: break;
                            }
                            const ULONG got = pixels[y * kSide + x];
                            if (got != want && wrong++ < 4)
                                first << " (" << x << ", " << y << "): " << std::hex << got << " not " << want << std::dec;
                        }
                    EXPECT_EQ(wrong, 0u) << first.str();
                    for (const LineInfo &info : records) {
                        EXPECT_EQ(RecordFault(info), "")
                            << "record at (" << info.line.X << ", " << info.line.Y << ") by (" << info.line.DeltaX
                            << ", " << info.line.DeltaY << ") from (" << info.startX << ", " << info.startY << ")";
                    }
                    // A line whose extents, start and error terms the record's 16-bit
                    // fields hold goes as itself: its whole extents and start.
                    const LONG dx = l.x1 - l.x0, dy = l.y1 - l.y0;
                    const LONG minor = std::min(labs(dx), labs(dy));
                    const LONG sx = l.x0 + view.ox, sy = l.y0 + view.oy;
                    if (major <= 32767 && 2 * minor <= 32768 && 2 * (major - minor) <= 32768 && sx <= 32767 &&
                        sy <= 32767)
                        for (const LineInfo &info : records) {
                            EXPECT_EQ(info.line.DeltaX, dx);
                            EXPECT_EQ(info.line.DeltaY, dy);
                            EXPECT_EQ(info.startX, sx);
                            EXPECT_EQ(info.startY, sy);
                        }
                }
            if (layer) layers_->DeleteLayer(0, layer);
            if (li) layers_->DisposeLayerInfo(li);
            if (t.where == Where::Planar) gfx_->FreeBitMap(bm);
            else vc_->FreeBitMapTagList(board, bm, nullptr);
        }
    }

    tavro::LibraryInterface<GfxIFace> gfx_;
    tavro::LibraryInterface<LayersIFace> layers_;
};

class RadeonLongLines : public LongLines {
protected:
    void SetUp() override {
        onRadeon_ = true;
        LongLines::SetUp();
    }
};

TEST_F(LongLines, EveryPixelIsTheWholeLinesOnBitmapsInMainAndCardMemory) {
    DrawsEveryLineExactly(InitModelBoard({"MODE=640x480@60", "MODELFLAGS=0x8000", "MODELFORMATS=0x0443",
                                          "MODELSLOTS=FillRect|WaitBlitterIdle"}),
                          {{PIXFMT_CLUT8, Where::Main},
                           {PIXFMT_CLUT8, Where::Card},
                           {PIXFMT_ARGB32, Where::Main},
                           {PIXFMT_ARGB32, Where::Card},
                           {PIXFMT_ARGB32, Where::Card, true},
                           {PIXFMT_CLUT8, Where::Planar}});
}

TEST_F(RadeonLongLines, EveryPixelIsTheWholeLinesInARadeonsCardMemory) {
    DrawsEveryLineExactly(InitModelBoard({}),
                          {{PIXFMT_CLUT8, Where::Card}, {PIXFMT_ARGB32, Where::Card}, {PIXFMT_CLUT8, Where::Card, true}});
}

} // namespace
} // namespace vidcore_test
