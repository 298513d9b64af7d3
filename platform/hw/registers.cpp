// Declared register layouts: accesses of any width split into, or merged from, accesses
// of the registers they cover.
#include "frame.h"
#include <tavro/hw_registers.h>
#include <cstdio>

namespace tavro::hw {
namespace {

// The four-byte case stands apart because shifting a 32-bit long by 32 bits is undefined. For
// width 2 the shift gives (1 << 16) - 1 = 0xFFFF.
ULONG AllOnes(unsigned width) { return width >= 4 ? 0xFFFFFFFFu : (1UL << (8 * width)) - 1; }

// Where byte i of a unit of width bytes sits in its value.
unsigned Shift(unsigned i, unsigned width, bool little) { return 8 * (little ? i : width - 1 - i); }

// How the bytes of the current access map to its value. The defaults serve when no window is being
// accessed.
struct AccessShape {
    bool little = true;
    bool perNumber = false; // device control registers: every number is one 32-bit register
};

// Outside an access (a model calling itself) the layout reads as a PCI window does.
AccessShape ShapeOfAccess() {
    const detail::Window *w = detail::AccessedWindow();
    AccessShape shape;
    if (!w) return shape;
    shape.perNumber = w->space == Space::Dcr;
    // Only a memory window whose order is not little turns the bytes round; all other spaces count
    // byte 0 as the lowest.
    shape.little = w->space != Space::Memory || w->order == ByteOrder::Little;
    return shape;
}

// Logs the gap and nothing more: the covered registers are served all the same, and uncovered
// bytes of a read stay 0.
void NoteUnserved(Model &m, bool write, ULONG offset, unsigned width) {
    char text[96];
    snprintf(text, sizeof text, "%s +0x%lx/%u reaches bytes of no register", write ? "write" : "read",
             (unsigned long)offset, width);
    m.Note(text);
}

// Adds a register to a layout unless its width is bad or it overlaps one already there.
bool Insert(std::map<ULONG, Register> &layout, const Register &r) {
    if (r.width != 1 && r.width != 2 && r.width != 4) return false;
    auto next = layout.lower_bound(r.offset);
    // The sum is taken in 64 bits so that a register near the top of the offset range does not
    // wrap to a small end and slip past the test.
    if (next != layout.end() && next->first < UQUAD(r.offset) + r.width) return false;
    if (next != layout.begin()) {
        const Register &prev = std::prev(next)->second;
        // Registers in the layout never overlap, so only the nearest lower one can reach into the
        // new one. With four bytes at 0, a register at 2 is refused because 0 + 4 > 2.
        if (UQUAD(prev.offset) + prev.width > r.offset) return false;
    }
    layout.emplace(r.offset, r);
    return true;
}

} // namespace

// Adds to what earlier calls declared for the window. The work is done on a copy, so one refused
// register leaves the existing layout as it was.
bool RegisterModel::DeclareRegisters(int window, std::initializer_list<Register> registers) {
    detail::Scope s;
    std::map<ULONG, Register> layout = layout_[window];
    for (const Register &r : registers)
        if (!Insert(layout, r)) return false;
    layout_[window] = std::move(layout);
    return true;
}

bool RegisterModel::DeclareBank(int window, ULONG first, ULONG count, unsigned width, UBYTE flags) {
    detail::Scope s;
    std::map<ULONG, Register> layout = layout_[window];
    // The registers are packed without gaps: first 0x10, count 3 and width 2 give 0x10, 0x12 and
    // 0x14. A count of 0 succeeds and adds nothing.
    for (ULONG i = 0; i < count; i++)
        if (!Insert(layout, {first + i * width, UBYTE(width), flags})) return false;
    layout_[window] = std::move(layout);
    return true;
}

// Matches a register's first byte only; an offset inside a wider register gives null. The pointer
// goes stale when a later declaration replaces the window's map.
const Register *RegisterModel::Find(int window, ULONG offset) const {
    auto w = layout_.find(window);
    if (w == layout_.end()) return nullptr;
    auto it = w->second.find(offset);
    return it == w->second.end() ? nullptr : &it->second;
}

// An exact match goes straight to OnRead; anything else is assembled byte by byte. With a 32-bit
// register at 0 holding 0x11223344, a 16-bit read at 2 gives 0x1122 in little order and 0x3344 in
// big order.
ULONG RegisterModel::ReadRegister(int window, ULONG offset, unsigned width) {
    AccessShape shape = ShapeOfAccess();
    if (shape.perNumber) return OnRead(window, offset, true);
    const Register *exact = Find(window, offset);
    if (exact && exact->width == width) return OnRead(window, offset, true);
    auto w = layout_.find(window);
    if (w == layout_.end()) {
        NoteUnserved(*this, false, offset, width);
        return 0;
    }
    UQUAD end = UQUAD(offset) + width;
    ULONG value = 0;
    unsigned served = 0;
    // The registers that overlap [offset, end), lowest first.
    auto it = w->second.upper_bound(offset);
    // upper_bound lands beyond offset, so the register that starts at or below it is one step
    // back. That one may end before the access, which the loop checks.
    if (it != w->second.begin()) --it;
    for (; it != w->second.end() && it->first < end; ++it) {
        const Register &r = it->second;
        if (UQUAD(r.offset) + r.width <= offset) continue;
        bool whole = r.offset >= offset && UQUAD(r.offset) + r.width <= end;
        ULONG v = OnRead(window, r.offset, whole);
        for (unsigned k = 0; k < r.width; k++) {
            UQUAD at = UQUAD(r.offset) + k;
            if (at < offset || at >= end) continue;
            ULONG byte = (v >> Shift(k, r.width, shape.little)) & 0xFF;
            value |= byte << Shift(unsigned(at - offset), width, shape.little);
            served++;
        }
    }
    if (served < width) NoteUnserved(*this, false, offset, width);
    return value;
}

void RegisterModel::WriteRegister(int window, ULONG offset, unsigned width, ULONG value) {
    AccessShape shape = ShapeOfAccess();
    const Register *exact = shape.perNumber ? nullptr : Find(window, offset);
    if (shape.perNumber || (exact && exact->width == width)) return OnWrite(window, offset, value, AllOnes(width));
    auto w = layout_.find(window);
    if (w == layout_.end()) return NoteUnserved(*this, true, offset, width);
    UQUAD end = UQUAD(offset) + width;
    unsigned served = 0;
    // Collected first: a write may change the layout's registers' values, not the layout.
    std::vector<Register> covered;
    auto it = w->second.upper_bound(offset);
    if (it != w->second.begin()) --it;
    for (; it != w->second.end() && it->first < end; ++it)
        if (UQUAD(it->second.offset) + it->second.width > offset) covered.push_back(it->second);
    for (const Register &r : covered) {
        ULONG part = 0, mask = 0;
        for (unsigned k = 0; k < r.width; k++) {
            UQUAD at = UQUAD(r.offset) + k;
            if (at < offset || at >= end) continue;
            ULONG byte = (value >> Shift(unsigned(at - offset), width, shape.little)) & 0xFF;
            part |= byte << Shift(k, r.width, shape.little);
            mask |= 0xFFUL << Shift(k, r.width, shape.little);
            served++;
        }
        ULONG full = AllOnes(r.width);
        // A partly written register keeps its other bytes by being read first: in little order,
        // byte 0xAB at offset 1 of 0x11223344 writes 0x1122AB44 with mask 0xFF00. An action
        // register is not read, and its other bytes go out as 0.
        ULONG base = mask == full || (r.flags & REGF_ACTION) ? 0 : OnRead(window, r.offset, false);
        OnWrite(window, r.offset, ((base & ~mask) | part) & full, mask);
    }
    if (served < width) NoteUnserved(*this, true, offset, width);
}

} // namespace tavro::hw
