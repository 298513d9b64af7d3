#ifndef VARSET_PAIR_READER_H
#define VARSET_PAIR_READER_H
// Reads a clip's name and value from the items of an argument line, with the quoting
// rules of the command: a quoted item keeps its quotes in the text, "=" between name and
// value is skipped, and a single quoted "name=value" item stands for both.
#include <exec/types.h>
#include <dos/rdargs.h>

namespace varset {

// A text buffer of fixed size; appends beyond it are cut.
struct TextBuffer {
    STRPTR text;
    ULONG size; // with the terminating NUL
    ULONG used = 0;
    void Clear();
    void Append(const char *s, ULONG n);
    void Append(const char *s);
};

enum class PairResult { Pair, NoItem, BadItem, ReadError };

// `item` is scratch space of `itemSize` bytes. Name and value are filled only for Pair.
PairResult ReadPair(CSource *line, STRPTR item, LONG itemSize, TextBuffer &name, TextBuffer &value);

} // namespace varset

#endif
