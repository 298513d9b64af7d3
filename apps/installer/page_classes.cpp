// Which page object each page type gets. The wizard's own pages are not built yet: until
// they are, a page of any known type keeps its variables and shows nothing, and a
// script-built page refuses every control it is asked for.
#include "gui_page.h"
#include <Python.h>

namespace {

class CPlainPage : public CPage {
public:
    explicit CPlainPage(PageType type) : type_(type) {}
    PageType GetType() override { return type_; }

private:
    PageType type_;
};

class CUnbuiltGUIPage : public CGUIPage {
public:
    void StartGUI(CGUIWindow *) override {}
    void EndGUI() override {}
    bool BeginGroup(GUIConstant, const char *, int, int) override { return false; }
    bool EndOfGroup() override { return false; }
    int AddLabel(const char *, int, int, int) override { return -1; }
    void AddSpace(int) override {}
    int AddButton(const char *, int, int, PyObject *) override { return -1; }
    int AddString(const char *, const char *, int, PyObject *) override { return -1; }
    int AddCheckBox(const char *, int, bool, PyObject *) override { return -1; }
    int AddRadioButton(PyObject *, int, int, PyObject *) override { return -1; }
    int AddChooser(const char *, PyObject *, int, int, int, PyObject *) override { return -1; }
    void SetUIAttr(UWORD, int, PyObject *) override {}
    PyObject *GetUIAttr(UWORD, int) override { Py_RETURN_NONE; }
};

} // namespace

CPage *CPage::CreatePage(int type) {
    CPage *page = nullptr;
    switch (type) {
    case WELCOME: case FINISH: case DESTINATION: case INSTALL: case PROCESSING: case LICENSE: case README:
        page = new CPlainPage(PageType(type));
        break;
    case GUI:
        page = new CUnbuiltGUIPage;
        break;
    default:
        return nullptr;
    }
    page->AddRef();
    if (type == FINISH) page->SetIntegerVariable("final", 1);
    if (type == PROCESSING) page->SetIntegerVariable("inhibit", 3);
    return page;
}
