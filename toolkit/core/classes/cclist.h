#ifndef KEL_CLASSES_CCLIST_H
#define KEL_CLASSES_CCLIST_H
// Cclist.kel: the list of installed custom class libraries, one entry per library with
// its own copies of the name, version, date and author texts.
#include <kel/ids.h>
#include "../kelmaster_private.h"

TAVRO_PACK_BEGIN
struct KEL_CclistEntry {
    struct MinNode ce_Node;  // +0
    CONST_STRPTR ce_Name;    // +8
    CONST_STRPTR ce_Version; // +12
    CONST_STRPTR ce_Date;    // +16
    CONST_STRPTR ce_Author;  // +20
    char ce_Texts[1];        // +24 the four texts, each with its terminating zero
};
TAVRO_PACK_END
TAVRO_OFFSET(KEL_CclistEntry, ce_Name, 8);
TAVRO_OFFSET(KEL_CclistEntry, ce_Author, 20);
TAVRO_OFFSET(KEL_CclistEntry, ce_Texts, 24);

// Splits a "$VER:" text in the caller's buffer into name, version, date and remainder
// (main interface slot 65); FALSE for a text without the prefix, a name and a version.
BOOL KELP_ParseVersionString(CONST_STRPTR s, STRPTR buf, ULONG size, STRPTR *name, STRPTR *version, STRPTR *date,
                              STRPTR *rest);

namespace kel::cclist {

// The author text of a version string's remainder: leading copyright words and marks
// and the spaces around them are dropped. Answers a pointer into the text.
const char *AuthorOf(const char *remainder);

} // namespace kel::cclist

#endif
