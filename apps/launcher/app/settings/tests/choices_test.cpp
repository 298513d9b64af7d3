// Per-program choices in their files under Env: and EnvArc:, and the program kinds told by
// icons, in a booted system. The expected files are written out here from their format:
// pairs of a host-neutral path line and a choice line, no line feed after the last.
#include "../../tests/work_fixture.h"
#include "../config_services.h"
#include "../../../lib/base/exception.h"

namespace {

using namespace emulaunch;
using ChoicesTest = WorkVolumeTest;

std::string DosRead(const char *name) { return tavro::testing::ReadDosFile(name); }
bool DosExists(const char *name) {
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    IDOS->UnLock(lock);
    return lock != 0;
}
void DosDeleteTree() {
    for (const char *root : {"ENV:", "ENVARC:"}) {
        for (const char *f : {"emulaunch/apps/Foo", "emulaunch/apps/Bar", "emulaunch/apps"}) {
            IDOS->DeleteFile((std::string(root) + f).c_str());
        }
        IDOS->DeleteFile((std::string(root) + "emulaunch").c_str());
    }
}

class ChoiceFiles : public ChoicesTest {
protected:
    void SetUp() override {
        ChoicesTest::SetUp();
        DosDeleteTree();
        std::filesystem::create_directories(host_ + "/Games");
        std::filesystem::create_directories(host_ + "/Other");
        HostWrite("Games/Foo", "prog");
        HostWrite("Other/Foo", "prog");
    }
    void TearDown() override {
        DosDeleteTree();
        ChoicesTest::TearDown();
    }
    static void ExpectBoth(const std::string &text) {
        EXPECT_EQ(DosRead("ENV:emulaunch/apps/Foo"), text);
        EXPECT_EQ(DosRead("ENVARC:emulaunch/apps/Foo"), text);
    }
};

TEST_F(ChoiceFiles, AChoiceIsStoredInBothCopiesAndFoundAgainInAnyCase) {
    ASSERT_FALSE(DosExists("ENVARC:emulaunch"));
    setChoice("Foo", "Work:Games/Foo", 1);
    ExpectBoth("Work:/Games/Foo\n1");  // the folders were made
    EXPECT_EQ(getChoice("Foo", "WORK:games/foo"), 1);

    setChoice("Foo", "WORK:games/foo", 2);
    ExpectBoth("Work:/Games/Foo\n2");  // the same pair, changed
    setChoice("Foo", "Work:Other/Foo", 1);
    ExpectBoth("Work:/Other/Foo\n1\nWork:/Games/Foo\n2");  // a new pair goes in front
    EXPECT_EQ(getChoice("Foo", "Work:Games/Foo"), 2);
    EXPECT_EQ(getChoice("Foo", "Work:Other/Foo"), 1);
    EXPECT_EQ(getChoice("Foo", "Work:Third/Foo"), -1);
    EXPECT_EQ(getChoice("Bar", "Work:Games/Bar"), -1) << "no file";

    // A program that has gone loses its pair at the next store; the last pair takes the files.
    std::filesystem::remove(host_ + "/Games/Foo");
    setChoice("Foo", "Work:Other/Foo", 2);
    ExpectBoth("Work:/Other/Foo\n2");
    std::filesystem::remove(host_ + "/Other/Foo");
    setChoice("Foo", "Work:Other/Foo", 2);
    EXPECT_FALSE(DosExists("ENV:emulaunch/apps/Foo"));
    EXPECT_FALSE(DosExists("ENVARC:emulaunch/apps/Foo"));
}

TEST_F(ChoiceFiles, BadChoicesAndNamesAreRefusedBeforeAnyFileIsTouched) {
    struct Case {
        const char *name;
        int32_t choice;
        const char *message;
    };
    const Case cases[] = {
        {"Foo", 10, "setChoice(); choice does not fit 1 character"},
        {"Foo", -1, "setChoice(); choice does not fit 1 character"},
        {"Work:Foo", 1, "setChoice(); fileName contains a :"},
        {"../Foo", 1, "setChoice(); fileName contains a /"},
        {"", 1, "setChoice(); fileName is empty"},  // would name the folder itself
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        try {
            setChoice(c.name, "Work:Games/Foo", c.choice);
            ADD_FAILURE() << "nothing raised";
        } catch (const classlib::eException &e) {
            EXPECT_EQ(e.code(), classlib::PackCode("EPU"));
            EXPECT_EQ(e.message(), c.message);
        }
    }
    EXPECT_FALSE(DosExists("ENVARC:emulaunch"));
    EXPECT_FALSE(DosExists("ENV:emulaunch"));
    EXPECT_EQ(getChoice("../Foo", "Work:Games/Foo"), -1) << "a name with a folder part reads nothing";
}

// Damaged files as a user may leave them.
TEST_F(ChoiceFiles, ReadingTakesPairsOnly) {
    ASSERT_TRUE(createPath("Env:/emulaunch/apps/", false));
    struct Case {
        const char *text;
        int32_t choice;
    };
    const Case cases[] = {
        {"Work:/Other/Foo\n1\nwork:/games/FOO\n2", 2},
        {"Work:/Other/Foo\n1\nWork:/Games/Foo", -1},  // an odd last line has no choice
        {"Work:/Games/Foo\nx", 0},                     // no number reads 0
        {"Work:/Games/Foo\n1\nWork:/Games/Foo\n2", 1},  // the first pair wins
        {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        BPTR fh = IDOS->Open("ENV:emulaunch/apps/Foo", MODE_NEWFILE);
        ASSERT_NE(fh, 0);
        IDOS->Write(fh, c.text, LONG(strlen(c.text)));
        IDOS->Close(fh);
        EXPECT_EQ(getChoice("Foo", "Work:Games/Foo"), c.choice);
    }
    // A store into such a file keeps the pairs whose programs exist and drops the rest.
    BPTR fh = IDOS->Open("ENV:emulaunch/apps/Foo", MODE_NEWFILE);
    const char damaged[] = "\n1\nWork:/Other/Foo\n1\nWork:/Games/Foo";
    IDOS->Write(fh, damaged, LONG(strlen(damaged)));
    IDOS->Close(fh);
    setChoice("Foo", "Work:Games/Foo", 2);
    ExpectBoth("Work:/Games/Foo\n2\nWork:/Other/Foo\n1");
}

TEST_F(ChoicesTest, CreatePathMakesEachMissingFolderOutermostFirst) {
    EXPECT_TRUE(createPath("Work:/a/b/c/", false));
    EXPECT_TRUE(std::filesystem::is_directory(host_ + "/a/b/c"));
    EXPECT_TRUE(createPath("Work:/d/e/file", false));  // a file's folder
    EXPECT_TRUE(std::filesystem::is_directory(host_ + "/d/e"));
    EXPECT_FALSE(HostExists("d/e/file"));
    EXPECT_TRUE(createPath("Work:/f/g/", true));  // dropLast: only the folder holding g
    EXPECT_TRUE(std::filesystem::is_directory(host_ + "/f"));
    EXPECT_FALSE(HostExists("f/g"));
    EXPECT_TRUE(createPath("Work:/a/", false)) << "nothing missing";
    HostWrite("plain", "x");
    EXPECT_FALSE(createPath("Work:/plain/sub/", false)) << "a file stands where a folder must go";
}

TEST_F(ChoicesTest, IconsTellWHDLoadGamesAndIconXScripts) {
    struct Case {
        const char *name;
        const char *tool;  // NIL: no icon
        ULONG type;
        bool whdload, iconx;
    };
    const Case cases[] = {
        {"Game", "Work:Tools/WHDLoad", WBPROJECT, true, false},
        {"Game2", "whdload", WBPROJECT, true, false},
        {"Disk.ADF", "C:WHDLoad", WBPROJECT, false, false},  // a disk image is no installed game
        {"Script", "C:IconX", WBPROJECT, false, true},
        {"Script2", "C:IconXtra", WBPROJECT, false, false},
        {"Tool", "C:IconX", WBTOOL, false, false},            // only a project icon has a default tool
        {"Bare", nullptr, WBPROJECT, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("Work:") + c.name;
        HostWrite(c.name, "x");
        if (c.tool) {
            DiskObject *icon = IIcon->GetDefDiskObject(LONG(c.type));
            ASSERT_NE(icon, nullptr);
            STRPTR old = icon->do_DefaultTool;
            icon->do_DefaultTool = const_cast<STRPTR>(c.tool);
            ASSERT_TRUE(IIcon->PutDiskObject(path.c_str(), icon));
            icon->do_DefaultTool = old;
            IIcon->FreeDiskObject(icon);
        }
        EXPECT_EQ(isWHDLoadGame(path.c_str()), c.whdload);
        EXPECT_EQ(isIconXScript(path.c_str()), c.iconx);
    }
}

} // namespace
