#ifndef INTUITION_ICCLASS_H
#define INTUITION_ICCLASS_H
// Interconnection: where a gadget sends its attribute updates.
#include <utility/tagitem.h>

#define ICA_Dummy (TAG_USER + 0x40000)
#define ICA_TARGET (ICA_Dummy + 1)   // an object, or ICTARGET_IDCMP
#define ICA_MAP (ICA_Dummy + 2)      // tag-number pairs renaming the attributes sent
#define ICSPECIAL_CODE (ICA_Dummy + 3) // IDCMPUPDATE: the message's Code

// Updates go to the window as IDCMP_IDCMPUPDATE messages carrying the attributes.
#define ICTARGET_IDCMP (~0UL)

#endif
