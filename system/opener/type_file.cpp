// Reading a type file with dos's line-item reader.
#include "type_file.h"
#include <proto/dos.h>
#include <dos/rdargs.h>
#include <strings.h>

namespace opener {
namespace {

constexpr LONG kItemSize = 256;

struct Keyword {
    const char *word;
    EntryKind kind;
};
constexpr Keyword kKeywords[] = {{"CLIENTNAME", EntryKind::ClientName},
                                 {"CLIENTPATH", EntryKind::ClientPath},
                                 {"CMDFORMAT", EntryKind::CmdFormat},
                                 {"DEBUG", EntryKind::Debug}};

// The result points into the constant table, so ReadTypeFile can keep it from one item to the
// next.
const Keyword *KeywordOf(const char *item) {
    for (const Keyword &k : kKeywords)
        if (strcasecmp(item, k.word) == 0) return &k;
    return nullptr;
}

} // namespace

TypeFile ReadTypeFile(BPTR file) {
    TypeFile out;
    char item[kItemSize];
    const Keyword *pending = nullptr;
    // Counts only lines that hold items, so a blank or comment line between two clients leaves no
    // gap. Being one byte, it goes from 255 to 0, and an entry stores 128 as -128.
    unsigned char line = 1;
    bool lineHasItems = false;
    for (;;) {
        LONG kind = IDOS->ReadLineItemTags(item, kItemSize, RLI_FileHandleInput, file, RLI_CommentChars, ";",
                                           RLI_EscapeChars, "*", RLI_EqualsItem, TRUE, TAG_DONE);
        if (kind == ITEM_ERROR) return out;
        if (kind == ITEM_NOTHING) {
            if (item[0] != '\n') break; // the end of the file
            if (lineHasItems) line++;
            lineHasItems = false;
            continue;
        }
        lineHasItems = true;
        if (kind == ITEM_EQUAL) continue;
        // Only an unquoted item can be a keyword; a quoted "DEBUG" is an ordinary value.
        if (kind == ITEM_UNQUOTED) {
            if (const Keyword *k = KeywordOf(item)) {
                if (k->kind == EntryKind::Debug) out.debug = true;
                // A second keyword replaces one still waiting for its value. The wait also
                // survives a line end, and the value then takes the number of the line it stands
                // on.
                pending = k;
                continue;
            }
        }
        // An empty item uses up the keyword without making an entry.
        if (item[0] == 0) {
            pending = nullptr;
            continue;
        }
        // ok stays false here, though the entries read so far are returned.
        if (!pending) return out;
        out.entries.push_back({pending->kind, static_cast<signed char>(line), item});
        pending = nullptr;
    }
    out.ok = true;
    return out;
}

} // namespace opener
