#ifndef INSTALLER_UTILS_H
#define INSTALLER_UTILS_H
// Start parameters, drawer tests, sizes, a plain copy and the short size texts.
#include <dos/dos.h>
#include <vector>

struct ExamineData;

namespace Utils {

// A drawer that is no link: walks enter only these, so a link to a drawer above cannot
// lead a walk round for ever.
bool IsPlainDrawer(const ExamineData *entry);

// Walks a drawer tree depth first with a list of its own, so the tree's depth costs memory,
// not stack: every entry of every drawer below the first, a drawer's own entries right
// after it when it is entered. While an entry is in hand its drawer is the current
// directory, so its name leads to it. The current directory is given back at the end.
class DrawerWalk {
public:
    // The walk holds its own lock on the drawer.
    explicit DrawerWalk(BPTR drawer);
    ~DrawerWalk();
    DrawerWalk(const DrawerWalk &) = delete;
    DrawerWalk &operator=(const DrawerWalk &) = delete;
    // The next entry, valid until the next call; null at the end of the tree, or on a
    // failure (Failed).
    ExamineData *Next();
    // Enters the drawer entry in hand: its entries come next. False when it cannot be read.
    bool Enter(const ExamineData *entry);
    // The level of the entry in hand: 0 for the first drawer's own entries.
    size_t Depth() const { return levels_.empty() ? 0 : levels_.size() - 1; }
    // Whether the walk could not read a drawer to its end (or at all).
    bool Failed() const { return failed_; }

private:
    bool Push(BPTR lock);
    void Pop();
    struct Level {
        BPTR lock;
        void *scan;
    };
    std::vector<Level> levels_;
    BPTR previous_;
    bool failed_ = false;
};

// What the size functions answer when a size cannot be had.
constexpr UQUAD kSizeFailed = ~UQUAD(0);

// The value of the parameter `name` in a null-terminated table: an entry "KEY=value"
// whose key is exactly the name gives the text behind the "="; a bare entry equal to the
// name gives the entry after it (null when it is the last). Case counts. Null: none.
const char *FindParam(const char *name, char **params);
// Whether the object behind the lock is a drawer (false when it cannot be examined).
bool IsDir(BPTR lock);
// The size of the file, or the sum of the files in the drawer tree.
UQUAD SizeFromLock(BPTR lock);
UQUAD SizeFromLockHelper(const char *drawer);
// Copies until the source ends; false on a read error or a short write.
bool CopyFile(BPTR source, BPTR destination, void *buffer, ULONG bufferSize);
// "4999", "9765K", "9M", "4.00G": the size text of the destination page, cut to the buffer.
void FormatSize64(char *buffer, ULONG bufferSize, UQUAD bytes);

} // namespace Utils

#endif
