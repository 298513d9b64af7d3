#ifndef INSTALLER_GUI_PAGE_H
#define INSTALLER_GUI_PAGE_H
// A page the script builds itself (type GUI): groups and controls added one by one between
// StartGUI and EndGUI. Element calls answer the control's id, or 0 when it cannot be made.
#include "page.h"

class CGUIWindow;

class CGUIPage : public CPage {
public:
    enum GUIConstant { GROUP_HORIZONTAL = 0, GROUP_VERTICAL = 1 };
    enum Attribute { GUI_LABEL = 0, GUI_SELECTED = 1, GUI_CHECKED = 2, GUI_ONCLICK = 3, GUI_ACTIVE = 4, GUI_STRING = 5 };

    PageType GetType() override { return GUI; }
    virtual void StartGUI(CGUIWindow *window) = 0;
    virtual void EndGUI() = 0;
    virtual bool BeginGroup(GUIConstant orientation, const char *label, int frame, int weight) = 0;
    virtual bool EndOfGroup() = 0;
    virtual int AddLabel(const char *label, int frame, int weight, int align) = 0;
    virtual void AddSpace(int weight) = 0;
    virtual int AddButton(const char *label, int frame, int weight, PyObject *onclick) = 0;
    virtual int AddString(const char *label, const char *value, int weight, PyObject *callback) = 0;
    virtual int AddCheckBox(const char *label, int weight, bool checked, PyObject *onclick) = 0;
    virtual int AddRadioButton(PyObject *labels, int weight, int selected, PyObject *onclick) = 0;
    virtual int AddChooser(const char *label, PyObject *choices, int weight, int selected, int mode,
                           PyObject *onclick) = 0;
    // The id is taken as 16 bits. GetUIAttr answers a new reference, or null with a Python
    // error set.
    virtual void SetUIAttr(UWORD id, int attribute, PyObject *value) = 0;
    virtual PyObject *GetUIAttr(UWORD id, int attribute) = 0;
};

#endif
