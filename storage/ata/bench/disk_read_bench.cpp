// Sequential reads of a 64 MiB disk image through sii0680ata.device opened by name (the
// driver against a SiI0680 card model with a disk model on the image file), beside reading
// the same file directly in the same request sizes, measured in the same run. Prints
// MiB/s of each and the driver's share of the direct figure.
#include <proto/exec.h>
#include <tavro/host.h>
#include <ata/ata_disk.h>
#include <devices/trackdisk.h>
#include <sii0680/sii0680_card.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;

namespace {

using namespace tavro::hw;
constexpr ULONG kImageBytes = 64u << 20;

template <typename Work> double Seconds(Work work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv) {
    const ULONG request = argc > 1 ? ULONG(std::atol(argv[1])) * 1024 : 128 * 1024;
    if (request == 0 || request % 512 || kImageBytes % request) {
        std::fprintf(stderr, "usage: ata_disk_read_bench [REQUEST_KIB] (a power of two up to 65536)\n");
        return 1;
    }
    std::string root = (std::filesystem::temp_directory_path() / "tavro-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        std::perror("ata_disk_read_bench: temporary tree");
        return 1;
    }
    std::filesystem::create_directories(root + "/Devs");
    std::filesystem::copy_file(SII0680ATA_FILE, root + "/Devs/sii0680ata.device");
    const std::string image = root + "/disk.img";
    {
        std::ofstream out(image, std::ios::binary);
        std::vector<char> chunk(1 << 20);
        for (ULONG i = 0; i < kImageBytes / chunk.size(); i++) {
            for (size_t b = 0; b < chunk.size(); b += 512) std::memcpy(&chunk[b], &i, sizeof i);
            out.write(chunk.data(), std::streamsize(chunk.size()));
        }
    }
    tavro::BootOptions options;
    options.root = root.c_str();
    IExec = tavro::Boot(options);
    std::string error;
    auto disk = DiskImage::OpenFile(image, 512, true, &error);
    if (!disk) {
        std::fprintf(stderr, "ata_disk_read_bench: %s\n", error.c_str());
        return 1;
    }
    DriveDescription d;
    d.sectors = disk->Blocks();
    Sii0680Card card("sii0680", Sii0680Card::Placement{0, 4, 0, 0});
    auto drive = std::make_unique<AtaDisk>(d, std::move(disk));
    // ATA_BENCH_BUSY: the drive model's busy time after a command, in microseconds.
    if (const char *busy = getenv("ATA_BENCH_BUSY")) drive->busyMicros = ULONG(atol(busy));
    const ULONG busyMicros = drive->busyMicros;
    card.Attach(0, 0, std::move(drive));
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    if (IExec->OpenDevice("sii0680ata.device", 0, reinterpret_cast<IORequest *>(io), 0) != 0) {
        std::fprintf(stderr, "ata_disk_read_bench: sii0680ata.device unit 0 does not open\n");
        return 1;
    }
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Alignment, 4096},
                            {AVT_PhysicalAlignment, 4096}, {TAG_DONE, 0}};
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVecTagList(request, tags));
    ULONG bad = 0;
    double driver = Seconds([&] {
        for (ULONG at = 0; at < kImageBytes; at += request) {
            io->io_Command = CMD_READ;
            io->io_Data = buffer;
            io->io_Length = request;
            io->io_Offset = at;
            if (IExec->DoIO(reinterpret_cast<IORequest *>(io)) != 0) bad++;
        }
    });
    // The round trip of a queued request that touches no drive, for the cost per command.
    DriveGeometry geometry{};
    const int trips = 2000;
    double queued = Seconds([&] {
        for (int i = 0; i < trips; i++) {
            io->io_Command = TD_GETGEOMETRY;
            io->io_Data = &geometry;
            io->io_Length = sizeof geometry;
            IExec->DoIO(reinterpret_cast<IORequest *>(io));
        }
    });
    std::vector<char> direct(request);
    FILE *f = std::fopen(image.c_str(), "rb");
    double file = Seconds([&] {
        for (ULONG at = 0; at < kImageBytes; at += request)
            if (std::fread(direct.data(), 1, request, f) != request) bad++;
    });
    std::fclose(f);
    const double mib = double(kImageBytes) / (1 << 20);
    std::printf("64 MiB in %lu KiB requests, drive busy %lu us a command\n", static_cast<unsigned long>(request / 1024),
                static_cast<unsigned long>(busyMicros));
    std::printf("sii0680ata.device CMD_READ   %8.1f MiB/s  (%.2f s)\n", mib / driver, driver);
    std::printf("image file fread (reference) %8.1f MiB/s  (%.2f s)\n", mib / file, file);
    std::printf("driver / direct              %8.1f %%\n", 100.0 * file / driver);
    std::printf("per read request %.0f us; a queued request without the drive %.0f us\n",
                1e6 * driver / (kImageBytes / request), 1e6 * queued / trips);
    if (bad) std::printf("%lu requests failed\n", static_cast<unsigned long>(bad));
    IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    std::filesystem::remove_all(root);
    return bad ? 1 : 0;
}
