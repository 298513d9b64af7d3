// Popbackdrop.kel: the picker of the family over Pictureview.kel, opening Backdropedit.kel.
#include "picker.h"
#include <kel/ids/looks.h>

namespace {
const kel::picker::PickerKind kPopbackdrop = {"Backdropedit.kel", KELA_Pictureview_Spec, KELA_Backdropedit_Spec, KELA_Backdropedit_CloseRequest, KELA_Backdropedit_SameAsParent, true, 128};
} // namespace

KEL_PICKER_PLUGIN(Popbackdrop, "Popbackdrop.kel", 20, "Pictureview.kel", kPopbackdrop)
