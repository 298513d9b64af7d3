// String transfers at a data port in one call. A model that serves a register's strings
// itself moves the whole run at once, with what the frame does around single accesses
// done once: the device catches up with the time that has passed, the window is checked
// and the transfer is logged as one entry. Anything the frame does per access (a frozen
// register, spurious interrupts after writes, a window that does not fit or decode) keeps
// the unit-by-unit path, as does a model without a string callback.
#include "frame.h"

namespace tavro::hw {

bool Model::ReadString(int, ULONG, unsigned, UBYTE *, ULONG) { return false; }
bool Model::WriteString(int, ULONG, unsigned, const UBYTE *, ULONG) { return false; }

namespace detail {
namespace {

bool Bulk(ULONG port, unsigned width, UBYTE *in, const UBYTE *out, ULONG count) {
    if (count == 0 || (width != 2 && width != 4)) return false;
    RunDueEvents();
    Scope s;
    const Window *found = FindWindow(Space::Io, port, width);
    if (!found || !found->model) return false;
    const Window w = *found; // a callback may unmap it
    Model *m = w.model;
    const ULONG offset = port - w.base;
    if (UQUAD(offset) + width > w.size) return false;
    if (w.function && !DecodeOn(w.function, Space::Io)) return false;
    if (FrameAccess::Frozen(*m).count({w.id, offset})) return false;
    if (out && m->faults.spuriousInterrupts) return false;
    if (out) {
        if (!m->WriteString(w.id, offset, width, out, count)) return false;
        ForgetRepeatedRead();
    } else if (!m->ReadString(w.id, offset, width, in, count)) {
        return false;
    }
    if (AccessLogKept()) {
        const UBYTE *bytes = out ? out : in;
        LogEntry e;
        e.kind = out ? LogEntry::Kind::Write : LogEntry::Kind::Read;
        e.model = m->Name();
        e.space = Space::Io;
        e.window = w.id;
        e.offset = offset;
        e.width = UBYTE(width);
        for (unsigned b = 0; b < width; b++) e.value |= ULONG(bytes[b]) << (8 * b);
        e.repeat = count;
        Log(std::move(e));
    }
    return true;
}

} // namespace

void IoReadPortString(ULONG port, unsigned width, void *buffer, ULONG count) {
    if (!Bulk(port, width, static_cast<UBYTE *>(buffer), nullptr, count)) IoReadString(port, width, buffer, count);
}

void IoWritePortString(ULONG port, unsigned width, const void *buffer, ULONG count) {
    if (!Bulk(port, width, nullptr, static_cast<const UBYTE *>(buffer), count))
        IoWriteString(port, width, buffer, count);
}

} // namespace detail
} // namespace tavro::hw
