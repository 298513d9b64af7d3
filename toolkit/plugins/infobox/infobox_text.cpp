// The about window's texts: growing buffers and the credits marks.
#include "infobox_private.h"
#include <proto/exec.h>
#include <cstring>

namespace kel::infobox {
namespace {

// Keeps each text as one zero-terminated block, which Append replaces by a larger one when a new
// piece does not fit. ExpandCredits sends its source through Append piece by piece and so needs no
// bounds checks of its own. Running out of memory is not reported; the text is just cut short.
constexpr ULONG kGrowth = 128;

struct Section {
    char mark;
    const char *title;
};
constexpr Section kSections[] = {
    {'$', "License:"},          {'?', "Disclaimer:"},        {'I', "Icon:"},
    {'L', "Proofreading:"},     {'P', "Additional programming:"}, {'T', "Special thanks to:"},
    {'W', "Web support:"},      {'a', "Acknowledgements:"},  {'d', "Documentation:"},
    {'g', "Graphics:"},         {'i', "Icons:"},             {'l', "Translations:"},
    {'m', "Music:"},            {'p', "Programming:"},       {'s', "Sound effects:"},
    {'t', "Thanks to:"},
};

const char *SectionTitle(char mark) {
    for (const Section &s : kSections)
        if (s.mark == mark) return s.title;
    return nullptr;
}

void AppendBounded(TextBuffer &b, CONST_STRPTR text, size_t length) {
    const size_t used = strlen(b.text);
    const size_t room = b.size - 1 - used;
    const size_t n = length < room ? length : room;
    memcpy(b.text + used, text, n);
    b.text[used + n] = 0;
}

} // namespace

// need counts the end mark. A block grows by at least kGrowth: a short first text gets 128 bytes,
// and 200 more characters that do not fit make it 128 + 201 = 329. The sums are 64 bits wide, so
// they cannot wrap before the limit is tested. text must not point into b, whose old block is
// freed before the new piece is copied.
void Append(TextBuffer &b, CONST_STRPTR text) {
    const uint64_t need = uint64_t(strlen(text)) + 1;
    if (b.text && strlen(b.text) + need <= b.size) {
        AppendBounded(b, text, need - 1);
        return;
    }
    const uint64_t grown = uint64_t(b.size) + (need > kGrowth ? need : kGrowth);
    auto *bigger = grown < 0x80000000u ? static_cast<STRPTR>(IExec->AllocVec(ULONG(grown), MEMF_SHARED | MEMF_CLEAR))
                                       : nullptr;
    if (!bigger) {
        // Out of memory: as much as the old block takes, or nothing.
        if (b.text) AppendBounded(b, text, need - 1);
        return;
    }
    if (b.text) {
        strcpy(bigger, b.text);
        IExec->FreeVec(b.text);
    }
    b.text = bigger;
    b.size = ULONG(grown);
    AppendBounded(b, text, need - 1);
}

void Empty(TextBuffer &b) {
    if (b.text) b.text[0] = 0;
}

void Free(TextBuffer &b) {
    if (b.text) IExec->FreeVec(b.text);
    b.text = nullptr;
    b.size = 0;
}

void ExpandCredits(TextBuffer &b, CONST_STRPTR source) {
    for (CONST_STRPTR c = source; *c; c++) {
        char one[2] = {*c, 0};
        if (*c == '%') {
            if (!c[1]) break; // a mark at the very end adds nothing
            c++;
            if (const char *title = SectionTitle(*c)) {
                Append(b, title);
                continue;
            }
            // A character that is no section mark stands for itself: "%%" gives one percent sign
            // and "%x" gives x.
            one[0] = *c;
        } else if (*c == '\t') {
            Append(b, "    ");
            continue;
        }
        Append(b, one);
    }
}

} // namespace kel::infobox
