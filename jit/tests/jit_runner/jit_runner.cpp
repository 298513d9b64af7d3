// The JIT side of the reference harness: runs a case file through mirabel.library and
// prints the final state in the reference runner's format.
//
//   mirabel-jit CASE [--flags N[,N...]] [--entry ADDRESS]
//
// It boots the platform, maps the harness's fixed areas, registers the code as a
// segment (with the given segment flags), makes a context, loads the case's initial
// state and enters it. With several segment flags the case runs once for each, from
// fresh areas, each state after a remark "# flags N". When the run reaches the sentinel the exit status is 0; when it
// stops anywhere else (an exit code, or an address the JIT leaves to its caller) the
// state is printed all the same, a remark says where and why, and the status is 1.
// Setup failures have status 2.
#include "fp_constants.h"
#include <harness_format.h>
#include <interfaces/mirabel.h>
#include <jit_calls.h>
#include <mirabel/layout.h>
#include <proto/exec.h>
#include <tavro/host.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <vector>

// The setup steps run in order of cost: options, then the case file, then the fixed mappings, and
// the platform is booted only once all three have succeeded. IExec stays null until main stores
// what Boot returns. The case is kept in memory, so for every flags value the areas are rebuilt
// from it and the registers are copied afresh from the header before Run enters the code. Results
// and remarks go to standard output and setup errors to standard error, and the exit status is the
// worst one met.
struct ExecIFace *IExec = nullptr;

namespace {

struct Area {
    ULONG address;
    ULONG size;
};
// The order counts: PrintState picks entries 1 and 2, data then stack, as the printed format wants
// them. Mapping, clearing and unmapping walk the whole table.
constexpr Area kAreas[] = {{HARNESS_CODE, HARNESS_CODE_SIZE},
                           {HARNESS_DATA, HARNESS_DATA_SIZE},
                           {HARNESS_STACK, HARNESS_STACK_SIZE},
                           {HARNESS_SENTINEL, HARNESS_SENTINEL_SIZE}};

// Returns the setup status so that a caller can write "return Fail(...)". The two last calls in
// main drop the value, because status is already 2 there.
int Fail(const char *what, const std::string &detail = "") {
    fprintf(stderr, "mirabel-jit: %s%s%s\n", what, detail.empty() ? "" : ": ", detail.c_str());
    return 2;
}

// Every false return leaves a message in error. The sizes in the header are checked against the
// areas before the vectors are resized, and ResetAreas relies on that bound.
bool ReadCase(const char *path, HarnessCaseHeader &header, std::vector<UBYTE> &code, std::vector<UBYTE> &data,
              std::string &error) {
    FILE *f = fopen(path, "rb");
    if (!f) {
        error = std::string(path) + ": " + strerror(errno);
        return false;
    }
    bool ok = fread(&header, sizeof header, 1, f) == 1;
    if (ok && (header.magic != HARNESS_CASE_MAGIC || header.version != HARNESS_CASE_VERSION)) {
        error = "not a case file of this version";
        ok = false;
    } else if (ok && (header.code_size > HARNESS_CODE_SIZE || header.data_size > HARNESS_DATA_SIZE)) {
        error = "code or data larger than its area";
        ok = false;
    } else if (ok) {
        code.resize(header.code_size);
        data.resize(header.data_size);
        // fread returns 0 for an item of size 0, which would look like a short file, so an empty
        // code or data block is not read at all.
        ok = (code.empty() || fread(code.data(), code.size(), 1, f) == 1) &&
             (data.empty() || fread(data.data(), data.size(), 1, f) == 1);
        if (!ok) error = "cut short";
    } else {
        error = "cut short";
    }
    fclose(f);
    return ok;
}

bool MapAreas(std::string &error) {
    for (const Area &area : kAreas) {
        void *want = reinterpret_cast<void *>(area.address);
        // An address already in use makes this fail rather than replace the mapping there. A
        // kernel that does not know the flag takes the address as a hint and may map elsewhere, so
        // the result is compared with the wanted address and a misplaced mapping is given back
        // below.
        void *got = mmap(want, area.size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED_NOREPLACE, -1, 0);
        if (got != want) {
            char text[80];
            snprintf(text, sizeof text, "cannot map %08lX: %s", static_cast<unsigned long>(area.address),
                     got == MAP_FAILED ? strerror(errno) : "taken");
            error = text;
            if (got != MAP_FAILED) munmap(got, area.size);
            return false;
        }
    }
    return true;
}

// Fresh areas for a run: the case's code and data, zeros elsewhere.
void ResetAreas(const std::vector<UBYTE> &code, const std::vector<UBYTE> &data) {
    for (const Area &area : kAreas) memset(reinterpret_cast<void *>(area.address), 0, area.size);
    // ReadCase has limited both sizes, so neither copy runs past its area.
    memcpy(reinterpret_cast<void *>(HARNESS_CODE), code.data(), code.size());
    memcpy(reinterpret_cast<void *>(HARNESS_DATA), data.data(), data.size());
}

void UnmapAreas() {
    for (const Area &area : kAreas) munmap(reinterpret_cast<void *>(area.address), area.size);
}

void PrintMemory(const Area &area) {
    const auto *p = reinterpret_cast<const UBYTE *>(area.address);
    // The areas printed are 0x10000 bytes long, 2048 whole lines of 32, so the inner loops never
    // read past the end.
    for (ULONG off = 0; off < area.size; off += HARNESS_MEM_LINE_BYTES) {
        bool zero = true;
        for (ULONG i = 0; i < HARNESS_MEM_LINE_BYTES && zero; i++) zero = p[off + i] == 0;
        if (zero) continue;
        printf("MEM %08lX ", static_cast<unsigned long>(area.address + off));
        for (ULONG i = 0; i < HARNESS_MEM_LINE_BYTES; i++) printf("%02X", p[off + i]);
        printf("\n");
    }
}

void PrintState(const ULONG *d, const ULONG *a, UBYTE ccr, const double *fp) {
    for (int i = 0; i < 8; i++) printf("D%d %08lX\n", i, static_cast<unsigned long>(d[i]));
    for (int i = 0; i < 8; i++) printf("A%d %08lX\n", i, static_cast<unsigned long>(a[i]));
    printf("CCR %02X\n", ccr & 0x1F);
    for (int i = 0; i < 8; i++) {
        // The bits are copied, not converted: 1.0 prints as 3FF0000000000000.
        unsigned long long bits;
        memcpy(&bits, &fp[i], 8);
        printf("FP%d %016llX\n", i, bits);
    }
    PrintMemory(kAreas[1]);
    PrintMemory(kAreas[2]);
    printf("END\n");
}

// An empty flags list does not outlast parsing: ParseOptions puts in a single 0, so there is at
// least one run.
struct Options {
    const char *casePath = nullptr;
    std::vector<ULONG> flags;
    ULONG entry = HARNESS_CODE;
};

// Base 0 takes C notation: "0x10" is 16 and "010" is 8. It fails only when no digit was read; what
// follows the number is left at *end for the caller to judge.
bool ParseNumber(const char *text, const char **end, ULONG &value) {
    char *stop = nullptr;
    value = strtoul(text, &stop, 0);
    *end = stop;
    return stop != text;
}

bool ParseOptions(int argc, char **argv, Options &options) {
    for (int i = 1; i < argc; i++) {
        std::string arg = argv[i];
        if (arg == "--flags" && i + 1 < argc) {
            const char *p = argv[++i];
            // For "1,4" the first pass stores 1 and steps over the comma, the second stores 4 and
            // stops at the terminator. "1," fails, since no digit follows the comma.
            for (;;) {
                ULONG value;
                if (!ParseNumber(p, &p, value)) return false;
                options.flags.push_back(value);
                if (*p == 0) break;
                if (*p++ != ',') return false;
            }
        } else if (arg == "--entry" && i + 1 < argc) {
            const char *end;
            if (!ParseNumber(argv[++i], &end, options.entry) || *end) return false;
        } else if (!options.casePath && arg[0] != '-') {
            options.casePath = argv[i];
        } else {
            // Reached by an unknown option, an option whose value is missing, and a second case
            // path.
            return false;
        }
    }
    if (options.flags.empty()) options.flags.push_back(0);
    return options.casePath != nullptr;
}

// Enters the case once and reports how the run ended.
int Run(JITIFace *jit, const HarnessCaseHeader &header, const Options &options) {
    // Working copies: the entry call gets pointers to them, while the header keeps the initial
    // state for the next flags value.
    ULONG d[8], a[8];
    double fp[8];
    memcpy(d, header.state.d, sizeof d);
    memcpy(a, header.state.a, sizeof a);
    for (int i = 0; i < 8; i++) {
        // The high word comes first in the case: 0x3FF00000 and 0 join to the bits of 1.0.
        unsigned long long bits = (static_cast<unsigned long long>(header.state.fp[i][0]) << 32) | header.state.fp[i][1];
        memcpy(&fp[i], &bits, 8);
    }
    UBYTE ccr = UBYTE(header.state.ccr & 0x1F);
    static double constants[kFPConstantBytes / 8];
    FillFPConstants(constants);

    JITContext *context = jit->JITCreateContext();
    if (!context) return Fail("no context");
    JITEnterResult r{};
    // Exit code 7 comes after a long run of backward branches: go on at the branch.
    for (ULONG pc = options.entry;; pc = r.r14) {
        JITEnterCall(reinterpret_cast<void (*)()>(jit->JITEnter.fn), 0, pc, context, d, a, fp, &ccr, constants, &r);
        // A nonzero r18 is an address left to the caller; with r18 zero, r11 holds an exit code.
        // Going round again passes the same context and register arrays, so the case continues
        // from its current state.
        if (r.r18 || r.r11 != JITEXIT_BREATHE) break;
    }
    jit->JITDeleteContext(context);

    int status = 0;
    // This sets the status but does not cut the report short: the exit remark and the state still
    // follow.
    if (r.lostGprs || r.lostFprs || r.lostCr) {
        printf("# host registers not given back: r %08lX f %08lX cr %08lX\n", static_cast<unsigned long>(r.lostGprs),
               static_cast<unsigned long>(r.lostFprs), static_cast<unsigned long>(r.lostCr));
        status = 1;
    }
    // Three endings: r18 zero is an exit code, r18 at the sentinel is success and prints no
    // remark, and any other address is where the run stopped.
    if (r.r18 == 0) {
        printf("# exit code %lu at %08lX", static_cast<unsigned long>(r.r11), static_cast<unsigned long>(r.r14 + 2));
        if (r.r11 == JITEXIT_TRAP) printf(" vector %lu", static_cast<unsigned long>(r.r10));
        printf("\n");
        status = 1;
    } else if (r.r18 != HARNESS_SENTINEL) {
        printf("# stopped at %08lX (not translated)\n", static_cast<unsigned long>(r.r18));
        status = 1;
    }
    PrintState(d, a, ccr, fp);
    return status;
}

} // namespace

int main(int argc, char **argv) {
    Options options;
    if (!ParseOptions(argc, argv, options))
        return Fail("usage: mirabel-jit CASE [--flags N[,N...]] [--entry ADDRESS]");
    HarnessCaseHeader header;
    std::vector<UBYTE> code, data;
    std::string error;
    if (!ReadCase(options.casePath, header, code, data, error)) return Fail("bad case file", error);
    if (!MapAreas(error)) return Fail("fixed areas", error);

    const char *root = getenv("TAVRO_ROOT");
    tavro::BootOptions boot;
    // An empty TAVRO_ROOT counts as unset.
    boot.root = root && *root ? root : MIRABEL_SYSTEM_TREE;
    IExec = tavro::Boot(boot);
    // Starts as a setup failure and becomes 0 only once the interface is there, so both else
    // branches below need only print.
    int status = 2;
    if (Library *lib = IExec->OpenLibrary(MIRABELNAME, MIRABEL_VERSION)) {
        if (auto *jit = reinterpret_cast<JITIFace *>(IExec->GetInterface(lib, "main", 1, nullptr))) {
            status = 0;
            for (ULONG flags : options.flags) {
                ResetAreas(code, data);
                if (options.flags.size() > 1) printf("# flags %lu\n", static_cast<unsigned long>(flags));
                // The segment covers just the case's code bytes, so the sentinel page lies outside
                // it. It is removed after the run so that the next flags value registers the same
                // range anew.
                jit->JITAddSegment(HARNESS_CODE, header.code_size, flags);
                const int one = Run(jit, header, options);
                jit->JITRemSegment(HARNESS_CODE, 0);
                // Keeps the worst result: runs ending 0, 1, 0 give 1.
                if (one > status) status = one;
            }
            IExec->DropInterface(reinterpret_cast<Interface *>(jit));
        } else {
            Fail("mirabel.library has no main interface");
        }
        IExec->CloseLibrary(lib);
    } else {
        Fail("cannot open mirabel.library");
    }
    fflush(stdout);
    UnmapAreas();
    return status;
}
