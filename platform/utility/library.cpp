// utility.library: a platform library built into libtavro, made on its first open.
#include "utility_private.h"
#include "../core/platform_library.h"
#include <tavro/vectors.h>
#include "../exec/kernel.h"

namespace tavro {
namespace utility {

// Identifiers come from the kernel's counter, so they are unique across both calls.
ULONG GetUniqueID(UtilityIFace *) { return gIExec->GetUniqueID(); }

} // namespace utility

namespace {

// Passed to both the spec and the registration below, so the name callers open by and the name the
// library is built with cannot drift apart.
const char kUtilityName[] = "utility.library";
// Repeats the version and revision constants by hand: nothing derives one from the other, so a
// version bump has to change this text too, and the test that compares it literally.
const char kUtilityId[] = "utility 53.1 (21.12.2026)";
// The highest version a caller may ask for: with 53 here, an open that asks for 54 gets null.
constexpr UWORD kUtilityVersion = 53;
constexpr UWORD kUtilityRevision = 1;

// A named array rather than a literal in the call, because C++ does not accept a string literal as
// a template argument, while an array with static storage is allowed.
constexpr char kLogName[] = "utility";

// The "main" vector in slot order; each method is checked against its slot's type.
const APTR *UtilityVector() {
    // A function-local static, so the vector is fetched on the first call and later calls return
    // the same pointer.
    static const APTR *const vector =
        frame::MainVector<UtilityIFace, TAVRO_UTILITY_SLOTS, kLogName, frame::Counting::Kernel,
        TAVRO_SLOT(UtilityIFace, FindTagItem, utility::FindTagItem),
        TAVRO_SLOT(UtilityIFace, GetTagData, utility::GetTagData),
        TAVRO_SLOT(UtilityIFace, NextTagItem, utility::NextTagItem),
        TAVRO_SLOT(UtilityIFace, TagInArray, utility::TagInArray),
        TAVRO_SLOT(UtilityIFace, FilterTagItems, utility::FilterTagItems),
        TAVRO_SLOT(UtilityIFace, MapTags, utility::MapTags),
        TAVRO_SLOT(UtilityIFace, AllocateTagItems, utility::AllocateTagItems),
        TAVRO_SLOT(UtilityIFace, CloneTagItems, utility::CloneTagItems),
        TAVRO_SLOT(UtilityIFace, FreeTagItems, utility::FreeTagItems),
        TAVRO_SLOT(UtilityIFace, RefreshTagItemClones, utility::RefreshTagItemClones),
        TAVRO_SLOT(UtilityIFace, FilterTagChanges, utility::FilterTagChanges),
        TAVRO_SLOT(UtilityIFace, PackBoolTags, utility::PackBoolTags),
        TAVRO_SLOT(UtilityIFace, ApplyTagChanges, utility::ApplyTagChanges),
        TAVRO_SLOT(UtilityIFace, CallHookPkt, utility::CallHookPkt),
        TAVRO_SLOT(UtilityIFace, CallHook, utility::CallHook),
        TAVRO_SLOT(UtilityIFace, Stricmp, utility::Stricmp),
        TAVRO_SLOT(UtilityIFace, Strnicmp, utility::Strnicmp),
        TAVRO_SLOT(UtilityIFace, ToUpper, utility::ToUpper),
        TAVRO_SLOT(UtilityIFace, ToLower, utility::ToLower),
        TAVRO_SLOT(UtilityIFace, Strlcpy, utility::Strlcpy),
        TAVRO_SLOT(UtilityIFace, Strlcat, utility::Strlcat),
        TAVRO_SLOT(UtilityIFace, StrToLong, utility::StrToLong),
        TAVRO_SLOT(UtilityIFace, SNPrintf, utility::SNPrintf),
        TAVRO_SLOT(UtilityIFace, VSNPrintf, utility::VSNPrintf),
        TAVRO_SLOT(UtilityIFace, MoveMem, utility::MoveMem),
        TAVRO_SLOT(UtilityIFace, ClearMem, utility::ClearMem),
        TAVRO_SLOT(UtilityIFace, SetMem, utility::SetMem),
        TAVRO_SLOT(UtilityIFace, SecondsToDate, utility::SecondsToDate),
        TAVRO_SLOT(UtilityIFace, DateToSeconds, utility::DateToSeconds),
        TAVRO_SLOT(UtilityIFace, CheckDate, utility::CheckDate),
        TAVRO_SLOT(UtilityIFace, GetUniqueID, utility::GetUniqueID)>;
    return vector;
}

// Builds the library base from the module's constants and its vector. The base is a plain Library
// with no fields of its own, since the functions in the vector keep no state there; a module that
// needed private fields would have to pass the size of a larger structure.
Library *CreateUtilityLibrary() {
    PlatformLibrarySpec spec = LibrarySpec(kUtilityName, kUtilityVersion, kUtilityRevision, kUtilityId,
                                           sizeof(Library), NT_LIBRARY, UtilityVector());
    return MakePlatformLibrary(spec);
}

} // namespace

// Hands over the function itself, not its result, so registering builds nothing; the base comes
// into being when the creator is called.
void RegisterUtilityLibrary() { RegisterBuiltinLibrary(kUtilityName, CreateUtilityLibrary); }

} // namespace tavro
