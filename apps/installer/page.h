#ifndef INSTALLER_PAGE_H
#define INSTALLER_PAGE_H
// A wizard page: its number, its named variables (the script and the page talk through
// them) and the post-install actions all pages share.
#include "unknown.h"
#include "python_object.h"
#include <exec/types.h>
#include <optional>
#include <string>
#include <unordered_map>

class CPage : public CUnknown {
public:
    enum PageType {
        WELCOME = 0, FINISH = 1, DESTINATION = 2, PACKAGESELECT = 3, INSTALL = 4,
        GUI = 5, PROCESSING = 6, LICENSE = 7, README = 8,
    };
    // A page of the type holding one reference, or null for a type without a page class.
    static CPage *CreatePage(int type);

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

    struct PostInstallAction {
        std::string name;
        std::string description;
        bool visible = false;
        bool selected = false;
        PyObject *callback = nullptr; // a reference of the action's own, or null
        PostInstallAction *next = nullptr;
    };
    // Appends an action (selected = its default) with a reference of its own on the callback.
    static int AddPostInstallAction(const char *name, const char *description, bool visible, bool selected,
                                    PyObject *callback);
    static PostInstallAction *PostInstallActions() { return piaList_; }
    static void DropPostInstallCallbacks();
    // Frees the list (done with the last page; the program's end frees one no page outlived).
    static void FreePostInstallActions();
    static long LivePages() { return numInstances_; }

protected:
    CPage();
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
