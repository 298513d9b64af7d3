// The page a script builds itself: nested layout groups of labels, spaces, buttons, check
// boxes, radio buttons, choosers and string gadgets. An element becomes addressable by its
// id when its group is closed; the last outermost group closed since StartGUI is shown at
// the page's next entry. Outermost layouts not shown yet stay with the page until then, so
// every element of them stays addressable; the entry discards them and their elements.
#include "gui_page.h"
#include "../gui/gui_window.h"
#include "../files/latin1.h"
#include "pages.h"
#include "../gui/rivet_classes.h"
#include "../gui/text_label.h"
#include "../script/python_runtime.h"
#include <Python.h>
#include <gadgets/chooser.h>
#include <gadgets/layout.h>
#include <gadgets/button.h>
#include <gadgets/radiobutton.h>
#include <intuition/gadgetclass.h>
#include <images/bevel.h>
#include <images/label.h>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

enum ElementKind : ULONG { BUTTON = 0, CHECKBOX = 1, RADIO = 2, CHOOSER = 3, LABEL = 4, GROUP = 5, SPACE = 6, STRING_GADGET = 7 };
constexpr ULONG kNoFrame = BVS_NONE;

// The texts a gadget shows: one copy, or a null-ended label array.
struct TextBlock {
    std::vector<std::string> texts;
    std::vector<const char *> pointers;
    std::string title;
    const char *Text() const { return texts.empty() ? nullptr : texts.front().c_str(); }
    const char *const *Labels() { // ended by a null pointer
        pointers.clear();
        for (const std::string &t : texts) pointers.push_back(t.c_str());
        pointers.push_back(nullptr);
        return pointers.data();
    }
};

struct ObjectInfo {
    ElementKind kind;
    UWORD id = 0;
    PyObject *onclick = nullptr; // held
    Object *gadget = nullptr;
    UWORD weight = 0;
    std::unique_ptr<TextBlock> text;
    bool placed = false; // the gadget belongs to a layout
    bool dropDown = false; // a chooser of the drop-down style
    Object *outermost = nullptr; // the outermost layout it is in, once that is closed
};

// An outermost layout, with the copy of its label it shows.
struct Built {
    Object *layout;
    std::unique_ptr<TextBlock> label;
};

struct CurrentGroup {
    ULONG orientation, weight;
    std::string label;
    ULONG frame;
    std::vector<ObjectInfo *> elements;
};

class CScriptGUIPage : public CGUIPage {
public:
    ~CScriptGUIPage() override;
    Object *Activate(CGUIWindow *window) override;
    int HandleInput(ULONG result, UWORD code) override;
    int EnterPage() override;
    void DropPythonReferences() override;

    void StartGUI(CGUIWindow *window) override;
    void EndGUI() override {}
    bool BeginGroup(GUIConstant orientation, const char *label, int frame, int weight) override;
    bool EndOfGroup() override;
    int AddLabel(const char *label, int frame, int weight, int align) override;
    void AddSpace(int weight) override;
    int AddButton(const char *label, int frame, int weight, PyObject *onclick) override;
    int AddString(const char *label, const char *value, int weight, PyObject *callback) override;
    int AddCheckBox(const char *label, int weight, bool checked, PyObject *onclick) override;
    int AddRadioButton(PyObject *labels, int weight, int selected, PyObject *onclick) override;
    int AddChooser(const char *label, PyObject *choices, int weight, int selected, int mode, PyObject *onclick) override;
    void SetUIAttr(UWORD id, int attribute, PyObject *value) override;
    PyObject *GetUIAttr(UWORD id, int attribute) override;

private:
    // Takes the record with its gadget into the innermost group (or discards both when no
    // group is open); answers its id.
    int Add(std::unique_ptr<ObjectInfo> info, PyObject *onclick);
    ObjectInfo *Named(UWORD id) const {
        auto found = ids_.find(id);
        return found == ids_.end() ? nullptr : found->second;
    }
    void Discard(ObjectInfo *info);
    Object *NewGadget(IClass *cl, const std::vector<TagItem> &tags);
    void SetAndRefresh(ObjectInfo *info, ULONG tag, ULONG value);

    Object *layout_ = nullptr;
    Object *shown_ = nullptr; // inside inner_: the placeholder, later a root layout
    Object *inner_ = nullptr;
    std::vector<std::unique_ptr<CurrentGroup>> groups_;
    std::unordered_map<UWORD, ObjectInfo *> ids_;
    std::vector<std::unique_ptr<ObjectInfo>> records_;
    Object *root_ = nullptr; // the last outermost layout closed since StartGUI
    std::vector<Built> built_; // outermost layouts closed and not shown yet, root_ among them
    std::unique_ptr<TextBlock> shownLabel_;
    struct Window *intuiWindow_ = nullptr;
    CGUIWindow *window_ = nullptr;
};

CScriptGUIPage::~CScriptGUIPage() {
    // Gadgets no layout took are the page's own.
    for (auto &record : records_)
        if (!record->placed && record->gadget && IIntuition) IIntuition->DisposeObject(record->gadget);
    for (Built &b : built_)
        if (IIntuition) IIntuition->DisposeObject(b.layout);
}

void CScriptGUIPage::DropPythonReferences() {
    CPage::DropPythonReferences();
    for (auto &record : records_) Py_CLEAR(record->onclick);
}

Object *CScriptGUIPage::Activate(CGUIWindow *window) {
    intuiWindow_ = window->IntuiWindow();
    window_ = window;
    if (layout_) return layout_;
    const RivetClasses &c = *gRivet;
    shown_ = static_cast<Object *>(IIntuition->NewObject(c.space, nullptr, TAG_DONE));
    inner_ = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_AddChild, ULONG(shown_), TAG_DONE));
    layout_ = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_AddChild, ULONG(IIntuition->NewObject(c.space, nullptr, TAG_DONE)), CHILD_WeightedWidth, 1,
        LAYOUT_AddChild, ULONG(inner_), CHILD_WeightedWidth, 15, LAYOUT_AddChild,
        ULONG(IIntuition->NewObject(c.space, nullptr, TAG_DONE)), CHILD_WeightedWidth, 1, TAG_DONE));
    return layout_;
}

void CScriptGUIPage::StartGUI(CGUIWindow *window) {
    window_ = window;
    intuiWindow_ = window->IntuiWindow();
    // The layouts built so far stay until the next entry: their elements are addressable.
    root_ = nullptr;
}

bool CScriptGUIPage::BeginGroup(GUIConstant orientation, const char *label, int frame, int weight) {
    auto group = std::make_unique<CurrentGroup>();
    group->orientation = ULONG(orientation);
    group->weight = ULONG(weight);
    group->label = label ? label : "";
    group->frame = ULONG(frame);
    groups_.push_back(std::move(group));
    return true;
}

Object *CScriptGUIPage::NewGadget(IClass *cl, const std::vector<TagItem> &tags) {
    if (!cl || !IIntuition) return nullptr;
    std::vector<TagItem> all = tags;
    all.push_back({TAG_DONE, 0});
    return static_cast<Object *>(IIntuition->NewObjectA(cl, nullptr, all.data()));
}

int CScriptGUIPage::Add(std::unique_ptr<ObjectInfo> info, PyObject *onclick) {
    if (!info->gadget) return 0;
    const int id = info->id;
    if (groups_.empty()) {
        // Placed nowhere: never shown, never registered.
        IIntuition->DisposeObject(info->gadget);
        return id;
    }
    if (onclick) {
        Py_INCREF(onclick);
        info->onclick = onclick;
    }
    groups_.back()->elements.push_back(info.get());
    records_.push_back(std::move(info));
    return id;
}

// The gadget's common settings: id, the record as user data, release reports, tab cycling.
std::vector<TagItem> Common(UWORD id, ObjectInfo *info) {
    return {{GA_ID, id}, {GA_UserData, ULONG(info)}, {GA_RelVerify, TRUE}, {GA_TabCycle, TRUE}};
}

std::unique_ptr<TextBlock> CopyOf(const char *text) {
    auto block = std::make_unique<TextBlock>();
    if (text) block->texts.emplace_back(text);
    return block;
}

int CScriptGUIPage::AddLabel(const char *label, int frame, int weight, int align) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = LABEL;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    const ULONG alignment = align == 0 ? 1 : align == 1 ? 2 : align == 3 ? 3 : 0;
    IClass *labelClass = TextLabelClass::GetTextLabelClass();
    info->gadget = NewGadget(labelClass, {{TLA_CopyText, 1}, {TLA_Text, ULONG(label)}, {TLA_FrameStyle, ULONG(frame)},
                                          {TLA_Align, alignment}});
    return Add(std::move(info), nullptr);
}

void CScriptGUIPage::AddSpace(int weight) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = SPACE;
    info->weight = UWORD(weight);
    info->gadget = NewGadget(gRivet ? gRivet->space : nullptr, {});
    Add(std::move(info), nullptr);
}

int CScriptGUIPage::AddButton(const char *label, int frame, int weight, PyObject *onclick) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = BUTTON;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    info->text = CopyOf(label);
    auto tags = Common(info->id, info.get());
    tags.push_back({GA_Text, ULONG(info->text->Text())});
    tags.push_back({BUTTON_BevelStyle, ULONG(frame)});
    info->gadget = NewGadget(gRivet ? gRivet->button : nullptr, tags);
    return Add(std::move(info), onclick);
}

int CScriptGUIPage::AddCheckBox(const char *label, int weight, bool checked, PyObject *onclick) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = CHECKBOX;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    info->text = CopyOf(label);
    auto tags = Common(info->id, info.get());
    tags.push_back({GA_Text, ULONG(info->text->Text())});
    tags.push_back({GA_Selected, ULONG(checked ? TRUE : FALSE)});
    info->gadget = NewGadget(gRivet ? gRivet->checkbox : nullptr, tags);
    return Add(std::move(info), onclick);
}

int CScriptGUIPage::AddString(const char *label, const char *value, int weight, PyObject *callback) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = STRING_GADGET;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    info->text = CopyOf(label);
    auto tags = Common(info->id, info.get());
    tags.push_back({GA_Text, ULONG(info->text->Text())});
    tags.push_back({STRINGA_TextVal, ULONG(value ? value : "")});
    info->gadget = NewGadget(gRivet ? gRivet->string : nullptr, tags);
    return Add(std::move(info), callback);
}

// The texts of a list, in order (other items take no entry); false when it is no list.
bool LabelBlock(PyObject *list, TextBlock &block) {
    if (!list || !PyList_Check(list)) return false;
    for (Py_ssize_t i = 0; i < PyList_GET_SIZE(list); i++) {
        PyObject *item = PyList_GET_ITEM(list, i);
        std::string text;
        if (PyUnicode_Check(item) && PythonToLatin1(item, text)) block.texts.push_back(text);
    }
    return true;
}

int CScriptGUIPage::AddRadioButton(PyObject *labels, int weight, int selected, PyObject *onclick) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = RADIO;
    info->text = std::make_unique<TextBlock>();
    if (!LabelBlock(labels, *info->text)) return 0;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    auto tags = Common(info->id, info.get());
    tags.push_back({GA_Text, ULONG(info->text->Labels())});
    tags.push_back({RADIOBUTTON_Selected, ULONG(selected)});
    info->gadget = NewGadget(gRivet ? gRivet->radiobutton : nullptr, tags);
    return Add(std::move(info), onclick);
}

int CScriptGUIPage::AddChooser(const char *label, PyObject *choices, int weight, int selected, int mode,
                               PyObject *onclick) {
    auto info = std::make_unique<ObjectInfo>();
    info->kind = CHOOSER;
    info->text = std::make_unique<TextBlock>();
    if (!LabelBlock(choices, *info->text)) return 0;
    info->id = UWORD(window_ ? window_->UniqueID() : 0);
    info->weight = UWORD(weight);
    if (label) info->text->title = label;
    auto tags = Common(info->id, info.get());
    if (label) tags.push_back({CHOOSER_Title, ULONG(info->text->title.c_str())});
    tags.push_back({CHOOSER_LabelArray, ULONG(info->text->Labels())});
    if (mode == 0) tags.push_back({CHOOSER_PopUp, TRUE});
    if (mode == 1) tags.push_back({CHOOSER_DropDown, TRUE});
    info->dropDown = mode == 1;
    tags.push_back({CHOOSER_Selected, ULONG(selected)});
    tags.push_back({CHOOSER_MaxLabels, ULONG(PyList_GET_SIZE(choices))});
    info->gadget = NewGadget(gRivet ? gRivet->chooser : nullptr, tags);
    return Add(std::move(info), onclick);
}

// A string gadget and a chooser that shows its choice draw no text of their own: the
// layout shows theirs beside them, as a label image of the child (the layout disposes of it).
Object *NewLabel(const ObjectInfo &element) {
    if (!gRivet || !gRivet->label || !element.text) return nullptr;
    const char *text = nullptr;
    if (element.kind == STRING_GADGET) {
        text = element.text->Text();
    } else if (element.kind == CHOOSER && !element.text->title.empty()) {
        text = element.dropDown ? nullptr : element.text->title.c_str(); // a drop-down one shows its title itself
    }
    if (!text || !text[0]) return nullptr;
    return static_cast<Object *>(IIntuition->NewObject(gRivet->label, nullptr, LABEL_Text, ULONG(text), TAG_DONE));
}

bool CScriptGUIPage::EndOfGroup() {
    if (groups_.empty()) return false;
    std::unique_ptr<CurrentGroup> group = std::move(groups_.back());
    groups_.pop_back();
    const bool vertical = group->orientation != 0;
    auto label = group->label.empty() ? nullptr : CopyOf(group->label.c_str());
    std::vector<TagItem> tags{{LAYOUT_Orientation, vertical ? ULONG(LAYOUT_VERTICAL) : ULONG(LAYOUT_HORIZONTAL)}};
    if (label) tags.push_back({LAYOUT_Label, ULONG(label->Text())});
    if (group->frame != kNoFrame) tags.push_back({LAYOUT_BevelStyle, group->frame});
    std::vector<Object *> names; // the children's labels, the layout's once it is made
    for (ObjectInfo *element : group->elements) {
        tags.push_back({LAYOUT_AddChild, ULONG(element->gadget)});
        tags.push_back({vertical ? CHILD_WeightedHeight : CHILD_WeightedWidth, element->weight});
        tags.push_back({CHILD_CacheDomain, FALSE});
        if (Object *name = NewLabel(*element)) {
            tags.push_back({CHILD_Label, ULONG(name)});
            names.push_back(name);
        }
    }
    Object *layout = NewGadget(gRivet ? gRivet->layout : nullptr, tags);
    if (!layout) {
        for (Object *name : names) IIntuition->DisposeObject(name);
        for (ObjectInfo *element : group->elements) Discard(element);
        return false;
    }
    for (ObjectInfo *element : group->elements) element->placed = true;
    if (!groups_.empty()) {
        auto info = std::make_unique<ObjectInfo>();
        info->kind = GROUP;
        info->weight = UWORD(group->weight);
        info->gadget = layout;
        info->text = std::move(label);
        groups_.back()->elements.push_back(info.get());
        records_.push_back(std::move(info));
    } else {
        // Only the last outermost group closed since StartGUI is shown; every element
        // placed since the last one closed is in it.
        for (auto &record : records_)
            if (record->placed && !record->outermost) record->outermost = layout;
        root_ = layout;
        built_.push_back({layout, std::move(label)});
    }
    for (ObjectInfo *element : group->elements) ids_[element->id] = element;
    return true;
}

// A record whose gadget no layout could take: gone with its gadget.
void CScriptGUIPage::Discard(ObjectInfo *info) {
    for (auto it = ids_.begin(); it != ids_.end();)
        it = it->second == info ? ids_.erase(it) : std::next(it);
    for (auto it = records_.begin(); it != records_.end(); ++it)
        if (it->get() == info) {
            if (info->gadget) IIntuition->DisposeObject(info->gadget);
            Py_CLEAR(info->onclick);
            records_.erase(it);
            return;
        }
}

int CScriptGUIPage::EnterPage() {
    if (!CPage::EnterPage()) return 0;
    if (root_ && root_ != shown_ && inner_) {
        // The content shown so far goes with its gadgets as the root takes its place.
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(inner_), intuiWindow_, nullptr, LAYOUT_ModifyChild,
                                   ULONG(shown_), CHILD_ReplaceObject, ULONG(root_), TAG_DONE);
        shown_ = root_;
        // The elements of every other outermost layout name nothing from now on.
        auto replaced = [this](const ObjectInfo *info) { return info->outermost && info->outermost != root_; };
        for (auto id = ids_.begin(); id != ids_.end();) id = replaced(id->second) ? ids_.erase(id) : std::next(id);
        for (auto &record : records_)
            if (replaced(record.get())) Py_CLEAR(record->onclick);
        std::erase_if(records_, [&](const std::unique_ptr<ObjectInfo> &record) { return replaced(record.get()); });
        // Those never shown are the page's to discard.
        for (Built &b : built_) {
            if (b.layout == root_) shownLabel_ = std::move(b.label);
            else IIntuition->DisposeObject(b.layout);
        }
        built_.clear();
    }
    return 1;
}

int CScriptGUIPage::HandleInput(ULONG result, UWORD code) {
    if ((result >> 16) != 2) return 0;
    const UWORD id = UWORD(result & 0xFFFF);
    ObjectInfo *info = Named(id);
    if (!info) return 0;
    PyObject *handler = info->onclick;
    PyObject *answer = nullptr;
    switch (info->kind) {
    case BUTTON:
        if (handler) answer = PyObject_CallFunction(handler, "ii", int(GetPageNumber()), int(id));
        break;
    case CHECKBOX:
    case RADIO:
    case CHOOSER:
        if (handler) answer = PyObject_CallFunction(handler, "iii", int(GetPageNumber()), int(id), int(code));
        break;
    default: return 0;
    }
    // What the handler answers is not looked at; an error it raised is shown, as the
    // script's own would be, so that the wizard goes on with a clean interpreter.
    if (handler && !answer) ShowScriptError();
    Py_XDECREF(answer);
    return 1;
}

PyObject *CScriptGUIPage::GetUIAttr(UWORD id, int attribute) {
    ObjectInfo *info = Named(id);
    if (!info) Py_RETURN_NONE;
    ULONG value = 0;
    switch (attribute) {
    case GUI_CHECKED:
        if (info->kind != CHECKBOX) break;
        IIntuition->GetAttr(GA_Selected, info->gadget, &value);
        return PyLong_FromLong(value ? 1 : 0);
    case GUI_SELECTED:
        if (info->kind != RADIO && info->kind != CHOOSER) break;
        IIntuition->GetAttr(info->kind == RADIO ? RADIOBUTTON_Selected : CHOOSER_Selected, info->gadget, &value);
        return PyLong_FromUnsignedLong(value);
    case GUI_ONCLICK:
        if (info->onclick) {
            Py_INCREF(info->onclick);
            return info->onclick;
        }
        break;
    case GUI_STRING:
        if (info->kind != STRING_GADGET) break;
        IIntuition->GetAttr(STRINGA_TextVal, info->gadget, &value);
        return Latin1ToPython(value ? reinterpret_cast<const char *>(value) : "");
    default: break;
    }
    Py_RETURN_NONE;
}

void CScriptGUIPage::SetAndRefresh(ObjectInfo *info, ULONG tag, ULONG value) {
    if (!window_) return;
    SetPageGadget(window_, info->gadget, tag, value);
    RefreshPageGadget(window_, info->gadget);
}

bool IsInteger(PyObject *value) { return PyLong_Check(value); } // bool is an integer type too

void CScriptGUIPage::SetUIAttr(UWORD id, int attribute, PyObject *value) {
    ObjectInfo *info = Named(id);
    if (!info || attribute < 0 || attribute > GUI_ACTIVE) return;
    switch (attribute) {
    case GUI_LABEL: {
        std::string text;
        if (!PyUnicode_Check(value) || !PythonToLatin1(value, text)) return;
        ULONG tag;
        switch (info->kind) {
        case BUTTON: case CHECKBOX: tag = GA_Text; break;
        case LABEL: tag = TLA_Text; break;
        case GROUP: tag = LAYOUT_Label; break;
        default: return;
        }
        std::unique_ptr<TextBlock> copy = CopyOf(text.c_str());
        SetAndRefresh(info, tag, ULONG(copy->Text()));
        if (info->kind != LABEL) info->text = std::move(copy); // the old copy goes once the gadget has the new one
        break;
    }
    case GUI_SELECTED: {
        if (info->kind != RADIO && info->kind != CHOOSER) return;
        const long index = IsInteger(value) ? PyLong_AsLong(value) : 0;
        if (PyErr_Occurred()) PyErr_Clear();
        SetAndRefresh(info, info->kind == RADIO ? RADIOBUTTON_Selected : CHOOSER_Selected, ULONG(index));
        break;
    }
    case GUI_CHECKED: {
        if (info->kind != CHECKBOX) return;
        ULONG state = 0;
        if (value == Py_True) state = 1;
        else if (value == Py_False) state = 0;
        else if (IsInteger(value)) state = ULONG(PyLong_AsUnsignedLongMask(value));
        if (PyErr_Occurred()) PyErr_Clear();
        SetAndRefresh(info, GA_Selected, state);
        break;
    }
    case GUI_ONCLICK:
        Py_CLEAR(info->onclick);
        if (value != Py_None) {
            Py_INCREF(value);
            info->onclick = value;
        }
        break;
    case GUI_ACTIVE: {
        bool enabled = value == Py_True;
        if (!enabled && value != Py_False && IsInteger(value)) {
            enabled = PyObject_IsTrue(value) == 1;
            if (PyErr_Occurred()) PyErr_Clear();
        }
        SetAndRefresh(info, GA_Disabled, enabled ? FALSE : TRUE);
        break;
    }
    default: break;
    }
}

} // namespace

CPage *NewScriptGUIPage() { return new CScriptGUIPage; }
