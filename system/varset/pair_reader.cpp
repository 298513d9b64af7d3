// The item rules of the command line: see pair_reader.h.
#include "pair_reader.h"
#include <proto/dos.h>
#include <cstring>

namespace varset {

void TextBuffer::Clear() {
    used = 0;
    text[0] = 0;
}

void TextBuffer::Append(const char *s, ULONG n) {
    ULONG room = size - 1 - used;
    if (n > room) n = room;
    memcpy(text + used, s, n);
    used += n;
    text[used] = 0;
}

void TextBuffer::Append(const char *s) { Append(s, ULONG(strlen(s))); }

namespace {

void AppendItem(TextBuffer &to, const char *item, bool quoted) {
    if (quoted) to.Append("\"");
    to.Append(item);
    if (quoted) to.Append("\"");
}

bool Enclosed(const TextBuffer &t) { return t.used >= 2 && t.text[0] == '"' && t.text[t.used - 1] == '"'; }

// A value written as one quoted item loses its outer quotes; a quoted name that holds
// "=" (and no value followed) is split at its first "=".
void FinishPair(TextBuffer &name, TextBuffer &value) {
    if (Enclosed(value)) {
        memmove(value.text, value.text + 1, value.used - 2);
        value.used -= 2;
        value.text[value.used] = 0;
    }
    if (value.used == 0 && Enclosed(name)) {
        char *equals = static_cast<char *>(memchr(name.text + 1, '=', name.used - 2));
        if (equals) {
            char *closing = name.text + name.used - 1;
            value.Append(equals + 1, ULONG(closing - equals - 1));
            ULONG nameLength = ULONG(equals - name.text - 1);
            memmove(name.text, name.text + 1, nameLength);
            name.used = nameLength;
            name.text[nameLength] = 0;
        }
    }
}

} // namespace

PairResult ReadPair(CSource *line, STRPTR item, LONG itemSize, TextBuffer &name, TextBuffer &value) {
    name.Clear();
    value.Clear();
    LONG kind = IDOS->ReadItem(item, itemSize, line);
    if (kind == ITEM_NOTHING) return PairResult::NoItem;
    if (kind == ITEM_ERROR) return PairResult::ReadError;
    if (kind == ITEM_EQUAL || item[0] == 0) return PairResult::BadItem;
    AppendItem(name, item, kind == ITEM_QUOTED);
    for (;;) {
        kind = IDOS->ReadItem(item, itemSize, line);
        if (kind == ITEM_NOTHING) break;
        if (kind == ITEM_ERROR) return PairResult::ReadError;
        if (kind == ITEM_EQUAL) {
            if (value.used) value.Append("=");
            continue;
        }
        if (value.used) value.Append(" ");
        AppendItem(value, item, kind == ITEM_QUOTED);
    }
    FinishPair(name, value);
    return PairResult::Pair;
}

} // namespace varset
