// The processor's routine variants and the option bits that follow from its model and
// vector unit, chosen once at start-up.
#include "vidcore_private.h"
#include <proto/exec.h>
#include <cstring>

namespace vidcore {
namespace {

void GenericClear(void *dst, ULONG bytes) { memset(dst, 0, bytes); }
void GenericFill(void *dst, ULONG bytes, UBYTE value) { memset(dst, value, bytes); }
void GenericCopy(const void *src, void *dst, ULONG bytes) { memcpy(dst, src, bytes); }
void GenericBackCopy(const void *src, void *dst, ULONG bytes) { memmove(dst, src, bytes); }
void KernelCopy(const void *src, void *dst, ULONG bytes) { IExec->CopyMem(src, dst, bytes); }

constexpr VidcoreRoutines kGenericRoutines = {GenericClear,    GenericFill, GenericCopy, GenericCopy, GenericCopy,
                                              KernelCopy,      GenericBackCopy, GenericBackCopy, nullptr, nullptr};

// What each processor model changes: its banner, whether it has a DMA engine for card
// transfers (minimum size and block lengths), and the flag that turns it on. The
// per-model variants of the copy routines are the pixel engine's; until it provides them
// every model runs the generic set.
struct CpuModel {
    ULONG model;
    const char *banner;
    ULONG dmaMinSize, dmaToCard, dmaFromCard;
};
const CpuModel kModels[] = {
    {CPUTYPE_PPC7400, "vidcore.library PPC74xx optimizations enabled\n", 0, 0, 0},
    {CPUTYPE_PPC7447, "vidcore.library PPC74xx optimizations enabled\n", 0, 0, 0},
    {CPUTYPE_PPC440EP, "vidcore.library PPC440ep optimizations enabled\n", 256, 1024, 128},
    {CPUTYPE_PA6T, "vidcore.library PA6T optimizations enabled\n", 0, 0, 0},
    {CPUTYPE_PPC460EX, "vidcore.library PPC460ex optimizations enabled\n", 256, 2048, 128},
};

constexpr ULONG kStartFlags = OPTF_SMARTCOPYBACK | OPTF_AREAFILL | OPTF_ALERTS | OPTF_ESSENTIALMODES;

} // namespace

ULONG SelectCpuRoutines(VidcoreBase *base) {
    ULONG model = 0, vectorUnit = 0;
    IExec->GetCPUInfoTags(GCIT_Model, &model, GCIT_VectorUnit, &vectorUnit, TAG_DONE);
    ULONG flags = kStartFlags;
    if (vectorUnit == VECTORTYPE_ALTIVEC) {
        flags |= OPTF_VECTORUNIT;
        IExec->DebugPrintF(" vidcore.library AltiVec/VMX enabled\n");
    }
    base->routines = kGenericRoutines;
    for (const CpuModel &m : kModels) {
        if (m.model != model) continue;
        IExec->DebugPrintF("%s", m.banner);
        if (m.dmaMinSize) {
            base->dmaMinSize = m.dmaMinSize;
            base->dmaToCardBlock = m.dmaToCard;
            base->dmaFromCardBlock = m.dmaFromCard;
            flags |= OPTF_USEDMA;
        }
    }
    return flags;
}

namespace {
UBYTE gOnes[4096];
} // namespace

void BuildBitTables(VidcoreBase *base) {
    for (int v = 0; v < 256; v++)
        for (int b = 0; b < 8; b++) {
            base->bitTableLsb[v][b] = UBYTE((v >> b) & 1);
            base->bitTableMsb[v][b] = UBYTE((v >> (7 - b)) & 1);
        }
    base->routines.fill(gOnes, sizeof gOnes, 0xFF);
    base->onesBuffer = gOnes;
}

} // namespace vidcore
