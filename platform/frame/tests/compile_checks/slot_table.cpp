// A slot table for sample.library's interface as a module would write it. Built as it
// stands it compiles; each SWAP_* switch swaps two entries in one way, and the table
// must then fail to compile.
#include "../../../testing/modules/sample.h"
#include <tavro/vectors.h>

namespace {

ULONG Add(SampleIFace *, ULONG a, ULONG b) { return a + b; }
ULONG SumTagList(SampleIFace *, const TagItem *) { return 0; }
ULONG InitCount(SampleIFace *) { return 0; }

constexpr char kName[] = "sample.library";

#if defined(SWAP_ENTRIES)
// Two entries change places.
const APTR *const kMain =
    tavro::frame::MainVector<SampleIFace, SAMPLE_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(SampleIFace, SumTagList, SumTagList), TAVRO_SLOT(SampleIFace, Add, Add),
                             TAVRO_SLOT(SampleIFace, InitCount, InitCount)>;
#elif defined(SWAP_FUNCTIONS)
// The entries stay, their functions change places.
const APTR *const kMain =
    tavro::frame::MainVector<SampleIFace, SAMPLE_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(SampleIFace, Add, SumTagList), TAVRO_SLOT(SampleIFace, SumTagList, Add),
                             TAVRO_SLOT(SampleIFace, InitCount, InitCount)>;
#elif defined(SWAP_68K_ENTRIES)
const APTR *const kMain = tavro::frame::MainVector<SampleIFace, SAMPLE_SLOTS, kName, tavro::frame::Counting::None>;
const APTR *const k68k =
    tavro::frame::Jump68k<TAVRO_TRAP(SampleIFace, InitCount), TAVRO_TRAP(SampleIFace, SumTagList)>::table;
#else
const APTR *const kMain =
    tavro::frame::MainVector<SampleIFace, SAMPLE_SLOTS, kName, tavro::frame::Counting::None,
                             TAVRO_SLOT(SampleIFace, Add, Add), TAVRO_SLOT(SampleIFace, SumTagList, SumTagList),
                             TAVRO_SLOT(SampleIFace, InitCount, InitCount)>;
const APTR *const k68k =
    tavro::frame::Jump68k<TAVRO_TRAP(SampleIFace, SumTagList), TAVRO_TRAP(SampleIFace, InitCount)>::table;
#endif

} // namespace

const APTR *Vector() { return kMain; }
