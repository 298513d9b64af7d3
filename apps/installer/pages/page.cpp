/*
 * Keeps each page's named variables, asks the script's handlers whether a page may be entered or
 * left, and runs the post-install actions. Every setter goes through Store, which replaces the old
 * value and then notifies the window and the page. The action list and the page count are shared
 * by all pages. Python references have to be dropped while the interpreter runs, since neither the
 * destructor nor FreePostInstallActions releases them.
 */
#include "page.h"
#include "../gui/gui_window.h"
#include "../files/catalog.h"
#include "../script/python_runtime.h"
#include <Python.h>
#include <cstdarg>

long CPage::numInstances_ = 0;
CPage::PostInstallAction *CPage::piaList_ = nullptr;

CPage::CPage() { numInstances_++; }

// Python objects are given back before the interpreter ends (DropPythonReferences); what
// is left here are texts. The action list goes with the last page.
CPage::~CPage() {
    if (--numInstances_ == 0) FreePostInstallActions();
}

void CPage::FreePostInstallActions() {
    while (PostInstallAction *action = piaList_) {
        piaList_ = action->next;
        delete action;
    }
}

void CPage::DropObject(Variable &variable) {
    // Clearing leaves a null pointer in a variable that is still of kind OBJECT, so a handler
    // dropped this way reads as absent and a repeated drop does nothing.
    if (variable.kind == OBJECT) Py_CLEAR(variable.object);
}

void CPage::Store(const char *name, Variable variable) {
    auto found = variables_.find(name);
    if (found != variables_.end()) {
        // The old reference goes before the new value is written. Storing the same object again
        // works because SetObjectVariable has already taken its own reference.
        DropObject(found->second);
        found->second = std::move(variable);
    } else {
        variables_.emplace(name, std::move(variable));
    }
    // Both are told after the store, so they read the new value. There may be no window yet.
    if (gWindow) gWindow->VariableUpdate(name);
    VariableUpdate(name);
}

void CPage::SetStringVariable(const char *name, const std::string &text) {
    Variable v{STRING};
    v.text = text;
    Store(name, std::move(v));
}

void CPage::SetIntegerVariable(const char *name, UQUAD value) {
    Variable v{INTEGER};
    v.integer = value;
    Store(name, std::move(v));
}

void CPage::SetObjectVariable(const char *name, PyObject *object) {
    Variable v{OBJECT};
    Py_XINCREF(object);
    v.object = object;
    Store(name, std::move(v));
}

std::optional<std::string> CPage::GetStringVariable(const char *name) const {
    auto found = variables_.find(name);
    if (found == variables_.end() || found->second.kind != STRING) return std::nullopt;
    return found->second.text;
}

std::optional<UQUAD> CPage::GetIntegerVariable(const char *name) const {
    auto found = variables_.find(name);
    if (found == variables_.end() || found->second.kind != INTEGER) return std::nullopt;
    return found->second.integer;
}

PyObject *CPage::GetObjectVariable(const char *name) const {
    auto found = variables_.find(name);
    if (found == variables_.end() || found->second.kind != OBJECT) return nullptr;
    // A borrowed reference: the next store under this name can release it, so a caller that keeps
    // the object longer needs its own.
    return found->second.object;
}

void CPage::DropPythonReferences() {
    for (auto &entry : variables_) DropObject(entry.second);
}

int CPage::AddPostInstallAction(const char *name, const char *description, bool visible, bool selected,
                                PyObject *callback) {
    auto *action = new PostInstallAction;
    action->name = name;
    action->description = description ? description : "";
    action->visible = visible;
    action->selected = selected;
    Py_XINCREF(callback);
    action->callback = callback;
    // Walking the address of each link lets the empty list and the end of a longer one be handled
    // alike, and keeps actions in the order they were added.
    PostInstallAction **end = &piaList_;
    while (*end) end = &(*end)->next;
    *end = action;
    return 1;
}

void CPage::DropPostInstallCallbacks() {
    for (PostInstallAction *action = piaList_; action; action = action->next) Py_CLEAR(action->callback);
}

namespace {

// Calls a script handler; only the True object itself allows. A handler that raises is
// shown on the error output, as an uncaught error of the script would be.
int CallsTrue(PyObject *callable, const char *format, ...) {
    if (!callable) return 1;
    va_list args;
    va_start(args, format);
    PyObject *arguments = Py_VaBuildValue(format, args);
    va_end(args);
    // The formats are parenthesised because the call needs a tuple, even for one argument or none.
    // If the tuple cannot be built, that is reported like a failed call.
    PyObject *result = arguments ? PyObject_CallObject(callable, arguments) : nullptr;
    Py_XDECREF(arguments);
    if (!result) {
        ShowScriptError();
        return 0;
    }
    // An identity test: a handler that returns 1, or ends without a return and so gives None,
    // refuses.
    const int allowed = result == Py_True;
    Py_DECREF(result);
    return allowed;
}

} // namespace

int CPage::EnterPage() {
    PyObject *handler = GetObjectVariable("entryhandler");
    if (!handler) return 1;
    return CallsTrue(handler, "(i)", int(GetPageNumber()));
}

int CPage::LeavePage(int direction) {
    PyObject *handler = GetObjectVariable("exithandler");
    if (!handler) return 1;
    // Leaving page 3 forwards calls the handler with (3, 1).
    return CallsTrue(handler, "(ii)", int(GetPageNumber()), direction);
}

const char *CPage::GetDefaultCancelLabel() {
    auto found = variables_.find("canceltext");
    // The pointer leads into the stored variable and holds only until "canceltext" is stored again
    // or the page goes.
    if (found != variables_.end() && found->second.kind == STRING) return found->second.text.c_str();
    if (GetType() == FINISH || IntegerOr0("final") != 0) return gLocale->GetString(MSG_FINISH);
    return gLocale->GetString(MSG_CANCEL);
}

int CPage::RunSingleAction(PostInstallAction *action) {
    if (!action->callback) return 1;
    return CallsTrue(action->callback, "()");
}

int CPage::RunAllPostInstallActions() {
    // A refusal or error is remembered but does not stop the later actions. Actions not selected
    // or without a callback are skipped and do not count against the result.
    int all = 1;
    for (PostInstallAction *action = piaList_; action; action = action->next)
        if (action->selected && action->callback && !RunSingleAction(action)) all = 0;
    return all;
}
