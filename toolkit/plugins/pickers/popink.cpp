// Popink.kel: the picker of the family over Inkview.kel, opening Inkedit.kel.
#include "picker.h"
#include <kel/ids/looks.h>

namespace {
const kel::picker::PickerKind kPopink = {"Inkedit.kel", KELA_Inkview_Spec, KELA_Inkedit_Spec, KELA_Inkedit_CloseRequest, KELA_Inkedit_Extra, false, 32};
} // namespace

KEL_PICKER_PLUGIN(Popink, "Popink.kel", 20, "Inkview.kel", kPopink)
