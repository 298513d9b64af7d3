#ifndef KEL_TESTS_FLYMENU_DOUBLE_H
#define KEL_TESTS_FLYMENU_DOUBLE_H
// What the tests' pop-up menu plug-in keeps of the last pop-up made with an item list,
// for the tests to read back through kFlyDoubleRecordAttr on any of its objects.
#include <exec/types.h>

struct FlyDoubleRecord {
    ULONG made, disposed, runs;
    ULONG list, application, object, x, y, behaviour, placement;
    ULONG parentAtRun, window;
    ULONG pickIndex; // the list record NextPick answers first
    ULONG picksAnswered;
};
inline constexpr ULONG kFlyDoubleRecordAttr = 0x7e57f001;

#endif
