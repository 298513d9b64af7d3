// Setuppages.kel: the settings pages System, Screen, Windows, Keyboard, Drag&Drop and Help,
// and the framework every built-in page stands on: each editing control is tied to one
// configuration item, whose kind names the control's value attribute, so values go from
// a configuration to the controls and back by one table.
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/object.h>
#include <kel/prefs.h>
#include <tavro/tagwalk.h>
#include <cstring>
#include <initializer_list>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/settings.h>
#include <kel/ids/window.h>
#include "page_build.h"
#include "page_classes.h"
#include "setuppages.h"

// Builds six settings pages and moves values between their controls and a configuration object.
// New picks a builder by page number; the builder returns the object tree and registers each
// editing control with its item number, label and help text. Init then ties the recorded controls
// to item numbers, help, menu and shortcuts, and has to run before UpdateDisabled, which finds
// governing controls by those numbers. ConfigToGadgets and GadgetsToConfig walk the same records
// in opposite directions. The private classes from page_classes.cpp must exist before a page is
// built, which the open hook at the end sees to.
#define SETUPPAGES_REVISION 1

namespace {

using namespace kel::setuppages;

// The screen panel gets special treatment by this number: Init stops at it and UpdateDisabled
// leaves its state alone.
constexpr UWORD kScreenPanelItem = 36;
constexpr ULONG kLastItem = KEL_CONFIGITEM_COUNT;

// The value attribute of a control by the kind of the item it edits.
constexpr ULONG kValueAttribute[] = {0,
                                     KELA_Cycle_Active,
                                     KELA_Radio_Active,
                                     KELA_Area_Selected,
                                     KELA_Numeric_Value,
                                     KELA_String_Contents,
                                     KELA_Pictureview_Spec,
                                     KELA_Borderview_Spec,
                                     KELA_Inkview_Spec};

// Keys a shortcut may take; A, O and Q are never free, a taken key becomes '~'.
constexpr char kFreeKeys[] = "~BCDEFGHIJKLMN~P~RSTUVWXYZ1234567890";

// The pages this class builds itself; the others are its subclass's.
constexpr bool BuildsPage(ULONG page) { return page <= 2 || page == 10 || page == 13 || page == 14; }

SetuppagesData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<SetuppagesData *>(INST_DATA(cl, obj)); }

// The value attribute of an item's control, 0 for an item no control edits.
ULONG ValueAttribute(const SetuppagesData *d, UWORD item) {
    // Item numbers start at 1 while the table starts at 0, so item 20 is described by items[19].
    // Item 0 and numbers past the table get no attribute, and the copy loops then skip the record.
    if (!d->items || item == 0 || item > kLastItem) return 0;
    const UBYTE kind = d->items[item - 1].ci_Kind;
    // A kind beyond the list counts as not editable instead of reading past its end; kind 0 yields
    // 0 from the list itself.
    return kind < sizeof kValueAttribute / sizeof kValueAttribute[0] ? kValueAttribute[kind] : 0;
}

Object *BorderToggle(ULONG kind) {
    // Only the kind is passed on, so the image is created with a DrawInfo of 0; the drawing code
    // hands over the one from the render info.
    return static_cast<Object *>(IIntuition->NewObject(gWinborderdisp->kcc_Class, nullptr, KELA_Area_InputMode, 3,
                                                       KELA_Area_Background, 2, KELA_Area_ShowSelState, 0,
                                                       KELA_Winborderdisp_Kind, kind, KELA_Area_CycleChain, 1,
                                                       TAG_DONE));
}

// The cycle entries of the pages, localized once per loaded plug-in.
CONST_STRPTR gOnExitWindows[4], gWindowRefresh[3], gWindowRedraw[3], gBalancingLook[3], gDragShineThrough[5];
// Shared by all pages, so the arrays are filled on the first page made and left alone after that.
bool gLocalized = false;
constexpr LONG kOnExitIds[] = {124, 125, 126, 0}, kRefreshIds[] = {77, 76, 0}, kRedrawIds[] = {79, 80, 0},
               kBalanceIds[] = {135, 136, 0}, kShineIds[] = {143, 144, 145, 146, 0};

void Localize() {
    LocalizeOnce(gLocalized, {{gOnExitWindows, kOnExitIds},
                              {gWindowRefresh, kRefreshIds},
                              {gWindowRedraw, kRedrawIds},
                              {gBalancingLook, kBalanceIds},
                              {gDragShineThrough, kShineIds}});
}

// Page 0: iconification and the scripting interface.
PageTree BuildSystem(Pending &r) {
    // Every checkmark has its text as a separate object, which lets the text double as the
    // record's label and so supply the shortcut letter.
    Object *iconOnDesk = Checkmark(), *iconOnDeskText = PlainText(130);
    Object *toolsMenu = Checkmark(), *toolsMenuText = PlainText(131);
    Object *dockIcon = Checkmark(), *dockIconText = PlainText(622);
    Object *startIconified = Checkmark(), *startIconifiedText = PlainText(530);
    Object *hotkeyLabel = Label(128, 0x4200), *hotkey = StringGadget(32);
    Object *scripting = Checkmark(), *scriptingText = PlainText(171);
    Object *iconification = Framed(
        127, {{KELA_Group_VertSpacing, 2}},
        {VSpace(0), PlainText(129),
         GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                 {iconOnDesk, iconOnDeskText, toolsMenu, toolsMenuText, dockIcon, dockIconText}),
         VSpace(0), PlainText(132),
         GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}}, {startIconified, startIconifiedText}),
         VSpace(0), GroupOf({{KELA_Group_Horiz, TRUE}}, {hotkeyLabel, hotkey}), VSpace(0)});
    Object *scriptingGroup =
        GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}}, {scripting, scriptingText});
    r.Add(iconOnDesk, iconOnDeskText, 20, 315);
    // This item and the hotkey, 41, are the two that UpdateDisabled greys out when the page is not
    // for a single application.
    r.Add(startIconified, startIconifiedText, 21, 316);
    r.Add(hotkey, hotkeyLabel, 41, 329);
    r.Add(toolsMenu, toolsMenuText, 125, 336);
    r.Add(scripting, scriptingText, 126, 337);
    r.Add(dockIcon, dockIconText, 221, 623);
    // In every builder the number before the inner braces equals the count of objects inside them;
    // keep the two in step when adding a group.
    return {KELA_Group_Horiz, FALSE, 2, {iconification, scriptingGroup}};
}

// Page 1: the public screen the program opens on, edited by the public-screen panel alone.
PageTree BuildScreen(Pending &r) {
    // The panel is told whether it edits one application's settings, because this class does not
    // adjust its disabled state later.
    Object *panel = IKELMaster->KEL_NewObject("Screenshelf.kel", KELA_Setuppages_PerApplication, r.perApplication, TAG_DONE);
    // This is the page's sole record, so the early stop in Init skips no other control.
    r.Add(panel, nullptr, kScreenPanelItem, 328);
    return {KELA_Group_Horiz, FALSE, 1, {panel}};
}

// Page 10: the key combinations that drive gadgets and windows.
PageTree BuildKeyboard(Pending &r) {
    // Rows in screen order: label text (0 for the second key of "Press") and item.
    static const struct {
        LONG label;
        UWORD item;
    } kRows[] = {{148, 95},  {0, 156},   {149, 96},  {150, 97},  {151, 98},  {152, 99},  {153, 100}, {154, 101},
                 {155, 102}, {156, 103}, {157, 104}, {158, 105}, {159, 106}, {160, 107}, {161, 108}, {162, 109},
                 {163, 110}, {164, 111}, {165, 112}, {166, 113}, {167, 114}, {168, 115}, {169, 116}};
    // There are 23 rows, and the arrays and the tag list below take their size from this count. A
    // new row also needs a free place among the 30 records, of which this page uses 24.
    constexpr ULONG kRowCount = sizeof kRows / sizeof kRows[0];
    Object *labels[kRowCount], *strings[kRowCount];
    // The list takes 9 layout tags, 46 children, 2 spacers and the terminator, 58 of the 62 slots.
    // More than four further fixed tags would need a larger reserve.
    TagItem tags[2 * kRowCount + 16];
    size_t n = 0;
    for (const TagItem &t : {TagItem{KELA_Area_Frame, 6}, TagItem{KELA_Area_Background, 3},
                             TagItem{KELA_Area_InnerLeft, 8}, TagItem{KELA_Area_InnerTop, 8},
                             TagItem{KELA_Area_InnerRight, 8}, TagItem{KELA_Area_InnerBottom, 8},
                             TagItem{KELA_Group_Columns, 2}, TagItem{KELA_Group_VertSpacing, 1},
                             TagItem{KELA_Group_HorizSpacing, 2}})
        tags[n++] = t;
    for (ULONG k = 0; k < kRowCount; k++) {
        labels[k] = kRows[k].label ? Label(kRows[k].label, 0x4200) : nullptr;
        strings[k] = StringGadget(32);
        // A row without label still needs something in the first column, or all later labels and
        // strings would swap sides in the two-column group.
        tags[n++] = {KELA_Group_Child, ULONG(labels[k] ? labels[k] : HSpace(0))};
        tags[n++] = {KELA_Group_Child, ULONG(strings[k])};
    }
    // Two spacers are needed, one for each column, to form a complete last row.
    tags[n++] = {KELA_Group_Child, ULONG(VSpace(0))};
    tags[n++] = {KELA_Group_Child, ULONG(VSpace(0))};
    tags[n] = {TAG_DONE, 0};
    // The tag list is a local array, so it must be terminated and complete before this call; the
    // row count is what makes a variadic call impractical here.
    Object *keys = IKELMaster->KEL_NewObjectA("Virtgroup.kel", tags);
    Object *scroller = IKELMaster->KEL_NewObject("Scrollgroup.kel", KELA_Scrollgroup_HorizScroll, FALSE,
                                                 KELA_Scrollgroup_Contents, ULONG(keys), TAG_DONE);
    Object *activeLabel = Label(147, 0x4200), *active = PenPicker();
    Object *activeRow = GroupOf({{KELA_Group_Horiz, TRUE}}, {activeLabel, active});
    // The unlabelled second row is left out here and recorded on its own below, with its item
    // number written out.
    for (ULONG k = 0; k < kRowCount; k++)
        if (kRows[k].label) r.Add(strings[k], labels[k], kRows[k].item, 0);
    r.Add(active, activeLabel, 143, 353);
    // Index 1 is the row with label 0 in kRows, so moving that row means changing this index too.
    // Without a label the control gets no shortcut and no title.
    r.Add(strings[1], nullptr, 156, 0);
    return {KELA_Group_Horiz, FALSE, 2, {activeRow, scroller}};
}

// Page 13: how dragging starts and looks, and how balancing groups move.
PageTree BuildDragDrop(Pending &r) {
    // The checkmark turns the mouse button's drag on and the string beside it holds a qualifier;
    // they are separate items, 137 and 139 here, and just the checkmark carries the label.
    Object *leftLabel = Label(138, 0x4200), *left = Checkmark(), *leftQualifier = StringGadget(32);
    Object *middleLabel = Label(139, 0x4200), *middle = Checkmark(), *middleQualifier = StringGadget(32);
    Object *autoLabel = Label(140, 0x4200), *autostart = Checkmark();
    Object *distance = Chained(IKELMaster->KEL_MakeObject(KELO_Slider, 0, 1, 20));
    Object *frameLabel = Label(141, 0x4100), *frame = FramePicker();
    Object *lookLabel = Label(142, 0x4100), *look = CycleOf(gDragShineThrough);
    Object *balanceLabel = Label(134, 0x4100), *balance = CycleOf(gBalancingLook);
    Object *drag = Framed(
        137, {},
        {VSpace(-1),
         GroupOf({{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 2}},
                 {leftLabel, left, leftQualifier, middleLabel, middle, middleQualifier, autoLabel, autostart, distance}),
         VSpace(2),
         GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}}, {frameLabel, frame, lookLabel, look}),
         VSpace(-1)});
    Object *balancing =
        Framed(133, {}, {VSpace(-1), GroupOf({{KELA_Group_Horiz, TRUE}}, {balanceLabel, balance}), VSpace(-1)});
    // The slider may not have been created, hence the test. Its number is shown through a
    // localized format instead of the plain value.
    if (distance) IIntuition->SetAttrs(distance, KELA_Numeric_Format, ULONG(LocaleText(477)), TAG_DONE);
    r.Add(frame, frameLabel, 24, 294);
    r.Add(balance, balanceLabel, 123, 334);
    r.Add(left, leftLabel, 137, 347);
    r.Add(middle, middleLabel, 138, 348);
    r.Add(leftQualifier, nullptr, 139, 349);
    r.Add(middleQualifier, nullptr, 140, 350);
    r.Add(autostart, autoLabel, 141, 351);
    // The slider shares a row with the autostart label, which already belongs to the checkmark, so
    // it is recorded without one.
    r.Add(distance, nullptr, 142, 352);
    r.Add(look, lookLabel, 148, 354);
    return {KELA_Group_Horiz, TRUE, 1, {GroupOf({}, {drag, balancing})}};
}

// Page 2: window refresh and positions, border buttons, fonts, backgrounds and frames.
PageTree BuildWindows(Pending &r) {
    Object *positionsLabel = Label(123, 0x4100), *positions = CycleOf(gOnExitWindows);
    Object *refreshLabel = Label(75, 0x4100), *refresh = CycleOf(gWindowRefresh);
    Object *redrawLabel = Label(78, 0x4100), *redraw = CycleOf(gWindowRedraw);
    // The argument is the border image kind, not the position: the buttons stand on screen in the
    // order 4, 3, 2, 0, 1.
    Object *popupButton = BorderToggle(4), *settingsButton = BorderToggle(3), *snapshotButton = BorderToggle(2);
    Object *iconifyButton = BorderToggle(0), *jumpButton = BorderToggle(1);
    // Spacers come in pairs because the group has two columns; a single one would shift each label
    // into the column of the controls.
    Object *control = Framed(
        69, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
        {VSpace(-1), VSpace(-1), positionsLabel, positions, refreshLabel, refresh, redrawLabel, redraw,
         Label(81, 0x4100),
         GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 2}},
                 {popupButton, HSpace(0), settingsButton, HSpace(0), snapshotButton, HSpace(0), iconifyButton,
                  HSpace(0), jumpButton}),
         VSpace(-1), VSpace(-1)});
    Object *normalLabel = Label(238, 0x4200), *normal = FontPopup(false);
    Object *tinyLabel = Label(239, 0x4200), *tiny = FontPopup(false);
    Object *bigLabel = Label(240, 0x4200), *big = FontPopup(false);
    Object *fixedLabel = Label(95, 0x4200), *fixed = FontPopup(true);
    Object *penLabel = Label(631, 0x4800), *pen = PenPicker();
    Object *fonts = Framed(237, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                           {VSpace(-1), VSpace(-1), normalLabel, normal, tinyLabel, tiny, bigLabel, big, fixedLabel,
                            fixed, GroupOf({}, {VSpace(-1), penLabel, VSpace(-1)}), pen, VSpace(-1), VSpace(-1)});
    // The pickers are placed before their labels in the child list below, so that each label ends
    // up under its picker in the two-column group.
    Object *windowBack = BackgroundPicker(0), *requesterBack = BackgroundPicker(0);
    Object *windowBackLabel = Label(83, 0x4800), *requesterBackLabel = Label(84, 0x4800);
    Object *backgrounds = Framed(82, {{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                                 {VSpace(3), VSpace(3), windowBack, requesterBack, windowBackLabel, requesterBackLabel});
    Object *windowFrame = FramePicker(), *requesterFrame = FramePicker();
    Object *windowFrameLabel = Label(634, 0x4800), *requesterFrameLabel = Label(635, 0x4800);
    Object *frames = Framed(633, {{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                            {VSpace(3), VSpace(3), windowFrame, requesterFrame, windowFrameLabel, requesterFrameLabel});
    // Each size label is drawn in the font it configures.
    if (tinyLabel) IIntuition->SetAttrs(tinyLabel, KELA_Area_Font, ULONG(-3), TAG_DONE);
    if (bigLabel) IIntuition->SetAttrs(bigLabel, KELA_Area_Font, ULONG(-6), TAG_DONE);
    if (fixedLabel) IIntuition->SetAttrs(fixedLabel, KELA_Area_Font, ULONG(-4), TAG_DONE);
    // The five border toggles share one caption on the page, so they are recorded without label:
    // they get help and a menu in Init but no shortcut letter.
    r.Add(iconifyButton, nullptr, 19, 314);
    r.Add(refresh, refreshLabel, 28, 320);
    r.Add(redraw, redrawLabel, 29, 321);
    r.Add(normal, normalLabel, 30, 322);
    r.Add(tiny, tinyLabel, 32, 324);
    r.Add(fixed, fixedLabel, 33, 325);
    r.Add(big, bigLabel, 35, 327);
    // Window and requester backgrounds use the same help text, 291, and the two frames below share
    // 294 in the same way.
    r.Add(windowBack, windowBackLabel, 55, 291);
    r.Add(requesterBack, requesterBackLabel, 56, 291);
    r.Add(jumpButton, nullptr, 117, 359);
    r.Add(snapshotButton, nullptr, 118, 330);
    r.Add(settingsButton, nullptr, 119, 331);
    r.Add(popupButton, nullptr, 120, 332);
    r.Add(positions, positionsLabel, 122, 333);
    r.Add(pen, penLabel, 222, 632);
    r.Add(windowFrame, windowFrameLabel, 223, 294);
    r.Add(requesterFrame, requesterFrameLabel, 224, 294);
    return {KELA_Group_Horiz, TRUE, 2, {GroupOf({}, {control, fonts}), GroupOf({}, {backgrounds, frames})}};
}

// Page 14: when bubble help shows up and goes away, and how it looks.
PageTree BuildHelp(Pending &r) {
    Object *onKey = Checkmark(), *onKeyText = PlainText(533);
    Object *onHold = Checkmark(), *onHoldText = NoWeight(PlainText(534));
    // The value counts tenths of a second, so the range 1 to 50 reads as "0.1 s" to "5.0 s"
    // through the stringify method of the private class.
    Object *delay = static_cast<Object *>(IIntuition->NewObject(gTimeButton->kcc_Class, nullptr, KELA_Numeric_Min, 1,
                                                                KELA_Numeric_Max, 50, KELA_Area_CycleChain, 1,
                                                                TAG_DONE));
    Object *appears = GroupOf(
        {{KELA_Group_VertSpacing, 2}},
        {PlainText(532),
         GroupOf({{KELA_Group_Columns, 2}, {KELA_Area_CycleChain, 1}, {KELA_Group_VertSpacing, 2}},
                 {onKey, onKeyText, onHold,
                  GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 0}},
                          {onHoldText, NoWeight(IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(" "),
                                                                          TAG_DONE)),
                           NoWeight(PlainText(535)),
                           NoWeight(IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(" "), TAG_DONE)),
                           delay, HSpace(0)})})});
    Object *goesText = PlainText(536), *goes = ChoiceOf({537, 538});
    Object *lookText = PlainText(539), *look = ChoiceOf({540, 541});
    Object *frameLabel = Label(542, 0x4800), *colourLabel = Label(543, 0x4800);
    Object *frame = FramePicker(), *colour = BackgroundPicker(1);
    Object *fontLabel = Label(544, 0x4400), *font = FontPopup(false);
    Object *heightLabel = Label(545, 0x4400);
    // The doubled percent sign prints as one, so a value of 50 is shown as "50%".
    Object *height = IKELMaster->KEL_NewObject("Dialvalue.kel", KELA_Numeric_Min, 10, KELA_Numeric_Max, 90,
                                               KELA_Numeric_Format, ULONG("%ld%%"), TAG_DONE);
    Object *tree = GroupOf(
        {},
        {VSpace(-1), appears, VSpace(-1), GroupOf({{KELA_Group_VertSpacing, 2}}, {goesText, goes}), VSpace(-1),
         GroupOf({{KELA_Group_Horiz, TRUE}},
                 {GroupOf({{KELA_Area_Weight, 0}, {KELA_Group_VertSpacing, 2}}, {lookText, look}),
                  GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}},
                          {frameLabel, colourLabel, frame, colour})}),
         VSpace(-1),
         GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}},
                 {fontLabel, font, heightLabel,
                  GroupOf({{KELA_Group_Horiz, TRUE}}, {height, PlainText(546)})}),
         VSpace(-1)});
    // A help id of 0 makes Init set an empty help string, so the controls of this page show no
    // bubble help of their own.
    r.Add(height, heightLabel, 151, 0);
    r.Add(look, lookText, 158, 0);
    r.Add(onKey, onKeyText, 159, 0);
    r.Add(onHold, onHoldText, 160, 0);
    // The delay stands inside the hold text, which is already the label of the checkmark, so it
    // has neither shortcut nor title.
    r.Add(delay, nullptr, 161, 0);
    r.Add(goes, goesText, 162, 0);
    r.Add(font, fontLabel, 163, 0);
    r.Add(frame, frameLabel, 164, 0);
    r.Add(colour, colourLabel, 165, 0);
    return {KELA_Group_Horiz, FALSE, 1, {tree}};
}

using PageBuilder = PageTree (*)(Pending &);
struct OwnPage {
    ULONG page;
    PageBuilder build;
};
// The page numbers here have to match BuildsPage; New returns 0 for a page that is missing from
// either.
constexpr OwnPage kOwnPages[] = {{0, BuildSystem}, {1, BuildScreen}, {2, BuildWindows}, {10, BuildKeyboard}, {13, BuildDragDrop}, {14, BuildHelp}};

// A linear search is enough because the page numbers have gaps and the list is short; an unknown
// page gives a null pointer.
PageBuilder BuilderOf(ULONG page) {
    for (const OwnPage &p : kOwnPages)
        if (p.page == page) return p.build;
    return nullptr;
}

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // A subclass being made builds its own pages.
    if (reinterpret_cast<KELP_Class *>(obj) != cl) return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    const TagItem *tags = msg->ops_AttrList;
    // Both attributes default to 0, so a call without tags builds the System page for the global
    // settings.
    const ULONG perApplication = tavro::GetTag(KELA_Setuppages_PerApplication, 0, tags);
    const ULONG page = tavro::GetTag(KELA_Setuppages_Page, 0, tags);
    if (!BuildsPage(page)) return 0;
    PageBuilder build = BuilderOf(page);
    if (!build) return 0;
    // The label arrays must be filled before a builder hands them to a cycle gadget.
    Localize();
    Pending pending{};
    // The builders receive nothing but the pending record list, so the flag has to be in it before
    // build runs; BuildScreen reads it from there.
    pending.perApplication = perApplication;
    Object *made = MakePage(cl, cl, obj, msg, build(pending), pending);
    if (!made) return 0;
    SetuppagesData *d = DataOf(cl, made);
    // The instance data exists only after MakePage, so the flag is stored a second time here for
    // UpdateDisabled.
    d->perApplication = perApplication;
    return ULONG(made);
}

// Gives each recorded control its item, help, context menu and a shortcut from its label.
ULONG Init(SetuppagesData *d, const ULONG *w) {
    // The message holds the page number, the context menu and the settings object in that order; a
    // null menu also leaves out the notification.
    d->page = w[1];
    Object *menu = reinterpret_cast<Object *>(w[2]);
    d->settings = reinterpret_cast<Object *>(w[3]);
    d->items = IKELMaster->KELP_GetConfigItemStructure();
    char keys[sizeof kFreeKeys];
    // Each page works on a fresh copy of the key list, so letters are unique within a page but may
    // recur on another.
    memcpy(keys, kFreeKeys, sizeof keys);
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        if (!r.control || r.item == kScreenPanelItem) break;
        // The item number becomes the control's user data, which is how UpdateDisabled finds a
        // governing control without knowing its pointer.
        KEL_NOTIFYDATA(r.control)->nd_UserData = r.item;
        IIntuition->SetAttrs(r.control, KELA_Area_ShortHelp, ULONG(r.help ? LocaleText(r.help) : ""), TAG_DONE);
        if (menu) {
            IIntuition->SetAttrs(r.control, KELA_Area_ContextMenu, ULONG(menu), TAG_DONE);
            // A menu choice is reported to the settings object together with the item number, so
            // one handler can serve all controls. The 4 counts the method and its three arguments.
            if (d->settings)
                kel::DoMethod(r.control, KELM_Notify_Notify, KELA_Area_ContextMenuTrigger, KELV_AnyValue,
                              ULONG(d->settings), 4, KELM_Settings_MenuAction, r.item, 0, KELV_AnyValue);
        }
        // From here on the steps concern the shortcut, which can only come from a label.
        if (!r.label) continue;
        ULONG text = 0;
        IIntuition->GetAttr(KELA_Text_Contents, r.label, &text);
        // The first letter still free wins, and earlier records choose first. With the labels
        // "Font" and then "Frame", the first takes F and the second finds it gone and takes R. A
        // label with no free character ends the loop without a shortcut.
        for (auto *c = reinterpret_cast<const char *>(text); c && *c; c++) {
            const char upper = *c >= 'a' && *c <= 'z' ? char(*c - 32) : *c;
            // A '~' in the label is refused because it would match the marks of used keys, and the
            // search length leaves out the terminator.
            char *slot = upper == '~' ? nullptr : static_cast<char *>(memchr(keys, upper, sizeof keys - 1));
            if (!slot) continue;
            *slot = '~';
            const char key = upper >= 'A' && upper <= 'Z' ? char(upper + 32) : upper;
            // The highlight uses the character as it is written in the label, while the control
            // key below is set in lower case.
            IIntuition->SetAttrs(r.label, KELA_Text_HiChar, ULONG(UBYTE(*c)), TAG_DONE);
            IIntuition->SetAttrs(r.control, KELA_Area_ControlChar, ULONG(UBYTE(key)), TAG_DONE);
            break;
        }
    }
    return 0;
}

ULONG ConfigToGadgets(SetuppagesData *d, Object *config) {
    if (!config) return 0;
    // Init normally fetches the table; this covers a transfer that is requested before it.
    if (!d->items) d->items = IKELMaster->KELP_GetConfigItemStructure();
    // Items the configuration lacks show their built-in defaults, not a fallback's values.
    ULONG fallback = 0;
    IIntuition->GetAttr(KELA_Configdata_Fallback, config, &fallback);
    // The switch-off changes the caller's object, so the old value is kept and put back after the
    // loop; an early return in between would leave it off.
    IIntuition->SetAttrs(config, KELA_Configdata_Fallback, 0, TAG_DONE);
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        const ULONG attr = ValueAttribute(d, r.item);
        ULONG value = 0;
        // The value travels as a plain ULONG, a number for some kinds and a pointer for string
        // contents. When the configuration reports no value, the control keeps what it shows.
        if (attr && kel::DoMethod(config, KELM_Configdata_Get, r.item, ULONG(&value)))
            IIntuition->SetAttrs(r.control, attr, value, TAG_DONE);
    }
    IIntuition->SetAttrs(config, KELA_Configdata_Fallback, fallback, TAG_DONE);
    return 0;
}

ULONG GadgetsToConfig(SetuppagesData *d, Object *config) {
    if (!config) return 0;
    if (!d->items) d->items = IKELMaster->KELP_GetConfigItemStructure();
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        const ULONG attr = ValueAttribute(d, r.item);
        ULONG value = 0;
        // If the control does not answer for the attribute, the configuration entry is left
        // untouched instead of being set to 0.
        if (attr && IIntuition->GetAttr(attr, r.control, &value))
            kel::DoMethod(config, KELM_Configdata_Set, r.item, value);
    }
    return 0;
}

ULONG UpdateDisabled(Object *obj, SetuppagesData *d) {
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        // This test comes before the rules, so the two controls stay disabled on a global page
        // whatever a rule says.
        if (!d->perApplication && (r.item == 21 || r.item == 41)) {
            IIntuition->SetAttrs(r.control, KELA_Area_Disabled, TRUE, TAG_DONE);
            continue;
        }
        if (r.item == kScreenPanelItem) continue;
        const DependencyRule *rule = RuleFor(r.item);
        // A control without a rule is enabled explicitly, which also undoes an earlier disabled
        // state.
        if (!rule) {
            IIntuition->SetAttrs(r.control, KELA_Area_Disabled, FALSE, TAG_DONE);
            continue;
        }
        // Starting from 0 means that disabledIf0 decides if the query writes no value.
        ULONG v = 0;
        kel::DoMethod(obj, KELM_Notify_GetUData, ULONG(rule->governing), rule->attribute, ULONG(&v));
        // The rule has one answer for 0, one for 1 and one for the rest. With disabledIf0 set to 1
        // and the others 0, clearing a governing checkmark disables the control and setting it
        // enables it again.
        const BYTE off = v == 0 ? rule->disabledIf0 : v == 1 ? rule->disabledIf1 : rule->disabledOtherwise;
        IIntuition->SetAttrs(r.control, KELA_Area_Disabled, ULONG(off != 0), TAG_DONE);
    }
    return 0;
}

// The title of a control for the window's menu: its label up to any ":".
ULONG ControlTitle(SetuppagesData *d, Object *control) {
    for (ULONG k = 0; k < d->count; k++) {
        const ControlRecord &r = d->records[k];
        if (r.control != control || !r.label) continue;
        ULONG text = 0;
        IIntuition->GetAttr(KELA_Text_Contents, r.label, &text);
        if (!text) continue;
        // At most 31 characters are copied, and strncpy adds no terminator to a text that fills
        // them, so the next line does.
        strncpy(d->title, reinterpret_cast<const char *>(text), sizeof d->title - 1);
        d->title[sizeof d->title - 1] = 0;
        // Cutting works on the copy, so the label on the page keeps its colon: "Refresh:" gives
        // the title "Refresh".
        if (char *colon = strchr(d->title, ':')) *colon = 0;
        // The title lies in the instance data and is overwritten by the next request on the same
        // page.
        return ULONG(d->title);
    }
    return 0;
}

ULONG Setuppages_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // Word 0 is the method id, so the arguments of the class's own methods start at w[1].
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        // Only the class's own version attributes are answered here; any other attribute goes on
        // to the superclass.
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SETUPPAGES_REVISION))
            return TRUE;
        break;
    }
    case KELM_Setuppages_Init: return Init(DataOf(cl, obj), w);
    case KELM_Kccprefs_ConfigToGadgets: return ConfigToGadgets(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Kccprefs_GadgetsToConfig: return GadgetsToConfig(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Setuppages_UpdateDisabled: return UpdateDisabled(obj, DataOf(cl, obj));
    case KELM_Setuppages_GetControlTitle: return ControlTitle(DataOf(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Setuppages_MakeTimeSlider:
        // The tags follow the method id directly in the message, so the caller must end them with
        // TAG_DONE. The new slider is returned without being recorded, and it belongs to the
        // caller.
        return ULONG(IIntuition->NewObjectA(gTimeSlider->kcc_Class, nullptr, reinterpret_cast<const TagItem *>(w + 1)));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace {
// Later opens succeed at once, as the classes are shared; a failure at the first open is passed
// back as the hook's result.
BOOL OpenPageClasses(bool first) { return !first || kel::setuppages::MakePageClasses(); }
void ClosePageClasses(bool last) {
    // Earlier closes must keep the classes, since other openers may still have pages that use
    // them.
    if (last) kel::setuppages::DeletePageClasses();
}
} // namespace

// SetuppagesData is the instance layout that DataOf returns, and the two hooks bracket the
// lifetime of the private classes.
KEL_PLUGIN_KEL_LOCALE(Setuppages, "Setuppages.kel", SETUPPAGES_REVISION, "Group.kel", SetuppagesData,
                      Setuppages_Dispatcher, .openHook = OpenPageClasses, .closeHook = ClosePageClasses)
