/*
 * Cuts a string in one pass, gathering characters into a run that a line feed, an alignment code
 * or the end of the text closes. Empty runs are dropped but empty lines are kept: left-aligned
 * "ab", ESC 'r', "cd" and a line feed give one line with "ab" left and "cd" right, then an empty
 * line.
 */
#include "cell_text.h"
#include <images/table.h>

namespace tavro::table {
namespace {

constexpr char kLineFeed = 10, kEscape = 27;

bool AlignCode(char c, ULONG &align) {
    switch (c) {
    case 'l': align = TABLE_ALIGN_LEFT; return true;
    case 'c': align = TABLE_ALIGN_CENTER; return true;
    case 'r': align = TABLE_ALIGN_RIGHT; return true;
    default: return false;
    }
}

} // namespace

std::vector<TextLine> CutCellText(const char *text, ULONG align) {
    std::vector<TextLine> lines;
    if (!text) return lines;
    lines.emplace_back();
    TextRun run{"", align};
    auto endRun = [&] {
        if (!run.text.empty()) lines.back().push_back(run);
        run.text.clear();
    };
    for (const char *p = text; *p; p++) {
        if (*p == kLineFeed) {
            endRun();
            lines.emplace_back();
        } else if (*p == kEscape) {
            // An ESC as the last character is dropped; the run before it is still stored after the
            // loop.
            if (!p[1]) break;
            // Any other character after the ESC is taken as it comes.
            ULONG next;
            if (AlignCode(p[1], next)) {
                endRun();
                // The run object lives on across line feeds, so an alignment holds for the
                // following lines until the next code.
                run.align = align = next;
                p++;
            }
        } else {
            run.text += *p;
        }
    }
    endRun();
    return lines;
}

} // namespace tavro::table
