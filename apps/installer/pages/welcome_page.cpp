// The welcome, finish and processing pages: the script's "message" in a text label, and on
// a finish page a check box for each visible post-install action.
#include "../gui/gui_window.h"
#include "pages.h"
#include "../gui/rivet_classes.h"
#include "../gui/text_label.h"
#include <gadgets/layout.h>
#include <intuition/gadgetclass.h>
#include <cstring>

namespace {

// Check box IDs are this base plus the action's position in the list, which HandleInput turns back
// into an action.
constexpr UWORD kFirstActionId = 100;

// One class serves several page types, told apart by type_. Activate builds the label and, for
// FINISH, the action boxes; UpdateText fills the label on entry and again whenever "message" or
// "align" changes.
class CWelcomePage : public CPage {
public:
    explicit CWelcomePage(PageType type) : type_(type) {}
    Object *Activate(CGUIWindow *window) override;
    int HandleInput(ULONG result, UWORD code) override;
    int EnterPage() override { return CPage::EnterPage() ? UpdateText() : 0; }
    void VariableUpdate(const char *name) override {
        if (strcmp(name, "message") == 0 || strcmp(name, "align") == 0) UpdateText();
    }
    PageType GetType() override { return type_; }

private:
    int UpdateText();

    Object *layout_ = nullptr;
    Object *label_ = nullptr;
    struct Window *intuiWindow_ = nullptr;
    CGUIWindow *window_ = nullptr;
    PageType type_;
    std::string shown_; // what the label shows (it keeps a copy of its own too)
};

Object *CWelcomePage::Activate(CGUIWindow *window) {
    intuiWindow_ = window->IntuiWindow();
    window_ = window;
    if (layout_) return layout_;
    const RivetClasses &c = *gRivet;
    IClass *labelClass = TextLabelClass::GetTextLabelClass();
    // If the label class is unavailable, label_ stays null: the layout is built without it and
    // UpdateText skips it.
    label_ = labelClass ? static_cast<Object *>(IIntuition->NewObject(labelClass, nullptr, TLA_CopyText, 1, TAG_DONE)) : nullptr;
    layout_ = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
                                                          label_ ? LAYOUT_AddChild : TAG_IGNORE, ULONG(label_),
                                                          CHILD_WeightedHeight, 15, TAG_DONE));
    if (!layout_ || GetType() != FINISH) return layout_;
    Object *group = nullptr;
    UWORD id = kFirstActionId;
    // The ID advances for hidden actions too, because the increment also runs on continue. With a
    // hidden second action, the first and third get 100 and 102, and HandleInput walks 2 steps
    // from the head to reach the third.
    for (PostInstallAction *action = PostInstallActions(); action; action = action->next, id++) {
        if (!action->visible) continue;
        // The group is created at the first visible action, so a page without any gets no empty,
        // spaced block.
        if (!group)
            group = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
                                                                LAYOUT_LeftSpacing, 10, LAYOUT_RightSpacing, 10, TAG_DONE));
        // GA_Text points into the action's own description and GA_UserData at the action, so the
        // list entries must stay in place while the box uses them.
        action->checkBox = static_cast<Object *>(IIntuition->NewObject(
            c.checkbox, nullptr, GA_Text, ULONG(action->description.c_str()), GA_ID, id, GA_UserData, ULONG(action),
            GA_RelVerify, TRUE, GA_TabCycle, TRUE, GA_Selected, action->selected ? TRUE : FALSE, TAG_DONE));
        if (action->checkBox && group) IIntuition->SetAttrs(group, LAYOUT_AddChild, ULONG(action->checkBox), TAG_DONE);
    }
    if (group) IIntuition->SetAttrs(layout_, LAYOUT_AddChild, ULONG(group), CHILD_WeightedHeight, 1, TAG_DONE);
    return layout_;
}

// Returns 1 even when there is nothing to show, so a missing message does not stop EnterPage. The
// window_ test covers a variable change that arrives before Activate.
int CWelcomePage::UpdateText() {
    auto message = GetStringVariable("message");
    (void)GetStringVariable("align"); // read, and left to the label's own alignment
    if (message && label_ && window_) {
        shown_ = *message;
        SetPageGadget(window_, label_, TLA_Text, ULONG(shown_.c_str()));
        // Setting the text and redrawing are separate steps; the refresh has to follow the new
        // value.
        RefreshPageGadget(window_, label_);
    }
    return 1;
}

int CWelcomePage::HandleInput(ULONG result, UWORD code) {
    if ((result >> 16) != 2 || (result & 0xFFFF) < kFirstActionId) return 0;
    PostInstallAction *action = PostInstallActions();
    // An ID beyond the end of the list runs action to null, and the event then changes nothing.
    for (ULONG steps = (result & 0xFFFF) - kFirstActionId; action && steps; steps--) action = action->next;
    if (action) action->selected = code != 0;
    // The result is 0 even after a selection has been stored, unlike the licence page's handler,
    // which returns 1 for its box.
    return 0;
}

} // namespace

CPage *NewWelcomePage(CPage::PageType type) { return new CWelcomePage(type); }

// Sets one or two attributes on a gadget that lives inside the window's client area page. A zero
// tag2 becomes TAG_IGNORE, so callers with a single pair, such as UpdateText, need no second one.
// A null gadget or absent layout library makes it a no-op, but window must be valid.
void SetPageGadget(CGUIWindow *window, Object *gadget, ULONG tag, ULONG value, ULONG tag2, ULONG value2) {
    if (!gadget || !gRivet || !gRivet->layoutLibrary) return;
    gRivet->layoutLibrary->SetPageGadgetAttrs(reinterpret_cast<Gadget *>(gadget), window->GetClientArea(),
                                              window->IntuiWindow(), nullptr, tag, value,
                                              tag2 ? tag2 : TAG_IGNORE, value2, TAG_DONE);
}

// Follows the same guards as SetPageGadget, so the two can be called in sequence without checks
// between them.
void RefreshPageGadget(CGUIWindow *window, Object *gadget) {
    if (!gadget || !gRivet || !gRivet->layoutLibrary) return;
    gRivet->layoutLibrary->RefreshPageGadget(reinterpret_cast<Gadget *>(gadget), window->GetClientArea(),
                                             window->IntuiWindow(), nullptr);
}
