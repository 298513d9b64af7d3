#ifndef KEL_FRAME_TESTS_FRAMEPANE_H
#define KEL_FRAME_TESTS_FRAMEPANE_H
#include <exec/types.h>

struct FramepaneData {
    ULONG marker; // FRAMEPANE_MARKER once the class's own new step ran
};
#define FRAMEPANE_MARKER 0xF4A3E001
#define FRAMEPANE_USERDATA 0x5EED
#endif
