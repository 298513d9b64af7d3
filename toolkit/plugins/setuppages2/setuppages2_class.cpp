// Setuppages2.kel: the Groups, Buttons, Menus, Sliders, Scrollbars, Listviews, Strings,
// Images and Gauges pages. Values, help, shortcuts and disabled states are the superclass's; this class
// builds the trees and appends their records to the superclass's table.
#include "page_build.h"
#include <kel/area.h>
#include <kel/object.h>
#include <tavro/tagwalk.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/settings.h>
#include <kel/ids/filelists.h>
#include <kel/ids/list.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <kel/renderinfo.h>
#include <intuition/intuition.h>

// Builds one settings page per object: on OM_NEW, New looks the requested page number up in
// kPages, runs the matching builder and hands its tree and records to MakePage. A builder makes
// its controls first, arranges them in nested groups, then adds the ones that stand for a setting
// to the Pending it was given; samples stay out of it. Choice texts, gBuildClass and gBuildObject
// are file-level state that New must set before a builder runs. The Gauges page also needs the
// private class FancyGauge, which the open hook creates and the close hook deletes, so no gauge
// may outlive the last close.
#define SETUPPAGES2_REVISION 601

namespace {

using namespace kel::setuppages;

// Choice texts for the cycle gadgets. Each array has as many slots as its id list below, the
// closing zero included: gMenuPosition has 6 for five ids and the 0. Add a choice to both sides at
// once, or the list and its array no longer match in length. They are file-level arrays, so the
// pointers handed to CycleOf stay valid after a builder returns.
CONST_STRPTR gTitlePos[3], gTitleXPos[3], gTitleColor[4], gFlymenu[4], gPopPosition[3], gListMultisel[3],
    gListRefresh[3], gListHScroller[4], gPropType[4], gMenuTitleDesign[4], gMenuPosition[6], gMenuStickyness[4],
    gMenuEmbeddedPosition[6], gMenuSeparator[4], gMenuContextPosition[3];
// Shared by the whole file, not kept per page object, so the texts belong to the loaded class and
// not to one page.
bool gLocalized = false;
// Catalogue ids in the order in which the choices appear, each list closed by 0. Reordering a list
// changes which text stands at which cycle position, and so the meaning of the position number.
constexpr LONG kTitlePosIds[] = {202, 203, 0}, kTitleXPosIds[] = {205, 206, 0}, kTitleColorIds[] = {208, 209, 210, 0},
               kFlymenuIds[] = {522, 523, 524, 0}, kPopPositionIds[] = {178, 179, 0}, kMultiselIds[] = {87, 88, 0},
               kListRefreshIds[] = {90, 91, 0}, kHScrollerIds[] = {705, 706, 707, 0}, kPropTypeIds[] = {115, 116, 117, 0},
               kTitleDesignIds[] = {488, 489, 490, 0}, kMenuPositionIds[] = {493, 494, 495, 496, 497, 0},
               kStickynessIds[] = {500, 501, 502, 0}, kEmbeddedIds[] = {505, 506, 507, 508, 509, 0},
               kSeparatorIds[] = {512, 513, 514, 0}, kContextIds[] = {619, 620, 0};

// Pairs each text array with its id list and passes the flag along, so that New can call this for
// every page it makes. A new cycle array has to be entered here as well, otherwise its slots stay
// null.
void Localize() {
    LocalizeOnce(gLocalized, {{gTitlePos, kTitlePosIds},
                              {gTitleXPos, kTitleXPosIds},
                              {gTitleColor, kTitleColorIds},
                              {gFlymenu, kFlymenuIds},
                              {gPopPosition, kPopPositionIds},
                              {gListMultisel, kMultiselIds},
                              {gListRefresh, kListRefreshIds},
                              {gListHScroller, kHScrollerIds},
                              {gPropType, kPropTypeIds},
                              {gMenuTitleDesign, kTitleDesignIds},
                              {gMenuPosition, kMenuPositionIds},
                              {gMenuStickyness, kStickynessIds},
                              {gMenuEmbeddedPosition, kEmbeddedIds},
                              {gMenuSeparator, kSeparatorIds},
                              {gMenuContextPosition, kContextIds}});
}

// The class and object of the page being made, for what the builders ask of the superclass
// before the page object exists.
KELP_Class *gBuildClass = nullptr;
// Only meaningful while a builder runs. New builds only when obj equals cl, so this holds the
// class pointer cast to Object and not a finished page: there is no instance data behind it yet.
// BuildMenus is the one builder that reads the pair, and New overwrites both for the next page.
Object *gBuildObject = nullptr;

// An image-button picker: at most 30 x 30 inside its frame.
Object *ImagePicker(LONG title) {
    // The title goes to the picker's window, not beside the button. Callers that pass 0 have no
    // text of their own for it; no catalogue lookup is made for 0.
    Object *o = IKELMaster->KEL_NewObject("Poppicture.kel", KELA_Backdropedit_Type, 1, KELA_Area_FixWidth, 30,
                                          KELA_Area_FixHeight, 30, KELA_Pictureview_UseDefaultSize, 1,
                                          KELA_Window_Title, ULONG(title ? LocaleText(title) : ""),
                                          KELA_Area_CycleChain, 1, TAG_DONE);
    // Turns the fixed 30 by 30 given above into upper limits. The flag is written straight into
    // the area data, so it needs a real object; a failed creation is passed on to the caller as
    // null.
    if (o) KEL_AREADATA(o)->mad_Flags |= KELADF_SIZESAREMAXIMA;
    return o;
}
// A picker over its label; the picker comes back through *picker whatever becomes of the cell.
Object *ImageCell(LONG text, Object **picker) {
    *picker = ImagePicker(text);
    // The picker was stored through the pointer before this group is made, so the caller can still
    // add its record when the group fails. The label is created here and not returned, which is
    // why such pickers are recorded with a null label.
    return GroupOf({{KELA_Group_Spacing, 1}}, {*picker, Label(text, 0x6800)});
}
// The first argument is 1 here, while the Menus page calls BackgroundPicker directly with 0; the
// two are not interchangeable.
Object *Background() { return BackgroundPicker(1, true); }
Object *PixelSlider() {
    // Ten steps, 0 to 9, with the value shown through the format text 477 from the catalogue.
    return IKELMaster->KEL_NewObject("Slider.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 9, KELA_Numeric_Format,
                                     ULONG(LocaleText(477)), TAG_DONE);
}

// Page 3: titles, frames, spacing and backgrounds of groups.
PageTree BuildGroups(Pending &r) {
    // Labels and controls are held in variables because they are used twice: once as children in
    // the tree and once as a pair in a record.
    Object *yLabel = Label(201, 0x4100), *y = CycleOf(gTitlePos);
    Object *xLabel = Label(204, 0x4100), *x = CycleOf(gTitleXPos);
    Object *colourLabel = Label(207, 0x4100), *colour = CycleOf(gTitleColor);
    Object *fontLabel = Label(211, 0x4200), *font = FontPopup(false);
    Object *normal = FramePicker(), *virtualFrame = FramePicker();
    Object *normalLabel = Label(213, 0x4800), *virtualLabel = Label(214, 0x4800);
    Object *hLabel = Label(198, 0x4100), *h = SliderOf(0, 9);
    Object *vLabel = Label(199, 0x4100), *v = SliderOf(0, 9);
    Object *framed = Background(), *page = Background(), *reg = Background();
    Object *framedLabel = Label(217, 0x4800), *pageLabel = Label(219, 0x4800), *regLabel = Label(218, 0x4800);
    // In a group with columns the children fill row by row, so their number has to be a multiple
    // of the column count. The first frame has 12 children in 2 columns, giving 6 rows: a spacer
    // pair, four label and control pairs, and a closing spacer pair. Leaving out one spacer would
    // shift every later label into the control column.
    Object *tree = GroupOf(
        {{KELA_Group_Columns, 2}},
        {Framed(200, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                {VSpace(-1), VSpace(-1), yLabel, y, xLabel, x, colourLabel, colour, fontLabel, font, VSpace(-1),
                 VSpace(-1)}),
         Framed(215, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}, {KELA_Group_SameWidth, 1}},
                {VSpace(3), VSpace(3), normal, virtualFrame, normalLabel, virtualLabel}),
         Framed(197, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                {VSpace(-1), VSpace(-1), hLabel, h, vLabel, v, VSpace(-1), VSpace(-1)}),
         Framed(216, {{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 1}, {KELA_Group_SameWidth, 1}},
                {VSpace(3), VSpace(3), VSpace(3), framed, page, reg, framedLabel, pageLabel, regLabel})});
    // A record takes the control, its label or null, the item number and one more number. The
    // calls run in rising item number and not in the order of the layout, here 7, 8, 15, 16 and so
    // on, which makes a duplicate or a gap easy to spot.
    r.Add(h, hLabel, 7, 302);
    r.Add(v, vLabel, 8, 303);
    r.Add(y, yLabel, 15, 310);
    r.Add(colour, colourLabel, 16, 311);
    r.Add(font, fontLabel, 34, 326);
    r.Add(normal, normalLabel, 51, 294);
    r.Add(virtualFrame, virtualLabel, 53, 294);
    r.Add(reg, regLabel, 84, 291);
    r.Add(framed, framedLabel, 90, 291);
    r.Add(page, pageLabel, 149, 291);
    r.Add(x, xLabel, 167, 310);
    // The third field is the number of groups in the list that follows, so it has to change when a
    // group is added: 1 here, 2 on the pages that return two columns or rows.
    return {KELA_Group_Horiz, FALSE, 1, {tree}};
}

// Page 4: text, cycle, radio and image buttons.
PageTree BuildButtons(Pending &r) {
    Object *frame = FramePicker(), *back = Background(), *pressed = Background();
    Object *frameLabel = Label(223, 0x6800), *backLabel = Label(221, 0x6800), *pressedLabel = Label(222, 0x6800);
    Object *fontLabel = Label(224, 0x4200), *font = FontPopup(false);
    Object *menuLabel = Label(520, 0x4100), *menu = CycleOf(gFlymenu);
    Object *positionLabel = Label(521, 0x4100), *position = CycleOf(gPopPosition);
    // These two sit beside their cycle gadgets or sliders without a label below, so they come
    // straight from ImagePicker and not from ImageCell.
    Object *cycleImage = ImagePicker(0), *radioImage = ImagePicker(0);
    Object *hLabel = Label(526, 0x4100), *h = PixelSlider();
    Object *vLabel = Label(527, 0x4100), *v = PixelSlider();
    Object *imageFrame = FramePicker();
    Object *check, *popup, *file, *drawer, *fontImage;
    // Fills check, popup, file, drawer and fontImage, which are uninitialised until these five
    // calls have run. Nothing may read them before this point.
    Object *cells[5] = {ImageCell(227, &check), ImageCell(230, &popup), ImageCell(231, &file), ImageCell(232, &drawer),
                        ImageCell(233, &fontImage)};
    Object *left = GroupOf(
        {},
        {Framed(220, {},
                {GroupOf({{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 1}, {KELA_Group_SameWidth, 1}},
                         {VSpace(2), VSpace(2), VSpace(2), frame, back, pressed, frameLabel, backLabel, pressedLabel}),
                 GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_Spacing, 2}}, {fontLabel, font})}),
         Framed(519, {{KELA_Group_Horiz, TRUE}},
                {GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 4}},
                         {menuLabel, menu, positionLabel, position}),
                 cycleImage}),
         Framed(525, {{KELA_Group_Horiz, TRUE}},
                {GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 4}}, {hLabel, h, vLabel, v}),
                 radioImage})});
    // Two columns with ten children: a spacer row, three rows holding the labelled frame picker
    // and the five image cells, and a spacer row. A sixth image cell would need a partner or a
    // filler to keep the closing spacers in one row.
    Object *images = Framed(225, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}, {KELA_Group_SameWidth, 1}},
                            {VSpace(-1), VSpace(-1), GroupOf({{KELA_Group_Spacing, 1}}, {imageFrame, Label(226, 0x6800)}),
                             cells[0], cells[1], cells[2], cells[3], cells[4], VSpace(-1), VSpace(-1)});
    // Gives the frame picker the width of the image pickers that share its grid, whose limit is
    // also 30. SetAttrs needs an existing object, hence the test.
    if (imageFrame) IIntuition->SetAttrs(imageFrame, KELA_Area_FixWidth, 30, TAG_DONE);
    r.Add(h, hLabel, 5, 300);
    r.Add(v, vLabel, 6, 301);
    r.Add(position, positionLabel, 18, 313);
    r.Add(frame, frameLabel, 43, 294);
    // The label under this picker was created inline in the tree above and no pointer to it was
    // kept, so there is none to pass on.
    r.Add(imageFrame, nullptr, 44, 294);
    r.Add(back, backLabel, 57, 291);
    r.Add(pressed, pressedLabel, 62, 291);
    r.Add(check, nullptr, 70, 293);
    r.Add(radioImage, nullptr, 71, 293);
    r.Add(cycleImage, nullptr, 72, 293);
    r.Add(popup, nullptr, 73, 293);
    r.Add(file, nullptr, 74, 293);
    r.Add(drawer, nullptr, 75, 293);
    r.Add(font, fontLabel, 128, 338);
    r.Add(fontImage, nullptr, 157, 293);
    r.Add(menu, menuLabel, 166, 0);
    return {KELA_Group_Horiz, TRUE, 2, {left, images}};
}

// Page 8: how lists behave, their fonts, frames, backgrounds and cursor.
PageTree BuildListviews(Pending &r) {
    Object *selectionLabel = Label(86, 0x4000), *selection = CycleOf(gListMultisel);
    Object *refreshLabel = Label(89, 0x4000), *refresh = CycleOf(gListRefresh);
    // One label serves both the checkmark and the speed slider, which share a single cell of the
    // Control grid through a nested horizontal group.
    Object *smoothLabel = Label(92, 0x4000), *smooth = Checkmark(), *speed = SliderOf(0, 9);
    Object *scrollerLabel = Label(704, 0x4000), *scroller = CycleOf(gListHScroller);
    Object *fontLabel = Label(94, 0x4000), *font = FontPopup(false);
    Object *leadingLabel = Label(96, 0x4000), *leading = SliderOf(0, 9);
    Object *title = Background();
    Object *inputFrame = FramePicker(), *inputBack = Background();
    Object *readFrame = FramePicker(), *readBack = Background();
    Object *activeLabel = Label(103, 0x5000), *active = Background();
    Object *selectedLabel = Label(104, 0x5000), *selected = Background(), *both = Background();
    // Stands above its picker in the cursor frame, unlike the active and selected labels, which
    // stand to the left of theirs.
    Object *bothLabel = Label(105, 0x4800);
    Object *control = Framed(85, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                             {VSpace(-1), VSpace(-1), selectionLabel, selection, refreshLabel, refresh, smoothLabel,
                              GroupOf({{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 4}}, {smooth, speed}),
                              scrollerLabel, scroller, VSpace(-1), VSpace(-1)});
    Object *fonts = Framed(93, {{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 2}},
                           {VSpace(-1), VSpace(-1), fontLabel, font, leadingLabel, leading, VSpace(-1), VSpace(-1)});
    // Three columns: label, frame picker, background picker. The title row has no frame to choose,
    // so an HSpace takes that cell; the last row starts with a VSpace so that its two labels land
    // under the frame and background columns. That makes 15 children in 5 rows.
    Object *design = Framed(97, {{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 2}},
                            {VSpace(2), VSpace(2), VSpace(2), Label(694, 0x5000), HSpace(-1), title, Label(98, 0x5000),
                             inputFrame, inputBack, Label(99, 0x5000), readFrame, readBack, VSpace(0),
                             Label(100, 0x4800), Label(101, 0x4800)});
    // Two rows of three. The third cell of the upper row is a small group that pushes bothLabel
    // down with a spacer, so that it ends up directly over the both picker in the lower row.
    Object *cursor =
        Framed(102, {{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 2}, {KELA_Group_SameWidth, 1}},
               {activeLabel, active, GroupOf({{KELA_Group_VertSpacing, 0}}, {VSpace(-1), bothLabel}), selectedLabel,
                selected, both});
    r.Add(refresh, refreshLabel, 10, 305);
    r.Add(leading, leadingLabel, 11, 306);
    // The shared label is recorded with the slider; the checkmark below goes in with null, so the
    // label belongs to one record only.
    r.Add(speed, smoothLabel, 12, 307);
    r.Add(selection, selectionLabel, 13, 308);
    r.Add(smooth, nullptr, 27, 319);
    r.Add(font, fontLabel, 31, 323);
    r.Add(readFrame, nullptr, 47, 294);
    r.Add(inputFrame, nullptr, 48, 294);
    r.Add(inputBack, nullptr, 58, 291);
    r.Add(active, activeLabel, 63, 291);
    r.Add(selected, selectedLabel, 64, 291);
    r.Add(both, bothLabel, 65, 291);
    r.Add(readBack, nullptr, 150, 291);
    r.Add(title, nullptr, 228, 291);
    r.Add(scroller, scrollerLabel, 229, 708);
    // Two rows, each as wide as its own two groups: in one grid the wide Control and
    // Cursor groups would share no column, and the page would not fit a 640-pixel desktop
    // beside the page list.
    Object *upper = GroupOf({{KELA_Group_Horiz, TRUE}}, {control, fonts});
    // Only the grouping decides the two rows here; the page itself stacks them because it is
    // returned with KELA_Group_Horiz set to FALSE.
    Object *lower = GroupOf({{KELA_Group_Horiz, TRUE}}, {design, cursor});
    return {KELA_Group_Horiz, FALSE, 2, {upper, lower}};
}

// Page 9: string gadgets and read-only text fields, each with a sample.
PageTree BuildStrings(Pending &r) {
    Object *frameLabel = Label(245, 0x4000), *frame = FramePicker();
    Object *inactiveBack = PenPicker(), *inactiveText = PenPicker(), *activeBack = PenPicker(), *activeText = PenPicker();
    Object *inactiveBackLabel = Label(248, 0x6800), *inactiveTextLabel = Label(249, 0x6800);
    // The same two texts, 248 and 249, are made a second time because an object can be the child
    // of only one group; the inactive pair cannot be shown again here.
    Object *activeBackLabel = Label(248, 0x6800), *activeTextLabel = Label(249, 0x6800);
    // A sample to look at and type into. It gets no record, so its contents are not a setting.
    Object *sample = IKELMaster->KEL_NewObject("String.kel", KELA_Area_Frame, 4, KELA_String_Contents,
                                               ULONG(LocaleText(565)), KELA_Area_CycleChain, 1, TAG_DONE);
    // Puts two pickers side by side with their labels beneath: in two columns the order a, b, la,
    // lb gives the pickers as the first row and the labels as the second.
    auto pens = [](Object *a, Object *b, Object *la, Object *lb) {
        return GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_HorizSpacing, 4}, {KELA_Group_VertSpacing, 1},
                        {KELA_Group_SameWidth, 1}},
                       {a, b, la, lb});
    };
    Object *strings = Framed(528, {{KELA_Group_Columns, 2}},
                             {VSpace(2), VSpace(2), frameLabel, frame, Label(247, 0x5000),
                              pens(inactiveBack, inactiveText, inactiveBackLabel, inactiveTextLabel),
                              Label(246, 0x5000), pens(activeBack, activeText, activeBackLabel, activeTextLabel),
                              Label(250, 0x4000), sample});
    Object *fieldFrame = FramePicker(), *fieldBack = Background();
    Object *fieldFrameLabel = Label(243, 0x6800), *fieldBackLabel = Label(242, 0x6800);
    // KELA_Text_Copy FALSE asks the field not to keep a copy of its own, so the string passed as
    // contents has to stay valid as long as the field exists. A temporary buffer would not do
    // here.
    Object *field = IKELMaster->KEL_NewObject("Text.kel", KELA_Area_Frame, 3, KELA_Text_Copy, FALSE,
                                              KELA_Area_Background, 4, KELA_Text_Contents, ULONG(LocaleText(244)),
                                              TAG_DONE);
    Object *fields = GroupOf(
        {}, {Framed(241, {},
                    {VSpace(-1),
                     GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                             {fieldFrame, fieldBack, fieldFrameLabel, fieldBackLabel}),
                     field, VSpace(-1)})});
    r.Add(fieldFrame, fieldFrameLabel, 45, 294);
    r.Add(frame, frameLabel, 46, 294);
    r.Add(fieldBack, fieldBackLabel, 59, 291);
    r.Add(inactiveBack, inactiveBackLabel, 132, 342);
    r.Add(inactiveText, inactiveTextLabel, 133, 343);
    r.Add(activeBack, activeBackLabel, 134, 344);
    r.Add(activeText, activeTextLabel, 135, 345);
    return {KELA_Group_Horiz, TRUE, 2, {strings, fields}};
}

// Page 5: the menu box, context menus, default menus and menus in window borders.
PageTree BuildMenus(Pending &r) {
    Object *boxBack = BackgroundPicker(0, true), *boxFrame = FramePicker(), *boxPen = PenPicker();
    Object *cursorBack = BackgroundPicker(0, true), *cursorFrame = FramePicker(), *cursorPen = PenPicker();
    Object *fontLabel = Label(484, 0x4000), *font = FontPopup(false);
    Object *shadowLabel = Label(485, 0x4000);
    // Runs from 0 to 100 and shows the value as a percentage: in the format %ld is the number and
    // %% a literal percent sign, so 40 reads 40%.
    Object *shadow = IKELMaster->KEL_NewObject("Slider.kel", KELA_Numeric_Min, 0, KELA_Numeric_Max, 100,
                                               KELA_Numeric_Format, ULONG("%ld%%"), KELA_Area_CycleChain, 1, TAG_DONE);
    Object *delayLabel = Label(486, 0x4000);
    // Asks the superclass to make the slider, starting the method lookup above this class. It
    // works only while gBuildClass and gBuildObject are set, so BuildMenus must be reached through
    // New. The tag list follows the method id directly and has to end with TAG_DONE.
    Object *delay = reinterpret_cast<Object *>(kel::DoSuperMethod(gBuildClass, gBuildObject, KELM_Setuppages_MakeTimeSlider,
                                                                  KELA_Numeric_Min, 0, KELA_Numeric_Max, 10,
                                                                  KELA_Area_CycleChain, 1, TAG_DONE));
    Object *titlesLabel = Label(487, 0x4000), *titles = CycleOf(gMenuTitleDesign);
    Object *contextLabel = Label(618, 0x4000), *context = CycleOf(gMenuContextPosition);
    Object *typeLabel = Label(492, 0x4000), *type = CycleOf(gMenuPosition);
    Object *pullLabel = Label(498, 0x4000), *pull = CycleOf(gMenuStickyness);
    // Uses the same choices as pull: both cycles point at gMenuStickyness, so a change to that
    // list changes both settings.
    Object *popLabel = Label(499, 0x4000), *pop = CycleOf(gMenuStickyness);
    Object *embeddedLabel = Label(504, 0x4000), *embedded = CycleOf(gMenuEmbeddedPosition);
    Object *embeddedFontLabel = Label(510, 0x4000), *embeddedFont = FontPopup(false);
    Object *separatorLabel = Label(511, 0x4000), *separator = CycleOf(gMenuSeparator);
    Object *embeddedBack = BackgroundPicker(0, true), *embeddedFrame = FramePicker(), *itemFrame = FramePicker();
    Object *embeddedBackLabel = Label(516, 0x6800), *embeddedFrameLabel = Label(517, 0x6800);
    Object *itemFrameLabel = Label(518, 0x6800);
    Object *left = GroupOf(
        {}, {Framed(481, {{KELA_Group_Columns, 2}},
                    {VSpace(-1), VSpace(-1), Label(482, 0x4000),
                     GroupOf({{KELA_Group_Horiz, TRUE}}, {boxBack, boxFrame, boxPen}), Label(483, 0x4000),
                     GroupOf({{KELA_Group_Horiz, TRUE}}, {cursorBack, cursorFrame, cursorPen}), fontLabel, font,
                     shadowLabel, shadow, delayLabel, delay, titlesLabel, titles, VSpace(-1), VSpace(-1)}),
             Framed(617, {},
                    {VSpace(-1), VSpace(-1), GroupOf({{KELA_Group_Columns, 2}}, {contextLabel, context}), VSpace(-1),
                     VSpace(-1)})});
    // The position and stickiness cycles stand in a grid of their own inside the upper frame,
    // whereas the lower frame is itself the grid. Its eighth cell pair therefore does not exist:
    // it has twelve children in six rows, the fifth holding a label and a nested grid of three
    // pickers over three labels.
    Object *right = GroupOf(
        {}, {Framed(491, {},
                    {VSpace(-1), VSpace(-1),
                     GroupOf({{KELA_Group_Columns, 2}}, {typeLabel, type, pullLabel, pull, popLabel, pop}), VSpace(-1),
                     VSpace(-1)}),
             Framed(503, {{KELA_Group_Columns, 2}},
                    {VSpace(-1), VSpace(-1), embeddedLabel, embedded, embeddedFontLabel, embeddedFont,
                     separatorLabel, separator, Label(515, 0x4000),
                     GroupOf({{KELA_Group_Columns, 3}, {KELA_Group_VertSpacing, 1}},
                             {embeddedBack, embeddedFrame, itemFrame, embeddedBackLabel, embeddedFrameLabel,
                              itemFrameLabel}),
                     VSpace(-1), VSpace(-1)})});
    // The three pickers of a row share one inline label in the tree, so box and cursor controls
    // are recorded with null, while the embedded pickers each have a label of their own.
    r.Add(boxFrame, nullptr, 52, 0);
    r.Add(boxBack, nullptr, 61, 0);
    r.Add(font, fontLabel, 200, 0);
    r.Add(boxPen, nullptr, 201, 0);
    r.Add(cursorBack, nullptr, 202, 0);
    r.Add(cursorFrame, nullptr, 203, 0);
    r.Add(cursorPen, nullptr, 204, 0);
    r.Add(titles, titlesLabel, 205, 0);
    r.Add(delay, delayLabel, 208, 0);
    r.Add(shadow, shadowLabel, 209, 0);
    r.Add(embeddedBack, embeddedBackLabel, 211, 0);
    r.Add(separator, separatorLabel, 212, 0);
    r.Add(embeddedFrame, embeddedFrameLabel, 213, 0);
    r.Add(itemFrame, itemFrameLabel, 214, 0);
    r.Add(embeddedFont, embeddedFontLabel, 215, 0);
    r.Add(type, typeLabel, 216, 0);
    r.Add(embedded, embeddedLabel, 217, 0);
    r.Add(pull, pullLabel, 218, 0);
    r.Add(pop, popLabel, 219, 0);
    r.Add(context, contextLabel, 220, 621);
    return {KELA_Group_Horiz, TRUE, 2, {left, right}};
}

// Page 6: container and knob of sliders, with samples.
PageTree BuildSliders(Pending &r) {
    Object *containerBack = Background(), *containerFrame = FramePicker();
    Object *containerBackLabel = Label(252, 0x4800), *containerFrameLabel = Label(253, 0x4800);
    Object *fontLabel = Label(257, 0x4200), *font = FontPopup(false);
    Object *knobBack = Background(), *knobFrame = FramePicker();
    Object *knobBackLabel = Label(255, 0x4800), *knobFrameLabel = Label(256, 0x4800);
    // Four samples without records: s1 and s3 run from 0 to 9, s2 and s4 from 0 to 99, so both
    // short and wide numbers can be seen on the knob.
    Object *s1 = SliderOf(0, 9), *s2 = SliderOf(0, 99), *s3 = SliderOf(0, 9), *s4 = SliderOf(0, 99);
    Object *designs = GroupOf(
        {{KELA_Group_Horiz, TRUE}, {KELA_Group_SameWidth, 1}},
        {Framed(251, {{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                {VSpace(-1), VSpace(-1), containerBack, containerFrame, containerBackLabel, containerFrameLabel,
                 VSpace(-1), VSpace(-1)}),
         Framed(254, {},
                {VSpace(-1), GroupOf({{KELA_Group_Horiz, TRUE}}, {fontLabel, font}),
                 GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                         {knobBack, knobFrame, knobBackLabel, knobFrameLabel}),
                 VSpace(-1)})});
    Object *example = Framed(258, {{KELA_Area_Weight, 50}},
                             {VSpace(-1), GroupOf({{KELA_Group_Horiz, TRUE}}, {GroupOf({}, {s1, s2}), s3, s4}),
                              VSpace(-1)});
    // Starting values away from the ends, so that container shows on both sides of the knob: 7 of
    // 9 here, 42 of 99 below. Null samples are skipped because SetAttrs needs an object.
    for (Object *s : {s1, s3})
        if (s) IIntuition->SetAttrs(s, KELA_Numeric_Value, 7, TAG_DONE);
    for (Object *s : {s2, s4})
        if (s) IIntuition->SetAttrs(s, KELA_Numeric_Value, 42, TAG_DONE);
    // Makes the last two vertical and reverses their direction. The first two stay horizontal and
    // are stacked in one group beside them.
    for (Object *s : {s3, s4})
        if (s) IIntuition->SetAttrs(s, KELA_Slider_Horiz, FALSE, KELA_Numeric_Reverse, TRUE, TAG_DONE);
    Object *tree = GroupOf({}, {VSpace(-1), designs, VSpace(-1), example, VSpace(-1)});
    r.Add(containerFrame, containerFrameLabel, 54, 294);
    r.Add(containerBack, containerBackLabel, 91, 291);
    r.Add(knobBack, knobBackLabel, 92, 293);
    r.Add(font, fontLabel, 136, 346);
    r.Add(knobFrame, knobFrameLabel, 144, 294);
    return {KELA_Group_Horiz, FALSE, 1, {tree}};
}

// Page 7: arrows, knob and bar of scroll bars, their frame and the arrangement of arrows.
PageTree BuildScrollbars(Pending &r) {
    Object *up = ImagePicker(271), *down = ImagePicker(272), *left = ImagePicker(273), *right = ImagePicker(274);
    Object *upLabel = Label(109, 0x5000), *downLabel = Label(110, 0x5400);
    Object *leftLabel = Label(111, 0x5000), *rightLabel = Label(112, 0x5400);
    Object *typeLabel = Label(114, 0x4100), *type = CycleOf(gPropType);
    Object *knob = ImagePicker(270), *bar = Background();
    Object *knobLabel = Label(119, 0x4800), *barLabel = Label(120, 0x4800);
    Object *middleLabel = Label(476, 0x4100), *middle = Checkmark();
    Object *frame = FramePicker(), *frameLabel = Label(121, 0x4800);
    Object *samples[3];
    // Maps the position in the choice group to the scroll bar type of its sample: position 0 shows
    // type 1, position 1 type 3, position 2 type 2. The order is not numeric, so the index of the
    // choice must not be taken for the type.
    const ULONG types[3] = {1, 3, 2};
    for (int k = 0; k < 3; k++)
        samples[k] = IKELMaster->KEL_NewObject("Scrollbar.kel", KELA_Scrollbar_Type, types[k], TAG_DONE);
    // Three columns, so the three marks form the first row and the samples the second, each mark
    // above the sample it selects. The marks have to come first and match the samples in number
    // for this to line up.
    Object *arrangement = IKELMaster->KEL_NewObject(
        "Choicegroup.kel", KELA_Area_Frame, 9, KELA_Area_FrameTitle, ULONG(LocaleText(122)), KELA_Area_Background, 35,
        KELA_Group_Columns, 3, KELA_Area_CycleChain, 1, KELA_Group_Child, ULONG(Mark()), KELA_Group_Child, ULONG(Mark()),
        KELA_Group_Child, ULONG(Mark()), KELA_Group_Child, ULONG(samples[0]), KELA_Group_Child, ULONG(samples[1]),
        KELA_Group_Child, ULONG(samples[2]), TAG_DONE);
    Object *leftColumn = GroupOf(
        {},
        {Framed(108, {{KELA_Group_HorizSpacing, 0}, {KELA_Group_VertSpacing, 0}},
                {VSpace(-1),
                 GroupOf({{KELA_Group_Columns, 6}}, {HSpace(-1), upLabel, up, down, downLabel, HSpace(-1), HSpace(-1),
                                                     leftLabel, left, right, rightLabel, HSpace(-1)}),
                 VSpace(-1)}),
         Framed(113, {},
                {GroupOf({{KELA_Group_Columns, 2}}, {typeLabel, type}),
                 GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_VertSpacing, 1}, {KELA_Group_SameWidth, 1}},
                         {knob, bar, knobLabel, barLabel})}),
         GroupOf({{KELA_Group_Horiz, TRUE}}, {HSpace(0), middleLabel, middle})});
    Object *rightColumn = GroupOf({}, {Framed(121, {{KELA_Area_VertWeight, 50}}, {frame, frameLabel}), arrangement});
    // Replaces the 30 by 30 that ImagePicker gave with zeros for this picker alone. It shares an
    // equal-width grid with the bar's background picker.
    if (knob) IIntuition->SetAttrs(knob, KELA_Area_FixWidth, 0, KELA_Area_FixHeight, 0, TAG_DONE);
    // Places the knob in the middle: of 11 entries 5 are visible, so the first can be 0 to 6, and
    // 3 leaves three entries before and three after.
    for (Object *s : samples)
        if (s) IIntuition->SetAttrs(s, KELA_Prop_Entries, 11, KELA_Prop_Visible, 5, KELA_Prop_First, 3, TAG_DONE);
    r.Add(arrangement, nullptr, 9, 304);
    r.Add(frame, frameLabel, 49, 294);
    r.Add(bar, barLabel, 60, 291);
    r.Add(up, upLabel, 66, 293);
    r.Add(down, downLabel, 67, 293);
    r.Add(left, leftLabel, 68, 293);
    r.Add(right, rightLabel, 69, 293);
    r.Add(knob, knobLabel, 76, 293);
    r.Add(middle, middleLabel, 127, 0);
    r.Add(type, typeLabel, 131, 341);
    return {KELA_Group_Horiz, TRUE, 2, {leftColumn, rightColumn}};
}

// FancyGauge: a sample gauge whose bar runs up and down on every tick of its window, so the
// chosen looks are seen in motion.
KEL_CustomClass *FancyGauge_Class = nullptr;
// Used both as the event mask of the handler and as the test in the dispatcher; the two must stay
// the same. Intuition sends these ticks about ten times a second to the active window.
constexpr ULONG kTick = IDCMP_INTUITICKS;

// Per-gauge state. step is the size of a move and stays as set in OM_NEW; delta is the signed move
// now in use, 0 until the first tick. The handler node lives inside the instance, so it must be
// unlinked from the window before the object goes away.
struct FancyGaugeData {
    LONG step, delta;
    KEL_EventHandlerNode handler;
};
// Pins the instance size: the two LONGs take 8 bytes, leaving 24 for the handler node and any
// padding. A changed node layout then stops the build.
static_assert(sizeof(FancyGaugeData) == 32);

// Returns null when the object has no render info, so callers have to test the result before
// sending it a method.
Object *WindowOf(Object *obj) {
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    return ri ? ri->WindowObject : nullptr;
}

// Handles creation, setup, cleanup and events itself; a case that breaks, or a method not listed,
// goes on to the superclass at the end.
ULONG FancyGauge_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        // Instance data is taken from the object the superclass returned. During OM_NEW the obj
        // argument is the class being instantiated and not an instance, so INST_DATA on it would
        // point at the wrong memory.
        auto *d = static_cast<FancyGaugeData *>(INST_DATA(cl, made));
        // Without the tag the gauge moves by 2, as the third and fourth samples on the Gauges page
        // do. The step is read as a size and is expected to be positive, because the direction is
        // kept in delta.
        d->step = LONG(tavro::GetTag(KELA_FancyGauge_Step, 2, reinterpret_cast<opSet *>(msg)->ops_AttrList));
        d->delta = 0;
        return ULONG(made);
    }
    case KELM_Area_Setup: {
        // The superclass comes first, and when it refuses, nothing has been registered that would
        // need removing.
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        auto *d = static_cast<FancyGaugeData *>(INST_DATA(cl, obj));
        d->handler.ehn_Priority = 1;
        d->handler.ehn_Flags = 2;
        d->handler.ehn_Object = obj;
        // Together with ehn_Object this names who gets the event: this object, at this class,
        // where KELM_Area_HandleEvent is answered.
        d->handler.ehn_Class = cl;
        d->handler.ehn_Events = kTick;
        // The window keeps a pointer to the node inside the instance data, so the fields above
        // have to be filled in before this call.
        if (Object *win = WindowOf(obj)) kel::DoMethod(win, KELM_Window_AddEventHandler, ULONG(&d->handler));
        return 1;
    }
    case KELM_Area_Cleanup: {
        auto *d = static_cast<FancyGaugeData *>(INST_DATA(cl, obj));
        // Undoes the registration from setup with the same node, before the superclass cleans up,
        // while the window can still be found through the render info.
        if (Object *win = WindowOf(obj)) kel::DoMethod(win, KELM_Window_RemEventHandler, ULONG(&d->handler));
        break;
    }
    case KELM_Area_HandleEvent: {
        const auto *im = reinterpret_cast<const IntuiMessage *>(w[1]);
        // The message pointer is the first argument after the method id. Events without a message,
        // or of another class, are left alone.
        if (!im || im->Class != kTick) return 0;
        auto *d = static_cast<FancyGaugeData *>(INST_DATA(cl, obj));
        // Start at 0 in case the superclass leaves one of them unanswered. With both 0 the first
        // test below would turn the bar down and the last would turn it up again.
        ULONG cur = 0, max = 0;
        IIntuition->GetAttr(KELA_Gauge_Current, obj, &cur);
        IIntuition->GetAttr(KELA_Gauge_Max, obj, &max);
        // With step 2 and a maximum of 130: at 128 the bar moves to 130; on the next tick 130 >=
        // 130 turns delta to -2 and it goes to 128. At 0 the last test turns it to +2. The
        // comparisons are signed because a step of 3 from 1 asks for -2, which must count as below
        // the lower end.
        if (d->delta > 0 && LONG(cur) >= LONG(max)) d->delta = -d->step;
        // First tick only: the bar starts upwards whatever its value. A gauge created at its
        // maximum therefore turns round on the second tick.
        if (d->delta == 0) d->delta = d->step;
        if (d->delta < 0 && LONG(cur) <= 0) d->delta = d->step;
        IIntuition->SetAttrs(obj, KELA_Gauge_Current, ULONG(LONG(cur) + d->delta), TAG_DONE);
        // The same answer as for an event that was ignored, although the bar has moved; several
        // gauges in one window wait for the same tick.
        return 0;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

// Room for eight entries: the frame takes one and TAG_DONE another, so a caller can pass at most
// six tags; the longest call here passes four. Enlarge the array before going beyond that, since
// the loop does not count.
Object *SampleGauge(std::initializer_list<TagItem> tags) {
    TagItem list[8];
    size_t n = 0;
    list[n++] = {KELA_Area_Frame, 8};
    for (const TagItem &t : tags) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    // The class is private and has no public name, so it is given by pointer with a null id.
    // FancyGauge_Class must already have been created by OpenFancyGauge.
    return static_cast<Object *>(IIntuition->NewObjectA(FancyGauge_Class->kcc_Class, nullptr, list));
}

// Page 11: the images of volume kinds and of tape-deck buttons, with a sample volume list.
PageTree BuildImages(Pending &r) {
    // Pairs a label text with its item number. The tape items jump from 89 to 93, so they cannot
    // be computed from the index. Both tables have seven rows, the count used by the arrays and
    // loops below.
    static const struct {
        LONG text;
        UWORD item;
    } kDevices[] = {{263, 77}, {264, 78}, {265, 79}, {266, 80}, {267, 81}, {268, 82}, {269, 83}},
      kTapes[] = {{281, 85}, {282, 86}, {283, 87}, {284, 88}, {285, 89}, {286, 93}, {287, 94}};
    Object *devicePickers[7], *tapePickers[7], *deviceCells[7], *tapeCells[7];
    for (int k = 0; k < 7; k++) {
        deviceCells[k] = ImageCell(kDevices[k].text, &devicePickers[k]);
        tapeCells[k] = ImageCell(kTapes[k].text, &tapePickers[k]);
    }
    // Seven cells in four columns give a row of four and a row of three. The lambda reads exactly
    // seven pointers from the array it gets.
    auto cells = [](Object *const *c) {
        return GroupOf({{KELA_Group_Columns, 4}}, {c[0], c[1], c[2], c[3], c[4], c[5], c[6]});
    };
    // The list is made first and handed to the Listview as its content; neither of them gets a
    // record, as they only show a sample.
    Object *volumes = IKELMaster->KEL_NewObject("Driveroster.kel", KELA_Area_Frame, 6, KELA_Driveroster_OnePerKind, 1,
                                                TAG_DONE);
    Object *sample = GroupOf({{KELA_Group_VertSpacing, 1}, {KELA_Area_Weight, 1}},
                             {IKELMaster->KEL_NewObject("Listview.kel", KELA_Listview_List, ULONG(volumes), TAG_DONE),
                              Label(258, 0x6800)});
    Object *tree = GroupOf(
        {}, {VSpace(-1), Framed(106, {{KELA_Group_Horiz, TRUE}}, {cells(deviceCells), sample}), VSpace(-1),
             Framed(107, {{KELA_Group_Horiz, TRUE}}, {HSpace(-1), cells(tapeCells), HSpace(-1)}), VSpace(-1)});
    // Pickers are recorded in two passes, devices before tapes, to keep the item numbers rising
    // although the cells were made alternately.
    for (int k = 0; k < 7; k++) r.Add(devicePickers[k], nullptr, kDevices[k].item, 293);
    for (int k = 0; k < 7; k++) r.Add(tapePickers[k], nullptr, kTapes[k].item, 293);
    return {KELA_Group_Horiz, FALSE, 1, {tree}};
}

// Page 12: container and knob of gauges, with five running samples.
PageTree BuildGauges(Pending &r) {
    Object *containerBack = Background(), *containerFrame = FramePicker();
    Object *containerBackLabel = Label(190, 0x4800), *containerFrameLabel = Label(191, 0x4800);
    Object *fontLabel = Label(195, 0x4200), *font = FontPopup(false);
    Object *knobBack = Background(), *knobFrame = FramePicker();
    Object *knobBackLabel = Label(193, 0x4800), *knobFrameLabel = Label(194, 0x4800);
    // The five samples differ in direction, step, text and range, so that they do not move in
    // unison. Only g3 sets a maximum, 130, and only g5 starts at a given value, 100.
    Object *g1 = SampleGauge({{KELA_Gauge_Horiz, 1}, {KELA_FancyGauge_Step, 3}});
    // The info text is a printf-style format: at least two digits with a leading zero, then a
    // percent sign, so 5 reads 05%.
    Object *g2 = SampleGauge({{KELA_Gauge_Horiz, 1}, {KELA_FancyGauge_Step, 1}, {KELA_Gauge_InfoText, ULONG("%02ld%%")}});
    Object *g3 = SampleGauge({{KELA_Gauge_Horiz, 1}, {KELA_Gauge_InfoText, ULONG(LocaleText(529))}, {KELA_Gauge_Max, 130}});
    Object *g4 = SampleGauge({{KELA_Gauge_Horiz, 0}, {KELA_Area_FixWidth, 14}});
    Object *g5 = SampleGauge(
        {{KELA_Gauge_Horiz, 0}, {KELA_Area_FixWidth, 14}, {KELA_Gauge_Current, 100}, {KELA_FancyGauge_Step, 3}});
    Object *designs = GroupOf(
        {{KELA_Group_Horiz, TRUE}, {KELA_Group_SameWidth, 1}},
        {Framed(189, {{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                {VSpace(-1), VSpace(-1), containerBack, containerFrame, containerBackLabel, containerFrameLabel,
                 VSpace(-1), VSpace(-1)}),
         Framed(192, {},
                {VSpace(-1), GroupOf({{KELA_Group_Horiz, TRUE}}, {fontLabel, font}),
                 GroupOf({{KELA_Group_Columns, 2}, {KELA_Group_SameWidth, 1}, {KELA_Group_VertSpacing, 1}},
                         {knobBack, knobFrame, knobBackLabel, knobFrameLabel}),
                 VSpace(-1)})});
    Object *example = Framed(
        196, {{KELA_Area_Weight, 50}},
        {VSpace(-1),
         GroupOf({{KELA_Group_Horiz, TRUE}}, {GroupOf({}, {GroupOf({{KELA_Group_Horiz, TRUE}}, {g1, g2}), g3}), g4, g5}),
         VSpace(-1)});
    Object *tree = GroupOf({}, {VSpace(-1), designs, VSpace(-1), example, VSpace(-1)});
    r.Add(containerFrame, containerFrameLabel, 50, 294);
    r.Add(knobFrame, knobFrameLabel, 152, 294);
    r.Add(knobBack, knobBackLabel, 153, 291);
    r.Add(containerBack, containerBackLabel, 154, 291);
    r.Add(font, fontLabel, 155, 0);
    return {KELA_Group_Horiz, FALSE, 1, {tree}};
}

using PageBuilder = PageTree (*)(Pending &);
// The page numbers this class answers. 10 is not among them, and asking for it, or for anything
// else outside the table, makes New return 0. Each number appears once; with a duplicate the later
// row would win, as the search does not stop at a match.
constexpr struct {
    ULONG page;
    PageBuilder build;
} kPages[] = {{3, BuildGroups}, {4, BuildButtons}, {5, BuildMenus}, {6, BuildSliders}, {7, BuildScrollbars}, {8, BuildListviews}, {9, BuildStrings}, {11, BuildImages}, {12, BuildGauges}};

ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // On OM_NEW, obj is the class the object is being made for. If that is a subclass, its object
    // is created by the superclass chain alone and no page is built here.
    if (reinterpret_cast<KELP_Class *>(obj) != cl) return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
    // A missing page tag counts as page 0, which has no builder, so creation fails before any
    // gadget has been made.
    const ULONG page = tavro::GetTag(KELA_Setuppages_Page, 0, msg->ops_AttrList);
    PageBuilder build = nullptr;
    for (const auto &p : kPages)
        if (p.page == page) build = p.build;
    if (!build) return 0;
    // Must come before the builder, since the cycles are made from the localized arrays.
    Localize();
    gBuildClass = cl;
    gBuildObject = obj;
    // Starts out empty for each page; the builder fills it through a reference while it makes the
    // tree.
    Pending pending{};
    return ULONG(MakePage(cl, cl->cl_Super, obj, msg, build(pending), pending));
}

// Only creation and attribute queries are treated here. The class keeps no data of its own per
// object, so everything else goes unchanged to the superclass.
ULONG Setuppages2_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        // Answers the version and revision of this class, with SETUPPAGES2_REVISION as the
        // revision. Attributes it does not recognise fall through to the superclass.
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, SETUPPAGES2_REVISION))
            return TRUE;
        break;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace {
// Creates the class on the first open only; later opens succeed at once and share it. A failed
// creation is reported as FALSE, so no sample gauge is ever asked for with a null class.
BOOL OpenFancyGauge(bool first) {
    if (!first) return TRUE;
    // Derives from the public Gauge.kel by name and reserves a FancyGaugeData in each instance,
    // which INST_DATA in the dispatcher relies on.
    FancyGauge_Class = IKELMaster->KEL_CreateCustomClass(nullptr, "Gauge.kel", nullptr, sizeof(FancyGaugeData),
                                                         reinterpret_cast<APTR>(kel::ClassDispatch<FancyGauge_Dispatcher>::Custom));
    return FancyGauge_Class != nullptr;
}
void CloseFancyGauge(bool last) {
    // Does nothing until the last close, nor when the class was never created, so it may also run
    // after a failed open.
    if (!last || !FancyGauge_Class) return;
    IKELMaster->KEL_DeleteCustomClass(FancyGauge_Class);
    // Cleared so that a repeated close finds nothing to delete and a stale pointer is never used
    // to make a gauge.
    FancyGauge_Class = nullptr;
}
} // namespace

// Declares the class under its public name, with Setuppages.kel as superclass, and ties in the two
// hooks that surround its use. The char stands where the instance data type goes: the dispatcher
// never reads any.
KEL_PLUGIN_KEL_LOCALE(Setuppages2, "Setuppages2.kel", SETUPPAGES2_REVISION, "Setuppages.kel", char,
                      Setuppages2_Dispatcher, .openHook = OpenFancyGauge, .closeHook = CloseFancyGauge)
