// A window on a planar screen draws the same with vidcore installed as without it: every
// replacement hands planar work to the platform's own function.
#include <intuition_fixture.h>
#include <fstream>
#include <iterator>

namespace {

class PlanarScreens : public tavro::testing::IntuitionTest {};

// Opens a screen and a window, draws through the replaced functions, and pictures it.
std::string DrawAndPicture(const std::string &name) {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_Title,
                                           reinterpret_cast<ULONG>("Planar"), TAG_END);
    EXPECT_NE(s, nullptr);
    if (!s) return "";
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 20, WA_Top,
                                           30, WA_Width, 260, WA_Height, 150, WA_Title,
                                           reinterpret_cast<ULONG>("Drawing"), WA_DragBar, TRUE, WA_DepthGadget, TRUE,
                                           WA_CloseGadget, TRUE, WA_SizeGadget, TRUE, WA_Activate, TRUE, TAG_END);
    EXPECT_NE(w, nullptr);
    std::string picture;
    if (w) {
        RastPort *rp = w->RPort;
        IGraphics->SetAPen(rp, 3);
        IGraphics->FillRastRect(rp, 30, 30, 120, 80);
        IGraphics->SetAPen(rp, 5);
        IGraphics->Move(rp, 10, 100);
        IGraphics->Draw(rp, 240, 40);
        IGraphics->StrokeEllipse(rp, 180, 100, 40, 20);
        IGraphics->SetAPen(rp, 1);
        IGraphics->SetBPen(rp, 2);
        IGraphics->SetDrMd(rp, JAM2);
        IGraphics->Move(rp, 40, 120);
        IGraphics->Text(rp, "vidcore", 7);
        IGraphics->ClipBlit(rp, 30, 30, rp, 140, 90, 60, 40, 0xC0);
        for (int k = 0; k < 20; k++) {
            IGraphics->SetAPen(rp, k & 7);
            IGraphics->PutPixel(rp, 200 + k, 20 + k);
        }
        const std::string file = tavro::testing::TreeRoot() + "/" + name + ".png";
        EXPECT_TRUE(tavro::WriteScreenPNG(s, file.c_str()));
        std::ifstream in(file, std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), {});
        IIntuition->CloseWindow(w);
    }
    IIntuition->CloseScreen(s);
    return picture;
}

TEST_F(PlanarScreens, AWindowDrawsExactlyAsBeforeVidcoreWasInstalled) {
    allowLeaks_ = true; // vidcore stays for good
    const std::string without = DrawAndPicture("without");
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    auto slot = [](ULONG offset) { return *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(IGraphics) + offset); };
    APTR platformBlit = slot(76);
    Library *vidcore = IExec->OpenLibrary("vidcore.library", 53);
    ASSERT_NE(vidcore, nullptr);
    EXPECT_NE(slot(76), platformBlit) << "the drawing goes through vidcore's replacements";
    const std::string with = DrawAndPicture("with");
    ASSERT_FALSE(without.empty());
    EXPECT_TRUE(with == without) << "the pictures differ";
    IExec->CloseLibrary(vidcore);
}

} // namespace
