// The kernel's debug output, alerts, processor information and unique IDs.
#include "kernel.h"
#include "../core/tagwalk.h"
#include "../core/format.h"
#include <tavro/host.h>
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/auxv.h>

namespace tavro {
namespace {

// Guards the capture buffer, the output switches and the log file. DebugPrintF, VDebugPrintF,
// Alert and KernelLog all end in DebugWrite, which takes this lock once per message, so messages
// from different threads do not mix. It is not recursive: nothing that runs while it is held may
// log.
std::mutex gLogLock;
std::string gCaptured;
bool gCapture = false;
bool gToStderr = false;
FILE *gLogFile = nullptr;
// The alert counters and the ID counter are atomic because they are touched without gLogLock.
std::atomic<unsigned long> gAlerts{0};
std::atomic<ULONG> gLastAlert{0};
std::atomic<ULONG> gNextId{1};

// The vector unit is the emulated processor's own: code that trusts the answer runs
// vector instructions, which a processor without the unit stops with an illegal instruction.
ULONG HostVectorUnit() {
    constexpr unsigned long kHasAltiVec = 0x10000000; // PPC_FEATURE_HAS_ALTIVEC
    return (getauxval(AT_HWCAP) & kHasAltiVec) ? VECTORTYPE_ALTIVEC : VECTORTYPE_NONE;
}

// The processor that GetCPUInfo reports. SetCPU and the environment can replace model and vector;
// the other two keep these values. No lock guards it.
struct CpuSettings {
    ULONG model = CPUTYPE_PPC7447;
    ULONG vector = HostVectorUnit();
    ULONG cacheLine = 32;
    ULONG pageSize = 4096;
} gCpu;

// Reads TAVRO_DEBUG once, on the first call. The caller must hold gLogLock, since the done flag is
// a plain static.
void OpenLogTarget() {
    static bool done = false;
    if (done) return;
    // Set before the attempt, so a file that cannot be opened is reported once and not tried again
    // at every message.
    done = true;
    // TAVRO_DEBUG: unset = kept silent, "stderr" or "1" = standard error, else a file name.
    const char *target = getenv("TAVRO_DEBUG");
    if (!target || !*target) return;
    if (!strcmp(target, "stderr") || !strcmp(target, "1")) {
        gToStderr = true;
    } else if (!(gLogFile = fopen(target, "a"))) {
        // Goes straight to stderr: KernelLog would come back to DebugWrite and wait for the lock
        // this thread already holds.
        fprintf(stderr, "tavro: cannot write the debug log to \"%s\" (TAVRO_DEBUG): %s; going on without it\n", target,
                strerror(errno));
    }
}

void VDebugPrintF(ExecIFace *, CONST_STRPTR fmt, const ULONG *args);

void DebugPrintF(ExecIFace *self, CONST_STRPTR fmt, ...) {
    // The platform's formatter reads its arguments as an array of 32-bit words; take as
    // many as the format uses (more than the array holds read as 0).
    ULONG args[64] = {};
    ULONG count = FormatArgCount(fmt);
    va_list ap;
    va_start(ap, fmt);
    // Each argument is fetched as one 32-bit word, so the format must not expect anything wider.
    for (ULONG i = 0; i < count && i < 64; i++) args[i] = va_arg(ap, ULONG);
    va_end(ap);
    VDebugPrintF(self, fmt, args);
}

void VDebugPrintF(ExecIFace *self, CONST_STRPTR fmt, const ULONG *args) {
    char buf[4096];
    self->SNPrintfVec(buf, sizeof buf, fmt, args);
    // The text is measured up to its first zero byte, so a zero character put in by the format
    // ends the message there.
    DebugWrite(buf, strlen(buf));
}

// Records the alert and returns, even for a dead-end code. The top bit only picks the word in the
// log: 0x80000001 reads "dead end", 0x00000001 "recoverable".
void Alert(ExecIFace *, ULONG code) {
    gAlerts++;
    gLastAlert = code;
    gSysBase->LastAlert[0] = LONG(code);
    KernelLog("Alert %08lx (%s)\n", (unsigned long)code, (code & 0x80000000) ? "dead end" : "recoverable");
}

// Each tag's ti_Data is the address that receives the answer. A null address is skipped, and an
// unknown tag leaves its target untouched.
void GetCPUInfo(ExecIFace *, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        ULONG *out = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!out) continue;
        switch (t->ti_Tag) {
        case GCIT_NumberOfCPUs: *out = 1; break;
        case GCIT_Family: *out = gCpu.model; break;
        case GCIT_Model: *out = gCpu.model; break;
        case GCIT_VectorUnit: *out = gCpu.vector; break;
        case GCIT_CacheLineSize: *out = gCpu.cacheLine; break;
        case GCIT_CPUPageSize:
        case GCIT_ExecPageSize: *out = gCpu.pageSize; break;
        case GCIT_ProcessorSpeed: *out = 1000000000; break;
        case GCIT_FrontsideSpeed: *out = 133000000; break;
        case GCIT_TimeBaseSpeed: *out = 33333333; break;
        case GCIT_L1CacheSize: *out = 32768; break;
        case GCIT_L2CacheSize: *out = 524288; break;
        case GCIT_L3CacheSize: *out = 0; break;
        case GCIT_Version: *out = 0x0102; break;
        // The string tags store a pointer in the caller's slot, not characters. It points to a
        // literal, so the caller must neither free nor change it.
        case GCIT_ModelString: *reinterpret_cast<CONST_STRPTR *>(out) = "PowerPC (emulated)"; break;
        case GCIT_VersionString: *reinterpret_cast<CONST_STRPTR *>(out) = "1.2"; break;
        case GCIT_Extensions: *reinterpret_cast<CONST_STRPTR *>(out) = gCpu.vector ? "altivec" : ""; break;
        default: break;
        }
    }
}

// The collected array lives only for this call, which is enough because the answers go through the
// pointers in the tags.
void GetCPUInfoTags(ExecIFace *self, ULONG tag1, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, tag1);
    tags.collect(tag1, ap);
    va_end(ap);
    GetCPUInfo(self, tags.items);
}

// The atomic increment hands concurrent callers different numbers, starting at 1.
ULONG GetUniqueID(ExecIFace *) { return gNextId++; }

} // namespace

// The single way out for debug text. Capture, stderr and the file are independent, so one message
// can reach all three; each stream is flushed at once so the text is out even if the program then
// crashes.
void DebugWrite(const char *text, size_t len) {
    std::lock_guard<std::mutex> g(gLogLock);
    OpenLogTarget();
    if (gCapture) gCaptured.append(text, len);
    if (gToStderr) { fwrite(text, 1, len, stderr); fflush(stderr); }
    if (gLogFile) { fwrite(text, 1, len, gLogFile); fflush(gLogFile); }
}

void OpenDebugLog() {
    std::lock_guard<std::mutex> g(gLogLock);
    OpenLogTarget();
}

void KernelLog(const char *fmt, ...) {
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    // vsnprintf returns the length the full text would have had, so strlen is used to get what is
    // really in the buffer after a cut at 2047 characters.
    DebugWrite(buf, strlen(buf));
}

// Switching capture off keeps the text gathered so far; DebugTake fetches and empties it.
void DebugCapture(bool on) {
    std::lock_guard<std::mutex> g(gLogLock);
    gCapture = on;
}
std::string DebugTake() {
    std::lock_guard<std::mutex> g(gLogLock);
    std::string s;
    s.swap(gCaptured);
    return s;
}
void DebugToStderr(bool on) {
    std::lock_guard<std::mutex> g(gLogLock);
    // The environment is read first; otherwise the first later message would read it and could
    // override the choice made here.
    OpenLogTarget();
    gToStderr = on;
}
unsigned long AlertCount() { return gAlerts; }
ULONG LastAlert() { return gLastAlert; }

void SetCPU(ULONG model, ULONG vectorUnit) {
    gCpu.model = model;
    gCpu.vector = vectorUnit;
    // May be called before the kernel base exists; InstallDebugMethods then copies the settings
    // into it.
    if (gSysBase) {
        gSysBase->ex_CPUModel = model;
        gSysBase->ex_VectorUnit = vectorUnit;
    }
}

// Needs gSysBase to be set. The environment is applied after any earlier SetCPU and so wins over
// it. Base 0 lets the values be decimal, hex with 0x, or octal with a leading 0.
void InstallDebugMethods(ExecIFace *i) {
    i->DebugPrintF.fn = DebugPrintF;
    i->VDebugPrintF.fn = VDebugPrintF;
    i->Alert.fn = Alert;
    i->GetCPUInfo.fn = GetCPUInfo;
    i->GetCPUInfoTags.fn = GetCPUInfoTags;
    i->GetUniqueID.fn = GetUniqueID;
    // The processor the system reports is a setting: TAVRO_CPU_MODEL and TAVRO_VECTOR_UNIT.
    if (const char *m = getenv("TAVRO_CPU_MODEL"); m && *m) gCpu.model = ULONG(strtoul(m, nullptr, 0));
    if (const char *v = getenv("TAVRO_VECTOR_UNIT"); v && *v) gCpu.vector = ULONG(strtoul(v, nullptr, 0));
    gSysBase->ex_CPUModel = gCpu.model;
    gSysBase->ex_VectorUnit = gCpu.vector;
    gSysBase->ex_CacheLineSize = gCpu.cacheLine;
    gSysBase->ex_PageSize = gCpu.pageSize;
}

} // namespace tavro
