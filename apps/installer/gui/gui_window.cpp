/*
 * Supplies the window's default cancel question and its way of sending a gadget one attribute.
 */
#include "gui_window.h"
#include "../files/catalog.h"
#include "rivet_classes.h"
#include <intuition/classusr.h>

int CGUIWindow::OnCancel(bool force) {
    if (force) return 0;
    // Only the first button ends the wizard; a requester that cannot be shown answers 0, so the
    // wizard goes on.
    return MessageBox(gLocale->GetString(MSG_CANCEL_BUTTONS), "%s", gLocale->GetString(MSG_CANCEL_QUESTION)) == 1 ? 0 : 1;
}

void CGUIWindow::UpdateGadget(Object *gadget, ULONG tag, ULONG value) {
    if (!gadget || !IIntuition) return;
    TagItem tags[] = {{tag, value}, {TAG_DONE, 0}};
    opUpdate update{OM_UPDATE, tags, nullptr, 0};
    IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(gadget), IntuiWindow(), nullptr, reinterpret_cast<Msg>(&update));
}
