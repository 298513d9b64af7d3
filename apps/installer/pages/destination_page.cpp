// The destination page: the drawer to install into (a get-file gadget for drawers), the
// free space on its volume and, when the script names one, a box offering to create a
// drawer of that name inside it. Leaving the page hands the resulting path to the window.
#include "../files/catalog.h"
#include "../gui/gui_window.h"
#include "pages.h"
#include "../gui/rivet_classes.h"
#include "../files/start_params.h"
#include "../gui/text_label.h"
#include "../files/utils.h"
#include <dos/dosextens.h>
#include <gadgets/button.h>
#include <gadgets/getfile.h>
#include <gadgets/layout.h>
#include <images/bevel.h>
#include <intuition/gadgetclass.h>
#include <intuition/icclass.h>
#include <intuition/intuition.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstring>
#include <vector>
#include <tavro/quiet_requesters.h>

namespace {

// Room for the path LeavePage joins, terminating zero included.
constexpr size_t kInstallPathSize = 1024;
// The gadgets show these after the calls that filled them have returned.
char msgbuffer[256];
char buffer[256];

// The page's variables carry its state and the gadgets show it. Activate builds the gadgets once,
// EnterPage fills them from the variables, ComputeFreeSpace and HandleInput write the user's
// choices back, and LeavePage works from the variables alone.
class CDestinationPage : public CPage {
public:
    CDestinationPage();
    Object *Activate(CGUIWindow *window) override;
    int HandleInput(ULONG result, UWORD code) override;
    void HandleIDCMP(IntuiMessage *message) override;
    int EnterPage() override;
    int LeavePage(int direction) override;
    PageType GetType() override { return DESTINATION; }

private:
    void ComputeFreeSpace();
    // Makes a new object at each call, because a layout takes over its children and one object
    // cannot fill two places.
    Object *NewSpace() const { return static_cast<Object *>(IIntuition->NewObject(gRivet->space, nullptr, TAG_DONE)); }

    Object *layout_ = nullptr;
    Object *label_ = nullptr;
    Object *drawer_ = nullptr;
    // An empty space at first, the checkbox once boxMade_ is true.
    Object *createSlot_ = nullptr;
    Object *inner_ = nullptr; // the column that holds the slot
    Object *freeSpace_ = nullptr;
    UWORD drawerId_ = 0, boxId_ = 0;
    bool boxMade_ = false;
    struct Window *intuiWindow_ = nullptr;
    CGUIWindow *window_ = nullptr;
    std::string shownMessage_;
};

// Sets values to start from; a later store under the same name replaces them. The package name is
// put into the message now, so a change of gPackageName after this does not show.
CDestinationPage::CDestinationPage() {
    char message[512];
    snprintf(message, sizeof message, gLocale->GetString(MSG_SELECT_DESTINATION), gPackageName.c_str());
    SetStringVariable("message", message);
    SetStringVariable("destination", "Work:");
}

Object *CDestinationPage::Activate(CGUIWindow *window) {
    window_ = window;
    // A second call returns the same gadgets and only renews window_.
    if (layout_) return layout_;
    intuiWindow_ = window->IntuiWindow();
    // Both IDs are drawn before any gadget exists, though the checkbox that uses boxId_ is made
    // only in EnterPage, and perhaps not at all.
    boxId_ = UWORD(window->UniqueID());
    drawerId_ = UWORD(window->UniqueID());
    const RivetClasses &c = *gRivet;
    IClass *labelClass = TextLabelClass::GetTextLabelClass();
    label_ = labelClass ? static_cast<Object *>(IIntuition->NewObject(labelClass, nullptr, TLA_CopyText, 1, TAG_DONE)) : nullptr;
    // The gadget reports in two ways: GA_RelVerify leads to HandleInput when its button is
    // pressed, and ICA_TARGET sends attribute changes as IDCMP messages, which HandleIDCMP reads.
    drawer_ = static_cast<Object *>(IIntuition->NewObject(
        c.getfile, nullptr, GA_ID, drawerId_, GA_RelVerify, TRUE, ICA_TARGET, ICTARGET_IDCMP, GETFILE_TitleText,
        ULONG(gLocale->GetString(MSG_SELECT_PATH)), GETFILE_DrawersOnly, TRUE, GETFILE_DoSaveMode, TRUE, GETFILE_Drawer,
        ULONG("Work:"), TAG_DONE));
    // Not transparent: a line drawn over what is behind it would keep every earlier text.
    freeSpace_ = static_cast<Object *>(IIntuition->NewObject(c.button, nullptr, GA_ReadOnly, TRUE, GA_Text,
                                                             ULONG("Calculating..."), BUTTON_BevelStyle, BVS_NONE,
                                                             BUTTON_Justification, BCJ_LEFT, TAG_DONE));
    // Holds the place between the drawer gadget and the free space line, so the checkbox can be
    // put there later without rebuilding the column.
    createSlot_ = NewSpace();
    inner_ = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, ULONG(drawer_), LAYOUT_AddChild,
        ULONG(NewSpace()), LAYOUT_AddChild, ULONG(createSlot_), LAYOUT_AddChild, ULONG(NewSpace()), LAYOUT_AddChild,
        ULONG(freeSpace_), TAG_DONE));
    // The weights 1, 5 and 1 give the column about five sevenths of the width, some 500 of 700
    // pixels, and centre it.
    Object *row = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_AddChild, ULONG(NewSpace()), CHILD_WeightedWidth, 1, LAYOUT_AddChild, ULONG(inner_),
        CHILD_WeightedWidth, 5, LAYOUT_AddChild, ULONG(NewSpace()), CHILD_WeightedWidth, 1, TAG_DONE));
    layout_ = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL,
                                                          LAYOUT_AddChild, ULONG(label_), LAYOUT_AddChild,
                                                          ULONG(NewSpace()), LAYOUT_AddChild, ULONG(row),
                                                          LAYOUT_AddChild, ULONG(NewSpace()), TAG_DONE));
    return layout_;
}

// Returns 0 when the base class refuses the entry, before any gadget is touched. It can run many
// times, so values changed since the last visit show up again.
int CDestinationPage::EnterPage() {
    if (!CPage::EnterPage()) return 0;
    if (auto message = GetStringVariable("message"); message && label_) {
        shownMessage_ = *message;
        SetPageGadget(window_, label_, TLA_Text, ULONG(shownMessage_.c_str()));
        RefreshPageGadget(window_, label_);
    }
    if (auto destination = GetStringVariable("destination"); destination && drawer_)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(drawer_), intuiWindow_, nullptr, GETFILE_Drawer,
                                   ULONG(destination->c_str()), TAG_DONE);
    auto defaultDrawer = GetStringVariable("defaultdrawer");
    const UQUAD create = IntegerOr0("createdest");
    if (defaultDrawer && !defaultDrawer->empty()) {
        snprintf(buffer, sizeof buffer, gLocale->GetString(MSG_CREATE_DRAWER), defaultDrawer->c_str());
        // The box is made at the first entry that finds a drawer name; later entries only renew
        // its text and tick. If making it fails, boxMade_ stays false and the next entry tries
        // again.
        if (!boxMade_) {
            Object *box = static_cast<Object *>(IIntuition->NewObject(gRivet->checkbox, nullptr, GA_ID, boxId_,
                                                                      GA_RelVerify, TRUE, GA_Selected,
                                                                      create ? TRUE : FALSE, GA_Text, ULONG(buffer),
                                                                      TAG_DONE));
            if (box && inner_) {
                IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(inner_), intuiWindow_, nullptr, LAYOUT_ModifyChild,
                                           ULONG(createSlot_), CHILD_ReplaceObject, ULONG(box), TAG_DONE);
                // From now on the slot is the box, and the branch below changes its text through
                // this pointer.
                createSlot_ = box;
                boxMade_ = true;
            }
        } else {
            IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(createSlot_), intuiWindow_, nullptr, GA_Text,
                                       ULONG(buffer), GA_Selected, create ? TRUE : FALSE, TAG_DONE);
        }
    }
    // Has to come after the drawer gadget was filled: it reads the path back from the gadget and
    // stores it as "destination", so run earlier it would replace the variable with the gadget's
    // former path.
    ComputeFreeSpace();
    return 1;
}

// The destination, else the nearest drawer above it that exists (where a drawer the
// installation makes comes into being); 0 when no part of it exists.
BPTR LockOfNearest(const std::string &path) {
    tavro::QuietRequesters quiet; // a volume that is not there is no reason to ask for it
    // A writable copy with its terminating zero, as the loop shortens the name in place.
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    for (;;) {
        // The lock passes to the caller, who has to unlock it.
        if (BPTR lock = IDOS->Lock(name.data(), SHARED_LOCK)) return lock;
        const size_t length = strlen(name.data());
        if (length == 0) return 0;
        // A volume's name alone has nothing above it.
        STRPTR part = IDOS->PathPart(name.data());
        // For "Work:Apps/New" the loop tries that, then "Work:Apps", then "Work:". There PathPart
        // points at the end of the name, nothing can be cut off, and the search gives up. Each
        // other round makes the name shorter, so the loop ends.
        if (!part || size_t(part - name.data()) >= length) return 0;
        *part = '\0';
    }
}

// Besides showing the free space this stores the gadget's path as "destination", even if its
// volume cannot be found. When the gadget gives no path, the variable keeps its former value.
void CDestinationPage::ComputeFreeSpace() {
    STRPTR path = nullptr;
    if (drawer_) IIntuition->GetAttr(GETFILE_FullFile, drawer_, reinterpret_cast<ULONG *>(&path));
    if (!path) {
        snprintf(msgbuffer, sizeof msgbuffer, "%s", gLocale->GetString(MSG_NO_DESTINATION));
    } else {
        const std::string chosen = path;
        SetStringVariable("destination", chosen);
        // The volume the destination lies on, found through the destination itself: an
        // assign, a relative name and a drawer still to be made all have one. A volume that
        // is not there has no free space to tell: a figure of 0 would say it is full.
        InfoData info{};
        BPTR lock = LockOfNearest(chosen);
        const bool known = lock && IDOS->GetDiskInfoTags(GDI_LockInput, lock, GDI_InfoData, &info, TAG_DONE);
        // The lock is given back whether or not the disk information could be read.
        if (lock) IDOS->UnLock(lock);
        if (known) {
            // The cast of the first operand makes the whole calculation 64 bits wide: 10,000,000
            // free blocks of 512 bytes are 5,120,000,000 bytes, more than 32 bits hold.
            const long long free =
                (static_cast<long long>(LONG(info.id_NumBlocks)) - LONG(info.id_NumBlocksUsed)) * LONG(info.id_BytesPerBlock);
            char size[256];
            // A negative count turned into an unsigned one would show as an enormous size, so it
            // is shown as 0.
            Utils::FormatSize64(size, sizeof size, UQUAD(free < 0 ? 0 : free));
            snprintf(msgbuffer, sizeof msgbuffer, gLocale->GetString(MSG_AVAILABLE), size);
        } else {
            snprintf(msgbuffer, sizeof msgbuffer, "%s", gLocale->GetString(MSG_NO_DESTINATION));
        }
    }
    if (freeSpace_)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(freeSpace_), intuiWindow_, nullptr, GA_Text,
                                   ULONG(msgbuffer), TAG_DONE);
}

// Returns 1 when the event belonged to this page and 0 otherwise. The upper half of result is the
// kind of event, the lower half the gadget's ID: 0x00020005 is kind 2 from gadget 5.
int CDestinationPage::HandleInput(ULONG result, UWORD code) {
    if ((result >> 16) != 2) return 0;
    const UWORD id = UWORD(result & 0xFFFF);
    if (id == drawerId_ && drawer_) {
        {
            // The inner braces end the quiet period as soon as the file requester has closed.
            tavro::QuietRequesters quiet;
            gfRequest request{GFILE_REQUEST, intuiWindow_};
            IIntuition->DoMethodA(drawer_, reinterpret_cast<Msg>(&request));
        }
        // Done whatever the requester answered; after a cancel it just reads the gadget's path
        // again.
        ComputeFreeSpace();
        return 1;
    }
    // Until the box exists no gadget carries boxId_.
    if (id == boxId_ && boxMade_) {
        // For a checkbox, code is its new state, 0 when the tick was removed; LeavePage takes any
        // other value as yes.
        SetIntegerVariable("createdest", code);
        return 1;
    }
    return 0;
}

// Handles changes the drawer gadget reports by itself. The message's IAddress is a tag list here,
// and its GA_ID tells which gadget sent it, since others may report the same way.
void CDestinationPage::HandleIDCMP(IntuiMessage *message) {
    if (!message || message->Class != IDCMP_IDCMPUPDATE || !IUtility) return;
    const auto *tags = static_cast<const TagItem *>(message->IAddress);
    const TagItem *id = IUtility->FindTagItem(GA_ID, tags);
    if (id && id->ti_Data == drawerId_) ComputeFreeSpace();
}

// Hands over the path in either direction; direction matters only to the base class, which can
// refuse. A return of 0 means the page was not left properly and no path was set.
int CDestinationPage::LeavePage(int direction) {
    if (!CPage::LeavePage(direction)) return 0;
    auto destination = GetStringVariable("destination");
    if (!destination) return 0;
    auto defaultDrawer = GetStringVariable("defaultdrawer");
    // The tick alone is not enough: without a drawer name the chosen drawer itself becomes the
    // target.
    if (IntegerOr0("createdest") != 0 && defaultDrawer && !defaultDrawer->empty()) {
        char path[kInstallPathSize];
        snprintf(path, sizeof path, "%s", destination->c_str());
        // AddPart puts in a slash only where one is needed: "Work:Apps" and "Tool" give
        // "Work:Apps/Tool", "Work:" and "Tool" give "Work:Tool". This only forms the path; no
        // drawer is made here.
        IDOS->AddPart(path, defaultDrawer->c_str(), sizeof path);
        window_->SetInstallDir(path);
    } else {
        window_->SetInstallDir(destination->c_str());
    }
    return 1;
}

} // namespace

CPage *NewDestinationPage() { return new CDestinationPage; }
