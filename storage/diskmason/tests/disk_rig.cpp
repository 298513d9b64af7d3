/*
 * Puts the engine's device layer into the test process and supplies the drives it works on. The
 * suite opens dos.library once; each test then starts from a cleared gDm with its own work area,
 * registry and device lists, all released again in TearDown. Disk and CD images are made by host
 * commands run through HostRun, where an empty result means a quiet command succeeded. A test
 * attaches its drives to a card first and calls StartDriver afterwards.
 */
#include "disk_rig.h"
#include "../engine/registry.h"
#include "../devices/device_lists.h"
#include <cstdio>
#include <fstream>
#include <sys/stat.h>

using namespace tavro::hw;

struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

std::string HostRun(const std::string &command) {
    FILE *pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return "(did not start)";
    std::string out;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    int status = pclose(pipe);
    // The status is the raw one from pclose, not the exit code: on Linux a command that exits with
    // 1 reads "(failed 256: ...)".
    return status == 0 ? out : "(failed " + std::to_string(status) + ": " + out + ")";
}

void DiskRig::SetUpTestSuite() {
    DriverTest::SetUpTestSuite();
    DOSBase = reinterpret_cast<DosLibrary *>(IExec->OpenLibrary("dos.library", 0));
    ASSERT_NE(DOSBase, nullptr);
    IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(&DOSBase->dl_lib, "main", 1, nullptr));
}

void DiskRig::SetUp() {
    DriverTest::SetUp();
    gDm = DmEngine{};
    // The engine's read buffer, as its start-up makes it.
    gDm.workArea = IExec->AllocVec(DM_WORK_AREA_SIZE, MEMF_SHARED | MEMF_CLEAR);
    ASSERT_TRUE(gDm.workArea);
    ASSERT_TRUE(dm_registry_setup());
    ASSERT_TRUE(dm_devlists_build());
}

void DiskRig::TearDown() {
    tavro::FailAllocationAfter(-1);
    // Open devices are closed while the registry and the lists still exist, and the read buffer
    // goes last.
    dm_devlist_close_all();
    dm_registry_release();
    dm_devlists_release();
    IExec->FreeVec(gDm.workArea);
    gDm.workArea = nullptr;
    DriverTest::TearDown();
}

std::unique_ptr<AtaDisk> DiskRig::FatDisk(const std::string &name, ULONG sectors) {
    std::string image = Scratch(name), note = Scratch(name + ".txt");
    std::ofstream(note) << "on " << name << "\n";
    // mkfs.fat -C will not overwrite a file, hence the rm. It counts in 1024-byte blocks, so 20160
    // sectors are passed as 10080.
    EXPECT_EQ(HostRun("rm -f " + image + " && mkfs.fat -C -n DISK " + image + " " + std::to_string(sectors / 2) +
                      " >/dev/null && mcopy -i " + image + " " + note + " ::/NOTE.TXT"),
              "");
    std::string error;
    auto file = DiskImage::OpenFile(image, 512, false, &error);
    EXPECT_TRUE(file) << error;
    DriveDescription d;
    d.model = "TAVRO FAT DISK";
    d.firmware = "2.5";
    // EXPECT does not stop the function when the image fails to open, so a null file has to be
    // allowed for here.
    d.sectors = file ? file->Blocks() : 0;
    return std::make_unique<AtaDisk>(d, std::move(file));
}

AtapiDrive &DiskRig::CdDrive(Sii0680Card &card, int channel, int position) {
    DriveDescription d;
    d.packet = true;
    d.model = "TAVRO CD DRIVE";
    d.removable = true;
    auto drive = std::make_unique<AtapiDrive>(d);
    // Taken before the move, since drive is null afterwards and the card holds the object.
    AtapiDrive &ref = *drive;
    card.Attach(channel, position, std::move(drive));
    return ref;
}

void DiskRig::InsertIso(AtapiDrive &drive) {
    std::string dir = Scratch("iso"), iso = Scratch("disc.iso");
    mkdir(dir.c_str(), 0755);
    std::ofstream(dir + "/README.TXT") << "on the disc\n";
    ASSERT_EQ(HostRun("genisoimage -quiet -V TAVRODISC -o " + iso + " " + dir), "");
    std::string error;
    auto image = DiskImage::OpenFile(iso, 2048, true, &error);
    ASSERT_TRUE(image) << error;
    drive.Target().InsertMedium(std::move(image));
}

void DiskRig::StartDriver() {
    if (Loaded()) return;
    IOStdReq *io = Request();
    Open(io, 0, 0x10000);
}
