// Vertex arrays through Zelt3D.library: the vertex format the states give, the words of
// every position, colour and fog format and of the interleaved layouts, element lists of
// each index width, packets split at the packet size, and the pictures they draw.
#include "radeon_library_fixture.h"

namespace {

class RadeonArrays : public RadeonLibrary {
protected:
    void Start() {
        Bring();
        Create();
        ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
        TakeDraws();
    }
    // The one draw packet an array draw sent.
    QueuePacket Only() {
        std::vector<QueuePacket> d = TakeDraws();
        EXPECT_EQ(d.size(), 1u);
        return d.empty() ? QueuePacket{} : d[0];
    }
    std::vector<ULONG> Words(const QueuePacket &p, ULONG vertex) {
        std::vector<ULONG> out;
        for (ULONG k = 0; k < p.vertexWords; k++) out.push_back(p.VertexWord(vertex, k));
        return out;
    }
};

ULONG Bits(float f) {
    ULONG w;
    memcpy(&w, &f, sizeof w);
    return w;
}
ULONG ByteOf(float c) { return ULONG(std::nearbyint(double(c) * 255.0)); }

// The format word and vertex size of each state combination.
TEST_F(RadeonArrays, VertexFormatFollowsTheStates) {
    Start();
    static float xyz[9] = {0, 0, 0, 4, 0, 0, 0, 4, 0};
    static float colour[12] = {};
    static float st[9] = {};
    static float spec[12] = {};
    static float fog[3] = {0.5f, 0.5f, 0.5f};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, xyz, 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, colour, 16, 0x40000000, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_SetSecondaryColorArray(ctx_, spec, 16, 0x40000000, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, st, 12, 0, 4, 8, 1), 0);
    ASSERT_EQ(z_->Z3D_SetFogCoordArray(ctx_, fog, 4, 0, 0), 0);
    std::vector<UBYTE> image(16, 0xFF);
    LONG error = 0;
    Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                              Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    struct Case {
        const char *what;
        std::vector<ULONG> states;
        ULONG format, words;
    } cases[] = {
        {"position only", {}, 0x80000000, 3},
        {"Gouraud", {Z3DST_Gouraud}, 0x80000008, 4},
        {"texturing and Gouraud", {Z3DST_Texturing, Z3DST_Gouraud}, 0x80000089, 7},
        {"specular: three words", {Z3DST_Specular}, 0x80000010, 6},
        {"fog from its array", {Z3DST_Fog, Z3DST_FogCoordArray}, 0x80000020, 4},
        {"all of them", {Z3DST_Texturing, Z3DST_Gouraud, Z3DST_Specular, Z3DST_Fog, Z3DST_FogCoordArray}, 0x800000B9, 11},
    };
    const ULONG every[] = {Z3DST_Texturing, Z3DST_Gouraud, Z3DST_Specular, Z3DST_Fog, Z3DST_FogCoordArray};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (ULONG s : every) ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_DISABLE), 0);
        for (ULONG s : c.states) ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_ENABLE), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
        const QueuePacket p = Only();
        EXPECT_EQ(p.vertexFormat, c.format) << std::hex << p.vertexFormat;
        EXPECT_EQ(p.vertexWords, c.words);
        EXPECT_EQ(p.control, 0x000301F4u);
    }
    // Multi-stage blending: the units the compiled stages enable, here unit 1 alone
    // after stage 0 takes no texture.
    for (ULONG s : every) ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_DISABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_MultiStageBlend, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, st, 12, 1, 4, 8, 1), 0);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 1, t), 0);
    const ULONG S = Z3DBLEND_TagBase;
    ASSERT_EQ(z_->Z3D_SetTextureBlendTags(ctx_, S, 0, S + 7, 1, S + 1, 3, S + 8, 1, S + 4, 1, S, 1, S + 12, 3, TAG_DONE), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
    const QueuePacket p = Only();
    EXPECT_EQ(p.vertexFormat, 0x80000300u) << std::hex << p.vertexFormat;
    EXPECT_EQ(p.vertexWords, 6u);
}

// Each position, colour and fog format of separate arrays, as the packet carries it.
TEST_F(RadeonArrays, FetchedWords) {
    Start();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    // Positions: floats, Z3D_Vertex records (z a double, rounded), doubles.
    static float f3[9] = {1.5f, 2.5f, 0.25f, 3, 4, 0.5f, 5, 6, 0.75f};
    static Z3D_Vertex vtx[3];
    static double d3[9] = {1.5, 2.5, 0.1, 3, 4, 1.0 / 3, 5, 6, 0.7};
    for (int i = 0; i < 3; i++) vtx[i] = ColouredVertex(float(i), float(2 * i), 0, 0, 0), vtx[i].z = 0.1 * (i + 1);
    static UBYTE bytes[12] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 0x99, 0xAA, 0xBB, 0xCC};
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, bytes, 4, 0, 1, 0), 0);
    struct Position {
        void *array;
        ULONG stride, format;
        float want[3][3];
    } positions[] = {
        {f3, 12, 0, {{1.5f, 2.5f, 0.25f}, {3, 4, 0.5f}, {5, 6, 0.75f}}},
        {vtx, 64, 1, {{0, 0, float(0.1)}, {1, 2, float(0.2)}, {2, 4, float(0.1 * 3)}}},
        {d3, 24, 2, {{1.5f, 2.5f, float(0.1)}, {3, 4, float(1.0 / 3)}, {5, 6, float(0.7)}}},
    };
    for (const Position &c : positions) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, c.array, c.stride, c.format, 0), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
        const QueuePacket p = Only();
        for (ULONG v = 0; v < 3; v++)
            for (ULONG k = 0; k < 3; k++) EXPECT_EQ(p.VertexWord(v, k), Bits(c.want[v][k])) << v << "," << k;
    }
    // A position format the driver has no routine for is refused before anything is sent.
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, f3, 12, 3, 0), 0);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), Z3DERR_BadArgs);
    EXPECT_EQ(TakeDraws().size(), 0u);
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, f3, 12, 0, 0), 0);

    // Colours: 8-bit orders over the bytes 11 22 33 44, and float orders; the word is
    // A << 24 | B << 16 | G << 8 | R.
    static float fc[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    const ULONG a = ByteOf(fc[0]), b = ByteOf(fc[1]), c = ByteOf(fc[2]), d = ByteOf(fc[3]);
    struct Colour {
        const char *what;
        void *array;
        ULONG type, order, want;
    } colours[] = {
        {"8-bit red, green, blue", bytes, 0, 1, 0xFF332211},
        {"8-bit blue, green, red", bytes, 0, 2, 0xFF112233},
        {"8-bit red, green, blue, alpha", bytes, 0, 4, 0x44332211},
        {"8-bit alpha, red, green, blue", bytes, 0x80000000, 8, 0x11443322},
        {"8-bit blue, green, red, alpha", bytes, 0, 16, 0x44112233},
        {"float red, green, blue", fc, 0x40000000, 1, 0xFF000000 | c << 16 | b << 8 | a},
        {"float blue, green, red", fc, 0x40000000, 2, 0xFF000000 | a << 16 | b << 8 | c},
        {"float red, green, blue, alpha", fc, 0x40000000, 4, d << 24 | c << 16 | b << 8 | a},
        {"float alpha, red, green, blue", fc, 0x40000000, 8, a << 24 | d << 16 | c << 8 | b},
        {"float blue, green, red, alpha", fc, 0x40000000, 16, d << 24 | a << 16 | b << 8 | c},
    };
    for (const Colour &k : colours) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, k.array, 0, k.type, k.order, 0), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        const QueuePacket p = Only();
        EXPECT_EQ(p.vertexFormat, 0x80000008u);
        EXPECT_EQ(p.VertexWord(0, 3), k.want) << std::hex << p.VertexWord(0, 3);
    }
    // An order without a routine: the colour is left out of the format and the vertices.
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, bytes, 4, 0, 3, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    EXPECT_EQ(Only().vertexFormat, 0x80000000u);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_DISABLE), 0);

    // Fog: the table entry of the coordinate x 255, 255 outside 0..255; from a float or a
    // double array, or from the w of the unit-0 coordinates.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_FogCoordArray, Z3D_ENABLE), 0);
    const float table127 = float(1 - std::pow(1 - 127.0 / 255, 6)); // the linear table from 0 to 1
    static float ff[4] = {2.0f, -0.5f, 0.5f, -0.001f};
    static double fd[4] = {2.0, -0.5, 0.5, 0.0};
    const float want[4] = {1.0f, 1.0f, table127, 0.0f};
    const float wantD[4] = {1.0f, 1.0f, table127, 0.0f};
    for (int kind = 0; kind < 2; kind++) {
        SCOPED_TRACE(kind ? "double" : "float");
        ASSERT_EQ(z_->Z3D_SetFogCoordArray(ctx_, kind ? static_cast<void *>(fd) : ff, kind ? 8 : 4, kind, 0), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 4), 0);
        const QueuePacket p = Only();
        for (ULONG v = 0; v < 4; v++) EXPECT_EQ(p.VertexFloat(v, 3), kind ? wantD[v] : want[v]) << v;
    }
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_FogCoordArray, Z3D_DISABLE), 0);
    static float stw[8] = {0, 0, 0.5f, 0, 0, 0, 2.0f, 0};
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, stw, 16, 0, 4, 8, 0), 0);
    ASSERT_EQ(z_->Z3D_SetFogCoordArray(ctx_, ff, 4, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 2), 0);
    const QueuePacket p = Only();
    EXPECT_EQ(p.VertexFloat(0, 3), table127) << "w 0.5";
    EXPECT_EQ(p.VertexFloat(1, 3), 1.0f) << "w 2.0";
}

// Interleaved layouts: what code 0x22 sends, bit 8 ignored, codes without a routine refused.
TEST_F(RadeonArrays, InterleavedElements) {
    Start();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Texturing, Z3D_ENABLE), 0);
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_AutoTexResidency, Z3D_ENABLE), 0);
    std::vector<UBYTE> image(4 * 8 * 4, 0xFF);
    LONG error = 0;
    Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                              Z3DTF_A8R8G8B8, Z3DTEX_Width, 4, Z3DTEX_Height, 8, TAG_DONE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t), 0);
    // x, y, z, four colour floats, one set s, t, w: 40 bytes.
    static float e[3][10] = {{1, 2, 0.5f, 1, 0.5f, 0, 1, 2, 4, 0.75f},
                             {9, 2, 0.5f, 0, 1, 0, 1, 1, 1, 1},
                             {1, 9, 0.5f, 0, 0, 1, 0.5f, 0, 0, 1}};
    for (ULONG code : {0x22u, 0x122u}) {
        SCOPED_TRACE(code);
        ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, e, 40, code, 0), 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), 0);
        const QueuePacket p = Only();
        EXPECT_EQ(p.vertexFormat, 0x80000089u);
        // An interleaved array's coordinates count as normalised: scales of 1 once its
        // texture is loaded.
        const std::vector<ULONG> want = {Bits(1), Bits(2), Bits(0.5f), Bits(0.75f),
                                         ByteOf(1) << 24 | ByteOf(0) << 16 | ByteOf(0.5f) << 8 | ByteOf(1),
                                         Bits(2), Bits(4)};
        EXPECT_EQ(Words(p, 0), want);
    }
    QueuePacket p;
    // Packed colour word and a second set: code 0x64 = packed colour, two sets; only
    // unit 0 is sent without multi-stage blending.
    static ULONG packed[3][3 + 1 + 6];
    for (ULONG i = 0; i < 3; i++) {
        const float xyz[3] = {float(i), 1, 0};
        memcpy(packed[i], xyz, 12);
        packed[i][3] = 0x11223344;
        const float sets[6] = {1, 1, 1, 2, 2, 2};
        memcpy(&packed[i][4], sets, 24);
    }
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, packed, 40, 0x64, 1), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
    p = Only();
    EXPECT_EQ(p.vertexFormat, 0x80000089u);
    EXPECT_EQ(p.VertexWord(0, 4), 0x44112233u) << "the word rotated left by 24 bits";
    // Refused codes; the separate arrays are in force again after them.
    EXPECT_EQ(z_->Z3D_SetInterleavedArray(ctx_, e, 40, 0x06, 0), Z3DERR_BadArgs);
    EXPECT_EQ(z_->Z3D_SetInterleavedArray(ctx_, e, 40, 0x40, 0), Z3DERR_BadArgs);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), Z3DERR_BadArgs) << "no vertex array set";
    EXPECT_EQ(TakeDraws().size(), 0u);
    // A unit above 2 is refused, and leaves the interleaved array all the same.
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, e, 40, 0x22, 0), 0);
    tavro::LibraryInterface<Z3D_DriverInterface> drv("Zelt3D/HWdrivers/Z3D_Radeon.library", 53);
    ASSERT_TRUE(bool(drv));
    EXPECT_EQ(drv->Z3DDrv_SetTexCoordArray(ctx_, 3), Z3DERR_BadArgs);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 3), Z3DERR_BadArgs) << "separate arrays again";
    // Primitive numbers above 6: -30 from arrays and 0 from elements, each after the state went.
    ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, e, 40, 0x22, 0), 0);
    TakeGroups();
    z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_ENABLE);
    EXPECT_EQ(drv->Z3DDrv_DrawArray(ctx_, 7, 0, 3), Z3DERR_OldDriver);
    EXPECT_GT(TakeGroups(), 0u);
    const UWORD index[3] = {0, 1, 2};
    z_->Z3D_SetState(ctx_, Z3DST_Fog, Z3D_DISABLE);
    EXPECT_EQ(drv->Z3DDrv_DrawElements(ctx_, 7, 1, 3, const_cast<UWORD *>(index)), 0);
    EXPECT_GT(TakeGroups(), 0u);
    EXPECT_EQ(TakeDraws().size(), 0u);
    drv.close();
}

// All 72 interleaved layouts (bit 8 set or not) with colour, specular, fog and texturing on:
// the format word names what the element has, and the words are the element's parts in
// the chip's order; every other code is refused.
TEST_F(RadeonArrays, EveryInterleavedLayout) {
    Start();
    for (ULONG s : {Z3DST_Gouraud, Z3DST_Specular, Z3DST_Fog, Z3DST_Texturing, Z3DST_AutoTexResidency})
        ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_ENABLE), 0);
    std::vector<UBYTE> image(16, 0xFF);
    LONG error = 0;
    Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                              Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t), 0);
    const float table127 = float(1 - std::pow(1 - 127.0 / 255, 6));
    ULONG supported = 0;
    for (ULONG code = 0; code < 0x200; code++) {
        const ULONG colour = code & 0x6, spec = code & 0x18, sets = code & 0xE0;
        const bool ok = colour != 0x6 && spec != 0x18 && (sets == 0 || sets == 0x20 || sets == 0x60 || sets == 0xE0);
        // The element, part by part, and the words expected of it.
        std::vector<ULONG> element = {Bits(3), Bits(5), Bits(0.25f)};
        std::vector<ULONG> want = element;
        ULONG format = 0x80000000;
        if (code & 1) element.push_back(Bits(0.5f));
        ULONG colourWord = 0;
        bool hasColour = false;
        if (colour == 2) {
            for (float c : {0.1f, 0.2f, 0.3f, 0.4f}) element.push_back(Bits(c));
            colourWord = ByteOf(0.4f) << 24 | ByteOf(0.3f) << 16 | ByteOf(0.2f) << 8 | ByteOf(0.1f), hasColour = true;
        } else if (colour == 4) {
            element.push_back(0x11223344);
            colourWord = 0x44112233, hasColour = true;
        }
        std::vector<ULONG> specWords;
        if (spec == 8) {
            for (float c : {0.6f, 0.7f, 0.8f, 9.0f}) element.push_back(Bits(c));
            specWords = {Bits(0.6f), Bits(0.7f), Bits(0.8f)};
        } else if (spec == 0x10) {
            element.push_back(0x336699FF); // rotated: 0xFF336699, red 0x99, green 0x66, blue 0x33
            specWords = {Bits(0x99 / 255.0f), Bits(0x66 / 255.0f), Bits(0x33 / 255.0f)};
        }
        const ULONG setCount = sets == 0xE0 ? 3 : sets == 0x60 ? 2 : sets ? 1 : 0;
        for (ULONG k = 0; k < setCount; k++)
            for (float v : {1.0f + k, 2.0f + k, 0.5f}) element.push_back(Bits(v));
        if (setCount) want.push_back(Bits(0.5f)), format |= 0x1;
        if (hasColour) want.push_back(colourWord), format |= 0x8;
        if (!specWords.empty()) want.insert(want.end(), specWords.begin(), specWords.end()), format |= 0x10;
        if (code & 1) want.push_back(Bits(table127)), format |= 0x20;
        if (setCount) want.push_back(Bits(1)), want.push_back(Bits(2)), format |= 0x80;
        SCOPED_TRACE(code);
        const LONG r = z_->Z3D_SetInterleavedArray(ctx_, element.data(), ULONG(element.size() * 4), code, 1);
        if (!ok) {
            EXPECT_EQ(r, Z3DERR_BadArgs);
            continue;
        }
        supported++;
        ASSERT_EQ(r, 0);
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
        const QueuePacket p = Only();
        EXPECT_EQ(p.vertexFormat, format) << std::hex << p.vertexFormat;
        EXPECT_EQ(Words(p, 0), want);
    }
    EXPECT_EQ(supported, 144u) << "72 layouts, with bit 8 and without";
}

// Element lists of 8, 16 and 32-bit indices pick the elements they name, for separate
// and interleaved arrays; a loop closes with the element of its first index.
TEST_F(RadeonArrays, ElementLists) {
    Start();
    static float xyz[8][3];
    for (int i = 0; i < 8; i++) xyz[i][0] = float(i), xyz[i][1] = float(10 * i), xyz[i][2] = 0;
    static const UBYTE i8[4] = {7, 0, 3, 5};
    static const UWORD i16[4] = {7, 0, 3, 5};
    static const ULONG i32[4] = {7, 0, 3, 5};
    const void *lists[3] = {i8, i16, i32};
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 0) ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, xyz, 12, 0, 0), 0);
        else ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, xyz, 12, 0, 0), 0);
        for (ULONG type = 0; type < 3; type++) {
            SCOPED_TRACE(std::to_string(pass) + " " + std::to_string(type));
            ASSERT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_LineLoop, type, 4, const_cast<void *>(lists[type])), 0);
            const QueuePacket p = Only();
            EXPECT_EQ(p.control, 0x000501F3u);
            const ULONG order[5] = {7, 0, 3, 5, 7};
            for (ULONG v = 0; v < 5; v++) EXPECT_EQ(p.VertexFloat(v, 1), float(10 * order[v])) << v;
        }
    }
}

// The four ways of fetching a vertex: separate arrays or one interleaved array, from a
// run of elements or an index list.
struct Family {
    const char *what;
    bool interleaved, indexed;
};
constexpr Family kFamilies[] = {
    {"separate arrays", false, false},
    {"interleaved array", true, false},
    {"separate arrays, indexed", false, true},
    {"interleaved array, indexed", true, true},
};

// At the default packet size a vertex of three words lets 2599 into one packet. Each
// primitive's packets, their header, format and control words, and the element each
// vertex comes from: the indexed families draw from the vertices stored back to front
// through a list that names them front to back.
TEST_F(RadeonArrays, DrawersSplitEachPrimitiveIntoPackets) {
    Start();
    constexpr ULONG kMost = 2601;
    std::vector<float> ahead, behind;
    std::vector<ULONG> list;
    for (ULONG i = 0; i < kMost; i++) {
        ahead.insert(ahead.end(), {float(i), 0, 0});
        behind.insert(behind.end(), {float(kMost - 1 - i), 0, 0});
        list.push_back(kMost - 1 - i);
    }
    struct Case {
        ULONG primitive, count, type;
        std::vector<ULONG> sizes;
        std::vector<ULONG> last; // the elements of the last packet
    } cases[] = {
        {Z3DPRIM_Triangles, 2601, 4, {2598, 3}, {2598, 2599, 2600}},
        {Z3DPRIM_Lines, 2600, 2, {2598, 2}, {2598, 2599}},
        {Z3DPRIM_Points, 2600, 1, {2599, 1}, {2599}},
        {Z3DPRIM_Points, 2599, 1, {2599}, {}},
        // A strip's packets advance by an even count: 2598, then the last two again.
        {Z3DPRIM_TriangleStrip, 2600, 6, {2598, 4}, {2596, 2597, 2598, 2599}},
        {Z3DPRIM_TriangleFan, 2600, 5, {2599, 3}, {0, 2598, 2599}},
        {Z3DPRIM_LineStrip, 2601, 3, {2599, 3}, {2598, 2599, 2600}},
        {Z3DPRIM_LineLoop, 2600, 3, {2599, 3}, {2598, 2599, 0}},
        {Z3DPRIM_LineLoop, 3, 3, {4}, {0, 1, 2, 0}},
    };
    for (const Family &f : kFamilies) {
        const float *xyz = f.indexed ? behind.data() : ahead.data();
        if (f.interleaved) ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, const_cast<float *>(xyz), 12, 0, 0), 0);
        else ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, const_cast<float *>(xyz), 12, 0, 0), 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.what) + ", primitive " + std::to_string(c.primitive) + " of " +
                         std::to_string(c.count));
            if (f.indexed)
                ASSERT_EQ(z_->Z3D_DrawElements(ctx_, c.primitive, Z3DINDEX_32, c.count, list.data()), 0);
            else
                ASSERT_EQ(z_->Z3D_DrawArray(ctx_, c.primitive, 0, c.count), 0);
            const std::vector<QueuePacket> packets = TakeDraws();
            ASSERT_EQ(packets.size(), c.sizes.size());
            for (size_t k = 0; k < packets.size(); k++) {
                const QueuePacket &p = packets[k];
                const ULONG n = c.sizes[k];
                EXPECT_EQ(p.header, 0xC0002900u | (n * 3 + 1) << 16) << k;
                EXPECT_EQ(p.data.size(), n * 3 + 2) << k;
                EXPECT_EQ(p.vertexFormat, 0x80000000u) << k;
                EXPECT_EQ(p.control, n << 16 | 0x1F0 | c.type) << std::hex << p.control;
            }
            // The first packet runs from element 0; the last carries the elements listed.
            for (ULONG v = 0; v < std::min(c.sizes[0], c.count); v++) ASSERT_EQ(packets[0].VertexWord(v, 0), Bits(float(v))) << v;
            const QueuePacket &last = packets.back();
            for (ULONG v = 0; v < c.last.size(); v++) EXPECT_EQ(last.VertexWord(v, 0), Bits(float(c.last[v]))) << v;
        }
    }
}

// A count of 0 or too few vertices for one primitive sends nothing, and a tail too short
// for a whole triangle or line is left off; the packet buffer is free afterwards. Called on
// the driver itself: the library refuses such counts before they reach it.
TEST_F(RadeonArrays, ShortPrimitivesSendNothing) {
    Start();
    static float xyz[8][3];
    for (int i = 0; i < 8; i++) xyz[i][0] = float(i), xyz[i][1] = float(i % 2), xyz[i][2] = 0;
    static const UWORD identity[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    struct Case {
        ULONG primitive, count, sent;
    } cases[] = {
        {Z3DPRIM_Points, 0, 0},        {Z3DPRIM_Triangles, 0, 0},    {Z3DPRIM_LineLoop, 0, 0},
        {Z3DPRIM_Triangles, 2, 0},     {Z3DPRIM_TriangleStrip, 2, 0}, {Z3DPRIM_TriangleFan, 2, 0},
        {Z3DPRIM_Lines, 1, 0},         {Z3DPRIM_LineStrip, 1, 0},     {Z3DPRIM_LineLoop, 1, 0},
        {Z3DPRIM_Triangles, 7, 6},     {Z3DPRIM_Lines, 5, 4},         {Z3DPRIM_TriangleStrip, 3, 3},
        {Z3DPRIM_LineLoop, 2, 3},
    };
    for (const Family &f : kFamilies) {
        if (f.interleaved) ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, xyz, 12, 0, 0), 0);
        else ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, xyz, 12, 0, 0), 0);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(f.what) + ", primitive " + std::to_string(c.primitive) + " of " +
                         std::to_string(c.count));
            const LONG r = f.indexed ? ctx_->driver->Z3DDrv_DrawElements(ctx_, c.primitive, Z3DINDEX_16, c.count,
                                                                         const_cast<UWORD *>(identity))
                                     : ctx_->driver->Z3DDrv_DrawArray(ctx_, c.primitive, 0, c.count);
            EXPECT_EQ(r, 0);
            const std::vector<QueuePacket> packets = TakeDraws();
            if (!c.sent) {
                EXPECT_EQ(packets.size(), 0u);
            } else {
                ASSERT_EQ(packets.size(), 1u);
                EXPECT_EQ(packets[0].vertexCount, c.sent);
                EXPECT_EQ(packets[0].VertexWord(c.sent - 1, 0), Bits(float(c.primitive == Z3DPRIM_LineLoop ? 0 : c.sent - 1)));
            }
            ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 1), 0);
            EXPECT_EQ(TakeDraws().size(), 1u) << "the packet buffer was given back";
        }
    }
}

// Indices 2, 0, 1 of 16 bits fetch those vertices from every separate array: position,
// unit 0's coordinates and w, colour, secondary colour and fog, each vertex word for word
// as a run starting at that vertex sends it.
TEST_F(RadeonArrays, IndexedVerticesComeFromEveryArray) {
    Start();
    static float xyz[3][3] = {{1, 2, 0.25f}, {3, 4, 0.5f}, {5, 6, 0.75f}};
    static UBYTE colour[3][4] = {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}};
    static UBYTE specular[3][4] = {{1, 2, 3, 4}, {200, 150, 100, 50}, {7, 8, 9, 10}};
    static float fog[3] = {0.1f, 0.6f, 0.9f};
    static float stw[3][3] = {{0.125f, 0.25f, 1}, {0.5f, 0.75f, 2}, {0.875f, 1, 4}};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, xyz, 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, colour, 4, 0, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_SetSecondaryColorArray(ctx_, specular, 4, 0, 4, 0), 0);
    ASSERT_EQ(z_->Z3D_SetFogCoordArray(ctx_, fog, 4, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetTexCoordArray(ctx_, stw, 12, 0, 4, 8, 1), 0);
    std::vector<UBYTE> image(16, 0xFF);
    LONG error = 0;
    Z3D_Texture *t = z_->Z3D_AllocTextureTags(ctx_, &error, Z3DTEX_Image, ULONG(uintptr_t(image.data())), Z3DTEX_Format,
                                              Z3DTF_A8R8G8B8, Z3DTEX_Width, 2, Z3DTEX_Height, 2, TAG_DONE);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(z_->Z3D_BindTexture(ctx_, 0, t), 0);
    for (ULONG s : {Z3DST_AutoTexResidency, Z3DST_Texturing, Z3DST_Gouraud, Z3DST_Specular, Z3DST_Fog, Z3DST_FogCoordArray})
        ASSERT_EQ(z_->Z3D_SetState(ctx_, s, Z3D_ENABLE), 0);
    std::vector<ULONG> alone[3];
    for (ULONG v = 0; v < 3; v++) {
        ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, v, 1), 0);
        alone[v] = Words(Only(), 0);
        ASSERT_EQ(alone[v].size(), 11u);
        EXPECT_EQ(alone[v][0], Bits(xyz[v][0]));
        EXPECT_EQ(alone[v][3], Bits(stw[v][2])) << "unit 0's w";
    }
    static const UWORD order[3] = {2, 0, 1};
    ASSERT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_16, 3, const_cast<UWORD *>(order)), 0);
    const QueuePacket p = Only();
    EXPECT_EQ(p.vertexFormat, 0x800000B9u);
    for (ULONG k = 0; k < 3; k++) EXPECT_EQ(Words(p, k), alone[order[k]]) << k;
    z_->Z3D_FreeTexture(ctx_, t);
}

// Long primitives split at the packet size (MaxPacketSize 1024: 340 vertices of three
// words): triangle lists, strips and fans of every family keep every triangle, drawn pixel for pixel as
// the reference draws the whole primitive; the loop closes once, at the end of its last packet.
TEST_F(RadeonArrays, LongPrimitivesSplitWithoutLosingTriangles) {
    SetVar("Zelt3D/Radeon/MaxPacketSize", "1024");
    Bring();
    Create();
    ASSERT_EQ(z_->Z3D_LockHardware(ctx_), 0);
    Z3D_Color white{1, 1, 1, 1};
    z_->Z3D_SetCurrentColor(ctx_, &white);
    struct Case {
        ULONG primitive, count;
    } cases[] = {{Z3DPRIM_TriangleStrip, 700}, {Z3DPRIM_TriangleFan, 700}, {Z3DPRIM_Triangles, 699}};
    for (const Family &f : kFamilies)
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(f.what) + ", primitive " + std::to_string(c.primitive));
        std::vector<float> xyz;
        std::vector<std::array<double, 2>> at;
        for (ULONG i = 0; i < c.count; i++) {
            double x, y;
            if (c.primitive == Z3DPRIM_TriangleStrip) {
                x = 1 + 62.0 * (i / 2) / double(c.count / 2 - 1), y = i % 2 ? 30.75 : 1.25;
            } else if (c.primitive == Z3DPRIM_Triangles) {
                // Triangle t has the vertices t, t + 1, t + 2 of a strip of count / 3 + 2.
                const ULONG s = i / 3 + i % 3, stripCount = c.count / 3 + 2;
                x = 1 + 62.0 * (s / 2) / double(stripCount / 2 - 1), y = s % 2 ? 30.75 : 1.25;
            } else if (i == 0) {
                x = 32, y = 31.25;
            } else {
                // The rim runs up the left side, across the top and down the right side.
                const double along = 120.0 * (i - 1) / double(c.count - 2);
                if (along < 29) x = 1, y = 30 - along;
                else if (along < 91) x = 1 + (along - 29), y = 1;
                else x = 63, y = 1 + (along - 91);
            }
            xyz.insert(xyz.end(), {float(x), float(y), 0});
            at.push_back({double(float(x)), double(float(y))});
        }
        // The indexed families draw the vertices stored back to front, named front to back.
        std::vector<float> stored(xyz.size());
        std::vector<UWORD> list(c.count);
        for (ULONG i = 0; i < c.count; i++) {
            const ULONG slot = f.indexed ? c.count - 1 - i : i;
            std::copy(&xyz[3 * i], &xyz[3 * i + 3], &stored[3 * slot]);
            list[i] = UWORD(slot);
        }
        ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
        if (f.interleaved) ASSERT_EQ(z_->Z3D_SetInterleavedArray(ctx_, stored.data(), 12, 0, 0), 0);
        else ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, stored.data(), 12, 0, 0), 0);
        TakeDraws();
        if (f.indexed) ASSERT_EQ(z_->Z3D_DrawElements(ctx_, c.primitive, Z3DINDEX_16, c.count, list.data()), 0);
        else ASSERT_EQ(z_->Z3D_DrawArray(ctx_, c.primitive, 0, c.count), 0);
        const std::vector<QueuePacket> packets = TakeDraws();
        EXPECT_EQ(packets.size(), 3u);
        for (const QueuePacket &p : packets) EXPECT_LE(3 + p.vertexCount * p.vertexWords, 1024u);
        std::vector<ULONG> want(kWidth * kHeight, 0);
        const bool list3 = c.primitive == Z3DPRIM_Triangles;
        for (ULONG i = 0; i + 2 < c.count; i += list3 ? 3 : 1) {
            RefVertex rv[3];
            const ULONG k[3] = {c.primitive == Z3DPRIM_TriangleFan ? 0 : i, i + 1, i + 2};
            for (int n = 0; n < 3; n++) rv[n] = {at[k[n]][0], at[k[n]][1], 0, 0, {0, 0, 0, 0}};
            Raster(kWidth, kHeight, rv, [&](ULONG x, ULONG y, const double *) { want[y * kWidth + x] = 0xFFFFFFFF; });
        }
        EXPECT_EQ(Differing(want), 0u);
    }
    // A loop of 700: its packets carry 701 vertices and more for the overlaps; the last ends
    // with the first vertex.
    std::vector<float> loop;
    for (ULONG i = 0; i < 700; i++) loop.insert(loop.end(), {float(i % 64), float(i / 64), 0});
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, loop.data(), 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_LineLoop, 0, 700), 0);
    const std::vector<QueuePacket> packets = TakeDraws();
    ASSERT_EQ(packets.size(), 3u);
    EXPECT_EQ(packets[1].VertexWord(0, 0), packets[0].VertexWord(packets[0].vertexCount - 1, 0)) << "continues";
    const QueuePacket &last = packets.back();
    EXPECT_EQ(last.VertexWord(last.vertexCount - 1, 0), Bits(0));
    EXPECT_EQ(last.VertexWord(last.vertexCount - 1, 1), Bits(0));
    ULONG sent = 0;
    for (const QueuePacket &p : packets) sent += p.vertexCount;
    EXPECT_EQ(sent, 701u + 2u) << "the two joints repeat one vertex each";
    ClearVar("Zelt3D/Radeon/MaxPacketSize");
}

// A Gouraud-shaded pair of triangles from separate arrays and from elements: pixels as
// the reference draws them.
TEST_F(RadeonArrays, ArraysDrawWhatTheReferenceDraws) {
    Start();
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_Gouraud, Z3D_ENABLE), 0);
    static float xyz[4][3] = {{2, 1, 0}, {60, 3, 0}, {5, 30, 0}, {62, 31, 0}};
    static UBYTE rgba[4][4] = {{255, 0, 0, 255}, {0, 200, 0, 255}, {0, 0, 180, 255}, {90, 90, 90, 255}};
    ASSERT_EQ(z_->Z3D_SetVertexArray(ctx_, xyz, 12, 0, 0), 0);
    ASSERT_EQ(z_->Z3D_SetColorArray(ctx_, rgba, 4, 0, 4, 0), 0);
    auto reference = [&](const std::vector<std::array<int, 3>> &triangles) {
        std::vector<ULONG> picture(kWidth * kHeight, 0);
        for (const auto &tri : triangles) {
            RefVertex rv[3];
            for (int n = 0; n < 3; n++) {
                const int k = tri[n];
                rv[n] = {xyz[k][0], xyz[k][1], 0, 0, {double(rgba[k][0]), double(rgba[k][1]), double(rgba[k][2]), 255}};
            }
            Raster(kWidth, kHeight, rv, [&](ULONG x, ULONG y, const double *l) {
                ULONG c[3];
                for (int n = 0; n < 3; n++) c[n] = ULONG(std::lround(l[0] * rv[0].c[n] + l[1] * rv[1].c[n] + l[2] * rv[2].c[n]));
                picture[y * kWidth + x] = 0xFF000000 | c[0] << 16 | c[1] << 8 | c[2];
            });
        }
        return picture;
    };
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 4), 0);
    EXPECT_EQ(Differing(reference({{0, 1, 2}, {1, 2, 3}}), 1), 0u);
    static const UWORD fan[4] = {3, 1, 0, 2};
    ASSERT_EQ(z_->Z3D_ClearDrawRegion(ctx_, 0), 0);
    ASSERT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_TriangleFan, Z3DINDEX_16, 4, const_cast<UWORD *>(fan)), 0);
    EXPECT_EQ(Differing(reference({{3, 1, 0}, {3, 0, 2}}), 1), 0u);
    z_->Z3D_UnlockHardware(ctx_);
}

} // namespace
