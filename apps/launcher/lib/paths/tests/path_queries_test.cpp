// Questions by path: existence by kind, without requesters, on the FTP mount; entry types
// of links; link targets; sizes; and create.
#include "../../tests/lib_fixture.h"
#include "../../host/host_file.h"
#include "../path_queries.h"
#include <tavro/host.h>
#include <memory>

using namespace classlib;

namespace {

class PathQueries : public LibTest {
protected:
    // A soft link stores its target as text, so the target need not exist. The cast is there
    // because MakeLink takes a pointer to non-const data. A failed assertion leaves only this
    // helper, not the test that called it.
    static void SoftLink(const char *link, const char *target) {
        ASSERT_EQ(IDOS->MakeLink(link, const_cast<char *>(target), DOSTRUE), DOSTRUE) << link;
    }
};

TEST_F(PathQueries, ExistsByKind) {
    HostWrite(H("Games"), "a file");
    // A file stands under the name, so the closing "/" asks for the wrong kind; with any kind
    // allowed the "/" no longer matters.
    EXPECT_FALSE(cPath::Exists("Work:/Games/", false));
    EXPECT_TRUE(cPath::Exists("Work:/Games/", true));
    EXPECT_TRUE(cPath::Exists("Work:/Games", false));
    std::filesystem::remove(H("Games"));
    // The same name is now a directory, which must turn the two answers by kind around and leave
    // the one for any kind alone.
    std::filesystem::create_directories(H("Games"));
    EXPECT_TRUE(cPath::Exists("Work:/Games/", false));
    EXPECT_FALSE(cPath::Exists("Work:/Games", false));
    EXPECT_TRUE(cPath::Exists("Work:/Games/", true));
    EXPECT_TRUE(cPath::Exists("", false)); // the current directory
    EXPECT_FALSE(cPath::Exists("Work:/none", true));
    EXPECT_RAISES(cPath::Exists(nullptr, true), "EPU", "cPath; Exists(); path=NIL");
    EXPECT_RAISES(cPath::Exists("Work:Games", true), "EPU", "cPath; ExportPath(); path is invalid");
}

TEST_F(PathQueries, AnAbsentVolumeIsAskedForWithoutARequester) {
    // Empties the log, so that what is read later comes from this test alone.
    tavro::TakeRequesterLog();
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // Requesters are suppressed through the process's window pointer, so it is noted here to check
    // that it has been put back afterwards.
    APTR window = me->pr_WindowPtr;
    EXPECT_FALSE(cPath::Exists("Nowhere:/x", true));
    EXPECT_EQ(examinePath("Nowhere:x", false).entryType, 0);
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    EXPECT_EQ(me->pr_WindowPtr, window);
    // A drive without a disk holds nothing.
    ASSERT_TRUE(tavro::AddDosDevice("DF7", "", ""));
    EXPECT_FALSE(cPath::Exists("DF7:/x", true));
    EXPECT_FALSE(cPath::Exists("DF7:/", true));
    EXPECT_TRUE(tavro::TakeRequesterLog().empty());
    // The entry may be taken off the list only while the list is locked for writing. It is freed
    // after removal, when nobody can reach it through the list.
    DosList *dl = IDOS->LockDosList(LDF_WRITE | LDF_DEVICES);
    dl = IDOS->FindDosEntry(dl, "DF7", LDF_DEVICES);
    ASSERT_NE(dl, nullptr);
    IDOS->RemDosEntry(dl);
    IDOS->UnLockDosList(LDF_WRITE | LDF_DEVICES);
    IDOS->FreeDosEntry(dl);
    // The same look-up by itself puts one up.
    EXPECT_EQ(IDOS->Lock("Nowhere:x", SHARED_LOCK), 0);
    // Exactly one requester is logged, which shows that the empty logs above mean silence and not
    // a log that records nothing.
    EXPECT_EQ(tavro::TakeRequesterLog().size(), 1u);
}

TEST_F(PathQueries, AnObjectInUseExistsExceptOnTheFtpMount) {
    HostWrite(H("held"), "x");
    // An exclusive lock makes the shared lock in Exists fail with ERROR_OBJECT_IN_USE. The object
    // then counts as present for either question, as its kind cannot be examined.
    BPTR held = IDOS->Lock("Work:held", EXCLUSIVE_LOCK);
    ASSERT_NE(held, 0);
    EXPECT_TRUE(cPath::Exists("Work:/held", true));
    EXPECT_TRUE(cPath::Exists("Work:/held", false));
    IDOS->UnLock(held);

    ASSERT_TRUE(tavro::AddDosVolume("FTP", H("ftp-root")));
    ASSERT_TRUE(tavro::AddDosVolume("FTPMount", H("mount-root")));
    tavro::SetVolumeQuirks("FTP", tavro::kRemoteStyle);
    tavro::SetVolumeQuirks("FTPMount", tavro::kRemoteStyle);
    // The mount is recognised by its name in any case, so both spellings of both names are tried.
    for (const char *path : {"FTP:/missing", "ftp:/missing", "FTPMount:/missing", "ftpmount:/missing"}) {
        EXPECT_FALSE(cPath::Exists(path, true)) << path; // 202 there means absent
        // Shows that the answer came from the rule for the FTP mount and not from a plain "not
        // found", which would give false on any volume.
        EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE) << path;
    }
    // There a lock proves nothing until the object examines.
    HostWrite(H("ftp-root/there"), "x");
    HostWrite(H("there"), "x");
    EXPECT_TRUE(cPath::Exists("FTP:/there", true));
    tavro::SetVolumeQuirks("FTP", tavro::kRemoteStyle | tavro::kRefusesExamine);
    // Work refuses Examine as well, so the two answers differ only by the rule for the mount:
    // "FTP:/there" is denied, while on Work the lock alone is enough.
    tavro::SetVolumeQuirks("Work", tavro::kRefusesExamine);
    EXPECT_FALSE(cPath::Exists("FTP:/there", true));
    EXPECT_TRUE(cPath::Exists("Work:/there", true));
    // The quirks are cleared so that Work can be examined again after this test.
    tavro::SetVolumeQuirks("Work", 0);
    tavro::SetVolumeQuirks("FTP", 0);
    tavro::SetVolumeQuirks("FTPMount", 0);
    tavro::RemoveDosVolume("FTP");
    tavro::RemoveDosVolume("FTPMount");
}

TEST_F(PathQueries, KindsOfLinksAndTheirTargets) {
    HostWrite(H("file"), "12345");
    std::filesystem::create_directories(H("dir"));
    SoftLink("Work:tofile", "Work:file");
    SoftLink("Work:todir", "Work:dir");

    // The lock follows a link, so "Work:tofile" answers as a file and "Work:todir" as a directory,
    // just like their targets.
    struct Case {
        const char *path;
        long file1dir2;
        bool exists;
    } cases[] = {
        {"Work:file", kAnyKind, true}, {"Work:file", kExpectFile, true},  {"Work:file", kExpectDirectory, false},
        {"Work:dir", kAnyKind, true},  {"Work:dir", kExpectFile, false},  {"Work:dir", kExpectDirectory, true},
        {"Work:tofile", kExpectFile, true}, {"Work:tofile", kExpectDirectory, false},
        {"Work:todir", kExpectDirectory, true}, {"Work:todir", kExpectFile, false},
        {"Work:none", kAnyKind, false},
    };
    for (const Case &c : cases) EXPECT_EQ(ExistsAs(c.path, c.file1dir2), c.exists) << c.path << " as " << c.file1dir2;

    // The parent's listing shows the link itself, and the lock shows what it points to.
    EXPECT_EQ(examinePath("Work:tofile", true).entryType, ST_SOFTLINK);
    EXPECT_EQ(examinePath("Work:tofile", false).entryType, ST_FILE);
    EXPECT_EQ(examinePath("Work:todir", false).entryType, ST_USERDIR);
    // Asks for both routes at once: the type comes from the parent's entry, and exists from a lock
    // on the path.
    ExaminedPath e = examinePath("Work:tofile", true, true);
    EXPECT_TRUE(e.exists);
    EXPECT_FALSE(examinePath("Work:none", true, true).exists);
    EXPECT_TRUE(cPath::Exists("Work:/todir/", false));
    EXPECT_TRUE(cPath::Exists("Work:/tofile", false));

    // Taken as an entry a link has size 0; followed, it has the 5 bytes of its target.
    EXPECT_EQ(fileSize("Work:tofile", true), 0);
    EXPECT_EQ(fileSize("Work:tofile", false), 5);
    EXPECT_EQ(fileSize("Work:file", true), 5);
    // The lock, the parent's entry and finally Open all fail for a missing file, and only then
    // does fileSize raise.
    EXPECT_RAISES(fileSize("Work:none", false), "ERR", "fileSize(); failed to obtain size of file (2)");

    LinkTarget plain = readLink("Work:file");
    EXPECT_EQ(plain.target, nullptr);
    EXPECT_EQ(plain.kind, kNotALink);
    LinkTarget soft = readLink("Work:tofile");
    EXPECT_EQ(Text(soft.target), "Work:file");
    EXPECT_EQ(soft.kind, kSoftLinkKind);
    EXPECT_EQ(Text(readFileLink("Work:tofile").target), "Work:/file");
    EXPECT_EQ(Text(readDirLink("Work:todir").target), "Work:/dir/");
    // A long target is read whole: the buffer grows.
    std::string far = "Work:" + std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(60, 'c');
    SoftLink("Work:far", far.c_str());
    EXPECT_EQ(Text(readLink("Work:far").target), far);
    // A hard link shows as a link of its own kind.
    BPTR target = IDOS->Lock("Work:file", SHARED_LOCK);
    // A hard link is made from a lock on the target and not from its name, so the lock is held
    // until the link exists.
    ASSERT_EQ(IDOS->MakeLink("Work:hard", reinterpret_cast<APTR>(target), DOSFALSE), DOSTRUE);
    IDOS->UnLock(target);
    EXPECT_EQ(readLink("Work:hard").kind, kHardLinkKind);
    EXPECT_EQ(examinePath("Work:hard", true).entryType, ST_LINKFILE);
}

TEST_F(PathQueries, AnEntryIsFoundByItsOwnNameEvenWithPatternCharacters) {
    // The files hold one, two and three bytes, so a size also tells which of them was found.
    std::filesystem::create_directories(H("pat"));
    HostWrite(H("pat/a"), "1");
    HostWrite(H("pat/~x"), "22");
    HostWrite(H("pat/b#?"), "333");
    FileInfoBlock fib{};
    ASSERT_TRUE(examineViaParent("Work:pat/~x", &fib)); // as a pattern, "~x" would match "a"
    EXPECT_STREQ(fib.fib_FileName, "~x");
    EXPECT_EQ(fib.fib_Size, 2);
    ASSERT_TRUE(examineViaParent("Work:pat/b#?", &fib));
    EXPECT_STREQ(fib.fib_FileName, "b#?");
    // Read as a pattern this would match any name in the directory; quoted, it matches none,
    // because no file is called "#?".
    EXPECT_FALSE(examineViaParent("Work:pat/#?", &fib));
    EXPECT_EQ(fileSize("Work:pat/~x", true), 2);
    ASSERT_TRUE(examineViaParentScan("Work:pat/A", &fib)); // the scan ignores case
    EXPECT_STREQ(fib.fib_FileName, "a");
}

TEST_F(PathQueries, CreateLeavesAnExistingObjectAloneOrEmptiesIt) {
    HostWrite(H("f"), "contents");
    std::unique_ptr<cHostFile> f(new cHostFile);
    f->init(0);
    // With true as the second argument an existing file is refused: create returns false, leaves
    // the object closed and keeps the contents.
    EXPECT_FALSE(f->create("Work:/f", true, false));
    EXPECT_FALSE(f->isOpen());
    EXPECT_EQ(HostRead(H("f")), "contents");
    ASSERT_TRUE(f->create("Work:/f", false, false));
    EXPECT_TRUE(f->isOpen());
    // With false the existing file is opened and its 8 old bytes are gone before anything is
    // written.
    EXPECT_EQ(f->getSize(), 0);
    f->write("new", 3, 0, false);
    f->close();
    EXPECT_EQ(HostRead(H("f")), "new");
    // Refusing existing files does not stop a missing one from being created.
    ASSERT_TRUE(f->create("Work:/fresh", true, false));
    f->close();
    EXPECT_TRUE(std::filesystem::exists(H("fresh")));
}

} // namespace
