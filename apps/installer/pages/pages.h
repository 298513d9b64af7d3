#ifndef INSTALLER_PAGES_H
#define INSTALLER_PAGES_H
// The wizard's page classes, made by CPage::CreatePage (page_classes.cpp) for their types.
#include "page.h"

// WELCOME, FINISH and PROCESSING: one word-wrapped "message"; a finish page also shows a
// check box for each visible post-install action.
CPage *NewWelcomePage(CPage::PageType type);
// DESTINATION: the drawer to install into, the free space there, a drawer to create in it.
CPage *NewDestinationPage();
// LICENSE and README: a text file chosen by the language, in a read-only text view; the
// licence page gates Next by its agreement box.
CPage *NewLicensePage();
CPage *NewReadmePage();
// GUI: built by the script itself.
CPage *NewScriptGUIPage();

// The page container's calls on a gadget of a page (set with the window, then drawn).
void SetPageGadget(CGUIWindow *window, Object *gadget, ULONG tag, ULONG value, ULONG tag2 = 0, ULONG value2 = 0);
void RefreshPageGadget(CGUIWindow *window, Object *gadget);

#endif
