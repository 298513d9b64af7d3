// A legacy-interfaces library for the tests of the old interfaces' libraries, made from
// creation tags with its own 68-byte base: every slot of its "main" from 4 on answers
// 1000 + its slot number, and entry k of its table of 68k entry points (at byte 44 of
// the base) answers 2000 + k, so a test sees which function was copied where. Its
// version, and whether it poses as a 68k library, come from the build.
#include <exec/emulation.h>
#include <exec/libraries.h>
#include <exec/resident.h>
#include <exec/interfaces.h>
#include <utility/tagitem.h>
#include <array>
#include <cstring>
#include <utility>

struct ExecIFace *IExec = nullptr;

namespace {

constexpr int kSlots = 69;      // up to byte offset 332
constexpr int kEntries68k = 57; // entry indexes up to 56
constexpr ULONG kBaseSize = 68;
constexpr ULONG kEntryTableAt = 44;

ULONG NoCount(Interface *) { return 0; }
template <int K> ULONG Answer(Interface *) { return 1000 + K; }
template <int K> ULONG Answer68k(Regs68k *) { return 2000 + K; }

template <int... K> constexpr auto Vector(std::integer_sequence<int, K...>) {
    return std::array<APTR, kSlots + 1>{reinterpret_cast<APTR>(NoCount), reinterpret_cast<APTR>(NoCount), nullptr,
                                        nullptr, reinterpret_cast<APTR>(Answer<K + 4>)...,
                                        reinterpret_cast<APTR>(-1)};
}
const auto kVector = Vector(std::make_integer_sequence<int, kSlots - 4>());

template <int... K> auto Cells(std::integer_sequence<int, K...>) {
    return std::array<TrapCell68k, kEntries68k>{
        TrapCell68k{TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Answer68k<K>)}...};
}
const auto kCells = Cells(std::make_integer_sequence<int, kEntries68k>());
std::array<APTR, kEntries68k> gEntries;

Library *Init(Library *lib, BPTR, ExecIFace *) {
    lib->lib_Node.ln_Name = const_cast<char *>("emulation.library");
    lib->lib_Version = EMULATION_STANDIN_VERSION;
    lib->lib_Revision = EMULATION_STANDIN_REVISION;
#ifdef EMULATION_STANDIN_68K
    lib->lib_ABIVersion = 0; // a 68k library: callers take its 68k entry points
#endif
    for (int k = 0; k < kEntries68k; k++) gEntries[k] = const_cast<TrapCell68k *>(&kCells[k]);
    const ULONG table = reinterpret_cast<ULONG>(gEntries.data());
    memcpy(reinterpret_cast<UBYTE *>(lib) + kEntryTableAt, &table, sizeof table);
    return lib;
}

// Opens are counted, so a test sees how often the legacy library was opened.
Library *Open(LibraryManagerInterface *self, ULONG) {
    self->Data.LibBase->lib_OpenCnt++;
    return self->Data.LibBase;
}
APTR Close(LibraryManagerInterface *self) {
    self->Data.LibBase->lib_OpenCnt--;
    return nullptr;
}
APTR Expunge(LibraryManagerInterface *) { return nullptr; }
const APTR kManager[] = {reinterpret_cast<APTR>(NoCount), reinterpret_cast<APTR>(NoCount), nullptr, nullptr,
                         reinterpret_cast<APTR>(Open),    reinterpret_cast<APTR>(Close),   reinterpret_cast<APTR>(Expunge),
                         nullptr,                         reinterpret_cast<APTR>(-1)};
const TagItem kManagerTags[] = {{MIT_Name, ULONG("__library")}, {MIT_VectorTable, ULONG(kManager)}, {MIT_Version, 1},
                                {TAG_DONE, 0}};
const TagItem kMainTags[] = {{MIT_Name, ULONG("main")}, {MIT_VectorTable, ULONG(kVector.data())}, {MIT_Version, 1},
                             {TAG_DONE, 0}};
const APTR kInterfaces[] = {const_cast<TagItem *>(kManagerTags), const_cast<TagItem *>(kMainTags), nullptr};
const TagItem kCreation[] = {{CLT_DataSize, kBaseSize},
                             {CLT_Interfaces, ULONG(kInterfaces)},
                             {CLT_InitFunc, ULONG(Init)},
                             {TAG_DONE, 0}};

} // namespace

extern "C" TAVRO_EXPORT const struct Resident __tavro_resident;
const struct Resident __tavro_resident = {RTC_MATCHWORD,
                                          const_cast<Resident *>(&__tavro_resident),
                                          const_cast<Resident *>(&__tavro_resident + 1),
                                          RTF_AUTOINIT,
                                          EMULATION_STANDIN_VERSION,
                                          NT_LIBRARY,
                                          0,
                                          const_cast<char *>("emulation.library"),
                                          const_cast<char *>("emulation.library (test stand-in)\r\n"),
                                          const_cast<TagItem *>(kCreation)};
