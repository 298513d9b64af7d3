// dos volumes, assigns and the DOS list: the system tree's names, assigns made at run
// time, host volumes and drives, Info and the device calls.
#include "dos_fixture.h"
#include <cstring>
#include <vector>

namespace {

// Exercises name resolution and the DOS list through the public dos calls, with a few host-side
// calls that supply volumes and confirm what happened on the host. The tests mostly create or
// change an entry, then compare how a name resolves before and after, using helpers that go
// through a lock for the full path and through the locked DOS list for the entry type. Calls
// expected to fail are followed by a read of IoErr, which has to come before another dos call can
// replace the code. Entries, volumes and vectors that a test installs are taken out again at its
// end.
class DosVolumes : public DosTest {
protected:
    std::string NameOf(BPTR lock) {
        char buf[256];
        return IDOS->NameFromLock(lock, buf, sizeof buf) ? std::string(buf) : std::string();
    }
    // Gives the name dos itself builds from the lock, not the spelling passed in: "libs:" comes
    // back as "SYS:Libs". When the lock or the name fails the result is empty, so a comparison
    // with a path fails cleanly.
    std::string Full(const std::string &name) {
        BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
        std::string full = lock ? NameOf(lock) : std::string();
        IDOS->UnLock(lock);
        return full;
    }
    // The type is copied while the list is still locked, because the entry may go away once it is
    // released. -99 stands for "no such entry" and is what tests compare with after a removal.
    LONG EntryType(const char *name) {
        DosList *dl = IDOS->LockDosList(LDF_READ | LDF_ALL);
        dl = IDOS->FindDosEntry(dl, name, LDF_ALL);
        LONG type = dl ? dl->dol_Type : -99;
        IDOS->UnLockDosList(LDF_READ | LDF_ALL);
        return type;
    }
    // Requesters off for the running process while the object lives.
    struct NoRequesters {
        // Declared before old on purpose: members are initialised in declaration order, and old
        // reads through pr.
        Process *pr = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
        APTR old = pr->pr_WindowPtr;
        // A window pointer of -1 makes dos return the error at once instead of asking the user and
        // waiting for an answer.
        NoRequesters() { pr->pr_WindowPtr = reinterpret_cast<APTR>(-1); }
        ~NoRequesters() { pr->pr_WindowPtr = old; }
    };
};

TEST_F(DosVolumes, TheSystemTreesNamesAreVolumesAndAssigns) {
    EXPECT_EQ(Full("libs:"), "SYS:Libs");
    EXPECT_EQ(Full("Sys:"), "SYS:");
    EXPECT_EQ(Full("envarc:"), "SYS:Prefs/Env-Archive");
    // ENV: keeps its own name, unlike ENVARC: above, which resolves to a directory in SYS:.
    EXPECT_EQ(Full("ENV:"), "ENV:");
    EXPECT_EQ(Full("progdir:"), "SYS:"); // the boot process's program directory
    // A slash directly after the colon goes up one level: LIBS: is SYS:Libs, its parent is SYS:,
    // and Devs is then looked up there.
    EXPECT_EQ(Full("LIBS:/Devs"), "SYS:Devs");
    EXPECT_EQ(EntryType("SYS"), DLT_VOLUME);
    EXPECT_EQ(EntryType("libs:"), DLT_DIRECTORY);
    EXPECT_EQ(EntryType("CON"), DLT_DEVICE);
    // Lock 0 is the root of SYS:.
    char buf[64];
    ASSERT_EQ(IDOS->NameFromLock(0, buf, sizeof buf), DOSTRUE);
    EXPECT_STREQ(buf, "SYS:");
}

TEST_F(DosVolumes, ALateAssignBindsOnFirstUse) {
    // The target does not exist yet and the call still succeeds, since a late assign only stores
    // the path.
    ASSERT_EQ(IDOS->AssignLate("LATE", P("later").c_str()), DOSTRUE);
    EXPECT_EQ(EntryType("LATE"), DLT_LATE);
    {
        NoRequesters quiet;
        EXPECT_EQ(IDOS->Lock("LATE:", SHARED_LOCK), 0); // nothing there yet, and it stays late
        EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    }
    EXPECT_EQ(EntryType("LATE"), DLT_LATE);
    // CreateDir returns an exclusive lock on the new directory. It is released at once, as holding
    // it would make the shared locks below fail.
    IDOS->UnLock(IDOS->CreateDir(P("later").c_str()));
    DosWrite(P("later/x"), "x");
    // This is the first use that finds the directory, so it turns the entry from DLT_LATE into
    // DLT_DIRECTORY. The failed attempt above did not.
    EXPECT_EQ(Full("late:x"), P("later/x"));
    EXPECT_EQ(EntryType("LATE"), DLT_DIRECTORY);
    // Bound now: it stays with that directory when the name moves on.
    ASSERT_EQ(IDOS->Rename(P("later").c_str(), P("moved").c_str()), DOSTRUE);
    EXPECT_EQ(Full("LATE:x"), P("moved/x"));
    EXPECT_EQ(tavro::HostPath("LATE:x"), H("moved/x")); // the tree's volumes see it too
    // A lock of 0 removes the assign here. It does not mean the root of SYS:, as it does for
    // NameFromLock.
    EXPECT_EQ(IDOS->AssignLock("LATE", 0), DOSTRUE);
    EXPECT_EQ(tavro::HostPath("LATE:x"), "");
}

// Both assigns start on the same directory "a", which is then renamed to "a-old" and replaced by a
// new "a". NB: stored the path and so finds the new file, while PLAIN: holds a lock and follows
// the old directory to its new name.
TEST_F(DosVolumes, ANonBindingAssignIsResolvedOnEveryUse) {
    IDOS->UnLock(IDOS->CreateDir(P("a").c_str()));
    DosWrite(P("a/f"), "old");
    ASSERT_EQ(IDOS->AssignPath("NB", P("a").c_str()), DOSTRUE);
    // On success the assign takes over the lock, so it must not be unlocked here. The same holds
    // for the locks given to AssignLock and AssignAdd in the next test.
    ASSERT_EQ(IDOS->AssignLock("PLAIN", IDOS->Lock(P("a").c_str(), SHARED_LOCK)), DOSTRUE);
    ASSERT_EQ(IDOS->Rename(P("a").c_str(), P("a-old").c_str()), DOSTRUE);
    IDOS->UnLock(IDOS->CreateDir(P("a").c_str()));
    DosWrite(P("a/f"), "new");
    EXPECT_EQ(Full("NB:f"), P("a/f"));         // the path, again
    EXPECT_EQ(Full("PLAIN:f"), P("a-old/f"));  // the directory it was given
    EXPECT_EQ(EntryType("NB"), DLT_NONBINDING);
    EXPECT_EQ(IDOS->AssignLock("NB", 0), DOSTRUE);
    EXPECT_EQ(IDOS->AssignLock("PLAIN", 0), DOSTRUE);
    // The first removal left nothing under this name, so a repeated one is an error and not a
    // silent success.
    EXPECT_EQ(IDOS->AssignLock("PLAIN", 0), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
}

// "both" exists in each directory and "only" just in the second, so the resolved path shows which
// directory answered and whether the search went on after a miss in the first.
TEST_F(DosVolumes, AMultiDirectoryAssignSearchesItsDirectoriesInOrder) {
    for (const char *d : {"one", "two"}) IDOS->UnLock(IDOS->CreateDir(P(d).c_str()));
    DosWrite(P("one/both"), "1");
    DosWrite(P("two/both"), "2");
    DosWrite(P("two/only"), "2");
    ASSERT_EQ(IDOS->AssignLock("MULTI", IDOS->Lock(P("one").c_str(), SHARED_LOCK)), DOSTRUE);
    BPTR two = IDOS->Lock(P("two").c_str(), SHARED_LOCK);
    ASSERT_EQ(IDOS->AssignAdd("multi:", two), DOSTRUE);
    EXPECT_EQ(Full("MULTI:both"), P("one/both"));
    EXPECT_EQ(Full("MULTI:only"), P("two/only"));
    // With no name behind the colon there is nothing to search for, and the first directory stands
    // for the whole assign.
    EXPECT_EQ(Full("MULTI:"), P("one"));
    DosWrite("MULTI:fresh", "f"); // new names go to the first directory
    EXPECT_TRUE(std::filesystem::exists(H("one/fresh")));
    // A fresh lock on the same directory is enough to pick the member to remove: the match is by
    // directory, not by lock value. RemAssignList does not take this lock over, so it is released
    // below.
    BPTR one = IDOS->Lock(P("one").c_str(), SHARED_LOCK);
    ASSERT_EQ(IDOS->RemAssignList("MULTI", one), DOSTRUE);
    IDOS->UnLock(one);
    EXPECT_EQ(Full("MULTI:both"), P("two/both"));
    BPTR twoAgain = IDOS->Lock(P("two").c_str(), SHARED_LOCK);
    ASSERT_EQ(IDOS->RemAssignList("MULTI", twoAgain), DOSTRUE); // the last directory takes the assign away
    IDOS->UnLock(twoAgain);
    EXPECT_EQ(EntryType("MULTI"), -99);
}

TEST_F(DosVolumes, AssignNamesAreCheckedAndVolumesAreNotReplaced) {
    BPTR lock = IDOS->Lock(dir_.c_str(), SHARED_LOCK);
    EXPECT_EQ(IDOS->AssignLock("RAM", lock), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_EXISTS);
    EXPECT_EQ(IDOS->AssignLock("A/B", lock), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_INVALID_COMPONENT_NAME);
    // AssignAdd extends an existing assign and does not create one.
    EXPECT_EQ(IDOS->AssignAdd("NOSUCH", lock), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_NOT_FOUND);
    // All three calls failed, so none of them took the lock and it still belongs to the test.
    IDOS->UnLock(lock);
}

TEST_F(DosVolumes, TheDosListHoldsDevicesWithTheirStartUpRecords) {
    DosList *walk = IDOS->LockDosList(LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS);
    std::vector<std::string> volumes, devices;
    // The value from LockDosList is only a starting point for NextDosEntry, not an entry to read.
    // Assigns are locked along with the rest but left out of the flags here, so no DLT_DIRECTORY
    // entry may turn up in the loop.
    for (DosList *d = walk; (d = IDOS->NextDosEntry(d, LDF_VOLUMES | LDF_DEVICES));) {
        std::string name(BSTR_TEXT(d->dol_Name), BSTR_LENGTH(d->dol_Name));
        EXPECT_EQ(BSTR_TEXT(d->dol_Name)[name.size()], 0); // a NUL behind the name
        (d->dol_Type == DLT_VOLUME ? volumes : devices).push_back(name);
        EXPECT_NE(d->dol_Type, DLT_DIRECTORY);
    }
    IDOS->UnLockDosList(LDF_READ | LDF_DEVICES | LDF_VOLUMES | LDF_ASSIGNS);
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), "SYS"), volumes.end());
    EXPECT_NE(std::find(volumes.begin(), volumes.end(), "RAM"), volumes.end());
    EXPECT_NE(std::find(devices.begin(), devices.end(), "CON"), devices.end());

    // A device a program mounts, with its exec device, unit and environment.
    auto *env = static_cast<DosEnvec *>(IDOS->AllocDosObject(DOS_DOSENVEC, nullptr));
    env->de_LowCyl = 2;
    env->de_HighCyl = 79;
    env->de_DosType = 0x444F5301;
    // The leading byte is the BSTR length: 0x0D is 13, the number of characters in
    // "sample.device". A BPTR is an address divided by four, so the string and the startup message
    // need four-byte alignment or MKBADDR would lose the low bits.
    alignas(4) static UBYTE devname[] = "\x0Dsample.device";
    alignas(4) static FileSysStartupMsg fssm{};
    fssm.fssm_Unit = 3;
    fssm.fssm_Device = MKBADDR(devname);
    fssm.fssm_Environ = MKBADDR(env);
    // The entry is only allocated here. It can be filled in without a list lock because nobody
    // else sees it until AddDosEntry.
    DosList *dev = IDOS->MakeDosEntry("DH7", DLT_DEVICE);
    ASSERT_NE(dev, nullptr);
    dev->dol_misc.dol_handler.dol_Startup = MKBADDR(&fssm);
    IDOS->LockDosList(LDF_WRITE | LDF_DEVICES);
    EXPECT_EQ(IDOS->AddDosEntry(dev), DOSTRUE);
    // Names are compared without regard to case, so "dh7" collides with "DH7". A refused entry
    // stays with the caller, which frees it.
    DosList *clash = IDOS->MakeDosEntry("dh7", DLT_DEVICE);
    EXPECT_EQ(IDOS->AddDosEntry(clash), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_EXISTS);
    IDOS->FreeDosEntry(clash);
    IDOS->UnLockDosList(LDF_WRITE | LDF_DEVICES);

    // The answer is gathered by following dol_Startup to the startup message and from there to the
    // device name, unit and environment, so the values set above must come back.
    FileSystemData *fsd = IDOS->GetDiskFileSystemData("DH7:");
    ASSERT_NE(fsd, nullptr);
    EXPECT_STREQ(fsd->fsd_DeviceName, "sample.device");
    EXPECT_EQ(fsd->fsd_DeviceUnit, 3u);
    EXPECT_EQ(fsd->fsd_Environment->de_DosType, 0x444F5301u);
    IDOS->FreeDiskFileSystemData(fsd);
    {
        NoRequesters quiet;
        EXPECT_EQ(IDOS->Lock("DH7:", SHARED_LOCK), 0); // no file system answers for it here
        EXPECT_EQ(IDOS->IoErr(), ERROR_NO_DISK);
    }
    EXPECT_EQ(IDOS->Inhibit("DH7:", DOSTRUE), DOSTRUE);
    EXPECT_EQ(IDOS->Format("DH7:", "Newly formatted disk", 0x444F5301), DOSTRUE);
    EXPECT_EQ(IDOS->Inhibit("DH7", DOSFALSE), DOSTRUE);
    EXPECT_EQ(IDOS->Inhibit("NODEV:", DOSTRUE), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DEVICE_NOT_MOUNTED);
    // Only requests that succeeded are listed, in call order: the refused NODEV: leaves no line.
    // The last Inhibit was given "DH7" without a colon and is still listed as "DH7:".
    EXPECT_EQ(tavro::TakeDosActions(), (std::vector<std::string>{"Inhibit DH7: on",
                                                                 "Format DH7: \"Newly formatted disk\" 0x444F5301",
                                                                 "Inhibit DH7: off"}));
    IDOS->LockDosList(LDF_WRITE | LDF_DEVICES);
    // Removing unlinks the entry but does not free it. The environment goes last, since the
    // entry's startup message points to it.
    EXPECT_EQ(IDOS->RemDosEntry(dev), DOSTRUE);
    IDOS->UnLockDosList(LDF_WRITE | LDF_DEVICES);
    EXPECT_EQ(EntryType("DH7"), -99);
    IDOS->FreeDosEntry(dev);
    IDOS->FreeDosObject(DOS_DOSENVEC, env);
}

TEST_F(DosVolumes, HostVolumesAndDiskChanges) {
    std::filesystem::create_directories(H("disk1"));
    std::filesystem::create_directories(H("disk2"));
    HostWrite(H("disk1/on-one"), "1");
    HostWrite(H("disk2/on-two"), "2");
    ASSERT_TRUE(tavro::AddDosDevice("DF9", "First", H("disk1")));
    // The drive name resolves to the volume in it, so the full name starts with "First:" and not
    // with "DF9:".
    EXPECT_EQ(Full("DF9:on-one"), "First:on-one");
    EXPECT_EQ(Full("first:on-one"), "First:on-one");
    tavro::ChangeDisk("DF9", "Second", H("disk2"));
    EXPECT_EQ(tavro::DiskChanges("DF9"), 1u);
    EXPECT_EQ(Full("DF9:on-two"), "Second:on-two");
    {
        NoRequesters quiet;
        EXPECT_EQ(IDOS->Lock("First:", SHARED_LOCK), 0);
        EXPECT_EQ(IDOS->IoErr(), ERROR_DEVICE_NOT_MOUNTED);
        tavro::ChangeDisk("DF9", "", "");
        // The drive is still in the DOS list, so the error is ERROR_NO_DISK. "First:" no longer
        // matched any entry and gave ERROR_DEVICE_NOT_MOUNTED instead.
        EXPECT_EQ(IDOS->Lock("DF9:", SHARED_LOCK), 0);
        EXPECT_EQ(IDOS->IoErr(), ERROR_NO_DISK);
    }
    DosList *dl = IDOS->LockDosList(LDF_WRITE | LDF_DEVICES);
    dl = IDOS->FindDosEntry(dl, "DF9", LDF_DEVICES);
    ASSERT_NE(dl, nullptr);
    // Found and removed under one write lock, so the entry cannot change in between. Once unlinked
    // it stays valid after the unlock until FreeDosEntry.
    IDOS->RemDosEntry(dl);
    IDOS->UnLockDosList(LDF_WRITE | LDF_DEVICES);
    IDOS->FreeDosEntry(dl);
}

TEST_F(DosVolumes, InfoAndWriteProtectedVolumes) {
    std::filesystem::create_directories(H("ro"));
    HostWrite(H("ro/file"), "r");
    ASSERT_TRUE(tavro::AddDosVolume("Locked", H("ro"), true));
    BPTR lock = IDOS->Lock("Locked:", SHARED_LOCK);
    ASSERT_NE(lock, 0);
    auto *id = static_cast<InfoData *>(IDOS->AllocDosObject(DOS_INFODATA, nullptr));
    ASSERT_EQ(IDOS->Info(lock, id), DOSTRUE);
    EXPECT_EQ(id->id_DiskState, ID_WRITE_PROTECTED);
    EXPECT_GT(id->id_NumBlocks, 0);
    EXPECT_GE(id->id_BytesPerBlock, 512);
    EXPECT_NE(id->id_InUse, 0);
    // The volume node is a BPTR and has to be converted before use. Its name can be read as a C
    // string because list names carry a NUL behind their text.
    auto *vol = static_cast<DosList *>(BADDR(id->id_VolumeNode));
    EXPECT_EQ(std::string(BSTR_TEXT(vol->dol_Name)), "Locked");
    IDOS->UnLock(lock);
    EXPECT_EQ(IDOS->Open("Locked:new", MODE_NEWFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_WRITE_PROTECTED);
    EXPECT_EQ(IDOS->DeleteFile("Locked:file"), DOSFALSE);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_WRITE_PROTECTED);
    // Opening an existing file works on a protected volume. The refusal comes with the write,
    // which reports -1 because its normal result is a byte count.
    BPTR fh = IDOS->Open("Locked:file", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    EXPECT_EQ(IDOS->Write(fh, "w", 1), -1);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_WRITE_PROTECTED);
    IDOS->Close(fh);
    tavro::SetVolumeWriteProtected("Locked", false);
    // The name given may be a file on the volume, not just the volume itself. The same InfoData is
    // filled again, so its state changes from write-protected to validated.
    ASSERT_EQ(IDOS->GetDiskInfoTags(GDI_StringNameInput, ULONG("Locked:file"), GDI_InfoData, ULONG(id), TAG_DONE),
              DOSTRUE);
    EXPECT_EQ(id->id_DiskState, ID_VALIDATED);
    ASSERT_EQ(IDOS->Relabel("Locked:", "Opened"), DOSTRUE);
    EXPECT_EQ(Full("Opened:file"), "Opened:file");
    IDOS->FreeDosObject(DOS_INFODATA, id);
    // Relabel changed the name in the list, so the volume has to be removed under its new one.
    tavro::RemoveDosVolume("Opened");
    NoRequesters quiet;
    EXPECT_EQ(IDOS->Lock("Opened:", SHARED_LOCK), 0);
}

// A lock with a passkey lifts only with that key; the host's protection not at all.
TEST_F(DosVolumes, WriteProtectWithAPasskey) {
    std::filesystem::create_directories(H("keyed"));
    std::filesystem::create_directories(H("medium"));
    ASSERT_TRUE(tavro::AddDosVolume("Keyed", H("keyed")));
    ASSERT_TRUE(tavro::AddDosVolume("Medium", H("medium"), true));
    // The structure starts zeroed, so a failed Info yields neither of the expected states. EXPECT
    // is used because ASSERT cannot return from a function that has a result.
    auto state = [&](const char *volume) {
        InfoData id{};
        BPTR lock = IDOS->Lock(volume, SHARED_LOCK);
        EXPECT_NE(lock, 0) << volume;
        IDOS->Info(lock, &id);
        IDOS->UnLock(lock);
        return id.id_DiskState;
    };
    EXPECT_EQ(IDOS->WriteProtect("Keyed:", DOSTRUE, 1234), DOSTRUE);
    EXPECT_EQ(state("Keyed:"), ID_WRITE_PROTECTED);
    EXPECT_EQ(IDOS->Open("Keyed:new", MODE_NEWFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DISK_WRITE_PROTECTED);
    // The refused second lock must not replace the key either: 1234 still opens the volume below.
    EXPECT_EQ(IDOS->WriteProtect("Keyed:", DOSTRUE, 5), DOSFALSE) << "locked already";
    struct Case {
        const char *volume;
        ULONG key;
        LONG result;
    } cases[] = {{"Keyed:", 0, DOSFALSE}, {"Keyed:", 1235, DOSFALSE}, {"Keyed:", 1234, DOSTRUE},
                 {"Keyed:", 99, DOSTRUE} /* open already */, {"Medium:", 0, DOSFALSE}, {"Nowhere:", 0, DOSFALSE}};
    // The order of the cases matters. Keys 0 and 1235 meet a locked volume and fail, 1234 opens
    // it, and 99 then succeeds only because nothing is locked any more; placed before 1234 it
    // would fail.
    for (const Case &c : cases)
        EXPECT_EQ(IDOS->WriteProtect(c.volume, DOSFALSE, c.key), c.result) << c.volume << " " << c.key;
    EXPECT_EQ(state("Keyed:"), ID_VALIDATED);
    EXPECT_EQ(state("Medium:"), ID_WRITE_PROTECTED);
    BPTR fh = IDOS->Open("Keyed:new", MODE_NEWFILE);
    EXPECT_NE(fh, 0);
    IDOS->Close(fh);
    tavro::RemoveDosVolume("Keyed");
    tavro::RemoveDosVolume("Medium");
}

// The replacement method is a plain function and cannot capture a test's variables, so it reports
// through these globals.
int gRequests = 0;
std::string gRequestedVolume;
LONG CountingErrorReport(DOSIFace *, LONG code, LONG type, ULONG arg, MsgPort *) {
    EXPECT_EQ(code, ERROR_DEVICE_NOT_MOUNTED);
    EXPECT_EQ(type, REPORT_INSERT);
    gRequests++;
    const auto *name = static_cast<const UBYTE *>(BADDR(BPTR(arg))); // a length-prefixed string
    // The length byte sets how much is copied: for "Absent" it is 6, followed by the six
    // characters.
    gRequestedVolume.assign(reinterpret_cast<const char *>(name + 1), name[0]);
    return DOSTRUE; // Cancel
}

TEST_F(DosVolumes, AnUnknownVolumeAsksForItsDiskUnlessRequestersAreOff) {
    // dos reaches the requester through its own vector, so a replacement sees the call.
    APTR old = IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(100),
                                reinterpret_cast<APTR>(CountingErrorReport));
    gRequests = 0;
    EXPECT_EQ(IDOS->Lock("Absent:file", SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_DEVICE_NOT_MOUNTED);
    EXPECT_EQ(gRequests, 1);
    EXPECT_EQ(gRequestedVolume, "Absent");
    {
        NoRequesters quiet;
        EXPECT_EQ(IDOS->Open("Absent:file", MODE_OLDFILE), 0);
        EXPECT_EQ(IDOS->IoErr(), ERROR_DEVICE_NOT_MOUNTED);
    }
    EXPECT_EQ(gRequests, 1);
    // Nothing since the swap returns early: the checks are EXPECTs, as a failed ASSERT would skip
    // this line and leave the counting function installed.
    IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(100), old);
}

// Each refusal switch takes away one call on its volume only; the same call on a
// volume without switches still works.
TEST_F(DosVolumes, AVolumeRefusesTheCallsItsSwitchesName) {
    ASSERT_TRUE(tavro::AddDosVolume("Lacking", H("lacking")));
    ASSERT_TRUE(tavro::AddDosVolume("Plain", H("plain")));
    DosWrite("Lacking:f", "0123456789");
    DosWrite("Plain:f", "0123456789");
    struct Case {
        unsigned quirk;
        const char *call;
        LONG (*attempt)(const char *name);
    } cases[] = {
        {tavro::kRefusesDates, "SetFileDate", [](const char *n) { DateStamp d{8035, 0, 0}; return IDOS->SetFileDate(n, &d); }},
        {tavro::kRefusesProtection, "SetProtection", [](const char *n) { return IDOS->SetProtection(n, FIBF_ARCHIVE); }},
        {tavro::kRefusesComments, "SetComment", [](const char *n) { return IDOS->SetComment(n, "note"); }},
        {tavro::kRefusesShrinking, "SetFileSize smaller", [](const char *n) {
             BPTR fh = IDOS->Open(n, MODE_OLDFILE);
             // SetFileSize returns the new size, not a DOS boolean, so the result is mapped to fit
             // the table. Four is below the ten bytes written, which makes this a shrink.
             LONG r = IDOS->SetFileSize(fh, 4, OFFSET_BEGINNING) == 4 ? DOSTRUE : DOSFALSE;
             IDOS->Close(fh);
             return r;
         }},
        {tavro::kRefusesExamineFH, "ExamineFH", [](const char *n) {
             FileInfoBlock fib;
             BPTR fh = IDOS->Open(n, MODE_OLDFILE);
             LONG r = IDOS->ExamineFH(fh, &fib);
             IDOS->Close(fh);
             return r;
         }},
        {tavro::kRefusesExamine, "Examine", [](const char *n) {
             FileInfoBlock fib;
             BPTR lock = IDOS->Lock(n, SHARED_LOCK);
             LONG r = IDOS->Examine(lock, &fib);
             IDOS->UnLock(lock);
             return r;
         }},
    };
    for (const Case &c : cases) {
        tavro::SetVolumeQuirks("Lacking", c.quirk);
        // Each round starts from ten bytes again, also after a successful shrink to four. The
        // switch is already on, so writing a file has to work under each of them.
        DosWrite("Lacking:f", "0123456789");
        EXPECT_EQ(c.attempt("Lacking:f"), DOSFALSE) << c.call;
        // Some attempts close a file or release a lock after the refused call, so the error code
        // has to survive that cleanup.
        EXPECT_EQ(IDOS->IoErr(), ERROR_ACTION_NOT_KNOWN) << c.call;
        EXPECT_NE(c.attempt("Plain:f"), DOSFALSE) << c.call;
        tavro::SetVolumeQuirks("Lacking", 0);
        EXPECT_NE(c.attempt("Lacking:f"), DOSFALSE) << c.call << " once the switch is off";
    }
    // Growing is not shrinking.
    tavro::SetVolumeQuirks("Lacking", tavro::kRefusesShrinking);
    BPTR fh = IDOS->Open("Lacking:f", MODE_OLDFILE);
    // The last round left ten bytes in the file, so 20 is an extension and passes with the
    // shrinking switch on.
    EXPECT_EQ(IDOS->SetFileSize(fh, 20, OFFSET_BEGINNING), 20);
    IDOS->Close(fh);
    tavro::SetVolumeQuirks("Lacking", 0);
    tavro::RemoveDosVolume("Lacking");
    tavro::RemoveDosVolume("Plain");
}

TEST_F(DosVolumes, ARemoteStyleVolumeAnswersInUseForMissingObjects) {
    ASSERT_TRUE(tavro::AddDosVolume("Remote", H("remote")));
    tavro::SetVolumeQuirks("Remote", tavro::kRemoteStyle);
    EXPECT_EQ(IDOS->Lock("Remote:missing", SHARED_LOCK), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    EXPECT_EQ(IDOS->Open("Remote:missing", MODE_OLDFILE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_OBJECT_IN_USE);
    // New files are made as anywhere; an existing one opens as an old file, not read-write.
    DosWrite("Remote:there", "abc");
    // The file exists, so this refusal is about the open mode, hence a different error from the
    // one for missing names.
    EXPECT_EQ(IDOS->Open("Remote:there", MODE_READWRITE), 0);
    EXPECT_EQ(IDOS->IoErr(), ERROR_ACTION_NOT_KNOWN);
    BPTR fh = IDOS->Open("Remote:there", MODE_OLDFILE);
    ASSERT_NE(fh, 0);
    // An old file opens at its start and keeps its contents: one byte written over "abc" gives
    // "xbc".
    EXPECT_EQ(IDOS->Write(fh, "x", 1), 1);
    IDOS->Close(fh);
    EXPECT_EQ(HostRead(H("remote/there")), "xbc");
    BPTR lock = IDOS->Lock("Remote:there", SHARED_LOCK);
    EXPECT_NE(lock, 0);
    IDOS->UnLock(lock);
    tavro::SetVolumeQuirks("Remote", 0);
    tavro::RemoveDosVolume("Remote");
}

} // namespace
