#ifndef LAUNCHER_LIB_ENTRY_LIST_H
#define LAUNCHER_LIB_ENTRY_LIST_H
// The names of a directory listing as a sorted set with a cursor. A directory's name ends
// in "/", a file's does not. Names are ordered byte by byte with a-z folded to A-Z, so
// "readme" and "README" are one entry; the cursor can be held to files or directories.
#include "../base/class_base.h"
#include "../base/estring.h"

namespace classlib {

enum EntryKind : long { kAnyEntry = 0, kFileEntry = 1, kDirEntry = 2 };

class cDirEntryList : public class_base {
public:
    CLASSLIB_CLASS(cDirEntryList, class_base)
    cDirEntryList() = default;
    ~cDirEntryList() override;

    void init();
    cDirEntryList *newEmpty() const { return new cDirEntryList; }
    cDirEntryList *clone() const;

    // TRUE when the cursor then stands on an entry of that kind (0 any, 1 file, 2 directory).
    bool gotoFirst(long any0file1dir2);
    bool gotoNext(long any0file1dir2);
    // The current entry's name ("" when the cursor stands on none); the list's own text.
    const char *infoName() const { return current_ ? current_->text() : ""; }
    // Puts the cursor on the first entry named so, letters folded. With anyKind a name
    // without "/" also finds the directory of that name; "abc/" finds only the directory.
    bool gotoName(const char *name, bool anyKind);
    // Removes the current entry; the cursor goes to the one after it.
    void remove();
    bool add(const char *name);
    // Takes the string in every case (a chain behind it is freed); FALSE for a name the
    // list already has.
    bool addOwned(EString *name);
    // The number of the other list's names this one already had.
    long addAll(const cDirEntryList &other);
    // A name no entry has, as a file or as a directory: prefix ("TMP" for NIL) and hex digits.
    StringPtr makeUniqueName(long file1dir2, const char *prefix);

    const EString *infoFirst() const { return first_; }

    // The list's order: <0, 0 or >0.
    static int Compare(const char *a, const char *b);

private:
    static bool IsKind(const EString *entry, long kind);
    void checkKind(long kind, const char *method) const;
    void skipToKind(long kind);

    EString *first_ = nullptr;
    EString *previous_ = nullptr;
    EString *current_ = nullptr;
};

} // namespace classlib

#endif
