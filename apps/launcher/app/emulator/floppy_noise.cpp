// The floppy-noise process: drive sounds on the host while the emulated floppy drives'
// lights are on. Two worker processes of this same loaded program, one for drive 0 and
// one for drive 1, ask the emulator for their drive's light and play a start-up sound
// when it comes on, then head clicks and spinning while it stays on. The process itself
// serves its port: "STARTED" and "STOPPED" say whether the emulator runs, "QUIT" ends it.
#include "../settings/config_services.h"
#include "../utilities.h"
#include "../../lib/host/dos_support.h"
#include "../../lib/base/exception.h"
#include "../../lib/base/library_start.h"
#include "../../lib/procedures/trexx.h"
#include <cstring>
#include <dos/dostags.h>
#include <proto/dos.h>
#include <proto/exec.h>

namespace emulaunch {
namespace {

const char *sampleStartup = nullptr, *sampleClick = nullptr, *sampleSpin = nullptr;
Task *floppyMainTask = nullptr;
// Single bytes written whole: the main task writes the stop flags and emulatorRunning,
// each worker its own alive flag.
volatile bool floppyWorkerAlive[4] = {};
volatile bool floppyWorkerStop[4] = {};
volatile bool emulatorRunning = false;
BPTR floppyOutput = 0;  // the process's output, which its workers write to as well

constexpr LONG kIdleTicks = 25;
constexpr int32_t kMaxSampleBytes = 16 << 20;

void print(const char *text) {
    if (floppyOutput) IDOS->FPuts(floppyOutput, text), IDOS->Flush(floppyOutput);
}
void printError(const char *text) {
    StringPtr line = classlib::strJoin({"ERROR: ", text, "\n"});
    print(line->text());
}

// ---- samples ----

// A 32-bit length, then the file's bytes as stored; the block rounded up to 4 bytes plus 4.
struct Sample {
    uint32_t length;
    UBYTE bytes[1];
};

void freeSound(Sample *sample) {
    if (sample) IExec->FreeVec(sample);
}

Sample *readSound(BPTR fh) {
    if (IDOS->Seek(fh, 0, OFFSET_END) < 0) return nullptr;
    const LONG length = IDOS->Seek(fh, 0, OFFSET_BEGINNING);
    if (length <= 0 || length > kMaxSampleBytes) return nullptr;
    const uint64_t blockSize = ((uint64_t(length) + 3) & ~uint64_t(3)) + 4;
    auto *sample = static_cast<Sample *>(IExec->AllocVec(ULONG(blockSize), MEMF_SHARED | MEMF_CLEAR));
    if (!sample) return nullptr;
    sample->length = uint32_t(length);
    if (IDOS->Read(fh, sample->bytes, length) != length) {
        freeSound(sample);
        return nullptr;
    }
    return sample;
}

Sample *loadSound(const char *path) {
    Sample *sample = nullptr;
    if (BPTR fh = IDOS->Open(path, MODE_OLDFILE)) {
        sample = readSound(fh);
        IDOS->Close(fh);
    }
    if (!sample) {
        StringPtr line = classlib::strJoin({"ERROR:  Failed to load sound \"", path, "\".\n"});
        print(line->text());
    }
    return sample;
}

// Written whole to the audio device, which answers the close once it has played.
bool playSound(const Sample *sample) {
    BPTR fh = IDOS->Open("Audio:VOLUME/16", MODE_NEWFILE);
    if (!fh) return false;
    const LONG written = IDOS->Write(fh, sample->bytes, LONG(sample->length));
    IDOS->Close(fh);
    return written == LONG(sample->length);
}

// ---- chance ----

uint32_t randomState = 1;

// 0 to n - 1 for n of 1 or more; a negative n seeds with its magnitude.
int32_t randomBelow(int32_t n) {
    if (n < 0) {
        randomState = uint32_t(-int64_t(n)) | 1;
        return 0;
    }
    if (n == 0) return 0;
    randomState = randomState * 1103515245u + 12345u;
    return int32_t((randomState >> 8) % uint32_t(n));
}

// Differs from value by at most step, within low to high.
int32_t randomStep(int32_t value, int32_t low, int32_t high, int32_t step) {
    const int32_t down = low - value > -step ? low - value : -step;
    const int32_t up = high - value < step ? high - value : step;
    int32_t result = value + down + randomBelow(up - down + 1);
    return result < low ? low : result > high ? high : result;
}

// ---- the workers ----

struct Worker {
    classlib::trexxComm port;
    Sample *startup = nullptr, *click = nullptr, *spin = nullptr;
    classlib::trexxMsgSent *pending = nullptr;
    ~Worker() {
        delete pending;
        port.close();
        freeSound(startup);
        freeSound(click);
        freeSound(spin);
    }
};

void emulateFloppyNoises(int32_t drive) {
    Worker w;
    if (!w.port.create(nullptr, 0, nullptr).success) return printError("Failed to create TRexx port");
    if (!(w.startup = loadSound(sampleStartup)) || !(w.click = loadSound(sampleClick)) ||
        !(w.spin = loadSound(sampleSpin)))
        return;
    static const char *const kLights[4] = {"LED_DF0", "LED_DF1", "LED_DF2", "LED_DF3"};
    if (drive < 0 || drive > 3) return printError("emulateFloppyNoises(); unknown drive number");
    randomBelow(-int32_t(uint32_t(classlib::pTime::CurrentTime()) & 0x7FFFFFFF));
    bool lightOn = false;
    int32_t count = 0, limit = 3;
    while (!floppyWorkerStop[drive]) {
        if (!emulatorRunning || !w.port.portExists(kEmulatorPort)) {
            lightOn = false;
            IDOS->Delay(kIdleTicks);
            continue;
        }
        // Each pass reads the answer to the query of the pass before and sends the next.
        const bool wasOn = lightOn;
        lightOn = false;
        if (w.pending) {
            w.pending->waitForReply();
            const char *light = w.pending->infoReturnString();
            lightOn = light && strcmp(light, "1") == 0;
            delete w.pending;
            w.pending = nullptr;
        }
        w.pending = w.port.sendMsg(kEmulatorPort, "QUERY", kLights[drive], classlib::trexxComm::kResultRequested);
        if (lightOn && !wasOn) {
            playSound(w.startup);
            count = 0;
            limit = 3 + randomBelow(9);
        } else if (lightOn) {
            playSound(count == 0 ? w.click : w.spin);
            if (++count >= limit) {
                count = 0;
                limit = randomStep(limit, 3, 11, 4);
            }
        } else {
            IDOS->Delay(kIdleTicks);
        }
    }
}

void reportWorkerException(const classlib::eException &e) {
    char code[5];
    for (int i = 0; i < 4; i++) {
        const char c = char(e.code() >> (24 - 8 * i));
        code[i] = c >= 32 ? c : ' ';
    }
    code[4] = 0;
    StringPtr line = e.hasMessage() ? classlib::strJoin({"ERROR:  \"", code, "\"; ", e.message().c_str(), ".\n"})
                                    : classlib::strJoin({"ERROR:  \"", code, "\".\n"});
    print(line->text());
}

LONG floppyWorker(STRPTR, LONG, ExecIFace *) {
    const int32_t drive = processArgumentNumber();
    // The alive flag was set before the worker was started, so that the main task waits
    // for it however soon a "QUIT" comes.
    try {
        emulateFloppyNoises(drive);
    } catch (const classlib::eException &e) {
        reportWorkerException(e);
    } catch (const std::bad_alloc &) {
        print("ERROR: Ran out of memory\n");
    }
    IExec->Forbid();
    if (drive >= 0 && drive <= 3) floppyWorkerAlive[drive] = false;
    IExec->Signal(floppyMainTask, SIGBREAKF_CTRL_E);
    IExec->Permit();
    return 0;
}

// A process of this program running entry; its argument text "$<number in hex>\n".
Process *startProcess(LONG (*entry)(STRPTR, LONG, ExecIFace *), uint32_t number, const char *name,
                      const TagItem *extraTags) {
    static char arguments[4][10];
    char *text = arguments[number & 3];
    snprintf(text, sizeof arguments[0], "$%lx\n", (unsigned long)number);
    return IDOS->CreateNewProcTags(NP_Entry, ULONG(entry), NP_Arguments, ULONG(text), name ? NP_Name : TAG_IGNORE,
                                   ULONG(name), NP_Output, floppyOutput, NP_CloseOutput, FALSE,
                                   extraTags ? TAG_MORE : TAG_DONE, ULONG(extraTags), TAG_DONE);
}

void stopWorkers() {
    for (volatile bool &stop : floppyWorkerStop) stop = true;
    for (;;) {
        bool any = false;
        for (volatile bool &alive : floppyWorkerAlive) any = any || alive;
        if (!any) break;
        IExec->Wait(SIGBREAKF_CTRL_E | 1);
    }
}

} // namespace

void initFloppyNames() {
    sampleStartup = "emulaunch_FloppySounds/drive_startup_LOUD.aiff";
    sampleClick = "emulaunch_FloppySounds/drive_click_LOUD.aiff";
    sampleSpin = "emulaunch_FloppySounds/drive_spin_LOUD.aiff";
    floppyMainTask = IExec->FindTask(nullptr);
    for (volatile bool &alive : floppyWorkerAlive) alive = false;
}

void checkForFloppyNoisesArgs() {
    floppyOutput = IDOS->Output();
    classlib::trexxComm port;
    if (!port.create(kFloppyPortName, 0, nullptr).success) return printError("Failed to create TRexx port");
    emulatorRunning = false;
    for (volatile bool &stop : floppyWorkerStop) stop = false;
    for (uint32_t drive = 0; drive < 2; drive++) {
        floppyWorkerAlive[drive] = true;
        if (!startProcess(floppyWorker, drive, "emulaunch_FloppySounds", nullptr)) {
            floppyWorkerAlive[drive] = false;
            printError("checkForFloppyNoisesArgs(); failed to create sub-process");
        }
    }
    try {
        for (bool quit = false; !quit;) {
            classlib::trexxMsgReceived *msg = port.receiveMsg(false);
            const classlib::EString *word = msg->infoCommand();
            const char *command = word ? word->text() : "";
            if (strcmp(command, "STARTED") == 0) emulatorRunning = true;
            else if (strcmp(command, "STOPPED") == 0) emulatorRunning = false;
            else if (strcmp(command, "QUIT") == 0) quit = true;
            msg->acknowledge(0, nullptr);
            delete msg;
        }
    } catch (...) {
        stopWorkers();
        port.close();
        throw;
    }
    stopWorkers();
    port.close();
}

} // namespace emulaunch
