// icon.library opened by name: disk objects written to ".info" files and read back,
// default icons, tool types, and damaged files refused.
#include <system_fixture.h>
#include <opened_library.h>
#include <proto/icon.h>
#include <proto/dos.h>
#include <cstring>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

using tavro::testing::OpenedLibrary;
using tavro::testing::SystemTest;

namespace {

using Bytes = std::vector<UBYTE>;

class IconTest : public SystemTest {
protected:
    static void SetUpTestSuite() {
        tavro::testing::InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        // The window system and dos keep what their first open makes.
        for (const char *name : {"intuition.library", "dos.library"}) IExec->CloseLibrary(IExec->OpenLibrary(name, 36));
    }
    void SetUp() override {
        SystemTest::SetUp();
        dos_ = new OpenedLibrary<DOSIFace>("dos.library", 36);
        IDOS = dos_->iface;
        icon_ = new OpenedLibrary<IconIFace>("icon.library", 39);
        ASSERT_TRUE(*icon_);
    }
    void TearDown() override {
        delete icon_;
        delete dos_;
        SystemTest::TearDown();
    }
    IconIFace *Icon() { return icon_->iface; }
    void WriteFile(const char *name, const Bytes &bytes) {
        BPTR fh = IDOS->Open(name, MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
        IDOS->Close(fh);
    }
    Bytes ReadFile(const char *name) {
        Bytes out;
        BPTR fh = IDOS->Open(name, MODE_OLDFILE);
        if (!fh) return out;
        UBYTE buffer[512];
        for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.insert(out.end(), buffer, buffer + n);
        IDOS->Close(fh);
        return out;
    }

    OpenedLibrary<DOSIFace> *dos_ = nullptr;
    OpenedLibrary<IconIFace> *icon_ = nullptr;
};

TEST_F(IconTest, DiskObjectWrittenAndReadBackFieldByField) {
    UWORD planes[2 * 3 * 1] = {0xF000, 0x9000, 0xF000, 0x0F00, 0x0900, 0x0F00}; // 4 x 3, two planes
    Image normal{0, 0, 4, 3, 2, planes, 3, 0, nullptr};
    STRPTR types[] = {const_cast<STRPTR>("PUBSCREEN=Work"), const_cast<STRPTR>("DONOTWAIT"), nullptr};
    DrawerData drawer{};
    drawer.dd_NewWindow.LeftEdge = 10;
    drawer.dd_NewWindow.TopEdge = 20;
    drawer.dd_NewWindow.Width = 300;
    drawer.dd_NewWindow.Height = 150;
    drawer.dd_CurrentX = -5;
    drawer.dd_CurrentY = 7;
    drawer.dd_Flags = DDFLAGS_SHOWALL;
    drawer.dd_ViewModes = DDVM_BYNAME;
    DiskObject object{};
    object.do_Magic = WB_DISKMAGIC;
    object.do_Version = WB_DISKVERSION;
    object.do_Type = WBDRAWER;
    object.do_Gadget.Width = 4;
    object.do_Gadget.Height = 3;
    object.do_Gadget.Flags = 5;
    object.do_Gadget.GadgetRender = &normal;
    object.do_DefaultTool = const_cast<STRPTR>("SYS:C/Viewer");
    object.do_ToolTypes = types;
    object.do_CurrentX = 64;
    object.do_CurrentY = NO_ICON_POSITION;
    object.do_DrawerData = &drawer;
    object.do_StackSize = 32768;
    ASSERT_TRUE(Icon()->PutDiskObject("RAM:Box", &object));

    Bytes file = ReadFile("RAM:Box.info");
    ASSERT_GE(file.size(), 2u);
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
    EXPECT_EQ(box.MaxX, 3);
    EXPECT_EQ(box.MaxY, 2);
    LONG isDefault = -1;
    EXPECT_EQ(Icon()->IconControl(back, ICONCTRLA_IsDefaultIcon, &isDefault, TAG_DONE), 0u);
    EXPECT_EQ(isDefault, FALSE);

    // A copy is a whole object of its own; a moved icon keeps everything else.
    DiskObject *copy = Icon()->DupDiskObject(back, TAG_DONE);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy->do_DefaultTool, back->do_DefaultTool);
    EXPECT_STREQ(copy->do_DefaultTool, "SYS:C/Viewer");
    copy->do_CurrentX = 1;
    copy->do_CurrentY = 2;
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
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(IconTest, DefaultIconsPerTypeAndForObjectsWithout) {
    for (LONG type = WBDISK; type <= WBAPPICON; type++) {
        DiskObject *o = Icon()->GetDefDiskObject(type);
        ASSERT_NE(o, nullptr) << type;
        EXPECT_EQ(o->do_Type, type);
        EXPECT_NE(o->do_Gadget.GadgetRender, nullptr);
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
    IDOS->UnLock(folder);
    EXPECT_EQ(Icon()->GetDiskObject("RAM:Drawer"), nullptr);
    LONG isDefault = FALSE;
    DiskObject *drawer = Icon()->GetIconTags("RAM:Drawer", ICONGETA_FailIfUnavailable, FALSE, ICONGETA_IsDefaultIcon,
                                             &isDefault, TAG_DONE);
    ASSERT_NE(drawer, nullptr);
    EXPECT_EQ(drawer->do_Type, WBDRAWER);
    EXPECT_TRUE(isDefault);
    Icon()->FreeDiskObject(drawer);
    DiskObject *text = Icon()->GetDiskObjectNew("RAM:notes.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->do_Type, WBPROJECT);
    Icon()->FreeDiskObject(text);
}

TEST_F(IconTest, FindToolTypeAndMatchToolValue) {
    CONST_STRPTR types[] = {"PUBSCREEN=Work", "donotwait", "(DISABLED=1)", "CX_POPUP=no|yes", "EMPTY=", "PubScreen=Second",
                            nullptr};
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

Bytes With(Bytes b, std::initializer_list<UBYTE> more) {
    b.insert(b.end(), more);
    return b;
}

TEST_F(IconTest, DamagedFilesAreRefused) {
    Bytes good = With(Header(WBTOOL, 0x05), {0, 2, 'C', ':', 0, 1, 0, 1, 'X'});
    WriteFile("RAM:good.info", good);
    DiskObject *ok = Icon()->GetDiskObject("RAM:good");
    ASSERT_NE(ok, nullptr) << "the table's good file must load";
    EXPECT_STREQ(ok->do_DefaultTool, "C:");
    Icon()->FreeDiskObject(ok);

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
        {"bytes left over", With(good, {0})},
    };
    cases[2].bytes[1] = 0x11;
    for (const Damaged &c : cases) {
        WriteFile("RAM:bad.info", c.bytes);
        LONG error = 0;
        EXPECT_EQ(Icon()->GetIconTags("RAM:bad", ICONA_ErrorCode, &error, TAG_DONE), nullptr) << c.what;
        EXPECT_EQ(error, ERROR_OBJECT_WRONG_TYPE) << c.what;
        // Asked for a default in place of a missing icon, a damaged one is still an error.
        EXPECT_EQ(Icon()->GetDiskObjectNew("RAM:bad"), nullptr) << c.what;
    }
}

TEST_F(IconTest, ObjectsNotOfTheLibraryAreLeftAlone) {
    DiskObject own{};
    Icon()->FreeDiskObject(&own); // logged, not freed
    own.do_Type = 0;
    EXPECT_FALSE(Icon()->PutDiskObject("RAM:x", &own));
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
    EXPECT_FALSE(Icon()->PutDiskObject("RAM:x", nullptr));
    EXPECT_EQ(Icon()->GetDiskObject(nullptr), nullptr);
}

} // namespace
