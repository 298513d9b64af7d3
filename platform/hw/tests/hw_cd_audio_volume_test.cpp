// The CD file system's stand-in over a CD drive model: the audio tracks of the disc in the
// drive as files of a volume that is as read-only and as large as the disc, reached as a
// user reaches it, through the shell and dos's calls.
#include <hw_fixture.h>
#include <opened_library.h>
#include <cdfs/cd_audio_volume.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <scsi/audio_disc.h>
#include <dos/dos.h>
#include <interfaces/dos.h>
#include <tavro/dos_host.h>
#include <tavro/host.h>
#include <filesystem>
#include <memory>
#include <string>

using namespace tavro::hw;
using tavro::testing::OpenedLibrary;

namespace {

// A disc of `audio` tracks of these CD frames (2352 bytes each, a rising pattern) and a data
// track of `dataBlocks`.
std::shared_ptr<AudioDisc> Disc(std::initializer_list<ULONG> audio, ULONG dataBlocks) {
    auto disc = std::make_shared<AudioDisc>();
    for (ULONG frames : audio) {
        std::vector<UBYTE> bytes(size_t(frames) * AudioDisc::kBytesPerFrame);
        for (size_t i = 0; i < bytes.size(); i++) bytes[i] = UBYTE(i * 7);
        disc->AddAudio(std::move(bytes));
    }
    if (dataBlocks) disc->AddData(dataBlocks);
    return disc;
}

class CdAudioVolume : public tavro::testing::HardwareTest {
protected:
    void SetUp() override {
        HardwareTest::SetUp();
        // The device's start-up record stays for the run, as a mounted device's does.
        allowLeaks_ = true;
        adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0}, Lsi53c8xx::Options{0x000F, 0x26});
        ScsiBusTarget *target = adapter_->Attach(2, Lsi53c8xx::CdDrive());
        ASSERT_NE(target, nullptr);
        drive_ = &target->Target();
        folder_ = tavro::testing::TreeRoot() + "/cdfs";
    }
    void TearDown() override {
        // The device goes with the test: an empty drive, then out of the DOS list.
        tavro::ChangeDisk("CD7", "", "");
        DosList *dl = dos_.iface->LockDosList(LDF_WRITE | LDF_DEVICES);
        dl = dos_.iface->FindDosEntry(dl, "CD7", LDF_DEVICES);
        if (dl) dos_.iface->RemDosEntry(dl);
        dos_.iface->UnLockDosList(LDF_WRITE | LDF_DEVICES);
        if (dl) dos_.iface->FreeDosEntry(dl);
        drive_ = nullptr;
        adapter_.reset();
        HardwareTest::TearDown();
    }
    // Info of the volume in CD7: as the state, blocks, blocks used and bytes per block.
    std::vector<LONG> Info() {
        std::vector<LONG> got;
        BPTR lock = dos_.iface->Lock("CD7:", SHARED_LOCK);
        EXPECT_NE(lock, BPTR(0));
        if (!lock) return got;
        auto *id = static_cast<InfoData *>(dos_.iface->AllocDosObject(DOS_INFODATA, nullptr));
        if (dos_.iface->Info(lock, id))
            got = {id->id_DiskState, id->id_NumBlocks, id->id_NumBlocksUsed, id->id_BytesPerBlock};
        dos_.iface->FreeDosObject(DOS_INFODATA, id);
        dos_.iface->UnLock(lock);
        return got;
    }
    OpenedLibrary<DOSIFace> dos_{"dos.library", 36};
    std::unique_ptr<Lsi53c8xx> adapter_;
    ScsiTarget *drive_ = nullptr;
    std::string folder_;
};

TEST_F(CdAudioVolume, NothingOnTheDiscCanBeChanged) {
    drive_->InsertAudioDisc(Disc({75, 150}, 0));
    ASSERT_TRUE(MountCdAudioVolume(*drive_, "CD7", "lsi8xxscsi.device", 2, folder_));
    const auto track1 = std::filesystem::file_size(folder_ + "/Track01");
    EXPECT_EQ(track1, 54u + 75 * 2352) << "an AIFF file of the track's frames";
    // The shell's commands as a user types them: each fails.
    for (const char *line : {"Echo >CD7:written.txt hello", "Echo >>CD7:Track01 more", "Delete CD7:Track01",
                             "Copy CD7:Track01 CD7:Track09"}) {
        SCOPED_TRACE(line);
        EXPECT_NE(tavro::RunShellLine(line), 0);
    }
    // dos's own calls answer the platform's write-protected error.
    DOSIFace *dos = dos_.iface;
    struct Call {
        const char *what;
        bool (*refused)(DOSIFace *);
    } calls[] = {
        {"Open new", [](DOSIFace *d) { return d->Open("CD7:new", MODE_NEWFILE) == 0; }},
        {"Write", [](DOSIFace *d) {
             BPTR fh = d->Open("CD7:Track02", MODE_OLDFILE);
             const bool refused = fh && d->Write(fh, "w", 1) == -1;
             const LONG error = d->IoErr();
             if (fh) d->Close(fh);
             d->SetIoErr(error);
             return refused;
         }},
        {"Open read-write of a new file", [](DOSIFace *d) { return d->Open("CD7:new", MODE_READWRITE) == 0; }},
        {"DeleteFile", [](DOSIFace *d) { return d->DeleteFile("CD7:Track02") == DOSFALSE; }},
        {"Rename", [](DOSIFace *d) { return d->Rename("CD7:Track02", "CD7:Track03") == DOSFALSE; }},
        {"CreateDir", [](DOSIFace *d) { return d->CreateDir("CD7:Drawer") == 0; }},
        {"SetComment", [](DOSIFace *d) { return d->SetComment("CD7:Track02", "note") == DOSFALSE; }},
        {"SetProtection", [](DOSIFace *d) { return d->SetProtection("CD7:Track02", 0) == DOSFALSE; }},
        {"Relabel", [](DOSIFace *d) { return d->Relabel("CD7:", "Other") == DOSFALSE; }},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(c.refused(dos));
        EXPECT_EQ(dos->IoErr(), ERROR_DISK_WRITE_PROTECTED);
    }
    // A key cannot lift what the medium itself is.
    EXPECT_EQ(dos->WriteProtect("CD7:", FALSE, 0), DOSFALSE);
    EXPECT_EQ(std::filesystem::file_size(folder_ + "/Track01"), track1);
    EXPECT_TRUE(std::filesystem::exists(folder_ + "/Track02"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/written.txt"));
    EXPECT_FALSE(std::filesystem::exists(folder_ + "/Track09"));
    BPTR fh = dos->Open("CD7:Track01", MODE_OLDFILE);
    EXPECT_NE(fh, BPTR(0)) << "reading goes on";
    if (fh) dos->Close(fh);
}

// The volume's size is the disc's: its sectors to the lead-out (audio frames and data
// blocks alike) in 2048-byte blocks, all in use; another disc brings its own.
TEST_F(CdAudioVolume, TheVolumeIsAsLargeAsTheDisc) {
    drive_->InsertAudioDisc(Disc({75, 150}, 500));
    ASSERT_TRUE(MountCdAudioVolume(*drive_, "CD7", "lsi8xxscsi.device", 2, folder_));
    EXPECT_EQ(Info(), (std::vector<LONG>{ID_WRITE_PROTECTED, 75 + 150 + 500, 75 + 150 + 500, 2048}));
    drive_->InsertAudioDisc(Disc({4500}, 0));
    EXPECT_EQ(Info(), (std::vector<LONG>{ID_WRITE_PROTECTED, 4500, 4500, 2048}));
    // A file counts its blocks in the disc's block size.
    BPTR lock = dos_.iface->Lock("CD7:Track01", SHARED_LOCK);
    ASSERT_NE(lock, BPTR(0));
    auto *fib = static_cast<FileInfoBlock *>(dos_.iface->AllocDosObject(DOS_FIB, nullptr));
    ASSERT_EQ(dos_.iface->Examine(lock, fib), DOSTRUE);
    EXPECT_EQ(fib->fib_Size, 54 + 4500 * 2352);
    EXPECT_EQ(fib->fib_NumBlocks, (54 + 4500 * 2352 + 2047) / 2048);
    dos_.iface->FreeDosObject(DOS_FIB, fib);
    dos_.iface->UnLock(lock);
}

} // namespace
