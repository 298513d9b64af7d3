// Text helpers of the settings and catalog readers: whole files through dos, escapes,
// and string blocks from the kernel's allocator.
#include "locale_private.h"
#include <interfaces/dos.h>
#include <cstring>

namespace tavro::locale {

// A false return can leave part of the file in out: it is emptied before the open, but not after a
// failed read or an exceeded limit.
bool ReadFile(CONST_STRPTR name, std::string &out, size_t limit) {
    DOSIFace *dos = Dos();
    out.clear();
    if (!dos) return false;
    BPTR fh = dos->Open(name, MODE_OLDFILE);
    if (!fh) return false;
    char buf[4096];
    LONG n;
    bool ok = true;
    while ((n = dos->Read(fh, buf, sizeof(buf))) > 0) {
        // Tested before appending, so out never grows past limit; a file of exactly limit bytes
        // still passes.
        if (out.size() + size_t(n) > limit) {
            dos->SetIoErr(ERROR_OBJECT_TOO_LARGE);
            ok = false;
            break;
        }
        out.append(buf, size_t(n));
    }
    if (n < 0) ok = false;
    dos->Close(fh);
    return ok;
}

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
} // namespace

// The two arguments must be different strings, because out is cleared before in is read. On false,
// out holds what was decoded up to the bad escape.
bool Unescape(const std::string &in, std::string &out) {
    out.clear();
    for (size_t i = 0; i < in.size(); i++) {
        char c = in[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= in.size()) return false;
        switch (in[i]) {
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'e': out += '\x1b'; break;
        case '0': out += '\0'; break;
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'x': {
            // A missing digit counts as -1 like a wrong one, so both must be present: \x41 gives 4
            // * 16 + 1 = 65, 'A'.
            int hi = i + 1 < in.size() ? HexDigit(in[i + 1]) : -1;
            int lo = i + 2 < in.size() ? HexDigit(in[i + 2]) : -1;
            if (hi < 0 || lo < 0) return false;
            out += char(hi * 16 + lo);
            i += 2;
            break;
        }
        default: return false;
        }
    }
    return true;
}

// The pointers follow the order of texts and point into the returned block, so they last only as
// long as it does. "ab" and "" take 3 + 1 bytes, with pointers at offsets 0 and 3.
APTR PackStrings(const std::vector<std::string> &texts, std::vector<STRPTR> &pointers) {
    size_t total = 0;
    for (const std::string &t : texts) total += t.size() + 1;
    // An empty list still asks for one byte, so nullptr means only a failed allocation.
    auto *block = static_cast<char *>(Alloc(ULONG(total ? total : 1)));
    pointers.clear();
    if (!block) return nullptr;
    char *p = block;
    for (const std::string &t : texts) {
        memcpy(p, t.data(), t.size());
        p[t.size()] = 0;
        pointers.push_back(p);
        p += t.size() + 1;
    }
    return block;
}

} // namespace tavro::locale
