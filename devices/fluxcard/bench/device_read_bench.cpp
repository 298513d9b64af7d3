// The floppy device path against the drive it serves: a whole 1.44 MB disk (row 3, a
// pattern image) read through fluxcard.device opened by name, the MK4 card model and the
// flux of its disk, track by track with CMD_READ, beside a real drive's 5 tracks a second
// (one revolution a track at 300 rpm). Prints tracks per second, how many times a real
// drive that is, and whether every byte came back.
//
//   fluxcard_device_read_bench [virtual]   (virtual: on the virtual clock, which jumps to
//                                           the next event while every task waits)
#include <tavro/bench_tree.h>
#include <proto/exec.h>
#include <devices/trackdisk.h>
#include <dos/var.h>
#include <interfaces/dos.h>
#include <tavro/host.h>
#include <tavro/hw.h>
#include <tavro/library_interface.h>
#include <fluxcard_chip.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The exec interface used throughout this program; it stays null until Boot returns it, so nothing
// may call through it earlier.
struct ExecIFace *IExec = nullptr;

namespace {

constexpr int kRow = 3, kTracks = 160;
// 18 sectors of 512 bytes are 9,216 bytes a track, and 160 such tracks make 1,474,560 bytes.
constexpr ULONG kTrackBytes = 18 * 512;
constexpr double kDriveTracksPerSecond = 5.0;

// A linear congruential generator with a fixed seed, so every run reads the same disk. The bytes
// come from bits 16 to 23, because the lowest bits of such a generator repeat after very few
// steps.
std::vector<uint8_t> Pattern(size_t n) {
    std::vector<uint8_t> v(n);
    uint32_t seed = 20261228;
    for (auto &b : v) {
        seed = seed * 1103515245u + 12345u;
        b = uint8_t(seed >> 16);
    }
    return v;
}

// Counts the processor time of all the process's threads, not just the caller's.
double ProcessorSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

int main(int argc, char **argv) {
    const bool virtualClock = argc > 1 && std::strcmp(argv[1], "virtual") == 0;
    if (argc > 2 || (argc == 2 && !virtualClock)) {
        std::fprintf(stderr, "usage: fluxcard_device_read_bench [virtual]\n");
        return 1;
    }
    const std::string root = tavro::MakeBenchTree("fluxcard_device_read_bench");
    if (root.empty()) return 1;
    // The device has to lie in Devs before OpenDevice looks it up by name.
    std::filesystem::create_directories(root + "/Devs");
    std::filesystem::copy_file(FLUXCARD_DEVICE_FILE, root + "/Devs/fluxcard.device");
    tavro::BootOptions options;
    options.root = root.c_str();
    options.virtualClock = virtualClock;
    IExec = tavro::Boot(options);
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    // Two 3.5-inch drives with change lines.
    if (!dos || dos->SetVar("fluxcard.prefs", "1 1 12 12 0 0 1 1", -1, GVF_GLOBAL_ONLY) != DOSTRUE) {
        std::fprintf(stderr, "fluxcard_device_read_bench: no dos.library\n");
        return 1;
    }
    fluxcard::FluxCardChip card("fluxcard", fluxcard::CardVariant::MK4, fluxcard::FluxCardChip::Placement{0, 12, 0, 0});
    const std::vector<uint8_t> image = Pattern(size_t(kTracks) * kTrackBytes);
    auto disk = std::make_unique<fluxcard::FluxDisk>();
    std::string error;
    if (!disk->FromImage(kRow, image, true, error)) {
        std::fprintf(stderr, "fluxcard_device_read_bench: %s\n", error.c_str());
        return 1;
    }
    // The card owns the disk from here on and disk is empty; image stays behind for the comparison
    // at the end.
    card.InsertDisk(0, std::move(disk));
    MsgPort *port = IExec->CreateMsgPort();
    auto *io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port, sizeof(IOStdReq)));
    // The flags argument carries the format row, so the unit is opened for the same row the disk
    // was made with.
    if (IExec->OpenDevice("fluxcard.device", 0, reinterpret_cast<IORequest *>(io), kRow) != 0) {
        std::fprintf(stderr, "fluxcard_device_read_bench: fluxcard.device unit 0 does not open\n");
        return 1;
    }
    // Starts out as zeros, so a track that is never delivered shows up as a difference from the
    // pattern.
    std::vector<uint8_t> read(image.size());
    int failed = 0;
    const auto start = std::chrono::steady_clock::now();
    // The system's own clock is read beside the wall clock because the two part company on the
    // virtual clock, which jumps over idle time.
    const UQUAD clockStart = tavro::ClockMicros();
    ULONG firstTrackReads = 0, firstTrackWrites = 0;
    double firstTrackSeconds = 0, firstTrackProcessor = 0;
    // The card's register accesses for the first track, from the frame's log, kept for it alone.
    tavro::hw::SetAccessLog(true);
    // Throws away what was logged before, so the counts hold only the first track's accesses.
    tavro::hw::TakeLog();
    const double processorStart = ProcessorSeconds();
    for (int t = 0; t < kTracks; t++) {
        // Reached once, after track 0 and before track 1. Logging is switched off here so that its
        // cost does not weigh on the other 159 tracks.
        if (t == 1) {
            tavro::hw::SetAccessLog(false);
            firstTrackSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            firstTrackProcessor = ProcessorSeconds() - processorStart;
            for (const tavro::hw::LogEntry &e : tavro::hw::TakeLog()) {
                // One log entry can stand for several equal accesses, so the repeats are added up
                // rather than the entries counted.
                if (e.kind == tavro::hw::LogEntry::Kind::Read) firstTrackReads += e.repeat;
                if (e.kind == tavro::hw::LogEntry::Kind::Write) firstTrackWrites += e.repeat;
            }
        }
        // The one request is used for every track, and its fields are filled in afresh each time.
        // Track t starts at t times 9,216, so the last one, 159, is read from 1,465,344.
        io->io_Command = CMD_READ;
        io->io_Data = read.data() + size_t(t) * kTrackBytes;
        io->io_Length = kTrackBytes;
        io->io_Offset = ULONG(t) * kTrackBytes;
        // A failed read is counted and the loop goes on, so the times still cover all 160
        // requests.
        if (IExec->DoIO(reinterpret_cast<IORequest *>(io)) != 0) failed++;
    }
    // The times are taken before the motor is switched off and the device closed, which are no
    // part of reading.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double processor = ProcessorSeconds() - processorStart;
    const double systemSeconds = double(tavro::ClockMicros() - clockStart) / 1e6;
    io->io_Command = TD_MOTOR;
    // For TD_MOTOR the length is the wanted state, and 0 turns the motor off.
    io->io_Length = 0;
    IExec->DoIO(reinterpret_cast<IORequest *>(io));
    IExec->CloseDevice(reinterpret_cast<IORequest *>(io));
    const bool same = read == image;
    std::printf("1.44 MB disk, %d tracks through fluxcard.device on the %s clock\n", kTracks,
                virtualClock ? "virtual" : "real-time");
    std::printf("real drive (reference)    %7.1f tracks/s\n", kDriveTracksPerSecond);
    // The speed goes by the wall clock in both modes: 160 tracks in 32 s would be 5.0 tracks/s,
    // 200 ms a track and 1.00x.
    std::printf("device, card model, flux  %7.1f tracks/s  (%.2f s on the wall, %.2f s of processor time, %.2f s of "
                "system time, %.0f ms a track)  %.2fx a real drive\n",
                kTracks / seconds, seconds, processor, systemSeconds, 1000.0 * seconds / kTracks,
                kTracks / seconds / kDriveTracksPerSecond);
    std::printf("the first track took %lu register reads and %lu register writes of the card (logged: %.0f ms on "
                "the wall, %.0f ms of processor time)\n",
                static_cast<unsigned long>(firstTrackReads), static_cast<unsigned long>(firstTrackWrites),
                1000.0 * firstTrackSeconds, 1000.0 * firstTrackProcessor);
    if (failed || !same) std::printf("%d reads failed; the data %s\n", failed, same ? "match" : "DIFFER");
    std::filesystem::remove_all(root);
    // The exit status depends on the data alone: 1 when a read failed or a byte differs, however
    // fast or slow the run was.
    return failed || !same ? 1 : 0;
}
