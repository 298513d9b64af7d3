// vidcore.library's frame: its two resident records, the base, the "main" interface in
// slot order and the 68k jump table.
#include "vidcore_private.h"
#include <exec/resident.h>

namespace vidcore {

// Holds the pointers the rest of vidcore works through and describes the library to the system.
// The pointers start out null, and other code, such as the bitmap allocation, calls through gBase,
// ISelf and IUtility without a test, so they must be set before any such call. Two tables built at
// compile time, one for native callers and one for 68k callers, lead to the same interface slots.
// kSpec ties both tables, the init and open functions and the second resident record together, and
// the module macro takes everything from it.
VidcoreBase *gBase = nullptr;
PriLock *gRenderLock = nullptr;
// The library's own interface. A call through ISelf runs whatever function the slot holds at that
// moment, so a replaced slot is honoured, while a direct call such as AddBitMapRecord(nullptr,
// rec) goes past the table.
VidcoreIFace *ISelf = nullptr;
GfxIFace *IGraphics = nullptr;
LayersIFace *ILayers = nullptr;
IntuitionIFace *IIntuition = nullptr;
UtilityIFace *IUtility = nullptr;
DOSIFace *IDOS = nullptr;
// This and the pointers below have only the general Interface type, so a caller must cast them to
// the real interface before using its methods.
Interface *IIcon = nullptr;
Interface *IIffParse = nullptr;
Interface *INewlib = nullptr;
Interface *ITimer = nullptr;
Interface *IMMU = nullptr;

namespace {

// Slots kept for functions that are gone answer as those did.
ULONG AnswerZero(VidcoreIFace *) { return 0; }
// Answers for Unused58 and Unused59; the other retired slots listed below answer zero.
ULONG AnswerOne(VidcoreIFace *) { return 1; }

// A named array because a string literal cannot be a template argument, and MainVector takes the
// name as one.
constexpr char kName[] = VIDCORE_NAME;

using tavro::frame::Reserved68k;

// Callers reach a function by its position, so a retired function keeps its slot with a constant
// answer. Removing an entry from the interface would move every later one and break programs
// already built.
const APTR *const kMain = tavro::frame::MainVector<
    VidcoreIFace, TAVRO_VIDCORE_SLOTS, kName, tavro::frame::Counting::Counted,
    TAVRO_SLOT(VidcoreIFace, InitBoard, InitBoard),
    TAVRO_SLOT(VidcoreIFace, InitBoardTags, InitBoardTags),
    TAVRO_SLOT(VidcoreIFace, CreateScreenModes, CreateScreenModes),
    TAVRO_SLOT(VidcoreIFace, Unused7, AnswerZero),
    TAVRO_SLOT(VidcoreIFace, Unused8, AnswerZero),
    TAVRO_SLOT(VidcoreIFace, Unused9, AnswerZero),
    TAVRO_SLOT(VidcoreIFace, FindBitMapRecord, FindBitMapRecord),
    TAVRO_SLOT(VidcoreIFace, AllocBitMapRecord, AllocBitMapRecord),
    TAVRO_SLOT(VidcoreIFace, AddBitMapRecord, AddBitMapRecord),
    TAVRO_SLOT(VidcoreIFace, RemBitMapRecord, RemBitMapRecord),
    TAVRO_SLOT(VidcoreIFace, FillSurfaceRect, FillSurfaceRect),
    TAVRO_SLOT(VidcoreIFace, InvertSurfaceRect, InvertSurfaceRect),
    TAVRO_SLOT(VidcoreIFace, CopySurfaceRect, CopySurfaceRect),
    TAVRO_SLOT(VidcoreIFace, LockRender, LockRender),
    TAVRO_SLOT(VidcoreIFace, UnlockRender, UnlockRender),
    TAVRO_SLOT(VidcoreIFace, DrawSurfaceTemplate, DrawSurfaceTemplate),
    TAVRO_SLOT(VidcoreIFace, DrawSurfacePattern, DrawSurfacePattern),
    TAVRO_SLOT(VidcoreIFace, DrawSurfaceLine, DrawSurfaceLine),
    TAVRO_SLOT(VidcoreIFace, BlitSurfaceRect, BlitSurfaceRect),
    TAVRO_SLOT(VidcoreIFace, FindDisplayRecord, FindDisplayRecord),
    TAVRO_SLOT(VidcoreIFace, AddDisplayRecord, AddDisplayRecord),
    TAVRO_SLOT(VidcoreIFace, Unused46, AnswerZero),
    TAVRO_SLOT(VidcoreIFace, FindKeyValue, FindKeyValue),
    TAVRO_SLOT(VidcoreIFace, AddKeyValue, AddKeyValue),
    TAVRO_SLOT(VidcoreIFace, RemKeyValue, RemKeyValue),
    TAVRO_SLOT(VidcoreIFace, ObtainRenderLock, ObtainRenderLock),
    TAVRO_SLOT(VidcoreIFace, ReleaseRenderLock, ReleaseRenderLock),
    TAVRO_SLOT(VidcoreIFace, Unused58, AnswerOne),
    TAVRO_SLOT(VidcoreIFace, Unused59, AnswerOne),
    TAVRO_SLOT(VidcoreIFace, AddDirtyRect, AddDirtyRect)>;

// 52 functions after Open, Close, Expunge and the reserved entry: slots 4 to 62 without
// the varargs forms and slot 59. Slots whose functions come later, and 60-62 which have
// none, answer 0.
const APTR *const k68k = tavro::frame::Jump68k<
    TAVRO_TRAP(VidcoreIFace, InitBoard),
    TAVRO_TRAP(VidcoreIFace, CreateScreenModes),
    TAVRO_TRAP(VidcoreIFace, Unused7), TAVRO_TRAP(VidcoreIFace, Unused8), TAVRO_TRAP(VidcoreIFace, Unused9),
    TAVRO_TRAP(VidcoreIFace, FindBitMapRecord), TAVRO_TRAP(VidcoreIFace, AllocBitMapRecord),
    TAVRO_TRAP(VidcoreIFace, AddBitMapRecord), TAVRO_TRAP(VidcoreIFace, RemBitMapRecord),
    TAVRO_TRAP(VidcoreIFace, FillSurfaceRect), TAVRO_TRAP(VidcoreIFace, InvertSurfaceRect),
    TAVRO_TRAP(VidcoreIFace, CopySurfaceRect), Reserved68k, Reserved68k, Reserved68k, // 17-19
    TAVRO_TRAP(VidcoreIFace, LockRender), TAVRO_TRAP(VidcoreIFace, UnlockRender),
    Reserved68k, TAVRO_TRAP(VidcoreIFace, DrawSurfaceTemplate), Reserved68k, Reserved68k, Reserved68k, // 22-26
    TAVRO_TRAP(VidcoreIFace, DrawSurfacePattern), TAVRO_TRAP(VidcoreIFace, DrawSurfaceLine),
    TAVRO_TRAP(VidcoreIFace, BlitSurfaceRect), Reserved68k, Reserved68k, Reserved68k, // 30-32
    Reserved68k, Reserved68k, Reserved68k, Reserved68k, Reserved68k, Reserved68k, // 34 35 37 39 41 42
    TAVRO_TRAP(VidcoreIFace, FindDisplayRecord), TAVRO_TRAP(VidcoreIFace, AddDisplayRecord),
    TAVRO_TRAP(VidcoreIFace, Unused46),
    Reserved68k, Reserved68k, Reserved68k, // 47-49
    TAVRO_TRAP(VidcoreIFace, FindKeyValue), TAVRO_TRAP(VidcoreIFace, AddKeyValue),
    TAVRO_TRAP(VidcoreIFace, RemKeyValue), TAVRO_TRAP(VidcoreIFace, ObtainRenderLock),
    TAVRO_TRAP(VidcoreIFace, ReleaseRenderLock),
    Reserved68k, Reserved68k, Reserved68k, // 55-57
    TAVRO_TRAP(VidcoreIFace, Unused58),
    Reserved68k, Reserved68k, Reserved68k>::table; // 60-62

// The window-system patches at boot, once the window system runs (after the library,
// by priority).
extern const Resident kIntuitionPatches;
// A resident record must begin with the match word and a pointer to itself to be accepted by the
// system's scan, which resumes at the end pointer just past it. Without the auto-init flag, the
// last field is called directly as a function. Cold-start residents run from high to low priority,
// so 9 comes after the library's 11.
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

// The version texts are plain literals and must be changed together with VIDCORE_VERSION and
// VIDCORE_REVISION. The base size is the fixed 5262 bytes, not sizeof, and a static assertion in
// the base's header stops the build if VidcoreBase outgrows it.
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
