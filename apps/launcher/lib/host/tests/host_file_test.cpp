// The host file: positions, padding reads and writes, sizes, attributes, clones, times
// and the opening rules, over Work: on a real host folder.
#include "../../tests/lib_fixture.h"
#include "../../procedures/file_procedures.h"
#include "../host_file.h"
#include <memory>
#include <sys/stat.h>
#include <vector>

using namespace classlib;

namespace {

constexpr uint8_t kPad = 0xEE;

class HostFile : public LibTest {
protected:
    // A file with these bytes, opened through the class.
    std::unique_ptr<cHostFile> Opened(const std::string &name, const std::string &bytes, bool readOnly = false) {
        HostWrite(H(name), bytes);
        return OpenExisting(("Work:/" + name).c_str(), readOnly);
    }
    static std::unique_ptr<cHostFile> OpenExisting(const char *path, bool readOnly, bool force = false) {
        std::unique_ptr<cHostFile> f(new cHostFile);
        f->init(kPad);
        EXPECT_TRUE(f->open(path, readOnly, force, false)) << path << ": " << (f->infoFailureReason() ? f->infoFailureReason() : "");
        return f;
    }
    static std::unique_ptr<cHostFile> Closed() {
        std::unique_ptr<cHostFile> f(new cHostFile);
        f->init(kPad);
        return f;
    }
    static std::string Reason(const cPath &p) { return p.infoFailureReason() ? p.infoFailureReason() : "<none>"; }
};

// Every write of the platform, by length, while a test watches.
std::vector<LONG> *gWrites = nullptr;
LONG (*gRealWrite)(DOSIFace *, BPTR, CONST_APTR, LONG) = nullptr;
LONG CountingWrite(DOSIFace *self, BPTR fh, CONST_APTR buf, LONG len) {
    if (gWrites) gWrites->push_back(len);
    return gRealWrite(self, fh, buf, len);
}

// A platform that transfers one byte less than asked while a test wants it so.
bool gShortTransfers = false;
LONG (*gRealRead)(DOSIFace *, BPTR, APTR, LONG) = nullptr;
LONG ShortRead(DOSIFace *self, BPTR fh, APTR buf, LONG len) { return gRealRead(self, fh, buf, gShortTransfers && len ? len - 1 : len); }
LONG ShortWrite(DOSIFace *self, BPTR fh, CONST_APTR buf, LONG len) {
    return gRealWrite(self, fh, buf, gShortTransfers && len ? len - 1 : len);
}

TEST_F(HostFile, ShortTransfersRaiseAndLeaveTheSize) {
    auto *iface = reinterpret_cast<Interface *>(IDOS);
    gRealRead = reinterpret_cast<decltype(gRealRead)>(IExec->SetMethod(iface, IFACE_SLOT_OFFSET(6), reinterpret_cast<APTR>(ShortRead)));
    gRealWrite = reinterpret_cast<decltype(gRealWrite)>(IExec->SetMethod(iface, IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(ShortWrite)));
    auto f = Opened("f", "abcd");
    gShortTransfers = true;
    uint8_t buf[8];
    EXPECT_RAISES(f->read(buf, 4, 0, -1), "BUG", "cHostFile.read(); size of read data does not match that expected");
    f->setPosition(2);
    EXPECT_RAISES(f->write("xyz", 3, 0, false), "FILE", "cHostFile.write(); size of written data does not match that expected");
    EXPECT_EQ(f->getSize(), 4);
    EXPECT_EQ(f->getPosition(false), 2);
    EXPECT_RAISES(f->setSize(100), "FULL", "cHostFile.writePadBytes(); not all pad bytes were written, disk may be full");
    EXPECT_EQ(f->getSize(), 4);
    f->setPosition(8);
    EXPECT_RAISES(f->write("", 0, 0, false), "FULL", "cHostFile.writePadBytes(); not all pad bytes were written, disk may be full");
    EXPECT_EQ(f->getSize(), 4);
    gShortTransfers = false;
    IExec->SetMethod(iface, IFACE_SLOT_OFFSET(6), reinterpret_cast<APTR>(gRealRead));
    IExec->SetMethod(iface, IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(gRealWrite));
    // The object still reads what the file holds at its position.
    f->setPosition(0);
    memset(buf, 0, sizeof buf);
    f->read(buf, 2, 0, -1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 2), "ab");
}

TEST_F(HostFile, PositionsReadsAndWrites) {
    auto f = Opened("f", "abcd");
    f->setPosition(-1);
    EXPECT_EQ(f->getPosition(false), 4);
    EXPECT_EQ(f->getPosition(true), -1);
    f->setPosition(-5); // -(size + 1): the start
    EXPECT_EQ(f->getPosition(false), 0);
    EXPECT_RAISES(f->setPosition(-6), "EMU", "cHostFile.setPosition(); position before start of file is illegal");

    // A read past the end pads and counts what it could not read.
    uint8_t buf[16];
    memset(buf, 0, sizeof buf);
    f->setPosition(0);
    Transfer r = f->read(buf, 10, 2, -1);
    EXPECT_EQ(r.nextPosition, 10);
    EXPECT_EQ(r.notDone, 6);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 12), std::string("\0\0abcd", 6) + std::string(6, char(kPad)));
    EXPECT_EQ(f->getPosition(false), 0);

    // The stop character ends the read after it; the file's bytes behind it are padded.
    auto g = Opened("g", "ab\ncd");
    memset(buf, 0, sizeof buf);
    g->setPosition(0);
    r = g->read(buf, 5, 0, 10);
    EXPECT_EQ(r.nextPosition, 3);
    EXPECT_EQ(r.notDone, 2);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 5), std::string("ab\n") + char(kPad) + char(kPad));
    auto high = Opened("high", "a\xC8z");
    r = high->read(buf, 3, 0, 0xC8); // only 0 to 127 can be found
    EXPECT_EQ(r.nextPosition, 3);
    EXPECT_EQ(r.notDone, 0);

    // A write beyond the end pads the gap.
    f->setPosition(10);
    Transfer w = f->write("XYZ12", 5, 0, false);
    EXPECT_EQ(w.nextPosition, 15);
    EXPECT_EQ(w.notDone, 0);
    EXPECT_EQ(f->getSize(), 15);
    f->close();
    EXPECT_EQ(HostRead(H("f")), "abcd" + std::string(6, char(kPad)) + "XYZ12");

    auto e = Opened("e", "abcd");
    e->setPosition(10);
    EXPECT_EQ(e->write("", 0, 0, false).nextPosition, 10);
    EXPECT_EQ(e->getSize(), 10);
    // noExtend writes what fits before the end.
    e->setPosition(8);
    w = e->write("12345", 5, 0, true);
    EXPECT_EQ(w.nextPosition, 10);
    EXPECT_EQ(w.notDone, 3);
    EXPECT_EQ(e->getSize(), 10);
    e->close();
    EXPECT_EQ(HostRead(H("e")), "abcd" + std::string(4, char(kPad)) + "12");

    // Consecutive transfers go on where the handle stands; a jump back seeks.
    auto s = Opened("s", "0123456789");
    s->setPosition(2);
    memset(buf, 0, sizeof buf);
    s->read(buf, 3, 0, -1);
    s->setPosition(5);
    s->read(buf + 3, 2, 0, -1);
    s->setPosition(0);
    s->read(buf + 5, 1, 0, -1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(buf), 6), "234560");
}

TEST_F(HostFile, ChecksRaiseBeforeAnythingChanges) {
    auto closed = Closed();
    uint8_t buf[4];
    EXPECT_RAISES(closed->read(buf, 1, 0, -1), "EMU", "cHostFile.read(); file not open");
    EXPECT_RAISES(closed->getSize(), "EMU", "cHostFile.getSize(); file not open");
    EXPECT_RAISES(closed->close(), "EMU", "cHostFile.close(); file not open");
    EXPECT_RAISES(closed->clone(false), "EMU", "cBaseFile.clone(); file not open");
    auto ro = Opened("ro", "abcd", true);
    EXPECT_RAISES(ro->write("x", 1, 0, false), "EMU", "cHostFile.write(); file opened in read only mode");
    EXPECT_RAISES(ro->setSize(0), "EMU", "cHostFile.setSize(); file opened in read only mode");
    EXPECT_RAISES(ro->read(buf, -1, 0, -1), "EMU", "cHostFile.read(); lengthInBytes<0");
    EXPECT_RAISES(ro->read(nullptr, 1, 0, -1), "EMU", "cHostFile.read(); buffer=NILA");
    EXPECT_RAISES(ro->read(buf, 1, -1, -1), "EMU", "cHostFile.read(); offsetInBytes<0");
    auto rw = Opened("rw", "abcd");
    EXPECT_RAISES(rw->setSize(-1), "EMU", "cHostFile.setSize(); sizeInBytes<0");
    EXPECT_RAISES(rw->write(nullptr, 1, 0, false), "EMU", "cHostFile.write(); buffer=NILA");
    EXPECT_EQ(rw->getSize(), 4);
}

TEST_F(HostFile, SizesBeyondThePlatformsRangeAreRefused) {
    auto f = Opened("f", "abcd");
    EXPECT_RAISES(f->setSize(0x80000000LL), "FILE", "cHostFile.setSize(); size beyond the platform's range");
    // 4 GiB + 2 would land at byte 2 on 32-bit positions.
    f->setPosition(0x100000002LL);
    EXPECT_RAISES(f->write("x", 1, 0, false), "FILE", "cHostFile.write(); position beyond the platform's range");
    EXPECT_EQ(f->getSize(), 4);
    f->close();
    EXPECT_EQ(HostRead(H("f")), "abcd");
}

TEST_F(HostFile, SizesGrowWithPadRunsAndShrinkOnlyWhereTheVolumeCan) {
    auto f = Opened("f", "abcdefgh");
    f->setSize(3);
    EXPECT_EQ(f->getSize(), 3);
    tavro::SetVolumeQuirks("Work", tavro::kRefusesShrinking);
    EXPECT_RAISES(f->setSize(1), "FILE", "cHostFile.setSizeQuick(); filingsystem does not support reducing the file size");
    EXPECT_EQ(f->getSize(), 3);
    tavro::SetVolumeQuirks("Work", 0);

    std::vector<LONG> writes;
    gWrites = &writes;
    gRealWrite = reinterpret_cast<decltype(gRealWrite)>(
        IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(CountingWrite)));
    f->setSize(3 + 1200000);
    IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(gRealWrite));
    gWrites = nullptr;
    EXPECT_EQ(writes, (std::vector<LONG>{512000, 512000, 176000}));
    EXPECT_EQ(f->getSize(), 1200003);
    f->close();
    std::string bytes = HostRead(H("f"));
    ASSERT_EQ(bytes.size(), 1200003u);
    EXPECT_EQ(bytes.substr(0, 3), "abc");
    EXPECT_EQ(bytes.find_first_not_of(char(kPad), 3), std::string::npos);
}

TEST_F(HostFile, AttributesFollowTheProtectionBits) {
    HostWrite(H("f"), "x");
    ASSERT_EQ(IDOS->SetProtection("Work:f", 0x00000F00 | FIBF_ARCHIVE), DOSTRUE);
    auto f = OpenExisting("Work:/f", false);
    EXPECT_EQ(f->getAttributes(), kReadable | kWritable | kDeletable);
    EXPECT_EQ(f->getAttributesSupported(), 30u);
    ASSERT_TRUE(f->setAttributes(0, kWritable));
    EXPECT_EQ(f->getAttributes(), kReadable | kDeletable);
    ASSERT_TRUE(f->setAttributes(kProtectionBit7, kProtectionBit7));
    f->close();
    EXPECT_EQ(Protection("Work:f"), 0x00000F00u | FIBF_ARCHIVE | FIBF_WRITE | 0x80);

    // A forced open takes write and delete protection off and close puts them back,
    // except a bit the caller changed meanwhile.
    ASSERT_EQ(IDOS->SetProtection("Work:f", FIBF_WRITE | FIBF_DELETE), DOSTRUE);
    auto g = OpenExisting("Work:/f", false, true);
    EXPECT_EQ(g->removedProtection(), ULONG(FIBF_WRITE | FIBF_DELETE));
    EXPECT_EQ(Protection("Work:f"), 0u);
    ASSERT_TRUE(g->setAttributes(0, kDeletable));
    EXPECT_EQ(g->removedProtection(), ULONG(FIBF_WRITE));
    g->close();
    EXPECT_EQ(Protection("Work:f"), ULONG(FIBF_WRITE | FIBF_DELETE));

    IDOS->SetProtection("Work:f", 0);
    tavro::SetVolumeQuirks("Work", tavro::kRefusesProtection);
    auto h = OpenExisting("Work:/f", false);
    EXPECT_FALSE(h->setAttributes(0, kWritable));
    EXPECT_STREQ(h->infoFailureOrigin(), "cHostFile.setAttributes()");
    EXPECT_EQ(Reason(*h).rfind("error setting file protection bits: ", 0), 0u) << Reason(*h);
    EXPECT_TRUE(h->isOpen());
    // The reason is the object's own copy: the next fault text elsewhere leaves it alone.
    std::string recorded = Reason(*h);
    IDOS->SetIoErr(ERROR_DISK_FULL);
    faultText("something else");
    EXPECT_EQ(Reason(*h), recorded);
    tavro::SetVolumeQuirks("Work", 0);
}

TEST_F(HostFile, FtpFilesHoldNoAttributes) {
    ASSERT_TRUE(tavro::AddDosVolume("FTP", H("ftp-root")));
    tavro::SetVolumeQuirks("FTP", tavro::kRemoteStyle);
    HostWrite(H("ftp-root/f"), "abc");
    // In lower case the prefix still names the FTP mount: a read-write open is refused
    // there, and the old-file open serves for writing.
    auto f = OpenExisting("ftp:/f", false);
    EXPECT_TRUE(f->isOpen());
    EXPECT_EQ(f->getAttributesSupported(), 0u);
    f->setPosition(0);
    f->write("X", 1, 0, false);
    f->close();
    EXPECT_EQ(HostRead(H("ftp-root/f")), "Xbc");
    tavro::SetVolumeQuirks("FTP", 0);
    tavro::RemoveDosVolume("FTP");
}

TEST_F(HostFile, ClonesReadAtTheSamePosition) {
    auto f = Opened("f", "0123456789");
    f->setPosition(4);
    EXPECT_EQ(f->clone(true), nullptr); // a second writer is refused
    std::unique_ptr<cHostFile> c(f->clone(false));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->infoReadOnly());
    EXPECT_STREQ(c->className(), "cHostFile");
    EXPECT_EQ(c->getPosition(false), 4);
    char buf[3];
    c->read(buf, 3, 0, -1);
    EXPECT_EQ(std::string(buf, 3), "456");
    auto ro = Opened("ro", "abc", true);
    std::unique_ptr<cHostFile> w(ro->clone(true));
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->infoReadOnly());
}

TEST_F(HostFile, TimesConvertBetweenTheEpochs) {
    struct Case {
        int64_t time, days, minutes, ticks;
    } cases[] = {
        {0, 8035, 0, 0},
        {-1, 8034, 1439, 2950},
        {-60, 8034, 1439, 0},
        {86399, 8035, 1439, 2950},
        {-694224000, 0, 0, 0}, // 1 January 1978
    };
    for (const Case &c : cases) {
        DateParts d = dateStampFromTime(c.time);
        EXPECT_EQ(d.days, c.days) << c.time;
        EXPECT_EQ(d.minutes, c.minutes) << c.time;
        EXPECT_EQ(d.ticks, c.ticks) << c.time;
        EXPECT_EQ(timeFromDateStamp(d.days, d.minutes, d.ticks), c.time);
    }
    EXPECT_EQ(timeFromDateStamp(8035, 0, 49), 0); // ticks count whole seconds only

    auto f = Opened("f", "x");
    const int64_t when = 757382400 + 3661; // 2024-01-01 01:01:01
    ASSERT_TRUE(f->setTime(when));
    EXPECT_EQ(f->getTime(), when);
    f->close();
    struct stat st;
    ASSERT_EQ(stat(H("f").c_str(), &st), 0);
    EXPECT_EQ(int64_t(st.st_mtime), 946684800 + when); // the host sees the same moment
    auto g = OpenExisting("Work:/f", true);
    EXPECT_EQ(g->getTime(), when);

    tavro::SetVolumeQuirks("Work", tavro::kRefusesDates);
    auto h = OpenExisting("Work:/f", false);
    EXPECT_FALSE(h->setTime(0));
    EXPECT_STREQ(h->infoFailureOrigin(), "cHostFile.setTime()");
    tavro::SetVolumeQuirks("Work", 0);
}

TEST_F(HostFile, OpeningRules) {
    // Read protection: refused, or taken off and put back at close.
    HostWrite(H("secret"), "s");
    IDOS->SetProtection("Work:secret", FIBF_READ);
    auto f = Closed();
    EXPECT_FALSE(f->open("Work:/secret", true, false, false));
    EXPECT_EQ(Reason(*f), "file is read protected");
    EXPECT_STREQ(f->infoFailureOrigin(), "cHostFile.open()");
    EXPECT_EQ(Protection("Work:secret"), ULONG(FIBF_READ));
    ASSERT_TRUE(f->open("Work:/secret", true, true, false));
    EXPECT_EQ(f->infoFailureReason(), nullptr); // cleared by the open
    EXPECT_EQ(Protection("Work:secret"), 0u);
    f->close();
    EXPECT_EQ(Protection("Work:secret"), ULONG(FIBF_READ));

    // Write protection: read-only opens, writable does not.
    HostWrite(H("locked"), "l");
    IDOS->SetProtection("Work:locked", FIBF_WRITE);
    auto g = Closed();
    EXPECT_TRUE(g->open("Work:/locked", true, false, false));
    g->close();
    EXPECT_FALSE(g->open("Work:/locked", false, false, false));
    EXPECT_EQ(Reason(*g), "file is write protected");

    // Missing: read-only fails, writable creates an empty file.
    auto m = Closed();
    EXPECT_FALSE(m->open("Work:/missing", true, false, false));
    EXPECT_EQ(Reason(*m).rfind("file does not exist", 0), 0u) << Reason(*m);
    EXPECT_FALSE(std::filesystem::exists(H("missing")));
    ASSERT_TRUE(m->open("Work:/missing", false, false, false));
    EXPECT_EQ(m->getSize(), 0);
    EXPECT_RAISES(m->open("Work:/missing", false, false, false), "EMU", "cHostFile.open(); a file is already open");
    m->close();
    EXPECT_TRUE(std::filesystem::exists(H("missing")));
    EXPECT_EQ(std::filesystem::file_size(H("missing")), 0u);

    // atEnd appends; without it the first read starts at 0.
    HostWrite(H("log"), "one");
    auto a = Closed();
    ASSERT_TRUE(a->open("Work:/log", false, false, true));
    EXPECT_EQ(a->getPosition(false), 3);
    a->write("two", 3, 0, false);
    a->close();
    EXPECT_EQ(HostRead(H("log")), "onetwo");

    auto bad = Closed();
    EXPECT_RAISES(bad->open(nullptr, true, false, false), "EMU", "cHostFile.open(); filePath=NIL");
    EXPECT_RAISES(bad->open("Work:log", true, false, false), "EMU", "cHostFile.open(); filePath is invalid");
    EXPECT_RAISES(bad->open("Work:/dir/", true, false, false), "EMU", "cHostFile.open(); filePath is invalid");
}

TEST_F(HostFile, AFailedOpenPutsBackTheProtectionItRemoved) {
    // The lock and the protection change work on a directory; the file open does not.
    std::filesystem::create_directories(H("folder"));
    IDOS->SetProtection("Work:folder", FIBF_READ | FIBF_WRITE);
    auto f = Closed();
    EXPECT_FALSE(f->open("Work:/folder", false, true, false));
    EXPECT_STREQ(f->infoFailureOrigin(), "cHostFile.open()");
    EXPECT_EQ(Reason(*f).rfind("error opening file", 0), 0u) << Reason(*f);
    EXPECT_EQ(Protection("Work:folder"), ULONG(FIBF_READ | FIBF_WRITE));
    EXPECT_TRUE(std::filesystem::is_directory(H("folder")));
}

TEST_F(HostFile, RenamingAndMovingAnOpenFile) {
    std::filesystem::create_directories(H("sub"));
    auto f = Opened("old", "data");
    f->setPosition(2);
    EXPECT_RAISES(f->setName("a/b"), "EMU", "cHostFile.setName(); newFileName is invalid");
    EXPECT_RAISES(f->setName("a:b"), "EMU", "cHostFile.setName(); newFileName is invalid");
    EXPECT_RAISES(f->setName(nullptr), "EMU", "cHostFile.setName(); newFileName=NILA");
    ASSERT_TRUE(f->setName("new"));
    EXPECT_EQ(Text(f->getName()), "new");
    EXPECT_EQ(Text(f->getPath(false)), "Work:/new");
    ASSERT_TRUE(f->setSubPath("Work:/sub/"));
    EXPECT_EQ(Text(f->getPath(false)), "Work:/sub/new");
    EXPECT_EQ(Text(f->getSubPath()), "Work:/sub/");
    // The handle came back at the same place.
    f->write("XY", 2, 0, false);
    f->close();
    EXPECT_EQ(HostRead(H("sub/new")), "daXY");
    EXPECT_FALSE(std::filesystem::exists(H("old")));

    HostWrite(H("taken"), "t");
    auto g = Opened("g", "g");
    EXPECT_FALSE(g->setName("taken"));
    EXPECT_STREQ(g->infoFailureOrigin(), "cHostFile.setName()");
    EXPECT_EQ(Reason(*g).rfind("error renaming host file", 0), 0u);
    EXPECT_EQ(Text(g->getPath(false)), "Work:/g");
    EXPECT_TRUE(g->isOpen());
    auto ro = Opened("r", "r", true);
    EXPECT_RAISES(ro->setName("x"), "EMU", "cHostFile.setName(); file is readonly");
    EXPECT_RAISES(ro->setSubPath("Work:/sub/"), "EMU", "cHostFile.setSubPath(); file opened in read only mode");
    EXPECT_RAISES(g->setSubPath("Work:sub"), "EMU", "cHostFile.setSubPath(); path is invalid");
}

TEST_F(HostFile, UnreliableExaminationsFallBackToSeeking) {
    HostWrite(H("f"), "0123456789");
    IDOS->SetComment("Work:f", "note");
    // Without ExamineFH the lock's examination still gives size and metadata.
    tavro::SetVolumeQuirks("Work", tavro::kRefusesExamineFH);
    auto f = OpenExisting("Work:/f", false);
    EXPECT_EQ(f->getSize(), 10);
    EXPECT_EQ(f->getAttributesSupported(), 0u); // nothing can be read back after a change
    EXPECT_STREQ(f->queryExtra(kComment).value.text, "note");
    f->setPosition(10);
    f->write("ab", 2, 0, false); // its examination may fail now
    EXPECT_EQ(f->getSize(), 12);
    f->close();
    BPTR fh = IDOS->Open("Work:f", MODE_OLDFILE);
    IDOS->Seek(fh, 3, OFFSET_BEGINNING);
    EXPECT_EQ(fileSizeFromFH(fh, true, false), 12);
    EXPECT_EQ(IDOS->Seek(fh, 0, OFFSET_CURRENT), 3);
    EXPECT_RAISES(fileSizeFromFH(fh, false, true), "ERR", "fileSizeFromFH(); failed to obtain size of file (5)");
    IDOS->Close(fh);
    // Without any examination the file counts as unprotected, uncommented and of time 0.
    tavro::SetVolumeQuirks("Work", tavro::kRefusesExamineFH | tavro::kRefusesExamine);
    auto g = OpenExisting("Work:/f", true);
    EXPECT_EQ(g->getSize(), 12);
    EXPECT_EQ(g->getTime(), 0);
    EXPECT_STREQ(g->queryExtra(kComment).value.text, "");
    EXPECT_EQ(g->getAttributes(), kReadable | kWritable | kDeletable);
    tavro::SetVolumeQuirks("Work", 0);
}

TEST_F(HostFile, PathsComeBackAsOpenedOrExpanded) {
    HostWrite(H("rel"), "r");
    auto f = OpenExisting("rel", true);
    EXPECT_EQ(Text(f->getPath(false)), "rel");
    EXPECT_EQ(Text(f->getPath(true)), "Work:/rel");
    EXPECT_EQ(Text(f->getName()), "rel");
    EXPECT_EQ(Text(f->getSubPath()), "");
    // flush takes the size from the file again.
    auto w = OpenExisting("Work:/rel", false);
    BPTR other = IDOS->Open("Work:rel", MODE_OLDFILE);
    IDOS->Seek(other, 0, OFFSET_END);
    IDOS->Write(other, "more", 4);
    IDOS->Close(other);
    EXPECT_EQ(w->getSize(), 1);
    w->flush();
    EXPECT_EQ(w->getSize(), 5);
}

TEST_F(HostFile, DisposingOfAnOpenFileClosesIt) {
    HostWrite(H("f"), "x");
    IDOS->SetProtection("Work:f", FIBF_READ);
    {
        auto f = OpenExisting("Work:/f", true, true);
        EXPECT_EQ(Protection("Work:f"), 0u);
    }
    EXPECT_EQ(Protection("Work:f"), ULONG(FIBF_READ));
    // Nothing holds the file any more.
    BPTR lock = IDOS->Lock("Work:f", EXCLUSIVE_LOCK);
    EXPECT_NE(lock, 0);
    IDOS->UnLock(lock);
}

} // namespace
