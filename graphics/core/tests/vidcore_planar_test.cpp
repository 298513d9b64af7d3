// A window on a planar screen draws the same with vidcore installed as without it: every
// replacement hands planar work to the platform's own function.
#include <intuition_fixture.h>
#include "drawing_sequences.h"
#include <graphics/gfxbase.h>
#include <proto/diskfont.h>
#include <vidcore/vidcore_base.h>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

// Four tests draw on planar screens before vidcore.library is opened and again afterwards, and
// compare the results byte for byte. Each drawing helper opens its own screen, draws, turns the
// result into a string and closes the screen, so the runs share no pixels. The reference has to
// come first, because vidcore stays in place once opened. Three of the tests append the raw
// bitplanes to the string, while the first compares PNG files. The last three tests also repeat
// the drawing with OPTF_NONATIVEBLIT set. IDiskfont stays null until the last test fetches the
// interface to open its fonts.
struct DiskfontIFace *IDiskfont = nullptr;

namespace {

class PlanarScreens : public tavro::testing::IntuitionTest {};

// Opens a screen and a window, draws through the replaced functions, and pictures it.
std::string DrawAndPicture(const std::string &name) {
    // Depth 3 gives eight pens, 0 to 7. This screen has a title and the window has gadgets, so the
    // picture also covers what the window system itself draws.
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_Title,
                                           reinterpret_cast<ULONG>("Planar"), TAG_END);
    EXPECT_NE(s, nullptr);
    // An empty string stands for failure. Two failed runs would compare equal, so the caller must
    // check that the reference is not empty.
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
        // JAM2 makes the text paint its background in pen 2 as well, so both pens of the character
        // cells reach the picture.
        IGraphics->SetDrMd(rp, JAM2);
        IGraphics->Move(rp, 40, 120);
        IGraphics->Text(rp, "vidcore", 7);
        // Minterm 0xC0 is a plain copy. The source, x 30 to 89 and y 30 to 69, lies inside the
        // rectangle filled above; the target starts at x 140, so the two areas do not overlap.
        IGraphics->ClipBlit(rp, 30, 30, rp, 140, 90, 60, 40, 0xC0);
        for (int k = 0; k < 20; k++) {
            // The mask keeps the pen within the eight colours: k = 7 gives pen 7 and k = 8 starts
            // again at pen 0.
            IGraphics->SetAPen(rp, k & 7);
            IGraphics->PutPixel(rp, 200 + k, 20 + k);
        }
        // The name keeps the two runs in separate files, so a picture that could not be written is
        // not replaced by the one from the earlier run.
        const std::string file = tavro::testing::TreeRoot() + "/" + name + ".png";
        EXPECT_TRUE(tavro::WriteScreenPNG(s, file.c_str()));
        // Binary mode and stream buffer iterators take over each byte unchanged, including zeros
        // and white space.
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
    // Reads the function pointer stored at a byte offset in the graphics interface, not at a slot
    // number.
    auto slot = [](ULONG offset) { return *reinterpret_cast<APTR *>(reinterpret_cast<UBYTE *>(IGraphics) + offset); };
    // Must be read before vidcore is opened, since opening it is what replaces the pointer. If the
    // slot did not change, the second picture would merely compare the platform with itself.
    APTR platformBlit = slot(76);
    Library *vidcore = IExec->OpenLibrary("vidcore.library", 53);
    ASSERT_NE(vidcore, nullptr);
    EXPECT_NE(slot(76), platformBlit) << "the drawing goes through vidcore's replacements";
    const std::string with = DrawAndPicture("with");
    ASSERT_FALSE(without.empty());
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole PNG files, as EXPECT_EQ
    // would.
    EXPECT_TRUE(with == without) << "the pictures differ";
    IExec->CloseLibrary(vidcore);
}

// Each drawing sequence in a borderless window at (20, 30) of a fresh 16-colour screen; the
// screen's planes and what the sequence read back.
std::string DrawSequence(const vidcore_test::DrawSequence &seq, TextFont *const fonts[4]) {
    // SA_Quiet keeps the title bar off the screen, so the planes hold the window's drawing without
    // it.
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 4, SA_Quiet, TRUE,
                                           TAG_END);
    EXPECT_NE(s, nullptr);
    if (!s) return "";
    Window *w = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 20, WA_Top,
                                           30, WA_Width, vidcore_test::kAreaWidth, WA_Height,
                                           vidcore_test::kAreaHeight, WA_Borderless, TRUE, WA_SmartRefresh, TRUE,
                                           TAG_END);
    EXPECT_NE(w, nullptr);
    std::string picture;
    if (w) {
        // The 20 and 30 repeat the window's position on the screen and must change together with
        // WA_Left and WA_Top. The last member starts out zeroed and is filled by the copy that
        // follows.
        vidcore_test::DrawTarget target{IGraphics, w->RPort, &s->RastPort, 20, 30, {fonts[0], fonts[1]}, fonts[2], fonts[3], {}};
        std::copy(std::begin(vidcore_test::kPlatformTemplateModes), std::end(vidcore_test::kPlatformTemplateModes),
                  target.templateModes);
        // The bar ends the text that the sequence returned. The last test searches for the first
        // bar to find where the planes start, so a sequence must not return one itself.
        picture = seq.draw(target) + "|";
        const BitMap *bm = s->RastPort.BitMap;
        // The planes follow one another whole, with no header between them. They are read while
        // the window is still open, because closing it would take its drawing off the screen.
        for (ULONG p = 0; p < bm->Depth; p++)
            picture.append(reinterpret_cast<const char *>(bm->Planes[p]), size_t(bm->BytesPerRow) * bm->Rows);
        IIntuition->CloseWindow(w);
    }
    IIntuition->CloseScreen(s);
    return picture;
}

// Three overlapping windows (smart and simple refresh), each filled with its own pattern,
// moved, sized and re-stacked: the screen's planes afterwards.
std::string ArrangeWindows() {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_Quiet, TRUE, TAG_END);
    EXPECT_NE(s, nullptr);
    if (!s) return "";
    Window *w[3] = {};
    static const UWORD pattern[2] = {0xCCCC, 0x3333};
    for (int k = 0; k < 3; k++) {
        // The windows start at (20, 20), (70, 50) and (120, 80), each 140 by 90, so neighbours
        // overlap. The middle one is simple refresh and keeps no copy of its hidden parts, while
        // the other two do.
        w[k] = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 20 + 50 * k,
                                          WA_Top, 20 + 30 * k, WA_Width, 140, WA_Height, 90, WA_Borderless, TRUE,
                                          k == 1 ? WA_SimpleRefresh : WA_SmartRefresh, TRUE, TAG_END);
        EXPECT_NE(w[k], nullptr);
        if (!w[k]) return "";
        RastPort *rp = w[k]->RPort;
        // Window k draws with pens k + 1 and k + 4, that is 1 and 4, 2 and 5, 3 and 6, so no two
        // windows share a colour.
        IGraphics->SetAPen(rp, ULONG(k + 1));
        IGraphics->SetBPen(rp, ULONG(k + 4));
        IGraphics->SetDrMd(rp, JAM2);
        rp->AreaPtrn = const_cast<UWORD *>(pattern);
        // AreaPtSz is the power of two of the pattern's height: 1 means two rows, which matches
        // the two words of the array.
        rp->AreaPtSz = 1;
        IGraphics->FillRastRect(rp, 0, 0, 139, 89);
        rp->AreaPtrn = nullptr;
        rp->AreaPtSz = 0;
        IGraphics->Move(rp, 5, 20);
        IGraphics->Text(rp, "window", 6);
    }
    // The last two arguments of MoveWindow and SizeWindow are changes, not positions. The middle
    // window goes from (70, 50) to (95, 65), the third shrinks to 110 by 70, and the first ends at
    // (60, 60). Each step covers or uncovers parts of the others, so the order decides which
    // hidden parts have to be restored.
    IIntuition->WindowToFront(w[0]);
    IIntuition->MoveWindow(w[1], 25, 15);
    IIntuition->SizeWindow(w[2], -30, -20);
    IIntuition->WindowToBack(w[0]);
    IIntuition->WindowToFront(w[2]);
    IIntuition->MoveWindow(w[0], 40, 40);
    const BitMap *bm = s->RastPort.BitMap;
    std::string picture;
    for (ULONG p = 0; p < bm->Depth; p++)
        picture.append(reinterpret_cast<const char *>(bm->Planes[p]), size_t(bm->BytesPerRow) * bm->Rows);
    for (Window *win : w) IIntuition->CloseWindow(win);
    IIntuition->CloseScreen(s);
    return picture;
}

TEST_F(PlanarScreens, ArrangingWindowsDrawsAsWithoutVidcore) {
    allowLeaks_ = true; // vidcore stays for good
    const std::string without = ArrangeWindows();
    // Rules out the empty string of a failed run, which would otherwise equal a second failed run.
    ASSERT_GT(without.size(), 1000u);
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    Library *vidcore = IExec->OpenLibrary("vidcore.library", 53);
    ASSERT_NE(vidcore, nullptr);
    EXPECT_TRUE(ArrangeWindows() == without);
    // The option is set in the base of the running library, so it takes effect without opening it
    // again. It is not cleared, which is why this pass comes last.
    reinterpret_cast<VidcoreBase *>(vidcore)->optionFlags |= OPTF_NONATIVEBLIT;
    EXPECT_TRUE(ArrangeWindows() == without) << "on the processor";
    IExec->CloseLibrary(vidcore);
}

// Lines, masked copies and pen arrays drawn into a smart-refresh window that two others
// cover in part, so that the calls cross several clip rectangles, some of them kept in
// backing store; then the covering windows are moved away and the hidden parts shown. The
// screen's planes at both moments, and what the calls answered.
std::string DrawUnderCover() {
    Screen *s = IIntuition->OpenScreenTags(nullptr, SA_Width, 320, SA_Height, 200, SA_Depth, 3, SA_Quiet, TRUE, TAG_END);
    EXPECT_NE(s, nullptr);
    if (!s) return "";
    auto open = [&](LONG x, LONG y, LONG w, LONG h) {
        return IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, x, WA_Top, y,
                                          WA_Width, w, WA_Height, h, WA_Borderless, TRUE, WA_SmartRefresh, TRUE, TAG_END);
    };
    Window *under = open(20, 20, 200, 140);
    // In the lower window's coordinates the covers hide x 40 to 89, y 20 to 59 and x 110 to 169, y
    // 70 to 119.
    Window *cover[2] = {open(60, 40, 50, 40), open(130, 90, 60, 50)};
    EXPECT_TRUE(under && cover[0] && cover[1]);
    std::string picture;
    if (under && cover[0] && cover[1]) {
        RastPort *rp = under->RPort;
        IGraphics->SetAPen(rp, 2);
        IGraphics->FillRastRect(rp, 0, 0, 199, 139);
        // Lines through three and more rectangles, the pattern running on from piece to piece.
        const UWORD patterns[] = {0xFFFF, 0xF0F0, 0xCC33};
        for (LONG k = 0; k < 12; k++) {
            IGraphics->SetAPen(rp, ULONG(1 + k % 7));
            IGraphics->SetDrMd(rp, k % 4 == 3 ? COMPLEMENT : JAM2);
            // Every fourth line is solid and complements what lies below it; the others take the
            // three patterns in turn.
            rp->LinePtrn = k % 4 == 3 ? 0xFFFF : patterns[k % 3];
            IGraphics->Move(rp, WORD(3 + 7 * k), 2);
            IGraphics->Draw(rp, WORD(190 - 5 * k), 137);
            IGraphics->Draw(rp, WORD(199 - k), WORD(10 + 9 * k));
            // The position reached in the line pattern is part of the result: a line split at clip
            // rectangles must leave the same count behind, or the next line would start at another
            // bit.
            picture += std::to_string(rp->linpatcnt) + ",";
        }
        rp->LinePtrn = 0xFFFF;
        IGraphics->SetDrMd(rp, JAM1);
        // A masked copy of the window's own corner, over the covered parts.
        static UBYTE mask[40 * 200];
        // The mask has one bit per pixel for the whole 320 by 200 screen, 40 bytes a row like the
        // source bitmap. Its bytes vary, 0x3C, 0x3B, 0x32 and so on, so a shifted mask shows up in
        // the picture.
        for (size_t k = 0; k < sizeof mask; k++) mask[k] = UBYTE(0x3C ^ (k * 7));
        IGraphics->BlitMaskedToRastPort(s->RastPort.BitMap, 20, 20, rp, 70, 50, 90, 70, 0xE0, mask);
        // Pen rows across the covered parts.
        static UBYTE pens[128];
        for (LONG k = 0; k < 128; k++) pens[k] = UBYTE(k & 7);
        // The rows lie at y 60, 69, 78, 87, 96 and 105. The first two pass between the covers, and
        // the other four run under the second cover, which begins at y 70.
        for (LONG k = 0; k < 6; k++) IGraphics->WritePixelRow8(rp, 30, UWORD(60 + 9 * k), 128, pens, nullptr);
        const BitMap *bm = s->RastPort.BitMap;
        auto planes = [&] {
            for (ULONG p = 0; p < bm->Depth; p++)
                picture.append(reinterpret_cast<const char *>(bm->Planes[p]), size_t(bm->BytesPerRow) * bm->Rows);
        };
        planes();
        // The covers move by these distances to (210, 110) and (10, 140). Both old places become
        // fully visible, so the second set of planes shows what was drawn into backing store.
        IIntuition->MoveWindow(cover[0], 150, 70);
        IIntuition->MoveWindow(cover[1], -120, 50);
        planes();
    }
    // Flood fills in a simple-refresh window whose middle another covers from top to bottom:
    // what the cover hides bounds the region, and a seed under it cannot be read.
    Window *simple = IIntuition->OpenWindowTags(nullptr, WA_CustomScreen, reinterpret_cast<ULONG>(s), WA_Left, 230,
                                                WA_Top, 10, WA_Width, 80, WA_Height, 60, WA_Borderless, TRUE,
                                                WA_SimpleRefresh, TRUE, TAG_END);
    // In the simple window's coordinates this hides x 25 to 44 over the full height. The seeds at
    // x 5 are therefore visible and the one at x 35 is hidden.
    Window *middle = open(255, 0, 20, 90);
    if (simple && middle) {
        static UBYTE raster[40 * 200];
        TmpRas tmp;
        IGraphics->InitTmpRas(&tmp, reinterpret_cast<PLANEPTR>(raster), sizeof raster);
        RastPort *rp = simple->RPort;
        rp->TmpRas = &tmp;
        IGraphics->SetAPen(rp, 6);
        picture += std::to_string(IGraphics->FloodRegion(rp, FLOOD_COLOR, 5, 30));
        picture += std::to_string(IGraphics->FloodRegion(rp, FLOOD_COLOR, 35, 30));
        IGraphics->SetAPen(rp, 3);
        IGraphics->SetOutlinePen(rp, 7);
        rp->Flags &= ~RPF_AREAOUTLINE;
        // Outline mode fills up to pen 7 instead of following the seed's colour, so it can repaint
        // the strip that the first fill left in pen 6.
        picture += std::to_string(IGraphics->FloodRegion(rp, FLOOD_OUTLINE, 5, 50));
        // The structure is local to this block while the window is closed after it, so the
        // rastport must let go of it here.
        rp->TmpRas = nullptr;
        const BitMap *bm = s->RastPort.BitMap;
        for (ULONG p = 0; p < bm->Depth; p++)
            picture.append(reinterpret_cast<const char *>(bm->Planes[p]), size_t(bm->BytesPerRow) * bm->Rows);
    }
    // A screen can only close once its windows are gone. The check allows for windows that did not
    // open.
    for (Window *w : {middle, simple, cover[1], cover[0], under})
        if (w) IIntuition->CloseWindow(w);
    IIntuition->CloseScreen(s);
    return picture;
}

TEST_F(PlanarScreens, CallsAcrossCoveredPartsOfAWindowDrawAsWithoutVidcore) {
    allowLeaks_ = true; // vidcore stays for good
    const std::string without = DrawUnderCover();
    // Two sets of three 8000-byte planes must be there, plus some of the recorded answers, so a
    // run that stopped early cannot serve as the reference.
    ASSERT_GT(without.size(), 2 * 3 * 8000u);
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    Library *vidcore = IExec->OpenLibrary("vidcore.library", 53);
    ASSERT_NE(vidcore, nullptr);
    EXPECT_TRUE(DrawUnderCover() == without);
    reinterpret_cast<VidcoreBase *>(vidcore)->optionFlags |= OPTF_NONATIVEBLIT;
    EXPECT_TRUE(DrawUnderCover() == without) << "on the processor";
    IExec->CloseLibrary(vidcore);
}

// Every sequence draws the same picture without vidcore, with it, and with it drawing planar
// bitmaps on the processor (DisableTavroBlitter) instead of handing them to the platform.
TEST_F(PlanarScreens, EveryDrawingSequenceDrawsAsWithoutVidcore) {
    allowLeaks_ = true; // vidcore stays for good
    const char *sys = getenv("TAVRO_SYS");
    ASSERT_NE(sys, nullptr);
    tavro::testing::InstallModule(std::string(sys) + "/Fonts/sans.font", "Fonts/sans.font");
    Library *gfxBase = IExec->OpenLibrary("graphics.library", 0);
    Library *diskfont = IExec->OpenLibrary("diskfont.library", 54);
    ASSERT_NE(diskfont, nullptr);
    IDiskfont = reinterpret_cast<DiskfontIFace *>(IExec->GetInterface(diskfont, "main", 1, nullptr));
    // A colour font of two planes whose colour 1 maps to the pen, and a coverage font.
    std::ofstream(tavro::testing::TreeRoot() + "/Fonts/tint.font")
        << "tavrofont 1\nface 5 baseline 3 xsize 5 kind color depth 2\ncolors 0x000 0xF00 0x0F0 0x00F\n"
           "colorrange 0 3 foreground 1 mapcolor\nglyph 'A'\n.123.\n1...3\n12223\n1...3\n1...3\n"
           "glyph 'B'\n2222.\n2...3\n2333.\n2...1\n2111.\n";
    // The temporary stream closes at the end of the statement, so the font file is complete before
    // OpenDiskFont reads it.
    std::ofstream(tavro::testing::TreeRoot() + "/Fonts/soft.font")
        << "tavrofont 1\nface 3 baseline 2 xsize 4 kind alpha\nglyph 'o'\n.f8.\n4#0f\n.88.\n";
    TextAttr ta{const_cast<STRPTR>("sans.font"), 13, 0, 0}, tint{const_cast<STRPTR>("tint.font"), 5, 0, 0},
        soft{const_cast<STRPTR>("soft.font"), 3, 0, 0};
    // The fonts are opened once, before vidcore, and the same pointers serve all runs, so a
    // difference comes from drawing and not from loading. The order matters: DrawSequence passes
    // the first two as plain fonts, then the colour font and the coverage font.
    TextFont *const fonts[4] = {reinterpret_cast<struct GfxBase *>(gfxBase)->DefaultFont, IDiskfont->OpenDiskFont(&ta),
                                IDiskfont->OpenDiskFont(&tint), IDiskfont->OpenDiskFont(&soft)};
    ASSERT_NE(fonts[1], nullptr);
    ASSERT_NE(fonts[2], nullptr);
    // Without this flag the colour sequences would draw an ordinary font and still match, proving
    // nothing about colour fonts.
    ASSERT_TRUE(fonts[2]->tf_Style & FSF_COLORFONT);
    ASSERT_NE(fonts[3], nullptr);
    ASSERT_TRUE(fonts[3]->tf_Style & FSF_ALPHA);

    std::vector<std::string> without;
    // All references are made before vidcore is opened and are later found by their position in
    // kDrawSequences.
    for (const auto &seq : vidcore_test::kDrawSequences) without.push_back(DrawSequence(seq, fonts));
    tavro::testing::InstallModule(VIDCORE_FILE, "Libs/vidcore.library");
    tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
    Library *vidcore = IExec->OpenLibrary("vidcore.library", 53);
    ASSERT_NE(vidcore, nullptr);
    for (ULONG cpu = 0; cpu < 2; cpu++) {
        if (cpu) reinterpret_cast<VidcoreBase *>(vidcore)->optionFlags |= OPTF_NONATIVEBLIT;
        size_t k = 0;
        for (const auto &seq : vidcore_test::kDrawSequences) {
            if (cpu && seq.cpuDiffers) {
                // The index must advance for a skipped sequence too, or the following ones would
                // be compared with the wrong reference.
                k++;
                continue;
            }
            const std::string with = DrawSequence(seq, fonts);
            EXPECT_GT(without[k].size(), 1000u);
            size_t at = 0;
            while (at < with.size() && at < without[k].size() && with[at] == without[k][at]) at++;
            // Counts from the first byte after the bar, so the place reported is meant for
            // differences in the planes. For example, 8085 gives plane 1, row 2, byte 5, as 85 is
            // 2 * 40 + 5. The sizes assume 40 bytes a row and 200 rows, and must follow the screen
            // opened in DrawSequence.
            const size_t planeBytes = 40 * 200, pictureAt = at - (without[k].find('|') + 1);
            EXPECT_TRUE(with == without[k]) << seq.name << (cpu ? " on the processor" : "") << ": "
                                            << with.substr(0, with.find('|')) << " against "
                                            << without[k].substr(0, without[k].find('|')) << "; first difference in plane "
                                            << pictureAt / planeBytes << " row " << pictureAt % planeBytes / 40
                                            << " byte " << pictureAt % 40;
            k++;
        }
    }
    IExec->CloseLibrary(vidcore);
}

} // namespace
