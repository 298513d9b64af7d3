// Versions of code: the "$VER:" text (or a resident tag's identification) of a loaded
// program file or of a code block, and the hunk-executable test. Files and blocks come
// from outside, so every scan stays within the memory it was given.
#include <diskmason/version_probe.h>
#include <dos/doshunks.h>
#include <exec/resident.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <climits>
#include <cstring>

namespace {

constexpr char kMarker[] = "$VER:";
constexpr ULONG kMarkerLength = 5;
constexpr UWORD kMatchWord = RTC_MATCHWORD;
constexpr ULONG kIdStringOffset = 18; // rt_IdString, from the match word

struct Span {
    const UBYTE *begin = nullptr;
    const UBYTE *end = nullptr;
};

ULONG LongAt(const UBYTE *p) {
    ULONG v;
    memcpy(&v, p, 4);
    return v;
}

bool IsBlank(UBYTE c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Reads a signed decimal number as the "%ld" conversion does; a number that does not
// fit 32 bits is no number.
bool ReadNumber(const UBYTE *&p, const UBYTE *end, LONG &value) {
    while (p < end && IsBlank(*p)) p++;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    if (p >= end || *p < '0' || *p > '9') return false;
    long long v = 0;
    while (p < end && *p >= '0' && *p <= '9') {
        v = v * 10 + (*p++ - '0');
        if (v > 0xFFFFFFFFLL) return false;
    }
    if (negative) v = -v;
    if (v < LONG_MIN || v > LONG_MAX) return false;
    value = LONG(v);
    return true;
}

// The text after "$VER:" as the format "%s %ld.%ld": a name, a version and a revision.
// The text ends at its first NUL or at the end of its memory.
bool ParseVersion(Span text, ULONG &word) {
    const UBYTE *end = static_cast<const UBYTE *>(memchr(text.begin, 0, size_t(text.end - text.begin)));
    if (!end) end = text.end;
    const UBYTE *p = text.begin;
    while (p < end && IsBlank(*p)) p++;
    const UBYTE *name = p;
    while (p < end && !IsBlank(*p)) p++;
    if (p == name) return false;
    LONG version, revision;
    if (!ReadNumber(p, end, version)) return false;
    if (p >= end || *p != '.') return false;
    p++;
    if (!ReadNumber(p, end, revision)) return false;
    word = (ULONG(version) & 0xFFFF) << 16 | (ULONG(revision) & 0xFFFF);
    return true;
}

bool MarkerAt(const UBYTE *p) { return !memcmp(p, kMarker, kMarkerLength); }

// ---- loaded segments ---------------------------------------------------------------

// The memory of one hunk: behind its link word, the size longword in front counting
// itself and the link.
Span HunkMemory(BPTR seg) {
    const ULONG *link = static_cast<const ULONG *>(BADDR(seg));
    ULONG total = link[-1];
    Span s;
    s.begin = reinterpret_cast<const UBYTE *>(link + 1);
    s.end = s.begin + (total > 8 ? total - 8 : 0);
    return s;
}

BPTR NextHunk(BPTR seg) { return BPTR(static_cast<const ULONG *>(BADDR(seg))[0]); }

// The first "$VER:" of the hunks in list order.
bool FindVersionText(BPTR segList, Span &text) {
    for (BPTR seg = segList; seg; seg = NextHunk(seg)) {
        Span h = HunkMemory(seg);
        for (const UBYTE *p = h.begin; p + kMarkerLength <= h.end; p++) {
            if (MarkerAt(p)) {
                text = {p + kMarkerLength, h.end};
                return true;
            }
        }
    }
    return false;
}

// The hunk that holds address, so a string pointer read from a file is used only
// within memory the file was loaded into.
bool HunkHolding(BPTR segList, const UBYTE *address, Span &hunk) {
    for (BPTR seg = segList; seg; seg = NextHunk(seg)) {
        Span h = HunkMemory(seg);
        if (address >= h.begin && address < h.end) {
            hunk = h;
            return true;
        }
    }
    return false;
}

// A resident tag: the match word and, behind it, a pointer to that very word.
bool FindResidentId(BPTR segList, Span &text) {
    for (BPTR seg = segList; seg; seg = NextHunk(seg)) {
        Span h = HunkMemory(seg);
        for (const UBYTE *p = h.begin; p + kIdStringOffset + 4 <= h.end; p += 2) {
            UWORD match;
            memcpy(&match, p, 2);
            if (match != kMatchWord || LongAt(p + 2) != ULONG(reinterpret_cast<uintptr_t>(p))) continue;
            const auto *id = reinterpret_cast<const UBYTE *>(uintptr_t(LongAt(p + kIdStringOffset)));
            Span holder;
            if (!HunkHolding(segList, id, holder)) continue;
            text = {id, holder.end};
            return true;
        }
    }
    return false;
}

} // namespace

ULONG dm_file_version(CONST_STRPTR name, WORD *is_exe) {
    BPTR segList = IDOS->LoadSeg(name);
    if (!segList) return DM_VERSION_NOLOAD;
    ULONG version = DM_VERSION_NONE;
    Span text;
    if (FindVersionText(segList, text)) {
        if (!ParseVersion(text, version)) version = DM_VERSION_NONE;
    } else if (FindResidentId(segList, text)) {
        const UBYTE *marker = text.begin;
        // An identification string may carry the marker too; the version follows it.
        if (text.end - marker >= ptrdiff_t(kMarkerLength) && MarkerAt(marker)) text.begin += kMarkerLength;
        if (!ParseVersion(text, version)) version = DM_VERSION_NONE;
    }
    IDOS->UnLoadSeg(segList);
    BPTR file = IDOS->Open(name, MODE_OLDFILE);
    if (!file) return DM_VERSION_NOLOAD;
    *is_exe = dm_is_hunk_file(file) ? TRUE : FALSE;
    IDOS->Close(file);
    return version;
}

LONG dm_buffer_version(const UBYTE *buffer, ULONG length) {
    if (length < kMarkerLength) return -1;
    const UBYTE *end = buffer + length;
    const UBYTE *last = nullptr;
    for (const UBYTE *p = buffer; p + kMarkerLength <= end; p++)
        if (MarkerAt(p)) last = p;
    ULONG version;
    if (!last || !ParseVersion({last + kMarkerLength, end}, version)) return -1;
    return LONG(version);
}

BOOL dm_is_hunk_file(BPTR file) {
    LONG position = IDOS->Seek(file, 0, OFFSET_BEGINNING);
    bool hunk = false;
    UBYTE word[4];
    if (position >= 0 && IDOS->Read(file, word, 4) == 4 && LongAt(word) == HUNK_HEADER &&
        IDOS->Seek(file, -4, OFFSET_END) >= 0 && IDOS->Read(file, word, 4) == 4)
        hunk = LongAt(word) == HUNK_END;
    if (position >= 0) IDOS->Seek(file, position, OFFSET_BEGINNING);
    return hunk ? TRUE : FALSE;
}

BOOL dm_is_hunk_buffer(const UBYTE *buffer, ULONG length) {
    if (length < 8) return FALSE;
    return LongAt(buffer) == HUNK_HEADER && LongAt(buffer + (length & ~3UL) - 4) == HUNK_END;
}
