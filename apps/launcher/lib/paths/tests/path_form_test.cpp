// The host-neutral path form: taking paths apart, importing and exporting them (with
// round trips), the validity checks, devices, expansion, and the string procedures.
#include "../../tests/lib_fixture.h"
#include "../../host/dos_support.h"
#include "../path.h"
#include <cstring>
#include <vector>

using namespace classlib;

namespace {

using PathForm = LibTest;

TEST_F(PathForm, NamesAndSubPaths) {
    // A closing "/" stays with the name and never with the sub path. A bare device root is all
    // name, so its sub path is empty.
    struct Case {
        const char *path, *name, *subPath;
    } cases[] = {
        {"DH0:/Games/start", "start", "DH0:/Games/"},
        {"DH0:/Games/", "Games/", "DH0:/"},
        {"DH0:/a/", "a/", "DH0:/"},
        {"DH0:/", "DH0:/", ""},
        {"start", "start", ""},
        {"a/b/", "b/", "a/"},
    };
    for (const Case &c : cases) {
        // The name is not terminated at its length, so the string is built from both parts of the
        // result.
        NamePart name = cPath::FindName(c.path);
        EXPECT_EQ(std::string(name.start, size_t(name.length)), c.name) << c.path;
        EXPECT_EQ(Text(cPath::ExtractSubPath(c.path)), c.subPath) << c.path;
        // The sub path followed by the name is the path again.
        EXPECT_EQ(Text(cPath::ExtractSubPath(c.path)) + name.start, c.path);
    }
    EXPECT_RAISES(cPath::FindName(nullptr), "EPU", "cPath; FindName(); path=NILA");
    EXPECT_RAISES(cPath::ExtractSubPath(nullptr), "EPU", "cPath; ExtractSubPath(); path=NIL");
}

TEST_F(PathForm, ImportAndExportRoundTrip) {
    // platform form -> host-neutral -> platform form
    struct Dir {
        // The way back has its own column because the closing "/" is not restored: "DH0:Games/"
        // and "DH0:Games" both import as "DH0:/Games/" and export as "DH0:Games".
        const char *dos, *neutral, *back;
    } dirs[] = {
        {"DH0:", "DH0:/", "DH0:"},
        {"DH0:Games", "DH0:/Games/", "DH0:Games"},
        {"DH0:Games/", "DH0:/Games/", "DH0:Games"},
        {"Work:Games", "Work:/Games/", "Work:Games"},
        {"Games", "Games/", "Games"},
        {"", "", ""},
    };
    for (const Dir &d : dirs) {
        StringPtr neutral = cPath::ImportDirPath(d.dos);
        EXPECT_EQ(Text(neutral), d.neutral) << d.dos;
        EXPECT_EQ(Text(cPath::ExportPath(neutral->text())), d.back) << d.dos;
    }
    struct File {
        const char *dos, *neutral;
    } files[] = {
        {"DH0:Games/start", "DH0:/Games/start"},
        {"Work:Games/Intro", "Work:/Games/Intro"},
        {"start", "start"},
        {"a/b", "a/b"},
    };
    for (const File &f : files) {
        StringPtr neutral = cPath::ImportFilePath(f.dos);
        EXPECT_EQ(Text(neutral), f.neutral) << f.dos;
        // A file path has no closing "/" to lose, so the export must equal the input exactly.
        EXPECT_EQ(Text(cPath::ExportPath(neutral->text())), f.dos) << f.dos;
    }
    EXPECT_EQ(Text(cPath::ImportFilePath("DH0:")), "DH0:"); // the "/" just put in goes again
    // Null passes through the three conversions, unlike the checks and the functions that take
    // paths apart, which raise for it.
    EXPECT_EQ(cPath::ImportDirPath(nullptr), nullptr);
    EXPECT_EQ(cPath::ImportFilePath(nullptr), nullptr);
    EXPECT_EQ(cPath::ExportPath(nullptr), nullptr);
    EXPECT_EQ(Text(cPath::ExportPath("Work:/")), "Work:");
    EXPECT_EQ(Text(cPath::ExportPath("Work:/Games/Intro/")), "Work:Games/Intro");
    // The platform form is no host-neutral path; "Work:" reads as a file path.
    EXPECT_RAISES(cPath::ExportPath("Work:Games/Intro"), "EPU", "cPath; ExportPath(); path is invalid");
    EXPECT_RAISES(cPath::ExportPath("Work:"), "EPU", "cPath; ExportPath(); path is invalid");
}

TEST_F(PathForm, ValidityTables) {
    // True means invalid. The empty text is good only as a directory path, where it is the current
    // directory, and "Work:" fails all four checks because its colon has no "/" behind it.
    // "Games/" passes as a directory name since its single "/" is the last character, whereas
    // "a/b/" has one in the middle.
    struct Case {
        const char *text;
        bool invalidDirPath, invalidFilePath, invalidDirName, invalidFileName;
    } cases[] = {
        {"", false, true, true, true},
        {"Work:/", false, true, true, true},
        {"Work:", true, true, true, true},
        {"Games", true, false, false, false},
        {"Games/", false, true, false, true},
        {"Work:Games/", true, true, true, true},
        {"Work:Intro", true, true, true, true},
        {"Intro", true, false, false, false},
        {"Work:/Intro", true, false, true, true},
        {"/", false, true, false, true},
        {"a/b", true, false, true, true},
        {"a/b/", false, true, true, true},
        {"a//b/", false, true, true, true}, // repeated "/" is not looked at
    };
    for (const Case &c : cases) {
        EXPECT_EQ(cPath::InvalidDirPath(c.text), c.invalidDirPath) << '"' << c.text << '"';
        EXPECT_EQ(cPath::InvalidFilePath(c.text), c.invalidFilePath) << '"' << c.text << '"';
        EXPECT_EQ(cPath::InvalidDirName(c.text), c.invalidDirName) << '"' << c.text << '"';
        EXPECT_EQ(cPath::InvalidFileName(c.text), c.invalidFileName) << '"' << c.text << '"';
    }
    // Each message carries the name of the check and of its own parameter, so a mix-up between the
    // four would show here.
    EXPECT_RAISES(cPath::InvalidFileName(nullptr), "EPU", "cPath; InvalidFileName(); fileName=NILA");
    EXPECT_RAISES(cPath::InvalidDirName(nullptr), "EPU", "cPath; InvalidDirName(); dirName=NILA");
    EXPECT_RAISES(cPath::InvalidFilePath(nullptr), "EPU", "cPath; InvalidFilePath(); filePath=NILA");
    EXPECT_RAISES(cPath::InvalidDirPath(nullptr), "EPU", "cPath; InvalidDirPath(); dirPath=NILA");
}

TEST_F(PathForm, DevicesAndExpansion) {
    EXPECT_EQ(Text(cPath::ExtractDevice("Games/Intro")), "");
    EXPECT_EQ(Text(cPath::ExtractDevice("Work:/Games/")), "Work:/");
    // The device is cut at the colon and given a "/" of its own, so a path in platform form yields
    // the same root as a host-neutral one.
    EXPECT_EQ(Text(cPath::ExtractDevice("Work:Games")), "Work:/");
    EXPECT_RAISES(cPath::ExtractDevice(nullptr), "EPU", "cPath; ExtractDevice(); path=NILA");

    // The current directory is Work:'s root.
    EXPECT_EQ(Text(cPath::CurrentDirPath()), "Work:/");
    // Nothing of this name exists, so the lock fails and the joined path comes back unresolved.
    EXPECT_EQ(Text(cPath::ExpandPath("missing/thing")), "Work:/missing/thing");
    // The empty path is joined to the current directory and, naming no file, is imported in
    // directory form.
    EXPECT_EQ(Text(cPath::ExpandPath("")), "Work:/");
    std::filesystem::create_directories(H("Games/Intro"));
    // The assign gives the lock something to resolve: the next two results must name the volume
    // and real directory in place of "GAMESDIR", each keeping the file or directory form of its
    // input.
    ASSERT_EQ(IDOS->AssignPath("GAMESDIR", "Work:Games"), DOSTRUE);
    EXPECT_EQ(Text(cPath::ExpandPath("GAMESDIR:/Intro/")), "Work:/Games/Intro/");
    EXPECT_EQ(Text(cPath::ExpandPath("GAMESDIR:/Intro")), "Work:/Games/Intro");
    // Unresolved, an absolute path comes back as it was given.
    EXPECT_EQ(Text(cPath::ExpandPath("GAMESDIR:/none")), "GAMESDIR:/none");
    // Assigning a zero lock removes the name again, so it does not outlive this test.
    IDOS->AssignLock("GAMESDIR", 0);
    EXPECT_RAISES(cPath::ExpandPath(nullptr), "EPU", "cPath; ExpandPath(); path=NIL");
    // The colon makes this path absolute, so it reaches ExportPath unchanged, and the error
    // carries that procedure's name.
    EXPECT_RAISES(cPath::ExpandPath("Work:Games"), "EPU", "cPath; ExportPath(); path is invalid");
}

TEST_F(PathForm, NamesLongerThanTheFirstBufferAreStillNamed) {
    std::string deep = "Work:";
    std::string folder(60, 'd');
    // Four nested folders of 60 characters, with "Work:" and three slashes, make a path of 5 + 240
    // + 3 = 248 characters.
    for (int i = 0; i < 4; i++) {
        deep += (i ? "/" : "") + folder;
        // CreateDir returns a lock on the new directory, which is given up at once so that only
        // the path remains in use.
        IDOS->UnLock(IDOS->CreateDir(deep.c_str()));
    }
    ASSERT_GT(deep.size(), 200u);
    BPTR lock = IDOS->Lock(deep.c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0);
    // CurrentDir hands back the lock that was current until now; it has to be kept in order to be
    // put back.
    BPTR old = IDOS->CurrentDir(lock);
    EXPECT_EQ(Text(strSafeGetNameOfCurrentDir()), deep);
    EXPECT_EQ(Text(cPath::CurrentDirPath()), Text(cPath::ImportDirPath(deep.c_str())));
    // The old directory is restored before the lock is released, since the process must not keep a
    // freed lock as its current directory. The lock itself is still needed for the next check.
    IDOS->CurrentDir(old);
    EXPECT_EQ(Text(strSafeNameFromLock(lock)), deep);
    IDOS->UnLock(lock);
}

TEST_F(PathForm, StringProcedures) {
    // Null parts are skipped, and with nothing left the result is an empty string and not null.
    StringPtr none = strJoin({nullptr, nullptr});
    EXPECT_STREQ(none->text(), "");
    EXPECT_EQ(none->maxLength(), 0);
    StringPtr joined = strJoin({"Work:", nullptr, "Games/", "Intro"});
    EXPECT_STREQ(joined->text(), "Work:Games/Intro");
    // Room for exactly the joined text: 5 + 6 + 5 characters.
    EXPECT_EQ(joined->maxLength(), 16);

    // With true the last part is replaced, with false the new part is added below it. A "/" goes
    // in only where the path does not end in ":", so "Work:" and "c" give "Work:c".
    EXPECT_EQ(Text(pTavroDos::strJoinPart("Work:a/b", "c", true)), "Work:a/c");
    EXPECT_EQ(Text(pTavroDos::strJoinPart("Work:b", "c", true)), "Work:c");
    EXPECT_EQ(Text(pTavroDos::strJoinPart("Work:a", "c", false)), "Work:a/c");
    EXPECT_EQ(Text(pTavroDos::strJoinPart("Work:", "c", false)), "Work:c");
    EXPECT_EQ(Text(pathPartStr("Work:a/b")), "Work:a");
    EXPECT_EQ(Text(filePartStr("Work:a/b")), "Work:a/");

    StringPtr quoted = convertToTavroDosFmt("say \"hi\"\n*");
    EXPECT_STREQ(quoted->text(), "say *\"hi*\"*N**");
    // Two quotes, the newline and the star each gain one escape character, so 10 characters become
    // 14.
    EXPECT_EQ(quoted->length(), long(strlen("say \"hi\"\n*")) + 4);

    // With no error pending the header stands alone, without a colon behind it.
    IDOS->SetIoErr(0);
    const char *header = "error opening file";
    EXPECT_EQ(faultText(header), header);
    IDOS->SetIoErr(ERROR_OBJECT_NOT_FOUND);
    std::string fault = faultText(header);
    // Only the header and the presence of some text after it are checked, so the test does not
    // depend on the wording of the system's message.
    EXPECT_EQ(fault.rfind("error opening file: ", 0), 0u) << fault;
    EXPECT_GT(fault.size(), strlen("error opening file: "));

    for (const char *text : {"", "x", "Work:Games/Intro"}) {
        BcplString b = strToBstr(text);
        // A BPTR is an address divided by four, so the string has to start on a multiple of four.
        // Its first byte holds the length, and the text follows.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(BADDR(b.pointer)) % 4, 0u);
        EXPECT_EQ(*static_cast<const UBYTE *>(BADDR(b.pointer)), strlen(text));
        EXPECT_EQ(Text(bstrToStr(b.pointer)), text);
    }
    // The second argument limits how many characters are taken over.
    EXPECT_EQ(Text(bstrToStr(strToBstr("abcdef", 3).pointer)), "abc");
    EXPECT_EQ(safeUnLock(IDOS->Lock("Work:", SHARED_LOCK)), BPTR(0));

    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    EXPECT_EQ(Text(pathOfFile("readme", me)), "Work:readme");
}

} // namespace
