// The licence and readme pages: a text that comes with the package, from a file chosen by
// the user's language ("license_deutsch.txt", else "license.txt"), in a read-only text
// editor kept in step with a scroller beside it. The licence page adds the agreement box,
// which gates Next through the page's "inhibit" bits.
#include "../files/catalog.h"
#include "../gui/gui_window.h"
#include "pages.h"
#include "../gui/rivet_classes.h"
#include <gadgets/layout.h>
#include <gadgets/scroller.h>
#include <gadgets/texteditor.h>
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <intuition/intuition.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>

namespace {

// Bit 0 of the "inhibit" variable. It is typed UQUAD so that ~kInhibitForward is 64 bits wide and
// clears this one bit without touching the upper half.
constexpr UQUAD kInhibitForward = 1;
// A text file larger than this is not read: it would not fit the address space.
constexpr QUAD kLargestText = 0x7FFFFFFE;

// The whole file, cut at its first zero byte; false when it cannot be had.
bool ReadTextFile(const char *name, std::string &text) {
    BPTR fh = IDOS->Open(name, MODE_OLDFILE);
    if (!fh) return false;
    bool ok = false;
    const QUAD size = IDOS->GetFileSize(fh);
    if (size >= 0 && size <= kLargestText) {
        // One extra byte holds the terminator. The size limit keeps the sum within ULONG
        // (0x7FFFFFFE + 1 = 0x7FFFFFFF) and lets the byte count passed to Read fit a signed LONG.
        // An empty file still gets a one-byte buffer and ends as an empty text with a true result.
        auto *bytes = static_cast<char *>(IExec->AllocVec(ULONG(size + 1), MEMF_PRIVATE));
        if (bytes) {
            ULONG got = 0;
            // Read may deliver less than was asked for, so the loop continues from the bytes
            // already held. Zero or a negative result ends it, and got then marks where the
            // terminator goes.
            for (LONG n; got < ULONG(size) && (n = IDOS->Read(fh, bytes + got, LONG(ULONG(size) - got))) > 0;)
                got += ULONG(n);
            bytes[got] = '\0';
            text.assign(bytes, strlen(bytes));
            IExec->FreeVec(bytes);
            ok = true;
        }
    }
    IDOS->Close(fh);
    return ok;
}

// The page's file by the language rule, relative to the current directory.
bool ReadLanguageFile(const char *stem, std::string &text) {
    char name[512];
    // Without a locale object the language part is empty, which gives "license_.txt" for the stem
    // "license". An empty language file counts as found, so the plain name is tried only when the
    // first read returns false.
    snprintf(name, sizeof name, "%s_%s.txt", stem, gLocale ? gLocale->Language().c_str() : "");
    if (ReadTextFile(name, text)) return true;
    snprintf(name, sizeof name, "%s.txt", stem);
    return ReadTextFile(name, text);
}

// Shared base of the two text pages. A derived Activate sets window_, intuiWindow_ and the two
// gadget IDs, then calls MakeTextRow; its EnterPage later calls ShowText. HandleIDCMP relies on
// those same IDs to tell which gadget sent an update.
class CTextFilePage : public CPage {
public:
    void HandleIDCMP(IntuiMessage *message) override;

protected:
    // The editor and its scroller side by side.
    Object *MakeTextRow(CGUIWindow *window);
    void ShowText(const char *variable);

    Object *layout_ = nullptr;
    Object *editor_ = nullptr;
    Object *scroller_ = nullptr;
    // Both must be assigned before MakeTextRow, which builds them into the gadgets as GA_ID.
    UWORD editorId_ = 0, scrollerId_ = 0;
    struct Window *intuiWindow_ = nullptr;
    CGUIWindow *window_ = nullptr;
};

Object *CTextFilePage::MakeTextRow(CGUIWindow *window) {
    const RivetClasses &c = *gRivet;
    // ICTARGET_IDCMP sends the gadget's attribute changes to the window as IDCMP_IDCMPUPDATE
    // messages, the class HandleIDCMP waits for. Without it on both gadgets the view and the
    // scroller would drift apart.
    editor_ = static_cast<Object *>(IIntuition->NewObject(c.texteditor, nullptr, GA_ReadOnly, TRUE, GA_ID, editorId_,
                                                          ICA_TARGET, ICTARGET_IDCMP, TAG_DONE));
    scroller_ = static_cast<Object *>(IIntuition->NewObject(c.scroller, nullptr, ICA_TARGET, ICTARGET_IDCMP, GA_ID,
                                                            scrollerId_, SCROLLER_Orientation, SORIENT_VERT, TAG_DONE));
    (void)window;
    // CHILD_WeightedWidth applies to the child added just before it, here the scroller. Weight 0
    // holds it at its minimum width and leaves the remaining width to the editor.
    return static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_AddChild, ULONG(editor_), LAYOUT_AddChild,
                                                       ULONG(scroller_), CHILD_WeightedWidth, 0, TAG_DONE));
}

// Replaces the editor's contents with the named variable. If the variable is unset, the editor
// keeps what it had.
void CTextFilePage::ShowText(const char *variable) {
    auto text = GetStringVariable(variable);
    if (!text || !editor_) return;
    // Clearing comes first because the insert adds to the existing text: entering the page a
    // second time would otherwise show the text twice.
    GP_TEXTEDITOR_ClearText clear{GM_TEXTEDITOR_ClearText, nullptr};
    IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(editor_), intuiWindow_, nullptr, reinterpret_cast<Msg>(&clear));
    GP_TEXTEDITOR_InsertText insert{GM_TEXTEDITOR_InsertText, nullptr, text->c_str(), GV_TEXTEDITOR_InsertText_Top};
    IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(editor_), intuiWindow_, nullptr, reinterpret_cast<Msg>(&insert));
}

// The editor's view and the scroller follow each other.
void CTextFilePage::HandleIDCMP(IntuiMessage *message) {
    if (!message || message->Class != IDCMP_IDCMPUPDATE || !IUtility || !window_) return;
    const auto *tags = static_cast<const TagItem *>(message->IAddress);
    const TagItem *id = IUtility->FindTagItem(GA_ID, tags);
    // An update without GA_ID gets ~0, which cannot equal either ID since both are 16 bits wide,
    // so it is ignored.
    const ULONG from = id ? id->ti_Data : ~0UL;
    const TagItem *state = tags;
    // One message can carry several changed attributes, so the whole tag list is walked and each
    // matching tag is passed on separately.
    while (const TagItem *t = IUtility->NextTagItem(&state)) {
        if (from == editorId_) {
            switch (t->ti_Tag) {
            case GA_TEXTEDITOR_Prop_Visible: window_->UpdateGadget(scroller_, SCROLLER_Visible, t->ti_Data); break;
            case GA_TEXTEDITOR_Prop_Entries: window_->UpdateGadget(scroller_, SCROLLER_Total, t->ti_Data); break;
            case GA_TEXTEDITOR_Prop_First: window_->UpdateGadget(scroller_, SCROLLER_Top, t->ti_Data); break;
            default: break;
            }
        } else if (from == scrollerId_ && t->ti_Tag == SCROLLER_Top) {
            // The position is read back from the scroller itself instead of being taken from the
            // tag.
            ULONG top = 0;
            IIntuition->GetAttr(SCROLLER_Top, scroller_, &top);
            window_->UpdateGadget(editor_, GA_TEXTEDITOR_Prop_First, top);
        }
    }
}

class CLicensePage : public CTextFilePage {
public:
    CLicensePage();
    Object *Activate(CGUIWindow *window) override;
    int HandleInput(ULONG result, UWORD code) override;
    int EnterPage() override;
    PageType GetType() override { return LICENSE; }

private:
    // The forward bit follows the agreement: only the value 1 agrees.
    void GateForward(UQUAD agreed) {
        // Other pages' or the script's bits in "inhibit" survive. With inhibit at 6, an agreed
        // value of 1 leaves 6, while 0 or 2 gives 7.
        const UQUAD inhibit = IntegerOr0("inhibit");
        SetIntegerVariable("inhibit", agreed == 1 ? inhibit & ~kInhibitForward : inhibit | kInhibitForward);
    }
    Object *box_ = nullptr;
    UWORD boxId_ = 0;
    // Backs the GA_Text pointer given to the check box, so the characters stay in place after
    // Activate or EnterPage returns.
    std::string boxText_;
};

CLicensePage::CLicensePage() {
    std::string text;
    if (ReadLanguageFile("license", text)) SetStringVariable("licensetext", text);
    SetStringVariable("agreetext", gLocale->GetString(MSG_AGREE));
    // Next starts out blocked; EnterPage and HandleInput then recompute the bit from "agreed".
    SetIntegerVariable("inhibit", kInhibitForward);
}

Object *CLicensePage::Activate(CGUIWindow *window) {
    window_ = window;
    // The gadgets are built once, and a later call returns the same layout.
    if (layout_) return layout_;
    intuiWindow_ = window->IntuiWindow();
    // IDs are cut to 16 bits because HandleInput finds the gadget ID in the low 16 bits of result.
    boxId_ = UWORD(window->UniqueID());
    editorId_ = UWORD(window->UniqueID());
    scrollerId_ = UWORD(window->UniqueID());
    Object *row = MakeTextRow(window);
    boxText_ = GetStringVariable("agreetext").value_or("");
    const bool hasText = GetStringVariable("agreetext").has_value();
    // With no "agreetext" the label tag turns into TAG_IGNORE and its pointer is skipped.
    // GA_RelVerify makes the box report when it is released, which is what leads to HandleInput.
    box_ = static_cast<Object *>(IIntuition->NewObject(gRivet->checkbox, nullptr, hasText ? GA_Text : TAG_IGNORE,
                                                       ULONG(boxText_.c_str()), GA_RelVerify, TRUE, GA_ID, boxId_,
                                                       TAG_DONE));
    layout_ = static_cast<Object *>(IIntuition->NewObject(gRivet->layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
                                                          LAYOUT_AddChild, ULONG(row), CHILD_WeightedHeight, 100,
                                                          LAYOUT_AddChild, ULONG(box_), CHILD_WeightedHeight, 1, TAG_DONE));
    return layout_;
}

// Restores the page from the variables on each entry, so an earlier agreement shows as a ticked
// box and Next is open again. An unset "agreed" reads as 0 and keeps Next blocked. If the base
// class refuses entry, nothing is changed.
int CLicensePage::EnterPage() {
    if (!CPage::EnterPage()) return 0;
    ShowText("licensetext");
    auto agreeText = GetStringVariable("agreetext");
    const UQUAD agreed = IntegerOr0("agreed");
    boxText_ = agreeText.value_or("");
    if (box_)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(box_), intuiWindow_, nullptr, GA_Text,
                                   agreeText ? ULONG(boxText_.c_str()) : 0, GA_Selected, ULONG(agreed) != 0 ? TRUE : FALSE,
                                   TAG_DONE);
    GateForward(agreed);
    // The count of 1 limits the redraw to the editor, whose text has just been replaced.
    if (editor_) IIntuition->RefreshGList(reinterpret_cast<Gadget *>(editor_), intuiWindow_, nullptr, 1);
    return 1;
}

// Accepts an event whose upper 16 bits are 2 and whose low 16 bits are the box's ID: for ID 5 that
// is 0x00020005. The box's new state arrives in code and is stored in "agreed" before the gate is
// set, so the next EnterPage sees the same answer.
int CLicensePage::HandleInput(ULONG result, UWORD code) {
    if ((result >> 16) != 2 || (result & 0xFFFF) != boxId_) return 0;
    SetIntegerVariable("agreed", code);
    GateForward(code);
    return 1;
}

// The same text row without a check box: this page leaves "inhibit" alone and has no input
// handling of its own.
class CReadmePage : public CTextFilePage {
public:
    CReadmePage() {
        std::string text;
        if (ReadLanguageFile("readme", text)) SetStringVariable("readmetext", text);
    }
    Object *Activate(CGUIWindow *window) override {
        window_ = window;
        if (layout_) return layout_;
        intuiWindow_ = window->IntuiWindow();
        editorId_ = UWORD(window->UniqueID());
        scrollerId_ = UWORD(window->UniqueID());
        Object *row = MakeTextRow(window);
        layout_ = static_cast<Object *>(IIntuition->NewObject(gRivet->layout, nullptr, LAYOUT_Orientation,
                                                              LAYOUT_VERTICAL, LAYOUT_AddChild, ULONG(row),
                                                              CHILD_WeightedHeight, 100, TAG_DONE));
        return layout_;
    }
    int EnterPage() override {
        if (!CPage::EnterPage()) return 0;
        ShowText("readmetext");
        return 1;
    }
    PageType GetType() override { return README; }
};

} // namespace

// The constructor reads the text file, so its name is resolved against the directory that is
// current at this call, not when the page is shown.
CPage *NewLicensePage() { return new CLicensePage; }
CPage *NewReadmePage() { return new CReadmePage; }
