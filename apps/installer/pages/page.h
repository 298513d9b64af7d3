#ifndef INSTALLER_PAGE_H
#define INSTALLER_PAGE_H
// A wizard page: its number, its named variables (the script and the page talk through
// them), the script's entry and exit handlers, the Cancel button's label and the
// post-install actions all pages share.
#include "../script/unknown.h"
#include "../script/python_object.h"
#include <exec/types.h>
#include <intuition/classusr.h>
#include <optional>
#include <string>
#include <unordered_map>

class CGUIWindow;
struct IntuiMessage;

class CPage : public CUnknown {
public:
    enum PageType {
        WELCOME = 0, FINISH = 1, DESTINATION = 2, PACKAGESELECT = 3, INSTALL = 4,
        GUI = 5, PROCESSING = 6, LICENSE = 7, README = 8,
    };
    // A page of the type holding one reference, or null for a type without a page class.
    static CPage *CreatePage(int type);

    // Directions the window passes to LeavePage.
    enum Direction { PREVIOUS = 0, NEXT = 1, CANCEL = 2, JUMP = 3, PAST_LAST = 4 };

    // The top gadget of the page's tree, built once for the window; null on failure.
    virtual Object *Activate(CGUIWindow *window) = 0;
    // Nonzero when the page used the window's input event (class in the upper half of
    // result, gadget ID in the lower) itself.
    virtual int HandleInput(ULONG result, UWORD code) { (void)result, (void)code; return 0; }
    // An attribute-update message of the window's gadgets.
    virtual void HandleIDCMP(IntuiMessage *message) { (void)message; }
    // The script's handlers: 1 allows, 0 refuses (anything but True refuses).
    virtual int EnterPage();
    virtual int LeavePage(int direction);
    virtual PageType GetType() = 0;
    virtual void SetPageNumber(ULONG number) { number_ = number; }
    virtual ULONG GetPageNumber() { return number_; }
    // Told after any of this page's variables was stored.
    virtual void VariableUpdate(const char *name) { (void)name; }

    // Each store replaces the variable of that name whatever its kind, then tells the
    // window and the page. Texts are the platform's (Latin-1) bytes.
    void SetStringVariable(const char *name, const std::string &text);
    void SetIntegerVariable(const char *name, UQUAD value);
    // Takes a reference on the object.
    void SetObjectVariable(const char *name, PyObject *object);
    // A variable of another kind counts as absent. Objects come without a new reference.
    std::optional<std::string> GetStringVariable(const char *name) const;
    std::optional<UQUAD> GetIntegerVariable(const char *name) const;
    PyObject *GetObjectVariable(const char *name) const;

    // Gives back every Python reference the page holds, while the interpreter still runs.
    virtual void DropPythonReferences();

    // "canceltext", else "_Finish" on a final page, else "_Cancel".
    const char *GetDefaultCancelLabel();

    struct PostInstallAction {
        std::string name;
        std::string description;
        bool visible = false;
        bool selected = false;
        PyObject *callback = nullptr; // a reference of the action's own, or null
        Object *checkBox = nullptr;   // the finish page's box for it
        PostInstallAction *next = nullptr;
    };
    // Appends an action (selected = its default) with a reference of its own on the callback.
    static int AddPostInstallAction(const char *name, const char *description, bool visible, bool selected,
                                    PyObject *callback);
    static PostInstallAction *PostInstallActions() { return piaList_; }
    // Runs the selected actions' callbacks in order; 1 when each answered True.
    static int RunAllPostInstallActions();
    static int RunSingleAction(PostInstallAction *action);
    static void DropPostInstallCallbacks();
    // Frees the list (done with the last page; the program's end frees one no page outlived).
    static void FreePostInstallActions();
    static long LivePages() { return numInstances_; }

protected:
    CPage();
    // An integer variable, 0 when absent or of another kind.
    UQUAD IntegerOr0(const char *name) const { return GetIntegerVariable(name).value_or(0); }
    ~CPage() override;

private:
    enum Kind { STRING = 0, OBJECT = 1, INTEGER = 2 };
    struct Variable {
        Kind kind;
        std::string text;
        PyObject *object = nullptr;
        UQUAD integer = 0;
    };
    void Store(const char *name, Variable variable);
    void DropObject(Variable &variable);

    std::unordered_map<std::string, Variable> variables_;
    ULONG number_ = 0;

    static long numInstances_;
    static PostInstallAction *piaList_;
};

#endif
