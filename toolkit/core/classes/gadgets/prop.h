#ifndef KEL_CLASSES_GADGETS_PROP_H
#define KEL_CLASSES_GADGETS_PROP_H
// The Prop's private gadget class, shared by every Prop of the library: made when the
// first Prop asks for it, freed with the last gadget made from it.
#include "../../frame/kelmaster_private.h"

namespace kel::prop {

// The class, made on demand (null when it cannot be made); a gadget made from it is
// counted with CountGadget and handed back with UncountGadget, which frees the class
// after the last one.
KELP_Class *PrivateGadgetClass(bool make);
void CountGadget();
void UncountGadget();

} // namespace kel::prop

#endif
