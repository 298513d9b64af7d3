#ifndef KEL_CLASSES_CCLIST_H
#define KEL_CLASSES_CCLIST_H
// Cclist.kel: the list of installed custom class libraries, one KEL_CclistEntry per
// library with its own copies of the name, version, date and author texts.
#include "../../frame/kelmaster_private.h"

namespace kel::cclist {

// The author text of a version string's remainder: leading copyright words and marks
// and the spaces around them are dropped. Answers a pointer into the text.
const char *AuthorOf(const char *remainder);

} // namespace kel::cclist

#endif
