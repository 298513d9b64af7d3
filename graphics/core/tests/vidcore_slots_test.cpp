// vidcore's 68k jump table against the interface's slot order: entries from -30 in steps
// of 6 for slots 4 to 62, leaving out the varargs forms and slot 59. An entry of a slot
// with a function calls that slot through the "main" interface; the others answer 0.
#include "disk_fixture.h"
#include <set>
#include <cstring>
#include <vidcore/records.h>

using namespace vidcore_test;

namespace {

using Slots68k = VidcoreFromDisk;

int gSlotHits = 0;
ULONG SlotProbe(Interface *) {
    gSlotHits++;
    return 0;
}

TEST_F(Slots68k, EveryEntryLeadsToItsSlotOrAnswersZero) {
    const std::set<int> withoutEntry = {5, 33, 36, 38, 40, 43, 59};
    const std::set<int> served = {4,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26,
                                  27, 28, 29, 30, 31, 32, 34, 35, 37, 39, 41, 42, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53,
                                  54, 55, 56, 57, 58};
    auto *iface = reinterpret_cast<Interface *>(vc_);
    LONG offset68k = -30;
    for (int slot = 4; slot <= 62; slot++) {
        if (withoutEntry.count(slot)) continue;
        const LONG offset = IFACE_SLOT_OFFSET(slot);
        APTR old = IExec->SetMethod(iface, offset, reinterpret_cast<APTR>(SlotProbe));
        gSlotHits = 0;
        Regs68k regs{};
        regs.d[0] = 0x1234;
        const ULONG result = IExec->Call68kFunction(lib_, offset68k, &regs);
        IExec->SetMethod(iface, offset, old);
        if (served.count(slot)) {
            EXPECT_EQ(gSlotHits, 1) << "68k " << offset68k << " does not lead to slot " << slot;
        } else {
            EXPECT_EQ(gSlotHits, 0) << "68k " << offset68k << " reached slot " << slot << ", which has no function";
            EXPECT_EQ(result, 0u) << "68k " << offset68k;
        }
        offset68k -= 6;
    }
    EXPECT_EQ(offset68k, -342) << "the last entry is -336, slot 62's";
    EXPECT_EQ(lib_->lib_NegSize, UWORD(-(offset68k + LIB_VECTSIZE))) << "no entries after -336";
}

// The ellipse slots draw the outline of radii 1 (the four pixels beside the centre),
// natively and from 68k code (arguments in D0-D7): in pens under a write mask, and
// complemented on 32-bit pixels; nothing for a format above 21.
TEST_F(Slots68k, TheEllipseSlotsDrawTheOutline) {
    const LONG kOutline[4][2] = {{4, 3}, {2, 3}, {3, 4}, {3, 2}};
    auto onOutline = [&](LONG x, LONG y) {
        for (const auto &p : kOutline)
            if (p[0] == x && p[1] == y) return true;
        return false;
    };
    for (bool from68k : {false, true}) {
        SCOPED_TRACE(from68k ? "68k" : "native");
        UBYTE pens[8 * 8];
        ULONG words[8 * 8];
        memset(pens, 0xA0, sizeof pens);
        for (ULONG &w : words) w = 0x12345678;
        SurfaceInfo s8{}, s32{};
        s8.Memory = ULONG(uintptr_t(pens)), s8.BytesPerRow = 8, s8.Format = 1;
        s32.Memory = ULONG(uintptr_t(words)), s32.BytesPerRow = 32, s32.Format = 6;
        if (from68k) {
            Regs68k regs{};
            regs.d[0] = ULONG(uintptr_t(&s8)), regs.d[1] = 3, regs.d[2] = 3, regs.d[3] = 1, regs.d[4] = 1, regs.d[5] = 0x35,
            regs.d[6] = 0x0F, regs.d[7] = 1;
            IExec->Call68kFunction(lib_, -150, &regs);
            regs = {};
            regs.d[0] = ULONG(uintptr_t(&s32)), regs.d[1] = 3, regs.d[2] = 3, regs.d[3] = 1, regs.d[4] = 1, regs.d[5] = 0xFF,
            regs.d[6] = 6;
            IExec->Call68kFunction(lib_, -156, &regs);
            regs.d[6] = 22;
            IExec->Call68kFunction(lib_, -156, &regs);
        } else {
            vc_->DrawSurfaceEllipse(&s8, 3, 3, 1, 1, 0x35, 0x0F, 1);
            vc_->InvertSurfaceEllipse(&s32, 3, 3, 1, 1, 0xFF, 6);
            vc_->InvertSurfaceEllipse(&s32, 3, 3, 1, 1, 0xFF, 22);
        }
        for (LONG y = 0; y < 8; y++)
            for (LONG x = 0; x < 8; x++) {
                const bool on = onOutline(x, y);
                EXPECT_EQ(pens[y * 8 + x], on ? 0xA5 : 0xA0) << x << "," << y;
                EXPECT_EQ(words[y * 8 + x], on ? 0xEDCBA987u : 0x12345678u) << x << "," << y;
            }
    }
}

// The slots kept for functions that are gone answer as those did, natively and from 68k.
TEST_F(Slots68k, RetiredSlotsAnswerAsBefore) {
    const struct {
        int slot;
        LONG offset68k;
        ULONG answer;
    } kRetired[] = {{7, -42, 0}, {8, -48, 0}, {9, -54, 0}, {46, -246, 0}, {58, -318, 1}, {59, 0, 1}};
    for (const auto &r : kRetired) {
        using Answer = ULONG (*)(Interface *, ULONG, ULONG);
        auto fn = *reinterpret_cast<Answer *>(reinterpret_cast<UBYTE *>(vc_) + IFACE_SLOT_OFFSET(r.slot));
        EXPECT_EQ(fn(reinterpret_cast<Interface *>(vc_), 5, 6), r.answer) << "slot " << r.slot;
        if (!r.offset68k) continue;
        Regs68k regs{};
        regs.d[0] = 5;
        EXPECT_EQ(IExec->Call68kFunction(lib_, r.offset68k, &regs), r.answer) << "68k " << r.offset68k;
    }
}

} // namespace
