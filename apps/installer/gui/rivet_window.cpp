// The installer window: a logo strip, the page group that shows one wizard page at a time
// (page 0 is the busy text shown while the script defines its pages) and the row of the
// Previous, Next and Cancel buttons. Its event loop is the program's main loop while the
// wizard runs; the install page makes it install the packages.
#include "../files/catalog.h"
#include "gui_window.h"
#include "../files/package.h"
#include "../pages/page.h"
#include "../pages/install_page.h"
#include "../script/python_runtime.h"
#include "rivet_classes.h"
#include "../files/start_params.h"
#include "text_label.h"
#include "../files/utils.h"
#include <classes/requester.h>
#include <classes/window.h>
#include <gadgets/button.h>
#include <gadgets/layout.h>
#include <images/bevel.h>
#include <images/bitmap.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <Python.h>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The buttons carry these numbers as GA_ID, and DispatchMessage gets them back through
// WMHI_GADGETMASK. UniqueID starts at 100, clear of these three.
enum ButtonId : UWORD { ID_PREVIOUS = 0, ID_NEXT = 1, ID_CANCEL = 2 };
// Bits of a page's "inhibit" variable, which add up: 3 greys both Next and Previous, 4 greys
// Cancel.
constexpr ULONG kInhibitForward = 1, kInhibitBackward = 2, kInhibitCancel = 4;
constexpr ULONG kBreakSignal = SIGBREAKF_CTRL_C;

// Builds the whole object tree in its constructor, then collects pages and packages, and runs the
// wizard from RunInstaller. Each pass of DispatchMessage refreshes the buttons, waits, and offers
// input to the current page before the window's own buttons. OnNext and OnPrevious move index_ and
// leave the change of page to ShowPage; a 0 from any of these handlers travels back up as the sign
// to end the loop.
class CRivetGUIWindow : public CGUIWindow {
public:
    explicit CRivetGUIWindow(char **params);
    ~CRivetGUIWindow() override;

    int Open() override;
    void Close() override;
    struct Window *IntuiWindow() override { return window_; }
    ULONG AddPage(CPage *page) override;
    int ShowPage(ULONG number) override;
    CPage *GetPage(ULONG number) override { return number < pages_.size() ? pages_[number] : nullptr; }
    int RunInstaller() override;
    int MessageBoxA(const char *gadgets, const char *format, va_list args) override;
    void UpdateButtons() override;
    void VariableUpdate(const char *name) override;
    int OnCancel(bool force) override;
    int UniqueID() override { return nextId_++; }
    int OnNext() override;
    int OnPrevious() override;
    int AddPackage(CPackage *package) override;
    CPackage *GetPackage(long index) override;
    int PerformInstall() override;
    void UpdNewFile(const char *name, UQUAD size) override;
    void UpdProgress(UQUAD bytes) override;
    void SetInstallDir(const char *path) override { installDir_ = path ? path : ""; }
    const char *GetInstallDir() override { return installDir_.c_str(); }
    // Does not wait: it serves what is already queued, so a long job can call it between steps to
    // keep the window alive.
    int Ping() override { return DispatchMessage(true); }
    Object *GetClientArea() override { return pageGroup_; }

    bool Built() const { return windowObject_ != nullptr; }

private:
    int DispatchMessage(bool noWait);
    static ULONG IDCMPHook(Hook *hook, APTR object, APTR message);
    void Build(char **params);
    Object *LoadLogo(const char *file);
    void SetButton(Object *button, const TagItem *tags);
    CInstallPage *InstallPage();

    RivetLibraries libraries_; // first: given back after everything made of it
    Object *windowObject_ = nullptr;
    Object *pageGroup_ = nullptr;
    Object *previous_ = nullptr, *next_ = nullptr, *cancel_ = nullptr;
    Object *logoGroup_ = nullptr;
    ULONG signalMask_ = 0;
    struct Window *window_ = nullptr;
    Screen *screen_ = nullptr;
    // Borrowed: the reference is the one pages_ holds from AddPage.
    CPage *currentPage_ = nullptr;
    // The page last shown, while index_ is moved ahead by OnNext and OnPrevious before ShowPage
    // runs. The difference between the two tells ShowPage the direction of the move.
    ULONG lastShown_ = 0;
    ULONG index_ = 0;
    std::vector<CPage *> pages_;
    // What the two gadgets show at present. Both start false because Build makes the buttons
    // disabled; the two must agree, as UpdateButtons sends a change only when the wanted state
    // differs from these.
    bool previousEnabled_ = false, nextEnabled_ = false;
    // Set by UpdateButtons on a page whose "final" variable is not 0, and not cleared again. From
    // then on OnCancel ends the wizard without a question.
    bool finished_ = false;
    UWORD nextId_ = 100;
    Hook hook_{};
    std::vector<CPackage *> packages_;
    UQUAD fileProgress_ = 0, packageProgress_ = 0;
    std::string installDir_;
};

// When the window class is missing nothing is built, windowObject_ stays null and Open answers 0.
CRivetGUIWindow::CRivetGUIWindow(char **params) {
    if (libraries_.Ready()) Build(params);
}

// The current directory is the installer's drawer while the logo loads, so a relative
// LOGO names a file beside the script.
Object *CRivetGUIWindow::LoadLogo(const char *file) {
    BPTR drawer = gInstallerDir.empty() ? 0 : IDOS->Lock(gInstallerDir.c_str(), SHARED_LOCK);
    BPTR previous = drawer ? IDOS->CurrentDir(drawer) : 0;
    Object *logo = gRivet->bitmap ? static_cast<Object *>(IIntuition->NewObject(gRivet->bitmap, nullptr, BITMAP_SourceFile,
                                                                                  file, BITMAP_Screen, screen_, TAG_DONE))
                                  : nullptr;
    // The test is on drawer, not on previous, because 0 is a valid current directory to go back
    // to. The change back comes before UnLock, since until then the lock is the current directory.
    if (drawer) {
        IDOS->CurrentDir(previous);
        IDOS->UnLock(drawer);
    }
    return logo;
}

// The inner size is the public screen's, capped at 640 by 480. Title, drag bar and close gadget
// appear only when the screen is larger both ways: 800 by 600 gives a framed window, while 640 by
// 512 gives a borderless one of 640 by 480. The backfill needs a depth of at least 8, and the logo
// also a height above 400.
void CRivetGUIWindow::Build(char **params) {
    ULONG width = 640, height = 480;
    bool large = true, deep = true;
    // The screen stays locked until the destructor, because the logo image is made for this very
    // screen.
    screen_ = IIntuition->LockPubScreen(nullptr);
    if (screen_) {
        const ULONG w = ULONG(screen_->Width), h = ULONG(screen_->Height);
        width = std::min<ULONG>(w, 640);
        height = std::min<ULONG>(h, 480);
        large = w > 640 && h > 480;
        if (DrawInfo *dri = IIntuition->GetScreenDrawInfo(screen_)) {
            deep = dri->dri_Depth >= 8;
            IIntuition->FreeScreenDrawInfo(screen_, dri);
        }
    }
    const char *logoFile = deep && height > 400 ? Utils::FindParam("LOGO", params) : nullptr;
    const char *backfill = deep ? Utils::FindParam("BACKFILL", params) : nullptr;
    Object *logo = logoFile ? LoadLogo(logoFile) : nullptr;

    // The window object is given the address of hook_, so the hook is a member and must not move
    // or go away before that object does.
    hook_.h_Entry = IDCMPHook;
    hook_.h_Data = this;
    const RivetClasses &c = *gRivet;
    // TAG_IGNORE makes the list skip a tag together with its value. That lets optional parts stay
    // in one fixed list: the logo here, the title, gadgets and backfill of the window below.
    logoGroup_ = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
                                                             logo ? LAYOUT_AddImage : TAG_IGNORE, ULONG(logo), TAG_DONE));
    Object *busy = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_AddChild,
        ULONG(IIntuition->NewObject(c.button, nullptr, GA_ReadOnly, TRUE, BUTTON_BevelStyle, BVS_NONE, BUTTON_Transparent,
                                    TRUE, GA_Text, ULONG(gLocale->GetString(MSG_BUSY)), TAG_DONE)),
        TAG_DONE));
    pageGroup_ = static_cast<Object *>(IIntuition->NewObject(c.page, nullptr, PAGE_Add, ULONG(busy), TAG_DONE));
    // GA_RelVerify makes a button report its release, which arrives in DispatchMessage as
    // WMHI_GADGETUP.
    auto button = [&](CatalogMessage text, UWORD id) {
        return static_cast<Object *>(IIntuition->NewObject(c.button, nullptr, GA_Text, ULONG(gLocale->GetString(text)),
                                                           GA_ID, id, GA_RelVerify, TRUE, GA_Disabled, TRUE, TAG_DONE));
    };
    previous_ = button(MSG_PREVIOUS, ID_PREVIOUS);
    next_ = button(MSG_NEXT, ID_NEXT);
    cancel_ = button(MSG_CANCEL, ID_CANCEL);
    Object *separator = static_cast<Object *>(IIntuition->NewObject(c.bevel, nullptr, BEVEL_Style, BVS_SBAR_VERT, TAG_DONE));
    // The row keeps off the window's bottom edge as it keeps off its sides: a borderless
    // window has no frame there to hold the buttons away from the screen's edge.
    Object *row = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_InnerSpacing, 3, LAYOUT_LeftSpacing, 4, LAYOUT_RightSpacing, 4, LAYOUT_BottomSpacing, 4,
        LAYOUT_AddChild,
        ULONG(IIntuition->NewObject(c.space, nullptr, TAG_DONE)), LAYOUT_AddChild, ULONG(previous_), CHILD_WeightedHeight,
        0, LAYOUT_AddChild, ULONG(next_), CHILD_WeightedHeight, 0, LAYOUT_AddChild, ULONG(cancel_), CHILD_WeightedHeight, 0,
        TAG_DONE));
    Object *main = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, ULONG(logoGroup_), CHILD_WeightedHeight,
        0, LAYOUT_AddChild, ULONG(pageGroup_), LAYOUT_AddImage, ULONG(separator), CHILD_WeightedHeight, 0,
        LAYOUT_AddChild, ULONG(row), CHILD_WeightedHeight, 0, TAG_DONE));
    if (!main) return;
    const ULONG titled = large ? TRUE : FALSE;
    windowObject_ = static_cast<Object *>(IIntuition->NewObject(
        c.window, nullptr, WA_InnerWidth, width, WA_InnerHeight, height, WA_Activate, TRUE, WINDOW_Layout, ULONG(main),
        WINDOW_Position, WPOS_CENTERSCREEN, WINDOW_IDCMPHook, ULONG(&hook_), WINDOW_IDCMPHookBits, IDCMP_IDCMPUPDATE,
        large ? WA_Title : TAG_IGNORE, ULONG(gLocale->GetString(MSG_WINDOW_TITLE)), large ? WA_SizeGadget : TAG_IGNORE,
        FALSE, large ? WA_DragBar : TAG_IGNORE, titled, large ? WA_DepthGadget : TAG_IGNORE, titled,
        large ? WA_CloseGadget : TAG_IGNORE, titled, large ? TAG_IGNORE : WA_Borderless, TRUE,
        backfill ? WINDOW_BackFillName : TAG_IGNORE, ULONG(backfill), TAG_DONE));
    if (!windowObject_) IIntuition->DisposeObject(main);
}

CRivetGUIWindow::~CRivetGUIWindow() {
    Close();
    if (screen_) IIntuition->UnlockPubScreen(nullptr, screen_);
    // The window object takes its whole tree with it: the busy group, the logo and every
    // page's gadgets.
    if (windowObject_) IIntuition->DisposeObject(windowObject_);
    // Gives back the reference AddPage took, after the gadgets the page made have gone with the
    // window object.
    for (CPage *page : pages_) page->Release();
    pages_.clear();
    // The window took the script's reference on each package: given back here, so that
    // their files' locks go with them.
    for (CPackage *package : packages_) package->Release();
    packages_.clear();
    // Runs after the gadget tree is gone and before libraries_ is destroyed, since members go only
    // after this body. The pointer is null when intuition.library did not open.
    if (IIntuition) TextLabelClass::DeleteClass();
}

int CRivetGUIWindow::Open() {
    if (!windowObject_) return 0;
    window_ = reinterpret_cast<struct Window *>(IIntuition->DoMethod(windowObject_, WM_OPEN));
    // Read after WM_OPEN because the mask covers the signal of the window just opened. Until then
    // it is 0, and a wait would wake for Ctrl-C alone.
    IIntuition->GetAttr(WINDOW_SigMask, windowObject_, &signalMask_);
    // A window object whose window did not open serves nobody: that is a failed open.
    return window_ ? 1 : 0;
}

// The window object and its pages stay, so Open can follow again. With window_ null, later
// attribute changes reach the gadgets without a window to draw in.
void CRivetGUIWindow::Close() {
    if (!window_) return;
    IIntuition->DoMethod(windowObject_, WM_CLOSE);
    window_ = nullptr;
}

// A page's number is its place in pages_, starting at 0. The page is listed and referenced before
// Activate is called; if that gives no gadget both steps are undone, so a failed page uses up no
// number.
ULONG CRivetGUIWindow::AddPage(CPage *page) {
    if (!page) return ~ULONG(0);
    page->AddRef();
    pages_.push_back(page);
    Object *gadget = page->Activate(this);
    if (!gadget) {
        pages_.pop_back();
        page->Release();
        return ~ULONG(0);
    }
    if (pageGroup_)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(pageGroup_), window_, nullptr, PAGE_Add, ULONG(gadget),
                                   CHILD_CacheDomain, FALSE, TAG_DONE);
    const ULONG number = ULONG(pages_.size() - 1);
    page->SetPageNumber(number);
    return number;
}

// Leaves the old page, makes the new one current and enters it. The answer is 0 when the number
// names no page, the page refuses entry, the installation fails or the page's processor does not
// return True. The current page and index_ have changed by then in all but the first case.
int CRivetGUIWindow::ShowPage(ULONG number) {
    CPage *page = GetPage(number);
    if (!page) return 0;
    if (currentPage_) {
        // Both tests add instead of subtracting, because the numbers are unsigned and 0 - 1 would
        // wrap. After page 2, page 3 counts as NEXT, page 1 as PREVIOUS and page 5 as JUMP.
        const int direction = lastShown_ + 1 == number ? CPage::NEXT : lastShown_ == number + 1 ? CPage::PREVIOUS : CPage::JUMP;
        currentPage_->LeavePage(direction);
    }
    currentPage_ = page;
    lastShown_ = number;
    index_ = number;
    if (!page->EnterPage()) return 0;
    if (pageGroup_ && windowObject_) {
        // The busy group is the page group's first child, so wizard page 0 is child 1 and each
        // number is moved up by one.
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(pageGroup_), window_, nullptr, PAGE_Current, number + 1,
                                   TAG_DONE);
        IIntuition->DoMethod(windowObject_, WM_RETHINK);
    }
    // An install page does its work as soon as it is on view, then moves on without a click. The
    // switch of the page group has to come first, or the progress would run behind the previous
    // page.
    if (page->GetType() == CPage::INSTALL) {
        if (!PerformInstall()) return 0;
        OnNext();
        return 1;
    }
    // A page without a processor simply waits for the user. A processor is called with the page
    // number, and only the object True lets the wizard go on: a returned 1 counts as a refusal,
    // and so does an exception.
    PyObject *processor = page->GetObjectVariable("processor");
    if (!processor) return 1;
    PyObject *result = PyObject_CallFunction(processor, "i", int(number));
    if (!result) ShowScriptError();
    const bool allowed = result == Py_True;
    Py_XDECREF(result);
    if (!allowed) return 0;
    // Once the processor has done its work, the way back is closed for this page.
    page->SetIntegerVariable("inhibit", kInhibitBackward);
    UpdateButtons();
    return 1;
}

// Open has to come first, as it fills in the signals waited for. The loop runs until
// DispatchMessage answers 0, from Ctrl-C or from one of the handlers.
int CRivetGUIWindow::RunInstaller() {
    index_ = 0;
    ShowPage(0);
    while (DispatchMessage(false)) {
    }
    return 0;
}

int CRivetGUIWindow::DispatchMessage(bool noWait) {
    UpdateButtons();
    if (!noWait) {
        ULONG received;
        {
            // The script's own threads run while the wizard waits for the user.
            InterpreterUnlocked unlocked;
            // The scope ends right after the wait, so the interpreter is held again before input
            // is handled, which may call into the script.
            received = IExec->Wait(signalMask_ | kBreakSignal);
        }
        if (received & kBreakSignal) return 0;
        if (!(received & signalMask_)) return 1;
    }
    if (!windowObject_) return 1;
    int result = 1;
    // One signal can stand for several messages, so input is taken until WMHI_LASTMSG and not just
    // once per wake-up.
    for (;;) {
        UWORD code = 0;
        const ULONG event = IIntuition->DoMethod(windowObject_, WM_HANDLEINPUT, ULONG(&code));
        if (event == WMHI_LASTMSG) return result;
        // The page sees each event first; an event it claims does not reach the window's own
        // buttons.
        if (currentPage_ && currentPage_->HandleInput(event, code)) continue;
        switch (event & WMHI_CLASSMASK) {
        case WMHI_CLOSEWINDOW: return OnCancel(false);
        case WMHI_GADGETUP:
            switch (event & WMHI_GADGETMASK) {
            case ID_NEXT: result = OnNext(); break;
            case ID_PREVIOUS: result = OnPrevious(); break;
            case ID_CANCEL: result = OnCancel(false); break;
            default: break;
            }
            break;
        default: break;
        }
    }
}

// Passes gadget notifications to the current page; IDCMP_IDCMPUPDATE is the only kind Build asks
// for. The function is static, so the window comes back through h_Data. While the object is still
// being made windowObject_ is null and nothing is passed on.
ULONG CRivetGUIWindow::IDCMPHook(Hook *hook, APTR object, APTR message) {
    auto *self = static_cast<CRivetGUIWindow *>(hook->h_Data);
    if (object == self->windowObject_ && self->currentPage_)
        self->currentPage_->HandleIDCMP(static_cast<IntuiMessage *>(message));
    return 0;
}

// On the first page this does nothing and keeps the wizard running.
int CRivetGUIWindow::OnPrevious() {
    if (index_ == 0) return 1;
    index_--;
    return ShowPage(index_);
}

// Index and page count meet after the last page: with 4 pages, Next on index 3 gives 4, the page
// is told PAST_LAST and 0 ends the wizard. When a page refuses to be left, index_ is set back so
// that it still names the page on view.
int CRivetGUIWindow::OnNext() {
    index_++;
    if (index_ == pages_.size()) {
        if (currentPage_) currentPage_->LeavePage(CPage::PAST_LAST);
        return 0;
    }
    if (currentPage_ && !currentPage_->LeavePage(CPage::NEXT)) {
        index_--;
        return 1;
    }
    return ShowPage(index_);
}

// A forced end asks nothing and runs no actions. After a final page the same button means done, so
// the post-install actions run in place of the question.
int CRivetGUIWindow::OnCancel(bool force) {
    if (force) return 0;
    if (finished_) {
        CPage::RunAllPostInstallActions();
        return 0;
    }
    return CGUIWindow::OnCancel(false);
}

// Before Open and after Close window_ is null, and the attributes are then set without drawing.
void CRivetGUIWindow::SetButton(Object *button, const TagItem *tags) {
    if (button) IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(button), window_, nullptr, tags);
}

// Works the button states out afresh from the current page's variables, a missing one counting as
// 0. It runs at every pass of the event loop, so Previous and Next are sent an attribute only when
// their state changes.
void CRivetGUIWindow::UpdateButtons() {
    if (!currentPage_) return;
    auto integer = [&](const char *name) { return currentPage_->GetIntegerVariable(name).value_or(0); };
    const UQUAD inhibit = integer("inhibit");
    const char *cancelLabel = currentPage_->GetDefaultCancelLabel();
    auto enable = [&](Object *button, bool &enabled, bool wanted) {
        if (enabled == wanted) return;
        enabled = wanted;
        const TagItem tags[] = {{GA_Disabled, ULONG(wanted ? FALSE : TRUE)}, {TAG_DONE, 0}};
        SetButton(button, tags);
    };
    // On a final page only the Cancel button is left, enabled whatever "inhibit" says and carrying
    // the page's own label.
    if (integer("final") != 0) {
        const TagItem tags[] = {{GA_Disabled, FALSE}, {GA_Text, ULONG(cancelLabel)}, {TAG_DONE, 0}};
        SetButton(cancel_, tags);
        enable(next_, nextEnabled_, false);
        enable(previous_, previousEnabled_, false);
        finished_ = true;
        return;
    }
    enable(previous_, previousEnabled_, !(index_ == 0 || (inhibit & kInhibitBackward)));
    // The last page has no Next even with nothing inhibited: with 5 pages, index 4 gives 5 == 4 +
    // 1.
    enable(next_, nextEnabled_, !(pages_.size() == index_ + 1 || (inhibit & kInhibitForward)));
    const TagItem tags[] = {{GA_Disabled, ULONG((inhibit & kInhibitCancel) ? TRUE : FALSE)}, {GA_Text, ULONG(cancelLabel)},
                            {TAG_DONE, 0}};
    SetButton(cancel_, tags);
}

// "inhibit" takes effect at the next pass of the event loop, which begins with the buttons.
void CRivetGUIWindow::VariableUpdate(const char *name) {
    if (strcmp(name, "inhibit") != 0) UpdateButtons();
}

// Unlike AddPage this takes no reference of its own but keeps the caller's, which the destructor
// releases. The package must not be null, as it is used later without a test.
int CRivetGUIWindow::AddPackage(CPackage *package) {
    packages_.push_back(package);
    return int(packages_.size()) - 1;
}

// With two packages, -1 and 0 give the first, 1 gives the second and 2 gives null.
CPackage *CRivetGUIWindow::GetPackage(long index) {
    if (packages_.empty()) return nullptr;
    if (index < 1) return packages_.front();
    return size_t(index) < packages_.size() ? packages_[size_t(index)] : nullptr;
}

// The type test is what allows the cast. Null while another page is on view makes the progress
// calls skip their display but still count.
CInstallPage *CRivetGUIWindow::InstallPage() {
    return currentPage_ && currentPage_->GetType() == CPage::INSTALL ? static_cast<CInstallPage *>(currentPage_) : nullptr;
}

// Pending input is served before the page is looked up, because a handler may change the current
// page. Counts go to the page as the address of a ULONG, byte sizes as that of a UQUAD.
int CRivetGUIWindow::PerformInstall() {
    DispatchMessage(true);
    CInstallPage *page = InstallPage();
    ULONG count = ULONG(packages_.size());
    if (page) page->Update(CInstallPage::PACKAGE_COUNT, &count);
    if (!installDir_.empty()) {
        BPTR lock = IDOS->Lock(installDir_.c_str(), SHARED_LOCK);
        // CreateDir hands back a lock just as Lock does, so one UnLock serves both ways. It makes
        // only the last drawer of the path; those above must exist.
        if (!lock) lock = IDOS->CreateDir(installDir_.c_str());
        if (!lock) {
            MessageBox(gLocale->GetString(MSG_OK), "%s", gLocale->GetString(MSG_NO_DIRECTORY));
            return 0;
        }
        IDOS->UnLock(lock);
    }
    ULONG number = 0;
    for (CPackage *package : packages_) {
        // Counts from 1 for display, whereas GetPackage counts from 0.
        number++;
        if (page) {
            const std::string &name = package->GetName();
            page->Update(CInstallPage::PACKAGE_NAME, name.empty() ? gLocale->GetString(MSG_PACKAGE) : name.c_str());
            page->Update(CInstallPage::PACKAGE_INDEX, &number);
            UQUAD space = package->GetDiskSpace();
            page->Update(CInstallPage::PACKAGE_SIZE, &space);
        }
        fileProgress_ = packageProgress_ = 0;
        // The first package that fails ends the run: later ones are not tried, and the 0 goes back
        // through ShowPage.
        if (!package->Install(this)) return 0;
    }
    return 1;
}

void CRivetGUIWindow::UpdNewFile(const char *name, UQUAD size) {
    if (CInstallPage *page = InstallPage()) {
        page->Update(CInstallPage::FILE_NAME, name);
        page->Update(CInstallPage::FILE_SIZE, &size);
    }
    // Only the file's count starts again here; the package's runs on until the next package. This
    // call must therefore come before the first UpdProgress of each file.
    fileProgress_ = 0;
}

// Takes the bytes added since the last call, not a total. With 300 bytes of the package done,
// calls of 60 and 40 for a new file leave the file at 100 and the package at 400.
void CRivetGUIWindow::UpdProgress(UQUAD bytes) {
    fileProgress_ += bytes;
    packageProgress_ += bytes;
    if (CInstallPage *page = InstallPage()) {
        page->Update(CInstallPage::FILE_DONE, &fileProgress_);
        page->Update(CInstallPage::PACKAGE_DONE, &packageProgress_);
    }
}

int CRivetGUIWindow::MessageBoxA(const char *gadgets, const char *format, va_list args) {
    char text[512];
    // Longer texts are cut to 511 characters.
    vsnprintf(text, sizeof text, format, args);
    if (!gRivet || !gRivet->requester) return 0;
    Object *requester = static_cast<Object *>(IIntuition->NewObject(gRivet->requester, nullptr, REQ_Type, REQTYPE_INFO,
                                                                    REQ_TitleText, ULONG("Installer"), REQ_BodyText,
                                                                    ULONG(text), REQ_GadgetText, ULONG(gadgets), TAG_DONE));
    if (!requester) return 0;
    orRequest open{RM_OPENREQ, nullptr, nullptr, nullptr};
    // The call returns only when the user has answered, so the local text outlives its use by the
    // requester.
    const int chosen = int(IIntuition->DoMethodA(requester, reinterpret_cast<Msg>(&open)));
    IIntuition->DisposeObject(requester);
    return chosen;
}

} // namespace

// The concrete class is local to this file, so the rest of the program gets its window here.
CGUIWindow *CGUIWindow::CreateCGUIWindow(char **params) {
    auto *window = new CRivetGUIWindow(params);
    window->AddRef();
    return window;
}
