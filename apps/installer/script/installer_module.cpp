// Each function parses its arguments, finds the window, page or package concerned, calls
// the class that owns the behaviour and gives the result back as a Python value. The
// module's own failures are OSError with fixed texts.
#include "installer_module.h"
#include "../files/device_list.h"
#include "../pages/gui_page.h"
#include "../gui/gui_window.h"
#include "../files/latin1.h"
#include "module_constants.h"
#include "../files/package.h"
#include "../pages/page.h"
#include <Python.h>

namespace {

// The page the GUI-building calls work on: whatever StartGUI named last.
CPage *cgui = nullptr;

PyObject *Fail(const char *text) {
    PyErr_SetString(PyExc_OSError, text);
    return nullptr;
}

// The argument parsers for formats with Latin-1 texts ("es"): a failure that comes from a
// text Latin-1 cannot hold becomes the module's OSError.
template <typename... Out>
bool ParseLatin1(PyObject *args, const char *format, Out... out) {
    if (PyArg_ParseTuple(args, format, out...)) return true;
    ExplainUnencodableText();
    return false;
}

template <typename... Out>
bool ParseLatin1(PyObject *args, PyObject *keywords, const char *format, const char **names, Out... out) {
    if (PyArg_ParseTupleAndKeywords(args, keywords, format, const_cast<char **>(names), out...)) return true;
    ExplainUnencodableText();
    return false;
}

// Holds a page of the window for the length of one call.
class HeldPage {
public:
    explicit HeldPage(int number) : page_(gWindow ? gWindow->GetPage(ULONG(number)) : nullptr) {
        if (page_) page_->AddRef();
    }
    ~HeldPage() {
        if (page_) page_->Release();
    }
    HeldPage(const HeldPage &) = delete;
    HeldPage &operator=(const HeldPage &) = delete;
    CPage *operator->() const { return page_; }
    CPage *get() const { return page_; }
    explicit operator bool() const { return page_ != nullptr; }

private:
    CPage *page_;
};

const char kNoPage[] = "No page with that number";
const char kPackageRange[] = "package number of out range";
const char kIllegalGUI[] = "Illegal GUI page";
const char kCannotCreateObject[] = "Cannot create object";

CGUIPage *AsGUIPage(CPage *page) {
    return page && page->GetType() == CPage::GUI ? static_cast<CGUIPage *>(page) : nullptr;
}

// A callable the script left out or gave as None is no callable.
PyObject *Callable(PyObject *object) { return object == Py_None ? nullptr : object; }

PyObject *ControlId(int id, const char *failure) {
    if (id == 0) return Fail(failure);
    return PyLong_FromLong(id);
}

PyObject *NewPage(PyObject *, PyObject *args) {
    int type;
    if (!PyArg_ParseTuple(args, "i:AddPage", &type)) return nullptr;
    CPage *page = CPage::CreatePage(type);
    if (!page) return Fail("Cannot create page");
    ULONG number = gWindow ? gWindow->AddPage(page) : ~ULONG(0);
    page->Release();
    if (number == ~ULONG(0)) return Fail("Cannot add page to window");
    return PyLong_FromUnsignedLong(number);
}

PyObject *GotoPage(PyObject *, PyObject *args) {
    int number;
    if (!PyArg_ParseTuple(args, "i:GotoPage", &number)) return nullptr;
    if (!gWindow || !gWindow->ShowPage(ULONG(number))) return Fail("Cannot show page");
    Py_RETURN_NONE;
}

PyObject *GetString(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name;
    if (!ParseLatin1(args, "ies:GetString", &number, kLatin1, name.target())) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    auto text = page->GetStringVariable(name.get());
    if (!text) Py_RETURN_NONE;
    return Latin1ToPython(*text);
}

PyObject *SetString(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name, text;
    if (!ParseLatin1(args, "ieses:SetString", &number, kLatin1, name.target(), kLatin1, text.target())) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    page->SetStringVariable(name.get(), text.get());
    Py_RETURN_NONE;
}

PyObject *RunInstaller(PyObject *, PyObject *args) {
    if (!PyArg_ParseTuple(args, ":RunInstaller")) return nullptr;
    if (gWindow) gWindow->RunInstaller();
    Py_RETURN_NONE;
}

PyObject *GetObject(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name;
    if (!ParseLatin1(args, "ies:GetString", &number, kLatin1, name.target())) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    PyObject *object = page->GetObjectVariable(name.get());
    // A missing object is the interpreter's error for a function that answers nothing.
    if (!object) {
        PyErr_SetString(PyExc_SystemError, "error return without exception set");
        return nullptr;
    }
    Py_INCREF(object);
    return object;
}

PyObject *SetObject(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name;
    PyObject *object;
    if (!ParseLatin1(args, "iesO:SetObject", &number, kLatin1, name.target(), &object)) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    page->SetObjectVariable(name.get(), object);
    Py_RETURN_NONE;
}

PyObject *SetInteger(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name;
    unsigned long long value;
    if (!ParseLatin1(args, "iesK:SetInteger", &number, kLatin1, name.target(), &value)) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    page->SetIntegerVariable(name.get(), UQUAD(value));
    Py_RETURN_NONE;
}

PyObject *GetInteger(PyObject *, PyObject *args) {
    int number;
    Latin1Arg name;
    if (!ParseLatin1(args, "ies:GetString", &number, kLatin1, name.target())) return nullptr;
    HeldPage page(number);
    if (!page) return Fail(kNoPage);
    return PyLong_FromUnsignedLongLong(page->GetIntegerVariable(name.get()).value_or(0));
}

// Each text of a files list is added in order; other elements, and files that cannot be
// found, are left out without a word.
void AddFiles(CPackage *package, PyObject *files) {
    if (!files || !PyList_Check(files)) return;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(files); i++) {
        PyObject *item = PyList_GET_ITEM(files, i);
        std::string path;
        if (PyUnicode_Check(item) && PythonToLatin1(item, path)) package->AddFile(path);
    }
}

PyObject *AddPackage(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"type", "name", "description", "optional", "selected", "diskspace",
                                  "featuregroup", "alternatepath", "files", nullptr};
    int type, optional = 1, selected = 1, featureGroup = 0;
    unsigned long long diskSpace = 0;
    Latin1Arg name, description, alternatePath;
    PyObject *files = nullptr;
    if (!ParseLatin1(args, keywords, "i|esesiiKiesO", names, &type, kLatin1, name.target(), kLatin1,
                     description.target(), &optional, &selected, &diskSpace, &featureGroup, kLatin1,
                     alternatePath.target(), &files))
        return nullptr;
    auto kind = type == 0 ? CPackage::ARCHIVEPACKAGE : type == 1 ? CPackage::FILEPACKAGE : CPackage::HANDLERPACKAGE;
    CPackage *package = CPackage::CreatePackage(kind);
    if (!package) return Fail("Cannot create package of requested type");
    if (name) package->SetName(name.get());
    if (description) package->SetDescription(description.get());
    if (alternatePath) package->SetAlternatePath(alternatePath.get());
    package->Optional(optional != 0);
    package->Select(selected != 0);
    package->SetFeatureGroupMask(ULONG(featureGroup));
    AddFiles(package, files);
    package->SetDiskSpace(UQUAD(diskSpace));
    if (!gWindow) {
        package->Release();
        return Fail("Cannot create package of requested type");
    }
    return PyLong_FromLong(gWindow->AddPackage(package));
}

CPackage *PackageNumbered(int number) { return gWindow ? gWindow->GetPackage(number) : nullptr; }

PyObject *IsPackageSelected(PyObject *, PyObject *args) {
    int number;
    if (!PyArg_ParseTuple(args, "i:IsPackageSelected", &number)) return nullptr;
    CPackage *package = PackageNumbered(number);
    if (!package) return Fail(kPackageRange);
    return PyLong_FromLong(package->IsSelected() ? 1 : 0);
}

PyObject *SelectPackage(PyObject *, PyObject *args) {
    int number, flag;
    if (!PyArg_ParseTuple(args, "ii:SelectPackage", &number, &flag)) return nullptr;
    CPackage *package = PackageNumbered(number);
    if (!package) return Fail(kPackageRange);
    package->Select(flag == 1);
    Py_RETURN_NONE;
}

PyObject *SetPackageOption(PyObject *, PyObject *args) {
    int number;
    Latin1Arg key, value;
    if (!ParseLatin1(args, "ieses:SetPackageOption", &number, kLatin1, key.target(), kLatin1, value.target()))
        return nullptr;
    CPackage *package = PackageNumbered(number);
    if (!package) return Fail(kPackageRange);
    package->SetOption(key.get(), value.get());
    Py_RETURN_NONE;
}

PyObject *StartGUI(PyObject *, PyObject *args) {
    int number;
    if (!PyArg_ParseTuple(args, "i:StartGUI", &number)) return nullptr;
    cgui = gWindow ? gWindow->GetPage(ULONG(number)) : nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    page->StartGUI(gWindow);
    Py_RETURN_NONE;
}

PyObject *EndGUI(PyObject *, PyObject *args) {
    if (!PyArg_ParseTuple(args, ":EndGUI")) return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    page->EndGUI();
    Py_RETURN_NONE;
}

PyObject *BeginGroup(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"orientation", "label", "frame", "weight", nullptr};
    int orientation = 1, frame = 4, weight = 1;
    Latin1Arg label;
    if (!ParseLatin1(args, keywords, "|iesii", names, &orientation, kLatin1, label.target(), &frame, &weight))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    auto direction = orientation == 0 ? CGUIPage::GROUP_HORIZONTAL : CGUIPage::GROUP_VERTICAL;
    if (!page->BeginGroup(direction, label.get(), frame, weight)) return Fail("OS Error while creating group");
    Py_RETURN_NONE;
}

PyObject *EndGroup(PyObject *, PyObject *args) {
    if (!PyArg_ParseTuple(args, ":EndGroup")) return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    if (!page->EndOfGroup()) return Fail("Error while closing group");
    Py_RETURN_NONE;
}

PyObject *AddLabel(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"label", "frame", "weight", "align", nullptr};
    int frame = 4, weight = 1, align = 2;
    Latin1Arg label;
    if (!ParseLatin1(args, keywords, "|esiii", names, kLatin1, label.target(), &frame, &weight, &align)) return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddLabel(label.get(), frame, weight, align), "Cannot create label");
}

PyObject *AddSpace(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"weight", nullptr};
    int weight = 1;
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "|i", const_cast<char **>(names), &weight)) return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    page->AddSpace(weight);
    Py_RETURN_NONE;
}

PyObject *AddButton(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"label", "frame", "weight", "onclick", nullptr};
    int frame = 4, weight = 1;
    Latin1Arg label;
    PyObject *onclick = nullptr;
    if (!ParseLatin1(args, keywords, "|esiiO", names, kLatin1, label.target(), &frame, &weight, &onclick))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddButton(label.get(), frame, weight, Callable(onclick)), kCannotCreateObject);
}

PyObject *AddString(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"label", "weight", "value", nullptr};
    int weight = 1;
    Latin1Arg label, value;
    if (!ParseLatin1(args, keywords, "|esies", names, kLatin1, label.target(), &weight, kLatin1, value.target()))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddString(label.get(), value ? value.get() : "", weight, nullptr), kCannotCreateObject);
}

PyObject *AddCheckBox(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"label", "weight", "checked", "onclick", nullptr};
    int weight = 1, checked = 0;
    Latin1Arg label;
    PyObject *onclick = nullptr;
    if (!ParseLatin1(args, keywords, "|esiiO", names, kLatin1, label.target(), &weight, &checked, &onclick))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddCheckBox(label.get(), weight, checked != 0, Callable(onclick)), kCannotCreateObject);
}

PyObject *AddRadioButton(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"labels", "weight", "selected", "onclick", nullptr};
    int weight = 1, selected = 0;
    PyObject *labels, *onclick = nullptr;
    if (!PyArg_ParseTupleAndKeywords(args, keywords, "O|iiO", const_cast<char **>(names), &labels, &weight, &selected,
                                     &onclick))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddRadioButton(labels, weight, selected, Callable(onclick)), kCannotCreateObject);
}

PyObject *AddChooser(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"choices", "label", "weight", "selected", "mode", "onclick", nullptr};
    int weight = 1, selected = 0, mode = 0;
    Latin1Arg label;
    PyObject *choices, *onclick = nullptr;
    if (!ParseLatin1(args, keywords, "O|esiiiO", names, &choices, kLatin1, label.target(), &weight, &selected, &mode,
                     &onclick))
        return nullptr;
    CGUIPage *page = AsGUIPage(cgui);
    if (!page) return Fail(kIllegalGUI);
    return ControlId(page->AddChooser(label.get(), choices, weight, selected, mode, Callable(onclick)),
                     kCannotCreateObject);
}

PyObject *SetUIAttr(PyObject *, PyObject *args) {
    int number, id, attribute;
    PyObject *value;
    if (!PyArg_ParseTuple(args, "iiiO:SetUIAttr", &number, &id, &attribute, &value)) return nullptr;
    HeldPage held(number);
    CGUIPage *page = AsGUIPage(held.get());
    if (!page) return Fail(kIllegalGUI);
    page->SetUIAttr(UWORD(id), attribute, value);
    Py_RETURN_NONE;
}

PyObject *GetUIAttr(PyObject *, PyObject *args) {
    int number, id, attribute;
    if (!PyArg_ParseTuple(args, "iii:GetUIAttr", &number, &id, &attribute)) return nullptr;
    HeldPage held(number);
    CGUIPage *page = AsGUIPage(held.get());
    if (!page) return Fail(kIllegalGUI);
    return page->GetUIAttr(UWORD(id), attribute);
}

PyObject *GetDeviceList(PyObject *, PyObject *) { return DeviceList(); }

PyObject *AddPostInstallAction(PyObject *, PyObject *args, PyObject *keywords) {
    static const char *names[] = {"name", "description", "visible", "default", "callback", nullptr};
    int visible = 0, selected = 1;
    Latin1Arg name, description;
    PyObject *callback = nullptr;
    if (!ParseLatin1(args, keywords, "es|esiiO", names, kLatin1, name.target(), kLatin1, description.target(), &visible,
                     &selected, &callback))
        return nullptr;
    return PyLong_FromLong(CPage::AddPostInstallAction(name.get(), description ? description.get() : "", visible != 0,
                                                       selected != 0, Callable(callback)));
}

#define POSITIONAL(name, doc) {#name, name, METH_VARARGS, doc}
#define KEYWORDS(name, doc) {#name, reinterpret_cast<PyCFunction>(reinterpret_cast<void (*)()>(name)), \
                             METH_VARARGS | METH_KEYWORDS, doc}

PyMethodDef InstMethods[] = {
    POSITIONAL(NewPage, "Add a new page to the installer process"),
    POSITIONAL(GotoPage, "Go to a numbered page"),
    POSITIONAL(GetString, "Get a string variable from a numbered page"),
    POSITIONAL(SetString, "Set a string variable on a numbered page"),
    POSITIONAL(RunInstaller, "Run the installation"),
    POSITIONAL(GetObject, "Get a python object variable from a numbered page"),
    POSITIONAL(SetObject, "Set a python object variable on a numbered page"),
    POSITIONAL(SetInteger, "Set a integer variable on a numbered page"),
    POSITIONAL(GetInteger, "Get a integer variable from a numbered page"),
    KEYWORDS(AddPackage, "Add a package to the installation"),
    POSITIONAL(IsPackageSelected, "Queries if a package is selected"),
    POSITIONAL(SelectPackage, "Select or deselect a package for installation"),
    POSITIONAL(SetPackageOption, "Set options for a package"),
    POSITIONAL(StartGUI, "Start a new GUI"),
    POSITIONAL(EndGUI, "End the current GUI"),
    KEYWORDS(BeginGroup, "Begin a new layout group"),
    POSITIONAL(EndGroup, "End the current group"),
    KEYWORDS(AddLabel, "Add a text label"),
    KEYWORDS(AddSpace, "Add some space"),
    KEYWORDS(AddButton, "Add a simple button"),
    KEYWORDS(AddString, "Add a string gadget"),
    KEYWORDS(AddCheckBox, "Add a checkbox"),
    KEYWORDS(AddRadioButton, "Add a Radiobutton (MX) gadget"),
    KEYWORDS(AddChooser, "Add a chooser gadget"),
    POSITIONAL(SetUIAttr, "Set a user interface attribute"),
    POSITIONAL(GetUIAttr, "Get a user interface attribute"),
    POSITIONAL(GetDeviceList, "Get a list of mounted devices"),
    KEYWORDS(AddPostInstallAction, "Add a post install action for the installation"),
    {nullptr, nullptr, 0, nullptr},
};
static_assert(sizeof InstMethods / sizeof InstMethods[0] == 29, "the module has 28 functions");

PyModuleDef kModule = {PyModuleDef_HEAD_INIT, "installer", nullptr, -1, InstMethods,
                       nullptr, nullptr, nullptr, nullptr};

} // namespace

namespace InstallerModule {

PyObject *Init() {
    cgui = nullptr;
    PyObject *module = PyModule_Create(&kModule);
    if (module && !AddModuleConstants(module)) Py_CLEAR(module);
    return module;
}

void Forget() { cgui = nullptr; }

} // namespace InstallerModule
