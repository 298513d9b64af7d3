// dos locks and objects by name: lock sharing, parents and names, the current directory
// and path syntax, creating, deleting and renaming, metadata, and links.
#include "dos_fixture.h"
#include <task_harness.h>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks locks and calls that take objects by name, setting things up through dos or directly on
// the host and looking at the result from the other side. Many tests reduce a lock to text with
// NameOf, so that one comparison shows which object was reached and how its name is spelled;
// ExamineName does the same for metadata. Locks are the shared state that matters: a lock still
// held makes later deletes, renames or locks fail, so the place of each UnLock is part of what a
// test checks. IoErr is read right after the call it belongs to.
class DosObjects : public DosTest {
protected:
    // A failure comes back as the error code in angle brackets, so a failed comparison prints the
    // reason instead of an empty name.
    std::string NameOf(BPTR lock) {
        char buf[256];
        if (!IDOS->NameFromLock(lock, buf, sizeof buf)) return "<" + std::to_string(IDOS->IoErr()) + ">";
        return buf;
    }
    // Returns a copy of the block, so no lock is left behind. A name that cannot be locked is
    // reported and gives a zeroed block; an ASSERT is not possible in a function that returns a
    // value.
    FileInfoBlock ExamineName(const std::string &name) {
        FileInfoBlock fib{};
        BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        EXPECT_NE(lock, 0) << name;
        if (lock) {
            EXPECT_EQ(IDOS->Examine(lock, &fib), DOSTRUE);
        }
        IDOS->UnLock(lock);
        return fib;
    }
};

// A name of another case, or one that is not there, is looked up in a large drawer while
// the drawer changes underneath: by the host, by another task, and by being replaced; and
// in more drawers than are kept indexed at once.
TEST_F(DosObjects, NamesOfAnyCaseAreFoundWhileTheDrawerChangesUnderneath) {
    // The host's entry a name leads to, or "" when Lock finds nothing.
    auto found = [&](const std::string &name) -> std::string {
        BPTR lock = IDOS->Lock(P(name).c_str(), SHARED_LOCK);
        if (!lock) {
            // Absence is the one accepted reason for failure; a lock refused because the object is
            // in use must not pass as "not there".
            EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND) << name;
            return "";
        }
        std::string full = NameOf(lock);
        IDOS->UnLock(lock);
        // Keeps what follows the last "/", spelled as on the host. Without a "/" find_last_of
        // gives npos, and npos + 1 is 0, so the whole name stays.
        return full.substr(full.find_last_of('/') + 1);
    };
    const std::string drawer = H("drawer");
    mkdir(drawer.c_str(), 0755);
    // Written on the host, so no dos call announces these entries; dos has to find them by looking
    // at the drawer.
    for (int i = 0; i < 3000; i++) HostWrite(drawer + "/entry" + std::to_string(i), "");
    HostWrite(drawer + "/Readme", "");
    EXPECT_EQ(found("drawer/README"), "Readme");
    EXPECT_EQ(found("drawer/ENTRY2999"), "entry2999");
    // Asked before the entry exists on purpose: the next step creates it, and a remembered "not
    // there" would then give the wrong answer.
    EXPECT_EQ(found("drawer/missing"), "");

    HostWrite(drawer + "/Missing", "");
    EXPECT_EQ(found("drawer/MISSING"), "Missing") << "made by the host";
    rename((drawer + "/Missing").c_str(), (drawer + "/Moved").c_str());
    EXPECT_EQ(found("drawer/missing"), "") << "renamed by the host";
    EXPECT_EQ(found("drawer/MOVED"), "Moved");
    unlink((drawer + "/Moved").c_str());
    EXPECT_EQ(found("drawer/moved"), "") << "deleted by the host";
    mkdir((drawer + "/Sub").c_str(), 0755);
    EXPECT_EQ(found("drawer/SUB"), "Sub");
    {
        tavro::testing::TaskGroup group;
        tavro::testing::Worker other(group, "other task");
        // The name is built here and copied into the lambda, which runs on another task.
        const std::string name = P("drawer/Tasked");
        // Closed at once, because a file opened as new is exclusive and the lookup below would
        // otherwise be refused as in use.
        other.Run([name] { IDOS->Close(IDOS->Open(name.c_str(), MODE_NEWFILE)); });
    }
    EXPECT_EQ(found("drawer/TASKED"), "Tasked") << "made by another task";
    EXPECT_EQ(IDOS->Rename(P("drawer/tasked").c_str(), P("drawer/Renamed").c_str()), DOSTRUE);
    EXPECT_EQ(found("drawer/tasked"), "");
    EXPECT_EQ(found("drawer/RENAMED"), "Renamed");
    // Two entries that differ only in case: either is the answer, and the other is found
    // once the first is gone.
    HostWrite(drawer + "/twin", "");
    // Needs a host file system that tells case apart; dos itself would not make the second name
    // beside the first.
    HostWrite(drawer + "/TWIN", "");
    const std::string twin = found("drawer/Twin");
    EXPECT_TRUE(twin == "twin" || twin == "TWIN") << twin;
    unlink((drawer + "/" + twin).c_str());
    // With "twin" deleted the answer has to change to "TWIN", or the other way round, although the
    // name asked for is the same.
    EXPECT_EQ(found("drawer/Twin"), twin == "twin" ? "TWIN" : "twin");

    // The drawer replaced by another of the same name.
    rename(drawer.c_str(), H("old drawer").c_str());
    // The path is the same but the directory is another one, so anything remembered by path alone
    // would still find "Readme" here.
    mkdir(drawer.c_str(), 0755);
    HostWrite(drawer + "/Other", "");
    EXPECT_EQ(found("drawer/README"), "") << "the old drawer's entry";
    EXPECT_EQ(found("drawer/OTHER"), "Other");
    EXPECT_EQ(found("old drawer/readme"), "Readme") << "the old drawer under its new name";

    // More drawers than are indexed at once, then changes in the first of them.
    for (int i = 0; i < 80; i++) {
        const std::string name = "many" + std::to_string(i);
        mkdir(H(name).c_str(), 0755);
        HostWrite(H(name) + "/Inside", "");
        // Asking in another case makes each drawer go through the search that ignores case, not a
        // plain hit on the host's name.
        EXPECT_EQ(found(name + "/INSIDE"), "Inside") << name;
    }
    // many0 is changed after 79 other drawers were searched, so whatever was known about it may be
    // dropped or stale; both the new and the deleted entry must come out right.
    HostWrite(H("many0") + "/Late", "");
    unlink((H("many0") + "/Inside").c_str());
    EXPECT_EQ(found("many0/LATE"), "Late");
    EXPECT_EQ(found("many0/inside"), "");
    EXPECT_EQ(found("many79/inside"), "Inside");
}

TEST_F(DosObjects, SharedAndExclusiveLocksConflictAsOnThePlatform) {
    DosWrite(P("f"), "x");
    BPTR a = IDOS->Lock(P("f").c_str(), SHARED_LOCK);
    // Another case of the name still leads to the same object, which SameLock confirms.
    BPTR b = IDOS->Lock(P("F").c_str(), SHARED_LOCK);
    ASSERT_NE(a, 0);
    ASSERT_NE(b, 0);
    EXPECT_EQ(IDOS->SameLock(a, b), LOCK_SAME);
    EXPECT_EQ(IDOS->Lock(P("f").c_str(), EXCLUSIVE_LOCK), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    IDOS->UnLock(a);
    IDOS->UnLock(b);
    // Succeeds only because both shared locks were released just before; one left over would
    // refuse it, as above.
    BPTR x = IDOS->Lock(P("f").c_str(), EXCLUSIVE_LOCK);
    ASSERT_NE(x, 0);
    // A BPTR is not a plain address; BADDR turns it into one before the lock's fields can be read.
    EXPECT_EQ(reinterpret_cast<FileLock *>(BADDR(x))->fl_Access, EXCLUSIVE_LOCK);
    EXPECT_EQ(IDOS->Lock(P("f").c_str(), SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->DupLock(x), 0); // an exclusive lock has no duplicates
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    EXPECT_EQ(IDOS->Open(P("f").c_str(), MODE_OLDFILE), 0);
    IDOS->UnLock(x);
}

TEST_F(DosObjects, ParentsAndFullNamesReachTheVolumeRoot) {
    IDOS->UnLock(IDOS->CreateDir(P("a").c_str()));
    IDOS->UnLock(IDOS->CreateDir(P("a/B").c_str()));
    // Both parts are asked for in the wrong case, and NameOf must answer with the case they were
    // created in.
    BPTR lock = IDOS->Lock(P("A/b").c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0);
    EXPECT_EQ(NameOf(lock), P("a/B"));
    std::vector<std::string> names;
    // Climbs from a/B to the volume in four rounds. The parent is obtained while the child's lock
    // is still held, then the child is released; the root has no parent, so lock becomes 0 and the
    // loop ends.
    while (lock) {
        names.push_back(NameOf(lock));
        BPTR parent = IDOS->ParentDir(lock);
        IDOS->UnLock(lock);
        lock = parent;
    }
    EXPECT_EQ(IDOS->IoErr(), 0); // the root's missing parent is no error
    EXPECT_EQ(names, (std::vector<std::string>{P("a/B"), P("a"), dir_, "RAM:"}));
    char small[4];
    BPTR root = IDOS->Lock("RAM:", SHARED_LOCK);
    // "RAM:" needs five bytes with its NUL and the buffer has four.
    EXPECT_EQ(IDOS->NameFromLock(root, small, sizeof small), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_LINE_TOO_LONG);
    IDOS->UnLock(root);
}

TEST_F(DosObjects, RelativeNamesFollowTheCurrentDirectory) {
    IDOS->UnLock(IDOS->CreateDir(P("d1").c_str()));
    IDOS->UnLock(IDOS->CreateDir(P("d1/d2").c_str()));
    DosWrite(P("top"), "t");
    DosWrite(P("d1/mid"), "m");
    BPTR d2 = IDOS->Lock(P("d1/d2").c_str(), SHARED_LOCK);
    // CurrentDir swaps locks and returns the former one. d2 is in use as the current directory
    // until old is put back at the end, and must not be unlocked before that.
    BPTR old = IDOS->CurrentDir(d2);
    EXPECT_EQ(IDOS->GetCurrentDir(), d2);
    struct Case {
        const char *name;
        std::string full; // "" when it must not resolve
    } cases[] = {
        {"", P("d1/d2")},
        {"/mid", P("d1/mid")},
        {"//top", P("top")},
        {"/", P("d1")},
        {"//d1/d2/", P("d1/d2")},
        {":", "RAM:"},
        {"/mid/", P("d1/mid")}, // one "/" after a name only ends it
        {"nothing", ""},
    };
    // Leading slashes climb: from d1/d2, "/mid" goes up one level to d1/mid and "//top" goes up
    // two to the test's folder. ":" leads to the root of the current volume.
    for (const auto &c : cases) {
        BPTR l = IDOS->Lock(c.name, SHARED_LOCK);
        EXPECT_EQ(l ? NameOf(l) : std::string(), c.full) << '"' << c.name << '"';
        IDOS->UnLock(l);
    }
    EXPECT_EQ(IDOS->CurrentDir(old), d2);
    IDOS->UnLock(d2);
}

TEST_F(DosObjects, CreateDirGivesAnExclusiveLockAndDeleteRefusesWhatItMust) {
    BPTR dir = IDOS->CreateDir(P("box").c_str());
    ASSERT_NE(dir, 0);
    // The lock from CreateDir is still held, so even a shared lock is refused, and so is the
    // deletion that follows.
    EXPECT_EQ(IDOS->Lock(P("box").c_str(), SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->DeleteFile(P("box").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    IDOS->UnLock(dir);
    // The folder is unlocked by now, so the refusal comes from the existing "box", whose name
    // matches whatever the case.
    EXPECT_EQ(IDOS->CreateDir(P("BOX").c_str()), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_EXISTS);
    DosWrite(P("box/inner"), "i");
    EXPECT_EQ(IDOS->DeleteFile(P("box").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DIRECTORY_NOT_EMPTY);
    EXPECT_EQ(IDOS->DeleteFile(P("box/inner").c_str()), DOSTRUE);
    EXPECT_EQ(IDOS->DeleteFile(P("box").c_str()), DOSTRUE);
    EXPECT_FALSE(std::filesystem::exists(H("box")));
    EXPECT_EQ(IDOS->DeleteFile(P("box").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    EXPECT_EQ(IDOS->DeleteFile("RAM:"), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
}

TEST_F(DosObjects, AProtectedFileCannotBeDeletedAndKeepsItsBitsAndCommentAcrossARename) {
    DosWrite(P("precious"), "data");
    // A set FIBF_DELETE forbids deletion, as the refused DeleteFile below shows.
    const ULONG bits = 0xA5000000UL | FIBF_SCRIPT | FIBF_ARCHIVE | FIBF_DELETE; // every bit is kept
    ASSERT_EQ(IDOS->SetProtection(P("precious").c_str(), bits), DOSTRUE);
    ASSERT_EQ(IDOS->SetComment(P("precious").c_str(), "do not touch"), DOSTRUE);
    // User in the upper 16 bits and group in the lower, read back below as 0x12 and 0x34.
    ASSERT_EQ(IDOS->SetOwner(P("precious").c_str(), 0x00120034), DOSTRUE);
    EXPECT_EQ(IDOS->DeleteFile(P("precious").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DELETE_PROTECTED);
    EXPECT_TRUE(std::filesystem::exists(H("precious")));

    IDOS->UnLock(IDOS->CreateDir(P("vault").c_str()));
    // Moves the file to another folder and renames it at once, so bits, comment and owner have to
    // follow to a new place under a new name.
    ASSERT_EQ(IDOS->Rename(P("precious").c_str(), P("vault/Treasure").c_str()), DOSTRUE);
    FileInfoBlock fib = ExamineName(P("vault/treasure"));
    EXPECT_STREQ(fib.fib_FileName, "Treasure");
    // The field is signed and the top bit of this value is set, so it is cast before being
    // compared with the unsigned bits.
    EXPECT_EQ(ULONG(fib.fib_Protection), bits);
    EXPECT_STREQ(fib.fib_Comment, "do not touch");
    EXPECT_EQ(fib.fib_OwnerUID, 0x12);
    EXPECT_EQ(fib.fib_OwnerGID, 0x34);
    EXPECT_EQ(IDOS->DeleteFile(P("vault/Treasure").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DELETE_PROTECTED);
    // Zero clears FIBF_DELETE, without which the deletion below would be refused once more.
    ASSERT_EQ(IDOS->SetProtection(P("vault/Treasure").c_str(), 0), DOSTRUE);
    EXPECT_EQ(IDOS->DeleteFile(P("vault/Treasure").c_str()), DOSTRUE);
    // The metadata went with the file: a new file of that name starts plain.
    DosWrite(P("vault/Treasure"), "new");
    fib = ExamineName(P("vault/Treasure"));
    EXPECT_EQ(fib.fib_Protection, 0);
    EXPECT_STREQ(fib.fib_Comment, "");
}

TEST_F(DosObjects, RenameRulesAndLocksThatFollow) {
    DosWrite(P("one"), "1");
    DosWrite(P("two"), "2");
    // Rename does not replace: an existing target is an error and both files stay.
    EXPECT_EQ(IDOS->Rename(P("one").c_str(), P("two").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(IDOS->Rename(P("one").c_str(), "T:one"), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_RENAME_ACROSS_DEVICES);
    // An exclusive lock stops the rename even when the caller itself holds it.
    BPTR x = IDOS->Lock(P("one").c_str(), EXCLUSIVE_LOCK);
    EXPECT_EQ(IDOS->Rename(P("one").c_str(), P("three").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    IDOS->UnLock(x);
    // A shared lock does not stop a rename, and it follows the object.
    BPTR s = IDOS->Lock(P("one").c_str(), SHARED_LOCK);
    // The target name already matches, but it is the same object, so it must not be refused as
    // existing.
    ASSERT_EQ(IDOS->Rename(P("one").c_str(), P("ONE").c_str()), DOSTRUE); // a new case only
    EXPECT_EQ(NameOf(s), P("ONE"));
    EXPECT_TRUE(std::filesystem::exists(H("ONE")));
    IDOS->UnLock(IDOS->CreateDir(P("sub").c_str()));
    // The file is now called "ONE" and is still found as "one"; the lock taken before both renames
    // must name the new place.
    ASSERT_EQ(IDOS->Rename(P("one").c_str(), P("sub/moved").c_str()), DOSTRUE);
    EXPECT_EQ(NameOf(s), P("sub/moved"));
    IDOS->UnLock(s);
    // A folder cannot move into itself.
    EXPECT_EQ(IDOS->Rename(P("sub").c_str(), P("sub/inside").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->Rename(P("missing").c_str(), P("x").c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

TEST_F(DosObjects, MetadataCallsCheckTheirArguments) {
    DosWrite(P("m"), "m");
    std::string long80(80, 'c');
    EXPECT_EQ(IDOS->SetComment(P("m").c_str(), long80.c_str()), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_COMMENT_TOO_BIG);
    // substr(1) leaves 79 characters, the longest comment accepted; the 80 tried above are one too
    // many.
    EXPECT_EQ(IDOS->SetComment(P("m").c_str(), long80.substr(1).c_str()), DOSTRUE);
    EXPECT_EQ(IDOS->SetProtection(P("gone").c_str(), 0), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    // Days, minutes of the day and ticks of 1/50 second: 754 minutes are 12:34, and 1234 ticks are
    // 24.68 seconds. Reading back the exact tick shows that the time is not rounded to whole
    // seconds.
    DateStamp when{12000, 754, 1234};
    ASSERT_EQ(IDOS->SetFileDate(P("m").c_str(), &when), DOSTRUE);
    FileInfoBlock fib = ExamineName(P("m"));
    EXPECT_EQ(fib.fib_Date.ds_Days, 12000);
    EXPECT_EQ(fib.fib_Date.ds_Minute, 754);
    EXPECT_EQ(fib.fib_Date.ds_Tick, 1234);
    // The host's own permission bits are not dos's protection bits.
    chmod(H("m").c_str(), 0400);
    fib = ExamineName(P("m"));
    EXPECT_EQ(fib.fib_Protection, 0);
    // The metadata file is not an object of the folder.
    EXPECT_TRUE(std::filesystem::exists(H(".tavro-meta")));
    // The file is there on the host, as just checked, yet dos must not give a lock on it.
    EXPECT_EQ(IDOS->Lock(P(".tavro-meta").c_str(), SHARED_LOCK), 0);
}

TEST_F(DosObjects, ASoftLinkReadsBackAndIsFollowedByLock) {
    IDOS->UnLock(IDOS->CreateDir(P("real").c_str()));
    DosWrite(P("real/file"), "behind the link");
    const std::string target = P("real");
    // For a soft link, TRUE, the target is passed as a name; a hard link takes a lock in the same
    // argument.
    ASSERT_EQ(IDOS->MakeLink(P("soft").c_str(), const_cast<char *>(target.c_str()), TRUE), DOSTRUE);
    EXPECT_EQ(IDOS->MakeLink(P("soft").c_str(), const_cast<char *>("x"), TRUE), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_EXISTS);

    BPTR dir = IDOS->Lock(dir_.c_str(), SHARED_LOCK);
    // ReadLink is sent to the port that serves the volume, and a lock on the folder carries that
    // port.
    MsgPort *port = reinterpret_cast<FileLock *>(BADDR(dir))->fl_Task;
    char buf[256];
    // The answer is the length without the NUL.
    EXPECT_EQ(IDOS->ReadLink(port, dir, "soft", buf, sizeof buf), LONG(target.size()));
    EXPECT_EQ(std::string(buf), target);
    // "/file" adds 5 characters to the length of the target.
    EXPECT_EQ(IDOS->ReadLink(port, dir, "soft/file", buf, sizeof buf), LONG(target.size() + 5));
    EXPECT_EQ(std::string(buf), target + "/file"); // the rest of the path goes behind the target
    // A buffer that is too small gives -2, so a caller can tell it from other failures, which give
    // -1, and try again with more room.
    EXPECT_EQ(IDOS->ReadLink(port, dir, "soft", buf, 4), -2);
    EXPECT_EQ(IDOS->ReadLink(port, dir, "real", buf, sizeof buf), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_WRONG_TYPE);
    IDOS->UnLock(dir);

    // Lock and Open go through the link; naming and examining the link show the link.
    BPTR through = IDOS->Lock(P("soft/file").c_str(), SHARED_LOCK);
    // The name is that of the object reached, with no trace of the link.
    EXPECT_EQ(NameOf(through), P("real/file"));
    IDOS->UnLock(through);
    BPTR fh = IDOS->Open(P("SOFT/file").c_str(), MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->FGets(fh, buf, sizeof buf), buf);
    EXPECT_STREQ(buf, "behind the link");
    IDOS->Close(fh);
    // Examining by name stops at the link and reports its target text, where a lock on a path
    // through it arrives behind it.
    ExamineData *d = IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(P("soft").c_str()), TAG_DONE);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(EXD_IS_SOFTLINK(d));
    EXPECT_EQ(std::string(d->Link), target);
    IDOS->FreeDosObject(DOS_EXAMINEDATA, d);
    // A link that leads back to itself ends after a number of levels.
    ASSERT_EQ(IDOS->MakeLink(P("loop").c_str(), const_cast<char *>("loop"), TRUE), DOSTRUE);
    EXPECT_EQ(IDOS->Lock(P("loop").c_str(), SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_TOO_MANY_LEVELS);
    // Deleting the link leaves its target.
    EXPECT_EQ(IDOS->DeleteFile(P("soft").c_str()), DOSTRUE);
    EXPECT_TRUE(std::filesystem::exists(H("real/file")));
}

TEST_F(DosObjects, HardLinksToFilesAndDirectories) {
    IDOS->UnLock(IDOS->CreateDir(P("dir").c_str()));
    DosWrite(P("dir/inside"), "in");
    DosWrite(P("file"), "shared");
    BPTR file = IDOS->Lock(P("file").c_str(), SHARED_LOCK);
    BPTR dir = IDOS->Lock(P("dir").c_str(), SHARED_LOCK);
    // FALSE makes a hard link, and its target is a lock cast to APTR. The lock stays with the
    // caller, who releases it below.
    ASSERT_EQ(IDOS->MakeLink(P("filelink").c_str(), reinterpret_cast<APTR>(file), FALSE), DOSTRUE);
    ASSERT_EQ(IDOS->MakeLink(P("dirlink").c_str(), reinterpret_cast<APTR>(dir), FALSE), DOSTRUE);
    IDOS->UnLock(file);
    IDOS->UnLock(dir);
    EXPECT_EQ(HostRead(H("filelink")), "shared");
    BPTR parent = IDOS->Lock(dir_.c_str(), SHARED_LOCK);
    FileInfoBlock fib{};
    ASSERT_EQ(IDOS->Examine(parent, &fib), DOSTRUE);
    // A map sorts by name, so this comparison checks which entries and types appear, not the order
    // ExNext gives them in.
    std::map<std::string, LONG> types;
    while (IDOS->ExNext(parent, &fib)) types[fib.fib_FileName] = fib.fib_DirEntryType;
    EXPECT_EQ(IDOS->IoErr(), ERROR_NO_MORE_ENTRIES);
    IDOS->UnLock(parent);
    EXPECT_EQ(types, (std::map<std::string, LONG>{
                         {"dir", ST_USERDIR}, {"dirlink", ST_LINKDIR}, {"file", ST_FILE}, {"filelink", ST_LINKFILE}}));
    BPTR viaLink = IDOS->Lock(P("dirlink/inside").c_str(), SHARED_LOCK);
    // A path through the directory link is named by the original folder, not by "dirlink".
    EXPECT_EQ(NameOf(viaLink), P("dir/inside"));
    IDOS->UnLock(viaLink);
    file = IDOS->Lock(P("file").c_str(), SHARED_LOCK);
    // A hard link has to stay on the volume of its target; T: is another one, which gives the same
    // error as a rename across volumes.
    EXPECT_EQ(IDOS->MakeLink("T:elsewhere", reinterpret_cast<APTR>(file), FALSE), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_RENAME_ACROSS_DEVICES);
    IDOS->UnLock(file);
}

} // namespace
