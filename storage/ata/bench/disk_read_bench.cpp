// Sequential reads of a 64 MiB disk image through sii0680ata.device, it8212ata.device (PIO)
// and lsi8xxscsi.device opened by name (each driver against its chip model: a SiI0680 card
// and an IT8212 card with an ATA disk each, a 53C8xx adapter with a SCSI disk, all on the
// image file), beside reading the same file
// directly in the same request sizes, measured in the same run. Prints MiB/s of each and
// each driver's share of the direct figure.
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <exec/execbase.h>
#include <tavro/host.h>
#include <ata/ata_disk.h>
#include <devices/trackdisk.h>
#include <sii0680/sii0680_card.h>
#include <ata/pci_ide_card.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <scsi/scsi_target.h>
#include <chrono>
#include <ctime>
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

double ProcessorSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

ExecBase *Base() { return reinterpret_cast<ExecBase *>(IExec->Data.LibBase); }

struct Figures {
    double seconds = 0; // the 64 MiB through the device, 0 when it does not open
    double processor = 0; // processor time of the same
    double switches = 0;  // task switches a request (the processor handed to another task)
    double queued = 0;  // one request that touches no drive
    ULONG reads = 0, writes = 0, dmas = 0, interrupts = 0; // of the chip for one more read request
};

// Reads the whole image through unit 0 of the device in requests of the given size.
Figures ReadThrough(const char *device, ULONG request, ULONG &bad) {
    Figures f;
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    if (IExec->OpenDevice(device, 0, reinterpret_cast<IORequest *>(io), 0) != 0) {
        std::fprintf(stderr, "ata_disk_read_bench: %s unit 0 does not open\n", device);
        bad++;
        return f;
    }
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {AVT_Contiguous, TRUE}, {AVT_Alignment, 4096},
                            {AVT_PhysicalAlignment, 4096}, {TAG_DONE, 0}};
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVecTagList(request, tags));
    const double processorStart = ProcessorSeconds();
    const ULONG dispatchesStart = Base()->DispCount;
    f.seconds = Seconds([&] {
        for (ULONG at = 0; at < kImageBytes; at += request) {
            io->io_Command = CMD_READ;
            io->io_Data = buffer;
            io->io_Length = request;
            io->io_Offset = at;
            if (IExec->DoIO(reinterpret_cast<IORequest *>(io)) != 0) bad++;
        }
    });
    f.processor = ProcessorSeconds() - processorStart;
    f.switches = double(Base()->DispCount - dispatchesStart) / (kImageBytes / request);
    // The blocks start with their MiB number: a spot check of what arrived last.
    const ULONG last = kImageBytes / (1 << 20) - 1;
    if (std::memcmp(buffer + request - 512, &last, sizeof last) != 0) bad++;
    // What one more request costs the chip: its register reads and writes, DMA moves and
    // interrupt line changes, from the frame's log.
    SetAccessLog(true);
    TakeLog();
    io->io_Command = CMD_READ;
    io->io_Offset = 0;
    IExec->DoIO(reinterpret_cast<IORequest *>(io));
    SetAccessLog(false);
    for (const LogEntry &e : TakeLog()) {
        if (e.kind == LogEntry::Kind::Read) f.reads += e.repeat;
        if (e.kind == LogEntry::Kind::Write) f.writes += e.repeat;
        if (e.kind == LogEntry::Kind::DmaRead || e.kind == LogEntry::Kind::DmaWrite) f.dmas++;
        if (e.kind == LogEntry::Kind::Interrupt) f.interrupts++;
    }
    DriveGeometry geometry{};
    const int trips = 2000;
    f.queued = Seconds([&] {
        for (int i = 0; i < trips; i++) {
            io->io_Command = TD_GETGEOMETRY;
            io->io_Data = &geometry;
            io->io_Length = sizeof geometry;
            IExec->DoIO(reinterpret_cast<IORequest *>(io));
        }
    }) / trips;
    IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    IExec->FreeVec(buffer);
    IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io));
    IExec->DeleteMsgPort(port);
    return f;
}

} // namespace

int main(int argc, char **argv) {
    const ULONG request = argc > 1 ? ULONG(std::atol(argv[1])) * 1024 : 128 * 1024;
    if (request == 0 || request % 512 || kImageBytes % request) {
        std::fprintf(stderr, "usage: ata_disk_read_bench [REQUEST_KIB] (a power of two up to 65536)\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("ata_disk_read_bench");
    if (root.empty()) return 1;
    std::filesystem::create_directories(root + "/Devs");
    std::filesystem::create_directories(root + "/Libs");
    std::filesystem::copy_file(SII0680ATA_FILE, root + "/Devs/sii0680ata.device");
    std::filesystem::copy_file(IT8212ATA_FILE, root + "/Devs/it8212ata.device");
    std::filesystem::copy_file(LSI8XXSCSI_FILE, root + "/Devs/lsi8xxscsi.device");
    std::filesystem::copy_file(NONVOLATILE_FILE, root + "/Libs/nonvolatile.library");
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
    PciIdeCard pio("it8212", *FindIdePersonality("it8212"), PciIdeCard::Placement{0, 5, 0, 0});
    {
        auto pioImage = DiskImage::OpenFile(image, 512, true, &error);
        if (!pioImage) {
            std::fprintf(stderr, "ata_disk_read_bench: %s\n", error.c_str());
            return 1;
        }
        auto pioDrive = std::make_unique<AtaDisk>(d, std::move(pioImage));
        pioDrive->busyMicros = busyMicros;
        pio.Attach(0, 0, std::move(pioDrive));
    }
    Lsi53c8xx adapter("lsi", Lsi53c8xx::Placement{0, 6, 0, 0});
    {
        auto scsiImage = DiskImage::OpenFile(image, 512, true, &error);
        if (!scsiImage) {
            std::fprintf(stderr, "ata_disk_read_bench: %s\n", error.c_str());
            return 1;
        }
        auto target = std::make_unique<ScsiTarget>(ScsiTarget::Kind::Disk, ScsiTarget::Identity());
        target->InsertMedium(std::move(scsiImage));
        adapter.Attach(0, std::move(target));
    }
    ULONG bad = 0;
    // ATA_BENCH_ONLY: the one device to measure (its file name), for profiling one driver.
    const char *only = getenv("ATA_BENCH_ONLY");
    auto measure = [&](const char *device) {
        return only && std::strcmp(only, device) != 0 ? Figures() : ReadThrough(device, request, bad);
    };
    Figures ata = measure("sii0680ata.device");
    Figures byPio = measure("it8212ata.device");
    Figures scsi = measure("lsi8xxscsi.device");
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
    std::printf("image file fread (reference) %8.1f MiB/s  (%.3f s)\n", mib / file, file);
    const struct {
        const char *name;
        const Figures &f;
    } rows[] = {{"sii0680ata.device CMD_READ", ata},
                    {"it8212ata.device CMD_READ", byPio},
                    {"lsi8xxscsi.device CMD_READ", scsi}};
    for (const auto &row : rows) {
        if (!row.f.seconds) continue;
        const double requests = kImageBytes / request;
        std::printf("%-28s %8.1f MiB/s  (%.3f s)  %5.1f %% of direct; %.0f us a request (%.0f us of processor "
                    "time), %.0f us a queued one\n",
                    row.name, mib / row.f.seconds, row.f.seconds, 100.0 * file / row.f.seconds,
                    1e6 * row.f.seconds / requests, 1e6 * row.f.processor / requests, 1e6 * row.f.queued);
        std::printf("%-28s a request: %lu register reads, %lu writes, %lu DMA moves, %lu interrupt changes, "
                    "%.1f task switches\n",
                    "", static_cast<unsigned long>(row.f.reads), static_cast<unsigned long>(row.f.writes),
                    static_cast<unsigned long>(row.f.dmas), static_cast<unsigned long>(row.f.interrupts),
                    row.f.switches);
    }
    if (bad) std::printf("%lu requests failed\n", static_cast<unsigned long>(bad));
    std::filesystem::remove_all(root);
    return bad ? 1 : 0;
}
