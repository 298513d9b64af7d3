// Directories: opening (and creating), the lock modes, children and parents, attributes
// with the protection an open removed, extra data through the close-and-reopen pair,
// names, listings, and the caching directory with its device probe.
#include "../../tests/lib_fixture.h"
#include "../dir.h"
#include "../../paths/path_queries.h"
#include <memory>
#include <vector>

using namespace classlib;

namespace {

class Dir : public LibTest {
protected:
    template <typename D = cHostDir> static std::unique_ptr<D> Open(const char *path, bool readOnly, bool force = false) {
        std::unique_ptr<D> d(new D);
        d->init();
        EXPECT_TRUE(d->open(path, readOnly, force)) << path << ": " << Reason(*d);
        return d;
    }
    template <typename D = cHostDir> static std::unique_ptr<D> Closed() {
        std::unique_ptr<D> d(new D);
        d->init();
        return d;
    }
    static std::string Reason(const cPath &p) { return p.infoFailureReason() ? p.infoFailureReason() : "<none>"; }
    static std::string Origin(const cPath &p) { return p.infoFailureOrigin() ? p.infoFailureOrigin() : "<none>"; }
    // Protection and comment from the parent's listing: a writable directory is locked
    // exclusively, so it cannot be locked to look.
    static ULONG ListedProtection(const char *dosPath) {
        InfoBlock fib;
        return examineViaParent(dosPath, fib.get()) ? ULONG(fib->fib_Protection) : 0xDEADBEEF;
    }
    static std::string ListedComment(const char *dosPath) {
        InfoBlock fib;
        return examineViaParent(dosPath, fib.get()) ? std::string(fib->fib_Comment) : "<none>";
    }
    static bool StartsWith(const std::string &s, const std::string &prefix) { return s.rfind(prefix, 0) == 0; }
    static std::vector<std::string> Names(const cDirEntryList &list) {
        std::vector<std::string> out;
        for (const EString *e = list.infoFirst(); e; e = e->next()) out.push_back(e->text());
        return out;
    }
};

TEST_F(Dir, OpeningCreatesForWritingAndTakesTheLockMode) {
    auto missing = Closed();
    EXPECT_FALSE(missing->open("Work:/d/", true, false));
    EXPECT_TRUE(StartsWith(Reason(*missing), "dir does not exist")) << Reason(*missing);
    EXPECT_EQ(Origin(*missing), "cHostDir.open()");
    EXPECT_FALSE(missing->isOpen());
    EXPECT_FALSE(std::filesystem::exists(H("d")));

    auto writer = Open("Work:/d/", false);
    EXPECT_TRUE(std::filesystem::is_directory(H("d")));
    EXPECT_RAISES(writer->open("Work:/d/", true, false), "EMU", "cHostDir.open(); a dir is already open");
    // A writable directory is held exclusively: no reader gets in, and no clone.
    auto reader = Closed();
    EXPECT_FALSE(reader->open("Work:/d/", true, false));
    EXPECT_TRUE(StartsWith(Reason(*reader), "error opening dir")) << Reason(*reader);
    EXPECT_EQ(writer->clone(true), nullptr);
    EXPECT_EQ(writer->clone(false), nullptr);
    writer->close();
    // Readers share.
    auto first = Open("Work:/d/", true);
    auto second = Open("Work:/d/", true);
    std::unique_ptr<cHostDir> clone(first->clone(false));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->infoReadOnly());
    EXPECT_EQ(Text(clone->getPath(false)), "Work:/d/");

    EXPECT_RAISES(missing->open("Work:/d", true, false), "EMU", "cHostDir.open(); dirPath is invalid");
    EXPECT_RAISES(missing->open(nullptr, true, false), "EMU", "cHostDir.open(); dirPath=NIL");
    EXPECT_RAISES(missing->close(), "EMU", "cHostDir.close(); dir not open");
    EXPECT_RAISES(missing->getAttributes(), "EMU", "cHostDir.getAttributes(); dir not open");
    EXPECT_RAISES(missing->makeEntryList(), "EMU", "cHostDir.makeEntryList(); dir not open");
    EXPECT_RAISES(first->setAttributes(0, 0), "EMU", "cHostDir.setAttributes(); dir opened in read only mode");
    EXPECT_RAISES(first->changeExtra(kComment, ExtraValue::Text("x")), "EMU", "cHostDir.changeExtra(); dir opened in read only mode");
}

TEST_F(Dir, ProtectionRemovedAtOpenComesBackAtClose) {
    std::filesystem::create_directories(H("r"));
    IDOS->SetProtection("Work:r", FIBF_READ);
    auto refused = Closed();
    EXPECT_FALSE(refused->open("Work:/r/", true, false));
    EXPECT_EQ(Reason(*refused), "dir is read protected");
    EXPECT_EQ(Protection("Work:r"), ULONG(FIBF_READ));
    auto forced = Open("Work:/r/", true, true);
    EXPECT_EQ(Protection("Work:r"), 0u);
    forced->close();
    EXPECT_EQ(Protection("Work:r"), ULONG(FIBF_READ));

    // A write-protected directory opens writable as it is, unless protection is removed.
    std::filesystem::create_directories(H("w"));
    IDOS->SetProtection("Work:w", FIBF_WRITE | FIBF_READ);
    auto kept = Open("Work:/w/", false, true);
    EXPECT_EQ(kept->removedProtection(), ULONG(FIBF_READ | FIBF_WRITE | FIBF_DELETE));
    // A bit changed in between is the caller's: readable stays, writable comes back.
    EXPECT_TRUE(kept->setAttributes(0, kReadable));
    EXPECT_EQ(kept->removedProtection(), ULONG(FIBF_WRITE | FIBF_DELETE));
    EXPECT_TRUE(kept->setAttributes(kReadable, kReadable));
    kept->close();
    EXPECT_EQ(Protection("Work:w"), ULONG(FIBF_WRITE | FIBF_DELETE));
    IDOS->SetProtection("Work:w", FIBF_WRITE);
    auto unforced = Open("Work:/w/", false, false);
    EXPECT_EQ(unforced->removedProtection(), 0u);
    EXPECT_EQ(unforced->getAttributes() & kWritable, 0u);
    // A mask of 0 writes the protection as it is.
    EXPECT_TRUE(unforced->setAttributes(0, 0));
    unforced->close();
    EXPECT_EQ(Protection("Work:w"), ULONG(FIBF_WRITE));
}

TEST_F(Dir, ChildrenAndParents) {
    std::filesystem::create_directories(H("a/b"));
    auto ro = Open("Work:/a/", true);
    EXPECT_FALSE(ro->openChild("missing/", false));
    EXPECT_TRUE(StartsWith(Reason(*ro), "dir does not exist")) << Reason(*ro);
    EXPECT_TRUE(ro->isOpen());
    EXPECT_EQ(Text(ro->getPath(false)), "Work:/a/");
    EXPECT_TRUE(ro->openChild("b/", false));
    EXPECT_EQ(Text(ro->getPath(false)), "Work:/a/b/");
    EXPECT_RAISES(ro->openChild("b", false), "EMU", "cHostDir.openChild(); relativePath is invalid");
    EXPECT_TRUE(ro->openParent(false));
    EXPECT_EQ(Text(ro->getPath(false)), "Work:/a/");
    EXPECT_TRUE(ro->openParent(false));
    EXPECT_EQ(Text(ro->getPath(false)), "Work:/");
    // The root has no parent: the object stays on it.
    EXPECT_FALSE(ro->openParent(false));
    EXPECT_EQ(Reason(*ro), "a device root has no parent");
    EXPECT_EQ(Text(ro->getPath(false)), "Work:/");
    ro->close();

    auto rw = Open("Work:/a/", false);
    EXPECT_TRUE(rw->openChild("made/", false));
    EXPECT_TRUE(std::filesystem::is_directory(H("a/made")));
    EXPECT_EQ(Text(rw->getName()), "made/");
    EXPECT_EQ(Text(rw->getSubPath()), "Work:/a/");
}

TEST_F(Dir, NamesAndMoves) {
    std::filesystem::create_directories(H("x"));
    std::filesystem::create_directories(H("into"));
    std::filesystem::create_directories(H("taken"));
    auto d = Open("Work:/x/", false);
    EXPECT_TRUE(d->setName("y"));
    EXPECT_EQ(Text(d->getPath(false)), "Work:/y/");
    EXPECT_TRUE(std::filesystem::is_directory(H("y")));
    EXPECT_FALSE(d->setName("taken/"));
    EXPECT_TRUE(StartsWith(Reason(*d), "error renaming host dir")) << Reason(*d);
    EXPECT_EQ(Origin(*d), "cHostDir.setName()");
    EXPECT_TRUE(d->isOpen());
    EXPECT_TRUE(d->setSubPath("Work:/into/"));
    EXPECT_EQ(Text(d->getPath(false)), "Work:/into/y/");
    EXPECT_TRUE(std::filesystem::is_directory(H("into/y")));
    // The lock is exclusive again after the move.
    auto reader = Closed();
    EXPECT_FALSE(reader->open("Work:/into/y/", true, false));
    EXPECT_RAISES(d->setName("a:b"), "EMU", "cHostDir.setName(); newDirName is invalid");
    EXPECT_RAISES(d->setSubPath("Work:into"), "EMU", "cHostDir.setSubPath(); path is invalid");
    d->close();
    auto ro = Open("Work:/into/", true);
    EXPECT_RAISES(ro->setName("z"), "EMU", "cHostDir.setName(); dir is readonly");
    EXPECT_RAISES(ro->setSubPath("Work:/"), "EMU", "cHostDir.setSubPath(); dir opened in read only mode");
}

TEST_F(Dir, ExtraDataGoesThroughTheCloseAndReopenPair) {
    std::filesystem::create_directories(H("d"));
    std::filesystem::create_directories(H("target"));
    IDOS->SetProtection("Work:d", 0x0F);
    auto d = Open("Work:/d/", false, true);
    EXPECT_TRUE(d->changeExtra(kComment, ExtraValue::Text(std::string(79, 'c').c_str())).success);
    // The platform takes 79 characters at most and says so.
    ExtraChange tooLong = d->changeExtra(kComment, ExtraValue::Text(std::string(100, 'd').c_str()));
    EXPECT_FALSE(tooLong.success);
    EXPECT_TRUE(StartsWith(Reason(*d), "error setting dir comment")) << Reason(*d);
    EXPECT_EQ(std::string(d->queryExtra(kComment).value.text), std::string(79, 'c'));
    EXPECT_TRUE(d->changeExtra(kOtherProtection, ExtraValue::Bits(0x40)).success);
    EXPECT_EQ(d->queryExtra(kOtherProtection).value.bits, 0x40u);
    EXPECT_EQ(d->queryExtra(kAnyLink).value.text, nullptr);
    EXPECT_EQ(d->infoLinkKind(), kNotALink);
    EXPECT_TRUE(d->changeExtra(PackCode("link"), ExtraValue::Text("Work:/target/")).unknown);
    EXPECT_FALSE(d->changeExtra(kHardLink, ExtraValue::Text("Work:/absent/")).success);
    EXPECT_EQ(Origin(*d), "cHostDir.changeExtra()");
    auto reader = Closed();
    EXPECT_FALSE(reader->open("Work:/d/", true, false)); // still exclusive
    d->close();
    EXPECT_EQ(Comment("Work:d"), std::string(79, 'c'));
    EXPECT_EQ(Protection("Work:d"), 0x4Du); // bits 0, 2, 3 as before the open; "ATTR" set 0x40 and cleared bit 1

    auto link = Open("Work:/d/", false, true);
    EXPECT_TRUE(link->changeExtra(kSoftLink, ExtraValue::Text("Work:/target/")).success);
    EXPECT_STREQ(link->queryExtra(kSoftLink).value.text, "Work:/target/");
    EXPECT_TRUE(link->changeExtra(kSoftLink, ExtraValue::Text("WORK:/TARGET/")).success); // nothing to do
    EXPECT_TRUE(link->changeExtra(kHardLink, ExtraValue()).success);                     // not a hard link
    EXPECT_EQ(link->infoLinkKind(), kSoftLinkKind);
    link->close();
    EXPECT_EQ(examinePath("Work:d", true).entryType, ST_SOFTLINK);
    EXPECT_EQ(examinePath("Work:d", false).entryType, ST_USERDIR);
}

TEST_F(Dir, ListingsNameDirectoriesWithASlash) {
    std::filesystem::create_directories(H("empty"));
    auto empty = Open("Work:/empty/", true);
    auto none = empty->makeEntryList();
    EXPECT_EQ(none->infoFirst(), nullptr);

    std::filesystem::create_directories(H("full/sub"));
    HostWrite(H("full/file"), "x");
    ASSERT_EQ(IDOS->MakeLink("Work:full/tosub", const_cast<char *>("Work:full/sub"), DOSTRUE), DOSTRUE);
    ASSERT_EQ(IDOS->MakeLink("Work:full/dangling", const_cast<char *>("Work:full/gone"), DOSTRUE), DOSTRUE);
    auto full = Open("Work:/full/", true);
    auto list = full->makeEntryList();
    EXPECT_EQ(Names(*list), (std::vector<std::string>{"dangling", "file", "sub/", "tosub/"}));
    // The root of a volume lists the same way.
    auto root = Open("Work:/", true);
    EXPECT_EQ(Names(*root->makeEntryList()), (std::vector<std::string>{"empty/", "full/"}));
}

TEST_F(Dir, CreatingDirectories) {
    auto d = Closed();
    EXPECT_TRUE(d->create("Work:/new/", false, false));
    EXPECT_TRUE(std::filesystem::is_directory(H("new")));
    d->close();
    EXPECT_FALSE(d->create("Work:/new/", true, false));
    EXPECT_FALSE(d->isOpen());
}

TEST_F(Dir, TheCachingDirectoryHoldsChangesUntilFlush) {
    std::filesystem::create_directories(H("d"));
    auto d = Open<cDir>("Work:/d/", false);
    EXPECT_EQ(d->infoSupport(), kTakesAttributes | kTakesExtra);
    EXPECT_TRUE(d->setAttributes(0, kDeletable));
    EXPECT_TRUE(d->changeExtra(kComment, ExtraValue::Text("held")).success);
    EXPECT_STREQ(d->queryExtra(kComment).value.text, "held");
    EXPECT_EQ(ListedProtection("Work:d"), 0u);
    EXPECT_EQ(ListedComment("Work:d"), "");
    d->flush();
    EXPECT_EQ(ListedProtection("Work:d"), ULONG(FIBF_DELETE));
    EXPECT_EQ(ListedComment("Work:d"), "held");
    cHostExtra other;
    other.changeExtra(kComment, ExtraValue::Text("at close"));
    EXPECT_TRUE(d->setExtra(&other));
    d->close();
    EXPECT_EQ(Comment("Work:d"), "at close");

    // A read-only directory sees what another program changed at its next flush.
    auto ro = Open<cDir>("Work:/d/", true);
    IDOS->SetComment("Work:d", "changed");
    EXPECT_STREQ(ro->queryExtra(kComment).value.text, "at close");
    ro->flush();
    EXPECT_STREQ(ro->queryExtra(kComment).value.text, "changed");
    EXPECT_RAISES(ro->setAttributes(0, 0), "EMU", "cDir.setAttributes(); dir opened in read only mode");
    ro->close();

    // The device's answer is remembered: refusals on Work: now stay unknown to its objects.
    tavro::SetVolumeQuirks("Work", tavro::kRefusesProtection);
    auto again = Open<cDir>("Work:/d/", false);
    EXPECT_EQ(again->infoSupport(), kTakesAttributes | kTakesExtra);
    again->close();
    tavro::SetVolumeQuirks("Work", 0);

    // A device that refuses protection: known from its probe, refused up front.
    ASSERT_TRUE(tavro::AddDosVolume("Other", host_ + "-other"));
    tavro::SetVolumeQuirks("Other", tavro::kRefusesProtection);
    auto e = Open<cDir>("Other:/e/", false);
    EXPECT_EQ(e->infoSupport(), 0);
    EXPECT_FALSE(e->setAttributes(0, kWritable));
    EXPECT_EQ(Reason(*e), "not supported by disk");
    EXPECT_EQ(Origin(*e), "cDir.setAttributes()");
    EXPECT_EQ(e->getAttributes() & kWritable, ULONG(kWritable));
    e->close();
    tavro::RemoveDosVolume("Other");
    std::filesystem::remove_all(host_ + "-other");
}

} // namespace
