// Compositing through the Radeon's 3D engine against vidcore's software compositor: the
// same bitmaps and tags go once through the board's compositing slot (the chip driver
// drawing with the model's 3D engine into card memory) and once through
// graphics.library's CompositeTagList in software, and the pixels must agree within the
// chip's rounding: the chip rounds each product a x b / 255 to the nearest step where the
// software truncates a x b / 256, which parts them by up to 2 a product, and a channel
// goes through at most three products (its alpha, a constant or mask alpha, the blend
// factor). Then the requests the board declines, the packets it sends, and triangles.
#include "radeon_board_fixture.h"
#include <interfaces/graphics.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <radeoncp/radeoncp.h>
#include <radeon/radeon_regs.h>
#include <vidcore/pixel_format.h>
#include <vidcore/records.h>
#include <cmath>
#include <cstring>
#include <string>

namespace radeon2d_test {
namespace {

using tavro::hw::QueuePacket;
using tavro::hw::RadeonChip;
using tavro::hw::RadeonFamily;

struct Graphics : tavro::LibraryInterface<GfxIFace> {
    Graphics() : LibraryInterface("graphics.library", 0) {}
};

// The unset values count up from the one before, so order matters: kSourceAlpha is 0x80000008 and
// kDestAlphaMap 0x8000000D. The explicit values restart the count after a gap, which makes kDestY
// 0x80000015 and kTriangleCount 0x80000021. A tag inserted in the middle would shift those after
// it.
enum : ULONG {
    kSourceX = 0x80000000, kSourceY, kSourceWidth, kSourceHeight, kClipX, kClipY, kClipWidth, kClipHeight,
    kSourceAlpha, kDestAlpha, kScaleX, kScaleY, kMaskMap, kDestAlphaMap,
    kFlags = 0x80000012, kDestX = 0x80000014, kDestY, kVertices = 0x8000001E, kIndices, kVertexFormat,
    kTriangleCount,
};
// kFormatTag belongs to AllocBitMapTags, a different tag list from the enum's, so sharing its
// value with kSourceWidth is no clash. kSoftwareOnly is a bit within the kFlags value, not a tag.
constexpr ULONG kFormatTag = 0x80000002, kSoftwareOnly = 0x80;
constexpr ULONG kCompositeSlot = 474;
// Three products at up to 2 each make 6, in 8-bit channel units.
constexpr int kTolerance = 6;
constexpr LONG kW = 16, kH = 8;

RadeonChip::Config Chip(RadeonFamily family) {
    RadeonChip::Config c;
    c.family = family;
    // Any family other than R100 and R200 takes the last ID, which is what the R300 test relies
    // on.
    c.deviceId = family == RadeonFamily::R100 ? 0x5144 : family == RadeonFamily::R200 ? 0x5148 : 0x4E44;
    c.execute2D = true;
    c.frameMicros = 0;
    return c;
}

// A bitmap in main memory (for the software) and its copy in card memory (for the board).
struct Pair {
    BitMap *bm = nullptr;
    // Describes the card copy with the same row size and format as bm, so one byte offset finds
    // the same pixel in both copies.
    BoardBitMap rec{};
    UBYTE *card = nullptr;
    // Counts whole rows, padding included, and needs a bitmap that was really allocated, since bm
    // is followed without a check.
    ULONG Bytes() const { return ULONG(bm->BytesPerRow) * bm->Rows; }
};

class CompositeTest : public RadeonBoardTest {
protected:
    // Plugs the chip in before InitBoard, so the board is set up for that family. Failures are
    // recorded with EXPECT because a function returning a value cannot use ASSERT; callers
    // therefore assert on the result before they touch board_.
    BoardContext *Bring(RadeonFamily family) {
        chip_ = &Plug(Chip(family));
        board_ = InitBoard();
        EXPECT_NE(board_, nullptr);
        // Test surfaces are placed from the middle of card memory upwards.
        if (board_) next_ = reinterpret_cast<UBYTE *>(board_->MemoryBase) + board_->MemorySize / 2;
        return board_;
    }
    // Builds one surface twice, in main and in card memory, with identical bytes. If the
    // allocation fails the Pair comes back with a null bm and next_ has not moved, so callers
    // check bm before using the rest.
    Pair Make(LONG w, LONG h, ULONG format, ULONG seed) {
        Pair p;
        p.bm = vc_->AllocBitMapTags(nullptr, w, h, kFormatTag, format, TAG_DONE);
        EXPECT_NE(p.bm, nullptr);
        if (!p.bm) return p;
        // A repeatable pattern that differs by seed and covers the row padding too. Multiplication
        // binds before the exclusive or: with seed 1, byte 0 is 29, and byte 8 is (424 + 29) ^ 7 =
        // 450, stored as 194.
        for (ULONG i = 0; i < p.Bytes(); i++) p.bm->Planes[1][i] = UBYTE((i * 53 + seed * 29) ^ (i >> 3) * 7);
        p.card = next_;
        // Rounds the size up to 4096 so that each surface starts a whole number of 4096-byte steps
        // after the previous one: 512 bytes advance next_ by 4096.
        next_ += (p.Bytes() + 4095) & ~4095u;
        p.rec.surface.address = p.card;
        p.rec.surface.bytesPerRow = p.bm->BytesPerRow;
        p.rec.surface.pixelFormat = format;
        p.rec.widthPixels = UWORD(w);
        p.rec.heightRows = UWORD(h);
        Load(p);
        return p;
    }
    // Copies one way only, main to card. A test that edits the main copy after Make has to call
    // this again, or the two compositors start from different pixels.
    void Load(Pair &p) { memcpy(p.card, p.bm->Planes[1], p.Bytes()); }
    // Calls the board's slot directly, with both the bitmaps and their card records. The tags are
    // taken by value so the terminator can be added without changing the caller's list, which
    // Match passes on to Software afterwards. The tests expect 0 for a request dealt with and 3
    // for one left to the software.
    ULONG Hook(ULONG op, Pair &src, Pair &dst, Pair *mask, Pair *destAlpha, std::vector<TagItem> tags) {
        tags.push_back({TAG_DONE, 0});
        return Call<ULONG>(board_, kCompositeSlot, op, src.bm, dst.bm, &src.rec, &dst.rec, mask ? &mask->rec : nullptr,
                           destAlpha ? &destAlpha->rec : nullptr, static_cast<const TagItem *>(tags.data()));
    }
    // Runs the same request on the main-memory bitmaps. The software-only bit has to be merged
    // into a kFlags item that is already there, because the variants carry their own bits in it:
    // 0x10 becomes 0x90. Only when there is none is a new item added.
    ULONG Software(ULONG op, Pair &src, Pair &dst, std::vector<TagItem> tags) {
        bool flagged = false;
        for (TagItem &t : tags)
            if (t.ti_Tag == kFlags) t.ti_Data |= kSoftwareOnly, flagged = true;
        if (!flagged) tags.push_back({kFlags, kSoftwareOnly});
        tags.push_back({TAG_DONE, 0});
        return gfx_->CompositeTagList(op, src.bm, dst.bm, tags.data());
    }
    // Largest channel difference between the board's destination and the software's.
    int Difference(const Pair &dst, std::string &where) {
        const ULONG format = dst.rec.surface.pixelFormat;
        // Everything except RGB16 is read as four bytes a pixel, so this suits only the 16-bit and
        // 32-bit destinations used here.
        const ULONG bpp = format == PIXFMT_RGB16 ? 2 : 4;
        int worst = 0;
        // Rows come from the bitmap but the width from the record, so padding at the end of a row
        // is never compared.
        for (LONG y = 0; y < dst.bm->Rows; y++)
            for (LONG x = 0; x < dst.rec.widthPixels; x++) {
                const UBYTE *a = dst.card + y * dst.bm->BytesPerRow + x * bpp;
                const UBYTE *b = dst.bm->Planes[1] + y * dst.bm->BytesPerRow + x * bpp;
                int channels[4][2];
                int n = 0;
                if (bpp == 2) {
                    // The two bytes are joined high byte first, whatever the byte order of the
                    // host. Red and blue then have steps of 8 and green steps of 4 in the 8-bit
                    // scale.
                    const ULONG va = ULONG(a[0]) << 8 | a[1], vb = ULONG(b[0]) << 8 | b[1];
                    // In units of the channel's own steps, scaled to 8 bits.
                    channels[n][0] = int(va >> 11) << 3, channels[n++][1] = int(vb >> 11) << 3;
                    channels[n][0] = int((va >> 5) & 63) << 2, channels[n++][1] = int((vb >> 5) & 63) << 2;
                    channels[n][0] = int(va & 31) << 3, channels[n++][1] = int(vb & 31) << 3;
                } else {
                    for (int k = 0; k < 4; k++) channels[n][0] = a[k], channels[n++][1] = b[k];
                }
                // For 16-bit pixels a difference of up to 8 counts as 1, as a single red step of 8
                // would otherwise exceed the tolerance of 6. Two red steps (16) or three green
                // steps (12) keep their size and fail; two green steps (8) still pass.
                for (int k = 0; k < n; k++) {
                    int d = channels[k][0] - channels[k][1];
                    if (d < 0) d = -d;
                    // A 16-bit channel may round across one step of its own.
                    if (bpp == 2 && d <= 8) d = d ? 1 : 0;
                    // The strict comparison keeps the first pixel that reached the worst value. If
                    // nothing differs, the location string stays empty. For 32-bit formats the
                    // channel number is the byte offset within the pixel, whatever the format
                    // calls it.
                    if (d > worst) {
                        worst = d;
                        where = std::to_string(x) + "," + std::to_string(y) + " channel " + std::to_string(k);
                    }
                }
            }
        return worst;
    }
    // Every operator 1-12 on each destination format and variant, through the board and
    // in software, from the same pixels.
    void Match(RadeonFamily family);
    // Returned by reference to the queue's own list. Tests note its size before a request and look
    // only at what was added after that mark.
    const std::vector<QueuePacket> &Packets() { return chip_->Queue().Packets(); }

    Graphics gfx_;
    RadeonChip *chip_ = nullptr;
    BoardContext *board_ = nullptr;
    // Where the next surface goes in card memory. Make only moves it forward; tests set it back
    // for each case so that the same memory is used again.
    UBYTE *next_ = nullptr;
};

struct Variant {
    const char *what;
    std::vector<TagItem> tags;
    ULONG sourceFormat = PIXFMT_ARGB32;
    // The addresses of these bitmaps are known only once Match has made them, so the table holds
    // flags and Match adds the kMaskMap and kDestAlphaMap tags itself.
    bool mask = false, destAlphaMap = false;
    bool destAlphaTag = false; // declined on a destination that stores no alpha
};

// Alphas are 16.16 fixed point, so 0x6000 is 0.375. In the placed and clipped entry, the 16x8
// source at (3,-2) meets the clip of columns 1 to 11 and rows 1 to 5, which leaves columns 3 to 11
// of rows 1 to 5. The source part entry covers columns 4 to 12 and rows 2 to 6. Both leave pixels
// around the rectangle that must not change.
const Variant kVariants[] = {
    {"plain", {}},
    {"source alpha 0.5", {{kSourceAlpha, 0x8000}}},
    {"source alpha 0.375 on an RGB16 source", {{kSourceAlpha, 0x6000}}, PIXFMT_RGB16},
    {"the source's alpha replaced by 0.75", {{kSourceAlpha, 0xC000}, {kFlags, 0x1}}},
    {"BGRA32 source", {}, PIXFMT_BGRA32},
    {"CLUT8 mask over an opaque source", {}, PIXFMT_RGB16, true},
    {"mask and source alpha 0.25", {{kSourceAlpha, 0x4000}}, PIXFMT_RGB16, true},
    {"destination alpha ignored", {{kFlags, 0x10}}},
    {"destination alpha 0.5", {{kDestAlpha, 0x8000}}, PIXFMT_ARGB32, false, false, true},
    {"destination alpha set to 0.25", {{kDestAlpha, 0x4000}, {kFlags, 0x2}}, PIXFMT_ARGB32, false, false, true},
    {"destination alpha from a bitmap", {}, PIXFMT_ARGB32, false, true, true},
    {"placed and clipped", {{kDestX, 3}, {kDestY, ULONG(-2)}, {kClipX, 1}, {kClipY, 1}, {kClipWidth, 11}, {kClipHeight, 5}}},
    {"source part", {{kSourceX, 2}, {kSourceY, 1}, {kSourceWidth, 9}, {kSourceHeight, 5}, {kDestX, 4}, {kDestY, 2}}},
};

// Goes through 3 destination formats, 13 variants and 12 operators, 468 cases. Each case makes
// fresh surfaces, lets the board draw into the card copy, then the software into the main copy,
// and compares the two.
void CompositeTest::Match(RadeonFamily family) {
    ASSERT_NE(Bring(family), nullptr);
    ASSERT_NE(board_->CompositeHook, nullptr) << "the board composites through its 3D engine";
    UBYTE *const base = next_;
    int worst = 0;
    for (ULONG destFormat : {ULONG(PIXFMT_ARGB32), ULONG(PIXFMT_RGB16), ULONG(PIXFMT_BGRA32)})
        for (const Variant &v : kVariants)
            for (ULONG op = 1; op <= 12; op++) {
                SCOPED_TRACE(std::string(v.what) + ", operator " + std::to_string(op) + ", destination format " +
                             std::to_string(destFormat));
                // Every case starts at the same card address, so the memory needed does not grow
                // with the number of cases.
                next_ = base;
                // The offsets 0, 40, 80 and 120 keep the seeds of the four possible surfaces apart
                // for operators 1 to 12, so source, destination, mask and alpha map never share a
                // seed.
                Pair src = Make(kW, kH, v.sourceFormat, op), dst = Make(kW, kH, destFormat, op + 40);
                Pair mask, destAlpha;
                std::vector<TagItem> tags = v.tags;
                if (v.mask) {
                    mask = Make(kW, kH, PIXFMT_CLUT8, op + 80);
                    tags.push_back({kMaskMap, ULONG(uintptr_t(mask.bm))});
                }
                if (v.destAlphaMap) {
                    destAlpha = Make(kW, kH, PIXFMT_CLUT8, op + 120);
                    tags.push_back({kDestAlphaMap, ULONG(uintptr_t(destAlpha.bm))});
                }
                ASSERT_TRUE(src.bm && dst.bm);
                // Make has just copied the main pixels to the card, so this one snapshot serves as
                // the starting state of both destinations in the checks below.
                const std::vector<UBYTE> before(dst.card, dst.card + dst.Bytes());
                const ULONG hook = Hook(op, src, dst, v.mask ? &mask : nullptr, v.destAlphaMap ? &destAlpha : nullptr, tags);
                // RGB16 has no alpha channel for the destination alpha tags to act on, so on that
                // format the three variants marked destAlphaTag must come back with 3.
                const bool declined = v.destAlphaTag && destFormat == PIXFMT_RGB16;
                ASSERT_EQ(hook, declined ? 3u : 0u);
                if (declined) {
                    // A declined request must leave the card pixels as they were, because the
                    // software would composite from them.
                    EXPECT_EQ(std::vector<UBYTE>(dst.card, dst.card + dst.Bytes()), before);
                    for (Pair *p : {&src, &dst, &mask, &destAlpha})
                        if (p->bm) vc_->FreeBitMapTags(nullptr, p->bm, TAG_DONE);
                    continue;
                }
                ASSERT_EQ(Software(op, src, dst, tags), 0u);
                // The board changed the destination exactly when the software did.
                const bool boardDrew = std::vector<UBYTE>(dst.card, dst.card + dst.Bytes()) != before;
                const bool softwareDrew = std::vector<UBYTE>(dst.bm->Planes[1], dst.bm->Planes[1] + dst.Bytes()) != before;
                // Checked apart from the tolerance: a change of 6 or less made by one side alone
                // would get past Difference.
                EXPECT_EQ(boardDrew, softwareDrew);
                std::string where;
                const int d = Difference(dst, where);
                EXPECT_LE(d, kTolerance) << "at " << where;
                worst = d > worst ? d : worst;
                // Unused mask and destAlpha pairs still have a null bm and are skipped.
                for (Pair *p : {&src, &dst, &mask, &destAlpha})
                    if (p->bm) vc_->FreeBitMapTags(nullptr, p->bm, TAG_DONE);
                // The EXPECT checks only record a failure and carry on, so this ends the run at
                // the first bad case, once its bitmaps are freed, instead of repeating one fault
                // through hundreds of cases.
                if (HasFailure()) return;
            }
    // Written to the test report only when all cases have passed, so the value is at most 6. It
    // shows how much of the tolerance is really used.
    RecordProperty("worst_channel_difference", worst);
}

TEST_F(CompositeTest, R100MatchesTheSoftwareCompositorForEveryOperator) { Match(RadeonFamily::R100); }
TEST_F(CompositeTest, R200MatchesTheSoftwareCompositorForEveryOperator) { Match(RadeonFamily::R200); }

// Scaled compositing with nearest sampling: the source is stretched over the scaled
// rectangle with texel coordinates from the source's first texel to its last plus the
// chip's bias (0.9 on R100, 0.8 on R200), so pixel i of W shows texel
// floor((width - 1 + bias) x (i + 1/2) / W) of each side. Opaque texels, each its own
// colour, copied (operator 1) onto a destination whose alpha is left alone.
class CompositeScaledTest : public CompositeTest {
protected:
    void Run(RadeonFamily family) {
        ASSERT_NE(Bring(family), nullptr);
        const double bias = family == RadeonFamily::R100 ? 0.9 : 0.8;
        struct Scale {
            ULONG x, y; // 16.16
            LONG w, h;  // the scaled size
        };
        // The sizes follow from the 16x8 source: 0x18000 is 1.5, giving 24 columns, and 0x28000 is
        // 2.5, giving 20 rows. Both fit in the 48x24 destination with rows left over, where stray
        // drawing would show.
        for (const Scale &sc : {Scale{0x18000, 0x10000, 24, 8}, Scale{0x30000, 0x28000, 48, 20}}) {
            SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h));
            next_ = reinterpret_cast<UBYTE *>(board_->MemoryBase) + board_->MemorySize / 2;
            Pair src = Make(kW, kH, PIXFMT_ARGB32, 1), dst = Make(48, 24, PIXFMT_ARGB32, 2);
            ASSERT_TRUE(src.bm && dst.bm);
            auto texel = [&](LONG x, LONG y) { return src.bm->Planes[1] + y * src.bm->BytesPerRow + 4 * x; };
            for (LONG y = 0; y < kH; y++)
                for (LONG x = 0; x < kW; x++) {
                    UBYTE *t = texel(x, y);
                    // Red gives the column and green the row, so a wrong texel can be read off a
                    // failure message: red 0x33 is 51 = 16 x 3 + 3, column 3. Alpha is full so
                    // that the source is opaque.
                    t[0] = 0xFF, t[1] = UBYTE(16 * x + 3), t[2] = UBYTE(32 * y + 5), t[3] = UBYTE(x * 7 ^ y * 29);
                }
            // Until this copy the card still holds the pattern from Make.
            Load(src);
            const std::vector<UBYTE> before(dst.card, dst.card + dst.Bytes());
            // Flag 0x10 leaves the destination's alpha alone, which is why the expected pixel
            // below keeps its old first byte.
            ASSERT_EQ(Hook(1, src, dst, nullptr, nullptr, {{kScaleX, sc.x}, {kScaleY, sc.y}, {kFlags, 0x10}}), 0u);
            Call(board_, BOARD_WAIT_BLITTER_IDLE);
            ULONG wrong = 0;
            for (LONG y = 0; y < dst.bm->Rows; y++)
                for (LONG x = 0; x < 48; x++) {
                    const UBYTE *got = dst.card + y * dst.bm->BytesPerRow + 4 * x;
                    const UBYTE *old = before.data() + y * dst.bm->BytesPerRow + 4 * x;
                    // Starts as the old pixel, so everything outside the scaled rectangle, and the
                    // alpha inside it, is expected to be untouched.
                    UBYTE want[4] = {old[0], old[1], old[2], old[3]};
                    if (x < sc.w && y < sc.h) {
                        // The bias decides real pixels. On R100 with 24 columns, pixel 1 gives
                        // 15.9 x 1.5 / 24 = 0.99 and shows texel 0, where a plain 16 x 1.5 / 24
                        // would give texel 1. The last pixel gives 15.9 x 23.5 / 24 = 15.57, texel
                        // 15, so the index stays inside the source.
                        const LONG tx = LONG(std::floor((kW - 1 + bias) * (x + 0.5) / sc.w));
                        const LONG ty = LONG(std::floor((kH - 1 + bias) * (y + 0.5) / sc.h));
                        memcpy(want + 1, texel(tx, ty) + 1, 3);
                    }
                    // Every mismatch is counted but only the first four are printed. The message
                    // shows the three colour bytes, so two equal colours in it mean that the alpha
                    // byte differed.
                    if (memcmp(got, want, 4) && wrong++ < 4)
                        ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << (ULONG(got[1]) << 16 | got[2] << 8 | got[3])
                                      << ", the texel's " << (ULONG(want[1]) << 16 | want[2] << 8 | want[3]);
                }
            EXPECT_EQ(wrong, 0u);
            vc_->FreeBitMapTags(nullptr, src.bm, TAG_DONE);
            vc_->FreeBitMapTags(nullptr, dst.bm, TAG_DONE);
        }
    }
};

TEST_F(CompositeScaledTest, R100) { Run(RadeonFamily::R100); }
TEST_F(CompositeScaledTest, R200) { Run(RadeonFamily::R200); }

// Triangle mode: two triangles over the whole destination, with the texel coordinates a
// rectangle gets, give the software's rectangle, destination pass included.
class CompositeTriangleTest : public CompositeTest {
protected:
    void Run(RadeonFamily family) {
        ASSERT_NE(Bring(family), nullptr);
        auto *v = static_cast<float *>(IExec->AllocVec(4 * 5 * sizeof(float), MEMF_SHARED));
        auto *index = static_cast<UWORD *>(IExec->AllocVec(6 * sizeof(UWORD), MEMF_SHARED));
        ASSERT_TRUE(v && index);
        const float e = family == RadeonFamily::R100 ? 0.9f : 0.8f;
        // Each vertex is x, y, the two texel coordinates and a fifth value of 1. On R100 the right
        // edge has texel coordinate 15 + 0.9 = 15.9, the same span that the scaled test works
        // with.
        const float corners[4][5] = {{0, 0, 0, 0, 1}, {kW, 0, kW - 1 + e, 0, 1}, {0, kH, 0, kH - 1 + e, 1},
                                     {kW, kH, kW - 1 + e, kH - 1 + e, 1}};
        memcpy(v, corners, sizeof corners);
        // The triangles 0-1-2 and 1-2-3 share the diagonal from corner 1 to corner 2 and together
        // cover the 16x8 rectangle.
        const UWORD order[6] = {0, 1, 2, 1, 2, 3};
        memcpy(index, order, sizeof order);
        for (ULONG op : {3u, 9u, 11u}) {
            SCOPED_TRACE(op);
            next_ = reinterpret_cast<UBYTE *>(board_->MemoryBase) + board_->MemorySize / 2;
            Pair src = Make(kW, kH, PIXFMT_ARGB32, op), dst = Make(kW, kH, PIXFMT_ARGB32, op + 40);
            ASSERT_EQ(Hook(op, src, dst, nullptr, nullptr,
                           {{kVertices, ULONG(uintptr_t(v))}, {kIndices, ULONG(uintptr_t(index))}, {kTriangleCount, 2},
                            {kSourceAlpha, 0xC000}}),
                      0u);
            // The software gets no vertices and composites its default rectangle, the whole source
            // at the origin, which is the area the two triangles cover.
            ASSERT_EQ(Software(op, src, dst, {{kSourceAlpha, 0xC000}}), 0u);
            std::string where;
            EXPECT_LE(Difference(dst, where), kTolerance) << "at " << where;
            vc_->FreeBitMapTags(nullptr, src.bm, TAG_DONE);
            vc_->FreeBitMapTags(nullptr, dst.bm, TAG_DONE);
        }
        IExec->FreeVec(index);
        IExec->FreeVec(v);
    }
};

TEST_F(CompositeTriangleTest, R100) { Run(RadeonFamily::R100); }
TEST_F(CompositeTriangleTest, R200) { Run(RadeonFamily::R200); }

// A record in card memory without a main-memory twin, for requests only the board sees.
BoardBitMap CardRecord(UBYTE *at, ULONG format, LONG w, LONG h, LONG bytesPerRow) {
    // Fields not set below stay zero. Nothing is written to card memory; the record only describes
    // it.
    BoardBitMap r{};
    r.surface.address = at;
    r.surface.bytesPerRow = bytesPerRow;
    r.surface.pixelFormat = format;
    r.widthPixels = UWORD(w);
    r.heightRows = UWORD(h);
    return r;
}

// The draw packets (opcodes 0x29 and 0x35) sent since a mark.
std::vector<const QueuePacket *> Draws(const std::vector<QueuePacket> &all, size_t from) {
    // The result points into the queue's own vector, so it must be used before another request
    // adds packets, which may move the elements. The starting index is a packet count noted before
    // the request.
    std::vector<const QueuePacket *> out;
    for (size_t i = from; i < all.size(); i++)
        if (all[i].type == 3 && (all[i].opcode == RADEON_OP_DRAW_IMMD || all[i].opcode == RADEON_OP_DRAW_IMMD_2))
            out.push_back(&all[i]);
    return out;
}

class CompositeRequestTest : public CompositeTest {
protected:
    // Unlike Hook, this passes no destination bitmap and no destination alpha record, and by
    // default no source bitmap, so the board has to work from the records alone. It adds the
    // terminator itself; callers leave TAG_DONE out.
    ULONG Ask(ULONG op, BoardBitMap *src, BoardBitMap *dst, std::vector<TagItem> tags, BoardBitMap *mask = nullptr,
              BitMap *sourceBitMap = nullptr) {
        tags.push_back({TAG_DONE, 0});
        return Call<ULONG>(board_, kCompositeSlot, op, sourceBitMap, static_cast<BitMap *>(nullptr), src, dst, mask,
                           static_cast<BoardBitMap *>(nullptr), static_cast<const TagItem *>(tags.data()));
    }
    // Requests on both families answered alike: code, and whether anything was drawn.
    void Declines(RadeonFamily family) {
        ASSERT_NE(Bring(family), nullptr);
        UBYTE *card = next_;
        // The records share addresses on purpose: the ABGR32 and RGBA32 ones lie over the normal
        // destination, and both wide ones start at one place. The expectations concern return
        // codes and packets, never pixels.
        BoardBitMap src = CardRecord(card, PIXFMT_ARGB32, 16, 8, 64);
        BoardBitMap dst = CardRecord(card + 0x10000, PIXFMT_ARGB32, 16, 8, 64);
        BoardBitMap wide = CardRecord(card + 0x20000, PIXFMT_RGB16, 2064, 1600, 4128);
        BoardBitMap wideAlpha = CardRecord(card + 0x20000, PIXFMT_ARGB32, 2064, 8, 8256);
        BoardBitMap abgr = CardRecord(card + 0x10000, PIXFMT_ABGR32, 16, 8, 64);
        BoardBitMap rgba = CardRecord(card + 0x10000, PIXFMT_RGBA32, 16, 8, 64);
        BoardBitMap yuv = CardRecord(card, 14, 16, 8, 64);
        float vertices[6] = {0, 0, 4, 0, 0, 4};
        // Expected codes are 6 for an operator out of range, 7 for vertices without a triangle
        // count, 3 for a request left to the software and 0 for one completed. Completed does not
        // mean drawn: with the source at x = 20 on a 16-wide destination there is nothing to draw,
        // so 0 goes with no packets.
        struct Case {
            const char *what;
            ULONG op;
            BoardBitMap *src, *dst;
            std::vector<TagItem> tags;
            ULONG result;
            ULONG draws;
        } cases[] = {
            {"operator 13", 13, &src, &dst, {}, 6, 0},
            {"no destination record", 3, &src, nullptr, {}, 3, 0},
            {"no source record", 3, nullptr, &dst, {}, 3, 0},
            {"triangles without a count", 3, &src, &dst, {{kVertices, ULONG(uintptr_t(vertices))}}, 7, 0},
            {"a rectangle reaching x = 2048", 3, &src, &wide, {{kDestX, 2032}}, 3, 0},
            {"a rectangle ending at x = 2047", 3, &src, &wide, {{kDestX, 2031}}, 0, 1},
            {"a rectangle reaching y = 1536", 3, &src, &wide, {{kDestY, 1528}}, 3, 0},
            // Declined before the destination pass, which the software would repeat.
            {"a rectangle reaching x = 2048 on a destination with alpha", 3, &src, &wideAlpha, {{kDestX, 2032}}, 3, 0},
            // ABGR32 would be written in BGRA order: left to the software, like RGBA32.
            {"ABGR32 destination", 3, &src, &abgr, {}, 3, 0},
            {"RGBA32 destination", 3, &src, &rgba, {}, 3, 0},
            {"YUV source onto a destination with alpha", 3, &yuv, &dst, {}, 3, 0},
            {"source wholly outside the clip, destination with alpha", 3, &src, &dst,
             {{kDestX, 20}}, 0, 0},
            {"negative source width", 3, &src, &dst, {{kSourceWidth, ULONG(-4)}}, 3, 0},
            {"zero scale", 3, &src, &dst, {{kScaleX, 0}}, 3, 0},
        };
        for (Case &c : cases) {
            SCOPED_TRACE(c.what);
            const size_t mark = Packets().size();
            EXPECT_EQ(Ask(c.op, c.src, c.dst, c.tags), c.result);
            // The draw count matters as much as the code: a declined request that had already sent
            // a packet would leave the destination partly composited. The accepted RGB16 case
            // gives exactly one draw, as that format stores no alpha and needs no destination
            // pass.
            EXPECT_EQ(Draws(Packets(), mark).size(), c.draws);
        }
    }
};

TEST_F(CompositeRequestTest, R100DeclinesWhatItCannotDraw) { Declines(RadeonFamily::R100); }
TEST_F(CompositeRequestTest, R200DeclinesWhatItCannotDraw) { Declines(RadeonFamily::R200); }

// An R300-class board has its command-processor record but no compositing routine.
TEST_F(CompositeRequestTest, AnR300BoardGetsNoCompositing) {
    ASSERT_NE(Bring(RadeonFamily::R300), nullptr);
    EXPECT_NE(board_->ChipData[14], 0u);
    EXPECT_EQ(board_->CompositeHook, nullptr);
}

// Destination and texture limits, by family: the R200's colour buffer needs a width that
// is a multiple of 8; textures up to 2048 texels a side and 1920 texels a row.
TEST_F(CompositeRequestTest, SurfaceLimitsAndTheAlignmentWarning) {
    ASSERT_NE(Bring(RadeonFamily::R200), nullptr);
    UBYTE *card = next_;
    // Both records have the same 1280-byte rows, so only the width separates the accepted case
    // from the refused one.
    BoardBitMap dst640 = CardRecord(card, PIXFMT_RGB16, 640, 4, 1280), dst636 = CardRecord(card, PIXFMT_RGB16, 636, 4, 1280);
    BoardBitMap src = CardRecord(card + 0x100000, PIXFMT_ARGB32, 16, 4, 64);
    const size_t mark = Packets().size();
    EXPECT_EQ(Ask(3, &src, &dst640, {}), 0u);
    const auto draws = Draws(Packets(), mark);
    ASSERT_EQ(draws.size(), 1u);
    // The pitch is in pixels, not bytes: 1280 bytes at 2 a pixel are 640. The draws have to be
    // read here, before the next request adds to the queue.
    EXPECT_EQ(chip_->ValueAt(*draws[0], RADEON_RB3D_COLORPITCH), 640u);
    EXPECT_EQ(chip_->ValueAt(*draws[0], RADEON_RB3D_CNTL) & 0x3C00, 0x1000u);
    EXPECT_EQ(Ask(3, &src, &dst636, {}), 3u) << "636 is no multiple of 8";

    struct Case {
        LONG w, h, bytesPerRow;
        ULONG result;
        bool warned;
    } textures[] = {{2049, 16, 8196, 3, false}, {2048, 16, 8192, 3, false}, {1000, 16, 4000, 0, false},
                    {1000, 16, 4004, 0, true}};
    UWORD firstWord = 4004;
    for (const Case &c : textures) {
        SCOPED_TRACE(c.bytesPerRow);
        BoardBitMap tex = CardRecord(card + 0x200000, PIXFMT_ARGB32, c.w, c.h, c.bytesPerRow);
        // A BitMap begins with its UWORD BytesPerRow, and this word is all that backs the pointer
        // handed over as the source bitmap. It is kept equal to the record's row size.
        firstWord = UWORD(c.bytesPerRow);
        tavro::DebugCapture(true);
        // Throws away earlier output, so the text searched below comes from this request alone.
        tavro::DebugTake();
        EXPECT_EQ(Ask(3, &tex, &dst640, {}, nullptr, reinterpret_cast<BitMap *>(&firstWord)), c.result);
        const std::string log = tavro::DebugTake();
        tavro::DebugCapture(false);
        EXPECT_EQ(log.find("warning: bitmap alignment " + std::to_string(c.bytesPerRow) + " is invalid") !=
                      std::string::npos,
                  c.warned)
            << log;
    }
}

TEST_F(CompositeRequestTest, R100AcceptsADestinationWidthTheR200Refuses) {
    ASSERT_NE(Bring(RadeonFamily::R100), nullptr);
    BoardBitMap dst = CardRecord(next_, PIXFMT_RGB16, 636, 4, 1280), src = CardRecord(next_ + 0x100000, PIXFMT_ARGB32, 16, 4, 64);
    EXPECT_EQ(Ask(3, &src, &dst, {}), 0u);
}

// The packets of a rectangle: the R200 fan of one or two coordinate sets, the R100 pair
// of indexed triangles; the scale, the clip, the stages and the constant colour in force
// at the draw. The destination stores no alpha, so the main pass is the only draw.
struct RectangleCase {
    const char *what;
    std::vector<TagItem> tags;
    bool mask;
    // The packet's header, vertex format and control word. The vertex format is checked on R100
    // only, so the R200 entries hold 0.
    ULONG header, format, control;
    float xRight;
    // The constant colour, and the number of blend stages. The cases show that giving kSourceAlpha
    // brings the second stage even at 0x10000, full strength.
    ULONG solid, stages;
};

class RectanglePacketTest : public CompositeRequestTest {
protected:
    void Run(RadeonFamily family) {
        ASSERT_NE(Bring(family), nullptr);
        const bool r100 = family == RadeonFamily::R100;
        UBYTE *card = next_;
        BoardBitMap src = CardRecord(card, PIXFMT_ARGB32, 64, 32, 256), mask = CardRecord(card + 0x8000, PIXFMT_CLUT8, 64, 32, 64);
        BoardBitMap dst = CardRecord(card + 0x10000, PIXFMT_RGB16, 200, 100, 400);
        BitMap *maskBm = reinterpret_cast<BitMap *>(card + 0x8000);
        // The header's count field is the data words less one. A vertex has 2 position words and 3
        // for each coordinate set. One set gives 1 + 4 x 5 = 21 words, count 0x14; two give 1 + 4
        // x 8 = 33, count 0x20. The control word's upper half is the vertex count, 4. The right
        // edges are 10 + 37 = 47, 10 + 18 = 28 with 18.5 cut down, and 10 + 64 = 74 for the full
        // source width.
        const RectangleCase r200[] = {
            {"exact width at scale one, source alpha one", {{kSourceWidth, 37}, {kScaleX, 0x10000}, {kSourceAlpha, 0x10000}},
             false, 0xC0143500, 0, 0x00040035, 47, 0xFF000000, 2},
            {"half width at 0x8000, truncated", {{kSourceWidth, 37}, {kScaleX, 0x8000}, {kSourceAlpha, 0x8000}}, false,
             0xC0143500, 0, 0x00040035, 28, 0x80000000, 2},
            {"two coordinate sets with a mask", {{kMaskMap, ULONG(uintptr_t(maskBm))}}, true, 0xC0203500, 0, 0x00040035,
             74, 0xFFFFFFFF, 1},
        };
        // R100 sends six vertices and a vertex format word as well: 2 + 6 x 5 = 32 words, count
        // 0x1F, or 2 + 6 x 8 = 50 with a mask, count 0x31.
        const RectangleCase r100cases[] = {
            {"exact width at scale one, source alpha one", {{kSourceWidth, 37}, {kScaleX, 0x10000}, {kSourceAlpha, 0x10000}},
             false, 0xC01F2900, 0x81, 0x000601F4, 47, 0xFF000000, 2},
            {"half width at 0x8000, truncated", {{kSourceWidth, 37}, {kScaleX, 0x8000}, {kSourceAlpha, 0x8000}}, false,
             0xC01F2900, 0x81, 0x000601F4, 28, 0x80000000, 2},
            {"two coordinate sets with a mask", {{kMaskMap, ULONG(uintptr_t(maskBm))}}, true, 0xC0312900, 0x381,
             0x000601F4, 74, 0xFFFFFFFF, 1},
        };
        // Both tables need the same number of entries. With different lengths the conditional
        // would yield a pointer instead of an array, and the loop would not compile.
        for (const RectangleCase &c : r100 ? r100cases : r200) {
            SCOPED_TRACE(c.what);
            std::vector<TagItem> tags = c.tags;
            tags.insert(tags.end(), {{kClipX, 10}, {kClipY, 20}, {kClipWidth, 100}, {kClipHeight, 50}, {kDestX, 10},
                                     {kDestY, 20}});
            const size_t mark = Packets().size();
            // No source bitmap is passed, yet the mask case expects both coordinate sets. In
            // triangle mode a missing source bitmap changes the default vertex format instead.
            ASSERT_EQ(Ask(3, &src, &dst, tags, c.mask ? &mask : nullptr), 0u);
            const auto draws = Draws(Packets(), mark);
            ASSERT_EQ(draws.size(), 1u);
            const QueuePacket &p = *draws[0];
            EXPECT_EQ(p.header, c.header);
            EXPECT_EQ(p.control, c.control);
            if (r100) {
                EXPECT_EQ(p.vertexFormat, c.format);
            }
            // The right edge: the fan's third corner (R200), the second vertex (R100).
            EXPECT_EQ(p.VertexFloat(r100 ? 1 : 2, 0), c.xRight);
            EXPECT_EQ(chip_->ValueAt(p, RADEON_RE_SOLID_COLOR), c.solid);
            // Each register packs y above x, and the second holds the last row and column
            // included: 20 + 50 - 1 = 69 (0x45) and 10 + 100 - 1 = 109 (0x6D).
            EXPECT_EQ(chip_->ValueAt(p, RADEON_RE_TOP_LEFT), 0x0014000Au);
            EXPECT_EQ(chip_->ValueAt(p, RADEON_RE_WIDTH_HEIGHT), 0x0045006Du);
            if (r100) {
                // Bits 12 and 13 enable the two blend stages and bit 1 the scissor, without which
                // the clip registers above would have no effect. The next check reads the texture
                // enables from bit 4 up: 3 means source and mask.
                EXPECT_EQ(chip_->ValueAt(p, RADEON_PP_CNTL) & 0xF002, c.stages == 2 ? 0x3002u : 0x1002u);
                EXPECT_EQ((chip_->ValueAt(p, RADEON_PP_CNTL) >> 4) & 0xF, c.mask ? 3u : 1u);
            } else {
                EXPECT_EQ(chip_->ValueAt(p, RADEON_R200_RE_CNTL) & 2, 2u);
                EXPECT_EQ(chip_->ValueAt(p, RADEON_R200_PP_CNTL) & 0x7F800, c.stages == 2 ? 0x3000u : 0x1000u);
                // Three bits a coordinate set give its number of components: 3 is one set of
                // three, and 27 = 3 + (3 << 3) is two.
                EXPECT_EQ(chip_->ValueAt(p, RADEON_SE_VTX_FMT_1), c.mask ? 27u : 3u);
                // The blend-stage group went out with its header for the stages used.
                bool stagesSent = false;
                // Four registers a stage, with the count stored less one: two stages give 7 << 16
                // | 0x0BC0. The search starts at the mark so that an earlier case's packet cannot
                // satisfy it.
                for (size_t i = mark; i < Packets().size(); i++)
                    stagesSent |= Packets()[i].type == 0 && Packets()[i].header == ((4 * c.stages - 1) << 16 | 0x0BC0);
                EXPECT_TRUE(stagesSent);
            }
        }
    }
};

TEST_F(RectanglePacketTest, R100) { Run(RadeonFamily::R100); }
TEST_F(RectanglePacketTest, R200) { Run(RadeonFamily::R200); }

// Triangle mode: the caller's vertices in one list packet; the vertex format defaults by
// what is given; ten two-set triangles make the 242 words of the R200 packet.
class TrianglePacketTest : public CompositeRequestTest {
protected:
    void Run(RadeonFamily family) {
        ASSERT_NE(Bring(family), nullptr);
        const bool r100 = family == RadeonFamily::R100;
        UBYTE *card = next_;
        BoardBitMap src = CardRecord(card, PIXFMT_ARGB32, 64, 32, 256), mask = CardRecord(card + 0x8000, PIXFMT_CLUT8, 64, 32, 64);
        BoardBitMap dst = CardRecord(card + 0x10000, PIXFMT_RGB16, 200, 100, 400);
        // Room for 30 vertices of 8 floats, the largest list the cases send: ten triangles with
        // two coordinate sets.
        auto *vertices = static_cast<float *>(IExec->AllocVec(30 * 8 * sizeof(float), MEMF_SHARED));
        ASSERT_NE(vertices, nullptr);
        // Values from 0 to 49 keep all positions far below the 2048 limit and are exact as floats.
        for (ULONG i = 0; i < 30 * 8; i++) vertices[i] = float(i % 50);
        BitMap *maskBm = reinterpret_cast<BitMap *>(card + 0x8000), *srcBm = reinterpret_cast<BitMap *>(card);
        // The same word counts apply to lists. Ten two-set triangles on R200 are 1 + 30 x 8 = 241
        // words, count 0xF0. One triangle with the second set only is 1 + 3 x 5 = 16, count 0x0F,
        // and its format is 24, 3 << 3, with the first set empty. R100 adds one word for the
        // vertex format.
        struct Case {
            const char *what;
            std::vector<TagItem> tags;
            BitMap *sourceBitMap;
            ULONG header, control, fmt;
        } cases[] = {
            {"ten triangles of two sets", {{kVertexFormat, 0x6}, {kTriangleCount, 10}, {kMaskMap, ULONG(uintptr_t(maskBm))}},
             srcBm, r100 ? 0xC0F12900u : 0xC0F03500u, r100 ? 0x001E01F4u : 0x001E0034u, r100 ? 0x381u : 27u},
            {"a mask, no format, a source bitmap: both sets", {{kTriangleCount, 1}, {kMaskMap, ULONG(uintptr_t(maskBm))}},
             srcBm, r100 ? 0xC0192900u : 0xC0183500u, r100 ? 0x000301F4u : 0x00030034u, r100 ? 0x381u : 27u},
            {"a mask, no format, no source bitmap: the second set only", {{kTriangleCount, 1}, {kMaskMap, ULONG(uintptr_t(maskBm))}},
             nullptr, r100 ? 0xC0102900u : 0xC00F3500u, r100 ? 0x000301F4u : 0x00030034u, r100 ? 0x300u : 24u},
            {"one set", {{kTriangleCount, 2}}, srcBm, r100 ? 0xC01F2900u : 0xC01E3500u, r100 ? 0x000601F4u : 0x00060034u,
             r100 ? 0x81u : 3u},
        };
        for (Case &c : cases) {
            SCOPED_TRACE(c.what);
            std::vector<TagItem> tags = c.tags;
            tags.push_back({kVertices, ULONG(uintptr_t(vertices))});
            // The mask record goes along only when the case has the mask tag, so the tag list and
            // the records always agree.
            const bool withMask = std::any_of(tags.begin(), tags.end(), [](const TagItem &t) { return t.ti_Tag == kMaskMap; });
            const size_t mark = Packets().size();
            ASSERT_EQ(Ask(3, &src, &dst, tags, withMask ? &mask : nullptr, c.sourceBitMap), 0u);
            const auto draws = Draws(Packets(), mark);
            ASSERT_EQ(draws.size(), 1u);
            EXPECT_EQ(draws[0]->header, c.header);
            EXPECT_EQ(draws[0]->control, c.control);
            if (r100) {
                EXPECT_EQ(draws[0]->vertexFormat, c.fmt);
            } else {
                EXPECT_EQ(chip_->ValueAt(*draws[0], RADEON_SE_VTX_FMT_1), c.fmt);
            }
            // Compares whole packet lengths. The data plus its header word must equal the count
            // field plus 2, as that field is the data length less one: 241 + 1 = 0xF0 + 2.
            EXPECT_EQ(draws[0]->data.size() + 1, (RADEON_PACKET_COUNT(c.header) + 2));
        }
        // A list whose packet would pass 16384 data words is left to the software.
        std::vector<TagItem> big = {{kVertices, ULONG(uintptr_t(vertices))}, {kTriangleCount, 2000}, {TAG_DONE, 0}};
        // 2000 triangles of one set need 2000 x 3 x 5 = 30000 words, well past the limit. The
        // range stops before the list's own TAG_DONE because Ask adds one.
        EXPECT_EQ(Ask(3, &src, &dst, {big.begin(), big.end() - 1}, nullptr, reinterpret_cast<BitMap *>(card)), 3u);
        // Indices reaching past the memory that holds the vertices are refused.
        auto *indices = static_cast<UWORD *>(IExec->AllocVec(6, MEMF_SHARED));
        indices[0] = 0, indices[1] = 1, indices[2] = 60000;
        EXPECT_EQ(Ask(3, &src, &dst,
                      {{kVertices, ULONG(uintptr_t(vertices))}, {kIndices, ULONG(uintptr_t(indices))}, {kTriangleCount, 1}},
                      nullptr, reinterpret_cast<BitMap *>(card)),
                  3u);
        // Only this index changes between the two requests, so the refusal must come from the
        // range of the indices. Vertex 29 at 5 floats ends at float 149, inside the 240 allocated.
        indices[2] = 29;
        EXPECT_EQ(Ask(3, &src, &dst,
                      {{kVertices, ULONG(uintptr_t(vertices))}, {kIndices, ULONG(uintptr_t(indices))}, {kTriangleCount, 1}},
                      nullptr, reinterpret_cast<BitMap *>(card)),
                  0u);
        IExec->FreeVec(indices);
        IExec->FreeVec(vertices);
    }
};

TEST_F(TrianglePacketTest, R100) { Run(RadeonFamily::R100); }
TEST_F(TrianglePacketTest, R200) { Run(RadeonFamily::R200); }

} // namespace
} // namespace radeon2d_test
