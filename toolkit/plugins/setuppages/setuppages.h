#ifndef KEL_SETUPPAGES_H
#define KEL_SETUPPAGES_H
// What every built-in settings page shares: the ties between its controls and the
// configuration items, kept in one instance layout for this class and its subclass.
#include <exec/types.h>
#include <intuition/classusr.h>

struct ConfigItem;

namespace kel::setuppages {

constexpr ULONG kMaxRecords = 30;

// One editing control and the item it edits; a record without control ends the table.
struct ControlRecord {
    Object *control;
    Object *label; // the Text.kel beside it, or none
    UWORD item;
    UWORD help; // locale text of its bubble help, 0 for none
};

struct SetuppagesData {
    ULONG page;
    const ConfigItem *items; // the core's item table, read only
    Object *settings;        // receives the context-menu choices
    ControlRecord records[kMaxRecords + 1];
    ULONG count;
    ULONG perApplication;
    char title[32];
};

// Appends a record; false (and nothing appended) once the table is full.
bool AddRecord(SetuppagesData *d, Object *control, Object *label, UWORD item, UWORD help);

} // namespace kel::setuppages

#endif
