// Which page object each page type gets.
#include "install_page.h"
#include "pages.h"

// Makes the page object for a type and hands the caller one reference to it. The presets go
// through the ordinary variable store, so the script can replace them later; an unknown type
// returns null before either step.
CPage *CPage::CreatePage(int type) {
    CPage *page = nullptr;
    switch (type) {
    case WELCOME: case FINISH: case PROCESSING: page = NewWelcomePage(PageType(type)); break;
    case DESTINATION: page = NewDestinationPage(); break;
    case INSTALL: page = new CInstallPage; break;
    case GUI: page = NewScriptGUIPage(); break;
    case LICENSE: page = NewLicensePage(); break;
    case README: page = NewReadmePage(); break;
    default: return nullptr; // PACKAGESELECT has no page class
    }
    page->AddRef();
    if (type == FINISH) page->SetIntegerVariable("final", 1);
    if (type == PROCESSING) page->SetIntegerVariable("inhibit", 3);
    return page;
}
