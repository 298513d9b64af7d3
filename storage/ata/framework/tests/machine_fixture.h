// Disk driver tests on a machine description: the cards and their drives come from
// description lines (as a user's machine does), and a FAT image made by Debian's tools
// goes through BlockCopy from the shell to a unit and back, checked on the host.
#include "driver_fixture.h"
#include <ata/ata_regs.h>
#include <machine/machine_description.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <sys/stat.h>

namespace ata_test {

class MachineDriverTest : public DriverTest {
protected:
    static void InstallDriver(const char *file, const char *device) {
        DriverTest::SetUpTestSuite();
        tavro::testing::InstallModule(file, (std::string("Devs/") + device).c_str());
        tavro::testing::InstallModule(BLOCKCOPY_PROGRAM_FILE, "C/BlockCopy");
        IExec->CloseLibrary(IExec->OpenLibrary("dos.library", 36));
    }
    void SetUp() override {
        DriverTest::SetUp();
        dos_ = IExec->OpenLibrary("dos.library", 36);
        ASSERT_NE(dos_, nullptr);
        IDOS = reinterpret_cast<DOSIFace *>(IExec->GetInterface(dos_, "main", 1, nullptr));
        root_ = tavro::testing::TreeRoot();
        mkdir((root_ + "/disks").c_str(), 0755);
    }
    void TearDown() override {
        DropMachine();
        IExec->DropInterface(reinterpret_cast<Interface *>(IDOS));
        IExec->CloseLibrary(dos_);
        DriverTest::TearDown();
    }
    // The machine of the description `lines`, with the named disk files made empty first.
    void Machine(const std::string &lines, const std::vector<std::string> &blanks, ULONG bytes) {
        for (const std::string &name : blanks)
            ASSERT_EQ(Host("truncate -s " + std::to_string(bytes) + " " + root_ + "/" + name), "");
        std::ofstream(root_ + "/Machine.cards") << lines;
        MachineReport report = LoadMachineDescription(root_ + "/Machine.cards");
        ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    }
    // A FAT image of `blocks` blocks goes by BlockCopy to `unit` (whose drive's file is
    // `disk`) and back: the drive's file holds it, and the copy read back passes fsck.fat
    // and holds the note.
    void ExpectFatRoundTrip(ULONG unit, const std::string &disk, ULONG blocks, const std::string &note) {
        SCOPED_TRACE("unit " + std::to_string(unit));
        std::string image = MakeFatImage(root_, "fat.img", blocks, note);
        std::vector<UBYTE> want = FileBytes(image);
        std::string unitArg = std::string(device_) + " " + std::to_string(unit);
        ASSERT_EQ(RunBlockCopy(root_, unitArg + " FROM=SYS:fat.img", said_), RETURN_OK) << said_;
        std::vector<UBYTE> held = FileBytes(root_ + "/" + disk);
        ASSERT_GE(held.size(), want.size());
        EXPECT_TRUE(std::equal(want.begin(), want.end(), held.begin())) << "the disk's own file holds the image";
        ASSERT_EQ(RunBlockCopy(root_, unitArg + " TO=SYS:back.img", said_), RETURN_OK) << said_;
        ASSERT_EQ(Host("truncate -s " + std::to_string(want.size()) + " " + root_ + "/back.img"), "");
        EXPECT_EQ(Host("fsck.fat -n " + root_ + "/back.img >/dev/null && mtype -i " + root_ + "/back.img ::/NOTE.TXT"),
                  note);
    }
    Library *dos_ = nullptr;
    std::string root_, said_;
};

// Reads on two ports at once: where in the log of the card `model` port 0's command and
// control blocks (BARs 0 and 1) were last reached (an interrupt server may read both
// ports' bus masters whatever runs), and where port 1's command register (BAR 2) was
// first written.
struct Overlap {
    long port0Last = -1, port1Command = -1;
};

inline Overlap SideBySide(const std::string &model, IOStdReq *port0, IOStdReq *port1, UBYTE *a, UBYTE *b, ULONG bytes) {
    TakeLog();
    for (auto [io, buf] : {std::pair{port0, a}, std::pair{port1, b}}) {
        io->io_Command = CMD_READ;
        io->io_Data = buf;
        io->io_Length = bytes;
        io->io_Offset = 0;
        io->io_Flags = 0;
        IExec->SendIO(reinterpret_cast<IORequest *>(io));
    }
    EXPECT_EQ(IExec->WaitIO(reinterpret_cast<IORequest *>(port0)), 0);
    EXPECT_EQ(IExec->WaitIO(reinterpret_cast<IORequest *>(port1)), 0);
    std::vector<LogEntry> log = TakeLog();
    Overlap o;
    for (size_t i = 0; i < log.size(); i++) {
        const LogEntry &e = log[i];
        if (e.model != model || (e.kind != LogEntry::Kind::Read && e.kind != LogEntry::Kind::Write)) continue;
        if (e.window == 0 || e.window == 1) o.port0Last = long(i);
        if (o.port1Command < 0 && e.kind == LogEntry::Kind::Write && e.window == 2 && e.offset == ATA_REG_COMMAND)
            o.port1Command = long(i);
    }
    return o;
}

} // namespace ata_test
