// The editor's window: its layout of gadgets, the menu strip, the hints and the hint of
// each list entry, and the three operations every change of the list goes through.
#include "editor.h"
#include <classes/window.h>
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/layout.h>
#include <gadgets/listbrowser.h>
#include <images/bevel.h>
#include <images/label.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/intuition.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <libraries/gadtools.h>
#include <proto/exec.h>
#include <cstdio>
#include <iterator>

namespace qnedit {
namespace {

HintInfo gHints[] = {{0, -1, nullptr, 0}, {1, -1, nullptr, 0}, {2, -1, nullptr, 0},
                     {3, -1, nullptr, 0}, {4, -1, nullptr, 0}, {5, -1, nullptr, 0},
                     {6, -1, nullptr, 0}, {7, -1, nullptr, 0}, {8, -1, nullptr, 0},
                     {-1, -1, nullptr, 0}};
const LONG kHintTexts[] = {0, 39012, 39019, 0, 39013, 0, 39014, 39029, 39032};

struct MenuRow {
    UBYTE type;
    LONG string; // 0: a separator bar
    UWORD number;
    bool toggle;
};
const MenuRow kMenu[] = {
    {NM_TITLE, 9, 0, false},   {NM_ITEM, 10, 1, false},   {NM_ITEM, 11, 2, false},   {NM_ITEM, 0, 0, false},
    {NM_ITEM, 30, 3, false},   {NM_ITEM, 0, 0, false},    {NM_ITEM, 12, 4, false},   {NM_TITLE, 13, 0, false},
    {NM_ITEM, 39028, 5, false}, {NM_ITEM, 39027, 6, false}, {NM_ITEM, 21, 7, false},   {NM_TITLE, 23, 0, false},
    {NM_ITEM, 24, 8, true},    {NM_ITEM, 31, 9, true},    {NM_ITEM, 43, 10, true},
};
NewMenu gMenu[std::size(kMenu) + 1];

Hook gEntryHint;

// "Clock is currently enabled": the entry's file part and its state.
ULONG EntryHint(Hook *hook, APTR, APTR message) {
    auto *ed = static_cast<StartupEditor *>(hook->h_Data);
    Node *node = static_cast<lbHintMsg *>(message)->lbh_Node;
    STRPTR text = nullptr;
    ULONG checked = 0;
    IListBrowser->GetListBrowserNodeAttrs(node, LBNA_Checked, &checked, LBNA_Column, 0, LBNCA_Text, &text, TAG_DONE);
    snprintf(ed->hintBuffer, sizeof ed->hintBuffer, Str(ed, 39016), text ? (const char *)IDOS->FilePart(text) : "",
             Str(ed, checked ? 39017 : 39018));
    return reinterpret_cast<ULONG>(ed->hintBuffer);
}

template <typename... Tags> Object *New(IClass *cl, Tags... tags) {
    return static_cast<Object *>(IIntuition->NewObject(cl, nullptr, tags..., TAG_DONE));
}

Object *Button(StartupEditor *ed, UWORD id, LONG text, bool disabled = false) {
    return New(ed->classes.button, GA_ID, id, GA_RelVerify, TRUE, GA_Text, Str(ed, text), GA_Disabled, disabled);
}

Object *Space(StartupEditor *ed) { return New(ed->classes.space); }

MenuItem *ItemOf(const StartupEditor *ed, UWORD number) {
    for (Menu *m = ed->menu; m; m = m->NextMenu)
        for (MenuItem *i = m->FirstItem; i; i = i->NextItem)
            if (ULONG(GTMENUITEM_USERDATA(i)) == number) return i;
    return nullptr;
}

} // namespace

Object *BuildWindow(StartupEditor *ed) {
    IExec->NewList(&ed->modules);
    for (size_t k = 0; k < std::size(kMenu); k++) {
        const MenuRow &r = kMenu[k];
        NewMenu &m = gMenu[k];
        m = NewMenu{r.type, 0, nullptr, nullptr, 0, 0, reinterpret_cast<APTR>(ULONG(r.number))};
        if (r.type == NM_TITLE) m.nm_Label = Str(ed, r.string);
        else if (!r.string) m.nm_Label = NM_BARLABEL;
        else {
            m.nm_Label = MenuLabel(ed, r.string);
            m.nm_CommKey = MenuKey(ed, r.string);
        }
        if (r.toggle) {
            const BOOL on = r.number == 8 ? ed->createIcons : r.number == 9 ? ed->ownScreen : ed->showHints;
            m.nm_Flags = CHECKIT | MENUTOGGLE | (on ? CHECKED : 0);
        }
    }
    gMenu[std::size(kMenu)] = NewMenu{NM_END, 0, nullptr, nullptr, 0, 0, nullptr};
    ed->menu = IGadTools->CreateMenus(gMenu, TAG_DONE);
    if (!ed->menu) return nullptr;
    for (size_t k = 0; k < std::size(kHintTexts); k++) gHints[k].hi_Text = kHintTexts[k] ? Str(ed, kHintTexts[k]) : nullptr;
    gEntryHint = Hook{};
    gEntryHint.h_Entry = EntryHint;
    gEntryHint.h_Data = ed;

    const Classes &c = ed->classes;
    ed->listView = New(c.listbrowser, GA_ID, GadList, GA_RelVerify, TRUE, LISTBROWSER_Labels, &ed->modules,
                       LISTBROWSER_ShowSelected, TRUE, LISTBROWSER_HintInfoHook, &gEntryHint,
                       LISTBROWSER_HorizontalProp, TRUE);
    ed->progressCheckBox = New(c.checkbox, GA_ID, GadProgress, GA_RelVerify, TRUE, GA_Text, Str(ed, 39008));
    ed->transparentCheckBox = New(c.checkbox, GA_ID, GadTransparent, GA_RelVerify, TRUE, GA_Text, Str(ed, 39031));
    ed->addButton = Button(ed, GadAdd, 39033);
    ed->removeButton = Button(ed, GadRemove, 39010, true);
    ed->infoButton = Button(ed, GadInfo, 39011, true);
    Object *buttons = New(c.layout, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, Space(ed),
                          LAYOUT_AddChild, ed->addButton, CHILD_WeightedHeight, 0,
                          LAYOUT_AddChild, ed->removeButton, CHILD_WeightedHeight, 0,
                          LAYOUT_AddChild, ed->infoButton, CHILD_WeightedHeight, 0);
    Object *right = New(c.layout, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_HorizAlignment, LALIGN_RIGHT,
                        LAYOUT_AddChild, Space(ed), LAYOUT_AddChild, ed->progressCheckBox, CHILD_WeightedHeight, 0,
                        LAYOUT_AddChild, ed->transparentCheckBox, CHILD_WeightedHeight, 0, LAYOUT_AddChild, Space(ed),
                        LAYOUT_AddChild, buttons);
    Object *left = New(c.layout, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_BevelStyle, BVS_GROUP, LAYOUT_Label,
                       Str(ed, 39003), LAYOUT_AddChild, ed->listView);
    Object *upper = New(c.layout, LAYOUT_AddChild, left, LAYOUT_AddChild, right, CHILD_WeightedWidth, 0);
    Object *lower = New(c.layout, LAYOUT_BevelStyle, BVS_SBAR_VERT, LAYOUT_SpaceOuter, TRUE,
                        LAYOUT_AddChild, Button(ed, GadSave, 25), CHILD_WeightedWidth, 0, LAYOUT_AddChild, Space(ed),
                        LAYOUT_AddChild, Button(ed, GadCancel, 27), CHILD_WeightedWidth, 0);
    Object *root = New(c.layout, LAYOUT_Orientation, LAYOUT_VERTICAL, LAYOUT_AddChild, upper, LAYOUT_AddChild, lower,
                       CHILD_WeightedHeight, 0);
    if (!root) return nullptr;
    return New(c.window, WA_Title, Str(ed, 39001), WA_CustomScreen, ed->screen, WA_DragBar, TRUE, WA_DepthGadget, TRUE,
               WA_SizeGadget, TRUE, WA_CloseGadget, TRUE, WA_Activate, TRUE, WA_InnerWidth, 500, WA_InnerHeight, 300,
               WINDOW_IconifyGadget, TRUE, WINDOW_Position, WPOS_CENTERSCREEN, WINDOW_AppWindow, TRUE,
               WINDOW_AppPort, ed->appPort, WINDOW_Icon, ed->programIcon, WINDOW_IconTitle, Str(ed, 39002),
               WINDOW_HintInfo, gHints, WINDOW_GadgetHelp, ed->showHints, WINDOW_Layout, root);
}

void FreeWindowParts(StartupEditor *ed) {
    if (ed->menu) IGadTools->FreeMenus(ed->menu);
    if (ed->visualInfo) IGadTools->FreeVisualInfo(ed->visualInfo);
    ed->menu = nullptr;
    ed->visualInfo = nullptr;
}

void SetGadget(StartupEditor *ed, Object *gadget, ULONG tag, ULONG value) {
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(gadget), ed->window, nullptr, tag, value, TAG_DONE);
}

void DetachList(StartupEditor *ed) { SetGadget(ed, ed->listView, LISTBROWSER_Labels, ~0UL); }

void AttachList(StartupEditor *ed) {
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(ed->listView), ed->window, nullptr, LISTBROWSER_Labels,
                               &ed->modules, LISTBROWSER_HorizontalProp, TRUE, TAG_DONE);
}

void ClearSelection(StartupEditor *ed) {
    SetGadget(ed, ed->listView, LISTBROWSER_Selected, ULONG(-1));
    SetGadget(ed, ed->removeButton, GA_Disabled, TRUE);
    SetGadget(ed, ed->infoButton, GA_Disabled, TRUE);
    ed->selected = nullptr;
    ed->selectedPen = -1;
}

void SetOptionBoxes(StartupEditor *ed) {
    const bool progress = ed->flags & QNSF_SHOWPROGRESSWINDOW;
    SetGadget(ed, ed->progressCheckBox, GA_Selected, progress);
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(ed->transparentCheckBox), ed->window, nullptr, GA_Selected,
                               (ed->flags & QNSF_TRANSPARENTPROGRESSWINDOW) != 0, GA_Disabled, !progress, TAG_DONE);
}

void SetMenuCheck(StartupEditor *ed, UWORD number, BOOL on) {
    if (MenuItem *i = ItemOf(ed, number)) i->Flags = on ? (i->Flags | CHECKED) : (i->Flags & ~CHECKED);
}

bool MenuChecked(const StartupEditor *ed, UWORD number) {
    const MenuItem *i = ItemOf(ed, number);
    return i && (i->Flags & CHECKED);
}

} // namespace qnedit
