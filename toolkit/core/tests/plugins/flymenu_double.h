#ifndef KEL_TESTS_FLYMENU_DOUBLE_H
#define KEL_TESTS_FLYMENU_DOUBLE_H
// What the tests' pop-up menu plug-in keeps of the last pop-up it made, for the tests to
// read back through kFlyDoubleRecordAttr on any of its objects.
#include <exec/types.h>

struct FlyDoubleTag {
    ULONG tag, value;
};

struct FlyDoubleRecord {
    ULONG made, disposed, runs; // made: pop-ups given an item list at creation
    ULONG list, application, object, x, y, behaviour, placement;
    ULONG parentAtRun, window;
    ULONG pickIndex; // the list record NextPick answers first
    ULONG picksAnswered;
    // Every pop-up, however made: its creation tags as given, in order.
    ULONG created;
    FlyDoubleTag tags[24];
    ULONG tagCount;
    // What the last run showed, one line a record: two spaces a level, "-" for a bar,
    // the label, " [ ]" or " [x]" for a check mark (toggling or not), " {flags}" for
    // other flags in hex,
    // ":" before a sub-list (asked for on demand when its record has flag 0x80).
    char shown[2048];
    // With pickSub n > 0 the run chooses record n - 1 of the sub-list of record pickIndex.
    ULONG pickSub;
    // With extraPickCount non-zero, NextPick answers after the first pick these records of
    // the list the first came from (the sub-list with pickSub).
    ULONG extraPicks[4];
    ULONG extraPickCount;
    // The address of the first record's label at the last run.
    ULONG firstLabel;
};
inline constexpr ULONG kFlyDoubleRecordAttr = 0x7e57f001;
// The tag's value in the last pop-up's creation tags, or the fallback.
inline ULONG FlyDoubleTagValue(const FlyDoubleRecord &r, ULONG tag, ULONG fallback = 0xdeadbeef) {
    for (ULONG k = 0; k < r.tagCount; k++)
        if (r.tags[k].tag == tag) return r.tags[k].value;
    return fallback;
}

#endif
