// A library that opens sample.library at start-up through its module record; built as
// lost.library it also needs a library that is not in the system tree.
#include "sample.h"
#include <tavro/frame.h>

namespace {

// Answers Add by passing it on to the interface of another library. kSpec hands the frame a
// dependency table whose offsets point into this base, so the frame can store the opened library
// and interface there. Init then runs, keeps the base in gBase and refuses to start without the
// interface. Add relies on that check and calls through gBase with no test of its own.
struct NeedyBase {
    struct FrameBase frame;
    struct Library *sampleBase;
    SampleIFace *sample;
    struct Library *missingBase;
};

NeedyBase *gBase = nullptr;

struct NeedyIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct NeedyIFace *);
    ULONG (*Release)(struct NeedyIFace *);
    void (*Expunge)(struct NeedyIFace *);
    struct Interface *(*Clone)(struct NeedyIFace *);
    // Slots 0 to 3 are the four calls above, so Add at slot 4 makes the five slots that MainVector
    // is given.
    tavro::Method<4, NeedyIFace, ULONG(ULONG, ULONG)> Add;
};

// Answers through the dependency's interface, which the frame opened before init.
ULONG Add(NeedyIFace *, ULONG a, ULONG b) { return gBase->sample->Add(a, b); }

BOOL NeedyInit(FrameBase *base) {
    // The cast holds only while frame stays the first member of NeedyBase.
    gBase = reinterpret_cast<NeedyBase *>(base);
    return gBase->sample != nullptr;
}

void NeedyExpunge(FrameBase *) { IExec->DebugPrintF("%s: expunged\n", NEEDY_NAME); }

constexpr char kName[] = NEEDY_NAME;

const APTR *const kMain = tavro::frame::MainVector<NeedyIFace, 5, kName, tavro::frame::Counting::None,
                                                   TAVRO_SLOT(NeedyIFace, Add, Add)>;

// The empty entry ends the table, so new dependencies go before it.
const FrameDependency kNeeds[] = {
    {.name = "sample.library", .version = SAMPLE_LIBRARY_VERSION, .interfaceName = "main", .interfaceVersion = 1,
     .libraryAt = offsetof(NeedyBase, sampleBase), .interfaceAt = offsetof(NeedyBase, sample), .alert = 0},
#ifdef NEEDY_MISSING
    {.name = "nowhere.library", .version = 1, .interfaceName = nullptr, .interfaceVersion = 0,
     .libraryAt = offsetof(NeedyBase, missingBase), .interfaceAt = 0, .alert = 0},
#endif
    {}};

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: " NEEDY_NAME " 1.0 (27.12.2026)",
    .version = 1,
    .revision = 0,
    .baseSize = sizeof(NeedyBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .vector68k = nullptr,
    .dependencies = kNeeds,
    .init = NeedyInit,
    .expunge = NeedyExpunge,
};

} // namespace

TAVRO_MODULE(kSpec);
