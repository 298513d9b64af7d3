// A program run from the shell of the booted system draws through Zelt3D.library on a
// screen of the board: what it reports and what reached the driver.
#include "board3d_fixture.h"
#include <tavro/host.h>

namespace zelt3d_test {
namespace {

TEST_F(Board3DTest, AProgramDrawsOnABoardScreenThroughTheLibrary) {
    tavro::testing::InstallModule(ZELT3D_DRAW_PROGRAM_FILE, "C/z3ddraw");
    ASSERT_EQ(tavro::RunShellLine("z3ddraw >RAM:out"), 0) << tavro::testing::ReadDosFile("RAM:out");
    const std::string out = tavro::testing::ReadDosFile("RAM:out");
    char mode[32];
    snprintf(mode, sizeof(mode), "mode 0x%08x\n", unsigned(BoardMode(640, 480, 16)));
    EXPECT_EQ(out.rfind(mode, 0), 0u) << out;
    const size_t at = out.find("context 0 0x");
    ASSERT_NE(at, std::string::npos) << out;
    const std::string ctx = out.substr(at + 10, 10);
    EXPECT_NE(out.find("region 640x480 on the screen yes\nlock 0\nclear 0\ntriangle 0\n"), std::string::npos) << out;
    std::vector<std::string> drawing;
    for (const std::string &line : TakeLog())
        if (line.find("Query") == std::string::npos && line.find("SetHint") == std::string::npos &&
            line.find("SetCurrent") == std::string::npos)
            drawing.push_back(line);
    // The program's open of the library scanned the drivers first.
    ASSERT_GE(drawing.size(), 5u);
    EXPECT_EQ(drawing[0].rfind("a Z3DDrv_Probe 0x", 0), 0u);
    EXPECT_EQ(drawing[4], "a Z3DDrv_ReadOptions");
    drawing.erase(drawing.begin(), drawing.begin() + 5);
    const std::string v = ",0.5,0,0,0,1,0,0,1,0,0,0)";
    EXPECT_EQ(drawing, (std::vector<std::string>{
                           "a Z3DDrv_InitContext " + ctx,
                           "a Z3DDrv_LockHardware " + ctx,
                           "a Z3DDrv_ClearBuffers " + ctx + " {0,0,0,1} null null",
                           "a Z3DDrv_DrawTriangle " + ctx + " {(0,50" + v + " (100,51" + v + " (200,52" + v + " tex=null}",
                           "a Z3DDrv_WaitIdle " + ctx,
                           "a Z3DDrv_UnlockHardware " + ctx,
                           "a Z3DDrv_FreeContext " + ctx,
                       }));
}

} // namespace
} // namespace zelt3d_test
