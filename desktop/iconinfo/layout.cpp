// The information window's gadgets by object kind, their pages, and the window object.
#include "iconinfo.h"
#include <classes/requester.h>
#include <classes/window.h>
#include <desktop/desktop.h>
#include <gadgets/button.h>
#include <gadgets/checkbox.h>
#include <gadgets/chooser.h>
#include <gadgets/clicktab.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <gadgets/layout.h>
#include <gadgets/scroller.h>
#include <gadgets/space.h>
#include <gadgets/string.h>
#include <gadgets/texteditor.h>
#include <images/bevel.h>
#include <images/label.h>
#include <interfaces/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/intuition.h>
#include <intuition/screens.h>
#include <intuition/sghooks.h>
#include <proto/exec.h>
#include <cstring>
#include <vector>
#include <algorithm>
#include <graphics/view.h>
#include <interfaces/graphics.h>

namespace iconinfo {
namespace {

// One row of the class table: a library and the lowest version accepted. The row number also
// indexes base[] and iface[] in WindowClasses.
struct ClassLib {
    const char *name;
    UWORD version;
};
// The order is shared with slots[] in OpenClasses, which names the classes in this same sequence,
// and rows 1, 8 and 9 are picked by number for the layout, chooser and clicktab interfaces. A
// class inserted in the middle shifts those numbers.
const ClassLib kClassLibs[14] = {
    {"window.class", 44},          {"gadgets/layout.gadget", 44},   {"gadgets/button.gadget", 44},
    {"gadgets/checkbox.gadget", 44}, {"gadgets/integer.gadget", 44}, {"gadgets/getfile.gadget", 44},
    {"gadgets/texteditor.gadget", 50}, {"images/label.image", 44},  {"gadgets/chooser.gadget", 44},
    {"gadgets/clicktab.gadget", 44}, {"gadgets/scroller.gadget", 44}, {"gadgets/space.gadget", 44},
    {"gadgets/string.gadget", 44},   {"requester.class", 50}};

// Fills iw->classes row by row: library, "main" interface, then the class pointer that Make hands
// to NewObjectA. A failure returns at once and leaves the rows opened so far in place;
// CloseClasses, reached through FreeWindowParts, gives them back.
bool OpenClasses(InfoWindow *iw) {
    WindowClasses &c = iw->classes;
    IClass **slots[14] = {&c.window, &c.layout, &c.button, &c.checkbox, &c.integer, &c.getfile, &c.texteditor,
                          &c.label, &c.chooser, &c.clicktab, &c.scroller, &c.space, &c.string, &c.requester};
    for (int k = 0; k < 14; k++) {
        c.base[k] = IExec->OpenLibrary(kClassLibs[k].name, kClassLibs[k].version);
        if (!c.base[k]) return false;
        c.iface[k] = IExec->GetInterface(c.base[k], "main", 1, nullptr);
        if (!c.iface[k]) return false;
        *slots[k] = reinterpret_cast<RivetClassIFace *>(c.iface[k])->GetClass();
    }
    // These three interfaces do more than supply a class: they allocate label nodes for choosers
    // and tabs, and give the page class. They are second views of iface[] entries, so CloseClasses
    // drops them once, through the array.
    c.ilayout = reinterpret_cast<LayoutIFace *>(c.iface[1]);
    c.ichooser = reinterpret_cast<ChooserIFace *>(c.iface[8]);
    c.iclicktab = reinterpret_cast<ClickTabIFace *>(c.iface[9]);
    return true;
}

// Copes with a half-opened set: null entries are passed over. An interface is dropped before its
// library is closed, and the reset at the end leaves nothing for a second call to release.
void CloseClasses(InfoWindow *iw) {
    WindowClasses &c = iw->classes;
    for (int k = 13; k >= 0; k--) {
        if (c.iface[k]) IExec->DropInterface(c.iface[k]);
        if (c.base[k]) IExec->CloseLibrary(c.base[k]);
    }
    c = WindowClasses{};
}

// A tag list built as the layout decides.
struct Tags {
    // Tag and data alternate as plain ULONGs, which is the memory layout of a TagItem array on a
    // platform with 32-bit pointers. A negative LONG wraps going in: -128 is stored as 0xFFFFFF80
    // and is -128 again when read as a LONG.
    std::vector<ULONG> v;
    // Returning the object lets calls be chained. The order counts: a CHILD_ tag applies to the
    // LAYOUT_AddChild before it.
    Tags &operator()(ULONG tag, ULONG data) {
        v.push_back(tag);
        v.push_back(data);
        return *this;
    }
    template <typename T> Tags &operator()(ULONG tag, T *data) { return (*this)(tag, reinterpret_cast<ULONG>(data)); }
    // Terminates the list and hands out the vector's own storage, valid until another tag is added
    // or the object dies. Tags added afterwards would sit behind the first TAG_DONE and go unseen,
    // so this is the last call made on a list.
    const TagItem *list() {
        v.push_back(TAG_DONE);
        v.push_back(0);
        return reinterpret_cast<const TagItem *>(v.data());
    }
};

Object *Make(IClass *cl, Tags &t) { return static_cast<Object *>(IIntuition->NewObjectA(cl, nullptr, t.list())); }
Object *Make(IClass *cl, Tags &&t) { return Make(cl, t); }

// Makes the gadgets of one window from classes that OpenClasses has already filled in. A gadget's
// number is both its GA_ID and its index in iw->gadgets. Numbers are reused between layouts: 14 is
// the state button in VolumeLayout but a checkbox in ProtectionGroup, so a number has to be read
// together with the icon's kind.
struct Builder {
    InfoWindow *iw;
    const WindowClasses &c;
    Object *Label(CONST_STRPTR text) { return Make(c.label, Tags()(LABEL_Text, text)); }
    // Stores the object, null included, and passes it on, so it can stand inside a tag chain. A
    // null slot means the gadget could not be made or this layout has none.
    Object *Keep(int n, Object *o) { return iw->gadgets[n] = o; }
    Object *Text(int n, CONST_STRPTR format) {
        (void)format; // filled in by ShowFormatted
        return Keep(n, Make(c.button, Tags()(GA_ID, n)(GA_ReadOnly, TRUE)(GA_Text, "")(BUTTON_BevelStyle, BVS_NONE)
                                          (BUTTON_Justification, BCJ_LEFT)));
    }
    Object *Check(int n, int text) {
        return Keep(n, Make(c.checkbox, Tags()(GA_ID, n)(GA_RelVerify, TRUE)(GA_Text, iconinfo::Text(text))));
    }
    // A number field held between min and max. chars has to fit the longest value: 8 for a top
    // value of 99999999, 4 for -128.
    Object *Integer(int n, LONG chars, LONG min, LONG max, LONG step = 1) {
        return Keep(n, Make(c.integer, Tags()(GA_ID, n)(GA_RelVerify, TRUE)(GA_TabCycle, TRUE)(INTEGER_MaxChars, chars)
                                           (INTEGER_Minimum, min)(INTEGER_Maximum, max)(INTEGER_Arrows, TRUE)
                                           (INTEGER_SkipVal, step)));
    }
    // Disabled when there is nothing to choose: a null list, or an empty one, whose lh_Head is the
    // tail sentinel with a null ln_Succ. The gadget works on the list itself, so the list has to
    // outlive it.
    Object *Chooser(int n, List *labels, bool popup = false) {
        return Keep(n, Make(c.chooser, Tags()(GA_ID, n)(GA_RelVerify, TRUE)(CHOOSER_Labels, labels)(CHOOSER_PopUp, popup)
                                           (GA_Disabled, labels && labels->lh_Head->ln_Succ ? FALSE : TRUE)));
    }
    // Adds the orientation and the terminator to the caller's own Tags, which is used up
    // afterwards. Row relies on the layout class being horizontal by default.
    Object *Column(Tags &t) { return Make(c.layout, t(LAYOUT_Orientation, LAYOUT_VERTICAL)); }
    Object *Row(Tags &t) { return Make(c.layout, t); }
};

// Builds chooser nodes or, with tabs set, clicktab nodes numbered 0, 1 and so on in the order of
// the texts. If a node cannot be allocated, the list ends early with the labels made so far; null
// comes back only when the list header itself fails.
List *NewLabelList(InfoWindow *iw, bool tabs, std::initializer_list<CONST_STRPTR> texts) {
    auto *list = static_cast<List *>(IExec->AllocVec(sizeof(List), MEMF_CLEAR));
    if (!list) return nullptr;
    IExec->NewList(list);
    ULONG k = 0;
    for (CONST_STRPTR t : texts) {
        Node *n = tabs ? iw->classes.iclicktab->AllocClickTabNode(TNA_Text, t, TNA_Number, k, TAG_DONE)
                       : iw->classes.ichooser->AllocChooserNode(CNA_Text, t, TAG_DONE);
        if (!n) break;
        IExec->AddTail(list, n);
        k++;
    }
    return list;
}

// tabs must be the value the list was built with, because a node goes back to the class that
// allocated it. The class interfaces must still be open. The caller's pointer is cleared, so a
// repeated call does nothing.
void FreeLabelList(InfoWindow *iw, List *&list, bool tabs) {
    if (!list) return;
    while (Node *n = IExec->RemHead(list)) {
        if (tabs) iw->classes.iclicktab->FreeClickTabNode(n);
        else iw->classes.ichooser->FreeChooserNode(n);
    }
    IExec->FreeVec(list);
    list = nullptr;
}

// A tool or project that starts with the desktop gets the start priority and wait rows.
bool IsStartupItem(InfoWindow *iw) {
    if (strstr(iw->path, "QNStartup") || strstr(iw->path, "qnstartup")) return true;
    // The folded copy also catches mixed spellings such as QnStartup. Strlcpy cuts a longer path
    // at 511 characters and still terminates it.
    char upper[512];
    IUtility->Strlcpy(upper, iw->path, sizeof upper);
    for (char *s = upper; *s; s++) *s = char(IUtility->ToUpper(UBYTE(*s)));
    if (strstr(upper, "QNSTARTUP")) return true;
    // The path alone may not show it, so the name of iw->task counts too; no task or no name gives
    // false.
    CONST_STRPTR task = iw->task ? iw->task->tc_Node.ln_Name : nullptr;
    return task && IUtility->Stricmp(task, "QNStartup") == 0;
}

Object *IconRow(Builder &b, bool fileLayout) {
    InfoWindow *iw = b.iw;
    // Preset to 32 by 16, so width and height are usable even if the call leaves the box alone.
    // The corners are inclusive, hence the + 1 below.
    Rectangle box{0, 0, 31, 15};
    IIcon->GetIconRectangleA(nullptr, iw->diskObject, nullptr, &box, nullptr);
    const LONG width = box.MaxX - box.MinX + 1, height = box.MaxY - box.MinY + 1;
    Object *icon = b.Keep(15, Make(gProgram.iconImageClass, Tags()(GA_ID, 15)(GA_RelVerify, TRUE)
                                                          (GA_UserData, iw->diskObject)));
    Tags row;
    if (fileLayout)
        row(LAYOUT_AddChild, b.Keep(30, Make(b.c.button, Tags()(GA_ID, 30)(GA_ReadOnly, TRUE)(GA_Text, ""))));
    else row(LAYOUT_AddChild, Make(b.c.space, Tags()));
    // Weight 0 holds the icon at its minimum width, and its neighbours share the spare room.
    row(LAYOUT_AddChild, icon)(CHILD_WeightedWidth, 0)(CHILD_MinWidth, width)(CHILD_MinHeight, height);
    row(LAYOUT_AddChild, Make(b.c.space, Tags()));
    if (!Switch(ArgNoShowPos)) {
        Tags xy;
        xy(LAYOUT_AddChild, b.Text(49, "%s"))(CHILD_Label, b.Label("X:"));
        xy(LAYOUT_AddChild, b.Text(50, "%s"))(CHILD_Label, b.Label("Y:"));
        row(LAYOUT_AddChild, b.Column(xy))(CHILD_WeightedWidth, 0);
    }
    if (fileLayout) row(LAYOUT_AddChild, Make(b.c.space, Tags()));
    Object *group = b.Keep(22, b.Row(row));
    // The icon is told its enclosing row only now, because the row needs the icon as a child
    // before it can exist itself.
    if (group && icon) IIntuition->SetAttrs(icon, kIconHolder, ULONG(group), TAG_DONE);
    return group;
}

// A name takes no ":" or "/": such a key beeps and changes nothing.
ULONG NameEditHook(Hook *, APTR object, APTR message) {
    auto *work = static_cast<SGWork *>(object);
    // A zero result tells the gadget that the hook does not handle the command; only SGH_KEY is
    // answered.
    if (!message || *static_cast<ULONG *>(message) != SGH_KEY || !work) return 0;
    if ((work->EditOp == EO_INSERTCHAR || work->EditOp == EO_REPLACECHAR) && (work->Code == ':' || work->Code == '/')) {
        // The gadget has already prepared the edit in SGWork. Without SGA_USE it drops that result
        // and keeps the old text.
        work->Actions &= ~ULONG(SGA_USE);
        work->Actions |= SGA_BEEP;
    }
    return 1;
}
Hook gNameHook = {{nullptr, nullptr}, NameEditHook, nullptr, nullptr};

Object *NameRow(Builder &b, CONST_STRPTR typeFormat, bool wide) {
    Object *name = b.Keep(5, Make(b.c.string, Tags()(GA_ID, 5)(GA_RelVerify, TRUE)(GA_TabCycle, TRUE)
                                                 (STRINGA_MaxChars, 108)(STRINGA_MinVisible, wide ? 10 : 4)
                                                 (STRINGA_EditHook, &gNameHook)));
    Tags row;
    row(LAYOUT_AddChild, name)(LAYOUT_AddChild, b.Text(46, typeFormat))(CHILD_WeightedWidth, 0);
    return b.Row(row);
}

// The label lists must exist by now, since Chooser disables its gadget for a null list;
// BuildWindow makes them before it picks a layout. Disk icons below the root and the second page
// of drawers both use this group.
Object *ViewOptions(Builder &b) {
    InfoWindow *iw = b.iw;
    Tags left, right, group;
    left(LAYOUT_AddChild, b.Chooser(47, iw->showLabels))(CHILD_Label, b.Label(Text(129)));
    left(LAYOUT_AddChild, b.Chooser(51, iw->infoFilesLabels))(CHILD_Label, b.Label(Text(140)));
    right(LAYOUT_AddChild, b.Chooser(48, iw->viewLabels))(CHILD_Label, b.Label(Text(130)));
    right(LAYOUT_AddChild, b.Chooser(52, iw->sortLabels))(CHILD_Label, b.Label(Text(139)));
    group(LAYOUT_AddChild, b.Keep(41, b.Column(left)))(LAYOUT_AddChild, Make(b.c.space, Tags()))
        (LAYOUT_AddChild, b.Keep(42, b.Column(right)));
    return b.Keep(40, b.Row(group));
}

Object *ButtonRow(Builder &b) {
    Tags row;
    row(LAYOUT_AddChild, b.Keep(2, Make(b.c.button, Tags()(GA_ID, 2)(GA_RelVerify, TRUE)(GA_Text, Text(21)))));
    row(LAYOUT_AddChild, Make(b.c.space, Tags()));
    row(LAYOUT_AddChild, b.Keep(4, Make(b.c.button, Tags()(GA_ID, 4)(GA_RelVerify, TRUE)(GA_Text, Text(22)))));
    return b.Row(row);
}

Object *VolumeLayout(Builder &b) {
    Tags col;
    col(LAYOUT_AddChild, NameRow(b, Text(127), true))(CHILD_Label, b.Label(Text(23)));
    struct Row { int n; CONST_STRPTR format; int label; };
    // The table sets the order from top to bottom: gadget number, format and label text. A number
    // may appear once per layout, or Keep would overwrite the earlier gadget's slot.
    const Row rows[] = {{7, "%s, %ld", 58}, {6, "%s (%s)", 24}, {8, "%s", 25}, {9, Text(97), 26}, {10, Text(97), 27},
                        {12, "%s", 28},     {13, Text(54), 29}};
    for (const Row &r : rows) col(LAYOUT_AddChild, b.Text(r.n, r.format))(CHILD_Label, b.Label(Text(r.label)));
    // The state is pressed to lock or unlock the volume.
    col(LAYOUT_AddChild, b.Keep(14, Make(b.c.button, Tags()(GA_ID, 14)(GA_RelVerify, TRUE)(GA_Text, "")
                                                       (BUTTON_Justification, BCJ_LEFT))))
        (CHILD_Label, b.Label(Text(30)));
    Object *main = b.Keep(33, b.Column(col));
    Tags top;
    top(LAYOUT_AddChild, IconRow(b, false))(CHILD_WeightedWidth, 25)(LAYOUT_AddChild, main);
    return b.Row(top);
}

Object *DiskDrawerLayout(Builder &b) {
    Tags col;
    col(LAYOUT_AddChild, NameRow(b, "(%s)", true))(CHILD_Label, b.Label(Text(23)));
    col(LAYOUT_AddChild, ViewOptions(b));
    Object *main = b.Keep(33, b.Column(col));
    Tags top;
    top(LAYOUT_AddChild, IconRow(b, false))(CHILD_WeightedWidth, 25)(LAYOUT_AddChild, main);
    return b.Row(top);
}

// Three columns of two checkboxes, numbered 6 and 14, 7 and 16, 18 and 17 from top to bottom. The
// numbers are not consecutive, so they cannot be reached by counting up from the first.
Object *ProtectionGroup(Builder &b) {
    Tags a, d, r, group;
    a(LAYOUT_AddChild, b.Check(6, 37))(LAYOUT_AddChild, b.Check(14, 39));
    d(LAYOUT_AddChild, b.Check(7, 38))(LAYOUT_AddChild, b.Check(16, 40));
    r(LAYOUT_AddChild, b.Check(18, 41))(LAYOUT_AddChild, b.Check(17, 42));
    group(LAYOUT_AddChild, b.Column(a))(LAYOUT_AddChild, b.Column(d))(LAYOUT_AddChild, b.Column(r));
    return b.Keep(35, b.Row(group));
}

// Two tabbed pages beside the icon. The second always has the tool types editor; tools and
// projects add their start settings, drawers and the garbage can add the view options, and any
// other type gets the editor alone.
Object *FileLayout(Builder &b, UBYTE type) {
    InfoWindow *iw = b.iw;
    const WindowClasses &c = b.c;
    const bool drawer = type == WBDRAWER || type == WBGARBAGE;
    const bool program = type == WBTOOL || type == WBPROJECT;
    iw->tabLabels = NewLabelList(iw, true, {Text(drawer ? 120 : 119), Text(121)});

    Tags first;
    first(LAYOUT_AddChild, NameRow(b, "(%s)", false))(CHILD_Label, b.Label(Text(23)));
    first(LAYOUT_AddChild, b.Keep(29, Make(c.button, Tags()(GA_ID, 29)(GA_RelVerify, TRUE)(GA_Text, "_?"))))
        (CHILD_Label, b.Label(Text(122)));
    first(LAYOUT_AddChild, b.Text(8, "%s"))(CHILD_Label, b.Label(Text(35)));
    Tags size;
    size(GA_ID, 12)(GA_Text, "%s");
    // For a drawer, gadget 12 is a real button that reports a press; for the rest it only displays
    // text.
    if (drawer) size(GA_RelVerify, TRUE);
    else size(GA_ReadOnly, TRUE)(BUTTON_BevelStyle, BVS_NONE)(BUTTON_Justification, BCJ_LEFT);
    first(LAYOUT_AddChild, b.Keep(12, Make(c.button, size)))(CHILD_Label, b.Label(Text(28)));
    first(LAYOUT_AddChild, ProtectionGroup(b))(CHILD_Label, b.Label(Text(36)));
    first(LAYOUT_AddChild, b.Keep(11, Make(c.string, Tags()(GA_ID, 11)(GA_RelVerify, TRUE)(GA_TabCycle, TRUE)
                                                        (STRINGA_MaxChars, 80))))
        (CHILD_Label, b.Label(Text(33)));
    Object *page1 = b.Keep(34, b.Column(first));

    // Unwrapped lines can be wider than the editor, so the horizontal scroller exists only when
    // wrapping is off.
    const bool wrap = !Switch(ArgNoWordWrap);
    Object *vert = b.Keep(1, Make(c.scroller, Tags()(GA_ID, 1)(SCROLLER_Orientation, SORIENT_VERT)));
    Object *horiz = wrap ? nullptr : b.Keep(0, Make(c.scroller, Tags()(GA_ID, 0)(SCROLLER_Orientation, SORIENT_HORIZ)));
    // Made once per window and freed in FreeWindowParts. If it cannot be made, the plain
    // texteditor class is used below and the window is still built.
    if (!iw->toolTypesEditorClass) iw->toolTypesEditorClass = MakeToolTypesEditorClass(c.texteditor);
    Tags editor;
    editor(kEditorWindow, iw)(GA_ID, 21)(GA_RelVerify, TRUE)(GA_TabCycle, TRUE)(GA_TEXTEDITOR_WrapBorder, wrap ? 0 : 0xFFFF)(GA_TEXTEDITOR_VertScroller, vert);
    if (horiz) editor(GA_TEXTEDITOR_HorizScroller, horiz);
    Tags editorRow;
    editorRow(LAYOUT_AddChild, b.Keep(21, Make(iw->toolTypesEditorClass ? iw->toolTypesEditorClass : c.texteditor, editor)))(LAYOUT_AddChild, vert)(CHILD_WeightedWidth, 0);
    Tags editorColumn;
    editorColumn(LAYOUT_AddChild, b.Row(editorRow));
    if (horiz) editorColumn(LAYOUT_AddChild, horiz)(CHILD_WeightedHeight, 0);
    Tags second;
    second(LAYOUT_AddChild, b.Keep(43, b.Column(editorColumn)))(CHILD_Label, b.Label(Text(34)));
    if (program) {
        iw->startFromLabels = NewLabelList(iw, false, {Text(55), Text(56), Text(57)});
        Tags from;
        from(LAYOUT_AddChild, b.Chooser(24, iw->startFromLabels))
            (LAYOUT_AddChild, b.Keep(25, Make(c.checkbox, Tags()(GA_ID, 25)(GA_RelVerify, TRUE)(GA_Text, Text(46))
                                                           (GA_Disabled, TRUE))));
        second(LAYOUT_AddChild, b.Keep(39, b.Row(from)))(CHILD_Label, b.Label(Text(47)));
        Tags stack;
        stack(LAYOUT_AddChild, b.Integer(9, 8, 4096, 99999999, 1024))
            (LAYOUT_AddChild, b.Integer(19, 4, -128, 127))(CHILD_Label, b.Label(Text(45)));
        second(LAYOUT_AddChild, b.Keep(38, b.Row(stack)))(CHILD_Label, b.Label(Text(31)));
        if (type == WBPROJECT) {
            // ArgTools is a null-terminated array of strings whether it came from ReadArgs or from
            // tool types. Without it the list stays empty and chooser 28 is disabled.
            std::vector<CONST_STRPTR> tools;
            if (auto *t = reinterpret_cast<CONST_STRPTR *>(gProgram.arguments[ArgTools]))
                for (; *t; t++) tools.push_back(*t);
            iw->toolLabels = static_cast<List *>(IExec->AllocVec(sizeof(List), MEMF_CLEAR));
            if (iw->toolLabels) {
                IExec->NewList(iw->toolLabels);
                for (CONST_STRPTR t : tools)
                    if (Node *n = c.ichooser->AllocChooserNode(CNA_Text, t, TAG_DONE)) IExec->AddTail(iw->toolLabels, n);
            }
            Tags tool;
            tool(LAYOUT_AddChild, b.Keep(20, Make(c.getfile, Tags()(GA_ID, 20)(GA_RelVerify, TRUE)
                                                               (GETFILE_TitleText, Text(50)))))
                (LAYOUT_AddChild, b.Chooser(28, iw->toolLabels, true))(CHILD_WeightedWidth, 0);
            second(LAYOUT_AddChild, b.Keep(37, b.Row(tool)))(CHILD_Label, b.Label(Text(32)));
        }
        // The assignment is intended: the answer is kept in iw->startupItem and decides here
        // whether gadgets 23, 26 and 27 are made.
        if ((iw->startupItem = IsStartupItem(iw))) {
            Tags startPri;
            startPri(LAYOUT_AddChild, b.Integer(23, 4, -128, 127));
            second(LAYOUT_AddChild, b.Keep(44, b.Row(startPri)))(CHILD_Label, b.Label(Text(48)));
            Tags wait;
            wait(LAYOUT_AddChild, b.Check(27, 17))(LAYOUT_AddChild, b.Integer(26, 4, 0, 60))
                (LAYOUT_AddChild, b.Label(Text(60)));
            second(LAYOUT_AddChild, b.Keep(45, b.Row(wait)))(CHILD_Label, b.Label(Text(49)));
        }
    } else if (drawer) {
        second(LAYOUT_AddChild, ViewOptions(b));
    }
    Object *page2 = b.Keep(36, b.Column(second));
    // The pages are added in the order of the tab labels, numbered 0 and 1. PAGE_Current and
    // CLICKTAB_Current must be given the same start value, or the marked tab and the visible page
    // would differ.
    Object *pages = b.Keep(32, Make(c.ilayout->GetPageClass(), Tags()(PAGE_Add, page1)(PAGE_Add, page2)
                                                             (PAGE_Current, Switch(ArgIconFirst) ? 1 : 0)));
    Object *tabs = b.Keep(31, Make(c.clicktab, Tags()(GA_ID, 31)(GA_RelVerify, TRUE)(CLICKTAB_Labels, iw->tabLabels)
                                                  (CLICKTAB_PageGroup, pages)
                                                  (CLICKTAB_Current, Switch(ArgIconFirst) ? 1 : 0)));
    Tags right;
    right(LAYOUT_AddChild, tabs)(CHILD_WeightedHeight, 0)(LAYOUT_AddChild, pages);
    Tags top;
    top(LAYOUT_AddChild, IconRow(b, true))(CHILD_WeightedWidth, 25)(LAYOUT_AddChild, b.Column(right));
    return b.Row(top);
}

} // namespace

// Gives the box in the screen's own coordinates. A screen moved up has a negative edge: TopEdge
// -100 gives Top 100, the first visible line. An edge of zero or more gives 0.
IBox ZoomBox(Screen *screen) {
    // The part of the screen the display shows: the view port's clip, else the screen.
    LONG width = screen->Width, height = screen->Height;
    if (auto *vpe = reinterpret_cast<ViewPortExtra *>(IGraphics->GfxLookUp(&screen->ViewPort))) {
        const Rectangle &clip = vpe->DisplayClip;
        // An inverted clip is ignored. The bounds are inclusive, so 0 to 1279 is 1280 wide, and
        // the screen's own size is the upper limit.
        if (clip.MaxX >= clip.MinX && clip.MaxY >= clip.MinY) {
            width = std::min<LONG>(clip.MaxX - clip.MinX + 1, screen->Width);
            height = std::min<LONG>(clip.MaxY - clip.MinY + 1, screen->Height);
        }
    }
    IBox box{WORD(screen->LeftEdge > 0 ? 0 : -screen->LeftEdge), WORD(screen->TopEdge > 0 ? 0 : -screen->TopEdge),
             WORD(width), WORD(height)};
    // With BarHeight 15, a box of 600 lines starts at 16 and shrinks to 584, so its bottom edge
    // stays put. A Top above 0 means the bar is already scrolled out of view.
    if (box.Top == 0) {
        // Below the screen's title bar.
        box.Top = WORD(screen->BarHeight + 1);
        box.Height = WORD(box.Height - box.Top);
    }
    return box;
}

namespace {

// A size scaled by a percentage, held within what a gadget's size can be.
LONG ScaledSize(LONG size, LONG percent) {
    // Multiplied in 64 bits so that a large percentage cannot overflow. 300 at 150 gives 450;
    // 20000 at 200 gives 40000, which is held at 32767, the most a WORD can carry.
    const int64_t scaled = int64_t(size) * percent / 100;
    return LONG(scaled > 0x7FFF ? 0x7FFF : scaled);
}

} // namespace

// SCALELAYOUTX/Y scale the top block's least size by a percentage: measured as the window
// will measure it (in the screen's font, with the texts filled in), so it runs once the
// window is filled, before it opens.
void ScaleTopBlock(InfoWindow *iw) {
    const LONG sx = NumberOption(ArgScaleLayoutX, 0), sy = NumberOption(ArgScaleLayoutY, 0);
    Object *root = iw->gadgets[33];
    if ((sx <= 0 && sy <= 0) || !iw->topBlock || !root) return;
    // GM_DOMAIN asks the block for its least size without laying it out.
    gpDomain msg{GM_DOMAIN, nullptr, &iw->screen->RastPort, GDOMAIN_MINIMUM, {0, 0, 0, 0}, nullptr};
    IIntuition->DoMethodA(iw->topBlock, reinterpret_cast<Msg>(&msg));
    Tags change;
    change(LAYOUT_ModifyChild, iw->topBlock);
    if (sx > 0) change(CHILD_MinWidth, ScaledSize(msg.gpd_Domain.Width, sx));
    if (sy > 0) change(CHILD_MinHeight, ScaledSize(msg.gpd_Domain.Height, sy));
    IIntuition->SetAttrsA(root, const_cast<TagItem *>(change.list()));
}

// Runs in a fixed order: classes, port and draw info, menus, label lists, the layout for the
// icon's kind, then the window object, which is returned unopened. The object is not stored here;
// FreeWindowParts disposes of it only through iw->windowObject. A null result leaves earlier parts
// in iw for FreeWindowParts.
Object *BuildWindow(InfoWindow *iw) {
    if (!OpenClasses(iw)) return nullptr;
    // A port from an earlier build is used again, since FreeWindowParts leaves it alone.
    if (!iw->appPort && !(iw->appPort = IExec->CreateMsgPort())) return nullptr;
    if (!iw->drawInfo && !(iw->drawInfo = IIntuition->GetScreenDrawInfo(iw->screen))) return nullptr;
    if (!BuildMenus(iw)) return nullptr;
    for (Object *&g : iw->gadgets) g = nullptr;
    Builder b{iw, iw->classes};
    iw->showLabels = NewLabelList(iw, false, {Text(131), Text(132), Text(133)});
    iw->viewLabels = NewLabelList(iw, false, {Text(131), Text(134), Text(135), Text(136), Text(137), Text(138)});
    iw->infoFilesLabels = NewLabelList(iw, false, {Text(131), Text(143), Text(144)});
    iw->sortLabels = NewLabelList(iw, false, {Text(131), Text(141), Text(142)});
    iw->previewLabels = NewLabelList(iw, false, {Text(131), Text(146), Text(147)});
    const UBYTE type = iw->diskObject->do_Type;
    Object *top;
    iw->volumeRoot = FALSE;
    if (type == WBDISK) {
        // A disk icon stands for the volume itself only if its lock has no parent and no name goes
        // with it. UnLock accepts the zero that ParentDir gives at the root.
        BPTR parent = IDOS->ParentDir(iw->lock);
        iw->volumeRoot = !parent && !iw->name[0];
        IDOS->UnLock(parent);
        top = iw->volumeRoot ? VolumeLayout(b) : DiskDrawerLayout(b);
    } else {
        top = FileLayout(b, type);
    }
    if (!top) return nullptr;
    Tags root;
    root(LAYOUT_AddChild, top);
    iw->topBlock = top;  // scaled by SCALELAYOUTX/Y once filled (ScaleTopBlock)
    root(LAYOUT_AddChild, ButtonRow(b))(CHILD_WeightedHeight, 0);
    Object *rootLayout = b.Column(root);
    // The two disk layouts have put their main column in slot 33 already; FileLayout has not, so
    // there the root layout takes it.
    if (!iw->gadgets[33]) iw->gadgets[33] = rootLayout;
    if (!rootLayout) return nullptr;
    // The hook is part of iw, so it lives as long as the window needs it, and its data field leads
    // WindowInputHook back to iw.
    iw->inputHook = Hook{{nullptr, nullptr}, WindowInputHook, nullptr, iw};
    const IBox zoom = ZoomBox(iw->screen);
    iw->zoom[0] = zoom.Left;
    iw->zoom[1] = zoom.Top;
    iw->zoom[2] = zoom.Width;
    iw->zoom[3] = zoom.Height;
    CONST_STRPTR winpos = Option(ArgWinPos);
    // An unknown or absent WINPOS value means the top left corner.
    ULONG position = WPOS_TOPLEFT;
    if (winpos && IUtility->Stricmp(winpos, "MOUSE") == 0) position = WPOS_CENTERMOUSE;
    else if (winpos && IUtility->Stricmp(winpos, "CENTER") == 0) position = WPOS_CENTERSCREEN;
    return Make(iw->classes.window,
                Tags()(WA_Title, iw->path)(WA_CustomScreen, iw->screen)(WA_DragBar, TRUE)(WA_DepthGadget, TRUE)
                    (WA_SizeGadget, TRUE)(WA_CloseGadget, TRUE)(WA_Zoom, iw->zoom)(WA_Activate, TRUE)(WA_SizeBBottom, Switch(ArgSizeBBottom))
                    (WA_IDCMP, IDCMP_RAWKEY | IDCMP_INTUITICKS | IDCMP_NEWSIZE | IDCMP_MOUSEBUTTONS |
                                   IDCMP_CHANGEWINDOW | (type == WBDISK ? IDCMP_DISKINSERTED | IDCMP_DISKREMOVED : 0))
                    (WINDOW_IDCMPHook, &iw->inputHook)
                    (WINDOW_IDCMPHookBits, IDCMP_MOUSEBUTTONS | IDCMP_RAWKEY | IDCMP_DISKINSERTED | IDCMP_DISKREMOVED |
                                               IDCMP_INTUITICKS | IDCMP_IDCMPUPDATE | IDCMP_CHANGEWINDOW)
                    (WINDOW_Position, position)
                    (WINDOW_MenuStrip, iw->menuStrip)(WINDOW_Layout, rootLayout));
}

// Takes the window apart from users to providers: the window object and its gadgets first, then
// the menus, label lists and draw info they refer to, the editor class, and the class libraries
// last. Pointers are cleared on the way, so it also serves after a failed BuildWindow or a second
// time. The screen must still be there for FreeScreenDrawInfo.
void FreeWindowParts(InfoWindow *iw) {
    if (iw->windowObject) IIntuition->DisposeObject(iw->windowObject);
    iw->windowObject = nullptr;
    iw->window = nullptr;
    for (Object *&g : iw->gadgets) g = nullptr;
    if (iw->menuStrip) IGadTools->FreeMenus(iw->menuStrip);
    if (iw->visualInfo) IGadTools->FreeVisualInfo(iw->visualInfo);
    iw->menuStrip = nullptr;
    iw->visualInfo = nullptr;
    // The nodes go back through the clicktab and chooser interfaces, so this has to come before
    // CloseClasses.
    FreeLabelList(iw, iw->tabLabels, true);
    for (List **l : {&iw->startFromLabels, &iw->toolLabels, &iw->showLabels, &iw->viewLabels, &iw->infoFilesLabels,
                     &iw->sortLabels, &iw->previewLabels})
        FreeLabelList(iw, *l, false);
    if (iw->drawInfo) IIntuition->FreeScreenDrawInfo(iw->screen, iw->drawInfo);
    iw->drawInfo = nullptr;
    // A class can be freed only when no object of it is left and while its superclass is still
    // open, which fixes its place between DisposeObject and CloseClasses.
    if (iw->toolTypesEditorClass) IIntuition->FreeClass(iw->toolTypesEditorClass);
    iw->toolTypesEditorClass = nullptr;
    CloseClasses(iw);
}

} // namespace iconinfo
