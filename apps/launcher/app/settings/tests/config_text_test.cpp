// The emulator's config files edited as text on a Work: volume: settings set, replaced
// and deleted in place, host-drive lines parsed, the drives of a config listed with the
// screen-mode marker, the boot drive kept right and the program's volume mapped. The
// expected files are written out here from the rules of the format.
#include "../../tests/work_fixture.h"
#include "../config_services.h"
#include "../config_text.h"
#include "../../../lib/base/exception.h"

namespace {

using namespace emulaunch;
using ConfigTextTest = WorkVolumeTest;

constexpr const char *kMissing = nullptr;

TEST_F(ConfigTextTest, ASettingIsSetReplacedOrDeletedWhereItsLastLineStood) {
    struct Case {
        const char *before;  // kMissing: no file
        const char *key;
        const char *value;   // NIL: delete
        const char *after;
    };
    const Case cases[] = {
        {"a=1\nkey=2\nb=3", "KEY", "5", "a=1\nKEY=5\nb=3"},      // matched in any case, written as given
        {"x=1\na=1\n", "x", "9", "x=9\na=1\n"},                  // the first line stays first
        {"x=1\na\nx=2\nb", "x", "3", "a\nx=3\nb"},               // lines of one key collapse at the last
        {"x =1\nxy=1", "x", "2", "x =1\nxy=1\nx=2"},             // neither line belongs to x
        {kMissing, "k", "v", "k=v"},
        {"", "k", "v", "k=v"},
        {"only=1", "only", nullptr, ""},
        {kMissing, "k", nullptr, ""},                            // rewritten (created) all the same
        {"a=1\r\nb=2", "b", nullptr, "a=1"},
        {"#EMULAUNCH: SCREENMODE=ScreenMode_HiRes.prefs\ngfx=1", "#EMULAUNCH: SCREENMODE", nullptr, "gfx=1"},
        {"k=1", "k", "", "k="},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.before ? c.before : "<missing>") + " / " + c.key);
        std::filesystem::remove(host_ + "/c");
        if (c.before) HostWrite("c", c.before);
        EXPECT_TRUE(changeUaeConfigLine("Work:c", c.key, c.value));
        EXPECT_EQ(HostRead("c"), c.after);
    }
    EXPECT_FALSE(changeUaeConfigLine("Work:no-such-folder/c", "k", "v"));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "the caller tells the user";
}

TEST_F(ConfigTextTest, AMissingKeyReadsAsNoneOrEmptyAsAsked) {
    HostWrite("c", "x=\nk=1\nk=2");
    EXPECT_STREQ(getUaeConfigValue("Work:c", "x")->text(), "");
    EXPECT_STREQ(getUaeConfigValue("Work:c", "K")->text(), "1");
    EXPECT_EQ(getUaeConfigValue("Work:c", "y", true), nullptr);
    StringPtr empty = getUaeConfigValue("Work:c", "y", false);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty->text(), "");
    EXPECT_EQ(getUaeConfigValue("Work:missing", "y", true), nullptr);
}

TEST_F(ConfigTextTest, HostDriveLinesOfBothFormsParse) {
    struct Case {
        const char *line;
        const char *volume;  // NIL: no host-drive line
        const char *host;
    };
    const Case cases[] = {
        {"filesystem2=rw,DH1:Games:Work:Games,0", "Games:", "Work:Games/"},
        {"filesystem2=ro,CD0:Disc:CD0:,1", "Disc:", "CD0:"},
        {"FileSystem2=ro,W_:Work:Work:,-1", "Work:", "Work:"},
        {"filesystem=rw,Data:Work:Stuff", "Data:", "Work:Stuff/"},
        {"filesystem=ro,Root:DH0:", "Root:", "DH0:"},
        {"#DISABLED: filesystem2=rw,DH1:Games:Work:Games,0", nullptr, nullptr},
        {"filesystem2=rw,DH1", nullptr, nullptr},
        {"filesystem2=rw,DH1:Games:Work:Games", nullptr, nullptr},  // no boot priority
        {"filesystem=rw Data Work", nullptr, nullptr},
        {"filesys=rw,a:b:c,0", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const ConfigVolume v = parseFilesystemLine(c.line);
        EXPECT_EQ(v.valid, c.volume != nullptr);
        if (!c.volume) continue;
        EXPECT_EQ(v.volume, c.volume);
        EXPECT_EQ(v.hostPath, c.host);
    }
}

TEST_F(ConfigTextTest, TheDrivesOfAConfigAreListedAndAStaleScreenModeMarkerGoes) {
    const std::string drives = "filesystem2=rw,DH0:Quarn:Work:Quarn,1\nfilesystem=ro,Data:Work:Stuff\n";
    HostWrite("live", drives + "#EMULAUNCH: SCREENMODE=ScreenMode_HiRes.prefs\ngfx_height_windowed=512");
    std::vector<ConfigVolume> volumes;
    StringPtr marker = readConfigVolumes("Work:live", volumes, nullptr);
    ASSERT_EQ(volumes.size(), 2u);
    EXPECT_EQ(volumes[0].volume, "Quarn:");
    EXPECT_EQ(volumes[0].hostPath, "Work:Quarn/");
    EXPECT_EQ(volumes[1].volume, "Data:");
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->text(), "ScreenMode_HiRes.prefs");

    // Without a windowed height the marker is stale: dropped and deleted from the file.
    HostWrite("stale", drives + "#EMULAUNCH: SCREENMODE=ScreenMode_HiRes.prefs\ngfx_width=640");
    volumes.clear();
    EXPECT_EQ(readConfigVolumes("Work:stale", volumes, nullptr), nullptr);
    EXPECT_EQ(HostRead("stale"), drives + "gfx_width=640");
    // Another letter case is no marker; a value known already is kept and the file left alone.
    const std::string other = "#emulaunch: screenmode=X\n#EMULAUNCH: SCREENMODE=Y\nGFX_HEIGHT_WINDOWED=256";
    HostWrite("other", other);
    volumes.clear();
    marker = readConfigVolumes("Work:other", volumes, nullptr);
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->text(), "Y");
    EXPECT_EQ(HostRead("other"), other);
    HostWrite("other", "#EMULAUNCH: SCREENMODE=Y");
    marker = readConfigVolumes("Work:other", volumes, "Known");
    ASSERT_NE(marker, nullptr);
    EXPECT_STREQ(marker->text(), "Known");
    EXPECT_EQ(HostRead("other"), "#EMULAUNCH: SCREENMODE=Y") << "only a marker found here can be stale";
    EXPECT_TRUE(volumes.empty());
    EXPECT_EQ(readConfigVolumes("Work:missing", volumes, nullptr), nullptr);
}

TEST_F(ConfigTextTest, TheBootDriveIsKeptRightAndDeadDrivesGo) {
    std::filesystem::create_directories(host_ + "/Quarn");
    std::filesystem::create_directories(host_ + "/Games");
    gClassicSystemPath = classlib::CopyString("Work:Quarn");
    const std::string boot = "filesystem2=rw,DH0:Quarn:Work:Quarn,1";
    struct Case {
        const char *before;  // kMissing: no file
        bool add;
        std::string after;
    };
    const Case cases[] = {
        {"a=1\nfilesystem2=rw,DH0:Quarn:Work:Old,1\nb=2", false, "a=1\n" + boot + "\nb=2"},  // replaced in place
        {"a\nfilesystem2=rw,DH1:G:Work:Gone1,0\nfilesystem=rw,H:Work:Gone2\nb", false, "a\nb"},
        {"filesystem2=ro,X_:SYS:Work:Games,-1\nfilesystem2=ro,G_:Games:Work:Games,-1", false,
         "filesystem2=ro,G_:Games:Work:Games,-1"},                                          // a system name
        // The same folder in other letters is the boot line: left as it is, file untouched.
        {"a\r\nfilesystem2=ro,DH5:quarn:work:quarn,3", true, "a\r\nfilesystem2=ro,DH5:quarn:work:quarn,3"},
        {"a=1", true, "a=1\n" + boot},
        {"a=1", false, "a=1"},
        {"", true, "\n" + boot},
        {kMissing, true, boot},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.before ? c.before : "<missing>");
        std::filesystem::remove(host_ + "/c");
        if (c.before) HostWrite("c", c.before);
        ensureQuarnBootDrive("Work:c", c.add);
        EXPECT_EQ(HostRead("c"), c.after);
    }
    std::filesystem::remove(host_ + "/c");
    ensureQuarnBootDrive("Work:c", false);
    EXPECT_FALSE(HostExists("c")) << "nothing to change, nothing written";
    gClassicSystemPath.reset();
}

TEST_F(ConfigTextTest, TheProgramsVolumeIsMappedReadOnlyUnderAFreeName) {
    struct Case {
        const char *program;
        std::vector<ConfigVolume> volumes;
        const char *seen;
        const char *line;
    };
    const Case cases[] = {
        {"RAM:T/x", {}, "RAM2:T/x", "filesystem2=ro,RAM2_:RAM2:RAM:,-1"},
        {"Work:Games/Foo/Foo.slave", {}, "Work:Games/Foo/Foo.slave", "filesystem2=ro,Work_:Work:Work:,-1"},
        {"Work:Games/Foo", {{true, "WORK:", "Other:"}, {true, "Work2:", "Else:"}}, "Work3:Games/Foo",
         "filesystem2=ro,Work3_:Work3:Work:,-1"},
        {"sys:Games/Foo", {}, "sys2:Games/Foo", "filesystem2=ro,sys2_:sys2:sys:,-1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.program);
        HostWrite("t", "a=1\n");  // the ending line feed's empty line goes
        StringPtr seen = updateUaeConfig("Work:t", c.program, c.volumes);
        ASSERT_NE(seen, nullptr);
        EXPECT_STREQ(seen->text(), c.seen);
        EXPECT_EQ(HostRead("t"), std::string("a=1\n") + c.line);
    }
    tavro::TakeRequesterLog();
    for (const char *before : {"", kMissing}) {
        std::filesystem::remove(host_ + "/t");
        if (before) HostWrite("t", before);
        try {
            updateUaeConfig("Work:t", "Work:x", {});
            ADD_FAILURE() << "an empty template raised nothing";
        } catch (const classlib::eException &e) {
            EXPECT_EQ(e.code(), classlib::PackCode("ERR"));
        }
        const auto log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].text, "ERROR:  The config file \"Work:t\" was empty or did not exist.\nPlease reinstall emulaunch.");
    }
}

} // namespace
