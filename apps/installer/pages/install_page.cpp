/*
 * Builds the progress display of an installation and keeps it current. Activate makes the gadget
 * tree once and remembers the two labels and two gauges; Update then takes one value at a time,
 * stores it and passes it to the gadget concerned. Package name, index and count feed one
 * headline, which UpdateUI composes unless EnterPage found a text to show instead. A size must be
 * reported before the counts that belong to it, because SetTotal picks the scale SetDone divides
 * by.
 */
#include "install_page.h"
#include "../files/catalog.h"
#include "../gui/gui_window.h"
#include "../gui/rivet_classes.h"
#include <gadgets/button.h>
#include <gadgets/fuelgauge.h>
#include <gadgets/layout.h>
#include <graphics/text.h>
#include <images/bevel.h>
#include <intuition/gadgetclass.h>
#include <cstdio>

namespace {

constexpr UQUAD kGaugeLimit = 0x80000000ULL;
// One headline buffer for the program, as the headline keeps showing it.
char gHeadline[256];

} // namespace

// Set before the script can reach the page, so a later store under this name replaces it.
CInstallPage::CInstallPage() { SetIntegerVariable("inhibit", 7); }

CInstallPage::~CInstallPage() {
    // The font stays open as long as the page, since the headline is drawn with it; it is null if
    // Activate never ran or the font could not be opened.
    if (headlineFont_ && IGraphics) IGraphics->CloseFont(headlineFont_);
}

Object *CInstallPage::Activate(CGUIWindow *window) {
    // A second call must return here: building again would open the font once more and lose the
    // pointer to the first one.
    if (layout_) return layout_;
    window_ = window->IntuiWindow();
    const RivetClasses &c = *gRivet;
    TextAttr headlineAttr{};
    const TextAttr *enlarged = nullptr;
    if (window_ && window_->RPort && window_->RPort->Font) {
        const TextFont *font = window_->RPort->Font;
        headlineAttr.ta_Name = font->tf_Message.mn_Node.ln_Name;
        // A third larger than the window's font, in whole pixels: 13 gives 13 + 4 = 17.
        headlineAttr.ta_YSize = UWORD(font->tf_YSize + font->tf_YSize / 3);
        headlineFont_ = IGraphics->OpenFont(&headlineAttr);
        enlarged = &headlineAttr;
    }
    auto label = [&](const char *text, const TextAttr *attr) {
        // Without an attribute the tag becomes TAG_IGNORE, so its pair is skipped and the label
        // keeps the default font.
        return static_cast<Object *>(IIntuition->NewObject(c.button, nullptr, GA_Text, ULONG(text), GA_ReadOnly, TRUE,
                                                           BUTTON_Justification, BCJ_CENTER, BUTTON_BevelStyle, BVS_NONE,
                                                           attr ? GA_TextAttr : TAG_IGNORE, ULONG(attr), GA_Underscore, 0,
                                                           TAG_DONE));
    };
    auto gauge = [&] {
        return static_cast<Object *>(IIntuition->NewObject(c.fuelgauge, nullptr, FUELGAUGE_Orientation, FGORIENT_HORIZ,
                                                           FUELGAUGE_Percent, TRUE, FUELGAUGE_Min, 0, FUELGAUGE_Max, 0,
                                                           FUELGAUGE_Level, 0, TAG_DONE));
    };
    auto space = [&] { return ULONG(IIntuition->NewObject(c.space, nullptr, TAG_DONE)); };
    headline_ = label(gLocale->GetString(MSG_INSTALLING), enlarged);
    package_.gadget = gauge();
    file_.gadget = gauge();
    fileLabel_ = label("...", nullptr);
    Object *inner = static_cast<Object *>(IIntuition->NewObject(
        c.layout, nullptr, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, space(), LAYOUT_AddChild,
        ULONG(headline_), LAYOUT_AddChild, space(), LAYOUT_AddChild, ULONG(package_.gadget), LAYOUT_AddChild, space(),
        LAYOUT_AddChild, ULONG(file_.gadget), LAYOUT_AddChild, space(), LAYOUT_AddChild, ULONG(fileLabel_),
        LAYOUT_AddChild, space(), TAG_DONE));
    // Weights 1, 4 and 1 give the column of labels and gauges about two thirds of the width,
    // centred between two spaces.
    layout_ = static_cast<Object *>(IIntuition->NewObject(c.layout, nullptr, LAYOUT_AddChild, space(),
                                                          CHILD_WeightedWidth, 1, LAYOUT_AddChild, ULONG(inner),
                                                          CHILD_WeightedWidth, 4, LAYOUT_AddChild, space(),
                                                          CHILD_WeightedWidth, 1, TAG_DONE));
    return layout_;
}

int CInstallPage::EnterPage() {
    if (!CPage::EnterPage()) return 0;
    // Both variables are read at entry only, so the script must set them before the page is
    // entered; a change made later waits for the next entry.
    noPackageCount_ = IntegerOr0("no_package_count") != 0;
    auto message = GetStringVariable("message_override");
    messageOverride_ = message.has_value();
    if (messageOverride_) {
        // The text is kept in a member because the local copy ends with this call while the label
        // goes on showing it.
        headlineText_ = *message;
        Show(headline_, headlineText_.c_str());
    }
    return 1;
}

void CInstallPage::Show(Object *label, const char *text) {
    if (label) IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(label), window_, nullptr, GA_Text, ULONG(text), TAG_DONE);
}

void CInstallPage::Gauge::SetTotal(UQUAD size, struct Window *window) {
    scale = 1;
    // The gadget takes 32-bit levels, so larger sizes are halved until they fit. For 0x180000000
    // two halvings give a total of 0x60000000 and a scale of 4; exactly 0x80000000 is left as it
    // is.
    while (size > kGaugeLimit) {
        size /= 2;
        scale *= 2;
    }
    total = size;
    done = 0;
    if (gadget)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(gadget), window, nullptr, FUELGAUGE_Max, ULONG(total),
                                   FUELGAUGE_Level, 0, TAG_DONE);
}

void CInstallPage::Gauge::SetDone(UQUAD count, struct Window *window) {
    // Divided by the scale of the last SetTotal and rounded down as the total was, so a count
    // equal to the size lands exactly on the gauge's maximum.
    done = count / scale;
    if (gadget)
        IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(gadget), window, nullptr, FUELGAUGE_Level, ULONG(done),
                                   TAG_DONE);
}

void CInstallPage::Update(InstallToken token, const void *data) {
    // The token alone decides how data is read, so the caller must pass a pointer to exactly the
    // type listed for it. A token outside the list changes nothing.
    switch (token) {
    case FILE_NAME:
        fileName_ = static_cast<const char *>(data);
        Show(fileLabel_, fileName_.c_str());
        break;
    case PACKAGE_NAME:
        packageName_ = static_cast<const char *>(data);
        UpdateUI();
        break;
    case PACKAGE_SIZE: package_.SetTotal(*static_cast<const UQUAD *>(data), window_); break;
    case FILE_SIZE: file_.SetTotal(*static_cast<const UQUAD *>(data), window_); break;
    case PACKAGE_DONE: package_.SetDone(*static_cast<const UQUAD *>(data), window_); break;
    case FILE_DONE: file_.SetDone(*static_cast<const UQUAD *>(data), window_); break;
    case PACKAGE_INDEX:
        packageIndex_ = *static_cast<const ULONG *>(data);
        UpdateUI();
        break;
    case PACKAGE_COUNT:
        packageCount_ = *static_cast<const ULONG *>(data);
        UpdateUI();
        break;
    }
}

void CInstallPage::UpdateUI() {
    if (messageOverride_) return;
    // The count starts at 0, so the numbered form is used until a count of 1 arrives. Both catalog
    // strings must take their arguments in the order given here; a result over 255 bytes is cut.
    if (!noPackageCount_ && packageCount_ != 1)
        snprintf(gHeadline, sizeof gHeadline, gLocale->GetString(MSG_INSTALLING_COUNT), packageName_.c_str(),
                 int(packageIndex_), int(packageCount_));
    else
        snprintf(gHeadline, sizeof gHeadline, gLocale->GetString(MSG_INSTALLING_NAME), packageName_.c_str());
    Show(headline_, gHeadline);
}
