// Deleting by path, and copying an open file with its metadata in passes of 51,200 bytes.
#include "lib_fixture.h"
#include "../procedures/file_procedures.h"
#include "../host/host_file.h"
#include <memory>
#include <vector>

using namespace classlib;

namespace {

class DeleteCopy : public LibTest {
protected:
    static std::unique_ptr<cHostFile> Open(const char *path, bool readOnly) {
        std::unique_ptr<cHostFile> f(new cHostFile);
        f->init(0);
        EXPECT_TRUE(f->open(path, readOnly, false, false)) << path;
        return f;
    }
};

std::vector<LONG> *gReads = nullptr;
LONG (*gRealRead)(DOSIFace *, BPTR, APTR, LONG) = nullptr;
LONG CountingRead(DOSIFace *self, BPTR fh, APTR buf, LONG len) {
    if (gReads) gReads->push_back(len);
    return gRealRead(self, fh, buf, len);
}

TEST_F(DeleteCopy, DeleteChecksTheKindAndProtection) {
    EXPECT_FALSE(cPath::Delete("Work:/missing", false, false));
    EXPECT_FALSE(cPath::Delete("Work:/missing", true, true));
    EXPECT_RAISES(cPath::Delete(nullptr, false, false), "EPU", "cPath; Delete(); path=NIL");

    std::filesystem::create_directories(H("dir"));
    EXPECT_FALSE(cPath::Delete("Work:/dir", false, false)); // a file path names no directory
    EXPECT_TRUE(std::filesystem::exists(H("dir")));
    EXPECT_TRUE(cPath::Delete("Work:/dir/", false, false));
    EXPECT_FALSE(std::filesystem::exists(H("dir")));

    HostWrite(H("kept"), "k");
    IDOS->SetProtection("Work:kept", FIBF_DELETE);
    EXPECT_FALSE(cPath::Delete("Work:/kept", false, false));
    EXPECT_TRUE(std::filesystem::exists(H("kept")));
    EXPECT_TRUE(cPath::Delete("Work:/kept", true, false));
    EXPECT_FALSE(std::filesystem::exists(H("kept")));

    // Through a soft link only the link goes; its target keeps its protection.
    HostWrite(H("target"), "t");
    IDOS->SetProtection("Work:target", FIBF_DELETE | FIBF_ARCHIVE);
    ASSERT_EQ(IDOS->MakeLink("Work:link", const_cast<char *>("Work:target"), DOSTRUE), DOSTRUE);
    EXPECT_TRUE(cPath::Delete("Work:/link", true, false));
    EXPECT_FALSE(std::filesystem::is_symlink(H("link")));
    EXPECT_EQ(Protection("Work:target"), ULONG(FIBF_DELETE | FIBF_ARCHIVE));

    // A refused delete leaves the protection it found.
    std::filesystem::create_directories(H("full"));
    HostWrite(H("full/inside"), "i");
    IDOS->SetProtection("Work:full", FIBF_DELETE | FIBF_SCRIPT);
    EXPECT_FALSE(cPath::Delete("Work:/full/", true, false));
    EXPECT_EQ(IDOS->IoErr(), ERROR_DIRECTORY_NOT_EMPTY);
    EXPECT_EQ(Protection("Work:full"), ULONG(FIBF_DELETE | FIBF_SCRIPT));
}

TEST_F(DeleteCopy, AnEmptyFileCopiesWithItsMetadata) {
    HostWrite(H("empty"), "");
    IDOS->SetProtection("Work:empty", FIBF_ARCHIVE | FIBF_WRITE | 0x100);
    IDOS->SetComment("Work:empty", "a comment");
    DateStamp date = DateStampOf(1000000);
    IDOS->SetFileDate("Work:empty", &date);
    auto source = Open("Work:/empty", true);
    std::unique_ptr<cHostFile> copy(source->makeCopy("Work:/copy"));
    ASSERT_NE(copy, nullptr) << (source->infoFailureReason() ? source->infoFailureReason() : "");
    EXPECT_STREQ(copy->className(), "cHostFile");
    EXPECT_EQ(copy->getSize(), 0);
    EXPECT_FALSE(copy->infoReadOnly());
    EXPECT_EQ(copy->getTime(), 1000000);
    copy->close();
    EXPECT_EQ(std::filesystem::file_size(H("copy")), 0u);
    EXPECT_EQ(Protection("Work:copy"), ULONG(FIBF_ARCHIVE | FIBF_WRITE | 0x100));
    EXPECT_EQ(Comment("Work:copy"), "a comment");
}

TEST_F(DeleteCopy, AnExistingDestinationIsLeftAsItWas) {
    HostWrite(H("src"), "source");
    HostWrite(H("dst"), "destination");
    auto source = Open("Work:/src", true);
    EXPECT_EQ(source->makeCopy("Work:/dst"), nullptr);
    EXPECT_STREQ(source->infoFailureOrigin(), "cBaseFile.makeCopy()");
    EXPECT_STREQ(source->infoFailureReason(), "destination file already exists");
    EXPECT_EQ(HostRead(H("dst")), "destination");
    EXPECT_RAISES(source->makeCopy(nullptr), "EMU", "cBaseFile.makeCopy(); path=NILA");
}

TEST_F(DeleteCopy, ALargeFileCopiesInTwoPasses) {
    std::string bytes(51201, '\0');
    for (size_t i = 0; i < bytes.size(); i++) bytes[i] = char(i * 7 + i / 251);
    HostWrite(H("big"), bytes);
    auto source = Open("Work:/big", true);
    source->setPosition(1234);
    std::vector<LONG> reads;
    gReads = &reads;
    gRealRead = reinterpret_cast<decltype(gRealRead)>(
        IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(6), reinterpret_cast<APTR>(CountingRead)));
    std::unique_ptr<cHostFile> copy(source->makeCopy("Work:/big2"));
    IExec->SetMethod(reinterpret_cast<Interface *>(IDOS), IFACE_SLOT_OFFSET(6), reinterpret_cast<APTR>(gRealRead));
    gReads = nullptr;
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(reads, (std::vector<LONG>{51200, 1}));
    EXPECT_EQ(source->getPosition(false), 1234);
    EXPECT_EQ(copy->getPosition(false), 1234);
    copy->close();
    EXPECT_EQ(HostRead(H("big2")), bytes);
}

TEST_F(DeleteCopy, CtrlCLeavesNoPartialCopy) {
    HostWrite(H("big"), std::string(51201, 'b'));
    auto source = Open("Work:/big", true);
    source->setPosition(7);
    IExec->Signal(IExec->FindTask(nullptr), SIGBREAKF_CTRL_C);
    EXPECT_RAISES(source->makeCopy("Work:/half"), "BRK", "Ctrl-C received");
    EXPECT_FALSE(std::filesystem::exists(H("half")));
    EXPECT_EQ(source->getPosition(false), 7);
    EXPECT_EQ(IExec->SetSignal(0, 0) & SIGBREAKF_CTRL_C, 0u); // the copy took the break
}

TEST_F(DeleteCopy, AnFtpDestinationIsReplacedAndTakesWhatItCan) {
    ASSERT_TRUE(tavro::AddDosVolume("FTP", H("ftp-root")));
    tavro::SetVolumeQuirks("FTP", tavro::kRemoteStyle | tavro::kRefusesProtection | tavro::kRefusesDates);
    HostWrite(H("ftp-root/dst"), "an older copy");
    HostWrite(H("src"), "fresh");
    IDOS->SetComment("Work:src", "not for ftp");
    auto source = Open("Work:/src", true);
    std::unique_ptr<cHostFile> copy(source->makeCopy("FTP:/dst"));
    ASSERT_NE(copy, nullptr) << (source->infoFailureReason() ? source->infoFailureReason() : "");
    copy->close();
    EXPECT_EQ(HostRead(H("ftp-root/dst")), "fresh");
    EXPECT_EQ(Comment("FTP:dst"), "");
    tavro::SetVolumeQuirks("FTP", 0);
    tavro::RemoveDosVolume("FTP");
}

TEST_F(DeleteCopy, ARefusedMetadataCopyLeavesNoCopy) {
    HostWrite(H("src"), "data");
    IDOS->SetComment("Work:src", "a comment");
    auto source = Open("Work:/src", true);
    tavro::SetVolumeQuirks("Work", tavro::kRefusesComments);
    EXPECT_EQ(source->makeCopy("Work:/dst"), nullptr);
    tavro::SetVolumeQuirks("Work", 0);
    EXPECT_STREQ(source->infoFailureOrigin(), "cBaseFile.makeCopy()");
    EXPECT_EQ(std::string(source->infoFailureReason()).rfind("error setting file comment", 0), 0u);
    EXPECT_FALSE(std::filesystem::exists(H("dst")));
}

} // namespace
