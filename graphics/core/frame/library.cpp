// vidcore.library's frame: its two resident records, the base, and the "main" interface
// and 68k jump table, both built from the interface's slot list.
#include "vidcore_private.h"
#include "slot_tables.h"
#include "../memory/card_memory.h"
#include "../display/colour_entries.h"
#include <exec/resident.h>

namespace vidcore {

// Holds the pointers the rest of the library works through, null until start-up code fills them,
// and builds the module's description from constants. The slot list is expanded twice, once into
// the "main" vector and once into the 68k table, so both follow the same list. kSpec ties these
// tables to the init and open functions and chains the second resident, and TAVRO_MODULE turns it
// into the module.
VidcoreBase *gBase = nullptr;
PriLock *gRenderLock = nullptr;
VidcoreIFace *ISelf = nullptr;
GfxIFace *IGraphics = nullptr;
LayersIFace *ILayers = nullptr;
IntuitionIFace *IIntuition = nullptr;
UtilityIFace *IUtility = nullptr;
DOSIFace *IDOS = nullptr;
Interface *IIcon = nullptr;
Interface *IIffParse = nullptr;
Interface *INewlib = nullptr;
Interface *ITimer = nullptr;
Interface *IMMU = nullptr;

namespace {

// Slots kept for functions that are gone answer as those did.
ULONG AnswerZero(VidcoreIFace *) { return 0; }
ULONG AnswerOne(VidcoreIFace *) { return 1; }
constexpr auto Unused7 = AnswerZero, Unused8 = AnswerZero, Unused9 = AnswerZero, Unused46 = AnswerZero;
constexpr auto Unused58 = AnswerOne, Unused59 = AnswerOne;

constexpr char kName[] = VIDCORE_NAME;

using namespace vidcore::slots;
using tavro::frame::Reserved68k;

// Each expansion brings its own leading comma, which is why the lists below start with Types<> or
// Start68k. MAIN_NONE adds an empty list, so its entry takes no place in the vector.
#define MAIN_CALL(slot, offset68k, name, sig) , Types<TAVRO_SLOT(VidcoreIFace, name, name)>
#define MAIN_NONE(...) , Types<>
const APTR *const kMain =
    MainOf<VidcoreIFace, TAVRO_VIDCORE_SLOTS, kName, tavro::frame::Counting::Counted,
           Cat<Types<> TAVRO_VIDCORE_METHODS(MAIN_CALL, MAIN_NONE, MAIN_NONE)>::type>::vector;

#define JUMP_CALL(slot, offset68k, name, sig) , Call68k<offset68k, TAVRO_TRAP(VidcoreIFace, name)>
#define JUMP_LATER(slot, offset68k, name, sig) , Rows68k<offset68k, 1, Reserved68k>
// Both ends of the range count: first 3 and last 5 reserve 5 - 3 + 1 = 3 rows.
#define JUMP_NONE(first, last, offset68k) , Rows68k<offset68k, (last) - (first) + 1, Reserved68k>
const APTR *const k68k = Jump68kTable<Start68k TAVRO_VIDCORE_METHODS(JUMP_CALL, JUMP_LATER, JUMP_NONE)>::table;

// The window-system patches at boot, once the window system runs (after the library,
// by priority).
extern const Resident kIntuitionPatches;
// The record points at itself, which a resident scan checks, and at the address just past itself,
// where the scan goes on. Its priority of 9 is below the library's 11, so it is started later.
const Resident kIntuitionPatches = {RTC_MATCHWORD,
                                    const_cast<Resident *>(&kIntuitionPatches),
                                    const_cast<Resident *>(&kIntuitionPatches + 1),
                                    RTF_NATIVE | RTF_COLDSTART,
                                    1,
                                    NT_UNKNOWN,
                                    9,
                                    const_cast<char *>("Intuition Patches"),
                                    const_cast<char *>(""),
                                    reinterpret_cast<APTR>(IntuitionPatchesInit)};

const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: vidcore.library 53.28 (3.8.2012)",
    .version = VIDCORE_VERSION,
    .revision = VIDCORE_REVISION,
    .baseSize = VIDCORE_BASE_SIZE,
    .type = NT_LIBRARY,
    .priority = 11,
    .residentFlags = RTF_COLDSTART,
    .mainVector = kMain,
    .vector68k = k68k,
    .init = LibInit,
    .open = LibOpen,
    .idString = "vidcore.library 53.28 (3.8.2012)\r\n",
    .neverExpunge = true,
    .nextResident = &kIntuitionPatches,
};

} // namespace
} // namespace vidcore

TAVRO_MODULE(vidcore::kSpec);
