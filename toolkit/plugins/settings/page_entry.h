#ifndef KEL_SETTINGS_PAGE_ENTRY_H
#define KEL_SETTINGS_PAGE_ENTRY_H
// The entries of the settings editor's page lists and the private list class that holds
// them.
#include <exec/types.h>
#include <intuition/classusr.h>

namespace kel::settings {

// What the editor hands KELM_List_InsertSingle.
struct PageInsert {
    CONST_STRPTR name;
    Object *page;
    Object *appConfig; // set when one application's settings are edited
    LONG kind;         // a built-in page number 0-14, or -2 for a custom class
};

// A stored entry: the fixed part, then the name.
struct PageEntry {
    struct Library *library;  // a custom class's, open while the entry lives
    struct Interface *iface;  // its main interface; none for a library of the old kind
    Object *page; // made on the first visit, owned by the editor
    Object *icon;  // the row's picture, made once the list is set up
    Object *image; // the list's image of it
    ULONG iconTried;
    LONG kind;
    ULONG identity; // kept from one opening of the settings window to the next
    char name[1];
};

// A custom class's identity from its name up to the first ".": stable between versions,
// since the core keeps it, so neither the factors nor the order may change.
ULONG NameHash(CONST_STRPTR name);

extern const ULONG kPagelistSize;
APTR PagelistDispatcher();

} // namespace kel::settings

#endif
