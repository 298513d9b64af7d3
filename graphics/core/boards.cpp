// Board set-up through the main interface: InitBoard reads what it is asked for and
// binds the card driver; the board record that the driver fills, and with it everything
// from FindCard on, comes with the board records. Until then InitBoard closes the driver
// again and answers that no board came up, and CreateScreenModes has no modes to enter.
#include "vidcore_private.h"
#include <tavro/tagwalk.h>
#include <exec/interrupts.h>
#include <exec/resident.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <stdarg.h>
#include <string>

namespace vidcore {
namespace {

constexpr ULONG kChunkSize = 22;      // one card-memory chunk record
constexpr size_t kDriverPathSize = 128;

bool Debug() { return (gBase->optionFlags & OPTF_DEBUG) != 0; }

// A card name names a driver file in the drivers' folder, never a path of its own.
bool IsPlainCardName(CONST_STRPTR name) {
    return name && *name && !strpbrk(name, ":/") && strlen(name) + sizeof("LIBS:Ombra/.card") <= kDriverPathSize;
}

// The card driver: from the drivers' folder when DOS is there, else a library already
// in memory or a resident of that name.
Library *OpenCard(CONST_STRPTR name) {
    if (Debug()) IExec->DebugPrintF("Begin OpenCard(%s)\n", name);
    char path[kDriverPathSize];
    Library *card = nullptr;
    if (gBase->dosBase) {
        snprintf(path, sizeof path, "LIBS:Ombra/%s.card", name);
        card = IExec->OpenLibrary(path, 0);
        if (!card && Debug()) IExec->DebugPrintF("Cannot find driver on disk!\n");
    }
    if (!card) {
        snprintf(path, sizeof path, "%s.card", name);
        IExec->Forbid();
        if (!IExec->FindName(&SysBase->LibList, path))
            if (Resident *res = IExec->FindResident(path)) IExec->InitResident(res, 0);
        card = IExec->OpenLibrary(path, 0);
        IExec->Permit();
    }
    if (Debug()) IExec->DebugPrintF("End OpenCard(%s) = %08lx\n", name, reinterpret_cast<ULONG>(card));
    return card;
}

BoardContext *EndInitBoard(CONST_STRPTR name, APTR chunk, Library *card) {
    if (card) IExec->CloseLibrary(card);
    if (chunk) FreeToPool(gBase->memoryPool, chunk, kChunkSize);
    if (Debug()) IExec->DebugPrintF("*** End InitBoard(%s, %08lx)\n", name, 0UL);
    return nullptr;
}

} // namespace

BoardContext *InitBoard(VidcoreIFace *, CONST_STRPTR cardName, const TagItem *tags) {
    if (Debug()) IExec->DebugPrintF("Begin InitBoard(%s)\n", cardName ? cardName : "");
    if (gBase->boardCount > 9) return nullptr;
    const BoardOptions options = ReadBoardOptions(cardName ? cardName : "", tags);
    if (Debug()) IExec->DebugPrintF("INTS ARE %s\n", options.bits & BOPT_NOINTERRUPT ? "OFF" : "ON");
    CONST_STRPTR name = options.cardName;
    if (!IsPlainCardName(name)) {
        IExec->DebugPrintF("vidcore: InitBoard: \"%s\" is not a card driver name\n", name);
        return EndInitBoard(name, nullptr, nullptr);
    }
    std::string asked = std::string("vidcore: InitBoard(\"") + name + "\")";
    for (int k = 0; options.toolTypes && options.toolTypes[k]; k++) (asked += ' ') += options.toolTypes[k];
    APTR chunk = AllocFromPool(gBase->memoryPool, kChunkSize);
    if (!chunk) return EndInitBoard(name, nullptr, nullptr);
    // What was asked for, and how far it got, goes to the debug output whatever the
    // Debug option: at boot it is all there is to say why no picture came up.
    Library *card = OpenCard(name);
    IExec->DebugPrintF("%s: %s, no board\n", asked.c_str(), card ? "no board record" : "card driver not found");
    return EndInitBoard(name, chunk, card);
}

BoardContext *InitBoardTags(VidcoreIFace *self, CONST_STRPTR cardName, ...) {
    va_list ap;
    va_start(ap, cardName);
    tavro::VarTags<> tags;
    const TagItem *items = tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return items ? self->InitBoard(cardName, items) : nullptr;
}

ULONG CreateScreenModes(VidcoreIFace *, BoardContext *board) {
    if (!board) return 0;
    IExec->DebugPrintF("vidcore: CreateScreenModes: no board record, no modes\n");
    return 0;
}

namespace {

// On reset every board's picture goes off, through the display switch of its driver;
// boards come up with the board records, so until then there is none to switch.
ULONG ResetBlanker(ExceptionContext *, ExecBase *, APTR) { return 0; }

Interrupt gResetBlanker;

} // namespace

void InstallResetBlanker() {
    gResetBlanker.is_Node.ln_Type = NT_EXTINTERRUPT;
    gResetBlanker.is_Node.ln_Pri = -128;
    gResetBlanker.is_Node.ln_Name = const_cast<char *>("Ombra reset blanker");
    gResetBlanker.is_Data = nullptr;
    gResetBlanker.is_Code = reinterpret_cast<APTR>(ResetBlanker);
    IExec->AddResetCallback(&gResetBlanker);
}

} // namespace vidcore
