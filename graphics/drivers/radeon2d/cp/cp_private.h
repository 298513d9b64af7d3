#ifndef RADEON2D_CP_CP_PRIVATE_H
#define RADEON2D_CP_CP_PRIVATE_H
// What the command-processor parts of the chip driver share: the board methods, the
// state-block layouts and the resource's board list.
#include <radeoncp/radeoncp.h>
#include <exec/lists.h>

struct TimerIFace;
struct PCIIFace;

namespace radeon2d::cp {

inline bool IsR100(const RadeonCPBoard *b) { return b->Family == 1; }

// ---- board registers: host-order words at the register aperture, each store followed
// by a full barrier; only queue words are stored byte-reversed.
ULONG Reg(const RadeonCPBoard *b, ULONG reg);
void SetReg(RadeonCPBoard *b, ULONG reg, ULONG value);

// ---- the board methods (the table is copied into every record)
extern const APTR kMethods[RCPM_Count];
ULONG Attach(RadeonCPBoard *b);
void Detach(RadeonCPBoard *b);
ULONG WaitIdle(RadeonCPBoard *b);
ULONG Lock(RadeonCPBoard *b);
void Unlock(RadeonCPBoard *b);
void EmitRegisters(RadeonCPBoard *b, const ULONG *words, ULONG count);
void ResetEngine(RadeonCPBoard *b);
// Set-up when the resource is built: methods, apertures, idle limit, mutex.
bool SetupBoard(RadeonCPBoard *b, PCIIFace *pci);
void ReleaseBoard(RadeonCPBoard *b, PCIIFace *pci);
// The microcode of a family: 256 {high, low} pairs.
const ULONG (*MicrocodeOf(ULONG family))[2];

// ---- state blocks (state_block.cpp)
RadeonStateBlock *NewState(RadeonCPBoard *b);
void FreeState(RadeonCPBoard *b, RadeonStateBlock *block);
void EmitState(RadeonCPBoard *b, RadeonStateBlock *block);
// The comparison with the board's mirror: ORs the groups that differ into Dirty.
void DiffState(RadeonCPBoard *b, RadeonStateBlock *block);
void VerifyStateR200(RadeonCPBoard *b, RadeonStateBlock *block);
void VerifyStateR100(RadeonCPBoard *b, RadeonStateBlock *block);

// ---- the resource (cp_resource.cpp)
RadeonCPBoard *FindBoard(CONST_STRPTR name);
TimerIFace *Timer();
// Built at the chip driver's first open, removed at its last close.
bool CreateCPResource();
void DeleteCPResource();

} // namespace radeon2d::cp

// The field setters the compositing uses; they change words and Dirty only.
namespace radeon2d::state {
void SetSolidColor(RadeonCPBoard *, RadeonStateBlock *s, ULONG colour);
void SetBlendFactors(RadeonCPBoard *, RadeonStateBlock *s, ULONG source, ULONG destination);
void SetAlphaBlend(RadeonCPBoard *, RadeonStateBlock *s, ULONG on);
void SetSeparateAlpha(RadeonCPBoard *, RadeonStateBlock *s, ULONG on, ULONG source, ULONG destination);
void SetTextureUnits(RadeonCPBoard *, RadeonStateBlock *s, ULONG mask);
void SetTexCoordFormat(RadeonStateBlock *s, ULONG kind);
void SetPlaneMask(RadeonCPBoard *, RadeonStateBlock *s, ULONG mask);
void SetClipRect(RadeonStateBlock *s, LONG x, LONG y, LONG width, LONG height);
void SetBlendStages(RadeonStateBlock *s, ULONG n);
inline bool IsR200Block(const RadeonStateBlock *s) { return s[RSB_FixedWords] == 90; }
} // namespace radeon2d::state

#endif
