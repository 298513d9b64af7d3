// A slot list as an interface's header writes it, expanded into both vectors as vidcore
// does. Built as it stands it compiles; each switch breaks the list in one way, and the
// vectors must then fail to compile.
#include "../../frame/slot_tables.h"
#include <exec/interfaces.h>

#if defined(DROP_RESERVED_SLOT)
// One slot of a reserved run goes missing: every later 68k entry would move.
#define SAMPLE_METHODS(CALL, LATER, NONE) \
    CALL(4, -30, Add, ULONG(ULONG, ULONG)) \
    CALL(5, 0, AddTags, ULONG(ULONG, ...)) \
    NONE(6, 6, -36) \
    LATER(7, -48, Later, ULONG()) \
    CALL(8, -54, Count, ULONG())
#elif defined(LOSE_68K_OFFSET)
// A row forgets its 68k entry.
#define SAMPLE_METHODS(CALL, LATER, NONE) \
    CALL(4, -30, Add, ULONG(ULONG, ULONG)) \
    CALL(5, 0, AddTags, ULONG(ULONG, ...)) \
    NONE(6, 7, -36) \
    LATER(8, 0, Later, ULONG()) \
    CALL(9, -54, Count, ULONG())
#elif defined(VARARGS_68K_ENTRY)
// A varargs form given a 68k entry, the rest moved along.
#define SAMPLE_METHODS(CALL, LATER, NONE) \
    CALL(4, -30, Add, ULONG(ULONG, ULONG)) \
    CALL(5, -36, AddTags, ULONG(ULONG, ...)) \
    NONE(6, 7, -42) \
    LATER(8, -54, Later, ULONG()) \
    CALL(9, -60, Count, ULONG())
#else
#define SAMPLE_METHODS(CALL, LATER, NONE) \
    CALL(4, -30, Add, ULONG(ULONG, ULONG)) \
    CALL(5, 0, AddTags, ULONG(ULONG, ...)) \
    NONE(6, 7, -36) \
    LATER(8, -48, Later, ULONG()) \
    CALL(9, -54, Count, ULONG())
#endif

struct SampleIFace;
#define SAMPLE_MEMBER(slot, offset68k, name, sig) tavro::Method<slot, struct SampleIFace, sig> name;
#define SAMPLE_RESERVED(first, last, offset68k) APTR Reserved##first[(last) - (first) + 1];
TAVRO_PACK_BEGIN
struct SampleIFace {
    struct InterfaceData Data;
    ULONG (*Obtain)(struct SampleIFace *);
    ULONG (*Release)(struct SampleIFace *);
    void (*Expunge)(struct SampleIFace *);
    struct Interface *(*Clone)(struct SampleIFace *);
    SAMPLE_METHODS(SAMPLE_MEMBER, SAMPLE_MEMBER, SAMPLE_RESERVED)
};
TAVRO_PACK_END

namespace {

ULONG Add(SampleIFace *, ULONG a, ULONG b) { return a + b; }
ULONG AddTags(SampleIFace *, ULONG, ...) { return 0; }
ULONG Count(SampleIFace *) { return 0; }

constexpr char kName[] = "sample.library";
constexpr int kSlots = int((sizeof(SampleIFace) - IFACE_SLOT_OFFSET(0)) / 4);

using namespace vidcore::slots;
using tavro::frame::Reserved68k;

#define MAIN_CALL(slot, offset68k, name, sig) , Types<TAVRO_SLOT(SampleIFace, name, name)>
#define MAIN_NONE(...) , Types<>
const APTR *const kMain = MainOf<SampleIFace, kSlots, kName, tavro::frame::Counting::None,
                                 Cat<Types<> SAMPLE_METHODS(MAIN_CALL, MAIN_NONE, MAIN_NONE)>::type>::vector;

#define JUMP_CALL(slot, offset68k, name, sig) , Call68k<offset68k, TAVRO_TRAP(SampleIFace, name)>
#define JUMP_LATER(slot, offset68k, name, sig) , Rows68k<offset68k, 1, Reserved68k>
#define JUMP_NONE(first, last, offset68k) , Rows68k<offset68k, (last) - (first) + 1, Reserved68k>
const APTR *const k68k = Jump68kTable<Start68k SAMPLE_METHODS(JUMP_CALL, JUMP_LATER, JUMP_NONE)>::table;

} // namespace

const APTR *MainVector() { return kMain; }
const APTR *Vector68k() { return k68k; }
