// Poppicture.kel: the picker of the family over Pictureview.kel, opening Backdropedit.kel.
#include "picker.h"
#include <kel/ids/looks.h>

namespace {
const kel::picker::PickerKind kPoppicture = {"Backdropedit.kel", KELA_Pictureview_Spec, KELA_Backdropedit_Spec, KELA_Backdropedit_CloseRequest, KELA_Backdropedit_Type, true, 128};
} // namespace

KEL_PICKER_PLUGIN(Poppicture, "Poppicture.kel", 20, "Pictureview.kel", kPoppicture)
