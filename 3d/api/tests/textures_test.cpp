// Textures: allocation from tags, the mipmap levels the library generates by 2x2 box
// filtering (checked against averages worked out here), replaced levels, region updates,
// residency and what each call hands the driver.
#include "board3d_fixture.h"
#include <string.h>

namespace zelt3d_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture with an open library and one context. Its helpers allocate textures from tag lists and
// build log lines in the reference driver's format for comparison.
class Textures : public Board3DTest {
protected:
    void SetUp() override {
        Board3DTest::SetUp();
        Open();
        ctx_ = Create();
        ASSERT_NE(ctx_, nullptr);
        // Drops the lines written by opening the library and creating the context, so each test
        // compares only the calls it causes itself.
        TakeLog();
    }
    // The list is taken by value, so TAG_DONE is added to a copy and callers leave it out.
    Z3D_Texture *Alloc(std::vector<TagItem> tags, LONG *error = nullptr) {
        tags.push_back({TAG_DONE, 0});
        // 1 is neither success nor one of the negative error codes, so a code the library did not
        // write would show up in a comparison.
        LONG code = 1;
        Z3D_Texture *tex = z_->Z3D_AllocTexture(ctx_, &code, tags.data());
        if (error) *error = code;
        return tex;
    }
    // An 8-bit grey texture of these texels.
    Z3D_Texture *Grey(UBYTE *texels, ULONG w, ULONG h, std::vector<TagItem> more = {}) {
        std::vector<TagItem> tags = {{Z3DTEX_Image, ULONG(texels)}, {Z3DTEX_Format, Z3DTF_L8}, {Z3DTEX_Width, w},
                                     {Z3DTEX_Height, h}};
        // The extra tags follow the basic ones and must not repeat them; a repeated tag would
        // leave two values for one setting.
        tags.insert(tags.end(), more.begin(), more.end());
        return Alloc(tags);
    }
    // Every expected line starts with the driver's tag "a", the method and the context, followed
    // by the arguments as Arg prints them.
    std::string Call(const std::string &method, const std::string &rest = "") const {
        return "a " + method + " " + Hex(ctx_) + (rest.empty() ? "" : " " + rest);
    }
    Z3D_Context *ctx_ = nullptr;
};

// The 2x2 average of an 8-bit level, written out for the test (edges repeat).
std::vector<UBYTE> HalveGrey(const std::vector<UBYTE> &src, ULONG w, ULONG h) {
    // A side of one texel stays one, so a long texture goes on shrinking along its other side
    // only.
    const ULONG dw = w > 1 ? w / 2 : 1, dh = h > 1 ? h / 2 : 1;
    std::vector<UBYTE> out(dw * dh);
    for (ULONG y = 0; y < dh; y++)
        for (ULONG x = 0; x < dw; x++) {
            // Clamping the coordinates repeats the last row or column of a one-texel side. For a 1
            // x 2 level of {10, 30} the sum is 10 + 10 + 30 + 30 = 80, giving 20.
            auto at = [&](ULONG sx, ULONG sy) { return ULONG(src[std::min(sy, h - 1) * w + std::min(sx, w - 1)]); };
            const ULONG sum = at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1);
            // The shift rounds down: 255 + 255 + 255 + 254 = 1019 gives 254. The library's levels
            // are compared byte by byte, so rounding to nearest would fail.
            out[y * dw + x] = UBYTE(sum >> 2);
        }
    return out;
}

// Checks a complete chain on a texture that is not square, where the height reaches one texel two
// levels before the width.
TEST_F(Textures, AllMaskedLevelsOfA256By64TextureAreGeneratedDownToOneTexel) {
    std::vector<UBYTE> level(256 * 64);
    // i * 7 repeats every 256 texels, which is one row, so without the second term all rows would
    // be equal and a mix-up of rows would go unseen. i >> 8 is the row number.
    for (size_t i = 0; i < level.size(); i++) level[i] = UBYTE(i * 7 + (i >> 8) * 13);
    // Eight bits for the eight halvings from 256 down to 1.
    Z3D_Texture *tex = Grey(level.data(), 256, 64, {{Z3DTEX_MipMapMask, 0xFF}});
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->mipmapped, 1);
    EXPECT_EQ(tex->mipmapMask, 0xFFu);
    EXPECT_EQ(tex->widthLog2, 8u);
    EXPECT_EQ(tex->heightLog2, 6u);
    EXPECT_EQ(tex->bytesPerTexel, 1u);
    EXPECT_EQ(tex->rowBytes, 256u);
    // A format without a palette leaves its own format number in this field; a palette texture has
    // its palette pointer here.
    EXPECT_EQ(tex->palette, ULONG(Z3DTF_L8));
    const ULONG sizes[8][2] = {{128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
    ULONG w = 256, h = 64;
    for (int k = 0; k < 8; k++) {
        // Each level is worked out from the one before and not from level 0, because the rounding
        // of every step carries over. mipmaps[k] holds level k + 1.
        level = HalveGrey(level, w, h);
        w = sizes[k][0];
        h = sizes[k][1];
        ASSERT_EQ(level.size(), w * h);
        ASSERT_NE(tex->mipmaps[k], nullptr) << k;
        EXPECT_EQ(memcmp(tex->mipmaps[k], level.data(), level.size()), 0) << "level " << k + 1;
    }
    EXPECT_EQ(tex->mipmaps[8], nullptr);
    const std::string t = Hex(tex);
    // Allocation tells the driver about the levels first and then about filter, environment and
    // wrap, with defaults as no tags gave them. The 7 is the index of the last filled entry in
    // mipmaps.
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_UpdateTexture", t + " 0 7"), Call("Z3DDrv_SetTextureFilter", t + " 1 1"),
                                Call("Z3DDrv_SetTextureEnv", t + " 3 null"),
                                Call("Z3DDrv_SetTextureWrap", t + " 1 1 null")}));
}

TEST_F(Textures, EveryTexelFormatAveragesItsOwnChannels) {
    struct Case {
        // Formats that pack several channels into a texel need each channel summed alone. For the
        // R5G6B5 row, red and blue are 62 >> 2 = 15 and green is 126 >> 2 = 31, packed as 0x7BEF;
        // averaging whole 16-bit numbers would carry bits from one channel into the next.
        ULONG format;
        std::vector<UBYTE> texels; // a 2 x 2 level, big-endian texels
        // One texel, so its length is also the expected number of bytes per texel. Palette indices
        // are not averaged: {7, 8, 9, 10} gives the first, 7, where a mean would give 8.
        std::vector<UBYTE> expected;
    } cases[] = {
        {Z3DTF_CLUT8, {7, 8, 9, 10}, {7}},
        // The alpha bit survives only when all four have it.
        {Z3DTF_A1R5G5B5, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF}, {0x7F, 0xFF}},
        {Z3DTF_A1R5G5B5, {0x84, 0x21, 0x80, 0x00, 0x80, 0x00, 0x80, 0x00}, {0x80, 0x00}},
        {Z3DTF_R5G6B5, {0xF8, 0x00, 0x07, 0xE0, 0x00, 0x1F, 0xFF, 0xFF}, {0x7B, 0xEF}},
        {Z3DTF_R8G8B8, {10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33}, {11, 21, 31}},
        {Z3DTF_A4R4G4B4, {0xF0, 0x00, 0x0F, 0x00, 0x00, 0xF0, 0x00, 0x0F}, {0x33, 0x33}},
        {Z3DTF_A8R8G8B8, {0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF, 0, 0, 0, 0, 0xFF}, {0x3F, 0x3F, 0x3F, 0x3F}},
        {Z3DTF_R8G8B8A8, {0xFF, 0xFF, 1, 2, 0xFF, 0xFF, 3, 4, 0xFF, 0xFF, 5, 6, 0xFF, 0xFF, 7, 9}, {0xFF, 0xFF, 4, 5}},
        {Z3DTF_A8, {1, 2, 3, 4}, {2}},
        {Z3DTF_L8, {255, 255, 255, 254}, {254}},
        {Z3DTF_I8, {0, 0, 0, 3}, {0}},
        {Z3DTF_L8A8, {0x10, 0xFF, 0x20, 0xFF, 0x30, 0x00, 0x40, 0x01}, {0x28, 0x7F}},
    };
    // Only the palette format needs it, but it is passed for every case to keep the tag list the
    // same; its contents play no part in the levels.
    static UBYTE palette[256 * 4];
    for (const Case &c : cases) {
        Z3D_Texture *tex = Alloc({{Z3DTEX_Image, ULONG(c.texels.data())}, {Z3DTEX_Format, c.format}, {Z3DTEX_Width, 2},
                                  {Z3DTEX_Height, 2}, {Z3DTEX_Palette, ULONG(palette)}, {Z3DTEX_MipMapMask, 1}});
        ASSERT_NE(tex, nullptr) << c.format;
        EXPECT_EQ(tex->bytesPerTexel, c.expected.size()) << c.format;
        // A 2 x 2 texture has a single level below it, one texel in mipmaps[0].
        EXPECT_EQ(std::vector<UBYTE>(static_cast<UBYTE *>(tex->mipmaps[0]),
                                     static_cast<UBYTE *>(tex->mipmaps[0]) + c.expected.size()),
                  c.expected)
            << "format " << c.format;
        z_->Z3D_FreeTexture(ctx_, tex);
    }
    // A side of one texel repeats it: 1 x 2 gives the two texels' average.
    UBYTE column[2] = {10, 30};
    Z3D_Texture *tex = Grey(column, 1, 2, {{Z3DTEX_MipMapMask, 1}});
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(*static_cast<UBYTE *>(tex->mipmaps[0]), 20);
    EXPECT_EQ(tex->palette, ULONG(Z3DTF_L8));
}

TEST_F(Textures, MaskedAndGivenLevelsInterleave) {
    // The texture keeps pointers to the caller's levels instead of copies, as the comparisons with
    // given2x2 and given1x1 show, so these arrays must outlive it.
    static UBYTE level0[8 * 8], given2x2[4] = {40, 80, 120, 160}, given1x1[1] = {99};
    memset(level0, 100, sizeof(level0));
    // Each clear mask bit takes the next entry, and the null ends the array.
    APTR given[] = {given2x2, given1x1, nullptr};
    // Mask 0b101: level 1 made, level 2 the caller's, level 3 made from it, then the
    // caller's second level.
    Z3D_Texture *tex = Grey(level0, 8, 8, {{Z3DTEX_MipMapMask, 0x5}, {Z3DTEX_MipMaps, ULONG(given)}});
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(static_cast<UBYTE *>(tex->mipmaps[0])[0], 100);
    EXPECT_EQ(tex->mipmaps[1], given2x2);
    // 400 >> 2 = 100: the library averages the caller's level 2, not a level it would have made
    // itself.
    EXPECT_EQ(*static_cast<UBYTE *>(tex->mipmaps[2]), (40 + 80 + 120 + 160) >> 2);
    EXPECT_EQ(tex->mipmaps[3], given1x1);
    EXPECT_EQ(tex->mipmaps[4], nullptr);
    // The 3 is the index of the last filled entry, whether the library or the caller supplied it.
    EXPECT_EQ(TakeLog()[0], Call("Z3DDrv_UpdateTexture", Hex(tex) + " 0 3"));

    // Without a mask bit the array alone fills the levels, up to its NULL.
    Z3D_Texture *given0 = Grey(level0, 8, 8, {{Z3DTEX_MipMapMask, 0}, {Z3DTEX_MipMaps, ULONG(given)}});
    ASSERT_NE(given0, nullptr);
    EXPECT_EQ(given0->mipmaps[0], given2x2);
    EXPECT_EQ(given0->mipmaps[1], given1x1);
    // No bit set means the library made no level and so owns none of them.
    EXPECT_EQ(given0->mipmapMask, 0u);
    // Without the mask tag the array is not read: no levels.
    Z3D_Texture *plain = Grey(level0, 8, 8, {{Z3DTEX_MipMaps, ULONG(given)}});
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->mipmapped, 0);
    EXPECT_EQ(plain->mipmaps[0], nullptr);
}

TEST_F(Textures, MaskBitsPastTheOneTexelLevelLeaveTheCallersLevelsAlone) {
    // The walk ends at the 1 x 1 level; the caller's level taken after it is the
    // caller's, whatever the mask said, and freeing the texture leaves it alone.
    static UBYTE level0[4 * 4], callers[1] = {7};
    APTR given[] = {callers, nullptr};
    // The mask asks for far more levels than a 4 x 4 texture has room for.
    Z3D_Texture *tex = Grey(level0, 4, 4, {{Z3DTEX_MipMapMask, 0xFFFF}, {Z3DTEX_MipMaps, ULONG(given)}});
    ASSERT_NE(tex, nullptr);
    EXPECT_NE(tex->mipmaps[2], nullptr);
    EXPECT_EQ(tex->mipmaps[3], callers);
    // Of 0xFFFF only the bits for mipmaps[0] to mipmaps[2] remain. The caller's level sits at
    // index 3, whose bit must be clear because the mask marks what the library made.
    EXPECT_EQ(tex->mipmapMask, 0x7u) << "only the levels made are the library's";
    z_->Z3D_FreeTexture(ctx_, tex);
    EXPECT_EQ(callers[0], 7);
}

TEST_F(Textures, BadTagsAreRefusedWithTheirCodes) {
    static UBYTE texels[64 * 64 * 4];
    static UBYTE palette[1024];
    const ULONG image = ULONG(texels);
    // Codes are written as plain numbers here: -19 for a bad size, -2 for a missing or unusable
    // tag and -24 for a missing palette. 2^17 and 2^31 are powers of two and still refused, so the
    // size also has an upper limit. Mask 0x2 leaves bit 0 clear, so level 1 would have to come
    // from an array that is not given.
    struct Case {
        const char *what;
        std::vector<TagItem> tags;
        LONG code;
    } cases[] = {
        {"width 48", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Width, 48}, {Z3DTEX_Height, 16}}, -19},
        {"height 0", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 0}}, -19},
        {"width 2^17", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Width, 1u << 17}, {Z3DTEX_Height, 1}}, -19},
        {"width 2^31", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 6}, {Z3DTEX_Width, 1u << 31}, {Z3DTEX_Height, 1}}, -19},
        {"format 15", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 15}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}}, -2},
        {"format 0", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 0}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}}, -2},
        {"no format", {{Z3DTEX_Image, image}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}}, -2},
        {"no image", {{Z3DTEX_Format, 3}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}}, -2},
        {"no width", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Height, 16}}, -2},
        {"palette missing", {{Z3DTEX_Image, image}, {Z3DTEX_Format, 1}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}}, -24},
        {"level missing from the array",
         {{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}, {Z3DTEX_MipMapMask, 0x2}},
         -2},
        {"compressed levels to make",
         {{Z3DTEX_Image, image}, {Z3DTEX_Format, 12}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}, {Z3DTEX_MipMapMask, 1}},
         -2},
    };
    for (const Case &c : cases) {
        LONG error = 0;
        EXPECT_EQ(Alloc(c.tags, &error), nullptr) << c.what;
        EXPECT_EQ(error, c.code) << c.what;
    }
    // The tags have to be checked in full before the first driver call.
    EXPECT_TRUE(TakeLog().empty()) << "the driver hears of no refused texture";
    // With no context there is nothing to allocate for, and the null error pointer must be
    // accepted as well.
    EXPECT_EQ(z_->Z3D_AllocTextureTags(nullptr, nullptr, Z3DTEX_Image, image, TAG_DONE), nullptr);

    // A palette texture keeps its palette; a compressed one has no texel size.
    Z3D_Texture *clut = Alloc({{Z3DTEX_Image, image}, {Z3DTEX_Format, 1}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16},
                               {Z3DTEX_Palette, ULONG(palette)}});
    ASSERT_NE(clut, nullptr);
    EXPECT_EQ(clut->palette, ULONG(palette));
    Z3D_Texture *dxt = Alloc({{Z3DTEX_Image, image}, {Z3DTEX_Format, 13}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}});
    ASSERT_NE(dxt, nullptr);
    EXPECT_EQ(dxt->bytesPerTexel, 0u);

    // The driver's refusal undoes the texture, its levels and the driver's part.
    SetVar("ZRef/a/Fail/Z3DDrv_SetTextureWrap", "-10");
    // Removes the lines of the two textures just made, so the count below covers the refused one
    // only.
    TakeLog();
    LONG error = 0;
    Z3D_Texture *refused = Alloc({{Z3DTEX_Image, image}, {Z3DTEX_Format, 3}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16},
                                  {Z3DTEX_MipMapMask, 0xF}},
                                 &error);
    EXPECT_EQ(refused, nullptr);
    // The driver's own code reaches the caller unchanged.
    EXPECT_EQ(error, -10);
    // The wrap call is the last the library makes while allocating, so the driver already knows
    // the texture and must be told exactly once to free it.
    EXPECT_EQ(CallsOf(TakeLog(), "Z3DDrv_FreeTexture").size(), 1u);
}

TEST_F(Textures, ReplacingAMadeLevelHandsItToTheCaller) {
    static UBYTE level0[16 * 16], mine[4 * 4], fresh[16 * 16];
    memset(level0, 10, sizeof(level0));
    memset(fresh, 50, sizeof(fresh));
    // Mask 0x3 makes levels 1 and 2, stored in mipmaps[0] and mipmaps[1].
    Z3D_Texture *tex = Grey(level0, 16, 16, {{Z3DTEX_MipMapMask, 0x3}});
    ASSERT_NE(tex, nullptr);
    TakeLog();
    // Level numbers count the image as 0, so level 2 is mipmaps[1] and mask bit 1.
    EXPECT_EQ(z_->Z3D_UpdateTexture(ctx_, tex, mine, 2, nullptr), 0);
    // 0x3 loses bit 1. If the bit stayed set, freeing the texture would also free the caller's
    // array.
    EXPECT_EQ(tex->mipmapMask, 0x1u);
    EXPECT_EQ(tex->mipmaps[1], mine);
    // Level 0 again: the library's level 1 is made anew from it.
    EXPECT_EQ(z_->Z3D_UpdateTexture(ctx_, tex, fresh, 0, nullptr), 0);
    EXPECT_EQ(tex->image, fresh);
    // Level 0 is now 50 throughout, so the average is 50; the old level held 10.
    EXPECT_EQ(static_cast<UBYTE *>(tex->mipmaps[0])[0], 50);
    // The driver hears only of the level that was passed in; the level made anew gets no line of
    // its own.
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_UpdateTexture", Hex(tex) + " 2 2"),
                                Call("Z3DDrv_UpdateTexture", Hex(tex) + " 0 0")}));
    // Refused arguments: a level number out of range, then a missing image.
    EXPECT_EQ(z_->Z3D_UpdateTexture(ctx_, tex, mine, 17, nullptr), -2);
    EXPECT_EQ(z_->Z3D_UpdateTexture(ctx_, tex, nullptr, 1, nullptr), -2);
    Z3D_Texture *flat = Grey(level0, 16, 16);
    ASSERT_NE(flat, nullptr);
    // A texture allocated without levels cannot be given one later, and this has a code of its
    // own.
    EXPECT_EQ(z_->Z3D_UpdateTexture(ctx_, flat, mine, 1, nullptr), Z3DERR_NoMipMap);
    z_->Z3D_FreeTexture(ctx_, tex); // the memory checker sees no free of the caller's level
}

TEST_F(Textures, RegionUpdatesCopyInsideTheLevelOnlyAndRemakeWhatLiesBelow) {
    static UBYTE level0[8 * 8];
    // Mask 0x7 covers all levels below 8 x 8: 4 x 4, 2 x 2 and 1 x 1. The image starts out as
    // zeros.
    Z3D_Texture *tex = Grey(level0, 8, 8, {{Z3DTEX_MipMapMask, 0x7}});
    ASSERT_NE(tex, nullptr);
    TakeLog();
    // A 2 x 2 patch at (2, 2), handed in rows of 4 bytes.
    static UBYTE patch[8] = {40, 80, 0, 0, 120, 160, 0, 0};
    Z3D_Scissor at = {2, 2, 2, 2};
    // With rows of 4 bytes the second row starts at patch[4]; the two zeros after each pair are
    // skipped. The texels are written straight into the caller's image, so level0 itself changes.
    EXPECT_EQ(z_->Z3D_UpdateTextureRegion(ctx_, tex, patch, 0, nullptr, &at, 4), 0);
    EXPECT_EQ(level0[2 * 8 + 2], 40);
    EXPECT_EQ(level0[2 * 8 + 3], 80);
    EXPECT_EQ(level0[3 * 8 + 2], 120);
    EXPECT_EQ(level0[3 * 8 + 3], 160);
    EXPECT_EQ(level0[4 * 8 + 2], 0);
    // Texels (2, 2) to (3, 3) of the image cover texel (1, 1) of level 1, at index 1 * 4 + 1 as
    // that level is 4 wide: (40 + 80 + 120 + 160) >> 2 = 100.
    EXPECT_EQ(static_cast<UBYTE *>(tex->mipmaps[0])[1 * 4 + 1], 100) << "level 1 texel (1, 1) made again";
    EXPECT_EQ(static_cast<UBYTE *>(tex->mipmaps[0])[0], 0);
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_UpdateTextureRegion", Hex(tex) + " 0 2 {2,2,2,2}")});

    // A rectangle that leaves the level is refused before anything is written.
    struct Case {
        // Each rectangle breaks a limit in its own way. An x of 0xFFFFFFFF plus width 2 wraps to 1
        // in 32 bits, so a plain test of the sum against the width would let it pass. {3, 0, 2, 1}
        // fits level 0 but not level 1, which is 4 wide. An empty rectangle is refused as well.
        Z3D_Scissor rect;
        ULONG level;
    } outside[] = {{{7, 7, 2, 2}, 0}, {{0, 0, 9, 1}, 0}, {{0xFFFFFFFF, 0, 2, 1}, 0}, {{3, 0, 2, 1}, 1}, {{0, 0, 0, 1}, 0}};
    static UBYTE big[64];
    // A byte found nowhere in the texture, so a copy begun before the refusal would show at (7,
    // 7), the first texel of the first rectangle.
    memset(big, 0xEE, sizeof(big));
    for (Case &c : outside) EXPECT_EQ(z_->Z3D_UpdateTextureRegion(ctx_, tex, big, c.level, nullptr, &c.rect, 0), -2);
    EXPECT_EQ(level0[7 * 8 + 7], 0);
    EXPECT_TRUE(TakeLog().empty());

    Z3D_Scissor one = {0, 0, 1, 1};
    // A level the library made can be written too, and the byte lands in the library's own memory.
    // A row length of 0 is accepted here.
    EXPECT_EQ(z_->Z3D_UpdateTextureRegion(ctx_, tex, big, 1, nullptr, &one, 0), 0);
    EXPECT_EQ(static_cast<UBYTE *>(tex->mipmaps[0])[0], 0xEE);
    static UBYTE blocks[16 * 16];
    Z3D_Texture *dxt = Alloc({{Z3DTEX_Image, ULONG(blocks)}, {Z3DTEX_Format, 12}, {Z3DTEX_Width, 16}, {Z3DTEX_Height, 16}});
    ASSERT_NE(dxt, nullptr);
    // The rectangle lies inside the level; the compressed format alone is the reason for the
    // refusal.
    EXPECT_EQ(z_->Z3D_UpdateTextureRegion(ctx_, dxt, blocks, 0, nullptr, &one, 0), Z3DERR_CompressedRegion);
}

TEST_F(Textures, ResidencyCallsFollowTheAutomaticResidencyState) {
    static UBYTE level0[4 * 4];
    // All three share one image, which does no harm as only their addresses and lists matter here.
    Z3D_Texture *t[3] = {Grey(level0, 4, 4), Grey(level0, 4, 4), Grey(level0, 4, 4)};
    for (Z3D_Texture *tex : t) ASSERT_NE(tex, nullptr);
    TakeLog();
    // On by default: uploads and releases do nothing.
    EXPECT_EQ(z_->Z3D_UploadTexture(ctx_, t[0]), 0);
    z_->Z3D_ReleaseTexture(ctx_, t[0]);
    EXPECT_TRUE(TakeLog().empty());
    // From here on the caller decides on residency, and uploads and releases reach the driver.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_DISABLE), 0);
    for (Z3D_Texture *tex : t) EXPECT_EQ(z_->Z3D_UploadTexture(ctx_, tex), 0);
    TakeLog();
    // Releases every resident texture, in the order of the uploads above.
    z_->Z3D_FlushTextures(ctx_);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_ReleaseTexture", Hex(t[0])), Call("Z3DDrv_ReleaseTexture", Hex(t[1])),
                                Call("Z3DDrv_ReleaseTexture", Hex(t[2]))}));
    EXPECT_EQ(z_->Z3D_UploadTexture(ctx_, nullptr), -2);

    // Freeing all leaves the records listed; freeing one unbinds it everywhere.
    z_->Z3D_FreeAllTextures(ctx_);
    // Each texture is freed in the driver once, but the records stay valid, which is why t[1] can
    // still be bound below.
    EXPECT_EQ(CallsOf(TakeLog(), "Z3DDrv_FreeTexture").size(), 3u);
    EXPECT_EQ(z_->Z3D_BindTexture(ctx_, 5, t[1]), 0);
    TakeLog();
    z_->Z3D_FreeTexture(ctx_, t[1]);
    EXPECT_EQ(ctx_->boundTexture[5], nullptr);
    // The driver frees its part first and then gets a null binding for unit 5, so the unit does
    // not keep pointing to a texture that is gone.
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_FreeTexture", Hex(t[1])), Call("Z3DDrv_BindTexture", "5 null")}));
    // A texture the context does not hold is not freed.
    z_->Z3D_FreeTexture(ctx_, t[1]);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Textures, EnvironmentFilterWrapAndChromaArgumentsAreChecked) {
    static UBYTE level0[4 * 4];
    Z3D_Texture *tex = Grey(level0, 4, 4);
    ASSERT_NE(tex, nullptr);
    TakeLog();
    // Quarters are exact in binary, so they print in the log exactly as written here.
    Z3D_Color c = {0.25f, 0.5f, 0.75f, 1.0f};
    // The refused values lie just outside the limits: filter 0 and 7, while 6 passes further down;
    // second argument 3, while 2 passes; chroma mode 4, while 3 passes.
    EXPECT_EQ(z_->Z3D_SetTextureFilter(ctx_, tex, 0, 1), -2);
    EXPECT_EQ(z_->Z3D_SetTextureFilter(ctx_, tex, 7, 1), -2);
    EXPECT_EQ(z_->Z3D_SetTextureFilter(ctx_, tex, 6, 3), -2);
    EXPECT_EQ(z_->Z3D_SetTextureWrap(ctx_, tex, 3, 1, nullptr), -2);
    EXPECT_EQ(z_->Z3D_SetTextureWrap(ctx_, tex, 1, 0, nullptr), -2);
    EXPECT_EQ(z_->Z3D_SetChromaTest(ctx_, tex, 0, 0xFFFFFF, 4), -2);
    EXPECT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex, 5, nullptr), -2);
    EXPECT_EQ(z_->Z3D_SetTextureEnv(ctx_, nullptr, 2, nullptr), -2) << "per texture without a texture";
    // Arguments are checked before the driver is called, so no refused call leaves a line.
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_EQ(z_->Z3D_SetTextureFilter(ctx_, tex, 6, 2), 0);
    EXPECT_EQ(z_->Z3D_SetTextureWrap(ctx_, tex, 2, 1, &c), 0);
    EXPECT_EQ(z_->Z3D_SetChromaTest(ctx_, tex, 0x10, 0x20, 3), 0);
    EXPECT_EQ(z_->Z3D_SetTextureEnv(ctx_, tex, 2, &c), 0);
    // Without a context the answer is 0, and the driver is not asked: no query line appears in the
    // log below.
    EXPECT_EQ(z_->Z3D_GetTextureFormatInfo(nullptr, 3, 0x400), 0u);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_SetTextureFilter", Hex(tex) + " 6 2"),
                                Call("Z3DDrv_SetTextureWrap", Hex(tex) + " 2 1 {0.25,0.5,0.75,1}"),
                                Call("Z3DDrv_SetChromaTest", Hex(tex) + " 16 32 3"),
                                Call("Z3DDrv_SetTextureEnv", Hex(tex) + " 2 {0.25,0.5,0.75,1}")}));
}

TEST_F(Board3DTest, AContextWideEnvironmentTakesOnlySupportedModes) {
    // Makes the driver answer query 22 with "not supported" and all others as usual. Mode 3 is
    // then refused for the context while mode 4 passes.
    SetVar("ZRef/a/NoQuery", "22");
    Open();
    // This init state turns on the context-wide environment, which permits a null texture in
    // Z3D_SetTextureEnv.
    Z3D_Context *ctx = Create(nullptr, {{Z3DCTX_InitState10, 1}});
    ASSERT_NE(ctx, nullptr);
    EXPECT_EQ(ctx->state & Z3DST_ContextTexEnv, ULONG(Z3DST_ContextTexEnv));
    TakeLog();
    Z3D_Color c = {0.25f, 0.5f, 0.75f, 1.0f};
    EXPECT_EQ(z_->Z3D_SetTextureEnv(ctx, nullptr, 3, &c), Z3DERR_EnvUnsupported);
    EXPECT_EQ(z_->Z3D_SetTextureEnv(ctx, nullptr, 4, &c), 0);
    EXPECT_EQ(ctx->envMode, 4u);
    // The context stores alpha, red, green, blue, while Z3D_Color and the log line have alpha
    // last.
    EXPECT_EQ(ctx->envColor[0], 1.0f) << "alpha first";
    EXPECT_EQ(ctx->envColor[1], 0.25f);
    EXPECT_EQ(ctx->envColor[3], 0.75f);
    EXPECT_EQ(TakeLog(), Lines{"a Z3DDrv_SetTextureEnv " + Hex(ctx) + " null 4 {0.25,0.5,0.75,1}"});
    // A texture allocated meanwhile still gets its own environment, the context's kept.
    static UBYTE level0[4];
    // The null in place of an error pointer is accepted; the result alone tells whether the
    // allocation worked.
    Z3D_Texture *tex = z_->Z3D_AllocTextureTags(ctx, nullptr, Z3DTEX_Image, ULONG(level0), Z3DTEX_Format, Z3DTF_L8,
                                                Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(ctx->state & Z3DST_ContextTexEnv, ULONG(Z3DST_ContextTexEnv));
    // The new texture gets mode 3, the mode just refused for the whole context: the support check
    // does not apply to a texture's own environment.
    EXPECT_EQ(CallsOf(TakeLog(), "Z3DDrv_SetTextureEnv"),
              Lines{"a Z3DDrv_SetTextureEnv " + Hex(ctx) + " " + Hex(tex) + " 3 null"});
}

} // namespace
} // namespace zelt3d_test
