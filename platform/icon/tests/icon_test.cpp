// icon.library opened by name: disk objects written to ".info" files and read back,
// default icons, tool types, and damaged files refused.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/icon.h>
#include <proto/dos.h>
#include <proto/graphics.h>
#include <intuition/screens.h>
#include <cstring>
#include <string>
#include <vector>

// Exercises icon.library through its public interface, using files on RAM: and small bitmaps to
// see what was stored and drawn. The IconTest fixture opens dos and icon for each test and sets
// the IDOS pointer below, which the file helpers and tests call through. Objects built on the
// stack are only passed in, while objects the library returns go back through FreeDiskObject.
// Drawing tests compare whole bitmaps as rows of pen digits, and the damage test feeds hand-built
// byte sequences to the loader.
struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

using Bytes = std::vector<UBYTE>;

// Holds the two open libraries for one test. Icon() and IDOS may be used only between SetUp and
// TearDown.
class IconTest : public SystemTest {
protected:
    // Runs once, before the first test, because the module has to be in Libs before SetUp can open
    // it by name.
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        // The window system and dos keep what their first open makes.
        for (const char *name : {"intuition.library", "dos.library"}) IExec->CloseLibrary(IExec->OpenLibrary(name, 36));
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        // Has to be set before a test calls WriteFile, ReadFile or any other dos function, as they
        // all go through this global.
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 39);
        ASSERT_TRUE(*icon_);
    }
    // Closes in the reverse order of SetUp, and before the base fixture takes down the system that
    // the libraries run on.
    void TearDown() override {
        delete icon_;
        delete dos_;
        SystemTest::TearDown();
    }
    IconIFace *Icon() { return icon_->iface; }
    // MODE_NEWFILE replaces an existing file, so one name can be reused for many contents. A
    // failed ASSERT leaves only this helper; the calling test goes on.
    void WriteFile(const char *name, const Bytes &bytes) {
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
        IDOS->Close(fh);
    }
    // Gives an empty result for a missing file as well as for an empty one, so callers check the
    // size before they look at bytes. It returns a value and so cannot use ASSERT itself.
    Bytes ReadFile(const char *name) {
        Bytes out;
        BPTR fh = IDOS->Open(name, MODE_OLDFILE);
        if (!fh) return out;
        UBYTE buffer[512];
        // Read returns 0 at the end of the file and -1 on an error; both end the loop.
        for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
        IDOS->Close(fh);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
};

// A disk object of the type whose gadget is the image.
DiskObject ObjectWithImage(UBYTE type, Image *image) {
    DiskObject object{};
    object.do_Magic = WB_DISKMAGIC;
    object.do_Version = WB_DISKVERSION;
    object.do_Type = type;
    object.do_Gadget.Width = image->Width;
    object.do_Gadget.Height = image->Height;
    object.do_Gadget.GadgetRender = image;
    return object;
}

TEST_F(IconTest, DiskObjectWrittenAndReadBackFieldByField) {
    // Size is planes times rows times words per row. The second plane's bits sit at pixels 4 to 7,
    // outside the width of 4, so the memcmp further down also demands that the unused bits of a
    // word come back unchanged.
    UWORD planes[2 * 3 * 1] = {0xF000, 0x9000, 0xF000, 0x0F00, 0x0900, 0x0F00}; // 4 x 3, two planes
    Image normal{0, 0, 4, 3, 2, planes, 3, 0, nullptr};
    STRPTR types[] = {const_cast<STRPTR>("PUBSCREEN=Work"), const_cast<STRPTR>("DONOTWAIT"), nullptr};
    // Zeroed first because the whole struct is compared with memcmp later, including the fields
    // not set here.
    DrawerData drawer{};
    drawer.dd_NewWindow.LeftEdge = 10;
    drawer.dd_NewWindow.TopEdge = 20;
    drawer.dd_NewWindow.Width = 300;
    drawer.dd_NewWindow.Height = 150;
    // A negative value checks that the sign survives the file.
    drawer.dd_CurrentX = -5;
    drawer.dd_CurrentY = 7;
    drawer.dd_Flags = DDFLAGS_SHOWALL;
    drawer.dd_ViewModes = DDVM_BYNAME;
    DiskObject object = ObjectWithImage(WBDRAWER, &normal);
    object.do_Gadget.Flags = 5;
    object.do_DefaultTool = const_cast<STRPTR>("SYS:C/Viewer");
    object.do_ToolTypes = types;
    object.do_CurrentX = 64;
    object.do_CurrentY = NO_ICON_POSITION;
    object.do_DrawerData = &drawer;
    object.do_StackSize = 32768;
    ASSERT_TRUE(Icon()->PutDiskObject("RAM:Box", &object));

    Bytes file = ReadFile("RAM:Box.info");
    ASSERT_GE(file.size(), 2u);
    // The first word of the file is the disk magic 0xE310, high byte first.
    EXPECT_EQ(file[0], 0xE3);
    EXPECT_EQ(file[1], 0x10);

    DiskObject *back = Icon()->GetDiskObject("RAM:Box");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->do_Magic, WB_DISKMAGIC);
    EXPECT_EQ(back->do_Type, WBDRAWER);
    EXPECT_STREQ(back->do_DefaultTool, "SYS:C/Viewer");
    ASSERT_NE(back->do_ToolTypes, nullptr);
    EXPECT_STREQ(back->do_ToolTypes[0], "PUBSCREEN=Work");
    EXPECT_STREQ(back->do_ToolTypes[1], "DONOTWAIT");
    EXPECT_EQ(back->do_ToolTypes[2], nullptr);
    // A text that was never set must come back as NULL, not as an empty string.
    EXPECT_EQ(back->do_ToolWindow, nullptr);
    EXPECT_EQ(back->do_CurrentX, 64);
    EXPECT_EQ(back->do_CurrentY, NO_ICON_POSITION);
    EXPECT_EQ(back->do_StackSize, 32768);
    EXPECT_EQ(back->do_Gadget.Width, 4);
    EXPECT_EQ(back->do_Gadget.Height, 3);
    EXPECT_EQ(back->do_Gadget.Flags, 5);
    ASSERT_NE(back->do_DrawerData, nullptr);
    EXPECT_EQ(memcmp(back->do_DrawerData, &drawer, sizeof drawer), 0);
    auto *image = static_cast<Image *>(back->do_Gadget.GadgetRender);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, 4);
    EXPECT_EQ(image->Height, 3);
    EXPECT_EQ(image->Depth, 2);
    EXPECT_EQ(memcmp(image->ImageData, planes, sizeof planes), 0);
    EXPECT_EQ(back->do_Gadget.SelectRender, nullptr);
    Rectangle box{};
    ASSERT_TRUE(Icon()->GetIconRectangle(nullptr, back, nullptr, &box, ICONDRAWA_Borderless, TRUE, TAG_DONE));
    // Rectangle edges are inclusive: a borderless image of 4 x 3 at the origin ends at 3 and 2.
    EXPECT_EQ(box.MaxX, 3);
    EXPECT_EQ(box.MaxY, 2);
    // Starts as neither TRUE nor FALSE, so the check fails if the call does not write it.
    LONG isDefault = -1;
    EXPECT_EQ(Icon()->IconControl(back, ICONCTRLA_IsDefaultIcon, &isDefault, TAG_DONE), 0u);
    EXPECT_EQ(isDefault, FALSE);

    // A copy is a whole object of its own; a moved icon keeps everything else.
    DiskObject *copy = Icon()->DupDiskObject(back, TAG_DONE);
    ASSERT_NE(copy, nullptr);
    // Different addresses show that the text was duplicated and not shared, so each object can be
    // freed without the other.
    EXPECT_NE(copy->do_DefaultTool, back->do_DefaultTool);
    EXPECT_STREQ(copy->do_DefaultTool, "SYS:C/Viewer");
    copy->do_CurrentX = 1;
    copy->do_CurrentY = 2;
    // Removes the tool from the copy on purpose. As only the position may be updated, the file
    // must still hold "SYS:C/Viewer" when it is read again below.
    copy->do_DefaultTool = nullptr;
    ASSERT_TRUE(Icon()->PutIconTags("RAM:Box", copy, ICONPUTA_OnlyUpdatePosition, TRUE, TAG_DONE));
    Icon()->FreeDiskObject(copy);
    Icon()->FreeDiskObject(back);
    back = Icon()->GetDiskObject("RAM:Box");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->do_CurrentX, 1);
    EXPECT_EQ(back->do_CurrentY, 2);
    EXPECT_STREQ(back->do_DefaultTool, "SYS:C/Viewer");
    Icon()->FreeDiskObject(back);

    EXPECT_TRUE(Icon()->DeleteDiskObject("RAM:Box"));
    EXPECT_EQ(Icon()->GetDiskObject("RAM:Box"), nullptr);
    // IoErr holds the result of the latest dos-style call, so it is read right after the failed
    // load.
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// The pens of every pixel of a bitmap, one text per row.
std::vector<std::string> PensOf(GfxIFace *gfx, RastPort *rp, int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; y++) {
        std::string row;
        for (int x = 0; x < width; x++) row += char('0' + gfx->GetPixel(rp, WORD(x), WORD(y)));
        rows.push_back(row);
    }
    return rows;
}

TEST_F(IconTest, DrawIconStateDrawsTheImageOfEachState) {
    OpenedLibrary<GfxIFace> gfx("graphics.library", 54);
    ASSERT_TRUE(gfx);
    // 4 x 2 in two planes: normal pens 1111 / 1001, selected 2222 / 3333.
    UWORD normalPlanes[] = {0xF000, 0x9000, 0x0000, 0x0000};
    UWORD selectedPlanes[] = {0x0000, 0xF000, 0xF000, 0xF000};
    Image normal{0, 0, 4, 2, 2, normalPlanes, 3, 0, nullptr};
    Image selected{0, 0, 4, 2, 2, selectedPlanes, 3, 0, nullptr};
    DiskObject normalOnly = ObjectWithImage(WBTOOL, &normal);
    // Shares the normal image with the first object; only the selected image differs.
    DiskObject both = normalOnly;
    both.do_Gadget.SelectRender = &selected;

    BitMap *bm = gfx->AllocBitMap(16, 4, 2, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    // The images are 4 wide and start at x 1, 6 and 11, leaving one empty column around each. A
    // pixel drawn outside an image, or any trace of the label "Tool", would break the expected
    // rows.
    Icon()->DrawIconState(&rp, &both, "Tool", 1, 1, IDS_NORMAL, TAG_DONE);
    Icon()->DrawIconState(&rp, &both, "Tool", 6, 1, IDS_SELECTED, TAG_DONE);
    // Without a selected image the selected state draws the normal one.
    Icon()->DrawIconState(&rp, &normalOnly, nullptr, 11, 1, IDS_SELECTED, TAG_DONE);
    Icon()->DrawIconStateA(nullptr, &both, nullptr, 0, 0, IDS_NORMAL, nullptr); // no rastport: nothing drawn
    EXPECT_EQ(PensOf(gfx.iface, &rp, 16, 4),
              (std::vector<std::string>{"0000000000000000", "0111102222011110", "0100103333010010", "0000000000000000"}));
    gfx->FreeBitMap(bm);
}

// Palette-mapped and direct images: kept through a file, drawn with a screen's nearest
// pens, and bad records refused.
TEST_F(IconTest, PaletteMappedAndDirectImagesAreStoredAndDrawn) {
    OpenedLibrary<GfxIFace> gfx("graphics.library", 54);
    ASSERT_TRUE(gfx);
    DiskObject *icon = Icon()->GetDefDiskObject(WBTOOL);
    ASSERT_NE(icon, nullptr);
    LONG error = -1;
    // This record has no pixels either, yet the error must be about the kind: SetChunky checks the
    // kind before it looks at the record.
    IconImageRecord planarOnly{1, 1, -1, 1, 17, nullptr, nullptr};
    Icon()->IconControl(icon, ICONCTRLA_SetImageData1, &planarOnly, ICONA_ErrorCode, &error, TAG_DONE);
    EXPECT_EQ(error, ERROR_OBJECT_WRONG_TYPE) << "a planar icon takes no chunky image";

    // 3 x 2: black, white, red / red, white, black; the second image has black see-through.
    const UBYTE palette[] = {0, 0, 0, 255, 255, 255, 250, 10, 10};
    UBYTE first[] = {0, 1, 2, 2, 1, 0}, second[] = {0, 0, 1, 1, 0, 0};
    const IconImageRecord one{3, 2, -1, 3, 17, palette, first}, two{3, 2, 0, 3, 17, palette, second};
    // Names the kind first, then the normal image, then the selected one. SetChunky refuses an
    // image while the kind is planar, and a selected image while there is no normal one.
    Icon()->IconControl(icon, ICONCTRLA_SetImageKind, ICONIMAGE_PALETTEMAPPED, ICONCTRLA_SetImageData1, &one,
                        ICONCTRLA_SetImageData2, &two, ICONA_ErrorCode, &error, TAG_DONE);
    EXPECT_EQ(error, 0);
    // Pixel value 3 is one past the end of a palette of 3 colours, whose valid values are 0 to 2.
    UBYTE bad[] = {0, 1, 2, 3, 0, 0};
    // The array has only 6 bytes, far fewer than a 257-wide record claims. That is fine because
    // the size is refused before any pixel is copied.
    const IconImageRecord badColour{3, 2, -1, 3, 17, palette, bad}, tooWide{257, 1, -1, 3, 17, palette, bad},
        empty{0, 2, -1, 3, 17, palette, bad};
    for (const IconImageRecord *r : {&badColour, &tooWide, &empty}) {
        Icon()->IconControl(icon, ICONCTRLA_SetImageData1, r, ICONA_ErrorCode, &error, TAG_DONE);
        EXPECT_EQ(error, ERROR_BAD_NUMBER) << r->Width;
    }
    // Saved after the refused records on purpose: the pixels read back below must still be those
    // of `first`, so a refusal may not disturb the stored image.
    ASSERT_TRUE(Icon()->PutDiskObject("RAM:chunky", icon));
    Icon()->FreeDiskObject(icon);

    icon = Icon()->GetDiskObject("RAM:chunky");
    ASSERT_NE(icon, nullptr);
    // Both start with the opposite of the expected answer, so a tag that is ignored makes the test
    // fail.
    LONG mapped = FALSE, direct = TRUE;
    IconImageRecord got{}, got2{};
    Icon()->IconControl(icon, ICONCTRLA_IsPaletteMapped, &mapped, ICONCTRLA_IsTrueColor, &direct,
                        ICONCTRLA_GetImageData1, &got, ICONCTRLA_GetImageData2, &got2, TAG_DONE);
    EXPECT_TRUE(mapped);
    EXPECT_FALSE(direct);
    ASSERT_EQ(got.Width, 3u);
    ASSERT_EQ(got.Height, 2u);
    ASSERT_EQ(got.PaletteSize, 3u);
    EXPECT_EQ(Bytes(got.Pixels, got.Pixels + 6), Bytes(first, first + 6));
    EXPECT_EQ(Bytes(got.Palette, got.Palette + 9), Bytes(palette, palette + 9));
    EXPECT_EQ(got2.TransparentColour, 0);
    EXPECT_EQ(Bytes(got2.Pixels, got2.Pixels + 6), Bytes(second, second + 6));
    Rectangle box{};
    ASSERT_TRUE(Icon()->GetIconRectangleA(nullptr, icon, nullptr, &box, nullptr));
    // The box follows the 3 x 2 chunky image, not the planar image that the icon still carries.
    EXPECT_EQ(box.MaxX, 2);
    EXPECT_EQ(box.MaxY, 1);

    // A screen of eight pens: black, white, red, blue, then green.
    Screen screen{};
    screen.ViewPort.ColorMap = gfx->GetColorMap(8);
    ASSERT_NE(screen.ViewPort.ColorMap, nullptr);
    const ULONG pens[8][3] = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255},
                              {0, 255, 0}, {0, 255, 0}, {0, 255, 0}, {0, 255, 0}};
    // Multiplying by 0x01010101 repeats an 8-bit value in all four bytes of the 32-bit one the
    // call takes: 255 becomes 0xFFFFFFFF.
    for (ULONG k = 0; k < 8; k++)
        gfx->SetRGB32CM(screen.ViewPort.ColorMap, k, pens[k][0] * 0x01010101u, pens[k][1] * 0x01010101u,
                        pens[k][2] * 0x01010101u);
    // Must come before drawing: without pens DrawChunky returns false and the planar image would
    // be used.
    ASSERT_TRUE(Icon()->LayoutIconA(icon, &screen, nullptr));
    BitMap *bm = gfx->AllocBitMap(16, 4, 3, BMF_CLEAR, nullptr);
    ASSERT_NE(bm, nullptr);
    RastPort rp;
    gfx->InitRastPort(&rp);
    rp.BitMap = bm;
    // Fills the bitmap with pen 4, which no image pixel maps to. Skipped pixels then stay 4 and
    // differ from black, which is pen 0.
    gfx->SetAPen(&rp, 4);
    for (WORD y = 0; y < 4; y++)
        for (WORD x = 0; x < 16; x++) gfx->PutPixel(&rp, x, y);
    Icon()->DrawIconState(&rp, icon, nullptr, 1, 1, IDS_NORMAL, TAG_DONE);
    // Colour 0 is see-through here, so the first row 0, 0, 1 appears as 4, 4, 1 and the second row
    // 1, 0, 0 as 1, 4, 4.
    Icon()->DrawIconState(&rp, icon, nullptr, 5, 1, IDS_SELECTED, TAG_DONE);

    // Direct: blue, then a see-through pixel.
    DiskObject *deep = Icon()->DupDiskObject(icon, TAG_DONE);
    ASSERT_NE(deep, nullptr);
    // Four bytes per pixel, alpha first. The second pixel is white with alpha 0, so it must be
    // left out although its colour has a pen.
    UBYTE argb[] = {255, 0, 0, 255, 0, 255, 255, 255};
    // A direct record has no palette, so a NULL pointer and a count of 0 are valid.
    const IconImageRecord blue{2, 1, -1, 0, 17, nullptr, argb};
    Icon()->IconControl(deep, ICONCTRLA_SetImageKind, ICONIMAGE_DIRECT, ICONCTRLA_SetImageData1, &blue,
                        ICONA_ErrorCode, &error, TAG_DONE);
    EXPECT_EQ(error, 0);
    Icon()->IconControl(deep, ICONCTRLA_GetImageData2, &got2, ICONA_ErrorCode, &error, TAG_DONE);
    EXPECT_EQ(error, ERROR_OBJECT_NOT_FOUND) << "a change of kind drops the old images";
    // Changes the current pen away from the background's 4. If the see-through pixel were painted
    // with the caller's pen, it would show up as 0 at x 11.
    gfx->SetAPen(&rp, 0);
    // The copy needs a layout of its own: its image was just stored and has no pens yet.
    ASSERT_TRUE(Icon()->LayoutIconA(deep, &screen, nullptr));
    Icon()->DrawIconState(&rp, deep, nullptr, 10, 1, IDS_NORMAL, TAG_DONE);
    EXPECT_EQ(PensOf(gfx.iface, &rp, 16, 4),
              (std::vector<std::string>{"4444444444444444", "4012444144344444", "4210414444444444", "4444444444444444"}));

    // A copy that carries another icon's images keeps its own fields.
    DiskObject *carrier = Icon()->DupDiskObject(icon, ICONDUPA_ImagesOf, deep, TAG_DONE);
    ASSERT_NE(carrier, nullptr);
    Icon()->IconControl(carrier, ICONCTRLA_IsTrueColor, &direct, TAG_DONE);
    EXPECT_TRUE(direct);
    EXPECT_EQ(carrier->do_Type, WBTOOL);
    Icon()->FreeDiskObject(carrier);
    Icon()->FreeDiskObject(deep);
    Icon()->FreeDiskObject(icon);
    gfx->FreeBitMap(bm);
    gfx->FreeColorMap(screen.ViewPort.ColorMap);
}

TEST_F(IconTest, DefaultIconsPerTypeAndForObjectsWithout) {
    // Covers types 1 to 8; the two calls after the loop ask for 0 and 9, the values just outside.
    for (LONG type = WBDISK; type <= WBAPPICON; type++) {
        DiskObject *o = Icon()->GetDefDiskObject(type);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(o->do_Type, type);
        EXPECT_NE(o->do_Gadget.GadgetRender, nullptr);
        // Compares two truth values, so it fails both when drawer data is missing and when a type
        // has it without need.
        EXPECT_EQ(o->do_DrawerData != nullptr, type == WBDISK || type == WBDRAWER || type == WBGARBAGE) << type;
        LONG isDefault = FALSE;
        Icon()->IconControl(o, ICONCTRLA_IsDefaultIcon, &isDefault, TAG_DONE);
        EXPECT_TRUE(isDefault);
        Icon()->FreeDiskObject(o);
    }
    EXPECT_EQ(Icon()->GetDefDiskObject(0), nullptr);
    EXPECT_EQ(Icon()->GetDefDiskObject(9), nullptr);

    // A stored default replaces the built-in one.
    DiskObject *project = Icon()->GetDefDiskObject(WBPROJECT);
    ASSERT_NE(project, nullptr);
    // The object borrows the literal while it is written out. Freeing the object afterwards does
    // not touch it, because the library frees only what it allocated.
    project->do_DefaultTool = const_cast<STRPTR>("C:Type");
    ASSERT_TRUE(Icon()->PutDefDiskObject(project));
    Icon()->FreeDiskObject(project);
    project = Icon()->GetIconTags(nullptr, ICONGETA_GetDefaultType, WBPROJECT, TAG_DONE);
    ASSERT_NE(project, nullptr);
    EXPECT_STREQ(project->do_DefaultTool, "C:Type");
    Icon()->FreeDiskObject(project);

    // Without an icon of its own: none, or the default of its kind when asked.
    BPTR folder = IDOS->CreateDir("RAM:Drawer");
    ASSERT_NE(folder, 0);
    // CreateDir returns an exclusive lock; it has to go before the library can examine the drawer
    // by name.
    IDOS->UnLock(folder);
    EXPECT_EQ(Icon()->GetDiskObject("RAM:Drawer"), nullptr);
    LONG isDefault = FALSE;
    DiskObject *drawer = Icon()->GetIconTags("RAM:Drawer", ICONGETA_FailIfUnavailable, FALSE, ICONGETA_IsDefaultIcon,
                                             &isDefault, TAG_DONE);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->do_Type, WBDRAWER);
    EXPECT_TRUE(isDefault);
    Icon()->FreeDiskObject(drawer);
    // Nothing of this name is created here, and the default for a project is expected.
    DiskObject *text = Icon()->GetDiskObjectNew("RAM:notes.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->do_Type, WBPROJECT);
    Icon()->FreeDiskObject(text);
}

TEST_F(IconTest, FindToolTypeAndMatchToolValue) {
    // PUBSCREEN is there twice in different case, so the lookup must ignore case and return the
    // first entry, "Work". An entry in brackets counts as switched off.
    CONST_STRPTR types[] = {"PUBSCREEN=Work", "donotwait", "(DISABLED=1)", "CX_POPUP=no|yes", "EMPTY=", "PubScreen=Second",
                            nullptr};
    // "DONOTWAIT" and "EMPTY" both expect an empty string: one entry has no equals sign, the other
    // nothing behind it. "PUB" must not match as a mere prefix, and an empty name finds nothing.
    struct Find {
        const char *name;
        const char *value; // NULL: not found
    } finds[] = {{"PUBSCREEN", "Work"}, {"pubscreen", "Work"}, {"DONOTWAIT", ""}, {"DISABLED", nullptr},
                 {"CX_POPUP", "no|yes"}, {"EMPTY", ""},     {"PUB", nullptr},     {"", nullptr}};
    for (const Find &f : finds) {
        STRPTR v = Icon()->FindToolType(types, f.name);
        if (f.value) {
            ASSERT_NE(v, nullptr) << f.name;
            EXPECT_STREQ(v, f.value) << f.name;
        } else {
            EXPECT_EQ(v, nullptr) << f.name;
        }
    }
    EXPECT_EQ(Icon()->FindToolType(nullptr, "X"), nullptr);

    // The value must equal one whole alternative between the bars, ignoring case. So "ye" and "b"
    // fail as parts, "no|yes" fails as the full list, and "a||b" accepts an empty value because of
    // its empty middle.
    struct Match {
        const char *typeString, *value;
        BOOL matches;
    } matches[] = {{"no|yes", "yes", TRUE}, {"no|yes", "NO", TRUE},  {"no|yes", "ye", FALSE}, {"no|yes", "no|yes", FALSE},
                   {"yes", "yes", TRUE},    {"", "", TRUE},          {"a||b", "", TRUE},      {"ab|cd", "b", FALSE},
                   {"ab|cd", "abcd", FALSE}};
    for (const Match &m : matches)
        EXPECT_EQ(Icon()->MatchToolValue(m.typeString, m.value), m.matches) << m.typeString << " / " << m.value;
}

// The file format's fixed header: magic, version, type, part mask, gadget size and
// flags, position and stack.
Bytes Header(UBYTE type, UBYTE parts) {
    return {0xE3, 0x10, 0, 1, type, parts, 0, 4, 0, 3, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0, 0, 0x10, 0};
}

// Takes its first argument by value, so `good` can be extended for a case and stays unchanged for
// the others.
Bytes With(Bytes b, std::initializer_list<UBYTE> more) {
    b.insert(b.end(), more);
    return b;
}

TEST_F(IconTest, DamagedFilesAreRefused) {
    // Part mask 0x05 announces a default tool and tool types. Then come length 2 with "C:", a
    // count of 1, and length 1 with "X", which makes 33 bytes.
    Bytes good = With(Header(WBTOOL, 0x05), {0, 2, 'C', ':', 0, 1, 0, 1, 'X'});
    // Loading the undamaged file first shows that the later refusals come from the damage and not
    // from the hand-built layout.
    WriteFile("RAM:good.info", good);
    DiskObject *ok = Icon()->GetDiskObject("RAM:good");
    ASSERT_NE(ok, nullptr) << "the table's good file must load";
    EXPECT_STREQ(ok->do_DefaultTool, "C:");
    Icon()->FreeDiskObject(ok);

    // One way to damage a file, with a name printed on failure. Most cases break one rule: in
    // "colour past the palette", a 1 x 1 image has one colour, (1, 2, 3), and its pixel is 5. The
    // absurd size, 32767 x 32767 in 8 planes, would need about 1 GB and has to be refused although
    // the file ends right after the header of that image.
    struct Damaged {
        const char *what;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"magic only", {0xE3, 0x10}},
        {"wrong magic", With(Header(WBTOOL, 0), {})},
        {"unknown version", Bytes{0xE3, 0x10, 0, 9, 3, 0}},
        {"header cut short", Bytes(good.begin(), good.begin() + 13)},
        {"type 0", Header(0, 0)},
        {"type 9", Header(9, 0)},
        {"unknown part bits", Header(WBTOOL, 0x80)},
        {"text longer than the file", With(Header(WBTOOL, 0x01), {0xFF, 0xF0, 'C'})},
        {"text past the limit", With(Header(WBTOOL, 0x01), {0xFF, 0xFF})},
        {"text with a zero", With(Header(WBTOOL, 0x01), {0, 2, 'C', 0})},
        {"tool-type count past the limit", With(Header(WBTOOL, 0x04), {0xFF, 0xFF})},
        {"tool types cut short", With(Header(WBTOOL, 0x04), {0, 3, 0, 1, 'A'})},
        {"drawer data cut short", With(Header(WBDRAWER, 0x08), {0, 1, 0, 2})},
        {"image of width 0", With(Header(WBTOOL, 0x10), {0, 0, 0, 1, 1, 0, 0, 0})},
        {"image of absurd size", With(Header(WBTOOL, 0x10), {0x7F, 0xFF, 0x7F, 0xFF, 8, 0})},
        {"image of depth 9", With(Header(WBTOOL, 0x10), {0, 1, 0, 1, 9, 0})},
        {"image planes cut short", With(Header(WBTOOL, 0x10), {0, 16, 0, 2, 2, 0, 0xFF, 0xFF})},
        {"unknown chunky image kind", With(Header(WBTOOL, 0x40), {3, 1})},
        {"no chunky image", With(Header(WBTOOL, 0x40), {1, 0})},
        {"chunky image too wide", With(Header(WBTOOL, 0x40), {1, 1, 1, 1, 0, 1, 0xFF, 0xFF, 17, 0, 1, 0, 0, 0, 0})},
        {"direct image with a palette", With(Header(WBTOOL, 0x40), {2, 1, 0, 1, 0, 1, 0xFF, 0xFF, 17, 0, 1, 1, 2, 3, 0, 0, 0, 0})},
        {"colour past the palette", With(Header(WBTOOL, 0x40), {1, 1, 0, 1, 0, 1, 0xFF, 0xFF, 17, 0, 1, 1, 2, 3, 5})},
        {"transparent colour past the palette", With(Header(WBTOOL, 0x40), {1, 1, 0, 1, 0, 1, 0, 3, 17, 0, 1, 1, 2, 3, 0})},
        {"chunky pixels cut short", With(Header(WBTOOL, 0x40), {1, 1, 0, 2, 0, 1, 0xFF, 0xFF, 17, 0, 1, 1, 2, 3, 0})},
        {"bytes left over", With(good, {0})},
    };
    // Turns the magic of the "wrong magic" entry into 0xE311. The index is tied to the table's
    // order, so an entry inserted before it needs a new number here.
    cases[2].bytes[1] = 0x11;
    for (const Damaged &c : cases) {
        WriteFile("RAM:bad.info", c.bytes);
        // Reset for each case, so an error left by the previous one cannot pass for this one's.
        LONG error = 0;
        EXPECT_EQ(Icon()->GetIconTags("RAM:bad", ICONA_ErrorCode, &error, TAG_DONE), nullptr) << c.what;
        EXPECT_EQ(error, ERROR_OBJECT_WRONG_TYPE) << c.what;
        // Asked for a default in place of a missing icon, a damaged one is still an error.
        EXPECT_EQ(Icon()->GetDiskObjectNew("RAM:bad"), nullptr) << c.what;
    }
}

TEST_F(IconTest, ObjectsNotOfTheLibraryAreLeftAlone) {
    // Lives on the stack, without the owner data that a library object has.
    DiskObject own{};
    Icon()->FreeDiskObject(&own); // logged, not freed
    // Types start at WBDISK, which is 1, so an object of type 0 cannot be written.
    own.do_Type = 0;
    EXPECT_FALSE(Icon()->PutDiskObject("RAM:x", &own));
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
    // NULL as object or as name must make the call fail cleanly instead of being followed.
    EXPECT_FALSE(Icon()->PutDiskObject("RAM:x", nullptr));
    EXPECT_EQ(Icon()->GetDiskObject(nullptr), nullptr);
}

} // namespace
