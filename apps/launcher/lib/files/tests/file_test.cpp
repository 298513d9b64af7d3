// The launcher's file: the buffer window, held metadata written back at flush and close,
// the probe of what a device takes, and extra data held until flush (links at once).
#include "../../tests/lib_fixture.h"
#include "../file.h"
#include "../../procedures/file_procedures.h"
#include <memory>
#include <tavro/host.h>
#include <vector>

using namespace classlib;

namespace {

constexpr uint8_t kPad = 0xEE;

// Every write of the platform, by length, while a test watches.
std::vector<LONG> *gWrites = nullptr;
LONG (*gRealWrite)(DOSIFace *, BPTR, CONST_APTR, LONG) = nullptr;
LONG CountingWrite(DOSIFace *self, BPTR fh, CONST_APTR buf, LONG len) {
    if (gWrites) gWrites->push_back(len);
    return gRealWrite(self, fh, buf, len);
}

class File : public LibTest {
protected:
    static std::unique_ptr<cFile> Open(const char *path, bool readOnly = false) {
        std::unique_ptr<cFile> f(new cFile);
        f->init(kPad);
        EXPECT_TRUE(f->open(path, readOnly, false, false)) << path << ": " << Reason(*f);
        return f;
    }
    static std::string Reason(const cPath &p) { return p.infoFailureReason() ? p.infoFailureReason() : "<none>"; }
    static std::string Origin(const cPath &p) { return p.infoFailureOrigin() ? p.infoFailureOrigin() : "<none>"; }
    // From here on the platform's writes are counted in writes_.
    void WatchWrites() {
        writes_.clear();
        gWrites = &writes_;
        if (patched_) return;
        patched_ = true;
        gRealWrite = reinterpret_cast<decltype(gRealWrite)>(IExec->SetMethod(
            reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(CountingWrite)));
    }
    void TearDown() override {
        gWrites = nullptr;
        if (patched_) IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(7), reinterpret_cast<APTR>(gRealWrite));
        LibTest::TearDown();
    }
    bool patched_ = false;
    static int64_t FileTime(const char *dosPath) {
        BPTR lock = IDOS->Lock(dosPath, SHARED_LOCK);
        FileInfoBlock fib{};
        LONG ok = lock ? IDOS->Examine(lock, &fib) : 0;
        IDOS->UnLock(lock);
        return ok ? timeFromDateStamp(fib.fib_Date.ds_Days, fib.fib_Date.ds_Minute, fib.fib_Date.ds_Tick) : -1;
    }
    std::vector<LONG> writes_;
};

TEST_F(File, SmallWritesWaitInTheWindowUntilFlush) {
    HostWrite(H("old"), std::string(200000, 'o'));
    for (const char *name : {"new", "old"}) {
        std::string path = std::string("Work:/") + name;
        auto f = Open(path.c_str());
        WatchWrites();
        f->write("head", 4, 0, false);
        f->setPosition(100000);
        EXPECT_EQ(f->write("tail", 4, 0, false).nextPosition, 100004);
        EXPECT_TRUE(writes_.empty()) << name;
        if (std::string(name) == "new") {
            EXPECT_EQ(f->getSize(), 100004);
        }
        f->flush();
        EXPECT_EQ(writes_.size(), 1u) << name; // one write of the window's bytes
        gWrites = nullptr;
        f->close();
        std::string bytes = HostRead(H(name));
        const char gap = std::string(name) == "new" ? char(kPad) : 'o';
        EXPECT_EQ(bytes.substr(0, 4), "head");
        EXPECT_EQ(bytes.substr(4, 99996), std::string(99996, gap)) << name;
        EXPECT_EQ(bytes.substr(100000, 4), "tail");
        EXPECT_EQ(bytes.size(), std::string(name) == "new" ? 100004u : 200000u);
    }
}

TEST_F(File, TheWindowMovesForTransfersThatLeaveIt) {
    std::string content(600000, 0);
    for (size_t i = 0; i < content.size(); i++) content[i] = char('a' + i % 23);
    HostWrite(H("f"), content);
    auto f = Open("Work:/f");
    f->write("XY", 2, 0, false);
    WatchWrites();
    // Ten bytes from five before the window's end: the window's bytes go out first.
    char buf[16] = {};
    f->setPosition(cFile::kWindowSize - 5);
    Transfer r = f->read(buf, 10, 0, -1);
    EXPECT_EQ(r.nextPosition, cFile::kWindowSize + 5);
    EXPECT_EQ(r.notDone, 0);
    EXPECT_EQ(std::string(buf, 10), content.substr(cFile::kWindowSize - 5, 10));
    EXPECT_EQ(writes_, std::vector<LONG>{2});
    // A read that leaves the window back at the start sees the written bytes in the file.
    f->setPosition(0);
    f->read(buf, 4, 0, -1);
    EXPECT_EQ(std::string(buf, 4), "XY" + content.substr(2, 2));
}

TEST_F(File, LongTransfersBypassTheWindow) {
    auto f = Open("Work:/f");
    f->write("0123456789", 10, 0, false);
    char buf[8] = {};
    f->setPosition(2);
    f->read(buf, 4, 0, -1); // fills the window
    EXPECT_EQ(std::string(buf, 4), "2345");

    const int64_t heldBefore = f->getTime();
    tavro::AdvanceClock(5000000);
    std::string big(600000, 'B');
    WatchWrites();
    f->setPosition(0);
    Transfer w = f->write(big.data(), int64_t(big.size()), 0, false);
    EXPECT_EQ(w.nextPosition, 600000);
    // The window's bytes went first, then the long write itself.
    EXPECT_EQ(writes_, (std::vector<LONG>{10, 600000}));
    EXPECT_EQ(f->getTime(), heldBefore);
    EXPECT_EQ(f->getSize(), 600000);
    // Inside the window the file's new bytes are read, not the window's old ones.
    f->setPosition(2);
    f->read(buf, 4, 0, -1);
    EXPECT_EQ(std::string(buf, 4), "BBBB");
    // A buffered write takes the time of the write.
    f->write("s", 1, 0, false);
    EXPECT_EQ(f->getTime(), pTime::CurrentTime());
    EXPECT_NE(f->getTime(), heldBefore);
}

TEST_F(File, ReadsPastTheEndPadAndCountIt) {
    HostWrite(H("f"), "abcdefgh");
    auto f = Open("Work:/f");
    char buf[12];
    f->setPosition(4);
    Transfer r = f->read(buf, 10, 0, -1);
    EXPECT_EQ(r.nextPosition, 14);
    EXPECT_EQ(r.notDone, 6);
    EXPECT_EQ(std::string(buf, 10), "efgh" + std::string(6, char(kPad)));
    // A held shrink ends the file for reads too, though the window still has the bytes.
    f->setSize(5);
    f->setPosition(3);
    r = f->read(buf, 4, 0, -1);
    EXPECT_EQ(r.notDone, 2);
    EXPECT_EQ(std::string(buf, 4), "de" + std::string(2, char(kPad)));
    // The stop character ends the read after it, as on the host file.
    f->setPosition(0);
    f->write("ab\ncd", 5, 0, false);
    r = f->read(buf, 5, 0, '\n');
    EXPECT_EQ(r.nextPosition, 3);
    EXPECT_EQ(r.notDone, 2);
    EXPECT_EQ(std::string(buf, 5), std::string("ab\n") + char(kPad) + char(kPad));
    f->close();
    EXPECT_EQ(HostRead(H("f")), "ab\ncd");
}

TEST_F(File, BytesCutOffByASizeChangeDoNotComeBackInAGap) {
    for (bool windowFirst : {false, true}) {
        HostWrite(H("f"), "abcdefgh");
        auto f = Open("Work:/f");
        char buf[4];
        if (windowFirst) {
            f->write("12345678", 8, 0, false);
            f->read(buf, 1, 0, -1);
        }
        f->setSize(2);
        f->setPosition(5);
        f->write("Z", 1, 0, false);
        f->close();
        EXPECT_EQ(HostRead(H("f")), std::string(windowFirst ? "12" : "ab") + std::string(3, char(kPad)) + "Z") << windowFirst;
    }
    // The same when bytes reach the file before any flush, by a window move or a long
    // write past the cut: the file is cut first.
    for (bool longWrite : {false, true}) {
        HostWrite(H("g"), std::string(100, 'o'));
        auto f = Open("Work:/g");
        f->setSize(10);
        f->setPosition(520000);
        f->write("W", 1, 0, false);  // a window of its own, after the cut
        std::string big(600000, 'L');
        f->setPosition(1100000);
        if (longWrite) f->write(big.data(), int64_t(big.size()), 0, false);
        else f->write("M", 1, 0, false);  // moves the window: "W" goes to the file
        std::string head = HostRead(H("g")).substr(0, 100);
        EXPECT_EQ(head, std::string(10, 'o') + std::string(90, char(kPad))) << longWrite;
        f->close();
        EXPECT_EQ(HostRead(H("g")).substr(0, 100), head) << longWrite;
    }
}

TEST_F(File, ChecksRaiseBeforeAnythingChanges) {
    HostWrite(H("ro"), "abcd");
    auto closed = std::unique_ptr<cFile>(new cFile);
    closed->init(kPad);
    char buf[4];
    EXPECT_RAISES(closed->read(buf, 1, 0, -1), "EMU", "cFile.read(); file not open");
    EXPECT_RAISES(closed->write("x", 1, 0, false), "EMU", "cFile.write(); file not open");
    EXPECT_RAISES(closed->setSize(-1), "EMU", "cFile.setSize(); sizeInBytes<0");
    // A file never opened has nothing to flush into.
    EXPECT_RAISES(closed->close(), "EMU", "cHostFile.setSize(); file not open");
    EXPECT_EQ(closed->getSize(), 0);

    auto ro = Open("Work:/ro", true);
    EXPECT_RAISES(ro->write("x", 1, 0, false), "EMU", "cFile.write(); file opened in read only mode");
    EXPECT_RAISES(ro->setTime(0), "EMU", "cFile.setTime(); file opened in read only mode");
    EXPECT_RAISES(ro->setAttributes(0, kAllAttributes), "EMU", "cFile.setAttributes(); file opened in read only mode");
    EXPECT_RAISES(ro->read(buf, -1, 0, -1), "EMU", "cFile.read(); lengthInBytes<0");
    EXPECT_RAISES(ro->read(nullptr, 1, 0, -1), "EMU", "cFile.read(); buffer=NILA");
    EXPECT_RAISES(ro->read(buf, 1, -1, -1), "EMU", "cFile.read(); offsetInBytes<0");
    // The size changes, then the time the size change sets refuses.
    EXPECT_RAISES(ro->setSize(2), "EMU", "cFile.setTime(); file opened in read only mode");
    EXPECT_EQ(ro->getSize(), 2);
    ro->close();
    EXPECT_EQ(HostRead(H("ro")), "abcd");
    EXPECT_RAISES(ro->close(), "EMU", "cHostFile.flush(); file not open");

    auto rw = Open("Work:/rw");
    EXPECT_RAISES(rw->write(nullptr, 1, 0, false), "EMU", "cFile.write(); buffer=NILA");
    EXPECT_RAISES(rw->write("x", -1, 0, false), "EMU", "cFile.write(); lengthInBytes<0");
    EXPECT_RAISES(rw->write("x", 1, -1, false), "EMU", "cFile.write(); offsetInBytes<0");
    EXPECT_RAISES(rw->setSize(0x80000000LL), "FILE", "cFile.setSize(); size beyond the platform's range");
    rw->setPosition(0x100000002LL);
    EXPECT_RAISES(rw->write("x", 1, 0, false), "FILE", "cFile.write(); position beyond the platform's range");
    EXPECT_EQ(rw->getSize(), 0);
}

TEST_F(File, HeldMetadataIsWrittenAtCloseWithTheTimeLast) {
    HostWrite(H("f"), "abc");
    auto f = Open("Work:/f");
    EXPECT_EQ(f->infoSupport(), kTakesTime | kTakesAttributes | kTakesExtra);
    EXPECT_EQ(f->getAttributes(), kAllAttributes & ~kProtectionBit7);
    EXPECT_TRUE(f->setAttributes(0, kDeletable));
    EXPECT_TRUE(f->setTime(12345));
    EXPECT_EQ(f->getTime(), 12345);
    EXPECT_EQ(Protection("Work:f"), 0u); // held, not yet written
    f->setSize(1);
    EXPECT_EQ(HostRead(H("f")), "abc");
    EXPECT_TRUE(f->setTime(777)); // after the size change, which took the current time
    f->close();
    EXPECT_EQ(Protection("Work:f"), ULONG(FIBF_DELETE));
    EXPECT_EQ(FileTime("Work:f"), 777);
    EXPECT_EQ(HostRead(H("f")), "a");
    // The held values stay readable after close.
    EXPECT_EQ(f->getTime(), 777);
    EXPECT_EQ(f->getAttributes(), kReadable | kWritable);
}

TEST_F(File, TheDateAfterCloseIsThatOfTheLastBufferedWrite) {
    auto f = Open("Work:/f");
    f->write("one", 3, 0, false);
    tavro::AdvanceClock(3000000);
    f->setPosition(3);
    f->write("two", 3, 0, false);
    const int64_t lastWrite = pTime::CurrentTime();
    tavro::AdvanceClock(7000000);
    f->close();
    EXPECT_EQ(FileTime("Work:f"), lastWrite);
    EXPECT_EQ(HostRead(H("f")), "onetwo");
}

TEST_F(File, DevicesAreProbedOncePerDevice) {
    tavro::SetVolumeQuirks("Work", tavro::kRefusesDates);
    auto a = Open("Work:/a");
    EXPECT_EQ(a->infoSupport(), kTakesAttributes | kTakesExtra);
    const int64_t held = a->getTime();
    EXPECT_FALSE(a->setTime(5));
    EXPECT_EQ(Reason(*a), "not supported by disk");
    EXPECT_EQ(Origin(*a), "cFile.setTime()");
    EXPECT_EQ(a->getTime(), held);
    a->write("x", 1, 0, false); // keeps the held time where the device takes none
    EXPECT_EQ(a->getTime(), held);
    a->close();

    // The device now takes dates, but a second file takes the remembered answer.
    tavro::SetVolumeQuirks("Work", 0);
    auto b = Open("Work:/b");
    EXPECT_FALSE(b->setTime(5));
    b->close();
    // Another device is probed and becomes the remembered one; Work: is then probed again.
    ASSERT_TRUE(tavro::AddDosVolume("Other", host_ + "-other"));
    tavro::SetVolumeQuirks("Other", tavro::kRefusesProtection);
    auto c = Open("Other:/c");
    EXPECT_EQ(c->infoSupport(), kTakesTime); // "ATTR" goes through the refused protection too
    EXPECT_FALSE(c->setAttributes(0, kWritable));
    EXPECT_EQ(Reason(*c), "not supported by disk");
    EXPECT_EQ(Origin(*c), "cFile.setAttributes()");
    c->close();
    c.reset();
    auto d = Open("Work:/d");
    EXPECT_TRUE(d->setTime(5));
    d->close();
    tavro::RemoveDosVolume("Other");
    std::filesystem::remove_all(host_ + "-other");
}

TEST_F(File, AFlushThatCannotWriteAHeldChangeRaises) {
    auto f = Open("Work:/f");
    EXPECT_TRUE(f->setTime(100));
    tavro::SetVolumeQuirks("Work", tavro::kRefusesDates);
    f->write("x", 1, 0, false);
    EXPECT_RAISES(f->flush(), "FILE", "cFile.flush(); failed to set one of more of: time, attributes & extra");
    // The data and size were written before the time; the change is not tried again.
    EXPECT_EQ(HostRead(H("f")), "x");
    tavro::SetVolumeQuirks("Work", 0);
    f->flush();
    f->close();
}

TEST_F(File, CommentsWaitForFlushWhileLinksActAtOnce) {
    HostWrite(H("target"), "target bytes");
    HostWrite(H("f"), "plain");
    auto f = Open("Work:/f");
    EXPECT_TRUE(f->changeExtra(kComment, ExtraValue::Text("held")).success);
    EXPECT_STREQ(f->queryExtra(kComment).value.text, "held");
    EXPECT_EQ(Comment("Work:f"), "");
    f->flush();
    EXPECT_EQ(Comment("Work:f"), "held");

    EXPECT_TRUE(f->changeExtra(kSoftLink, ExtraValue::Text("Work:/target")).success);
    char link[64] = {}; // the entry itself is now the link

    BPTR dir = IDOS->Lock("Work:", SHARED_LOCK);
    MsgPort *handler = static_cast<FileLock *>(BADDR(dir))->fl_Task;
    EXPECT_GT(IDOS->ReadLink(handler, dir, "f", link, sizeof link), 0);
    IDOS->UnLock(dir);
    EXPECT_STREQ(link, "Work:target");
    EXPECT_STREQ(f->queryExtra(kSoftLink).value.text, "Work:/target");
    // An item the cache does not know is refused by it.
    ExtraChange c = f->changeExtra(PackCode("XXXX"), ExtraValue::Bits(1));
    EXPECT_FALSE(c.success);
    EXPECT_TRUE(c.unknown);
    EXPECT_EQ(Reason(*f), "not supported by host");
    EXPECT_EQ(Origin(*f), "cFile.changeExtra()");
    f->close();
    EXPECT_EQ(HostRead(H("target")), "target bytes");
}

TEST_F(File, ExtraDataOfAReadOnlyFileIsHeldButNeverWritten) {
    HostWrite(H("f"), "abc");
    IDOS->SetComment("Work:f", "kept");
    auto f = Open("Work:/f", true);
    cHostExtra other;
    other.changeExtra(kComment, ExtraValue::Text("new"));
    EXPECT_TRUE(f->setExtra(&other));
    EXPECT_STREQ(f->queryExtra(kComment).value.text, "new");
    auto copy = f->getExtra();
    EXPECT_STREQ(copy->queryExtra(kComment).value.text, "new");
    f->flush();
    EXPECT_EQ(Comment("Work:f"), "kept");
    f->close();
    EXPECT_EQ(Comment("Work:f"), "kept");
}

TEST_F(File, ClonesAndCopiesAreFiles) {
    HostWrite(H("f"), std::string(51201, 'c'));
    auto f = Open("Work:/f", true);
    f->setPosition(7);
    std::unique_ptr<cFile> clone(f->clone(false));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->isSameClassAs("cFile"));
    EXPECT_EQ(clone->getPosition(false), 7);
    std::unique_ptr<cFile> copy(f->makeCopy("Work:/copy"));
    ASSERT_NE(copy, nullptr) << Reason(*f);
    EXPECT_TRUE(copy->isSameClassAs("cFile"));
    EXPECT_TRUE(copy->isOfClass("cHostFile"));
    EXPECT_EQ(copy->getSize(), 51201);
    copy->close();
    EXPECT_EQ(HostRead(H("copy")), std::string(51201, 'c'));
    // create empties an existing file through the held size.
    auto g = std::unique_ptr<cFile>(new cFile);
    g->init(0);
    EXPECT_TRUE(g->create("Work:/copy", false, false));
    EXPECT_EQ(g->getSize(), 0);
    g->close();
    EXPECT_EQ(HostRead(H("copy")), "");
}

} // namespace
