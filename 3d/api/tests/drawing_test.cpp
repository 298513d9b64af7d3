// Drawing, state, buffer and array calls: what reaches the driver (as its log shows),
// what the library refuses first, and what it keeps in the context.
#include "board3d_fixture.h"
#include <string.h>

namespace zelt3d_test {
namespace {

using Lines = std::vector<std::string>;

// Fixture for tests that need a version 5 driver and one fresh context. The library is already
// open when a test body starts, so a test that must set ZRef/a/Version first derives from
// Board3DTest instead and calls Open and Create itself.
class Drawing : public Board3DTest {
protected:
    void SetUp() override {
        Board3DTest::SetUp();
        Open();
        ctx_ = Create();
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // ctx_ without checking it.
        ASSERT_NE(ctx_, nullptr);
        // Opening the library and creating the context leave driver lines in the log. They are
        // dropped here so that each test can compare the whole log with only its own calls.
        TakeLog();
    }
    // Builds the log line expected from driver a for a call on ctx_. Call("Z3DDrv_SetHint", "10
    // 3") gives "a Z3DDrv_SetHint", the context's address and "10 3". An empty rest adds no
    // trailing space, which matters because lines are compared whole.
    std::string Call(const std::string &method, const std::string &rest = "") const {
        return "a " + method + " " + Hex(ctx_) + (rest.empty() ? "" : " " + rest);
    }
    Z3D_Context *ctx_ = nullptr;
};

// Vertex n of the tests: every field a different value.
Z3D_Vertex V(int n) {
    // Zeroed first, so the specular channels not set below are 0, as Text writes them.
    Z3D_Vertex v = {};
    v.x = 10.0f + n;
    v.y = 20.5f + n;
    v.z = 0.25 + n;
    v.w = 2.0f;
    v.u = 0.5f;
    v.v = 0.75f;
    // The fractions here are exact in binary, so a float printed with %g gives the same digits as
    // the double arithmetic in Text.
    v.color = {1.0f, 0.5f, 0.25f, 0.125f * n};
    v.specular[0] = 0.0625f;
    return v;
}
// As the reference driver writes a vertex: x,y,z,w,u,v,r,g,b,a,sr,sg,sb.
std::string Text(int n) {
    char text[128];
    // Must stay in step with V: a value changed there has to change here too. For n = 1 it gives
    // (11,21.5,1.25,2,0.5,0.75,1,0.5,0.25,0.125,0.0625,0,0).
    snprintf(text, sizeof(text), "(%d,%g,%g,2,0.5,0.75,1,0.5,0.25,%g,0.0625,0,0)", 10 + n, 20.5 + n, 0.25 + n, 0.125 * n);
    return text;
}

// Makes each drawing call once, then compares the complete log, so a missing, extra or reordered
// driver call fails as well as a damaged record.
TEST_F(Board3DTest, DrawingCallsReachTheDriverWithTheirRecords) {
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    TakeLog();
    const std::string c = Hex(ctx);
    // Not a real texture. The records only carry the pointer, and the log is expected to show its
    // address.
    Z3D_Texture *tex = reinterpret_cast<Z3D_Texture *>(0x1230);
    Z3D_Point point = {V(1), tex};
    Z3D_Line line = {{V(1), V(2)}, nullptr, 1.5f};
    Z3D_Triangle tri = {{V(1), V(2), V(3)}, tex};
    Z3D_Vertex four[4] = {V(1), V(2), V(3), V(4)};
    // In reverse order on purpose: the V calls must follow the pointers and so log vertices 4 3 2
    // 1, where reading the array behind them would give 1 2 3 4.
    Z3D_Vertex *pointers[4] = {&four[3], &four[2], &four[1], &four[0]};
    Z3D_TriangleV triV = {{&four[2], &four[0], &four[1]}, nullptr};
    Z3D_TriangleList list = {4, four, tex};
    // The same list type serves both forms: the plain calls take an array of vertices, the V calls
    // an array of pointers to vertices. Only the call chosen tells which it is.
    Z3D_TriangleList listV = {4, pointers, nullptr};
    // Counts three of the four vertices, so the fourth must not show in the log.
    Z3D_LineList lines = {3, four, nullptr, 2.0f};
    EXPECT_EQ(z_->Z3D_DrawPoint(ctx, &point), 0);
    EXPECT_EQ(z_->Z3D_DrawLine(ctx, &line), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangle(ctx, &tri), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangleV(ctx, &triV), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangleFan(ctx, &list), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangleStrip(ctx, &list), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangleFanV(ctx, &listV), 0);
    EXPECT_EQ(z_->Z3D_DrawTriangleStripV(ctx, &listV), 0);
    EXPECT_EQ(z_->Z3D_DrawLineStrip(ctx, &lines), 0);
    EXPECT_EQ(z_->Z3D_DrawLineLoop(ctx, &lines), 0);
    // The colour is logged in decimal: 0xFF102030 is 4279246896.
    EXPECT_EQ(z_->Z3D_ClearDrawRegion(ctx, 0xFF102030), 0);
    const std::string t = Hex(tex), all4 = Text(1) + " " + Text(2) + " " + Text(3) + " " + Text(4),
                      back4 = Text(4) + " " + Text(3) + " " + Text(2) + " " + Text(1),
                      three = Text(1) + " " + Text(2) + " " + Text(3);
    EXPECT_EQ(TakeLog(), (Lines{
                             "a Z3DDrv_DrawPoint " + c + " {" + Text(1) + " tex=" + t + "}",
                             "a Z3DDrv_DrawLine " + c + " {" + Text(1) + " " + Text(2) + " tex=null width=1.5}",
                             "a Z3DDrv_DrawTriangle " + c + " {" + three + " tex=" + t + "}",
                             "a Z3DDrv_DrawTriangleV " + c + " {" + Text(3) + " " + Text(1) + " " + Text(2) + " tex=null}",
                             "a Z3DDrv_DrawTriangleFan " + c + " {4 " + all4 + " tex=" + t + "}",
                             "a Z3DDrv_DrawTriangleStrip " + c + " {4 " + all4 + " tex=" + t + "}",
                             "a Z3DDrv_DrawTriangleFanV " + c + " {4 " + back4 + " tex=null}",
                             "a Z3DDrv_DrawTriangleStripV " + c + " {4 " + back4 + " tex=null}",
                             "a Z3DDrv_DrawLineStrip " + c + " {3 " + three + " tex=null width=2}",
                             "a Z3DDrv_DrawLineLoop " + c + " {3 " + three + " tex=null width=2}",
                             "a Z3DDrv_ClearDrawRegion " + c + " 4279246896",
                         }));
    // A driver's failure comes back as it is.
    SetVar("ZRef/a/Fail/Z3DDrv_DrawTriangle", "-5");
    // The driver reads its Fail variable when it is called, so setting it after Open is enough.
    // The -5 has to come back unchanged as Z3DERR_NoTexture.
    EXPECT_EQ(z_->Z3D_DrawTriangle(ctx, &tri), Z3DERR_NoTexture);
}

TEST_F(Drawing, AVertexAtATwoByteBoundaryArrivesWhole) {
    // The record starts 2 bytes into a word: its f64 depth lies at 2 mod 4.
    alignas(8) static UBYTE buffer[2 + sizeof(Z3D_Triangle)];
    // The buffer is aligned to 8 bytes, so adding 2 puts the record off every 4 and 8 byte
    // boundary, whatever the linker does with the buffer.
    auto *tri = reinterpret_cast<Z3D_Triangle *>(buffer + 2);
    for (int k = 0; k < 3; k++) {
        Z3D_Vertex v = V(k + 1);
        // Copied as bytes, since a plain assignment would let the compiler assume that the target
        // is aligned for a Z3D_Vertex.
        memcpy(&tri->v[k], &v, sizeof(v));
    }
    tri->texture = nullptr;
    EXPECT_EQ(z_->Z3D_DrawTriangle(ctx_, tri), 0);
    // The log text holds the depths 1.25, 2.25 and 3.25, so a depth read from a rounded address
    // would show up as a different number.
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_DrawTriangle", "{" + Text(1) + " " + Text(2) + " " + Text(3) + " tex=null}")});
}

TEST_F(Drawing, BadArgumentsAreRefusedBeforeTheDriverHearsOfThem) {
    // Two vertices are one too few for a fan or strip. The V cases pass this array where pointers
    // belong, which works only because the count is refused before anything is followed.
    Z3D_Vertex two[2] = {V(1), V(2)};
    Z3D_TriangleList shortList = {2, two, nullptr};
    Z3D_TriangleList negative = {-5, two, nullptr};
    Z3D_LineList oneLine = {1, two, nullptr, 1.0f};
    float half = 0.5f;
    // The calls run while the table is being built, in the order written, and the loop below only
    // compares their results. Most cases sit just outside a limit whose last good value is used in
    // StateCallsReachTheDriverAsGiven, such as z compare 9 against 8. In the run past 2^32,
    // 0xFFFFFFF0 + 0x20 would wrap to 0x10 in 32 bits, so the sum has to be checked for overflow.
    struct Case {
        const char *what;
        LONG result, expected;
    } cases[] = {
        {"fan of 2", z_->Z3D_DrawTriangleFan(ctx_, &shortList), -2},
        {"strip of -5", z_->Z3D_DrawTriangleStrip(ctx_, &negative), -2},
        {"fan V of 2", z_->Z3D_DrawTriangleFanV(ctx_, &shortList), -2},
        {"strip V of 2", z_->Z3D_DrawTriangleStripV(ctx_, &shortList), -2},
        {"line strip of 1", z_->Z3D_DrawLineStrip(ctx_, &oneLine), -2},
        {"line loop of 1", z_->Z3D_DrawLineLoop(ctx_, &oneLine), -2},
        {"no triangle", z_->Z3D_DrawTriangle(ctx_, nullptr), -2},
        {"no point", z_->Z3D_DrawPoint(ctx_, nullptr), -2},
        {"no line", z_->Z3D_DrawLine(ctx_, nullptr), -2},
        {"no context", z_->Z3D_DrawTriangleV(nullptr, nullptr), -2},
        {"alpha function 0", z_->Z3D_SetAlphaTest(ctx_, 0, &half), -2},
        {"alpha function 9", z_->Z3D_SetAlphaTest(ctx_, 9, &half), -2},
        {"z compare 9", z_->Z3D_SetZCompare(ctx_, 9), -2},
        {"stencil function 0", z_->Z3D_SetStencilFunc(ctx_, 0, 1, 0xFF), -2},
        {"logic op 17", z_->Z3D_SetLogicOp(ctx_, 17), -2},
        {"logic op 0", z_->Z3D_SetLogicOp(ctx_, 0), -2},
        {"hint 11", z_->Z3D_SetHint(ctx_, 11, 2), -2},
        {"hint level 4", z_->Z3D_SetHint(ctx_, 1, 4), -2},
        {"pen 256", z_->Z3D_SetCurrentPen(ctx_, 256), -22},
        {"stencil z-pass 7", z_->Z3D_SetStencilOp(ctx_, 1, 1, 7), -2},
        {"blend source 3", z_->Z3D_SetBlendMode(ctx_, 3, 2), -2},
        {"blend source 5", z_->Z3D_SetBlendMode(ctx_, 5, 2), -2},
        {"blend destination 11", z_->Z3D_SetBlendMode(ctx_, 2, 11), -2},
        {"blend destination 16", z_->Z3D_SetBlendMode(ctx_, 2, 16), -2},
        {"blend source 0x8005", z_->Z3D_SetBlendMode(ctx_, 0x8005, 2), -2},
        {"no z-buffer: free", z_->Z3D_FreeZBuffer(ctx_), -23},
        {"no z-buffer: clear", z_->Z3D_ClearZBuffer(ctx_, nullptr), -23},
        {"no z-buffer: read", z_->Z3D_ReadZPixel(ctx_, 0, 0, nullptr), -23},
        {"no z-buffer: span", z_->Z3D_ReadZSpan(ctx_, 0, 0, 4, nullptr), -23},
        {"no stencil: clear", z_->Z3D_ClearStencilBuffer(ctx_, nullptr), -26},
        {"no stencil: fill", z_->Z3D_FillStencilBuffer(ctx_, 0, 0, 1, 1, 8, nullptr), -26},
        {"no stencil: free", z_->Z3D_FreeStencilBuffer(ctx_), -26},
        {"no stencil: read", z_->Z3D_ReadStencilPixel(ctx_, 0, 0, nullptr), -26},
        {"no stencil: span", z_->Z3D_ReadStencilSpan(ctx_, 0, 0, 1, nullptr), -26},
        {"no stencil: write", z_->Z3D_WriteStencilPixel(ctx_, 0, 0, 1), -26},
        {"no stencil: write span", z_->Z3D_WriteStencilSpan(ctx_, 0, 0, 1, nullptr, nullptr), -26},
        {"texture unit 16", z_->Z3D_SetTexCoordArray(ctx_, nullptr, 8, 16, 4, -4, 0), -2},
        {"bind unit 16", z_->Z3D_BindTexture(ctx_, 16, nullptr), -2},
        {"array count 0", z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0, 0), -2},
        {"4 vertices as triangles", z_->Z3D_DrawArray(ctx_, Z3DPRIM_Triangles, 0, 4), -2},
        {"3 vertices as lines", z_->Z3D_DrawArray(ctx_, Z3DPRIM_Lines, 0, 3), -2},
        {"fan of 2", z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleFan, 0, 2), -2},
        {"loop of 1", z_->Z3D_DrawArray(ctx_, Z3DPRIM_LineLoop, 0, 1), -2},
        {"primitive 7", z_->Z3D_DrawArray(ctx_, 7, 0, 3), -2},
        {"run past 2^32", z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 0xFFFFFFF0, 0x20), -2},
        {"no index array", z_->Z3D_DrawElements(ctx_, Z3DPRIM_Points, Z3DINDEX_16, 3, nullptr), -2},
        {"index type 3", z_->Z3D_DrawElements(ctx_, Z3DPRIM_Points, 3, 3, two), -2},
        {"element count 0", z_->Z3D_DrawElements(ctx_, Z3DPRIM_Points, Z3DINDEX_8, 0, two), -2},
        {"no context: clear", z_->Z3D_ClearBuffers(nullptr, nullptr, nullptr, nullptr), -2},
    };
    for (const Case &c : cases) EXPECT_EQ(c.result, c.expected) << c.what;
    // One check covers the whole table: had a single refused call got through to the driver, its
    // line would be here.
    EXPECT_TRUE(TakeLog().empty());

    // With a stencil buffer only the depth is still checked.
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx_), 0);
    // A fill depth of 24 is stopped in the library with the general argument error, while 16 is
    // passed on. The log below holds only the second call.
    EXPECT_EQ(z_->Z3D_FillStencilBuffer(ctx_, 0, 0, 1, 1, 24, two), -2);
    EXPECT_EQ(z_->Z3D_FillStencilBuffer(ctx_, 0, 0, 1, 1, 16, two), 0);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_AllocStencilBuffer"),
                                Call("Z3DDrv_FillStencilBuffer", "0 0 1 1 16 " + Hex(two))}));
    // Writes without a z-buffer do nothing at all.
    double depth = 0.5;
    // The context has a stencil buffer by now but still no z-buffer. The results are not looked
    // at, so the empty log is the whole check.
    z_->Z3D_WriteZPixel(ctx_, 1, 1, &depth);
    z_->Z3D_WriteZSpan(ctx_, 1, 1, 1, &depth, nullptr);
    EXPECT_TRUE(TakeLog().empty());
}

// Uses the highest accepted value of several ranges: logic op 16, z compare 8, z-pass operation 6,
// hint 10 at level 3 and pen 255. One more in each case is refused in
// BadArgumentsAreRefusedBeforeTheDriverHearsOfThem.
TEST_F(Drawing, StateCallsReachTheDriverAsGiven) {
    float reference = 0.5f;
    Z3D_Color red = {1.0f, 0.0f, 0.0f, 1.0f};
    static UBYTE values[4];
    // These two modes reach the driver renumbered: 0x8001 arrives as 12 and 0x8004 as 15, that is
    // 11 plus the low digit. By the same sum 0x8005 would be 16, and it is refused. Small numbers
    // such as 7 and 8 pass unchanged.
    EXPECT_EQ(z_->Z3D_SetBlendMode(ctx_, 0x8001, 0x8004), 0);
    EXPECT_EQ(z_->Z3D_SetBlendMode(ctx_, 7, 8), 0);
    // The reference travels as a pointer; the log marks that with a star and prints the value
    // behind it.
    EXPECT_EQ(z_->Z3D_SetAlphaTest(ctx_, 5, &reference), 0);
    EXPECT_EQ(z_->Z3D_SetLogicOp(ctx_, 16), 0);
    EXPECT_EQ(z_->Z3D_SetColorMask(ctx_, 1, 0, 1, 0), 0);
    EXPECT_EQ(z_->Z3D_SetPenMask(ctx_, 0xF0), 0);
    EXPECT_EQ(z_->Z3D_SetZCompare(ctx_, 8), 0);
    EXPECT_EQ(z_->Z3D_SetStencilFunc(ctx_, 3, 7, 0xFF), 0);
    EXPECT_EQ(z_->Z3D_SetStencilOp(ctx_, 9, 9, 6), 0) << "only the z-pass operation is the library's to check";
    EXPECT_EQ(z_->Z3D_SetStencilWriteMask(ctx_, 0x0F), 0);
    EXPECT_EQ(z_->Z3D_SetHint(ctx_, 10, 3), 0);
    EXPECT_EQ(z_->Z3D_SetParameter(ctx_, 4, values), 0);
    // Reaches the driver under another number, as Z3DDrv_Reserved58. Z3D_Reserved49 takes no
    // context and leaves no line in the log.
    EXPECT_EQ(z_->Z3D_Reserved70(ctx_), 0);
    EXPECT_EQ(z_->Z3D_Reserved49(), 0);
    // Colour and pen results are the library's own.
    SetVar("ZRef/a/Fail/Z3DDrv_SetCurrentColor", "-3");
    // The driver is set to fail with -3 here, yet the caller gets 0. The log line below shows that
    // the driver was called all the same.
    EXPECT_EQ(z_->Z3D_SetCurrentColor(ctx_, &red), 0);
    EXPECT_EQ(z_->Z3D_SetCurrentPen(ctx_, 255), 0);
    // Kept in the context only: the log below has no line for it.
    z_->Z3D_SetFrontFace(ctx_, 1);
    EXPECT_EQ(ctx_->frontFace, 1u);
    EXPECT_EQ(TakeLog(), (Lines{
                             Call("Z3DDrv_SetBlendMode", "12 15"),
                             Call("Z3DDrv_SetBlendMode", "7 8"),
                             Call("Z3DDrv_SetAlphaTest", "5 *0.5"),
                             Call("Z3DDrv_SetLogicOp", "16"),
                             Call("Z3DDrv_SetColorMask", "1 0 1 0"),
                             Call("Z3DDrv_SetPenMask", "240"),
                             Call("Z3DDrv_SetZCompare", "8"),
                             Call("Z3DDrv_SetStencilFunc", "3 7 255"),
                             Call("Z3DDrv_SetStencilOp", "9 9 6"),
                             Call("Z3DDrv_SetStencilWriteMask", "15"),
                             Call("Z3DDrv_SetHint", "10 3"),
                             Call("Z3DDrv_SetParameter", "4 " + Hex(values)),
                             Call("Z3DDrv_Reserved58"),
                             Call("Z3DDrv_SetCurrentColor", "{1,0,0,1}"),
                             Call("Z3DDrv_SetCurrentPen", "255"),
                         }));
}

TEST_F(Drawing, FogParametersAreCheckedAndKept) {
    // The first two values are equal, which is refused.
    Z3D_FogParams same = {0.5f, 0.5f, 1.0f, 0.1f, 0.2f, 0.3f};
    // Only the negative third value is wrong here. A third value of 0 is accepted, as the good
    // record shows.
    Z3D_FogParams negative = {1.0f, 0.0f, -0.5f, 0.0f, 0.0f, 0.0f};
    Z3D_FogParams good = {10.0f, 2.0f, 0.0f, 0.25f, 0.5f, 0.75f};
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, &same, 1), -2);
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, &negative, 1), -2);
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, nullptr, 1), -2);
    // Not-a-number passes no comparison: refused too.
    Z3D_FogParams notANumber = {__builtin_nanf(""), 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    // A check written as "refuse if equal or negative" would let this through, because every
    // ordered or equality comparison with a NaN is false. The first and the third value are tried
    // in turn.
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, &notANumber, 1), -2);
    notANumber = {1.0f, 0.0f, __builtin_nanf(""), 0.0f, 0.0f, 0.0f};
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, &notANumber, 1), -2);
    // 1 and 0 are the values the context had from its creation, still there after five refused
    // calls.
    EXPECT_EQ(ctx_->fog.end, 1.0f) << "unchanged by a refused call";
    EXPECT_EQ(ctx_->fog.start, 0.0f);
    EXPECT_EQ(z_->Z3D_SetFogParams(ctx_, &good, 2), 0);
    EXPECT_EQ(memcmp(&ctx_->fog, &good, sizeof(good)), 0);
    // A single line: the refused calls never got as far as the driver. The mode, 2, follows the
    // record.
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_SetFogParams", "{10,2,0,0.25,0.5,0.75} 2")});
}

TEST_F(Drawing, TheScissorIsStoredBeforeTheDriverRuns) {
    Z3D_Scissor box = {10, 20, 100, 50};
    EXPECT_EQ(z_->Z3D_SetScissor(ctx_, &box), 0);
    EXPECT_EQ(ctx_->scissor.x, 10u);
    EXPECT_EQ(ctx_->scissor.height, 50u);
    // Null stands for the whole draw region. The library fills in 640 x 480 in the context itself,
    // while the driver is still handed the null.
    EXPECT_EQ(z_->Z3D_SetScissor(ctx_, nullptr), 0);
    EXPECT_EQ(ctx_->scissor.width, 640u);
    EXPECT_EQ(ctx_->scissor.height, 480u);
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_SetScissor", "{10,20,100,50}"), Call("Z3DDrv_SetScissor", "null")}));
}

TEST_F(Drawing, ArraysAreKeptInTheContextAndDrawnByTheDriver) {
    static Z3D_Vertex verts[8];
    static UWORD indices[6] = {0, 1, 2, 2, 1, 3};
    EXPECT_EQ(z_->Z3D_SetVertexArray(ctx_, verts, 64, 1, 0), 0);
    // The last three arguments are the v offset, the w offset and the flags. The offsets are
    // signed, and -4 has to come back from the context as -4.
    EXPECT_EQ(z_->Z3D_SetTexCoordArray(ctx_, &verts[0].u, 64, 3, 4, -4, 1), 0);
    // Type and format are two arguments here but one word in the context: 0x40000000 and 4 are
    // kept as 0x40000004. The driver still gets them apart, as 1073741824 and 4. The flags, 7, are
    // kept in the context and are not part of the logged line.
    EXPECT_EQ(z_->Z3D_SetColorArray(ctx_, &verts[0].color, 64, 0x40000000, 4, 7), 0);
    EXPECT_EQ(z_->Z3D_SetSecondaryColorArray(ctx_, verts[0].specular, 64, 0x40000000, 1, 0), 0);
    EXPECT_EQ(z_->Z3D_SetFogCoordArray(ctx_, &verts[0].w, 64, 0, 0), 0);
    EXPECT_EQ(z_->Z3D_SetInterleavedArray(ctx_, verts, 64, 0x21, 0), 0);
    // Starting at vertex 1, seven points end at vertex 7, the last of the eight.
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_Points, 1, 7), 0);
    EXPECT_EQ(z_->Z3D_DrawArray(ctx_, Z3DPRIM_TriangleStrip, 0, 3), 0);
    EXPECT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_Triangles, Z3DINDEX_16, 6, indices), 0);
    // Two 32-bit indices take 8 bytes, which fits in the 12 bytes of the array.
    EXPECT_EQ(z_->Z3D_DrawElements(ctx_, Z3DPRIM_LineStrip, Z3DINDEX_32, 2, indices), 0);
    EXPECT_EQ(ctx_->vertexArray.pointer, verts);
    EXPECT_EQ(ctx_->vertexArray.stride, 64u);
    // Still 1 although the later Z3D_SetInterleavedArray passed 0x21: the interleaved call leaves
    // the vertex array's own format alone.
    EXPECT_EQ(ctx_->vertexArray.format, 1u);
    EXPECT_EQ(ctx_->texCoordPointer[3], &verts[0].u);
    EXPECT_EQ(ctx_->texCoordStride[3], 64u);
    EXPECT_EQ(ctx_->texCoordVOffset[3], 4);
    EXPECT_EQ(ctx_->texCoordWOffset[3], -4);
    EXPECT_EQ(ctx_->texCoordFlags[3], 1u);
    EXPECT_EQ(ctx_->colorArray.format, 0x40000004u);
    EXPECT_EQ(ctx_->colorArray.flags, 7u);
    EXPECT_EQ(ctx_->secondaryColorArray.format, 0x40000001u);
    // The fog array is kept as plain words: pointer, format, stride. The call takes the stride
    // before the format, so the two change places on the way in.
    EXPECT_EQ(ctx_->fogCoordArray[0], ULONG(&verts[0].w));
    EXPECT_EQ(ctx_->fogCoordArray[2], 64u) << "format before stride";
    const std::string v = Hex(verts);
    EXPECT_EQ(TakeLog(), (Lines{
                             Call("Z3DDrv_SetVertexArray", v + " 64 1 0"),
                             Call("Z3DDrv_SetTexCoordArray", "3"),
                             Call("Z3DDrv_SetColorArray", Hex(&verts[0].color) + " 64 1073741824 4"),
                             Call("Z3DDrv_SetSecondaryColorArray", Hex(verts[0].specular) + " 64 1073741824 1"),
                             Call("Z3DDrv_SetFogCoordArray", Hex(&verts[0].w) + " 64 0 0"),
                             Call("Z3DDrv_SetInterleavedArray", v + " 64 33 0"),
                             Call("Z3DDrv_DrawArray", "3 1 7"),
                             Call("Z3DDrv_DrawArray", "2 0 3"),
                             Call("Z3DDrv_DrawElements", "0 1 6 " + Hex(indices)),
                             Call("Z3DDrv_DrawElements", "6 2 2 " + Hex(indices)),
                         }));
}

TEST_F(Board3DTest, OlderDriversGetOnlyTheMethodsOfTheirVersion) {
    // Set before Open, because the scan at opening enters each driver's version in its list.
    SetVar("ZRef/a/Version", "4");
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    ASSERT_EQ(ctx->driverVersion, 4u);
    // Both buffers must exist before the combined clear below, since clearing a z-buffer or
    // stencil buffer that the context lacks is refused.
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx), 0);
    ASSERT_EQ(z_->Z3D_AllocStencilBuffer(ctx), 0);
    TakeLog();
    static Z3D_Vertex verts[3];
    static UBYTE tex[16];
    const TagItem blend[] = {{Z3DBLEND_TagBase, 1}, {TAG_DONE, 0}};
    // The library answers this itself: version 4 lacks the method, and the log further down has no
    // line for it.
    EXPECT_EQ(z_->Z3D_SetTextureBlend(ctx, blend), Z3DERR_OldDriver);
    EXPECT_EQ(z_->Z3D_SetInterleavedArray(ctx, verts, 64, 0, 0), Z3DERR_OldDriver);
    // The error does not mean that nothing changed. The array is stored first, with 0x80000000 and
    // 8 joined to 0x80000008, and only then is the driver found too old.
    EXPECT_EQ(z_->Z3D_SetSecondaryColorArray(ctx, verts, 64, 0x80000000, 8, 0), Z3DERR_OldDriver);
    EXPECT_EQ(ctx->secondaryColorArray.format, 0x80000008u) << "kept all the same";
    EXPECT_EQ(z_->Z3D_SetFogCoordArray(ctx, verts, 64, 1, 0), Z3DERR_OldDriver);
    EXPECT_EQ(ctx->fogCoordArray[1], 1u);
    // Unlike the arrays above, a binding counts as done once the context holds it, so an old
    // driver gives 0 and no log line. The bytes only lend an address; they are not a texture.
    EXPECT_EQ(z_->Z3D_BindTexture(ctx, 2, reinterpret_cast<Z3D_Texture *>(tex)), 0);
    EXPECT_EQ(ctx->boundTexture[2], reinterpret_cast<Z3D_Texture *>(tex));
    // The combined clear becomes up to three clears; green 0.5 truncates to 0x7F.
    Z3D_Color color = {1.0f, 0.5f, 0.0f, 1.0f};
    double depth = 0.75;
    ULONG stencil = 3;
    // The colour is packed as alpha, red, green, blue: 1.0 gives 0xFF and 0.5 gives 127.5, cut to
    // 0x7F, so the region is cleared to 0xFFFF7F00. Depth and stencil follow in that order.
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx, &color, &depth, &stencil), 0);
    EXPECT_EQ(z_->Z3D_SetVertexArray(ctx, verts, 64, 0, 0), 0);
    EXPECT_EQ(TakeLog(), (Lines{"a Z3DDrv_ClearDrawRegion " + Hex(ctx) + " " + std::to_string(0xFFFF7F00u),
                                "a Z3DDrv_ClearZBuffer " + Hex(ctx) + " *0.75",
                                "a Z3DDrv_ClearStencilBuffer " + Hex(ctx) + " *3",
                                "a Z3DDrv_SetVertexArray " + Hex(ctx) + " " + Hex(verts) + " 64 0 0"}));
    // Channels outside 0..1 stay within their own byte.
    Z3D_Color loud = {2.0f, -1.0f, 0.5f, 1.0f};
    // 2.0 is held at 0xFF, -1.0 at 0x00, and 0.5 gives 0x7F, so the result is 0xFFFF007F. Without
    // the limits a channel would spill into its neighbours. Null depth and stencil leave out their
    // clears.
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx, &loud, nullptr, nullptr), 0);
    EXPECT_EQ(TakeLog(), Lines{"a Z3DDrv_ClearDrawRegion " + Hex(ctx) + " " + std::to_string(0xFFFF007Fu)});
    // A clear that fails stops the rest.
    SetVar("ZRef/a/Fail/Z3DDrv_ClearDrawRegion", "-8");
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx, &color, &depth, nullptr), -8);
    // The one line is the failed region clear itself. The depth was asked for too, but its clear
    // was never tried.
    EXPECT_EQ(TakeLog().size(), 1u);
}

TEST_F(Drawing, ClearBuffersOnACurrentDriverIsOneCall) {
    Z3D_Color color = {1.0f, 0.5f, 0.0f, 1.0f};
    // A version 5 driver gets the colour as floats, with no packing to bytes, and sees the nulls
    // for the buffers to be left alone.
    EXPECT_EQ(z_->Z3D_ClearBuffers(ctx_, &color, nullptr, nullptr), 0);
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_ClearBuffers", "{1,0.5,0,1} null null")});
}

TEST_F(Board3DTest, AVersionThreeDriverDrawsNoArraysButKeepsThem) {
    SetVar("ZRef/a/Version", "3");
    Open();
    Z3D_Context *ctx = Create();
    ASSERT_NE(ctx, nullptr);
    TakeLog();
    static Z3D_Vertex verts[3];
    EXPECT_EQ(z_->Z3D_DrawArray(ctx, Z3DPRIM_Points, 0, 0), -2) << "count 0 is refused first";
    // The count is valid this time, so the call passes the argument checks and stops at the
    // driver's version.
    EXPECT_EQ(z_->Z3D_DrawArray(ctx, Z3DPRIM_Points, 0, 7), Z3DERR_OldDriver);
    EXPECT_EQ(z_->Z3D_DrawElements(ctx, Z3DPRIM_Points, 0, 3, verts), Z3DERR_OldDriver);
    // Setting these arrays succeeds with 0 though the driver is not told. A caller learns that
    // arrays cannot be drawn only from the draw calls.
    EXPECT_EQ(z_->Z3D_SetVertexArray(ctx, verts, 64, 1, 0), 0);
    EXPECT_EQ(z_->Z3D_SetColorArray(ctx, verts, 64, 0x40000000, 4, 0), 0);
    EXPECT_EQ(ctx->vertexArray.pointer, verts);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(Drawing, ANewRegionOfTheSameSizeOnlyRebinds) {
    // The depth buffer is there so that a needless remake would show in the log as a free and an
    // alloc.
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    BitMap *other = NewBitMap(640, 480);
    ASSERT_NE(other, nullptr);
    TakeLog();
    EXPECT_EQ(z_->Z3D_SetDrawRegion(ctx_, other, 0, nullptr), 0);
    EXPECT_EQ(ctx_->bitMap, other);
    // The cached memory pointer has to move along with the bitmap, or drawing would still go to
    // the old one.
    EXPECT_EQ(ctx_->bitmapMemory, other->Planes[0]);
    EXPECT_EQ(TakeLog(), Lines{Call("Z3DDrv_SetDrawRegion")});
}

TEST_F(Drawing, ANewSizeRemakesTheDepthBufferAndHalfHeightHalvesIt) {
    ASSERT_EQ(z_->Z3D_AllocZBuffer(ctx_), 0);
    // Setting the state does not resize anything yet; the height is halved at the next
    // Z3D_SetDrawRegion.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_HalfHeight, Z3D_ENABLE), 0);
    TakeLog();
    // A null bitmap keeps the current one and works out its size again: 480 lines become 240,
    // which counts as a new size.
    EXPECT_EQ(z_->Z3D_SetDrawRegion(ctx_, nullptr, 0, nullptr), 0);
    EXPECT_EQ(ctx_->height, 240u);
    EXPECT_EQ(ctx_->scissor.height, 240u);
    EXPECT_EQ(ctx_->zBuffer, 1);
    // The order matters: the old depth buffer goes and the new one is made before the driver hears
    // of the region.
    EXPECT_EQ(TakeLog(), (Lines{Call("Z3DDrv_FreeZBuffer"), Call("Z3DDrv_AllocZBuffer"), Call("Z3DDrv_SetDrawRegion")}));

    // A depth buffer that cannot be had again is remembered as lost, and made at the
    // next size change that can.
    BitMap *small = NewBitMap(320, 200);
    ASSERT_NE(small, nullptr);
    SetVar("ZRef/a/Fail/Z3DDrv_AllocZBuffer", "-8");
    // Losing the depth buffer does not fail the call: the region is bound and 0 returned, so only
    // zLost and zBuffer tell the caller. Half height is still on, so this region is 100 lines
    // high.
    EXPECT_EQ(z_->Z3D_SetDrawRegion(ctx_, small, 0, nullptr), 0);
    EXPECT_EQ(ctx_->zLost, 1);
    EXPECT_EQ(ctx_->zBuffer, 0);
    ClearVar("ZRef/a/Fail/Z3DDrv_AllocZBuffer");
    // Turning half height off takes the small bitmap from 100 lines back to 200 at the next call.
    // That is the size change which makes the library try the lost depth buffer again.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_HalfHeight, Z3D_DISABLE), 0);
    EXPECT_EQ(z_->Z3D_SetDrawRegion(ctx_, nullptr, 0, nullptr), 0);
    EXPECT_EQ(ctx_->height, 200u);
    EXPECT_EQ(ctx_->zLost, 0);
    EXPECT_EQ(ctx_->zBuffer, 1);

    // SetDrawBitMap rebinds with no halving, no buffers and no driver call.
    ASSERT_EQ(z_->Z3D_SetState(ctx_, Z3DST_HalfHeight, Z3D_ENABLE), 0);
    Z3D_Scissor box = {1, 2, 3, 4};
    TakeLog();
    // Half height is on again, yet the height below is the bitmap's full 480, not 240. The scissor
    // box is stored as given.
    EXPECT_EQ(z_->Z3D_SetDrawBitMap(ctx_, bitmap_, &box), 0);
    EXPECT_EQ(ctx_->height, 480u);
    EXPECT_EQ(ctx_->scissor.width, 3u);
    EXPECT_TRUE(TakeLog().empty());
}

} // namespace
} // namespace zelt3d_test
