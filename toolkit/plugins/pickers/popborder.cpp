// Popborder.kel: the picker of the family over Borderview.kel, opening Borderedit.kel.
#include "picker.h"
#include <kel/ids/looks.h>

namespace {
const kel::picker::PickerKind kPopborder = {"Borderedit.kel", KELA_Borderview_Spec, KELA_Borderedit_Spec, KELA_Borderedit_CloseRequest, 0, true, 128};
} // namespace

KEL_PICKER_PLUGIN(Popborder, "Popborder.kel", 20, "Borderview.kel", kPopborder)
