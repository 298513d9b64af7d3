// Speed of dos.library's name work, each figure beside a reference measured in the same run:
// - MatchPattern of #? then a#? K times then b (K = 300) against 2K + 10 letters a, beside
//   comparing every byte of the pattern with every byte of the text once (the work a
//   matcher in time of pattern times text cannot do with less);
// - creating files in a drawer of 10,000, per file, beside the same in a drawer of 1,000;
// - a Lock of a name that is not there in each of those drawers;
// - the shell's Copy ALL, List ALL and Delete ALL of a chain of drawers 1,000 deep (a file
//   on each level), per level, beside the same for a chain 100 deep.
#include <tavro/bench_tree.h>
#include <dos/dostags.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <tavro/library_interface.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

struct ExecIFace *IExec = nullptr;
struct DOSIFace *IDOS = nullptr;

namespace {

using Clock = std::chrono::steady_clock;

double MillisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median of the rounds, after one that is not counted (the emulator translates code
// the first time it runs).
template <typename Work> double MedianMillis(int rounds, Work work) {
    work();
    std::vector<double> times;
    for (int r = 0; r < rounds; r++) {
        const auto start = Clock::now();
        work();
        times.push_back(MillisSince(start));
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const char *what, double value, const char *unit, const char *reference, double refValue) {
    std::printf("%-34s %10.3f %s   %-26s %10.3f %s   ratio %6.2f\n", what, value, unit, reference, refValue, unit,
                value / refValue);
}

volatile unsigned long gSink;

void Patterns(int rounds) {
    constexpr int K = 300;
    std::string pattern = "#?";
    for (int i = 0; i < K; i++) pattern += "a#?";
    pattern += "b";
    const std::string text(2 * K + 10, 'a');
    std::vector<char> parsed(2 * pattern.size() + 2);
    if (IDOS->ParsePattern(pattern.c_str(), parsed.data(), LONG(parsed.size())) != 1) {
        std::fprintf(stderr, "dos_bench: the pattern does not parse\n");
        std::exit(1);
    }
    LONG answer = 1;
    const double match = MedianMillis(rounds, [&] { answer = IDOS->MatchPattern(parsed.data(), text.c_str()); });
    const double scan = MedianMillis(rounds, [&] {
        unsigned long same = 0;
        for (char p : pattern)
            for (char t : text) same += p == t;
        gSink = same;
    });
    if (answer) std::fprintf(stderr, "dos_bench: the pattern matched a text without b\n");
    Report("MatchPattern, K = 300", match, "ms", "pattern x text compares", scan);
}

// Makes count empty files in a fresh drawer; milliseconds per file.
double CreateFiles(const std::string &drawer, int count) {
    BPTR lock = IDOS->CreateDir(drawer.c_str());
    if (!lock) {
        std::fprintf(stderr, "dos_bench: cannot make %s (%ld)\n", drawer.c_str(), long(IDOS->IoErr()));
        std::exit(1);
    }
    IDOS->UnLock(lock);
    const auto start = Clock::now();
    for (int i = 0; i < count; i++) {
        const std::string name = drawer + "/file" + std::to_string(i);
        BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
        if (!fh) {
            std::fprintf(stderr, "dos_bench: cannot make %s (%ld)\n", name.c_str(), long(IDOS->IoErr()));
            std::exit(1);
        }
        IDOS->Close(fh);
    }
    return MillisSince(start) / count;
}

// Microseconds per Lock of a name that is not in the drawer.
double LockMissing(const std::string &drawer, int rounds) {
    const std::string name = drawer + "/not-there";
    constexpr int kLocks = 200;
    return MedianMillis(rounds, [&] {
               for (int i = 0; i < kLocks; i++)
                   if (BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK)) IDOS->UnLock(lock);
           }) *
           1000 / kLocks;
}

// A chain of `depth` drawers "d" below a new drawer top, a small file on each level.
void MakeChain(const std::string &top, int depth) {
    BPTR lock = IDOS->CreateDir(top.c_str());
    const BPTR old = lock ? IDOS->CurrentDir(lock) : 0;
    for (int i = 0; lock && i < depth; i++) {
        if (BPTR fh = IDOS->Open("f", MODE_NEWFILE)) {
            IDOS->Write(fh, "level", 5);
            IDOS->Close(fh);
        }
        BPTR next = IDOS->CreateDir("d");
        if (next) IDOS->UnLock(IDOS->CurrentDir(next));
        lock = next;
    }
    if (!lock) {
        std::fprintf(stderr, "dos_bench: cannot make the chain %s (%ld)\n", top.c_str(), long(IDOS->IoErr()));
        std::exit(1);
    }
    IDOS->UnLock(IDOS->CurrentDir(old));
}

void Shell(const std::string &line) {
    BPTR nil = IDOS->Open("NIL:", MODE_NEWFILE);
    const LONG rc = IDOS->SystemTags(line.c_str(), SYS_Output, ULONG(nil), SYS_Input, 0, TAG_DONE);
    IDOS->Close(nil);
    if (rc != 0) {
        std::fprintf(stderr, "dos_bench: \"%s\" answered %ld\n", line.c_str(), long(rc));
        std::exit(1);
    }
}

// Milliseconds per level for Copy ALL, List ALL and Delete ALL of a chain that deep.
double DeepTreeWalks(int depth) {
    const std::string top = "RAM:chain" + std::to_string(depth), copy = top + "-copy";
    MakeChain(top, depth);
    const auto start = Clock::now();
    Shell("Copy " + top + " " + copy + " ALL QUIET");
    Shell("List " + copy + " ALL");
    Shell("Delete " + copy + " ALL QUIET");
    const double perLevel = MillisSince(start) / depth;
    Shell("Delete " + top + " ALL QUIET");
    return perLevel;
}

} // namespace

int main(int argc, char **argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 5;
    if (rounds < 1) {
        std::fprintf(stderr, "usage: dos_bench [ROUNDS]\n");
        return 1;
    }
    IExec = tavro::BootInBenchTree("dos_bench");
    if (!IExec) return 1;
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    IDOS = dos.get();
    if (!IDOS) {
        std::fprintf(stderr, "dos_bench: no dos.library\n");
        return 1;
    }
    std::printf("dos.library, %d rounds\n", rounds);
    Patterns(rounds);
    const double small = CreateFiles("RAM:thousand", 1000), large = CreateFiles("RAM:tenthousand", 10000);
    Report("create a file, 10,000 in a drawer", large, "ms", "1,000 in a drawer", small);
    Report("Lock a missing name, 10,000", LockMissing("RAM:tenthousand", rounds), "us", "1,000 in a drawer",
           LockMissing("RAM:thousand", rounds));
    const double shallow = DeepTreeWalks(100), deep = DeepTreeWalks(1000);
    Report("Copy+List+Delete ALL, 1,000 deep", deep, "ms", "100 deep, per level", shallow);
    dos.close();
    return 0;
}
