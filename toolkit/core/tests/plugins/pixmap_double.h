#ifndef KEL_TESTS_PIXMAP_DOUBLE_H
#define KEL_TESTS_PIXMAP_DOUBLE_H
// What the tests' picture plug-in counts, for the tests to read back through
// kPixmapDoubleRecordAttr on any of its objects.
#include <exec/types.h>

struct PixmapDoubleRecord {
    ULONG made, disposed, sections;
    ULONG width, height, format, compression, compressedSize;
};
inline constexpr ULONG kPixmapDoubleRecordAttr = 0x7e57f101;

#endif
