// The ten viewport vector tables, one per board number, through which the graphics
// library moves and changes sprites and loads colours of a viewport shown on a board.
// The native entries lie at the record's address and above, their 68k twins below it.
#include "pointer_sprite.h"
#include <exec/emulation.h>
#include <graphics/sprite.h>
#include <graphics/view.h>
#include <proto/exec.h>
#include <array>
#include <utility>

namespace vidcore {
namespace {

// Compiles the board number into a separate set of entries per board, because the arguments of a
// call name a viewport but no board. A native entry gets its arguments directly and its 68k twin
// reads them from the register block; both then end in the same pointer or colour routine.
// StoreCallbackRecords publishes addresses inside gRecords, not copies, so the records must be
// constructed before it runs and stay in place afterwards.
TAVRO_PACK_BEGIN
struct CallbackRecord {
    APTR moveSprite68k;   // B - 20
    APTR changeSprite68k; // B - 16
    APTR third68k;        // B - 12
    APTR subTable68k;     // B - 8
    APTR loadColors68k;   // B - 4
    APTR moveSprite;      // B + 0
    APTR changeSprite;    // B + 4
    APTR third;           // B + 8
    APTR subTable;        // B + 12
    APTR loadColors;      // B + 16
};
TAVRO_PACK_END
TAVRO_LAYOUT(CallbackRecord, 40);
// Five 4-byte pointers precede moveSprite, so this is 20; adding a field on either side shifts the
// offsets noted above.
constexpr size_t kNativeStart = offsetof(CallbackRecord, moveSprite);

GfxBase *GraphicsOf(Interface *iface) { return reinterpret_cast<GfxBase *>(iface->Data.LibBase); }

// Each instantiation has its own functions and trap cells, so the address called is what tells the
// boards apart.
template <ULONG Board> struct Entries {
    static void Move(Interface *gfx, ViewPort *vp, SimpleSprite *sprite, WORD x, WORD y) {
        sprite->x = UWORD(x);
        sprite->y = UWORD(y);
        UpdatePointerSprite(GraphicsOf(gfx), vp, sprite, Board);
    }
    static void Change(Interface *gfx, ViewPort *vp, SimpleSprite *sprite, UWORD *image) {
        sprite->posctldata = image;
        UpdatePointerSprite(GraphicsOf(gfx), vp, sprite, Board);
    }
    static void Load(Interface *gfx, ViewPort *vp) { LoadViewportColors(Board, vp, GraphicsOf(gfx)); }
    // The viewport comes in A0, the sprite in A1 and the position in D0 and D1. Only the low 16
    // bits are kept, so an x of -1 is stored as 0xFFFF.
    static ULONG Move68k(Regs68k *r) {
        auto *sprite = reinterpret_cast<SimpleSprite *>(r->a[1]);
        sprite->x = UWORD(r->d[0]);
        sprite->y = UWORD(r->d[1]);
        UpdatePointerSprite(GraphicsOf68k(r), reinterpret_cast<ViewPort *>(r->a[0]), sprite, Board);
        return 0;
    }
    static ULONG Change68k(Regs68k *r) {
        auto *sprite = reinterpret_cast<SimpleSprite *>(r->a[1]);
        sprite->posctldata = reinterpret_cast<UWORD *>(r->a[2]);
        UpdatePointerSprite(GraphicsOf68k(r), reinterpret_cast<ViewPort *>(r->a[0]), sprite, Board);
        return 0;
    }
    // Here the viewport is in A2, not in A0 as in the two sprite entries.
    static ULONG Load68k(Regs68k *r) {
        LoadViewportColors(Board, reinterpret_cast<ViewPort *>(r->a[2]), GraphicsOf68k(r));
        return 0;
    }
    // The records hold the addresses of these cells, hence static storage.
    static inline const TrapCell68k move68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Move68k)};
    static inline const TrapCell68k change68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Change68k)};
    static inline const TrapCell68k load68k = {TRAPINST_68K, TRAPTYPE_RESULT, reinterpret_cast<APTR>(Load68k)};
};

// clear D0, return
alignas(2) const UWORD kReturnZero68k[] = {0x7000, 0x4E75};
ULONG ReturnZero() { return 0; }
// Two do-nothing entries and a closing null, in the same shape as the native table below.
const APTR kSubTable68k[] = {const_cast<UWORD *>(kReturnZero68k), const_cast<UWORD *>(kReturnZero68k), nullptr};
const APTR kSubTable[] = {reinterpret_cast<APTR>(ReturnZero), reinterpret_cast<APTR>(ReturnZero), nullptr};

// The initialiser is positional: its order must follow the fields of CallbackRecord, 68k half
// first.
template <ULONG Board> CallbackRecord Record() {
    using E = Entries<Board>;
    return {const_cast<TrapCell68k *>(&E::move68k), const_cast<TrapCell68k *>(&E::change68k),
            const_cast<UWORD *>(kReturnZero68k),    const_cast<APTR *>(kSubTable68k),
            const_cast<TrapCell68k *>(&E::load68k), reinterpret_cast<APTR>(E::Move),
            reinterpret_cast<APTR>(E::Change),      reinterpret_cast<APTR>(ReturnZero),
            const_cast<APTR *>(kSubTable),          reinterpret_cast<APTR>(E::Load)};
}

// The pack expands in ascending order, so element k holds the entries compiled for board k.
template <ULONG... B> std::array<CallbackRecord, sizeof...(B)> Records(std::integer_sequence<ULONG, B...>) {
    return {Record<B>()...};
}
std::array<CallbackRecord, VIDCORE_MAX_BOARDS> gRecords =
    Records(std::make_integer_sequence<ULONG, VIDCORE_MAX_BOARDS>());

} // namespace

GfxBase *GraphicsOf68k(const Regs68k *regs) {
    return reinterpret_cast<GfxBase *>(tavro::frame::MainOf68k(const_cast<Regs68k *>(regs))->Data.LibBase);
}

// Stores B, not the start of the record: for board 3 that is 3 * 40 + 20 = 140 bytes into
// gRecords, with its 68k half starting at 120.
void StoreCallbackRecords(VidcoreBase *base) {
    for (ULONG k = 0; k < VIDCORE_MAX_BOARDS; k++)
        base->callbackRecords[k] = reinterpret_cast<UBYTE *>(&gRecords[k]) + kNativeStart;
}

} // namespace vidcore
