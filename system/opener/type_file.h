#ifndef OPENER_TYPE_FILE_H
#define OPENER_TYPE_FILE_H
// A type file ("<TYPE>.OP"): items separated by blanks and line ends, quoted items with
// "*" escapes, ";" comments, "=" between items ignored. The keywords CLIENTNAME,
// CLIENTPATH, CMDFORMAT and DEBUG (any case) make the next item their value; all values
// of one line belong to one client, numbered by line in one byte.
#include <dos/dos.h>
#include <string>
#include <vector>

namespace opener {

enum class EntryKind : unsigned char { ClientName = 1, ClientPath = 2, CmdFormat = 3, Debug = 4 };

struct TypeEntry {
    EntryKind kind;
    signed char number; // the client's line number, counted in one byte
    std::string value;
};

struct TypeFile {
    bool ok = false; // false: a read error or a value without a keyword
    bool debug = false;
    std::vector<TypeEntry> entries; // in file order
};

TypeFile ReadTypeFile(BPTR file);

} // namespace opener

#endif
