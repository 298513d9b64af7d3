// The texture environment and the blend-stage compiler through Zelt3D.library: the
// combine words each environment and each table of stages gives, as the chip receives
// them, and the pictures they make on the model against formulas computed here.
#include "radeon_library_fixture.h"
#include <functional>

namespace {

// Colour words sit 0x18 bytes apart from stage to stage, with each stage's alpha word 4 bytes
// above its colour word, so stage 1 pairs 0x1C78 with 0x1C7C. The index is the stage number used
// throughout the tests.
constexpr ULONG kCBlend[3] = {0x1C60, 0x1C78, 0x1C90}, kABlend[3] = {0x1C64, 0x1C7C, 0x1C94};
// The constant colour of stage 0, read back as alpha, red, green, blue from the top byte down.
constexpr ULONG kFactor0 = 0x1C68;

// Adds texture creation and two small draws to the library fixture. Registers are compared after a
// draw has returned, so these helpers are what carries recorded state to the chip before it is
// checked.
class RadeonBlend : public RadeonLibrary {
protected:
    // The list must hold w * h texels, row by row, each written as 0xAARRGGBB. A failed allocation
    // is only recorded here and the null is still returned, so callers assert on the result before
    // drawing.
    Z3D_Texture *Texture(ULONG w, ULONG h, const std::vector<ULONG> &argb) {
        // Each texture gets a byte vector of its own. When the outer vector grows, the inner ones
        // are moved and keep their heap buffers, so addresses given for earlier textures still
        // hold.
        image_.emplace_back();
        // Bytes are pushed highest first: 0x80FF8000 becomes 80 FF 80 00 in memory whatever the
        // byte order of the host, which is the layout named by the format tag.
        for (ULONG v : argb)
            for (int k = 24; k >= 0; k -= 8) image_.back().push_back(UBYTE(v >> k));
        LONG error = 1;
        Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image_.back().data())),
                                                  Z3DTEX_Format, Z3DTF_A8R8G8B8, Z3DTEX_Width, w, Z3DTEX_Height, h,
                                                  TAG_DONE);
        EXPECT_NE(t, nullptr) << error;
        return t;
    }
    // One textured triangle over the pixel (0, 0) taking texel (0, 0).
    LONG Dot(Z3D_Texture *t) {
        Z3D_Triangle tri{};
        tri.v[0] = ColouredVertex(0, 0, 1, 1, 1), tri.v[1] = ColouredVertex(4, 0, 1, 1, 1), tri.v[2] = ColouredVertex(0, 4, 1, 1, 1);
        // The other coordinates stay zero from the initialiser, so u and v never go beyond 0.5.
        // With the 1x1 textures passed here, that keeps the whole triangle in the single texel.
        tri.v[1].u = 0.5f, tri.v[2].v = 0.5f;
        tri.texture = t;
        return z_->Z3D_DrawTriangle(ctx_, &tri);
    }
    // An array draw of one triangle from positions only, under multi-stage blending.
    LONG ArrayDraw() {
        // Static, so the array is still there after this function returns with its address set as
        // the vertex array.
        static const float xyz[9] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
        // The stride of 12 is three floats. A refusal here is returned without drawing, so callers
        // see one error code for both steps.
        if (LONG e = z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(xyz), 12, 0, 0)) return e;
        return z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3);
    }
    // Owns the texel bytes until the test object is destroyed.
    std::vector<std::vector<UBYTE>> image_;
};

// Environment modes 1-4, per texture and for the whole context, and the colour given with them.
TEST_F(RadeonBlend, EnvironmentWordsReachUnitZero) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    Z3D_Texture *t = Texture(1, 1, {0x80FF8000});
    ASSERT_NE(t, nullptr);
    // Row mode - 1 holds the colour word, then the alpha word. Modes 1 and 2 share an alpha word
    // because both pass the current alpha through unchanged.
    const ULONG words[4][2] = {
        {0x00802800, 0x00800100}, {0x008C2D42, 0x00800100}, {0x00800142, 0x00800051}, {0x008C2902, 0x008C0541}};
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    // Drawn before any environment is set, so the checks below see the defaults of a new texture:
    // the words of mode 3 and an all-ones constant.
    ASSERT_EQ(Dot(t), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), words[2][0]) << "a new texture modulates";
    EXPECT_EQ(chip_->Register(kFactor0), 0xFFFFFFFFu);
    Z3D_Color colour{1, 0.5f, 0.25f, 0.75f};
    for (ULONG mode = 1; mode <= 4; mode++) {
        SCOPED_TRACE(mode);
        // Only mode 4 uses the constant, so the other modes are set with a null colour. Mode 4
        // comes last and stays in the texture, which the later checks against words[3] depend on.
        ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, t, mode, mode == 4 ? &colour : nullptr), 0);
        ASSERT_EQ(Dot(t), 0);
        EXPECT_EQ(chip_->Register(kCBlend[0]), words[mode - 1][0]);
        EXPECT_EQ(chip_->Register(kABlend[0]), words[mode - 1][1]);
    }
    // Each channel x 255 rounded: 0.75 -> 0xBF, 1 -> 0xFF, 0.5 -> 0x80 (127.5 to even), 0.25 -> 0x40.
    EXPECT_EQ(chip_->Register(kFactor0), 0xBFFF8040u);
    // Context-wide: the context's words whatever the texture holds.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ContextTexEnv, Z3D_ENABLE), 0);
    Z3D_Color other{0, 0, 0, 1};
    // A null texture addresses the context's own environment. Mode 2 and opaque black differ from
    // the mode 4 and 0xBFFF8040 held by the texture, so the registers show which of the two was
    // used.
    ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, nullptr, 2, &other), 0);
    ASSERT_EQ(Dot(t), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), words[1][0]);
    EXPECT_EQ(chip_->Register(kFactor0), 0xFF000000u);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_ContextTexEnv, Z3D_DISABLE), 0);
    ASSERT_EQ(Dot(t), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), words[3][0]) << "the texture's own words again";
    // Under multi-stage blending the environment is left as it is.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_ENABLE), 0);
    // The call succeeds but must change nothing. Had mode 1 been stored, the draw after
    // multi-stage blending is switched off would give words[0] instead of words[3].
    ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, t, 1, nullptr), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_DISABLE), 0);
    ASSERT_EQ(Dot(t), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), words[3][0]);
    z_->Z3D_UnlockHardware(ctx_);
}

// The pictures of the four modes: texel T, current colour C (flat), constant K.
TEST_F(RadeonBlend, EnvironmentModesDrawTheirFormulas) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    // Alpha 0x40, red 0xC0, green 0x80, blue 0x20: four different values, so a swapped channel
    // shows in the result.
    const ULONG T = 0x40C08020;
    Z3D_Texture *t = Texture(1, 1, {T});
    ASSERT_NE(t, nullptr);
    const Z3D_Color C{0.2f, 0.6f, 1.0f, 0.8f}, K{1.0f, 0.0f, 0.4f, 0.5f};
    auto ch = [](ULONG v, int i) { return double((v >> (24 - 8 * i)) & 0xFF) / 255; }; // 0 a, 1 r, 2 g, 3 b
    // Rounds a float channel to 8 bits before it enters a formula. K's alpha of 0.5 is 127.5,
    // which goes to the even 128, so the formula works with 128/255 and not 0.5.
    auto of = [](const Z3D_Color &c, int i) {
        // Reordered to alpha first, to match the index used by ch.
        const float v[4] = {c.alpha, c.red, c.green, c.blue};
        return double(std::nearbyint(v[i] * 255)) / 255;
    };
    using F = std::function<double(int)>;
    auto tc = [&](int i) { return ch(T, i); };
    auto cc = [&](int i) { return of(C, i); };
    auto kc = [&](int i) { return of(K, i); };
    // Index 0 is alpha. For red, C is 51/255 and T is 192/255, so mode 2 gives 0.2 * (1 - 64/255)
    // + 192/255 * 64/255, about 86 of 255. Mode 3 gives 51 * 192 / 255, about 38, and mode 4, with
    // K red at 1, about 205.
    const F modes[4] = {
        [&](int i) { return i ? tc(i) : cc(0); },
        [&](int i) { return i ? cc(i) * (1 - tc(0)) + tc(i) * tc(0) : cc(0); },
        [&](int i) { return cc(i) * tc(i); },
        [&](int i) { return cc(i) * (1 - tc(i)) + kc(i) * tc(i); },
    };
    for (ULONG mode = 1; mode <= 4; mode++) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(z_->Z3D_SetTextureEnv(ctx_, t, mode, const_cast<Z3D_Color *>(&K)), 0);
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        // The vertices in Dot are white, but Gouraud shading is not enabled in this test, so the
        // incoming colour in the formulas is this current colour. It has to be set before the
        // draw.
        z_->Z3D_SetCurrentColor(ctx_, const_cast<Z3D_Color *>(&C));
        ASSERT_EQ(Dot(t), 0);
        z_->Z3D_UnlockHardware(ctx_);
        const ULONG got = Pixel(0, 0);
        for (int i = 0; i < 4; i++) {
            // The formula is clamped and rounded to 8 bits, then compared with a tolerance of one
            // step per channel.
            const LONG want = LONG(std::lround(std::clamp(modes[mode - 1](i), 0.0, 1.0) * 255));
            EXPECT_LE(std::abs(want - LONG((got >> (24 - 8 * i)) & 0xFF)), 1) << "channel " << i << " " << std::hex << got;
        }
    }
}

// Stage tables compiled into words: the examples of the tag list, as an array draw under
// multi-stage blending sends them.
TEST_F(RadeonBlend, StageTablesCompileToTheirWords) {
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    // Tags are offsets from one base, and offset 9 is not used here. A stage tag selects the stage
    // that the tags after it apply to.
    constexpr ULONG Stage = Z3DBLEND_TagBase, CArg1 = Stage + 1, CArg2 = Stage + 2, CArg3 = Stage + 3,
                    AArg1 = Stage + 4, AArg2 = Stage + 5, AArg3 = Stage + 6, COp = Stage + 7, AOp = Stage + 8,
                    CScale = Stage + 10, AScale = Stage + 11, Preset = Stage + 12;
    // Every case but the first starts from cleared tables: operations 0, arguments 63
    // (zero), scales 1.
    std::vector<ULONG> clear;
    // The stage tag leads each group of resets. Since tables persist between calls, without these
    // resets a case would inherit arguments and scales from the one before it.
    for (ULONG s = 0; s < 3; s++)
        for (ULONG v : {Stage, s, COp, 0u, AOp, 0u, CArg1, 63u, CArg2, 63u, CArg3, 63u, AArg1, 63u, AArg2, 63u,
                        AArg3, 63u, CScale, 1u, AScale, 1u})
            clear.push_back(v);
    struct Case {
        const char *what;
        std::vector<ULONG> tags; // pairs
        // In the expected values, 0x1000 and 0x2000 are stages 0 and 1 running, while 0x10 and
        // 0x20 are texture units 0 and 1 being sampled. So 0x3020 means both stages run but only
        // texture 1 is read, and 0x3000 means both run with no texture.
        ULONG stage, colour, alpha, cntl; // cntl: bits 0x7070 of ppCntl
    } cases[] = {
        {"the tables a context starts with", {}, 0, 0x00801000, 0x00800500, 0x1010},
        {"preset 2 (decal) in stage 0", {Stage, 0, Preset, 2}, 0, 0x008C2D42, 0x00800100, 0x1010},
        {"preset 3 (modulate) in stage 0", {Stage, 0, Preset, 3}, 0, 0x0080004A, 0x00800015, 0x1010},
        {"preset 3 in stage 1 after a stage without texture",
         {Stage, 0, COp, 1, CArg1, 3, AOp, 1, AArg1, 1, Stage, 1, Preset, 3}, 1, 0x0080004C, 0x00800016, 0x3020},
        {"argument 63 is the zero", {Stage, 0, COp, 1, CArg1, 63, AOp, 1, AArg1, 1}, 0, 0x00800000, 0x00800100, 0x1000},
        {"code 8 in stage 1: texture 1", {Stage, 0, COp, 1, Stage, 1, COp, 1, CArg1, 8, AOp, 1, AArg1, 1}, 1,
         0x00803000, 0x00800100, 0x3020},
        {"code 9 in stage 1: texture 0", {Stage, 0, COp, 1, Stage, 1, COp, 1, CArg1, 9, AOp, 1, AArg1, 1}, 1,
         0x00802800, 0x00800100, 0x3010},
        {"complemented alpha argument", {Stage, 0, COp, 1, AOp, 1, AArg1, 7 | 0x80000000u}, 0, 0x00800000, 0x00820500,
         0x1010},
        {"dot product sets 0x200 in its alpha word", {Stage, 0, COp, 1, Stage, 1, COp, 10, AOp, 1, AArg1, 1}, 1,
         0x00900000, 0x00800300, 0x3000},
        {"scale 4", {Stage, 0, COp, 1, Stage, 1, COp, 10, AOp, 1, AArg1, 1, CScale, 4}, 1, 0x00D00000, 0x00800300,
         0x3000},
    };
    // The first case must stay first in the table: it sends an empty list to see the tables as the
    // context made them, before any other case has written to them.
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TagItem> tags;
        std::vector<ULONG> all = first ? std::vector<ULONG>{} : clear;
        all.insert(all.end(), c.tags.begin(), c.tags.end());
        first = false;
        // Flat values become tag and data pairs, with the reset pairs ahead of the case's own so
        // that the case overrides them.
        for (size_t i = 0; i + 1 < all.size(); i += 2) tags.push_back({all[i], all[i + 1]});
        tags.push_back({TAG_DONE, 0});
        ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, tags.data()), 0);
        ASSERT_EQ(ArrayDraw(), 0);
        EXPECT_EQ(chip_->Register(kCBlend[c.stage]), c.colour) << std::hex << chip_->Register(kCBlend[c.stage]);
        EXPECT_EQ(chip_->Register(kABlend[c.stage]), c.alpha) << std::hex << chip_->Register(kABlend[c.stage]);
        EXPECT_EQ(chip_->Register(RADEON_PP_CNTL) & 0x7070, c.cntl) << std::hex << chip_->Register(RADEON_PP_CNTL);
    }
    // A stage whose colour operation is 0 ends the chain: stage 2's operations do not
    // count, its words stay as they were.
    const ULONG before = chip_->Register(kCBlend[2]);
    // Only stages 1 and 2 are touched, so stage 0 keeps its operation from the last case and is
    // the one stage left running.
    const TagItem end[] = {{Stage, 1}, {COp, 0}, {Stage, 2}, {COp, 4}, {AOp, 4}, {TAG_DONE, 0}};
    ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, end), 0);
    ASSERT_EQ(ArrayDraw(), 0);
    EXPECT_EQ(chip_->Register(RADEON_PP_CNTL) & 0x7000, 0x1000u);
    EXPECT_EQ(chip_->Register(kCBlend[2]), before);

    // Refusals stop at the tag; what came before stays.
    struct Refused {
        const char *what;
        std::vector<ULONG> tags;
    } refused[] = {
        {"an argument code of 20", {Stage, 0, CArg1, 20}},
        {"argument 56 with the complement bit", {Stage, 0, CArg2, 56 | 0x80000000u}},
        {"a stage above 2", {Stage, 3}},
        {"a stage tag missing", {COp, 1}},
        {"scale 3", {Stage, 0, CScale, 3}},
    };
    // The list with a missing stage tag is refused even though earlier calls selected stages, so a
    // selection does not carry over from one call to the next.
    for (const Refused &r : refused) {
        SCOPED_TRACE(r.what);
        std::vector<TagItem> tags;
        for (size_t i = 0; i + 1 < r.tags.size(); i += 2) tags.push_back({r.tags[i], r.tags[i + 1]});
        tags.push_back({TAG_DONE, 0});
        EXPECT_EQ(z_->Z3D_SetTextureBlend(ctx_, tags.data()), Z3DERR_BadArgs);
    }
    // Code 30 is the bad one. The second argument and the operation before it are kept, and the
    // first argument is still 63, the zero, from the last reset. Had the whole list been dropped,
    // the colour word would still be 0x00800000.
    const TagItem partly[] = {{Stage, 0}, {CArg2, 6}, {COp, 4}, {CArg1, 30}, {TAG_DONE, 0}};
    EXPECT_EQ(z_->Z3D_SetTextureBlend(ctx_, partly), Z3DERR_BadArgs);
    ASSERT_EQ(ArrayDraw(), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), 0x00800140u) << "operation 4 over zero and the stage's texture";

    // A list with tags only records; an empty list compiles at once, which an immediate
    // draw then sends.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_DISABLE), 0);
    const TagItem decal[] = {{Stage, 0}, {Preset, 2}, {TAG_DONE, 0}};
    ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, decal), 0);
    // No texture and no Dot here: the triangle serves only to send whatever words are compiled at
    // that moment.
    Z3D_Triangle tri{};
    tri.v[0] = ColouredVertex(0, 0, 1, 1, 1), tri.v[1] = ColouredVertex(4, 0, 1, 1, 1), tri.v[2] = ColouredVertex(0, 4, 1, 1, 1);
    // Taken after the decal list was recorded and before the draw, so an equal value afterwards
    // shows that recording alone did not reach the chip.
    const ULONG was = chip_->Register(kCBlend[0]);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &tri), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), was);
    const TagItem empty[] = {{TAG_DONE, 0}};
    // The empty list brings in the decal preset recorded by the previous call, and the next draw
    // sends the same colour word as preset 2 gave in the table above.
    ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, empty), 0);
    ASSERT_EQ(z_->Z3D_DrawTriangle(ctx_, &tri), 0);
    EXPECT_EQ(chip_->Register(kCBlend[0]), 0x008C2D42u);
    z_->Z3D_UnlockHardware(ctx_);
}

// Three stages drawn: stage 0 the texel of texture 0 times the vertex colour, stage 1 plus
// the texel of texture 1, stage 2 times the texel of texture 2 (coordinates from arrays,
// units 1 and 2 with a w of 2).
TEST_F(RadeonBlend, ThreeStagesDrawTheirFormula) {
    Bring();
    Create();
    // Gouraud shading is enabled so that the three corner colours are interpolated, as the
    // reference raster does with its weights.
    for (ULONG s : {Z3DST_Texturing, Z3DST_AutoTexResidency, Z3DST_MultiStageBlend, Z3DST_Gouraud})
        ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_ENABLE), 0);
    const ULONG T0 = 0xFF808080, T1 = 0x80102040, T2 = 0xFFC0A060;
    // Texture b has a zero texel beside T1. A wrong coordinate or w that lands on the zero texel
    // would add nothing to the colour and make the alpha zero, so the picture would differ.
    Z3D_Texture *a = Texture(1, 1, {T0}), *b = Texture(2, 1, {0, T1}), *c = Texture(1, 1, {T2});
    ASSERT_TRUE(a && b && c);
    constexpr ULONG Stage = Z3DBLEND_TagBase, CArg1 = Stage + 1, CArg2 = Stage + 2, AArg1 = Stage + 4, AArg2 = Stage + 5,
                    COp = Stage + 7, AOp = Stage + 8;
    // In colour arguments, code 0 carries on the previous stage's result, 6 is the stage's own
    // texture, 3 the vertex colour, and 12 and 15 are textures 1 and 2. Operation 4 multiplies, 5
    // adds and 1 passes its first argument.
    const TagItem tags[] = {{Stage, 0}, {COp, 4}, {CArg1, 6}, {CArg2, 3}, {AOp, 1}, {AArg1, 4},
                            {Stage, 1}, {COp, 5}, {CArg1, 0}, {CArg2, 12}, {AOp, 4}, {AArg1, 1}, {AArg2, 13},
                            {Stage, 2}, {COp, 4}, {CArg1, 0}, {CArg2, 15}, {AOp, 1}, {AArg1, 1}, {TAG_DONE, 0}};
    ASSERT_EQ(z_->Z3D_SetTextureBlend(ctx_, tags), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, a), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 1, b), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 2, c), 0);
    // Positions, colours (floats red, green, blue, alpha), unit 0 (s, t, w) and unit 1 (s, t, w).
    const float xyz[9] = {0, 0, 0, 64, 0, 0, 0, 32, 0};
    const float rgba[12] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1};
    // All three corners have the same coordinates in each unit, so every pixel reads one fixed
    // texel per texture and the reference can treat T0, T1 and T2 as constants.
    const float st0[9] = {0.5f, 0.5f, 1, 0.5f, 0.5f, 1, 0.5f, 0.5f, 1};
    const float st1[9] = {1.5f, 0.5f, 2, 1.5f, 0.5f, 2, 1.5f, 0.5f, 2};
    const float st2[9] = {0.5f, 0.5f, 2, 0.5f, 0.5f, 2, 0.5f, 0.5f, 2};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(xyz), 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, const_cast<float *>(rgba), 16, 0x40000000, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, const_cast<float *>(st0), 12, 0, 4, 8, 0), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, const_cast<float *>(st1), 12, 1, 4, 8, 0), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, const_cast<float *>(st2), 12, 2, 4, 8, 0), 0);
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    // Clears the region to zero, matching the zeros that the expected picture holds outside the
    // triangle.
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
    // Discards the draws queued so far, so the count below covers only the array draw.
    TakeDraws();
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
    z_->Z3D_UnlockHardware(ctx_);
    std::vector<QueuePacket> draws = TakeDraws();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].vertexFormat, 0x80000F89u) << std::hex << draws[0].vertexFormat;
    EXPECT_EQ(chip_->Register(0x1C88) & 0x03000000, 0x02000000u) << "unit 2 takes coordinate set 2";
    std::vector<ULONG> want(kWidth * kHeight, 0);
    RefVertex rv[3];
    for (int i = 0; i < 3; i++)
        rv[i] = {xyz[3 * i], xyz[3 * i + 1], 0, 0, {rgba[4 * i] * 255.0, rgba[4 * i + 1] * 255.0, rgba[4 * i + 2] * 255.0, 255}};
    // Takes a bit shift, unlike the channel index of the helper with the same name in the mode
    // test.
    auto ch = [](ULONG v, int sh) { return double((v >> sh) & 0xFF) / 255; };
    Raster(kWidth, kHeight, rv, [&](ULONG x, ULONG y, const double *l) {
        ULONG out = 0;
        const int shifts[3] = {16, 8, 0};
        for (int k = 0; k < 3; k++) {
            // The interpolated colour is rounded to 8 bits before the multiply, and each later
            // stage is rounded too, so that the reference loses precision in steps as an 8-bit
            // pipeline does.
            const double diffuse = std::lround(l[0] * rv[0].c[k] + l[1] * rv[1].c[k] + l[2] * rv[2].c[k]) / 255.0;
            // Where red is full, stage 0 gives 128 and stage 1 gives 128 + 16 = 144; stage 2 then
            // gives 144 * 192 / 255, about 108. The largest possible sum is 128 + 64 = 192 in
            // blue, so the clamp at 1 is not reached with these texels.
            const double v = std::min(1.0, std::lround(ch(T0, shifts[k]) * diffuse * 255) / 255.0 + ch(T1, shifts[k]));
            out |= ULONG(std::lround(std::lround(v * 255) / 255.0 * ch(T2, shifts[k]) * 255)) << shifts[k];
        }
        // Alpha: stage 0 the vertex alpha (one), stage 1 that times texture 1's alpha, stage 2 the same.
        out |= ULONG(std::lround(ch(T1, 24) * 255)) << 24;
        want[y * kWidth + x] = out;
    });
    EXPECT_EQ(Differing(want, 1), 0u);
}

} // namespace
