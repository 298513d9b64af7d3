#ifndef INSTALLER_UTILS_H
#define INSTALLER_UTILS_H
// Start parameters, drawer tests, sizes, a plain copy and the short size texts.
#include <dos/dos.h>

namespace Utils {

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
