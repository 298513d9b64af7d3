#ifndef TAVRO_TABLE_CELL_TEXT_H
#define TAVRO_TABLE_CELL_TEXT_H
// A cell's text cut into lines and runs: a line feed ends a line, ESC 'l', 'c' or 'r'
// ends a run and sets the alignment of the runs after it; ESC before any other character
// is dropped and that character taken as it comes.
#include <exec/types.h>
#include <string>
#include <vector>

namespace tavro::table {

struct TextRun {
    std::string text;
    ULONG align;
};

using TextLine = std::vector<TextRun>;

// NULL text has no lines; any other text has one more line than it has line feeds.
std::vector<TextLine> CutCellText(const char *text, ULONG align);

} // namespace tavro::table

#endif
