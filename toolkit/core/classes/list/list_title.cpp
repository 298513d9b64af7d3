// The List's title row: a group of one title button per column of the format and a filler
// at the right end. Its layout is the List's column geometry; the user resizes columns by
// dragging the separators, reorders them by dragging titles and hides, shows and resets
// them from the context menu.
#include "classes/list/list.h"
#include <kel/kellocale.h>
#include <tavro/library_interface.h>
#include <proto/utility.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/area.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/application.h>
#include <kel/ids/notify.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/window.h>

using namespace kel::list;

// InitTitleClasses sets both pointers and has to run first: TG finds the instance data through
// cl_titlegroup, and SetFormat makes its buttons from cl_titlebutton.
KEL_CustomClass *kel::list::cl_titlegroup, *kel::list::cl_titlebutton;

namespace {

// Private tags by which SetFormat tells a new button its place in the format and how many columns
// there are. ButtonNew takes 0 and 1 when they are absent.
constexpr ULONG kColumnIndexTag = 0x759162ff, kColumnCountTag = 0x759162fe;
constexpr LONG kFormatSize = 1024;
constexpr UWORD kSelectDown = 0x68;

// Instance data of the title group. The object pointers in it are only remembered: separator and
// filler are members of the group, and the menu is handed to another object in ContextMenuAdd.
struct TitlegroupData {
    // Positions among the group's children, -1 for none. dragOrigin is where the dragged title
    // stood at the start, so that DragFinish can put it back.
    LONG dragTarget, dragOrigin;
    KEL_EventHandlerNode handler;
    LONG pressX;
    LONG resizeStartWidth; // 0: not resizing
    // The column whose right edge is under the mouse or being dragged. SetFormat can dispose of
    // that button, so a mouse move looks it up in the group again before using it.
    Object *separator;
    Object *filler;
    LONG minimumIsSum, widthBounded;
    Object *contextMenu;
    WORD titleShown;
    ULONG pressSeconds, pressMicros;
    // SetFormat cuts this text into pieces at its commas, and GetFormat later writes the whole
    // format into it afresh. Between the two it doesn't hold a readable format.
    char format[kFormatSize];
};

TitlegroupData *TG(Object *obj) { return static_cast<TitlegroupData *>(INST_DATA(cl_titlegroup->kcc_Class, obj)); }
// The column record of a button, or null for the filler. ButtonNew stores it only after the column
// has been parsed, so a null check on this is how the code tells columns from the filler.
KEL_ListColumn *Record(Object *button) { return reinterpret_cast<KEL_ListColumn *>(KEL_NOTIFYDATA(button)->nd_UserData); }
ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

// The List above an object: the first that answers the entry count.
Object *ListAbove(Object *obj) {
    // The search starts at the object itself and goes up through its parents. It relies on GetAttr
    // succeeding only where the attribute is known; the count it fetches is not used.
    for (Object *o = obj; o; o = kel::area::Parent(o)) {
        ULONG count = 0;
        if (IIntuition->GetAttr(KELA_List_Entries, o, &count)) return o;
    }
    return nullptr;
}

void ColumnsChanged(Object *titles) {
    if (Object *list = ListAbove(titles)) kel::DoMethod(list, KELM_List_ColumnsChanged);
}

// ---- title buttons ----

ULONG ButtonNew(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    // The button keeps a copy of its title, which the List compares with the next one.
    Object *made = mmDoSuperNew(cl, obj, KELA_Text_FitMaxHeight, 0, KELA_Text_Copy, TRUE, TAG_MORE, ULONG(tags));
    // Nothing has been set up in the record yet, so a failed superclass call needs no cleaning up
    // here.
    if (!made) return 0;
    auto *c = static_cast<KEL_ListColumn *>(INST_DATA(cl, made));
    const auto *part = reinterpret_cast<CONST_STRPTR>(IUtility->GetTagData(KELA_List_Format, 0, tags));
    const ULONG title = IUtility->GetTagData(KELA_List_Title, 0, tags);
    c->lc_Title = title;
    // A button made without a format piece is the filler. It gets a width range of 0 to 10000 and
    // no user data, which keeps it out of every loop that asks for a column record.
    if (!part) {
        c->lc_MinPixels = 0;
        c->lc_MaxPixels = 10000;
        IIntuition->SetAttrs(made, KELA_Area_HorizWeight, 0, TAG_DONE);
        return ULONG(made);
    }
    const LONG index = LONG(IUtility->GetTagData(kColumnIndexTag, 0, tags)),
               count = LONG(IUtility->GetTagData(kColumnCountTag, 1, tags));
    // If the piece can't be parsed, the half-made button is disposed of through this class's own
    // dispatcher, so that lc_Args is freed as well if it was set. SetFormat then gets null and
    // leaves the column out.
    if (!ParseColumn(part, index, count, title, c)) {
        ULONG dispose = OM_DISPOSE;
        IIntuition->ICoerceMethodA(cl, made, reinterpret_cast<Msg>(&dispose));
        return 0;
    }
    KEL_NOTIFYDATA(made)->nd_UserData = ULONG(c);
    // The button is given a text equal to lc_PreparseCopy whichever pointer is passed, since the
    // original is kept only when both read the same. Without a preparse text the attribute is
    // null.
    CONST_STRPTR preparse = c->lc_Preparse;
    if (preparse && std::strcmp(preparse, c->lc_PreparseCopy) != 0) preparse = c->lc_PreparseCopy;
    IIntuition->SetAttrs(made, KELA_Area_Draggable, 1, KELA_Area_InputMode, 1, KELA_Text_FitMinWidth, 0,
                         KELA_Text_PreParse, ULONG(preparse), KELA_Area_HorizWeight, ULONG(c->lc_Weight), TAG_DONE);
    // The end of a press on the title reports the column to the List.
    kel::DoMethod(made, KELM_Notify_Notify, KELA_Area_Pressed, 0, KELV_Dest_GreatGrandparent, 3, KELM_Notify_Set,
                  KELA_List_TitleClick, ULONG(c->lc_Column));
    return ULONG(made);
}

// The superclass fills in its own limits first, and the widths are then replaced. The order of the
// cases is the precedence: filler, hidden, width set by the user, and last the widths from the
// format. Hidden comes before the user width, so a hidden column keeps that width for when it is
// shown again.
void ButtonMinMax(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_MinMax &mm = a->mad_MinMax;
    auto *c = static_cast<KEL_ListColumn *>(INST_DATA(cl, obj));
    if (!Record(obj)) {
        mm.MinWidth = 0;
        mm.MaxWidth = 10000;
    } else if (c->lc_Hidden) {
        mm.MinWidth = mm.MaxWidth = 0;
    } else if (c->lc_UserWidth) {
        mm.MinWidth = mm.MaxWidth = WORD(c->lc_UserWidth);
    } else {
        // The first 4 pixels of the delta add nothing and only the rest widens the column. With a
        // delta of 10, a frame and padding of 4 and lc_MinPixels of 50, the minimum is 50 + 4 + 6
        // = 60.
        const LONG f = a->mad_SubWidth, delta = c->lc_Delta > 3 ? c->lc_Delta - 4 : 0;
        const LONG wider = c->lc_MinPixels > c->lc_MaxPixels ? c->lc_MinPixels : c->lc_MaxPixels;
        mm.MinWidth = WORD(c->lc_ExtraMin ? c->lc_ExtraMin : c->lc_MinPixels + f + delta);
        // lc_ExtraMax acts as a switch here: when it is nonzero the column may grow to 10000,
        // whatever the value is. Place sets it to hand the filler's spare room to a column.
        mm.MaxWidth = WORD(c->lc_ExtraMax ? 10000 : wider + f + delta);
        // An lc_ExtraMin may exceed the maximum worked out from the pixels, and a range with its
        // ends crossed must not reach the layout.
        if (mm.MaxWidth < mm.MinWidth) mm.MaxWidth = mm.MinWidth;
    }
    mm.DefWidth = mm.MinWidth;
    // Without a title the buttons stay in the layout with no height, so the group still yields the
    // column geometry while nothing of it is seen.
    if (c->lc_Title == 0) mm.MinHeight = mm.MaxHeight = mm.DefHeight = 0;
}

ULONG TitlebuttonDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return ButtonNew(cl, obj, msg);
    case OM_DISPOSE: {
        auto *c = static_cast<KEL_ListColumn *>(INST_DATA(cl, obj));
        // The parsed arguments belong to the button and are freed before the superclass disposes
        // of the object, as the instance data is gone after that.
        if (c->lc_Args) KELP_FreeArgs(c->lc_Args);
        c->lc_Args = nullptr;
        break;
    }
    case KELM_Area_Setup:
        IIntuition->SetAttrs(obj, KELA_Area_Frame, 6, TAG_DONE);
        break;
    case KELM_Area_AskMinMax: ButtonMinMax(cl, obj, msg); return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

// ---- the title group ----

ULONG GroupNew(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *made = mmDoSuperNew(cl, obj, KELA_Area_VertWeight, 0, KELA_Group_Horiz, 1, KELA_Group_Spacing, 0,
                                KELA_Area_DropTarget, 1, KELA_Area_ContextMenu, 1, KELA_Area_Background, 51, TAG_MORE,
                                ULONG(tags));
    if (made) {
        TitlegroupData *t = TG(made);
        t->dragTarget = t->dragOrigin = -1;
    }
    return ULONG(made);
}

ULONG SetFormat(Object *obj, KEL_ListData *l) {
    TitlegroupData *t = TG(obj);
    // Either List setting makes the group ask for the full width of its columns, but only
    // ld_AdjustWidth also keeps a maximum. KELM_Area_AskMinMax reads both flags.
    t->minimumIsSum = l->ld_AutoColumnWidth ? 1 : l->ld_AdjustWidth != 0;
    t->widthBounded = l->ld_AdjustWidth != 0;
    t->titleShown = l->ld_Title != 0;
    std::strncpy(t->format, l->ld_Format ? l->ld_Format : "", kFormatSize - 1);
    // strncpy writes no terminator when the text fills the buffer, so a format is cut at 1023
    // characters and closed here.
    t->format[kFormatSize - 1] = 0;
    // The whole exchange of children happens between InitChange and ExitChange. The old buttons
    // are removed and disposed of first, so column records fetched before this call are no longer
    // valid.
    kel::DoMethod(obj, KELM_Group_InitChange);
    while (auto *child = reinterpret_cast<Object *>(kel::DoMethod(obj, OM_REMMEMBER, ULONG(-1)))) KEL_DisposeObject(child);
    // One column more than there are commas: "C=0,C=2" gives 2, and an empty format still gives 1,
    // so the List gets a column even without a format.
    LONG count = 1;
    for (const char *p = t->format; *p; p++) count += *p == ',';
    char *part = t->format;
    for (LONG index = 0; index < count; index++) {
        char *comma = std::strchr(part, ',');
        if (comma) *comma = 0;
        Object *button = static_cast<Object *>(IIntuition->NewObject(
            cl_titlebutton->kcc_Class, nullptr, KELA_List_Format, ULONG(part), KELA_List_Title, l->ld_Title,
            kColumnIndexTag, ULONG(index), kColumnCountTag, ULONG(count), TAG_DONE));
        // A button that couldn't be made is skipped, while the others keep the index and count
        // they have in the format.
        if (button) kel::DoMethod(obj, OM_ADDMEMBER, ULONG(button));
        if (comma) part = comma + 1;
    }
    // Leaving out KELA_List_Format is what makes this one the filler. It is added last, so column
    // positions are the same whether or not the filler is counted.
    t->filler = static_cast<Object *>(IIntuition->NewObject(cl_titlebutton->kcc_Class, nullptr, KELA_List_Title,
                                                            l->ld_Title, KELA_Area_InnerLeft, 0, KELA_Area_InnerRight,
                                                            0, TAG_DONE));
    if (t->filler) kel::DoMethod(obj, OM_ADDMEMBER, ULONG(t->filler));
    kel::DoMethod(obj, KELM_Group_ExitChange);
    return 0;
}

// Sets or clears the flag on the group and its direct children together. Place needs them to agree
// while it lays out and again afterwards.
void EachChildSetInVirtual(Object *obj, bool set) {
    auto mark = [&](Object *o) {
        if (set) KEL_AREADATA(o)->mad_Flags |= KELADF_INVIRTUALGROUP;
        else KEL_AREADATA(o)->mad_Flags &= ~ULONG(KELADF_INVIRTUALGROUP);
    };
    mark(obj);
    kel::group::ForEachChild(obj, mark);
}

// Lays out the titles in the given box and copies the resulting positions into the column records,
// which the List's hit test reads. The fifth argument, h, takes no part in the layout; it is only
// added to the recorded horizontal positions.
ULONG Place(Object *obj, Msg msg) {
    TitlegroupData *t = TG(obj);
    const LONG left = LONG(Word(msg, 1)), top = LONG(Word(msg, 2)), width = LONG(Word(msg, 3)),
               height = LONG(Word(msg, 4)), h = LONG(Word(msg, 5));
    // Widening from an earlier placement is forgotten first. Otherwise a column that once took
    // spare room would keep its large maximum when the List gets narrower.
    kel::group::ForEachChild(obj, [](Object *b) {
        if (KEL_ListColumn *c = Record(b)) c->lc_ExtraMin = c->lc_ExtraMax = 0;
    });
    const bool inVirtual = KEL_AREADATA(obj)->mad_Flags & KELADF_INVIRTUALGROUP;
    if (inVirtual) EachChildSetInVirtual(obj, false);
    BOOL laid = FALSE;
    // Each round lays out and, if the filler came out wider than its minimum, frees one more
    // column to grow. A column qualifies if its maximum percentage is -2, it has no user width and
    // it hasn't been freed yet. It ends when no room or no such column is left, and after ten
    // rounds at the latest.
    for (int round = 0; round < 10; round++) {
        // The layout is redone on a hidden group, and the limits are asked for again because
        // ButtonMinMax answers differently once lc_ExtraMax has changed.
        KEL_Hide(obj);
        KELP_AskMinMax(obj);
        laid = KEL_LayoutObj(obj, left, top, width, height, 0);
        KEL_Show(obj);
        if (!t->filler || !(KEL_AREADATA(t->filler)->mad_Flags & KELADF_SHOWN)) break;
        const LONG spare = KEL_AREADATA(t->filler)->mad_Width - KEL_AREADATA(t->filler)->mad_MinMax.MinWidth;
        if (spare <= 0) break;
        KEL_ListColumn *grow = nullptr;
        kel::group::ForEachChild(obj, [&](Object *b) {
            KEL_ListColumn *c = Record(b);
            if (c && !grow && c->lc_MaxPercent == -2 && c->lc_ExtraMax == 0 && c->lc_UserWidth == 0) grow = c;
        });
        if (!grow) break;
        grow->lc_ExtraMax = spare;
    }
    kel::group::ForEachChild(obj, [&](Object *b) {
        KEL_ListColumn *c = Record(b);
        if (!c) return;
        const KEL_AreaData *a = KEL_AREADATA(b);
        // Both right edges are inclusive. With h 0, a button at 10 that is 80 wide, with 4 pixels
        // added at the left and 8 taken in all, gives 10 to 89 outside and 14 to 85 inside, an
        // inner width of 72.
        c->lc_Left = a->mad_Left + h;
        c->lc_Width = a->mad_Width;
        c->lc_Right = h - 1 + a->mad_Left + a->mad_Width;
        c->lc_InnerWidth = a->mad_Width - a->mad_SubWidth;
        c->lc_InnerLeft = a->mad_Left + a->mad_AddLeft + h;
        c->lc_InnerRight = h - 1 + a->mad_Left + a->mad_AddLeft + a->mad_Width - a->mad_SubWidth;
    });
    // The flags were off only for the layout. Once they are back, hiding and showing again lets
    // the children be shown under the restored flags.
    if (inVirtual) {
        EachChildSetInVirtual(obj, true);
        KEL_Hide(obj);
        KEL_Show(obj);
    }
    // A failed layout asks the window to recalculate, but through the application's queue, so that
    // it isn't done from within this placement.
    if (!laid) {
        Object *app = kel::ApplicationOf(obj), *window = kel::area::WindowOf(obj);
        if (app && window) kel::DoMethod(app, KELM_Application_PushMethod, ULONG(window), 1, KELM_Window_Recalc);
    }
    return laid;
}

// Builds the format from the buttons in their present order, so titles moved by dragging come out
// in their new places. The returned text is the group's own buffer and holds until the next
// GetFormat or SetFormat. Widths the user dragged are not part of it.
ULONG GetFormat(Object *obj) {
    TitlegroupData *t = TG(obj);
    char *out = t->format;
    out[0] = 0;
    auto append = [&](const char *fmt, auto value) {
        const size_t used = std::strlen(out);
        // The length is measured again for each piece, and snprintf gets just the room that is
        // left, so a long format is cut short and doesn't run past the buffer.
        if (used < size_t(kFormatSize) - 1) std::snprintf(out + used, kFormatSize - used, fmt, value);
    };
    kel::group::ForEachChild(obj, [&](Object *b) {
        KEL_ListColumn *c = Record(b);
        if (!c) return;
        append("C=%ld", long(c->lc_Column));
        if (c->lc_Preparse) append(" P=\"%s\"", c->lc_Preparse);
        // Values equal to the defaults tested here are left out. A plain column 0 followed by
        // column 2 with a bar reads "C=0,C=2 BAR".
        if (c->lc_Weight != 100) append(" W=%ld", long(c->lc_Weight));
        if (c->lc_MinPercent != -1) append(" MIW=%ld", long(c->lc_MinPercent));
        if (c->lc_MaxPercent != -1) append(" MAW=%ld", long(c->lc_MaxPercent));
        if (c->lc_Delta != 0) append(" DELTA=%ld", long(c->lc_Delta));
        if (c->lc_IsObject) append("%s", " ISOBJECT");
        if (c->lc_Bar) append("%s", " BAR");
        if (c->lc_Hidden) append("%s", " H");
        append("%s", ",");
    });
    // Each column ends with a comma, so the last one is dropped; SetFormat would count it as one
    // more, empty column.
    if (char *comma = std::strrchr(out, ',')) *comma = 0;
    return ULONG(out);
}

// The column button whose right edge is under x, or null.
Object *SeparatorAt(Object *obj, LONG x) {
    Object *found = nullptr;
    kel::group::ForEachChild(obj, [&](Object *b) {
        if (found || !Record(b)) return;
        // The grip is eight pixels wide around the edge: for a column at 10 that is 80 wide, x
        // from 86 to 93 hits. Where the grips of two columns overlap, the one that comes first in
        // the group wins.
        const LONG e = KEL_AREADATA(b)->mad_Left + KEL_AREADATA(b)->mad_Width;
        if (e - 4 <= x && x <= e + 3) found = b;
    });
    return found;
}

bool Inside(Object *obj, LONG x, LONG y) {
    const KEL_AreaData *a = KEL_AREADATA(obj);
    return x >= a->mad_Left && x < a->mad_Left + a->mad_Width && y >= a->mad_Top && y < a->mad_Top + a->mad_Height;
}

ULONG GroupEvent(Object *obj, Msg msg) {
    TitlegroupData *t = TG(obj);
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    if (!im) return 0;
    const LONG x = im->MouseX, y = im->MouseY;
    switch (im->Class) {
    case IDCMP_MOUSEBUTTONS: {
        // Any button event other than the press of the select button ends a running resize. The
        // widths were already applied during the mouse moves, so only a redraw is needed.
        if (im->Code != kSelectDown) {
            if (t->resizeStartWidth) {
                t->resizeStartWidth = 0;
                KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
            }
            return 0;
        }
        Object *sep = Inside(obj, x, y) ? SeparatorAt(obj, x) : nullptr;
        t->separator = sep;
        if (!sep) return 0;
        // A second press on the same separator within the double-click time resets the column.
        const bool again = x == t->pressX && IIntuition->DoubleClick(t->pressSeconds, t->pressMicros, im->Seconds, im->Micros);
        t->pressSeconds = im->Seconds, t->pressMicros = im->Micros;
        if (again) {
            KEL_ListColumn *c = Record(sep);
            // The reset drops the percentages of the format as well as the dragged width. pressX
            // becomes -1 so that a third quick press starts a new resize and doesn't count as
            // another double press.
            c->lc_MinPercent = c->lc_MaxPercent = -1;
            c->lc_UserWidth = 0;
            t->resizeStartWidth = 0;
            t->separator = nullptr;
            t->pressX = -1;
            ColumnsChanged(obj);
            return 1;
        }
        t->pressX = x;
        // The width at the press is the base for every following move, so the new width depends on
        // the total distance and rounding or limits don't add up.
        t->resizeStartWidth = KEL_AREADATA(sep)->mad_Width;
        KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        return 1;
    }
    case IDCMP_MOUSEMOVE: {
        // The remembered button may have been removed since the last event, for instance by a new
        // format. Its record is only touched after the group has confirmed that it still contains
        // the button.
        if (t->separator && !kel::DoMethod(obj, KELM_Notify_FindObject, ULONG(t->separator))) {
            t->resizeStartWidth = 0;
            t->separator = nullptr;
            KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        }
        if (t->resizeStartWidth) {
            // Pressed at 100 on a column 80 wide, a move to 130 gives 110. A move to 20 gives 0,
            // which hides the column and stores 10, the width it has when shown again. Hiding is
            // decided anew on each move, so dragging back during the same resize brings the column
            // back.
            LONG w = x - t->pressX + t->resizeStartWidth;
            KEL_ListColumn *resized = Record(t->separator);
            resized->lc_Hidden = w <= 9;
            if (w <= 9) w = 10;
            resized->lc_UserWidth = w;
            // The other columns are fixed at the width they have now, so that the layout doesn't
            // share out the change among them. Hidden ones have width 0, which leaves them without
            // a user width.
            kel::group::ForEachChild(obj, [&](Object *b) {
                KEL_ListColumn *c = Record(b);
                if (c && c != resized) c->lc_UserWidth = KEL_AREADATA(b)->mad_Width;
            });
            ColumnsChanged(obj);
            return 1;
        }
        // With no resize running, this only tracks which separator the mouse is over, and it
        // redraws just when that changes.
        Object *sep = Inside(obj, x, y) ? SeparatorAt(obj, x) : nullptr;
        if (sep == t->separator) return 0;
        t->separator = sep;
        t->resizeStartWidth = 0;
        KEL_Redraw(obj, KELADF_DRAWCOMPLETE | KELADF_DRAWACTIVITY | KELADF_DRAWUPDATE);
        return 1;
    }
    case IDCMP_INACTIVEWINDOW: t->separator = nullptr; return 0;
    }
    return 0;
}

// Counts all children, the filler included, as KELM_Group_MoveMember is given this position. The
// result is -1 if the object isn't in the group.
LONG IndexOf(Object *obj, Object *child) {
    LONG index = 0, found = -1;
    kel::group::ForEachChild(obj, [&](Object *c) {
        if (c == child) found = index;
        index++;
    });
    return found;
}

void MoveTo(Object *obj, Object *child, LONG index) {
    kel::DoMethod(obj, KELM_Group_InitChange);
    kel::DoMethod(obj, KELM_Group_MoveMember, ULONG(child), ULONG(index));
    kel::DoMethod(obj, KELM_Group_ExitChange);
}

// Called in two ways: without the update word it only works out a target and answers 3 if that is
// new, and with it the title is actually moved to the stored target. Titles therefore move during
// the drag, before any drop.
ULONG DragReport(Object *obj, Msg msg) {
    TitlegroupData *t = TG(obj);
    auto *dragged = reinterpret_cast<Object *>(Word(msg, 1));
    const LONG x = LONG(Word(msg, 2));
    if (Word(msg, 4)) {
        MoveTo(obj, dragged, t->dragTarget);
        return 2;
    }
    LONG index = 0, target = -1, own = -1;
    kel::group::ForEachChild(obj, [&](Object *b) {
        if (!Record(b)) return;
        if (b == dragged) own = index;
        const KEL_AreaData *a = KEL_AREADATA(b);
        // The target is the first other column whose middle lies right of the mouse. With A, B and
        // C each 100 wide from 0, dragging A to 170 passes B's middle at 150 but not C's at 250,
        // so the target is 2.
        if (b != dragged && target < 0 && a->mad_Left + a->mad_Width / 2 > x) target = index;
        index++;
    });
    if (target < 0) target = index;
    // Taking the dragged title out shifts those behind it one place down, so a target beyond its
    // own place is lowered: the 2 for A becomes 1, giving B, A, C.
    if (target > own) target--;
    if (target == own || target == t->dragTarget) return 2;
    t->dragTarget = target;
    return 3;
}

ULONG ContextMenuAdd(KELP_Class *cl, Object *obj, Msg msg) {
    TitlegroupData *t = TG(obj);
    tavro::LibraryInterface<KELLocaleIFace> locale(KELLOCALENAME, KELLOCALE_VERSION);
    // The locale's texts live only while it is open: the menu and its items copy theirs.
    Object *menu = locale ? KEL_NewObject("Menu.kel", KELA_Menu_CopyStrings, TRUE, KELA_Menu_Title,
                                          ULONG(locale->KELL_GetString(636)), TAG_DONE)
                          : nullptr;
    // Kept so that ContextMenuChoice can tell this menu's items from those of others.
    t->contextMenu = menu;
    // The menu is only made when the locale opened, so past this line the locale can be used
    // without another check.
    if (!menu) return kel::DoSuper(cl, obj, msg);
    auto item = [&](ULONG userData, CONST_STRPTR title, bool checkable, bool checked) {
        Object *i = checkable ? KEL_NewObject("Menuitem.kel", KELA_Notify_UserData, userData, KELA_Menuitem_Title,
                                              ULONG(title), KELA_Menuitem_Checkable, 1, KELA_Menuitem_Toggles, 1,
                                              KELA_Menuitem_Checked, checked, TAG_DONE)
                              : KEL_NewObject("Menuitem.kel", KELA_Menuitem_CopyStrings, TRUE, KELA_Notify_UserData,
                                              userData, KELA_Menuitem_Title, ULONG(title), TAG_DONE);
        if (i) kel::DoMethod(menu, OM_ADDMEMBER, ULONG(i));
    };
    kel::group::ForEachChild(obj, [&](Object *b) {
        KEL_ListColumn *c = Record(b);
        if (!c) return;
        char name[32] = "";
        CONST_STRPTR text = nullptr;
        IIntuition->GetAttr(KELA_Text_Contents, b, reinterpret_cast<ULONG *>(&text));
        // A text that starts with two escape characters is taken over as it is, up to 31
        // characters. Others go through the loop below, which drops the control sequences.
        if (text && text[0] == 0x1b && text[1] == 0x1b) {
            std::strncpy(name, text, 31);
        } else if (text) {
            size_t n = 0;
            for (const char *p = text; *p && n < 31;) {
                if (*p == 0x1b) {
                    if (!p[1]) break;
                    // These three sequences run up to a closing bracket, and all others are taken
                    // as two characters long. An unfinished sequence ends the name with what has
                    // been gathered so far.
                    if (p[1] == 'I' || p[1] == 'O' || p[1] == 'P') {
                        const char *close = std::strchr(p, ']');
                        if (!close) break;
                        p = close + 1;
                    } else {
                        p += 2;
                    }
                    continue;
                }
                if (n == 0 && (*p == ' ' || *p == '\t')) {
                    p++;
                    continue;
                }
                name[n++] = *p++;
            }
            name[n] = 0;
        }
        // An empty title, or one made only of sequences and blanks, gets a name built from the
        // column number.
        if (!name[0]) std::snprintf(name, sizeof name, reinterpret_cast<const char *>(locale->KELL_GetString(637)),
                                    long(c->lc_Column));
        item(ULONG(b), name, true, KEL_AREADATA(b)->mad_Width > 0);
    });
    item(0, reinterpret_cast<CONST_STRPTR>(-1), false, false);
    // The user data 1 and 2 are the commands ContextMenuChoice tests for. Column items carry the
    // address of their button instead.
    item(1, locale->KELL_GetString(638), false, false);
    item(2, locale->KELL_GetString(639), false, false);
    kel::DoMethod(reinterpret_cast<Object *>(Word(msg, 1)), OM_ADDMEMBER, ULONG(menu));
    return kel::DoSuper(cl, obj, msg);
}

ULONG ContextMenuChoice(KELP_Class *cl, Object *obj, Msg msg) {
    TitlegroupData *t = TG(obj);
    auto *item = reinterpret_cast<Object *>(Word(msg, 1));
    if (!t->contextMenu || !item || !kel::DoMethod(t->contextMenu, KELM_Notify_FindObject, ULONG(item)))
        return kel::DoSuper(cl, obj, msg);
    const ULONG choice = KEL_NOTIFYDATA(item)->nd_UserData;
    bool changed = false, done = false;
    kel::group::ForEachChild(obj, [&](Object *b) {
        KEL_ListColumn *c = Record(b);
        if (!c || done) return;
        if (choice == 2) {
            changed |= c->lc_UserWidth != 0;
            c->lc_UserWidth = 0;
        } else if (choice == 1) {
            changed |= c->lc_Hidden != 0;
            c->lc_Hidden = 0;
        } else if (choice == ULONG(b)) {
            // The toggle goes by the width on screen, not by lc_Hidden, in line with the test that
            // sets the item's check mark.
            c->lc_Hidden = KEL_AREADATA(b)->mad_Width > 0;
            changed = done = true;
        }
    });
    if (changed) {
        if (Object *list = ListAbove(obj)) {
            // The columns may now need less width than before, so the view goes back to the left
            // edge. NoNotify keeps this from being announced as a change.
            IIntuition->SetAttrs(list, KELA_Notify_NoNotify, 1, KELA_List_LeftPixel, 0, TAG_DONE);
            kel::DoMethod(list, KELM_List_ColumnsChanged);
        }
    }
    t->contextMenu = nullptr;
    return 0;
}

ULONG TitlegroupDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return GroupNew(cl, obj, msg);
    case KELM_Area_Setup: {
        TitlegroupData *t = TG(obj);
        t->handler.ehn_Priority = 1;
        t->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
        t->handler.ehn_Object = obj;
        t->handler.ehn_Class = cl;
        t->handler.ehn_Events = IDCMP_MOUSEMOVE | IDCMP_MOUSEBUTTONS | IDCMP_INACTIVEWINDOW;
        auto *ri = reinterpret_cast<KEL_RenderInfo *>(Word(msg, 1));
        // The handler node is part of the instance data, so it must leave the window again before
        // the object goes. KELM_Area_Cleanup does that, before the superclass cleans up.
        if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, ULONG(&t->handler));
        return kel::DoSuper(cl, obj, msg);
    }
    case KELM_Area_Cleanup:
        if (Object *window = kel::area::WindowOf(obj))
            kel::DoMethod(window, KELM_Window_RemEventHandler, ULONG(&TG(obj)->handler));
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_AskMinMax: {
        kel::DoSuper(cl, obj, msg);
        TitlegroupData *t = TG(obj);
        KEL_MinMax &mm = KEL_AREADATA(obj)->mad_MinMax;
        if (!t->minimumIsSum) mm.MinWidth = WORD(mm.MinWidth + 40);
        if (!t->widthBounded) mm.MaxWidth = 10000;
        // New limits mean the columns may be about to move, so a separator that is only hovered
        // over is forgotten. During a resize it is kept, as each move brings a new layout.
        if (!t->resizeStartWidth) t->separator = nullptr;
        mm.MinHeight = mm.DefHeight;
        mm.MinWidth = WORD(mm.MinWidth - 8);
        if (!t->titleShown && t->minimumIsSum)
            kel::group::ForEachChild(obj, [&](Object *b) { mm.MinWidth = WORD(mm.MinWidth + KEL_AREADATA(b)->mad_MinMax.MinWidth); });
        // Taking off the 8 pixels can make the minimum negative. It is brought back to 0 before
        // the default width is raised to it.
        if (mm.MinWidth < 0) mm.MinWidth = 0;
        if (mm.DefWidth < mm.MinWidth) mm.DefWidth = mm.MinWidth;
        return 0;
    }
    case KELM_Area_HandleEvent: return GroupEvent(obj, msg);
    case KELM_Titlegroup_Place: return Place(obj, msg);
    case KELM_Titlegroup_SetFormat: return SetFormat(obj, reinterpret_cast<KEL_ListData *>(Word(msg, 1)));
    case KELM_Titlegroup_GetFormat: return GetFormat(obj);
    case KELM_Area_DragQuery: {
        auto *o = reinterpret_cast<Object *>(Word(msg, 1));
        // Only this group's own column titles are accepted; the filler has no record and drags
        // from elsewhere have another parent.
        return o && kel::area::Parent(o) == obj && Record(o);
    }
    case KELM_Area_DragBegin: {
        auto *o = reinterpret_cast<Object *>(Word(msg, 1));
        TG(obj)->dragOrigin = IndexOf(obj, o);
        TG(obj)->dragTarget = -1;
        IIntuition->SetAttrs(o, KELA_Area_Selected, 1, TAG_DONE);
        return 0;
    }
    case KELM_Area_DragReport: return DragReport(obj, msg);
    // The titles already stand in their new order from the drag reports, so the drop only has to
    // tell the List.
    case KELM_Area_DragDrop: ColumnsChanged(obj); return 0;
    case KELM_Area_DragFinish: {
        auto *o = reinterpret_cast<Object *>(Word(msg, 1));
        IIntuition->SetAttrs(o, KELA_Area_Selected, 0, TAG_DONE);
        // Without a successful drop, the moves made during the drag are undone by going back to
        // the first position.
        if (!Word(msg, 2)) MoveTo(obj, o, TG(obj)->dragOrigin);
        return 0;
    }
    case KELM_Area_ContextMenuAdd: return ContextMenuAdd(cl, obj, msg);
    case KELM_Area_ContextMenuChoice: return ContextMenuChoice(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

namespace kel::list {

bool InitTitleClasses() {
    cl_titlegroup = KEL_CreateCustomClass(nullptr, "Virtgroup.kel", nullptr, sizeof(TitlegroupData),
                                          reinterpret_cast<APTR>(kel::ClassDispatch<TitlegroupDispatcher>::Custom));
    if (!cl_titlegroup) return false;
    // The instance data of a button is the column record itself, so records live and die with
    // their buttons.
    cl_titlebutton = KEL_CreateCustomClass(nullptr, "Text.kel", nullptr, sizeof(KEL_ListColumn),
                                           reinterpret_cast<APTR>(kel::ClassDispatch<TitlebuttonDispatcher>::Custom));
    return cl_titlebutton != nullptr;
}

// The titles as the display hook (or the title text) gives them now. A title button keeps
// its own copy of its text, so one that shows the same text already is left as it is:
// every redraw of the list comes here, and setting the text repaints the button.
void UpdateTitle(Object *list) {
    KEL_ListData *d = Data(list);
    if (d->ld_Title == 0) return;
    // A title of 1 means that the display hook supplies the texts, asked for with entry -1. Any
    // other nonzero value is used as the address of one text for all columns.
    if (d->ld_Title == 1) CallDisplay(list, -1);
    ForEachColumn(list, [&](KEL_ListColumn *c, Object *button) {
        CONST_STRPTR text = nullptr;
        if (!c->lc_IsObject)
            text = d->ld_Title == 1 ? static_cast<CONST_STRPTR>(d->ld_Texts[c->lc_Column])
                                    : reinterpret_cast<CONST_STRPTR>(d->ld_Title);
        CONST_STRPTR shown = nullptr;
        IIntuition->GetAttr(KELA_Text_Contents, button, reinterpret_cast<ULONG *>(&shown));
        // When either text is null the pointers are compared, so two nulls count as equal and
        // strcmp never gets a null.
        const bool same = text && shown ? std::strcmp(text, shown) == 0 : text == shown;
        if (!same) IIntuition->SetAttrs(button, KELA_Text_Contents, ULONG(text), TAG_DONE);
    });
}

LONG PlaneWidth(Object *list) {
    Object *titles = Data(list)->ld_TitleGroup;
    LONG width = 0;
    // The sum takes in the filler, unlike loops that skip children without a record. The result is
    // never less than the visible width.
    if (titles) kel::group::ForEachChild(titles, [&](Object *b) { width += KEL_AREADATA(b)->mad_Width; });
    const LONG inner = EntryAreaInnerWidth(list);
    return width > inner ? width : inner;
}

LONG TitleHeight(Object *list) {
    Object *titles = Data(list)->ld_TitleGroup;
    return titles ? KEL_AREADATA(titles)->mad_Height : 0;
}

} // namespace kel::list
