// The inline editor of a List entry (a one-line string field floating over the line) and
// the picture that follows the pointer while selected entries are dragged out of a List.
#include "classes/list/list.h"
#include "../../dragdrop/drag_drop.h"
#include <kel/kellocale.h>
#include <tavro/library_interface.h>
#include <proto/utility.h>
#include <cstdio>
#include <cstring>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/window.h>

using namespace kel::list;

namespace {

// 0x20000 is 1 << 17, the bit for key 17. Setup sets it on the window and Cleanup puts 0 back.
constexpr ULONG kPassEscape = 0x20000; // the window leaves key 17 to the field
constexpr UWORD kSelectDown = 0x68;

// left and width describe the field's contents and middle its vertical centre, all as the creator
// gave them; EditLayout turns them into the outer box. The handler node lives inside the object,
// so it must be out of the window before the object goes.
struct EditData {
    LONG left, middle, width;
    KEL_EventHandlerNode handler;
    LONG ended; // the end was reported: once per edit
};

ULONG Word(Msg msg, int k) { return reinterpret_cast<const ULONG *>(msg)[k]; }

Object *ListOf(Object *field) { return kel::area::Parent(field); }

// Queues StopEdit for the list through the application instead of calling it from within the
// field's own method. One edit can reach an end twice, for instance by a key and then by going
// inactive; the first one wins and ended swallows the rest. The 3 counts the method ID and its two
// arguments.
void PushStop(KELP_Class *cl, Object *field, ULONG position, ULONG text) {
    auto *e = static_cast<EditData *>(INST_DATA(cl, field));
    Object *list = ListOf(field), *app = kel::ApplicationOf(field);
    if (!list || !app || e->ended) return;
    e->ended = 1;
    kel::DoMethod(app, KELM_Application_PushMethod, ULONG(list), 3, KELM_List_StopEdit, position, text);
}

// The instance data exists only once the superclass has made the object, so the position tags are
// read afterwards, from the caller's list. A missing tag counts as 0.
ULONG EditNew(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *made = mmDoSuperNew(cl, obj, KELA_Area_Floating, 1, TAG_MORE, ULONG(tags));
    if (!made) return 0;
    auto *e = static_cast<EditData *>(INST_DATA(cl, made));
    e->left = LONG(IUtility->GetTagData(KELA_Area_Left, 0, tags));
    e->middle = LONG(IUtility->GetTagData(KELA_Area_Top, 0, tags));
    e->width = LONG(IUtility->GetTagData(KELA_Area_Width, 0, tags));
    IIntuition->SetAttrs(made, KELA_String_ReportActive, 1, TAG_DONE);
    return ULONG(made);
}

// Replaces the box the parent group chose with the stored one and passes the last word on
// unchanged. With left 20, mad_AddLeft 4, middle 50 and a minimum height of 18, the box starts at
// 16, so the contents start at 20, and its top is 50 - 9 = 41.
ULONG EditLayout(KELP_Class *cl, Object *obj, Msg msg) {
    auto *e = static_cast<EditData *>(INST_DATA(cl, obj));
    const KEL_AreaData *a = KEL_AREADATA(obj);
    const LONG minHeight = a->mad_MinMax.MinHeight;
    ULONG words[6] = {msg->MethodID, ULONG(e->left - a->mad_AddLeft), ULONG(e->middle - minHeight / 2),
                      ULONG(e->width + a->mad_SubWidth), ULONG(minHeight), Word(msg, 5)};
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(words));
}

// Text stays 0 unless key 0 or -2 ended the edit, so key 17, a click outside and the close gadget
// report an end without text. An event that ends nothing goes on to the superclass.
ULONG EditEvent(KELP_Class *cl, Object *obj, Msg msg) {
    const auto *im = reinterpret_cast<const IntuiMessage *>(Word(msg, 1));
    const LONG key = LONG(Word(msg, 2));
    bool end = false;
    ULONG text = 0;
    if (key == 0 || key == -2) {
        end = true;
        IIntuition->GetAttr(KELA_String_Contents, obj, &text);
    } else if (key == 17) {
        end = true;
    } else if (im && im->Class == IDCMP_MOUSEBUTTONS && im->Code == kSelectDown) {
        const KEL_AreaData *a = KEL_AREADATA(obj);
        // The right and bottom edges are exclusive: a field at 10 with width 100 owns 10 to 109,
        // and a press at 110 ends the edit.
        end = im->MouseX < a->mad_Left || im->MouseX >= a->mad_Left + a->mad_Width || im->MouseY < a->mad_Top ||
              im->MouseY >= a->mad_Top + a->mad_Height;
    } else if (im && im->Class == IDCMP_CLOSEWINDOW) {
        end = true;
    }
    if (!end) return kel::DoSuper(cl, obj, msg);
    if (ListOf(obj)) PushStop(cl, obj, KEL_NOTIFYDATA(obj)->nd_UserData, text);
    return 1;
}

ULONG EditStringDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    // During OM_NEW obj is not an instance yet, so e must not be used in that case; EditNew takes
    // the data from the object it made.
    auto *e = static_cast<EditData *>(INST_DATA(cl, obj));
    switch (msg->MethodID) {
    case OM_NEW: return EditNew(cl, obj, msg);
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        e->handler.ehn_Priority = -1;
        e->handler.ehn_Flags = KELEHF_ONLYWHENSHOWN;
        e->handler.ehn_Object = obj;
        e->handler.ehn_Class = cl;
        // Raw keys too: the window gives key numbers only with messages a node asked for.
        e->handler.ehn_Events = IDCMP_MOUSEBUTTONS | IDCMP_CLOSEWINDOW | IDCMP_RAWKEY;
        // A field that is set up again may report an end again.
        e->ended = 0;
        if (Object *window = kel::area::WindowOf(obj)) {
            kel::DoMethod(window, KELM_Window_AddEventHandler, ULONG(&e->handler));
            IIntuition->SetAttrs(window, KELA_Window_PassKeys, kPassEscape, TAG_DONE);
        }
        return 1;
    }
    case KELM_Area_Cleanup:
        // Undone before the superclass cleans up, while the window can still be reached from the
        // field.
        if (Object *window = kel::area::WindowOf(obj)) {
            IIntuition->SetAttrs(window, KELA_Window_PassKeys, 0, TAG_DONE);
            kel::DoMethod(window, KELM_Window_RemEventHandler, ULONG(&e->handler));
        }
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_Layout: return EditLayout(cl, obj, msg);
    case KELM_Area_GoInactive:
        // This end carries position 0 and no text, unlike the others, which carry the entry number
        // from the user data.
        if (kel::ApplicationOf(obj) && ListOf(obj)) PushStop(cl, obj, 0, 0);
        return kel::DoSuper(cl, obj, msg);
    case KELM_Area_HandleEvent: return EditEvent(cl, obj, msg);
    case OM_SET: {
        // Return in the active gadget ends its activation with an acknowledgement.
        const ULONG result = kel::DoSuper(cl, obj, msg);
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        if (const TagItem *ack = IUtility->FindTagItem(KELA_String_Acknowledge, tags))
            PushStop(cl, obj, KEL_NOTIFYDATA(obj)->nd_UserData, ack->ti_Data);
        return result;
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// Message words are the entry (-1 for the active one), the initial text and the column. Returns
// the new field, or 0 when no edit starts; with no active entry, -1 stays negative and is refused.
ULONG m_List_EditEntry(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    KEL_ListStore *s = d->ld_Store;
    LONG p = LONG(Word(msg, 1));
    if (p == -1) p = d->ld_Active;
    if (p < 0 || p >= s->ls_Count || !EntryAt(s, p) || !kel::area::IsShown(obj)) return 0;
    kel::DoMethod(obj, KELM_List_Jump, ULONG(p));
    const Inner in = EntryAreaInner(obj);
    // Computed after the jump, because the jump can change ld_TopPixel. A partly visible line is
    // enough: with h 16 and an area 100 high, y from -15 to 99 passes.
    const LONG h = d->ld_EntryHeight, y = p * h - d->ld_TopPixel;
    if (!(-h < y && y < in.height)) return 0;
    // The class is made at the first edit and kept in the list's data for later ones.
    if (!d->ld_EditorClass)
        d->ld_EditorClass = KEL_CreateCustomClass(nullptr, "String.kel", nullptr, sizeof(EditData),
                                                  reinterpret_cast<APTR>(kel::ClassDispatch<EditStringDispatcher>::Custom));
    if (!d->ld_EditorClass) return 0;
    // A field from an earlier edit may still be kept here. If it still has a parent, the edit is
    // ended directly, not queued, so the field is disposed of only after that.
    if (Object *old = d->ld_Editor) {
        if (kel::area::Parent(old)) kel::DoMethod(obj, KELM_List_StopEdit, 0, 0);
        KEL_DisposeObject(old);
        d->ld_Editor = nullptr;
    }
    LONG x = in.left, width = in.width;
    // An unknown, hidden or zero-width column leaves the field spanning the whole entry area.
    if (KEL_ListColumn *c = ColumnNumbered(obj, LONG(Word(msg, 3)))) {
        // A column of a horizontally scrolled List: its plane position mapped into view.
        if (!c->lc_Hidden && c->lc_InnerWidth > 0) {
            x = c->lc_InnerLeft - d->ld_LeftPixel;
            width = c->lc_InnerWidth;
        }
    }
    KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
    const LONG fl = KELP_GetFrameAttr(ri, 4, 1), fr = KELP_GetFrameAttr(ri, 4, 2);
    const LONG left = x > in.left + fl ? x : in.left + fl;
    // Room for the frame is kept on both sides. With in.left 10, in.width 300, fl and fr 2 and x
    // 60, maxWidth is 300 - 4 - 48 = 248; the field then ends at 308 and its frame at 310, the
    // area's right edge. A narrower column keeps its own width.
    const LONG maxWidth = in.width - fl - fr - (left - in.left - fl);
    const LONG fieldWidth = width < maxWidth ? width : maxWidth;
    Object *field = static_cast<Object *>(IIntuition->NewObject(
        d->ld_EditorClass->kcc_Class, nullptr, KELA_Area_Font, ULONG(KEL_AREADATA(obj)->mad_Font), KELA_Area_Left,
        ULONG(left), KELA_Area_Top, ULONG(in.top + y + h / 2), KELA_Area_Width, ULONG(fieldWidth), KELA_String_Contents,
        Word(msg, 2), KELA_Notify_UserData, ULONG(p), KELA_Area_Frame, 4, TAG_DONE));
    if (!field) return 0;
    d->ld_Editor = field;
    // A group's children may change only between InitChange and ExitChange. The field is made the
    // active object after that, once it belongs to the window.
    kel::DoMethod(obj, KELM_Group_InitChange);
    kel::DoMethod(obj, OM_ADDMEMBER, ULONG(field));
    kel::DoMethod(obj, KELM_Group_ExitChange);
    if (Object *window = kel::area::WindowOf(obj)) IIntuition->SetAttrs(window, KELA_Window_ActiveObject, ULONG(field), TAG_DONE);
    return ULONG(field);
}

// Returns a picture of the selected lines, or a one-line label with their count when they are too
// tall or their buffer can't be had; 0 when nothing is selected or an allocation fails.
ULONG m_List_CreateDragMap(KELP_Class *, Object *obj, Msg msg) {
    KEL_ListData *d = Data(obj);
    LONG count = 0, first = -1;
    for (LONG i = -1; kel::DoMethod(obj, KELM_List_NextSelected, ULONG(&i));) {
        if (first < 0) first = i;
        count++;
    }
    if (count == 0) return 0;
    auto *map = static_cast<KEL_DragImage *>(IExec->AllocVec(20, MEMF_SHARED | MEMF_CLEAR));
    if (!map) return 0;
    tavro::LibraryInterface<KELLocaleIFace> locale(KELLOCALENAME, KELLOCALE_VERSION);
    if (!locale) {
        IExec->FreeVec(map);
        return 0;
    }
    KEL_AreaData *a = KEL_AREADATA(obj);
    KEL_RenderInfo *ri = a->mad_RenderInfo;
    const Inner in = EntryAreaInner(obj);
    const LONG w = a->mad_Width - a->mad_SubWidth, h = d->ld_EntryHeight;
    KEL_RenderInfo *slot = nullptr, *buffer = nullptr;
    LONG height = 0;
    // On a screen 1080 high the limit is 360: with 20-pixel lines, 17 entries (340) are painted,
    // while 18 (360) get the label.
    if (count * h < ri->Screen->Height / 3) {
        buffer = KELP_GetKRIBuffer(&slot, obj, w, count * h, 0);
        if (buffer) {
            height = count * h;
            buffer->BufferLeft = in.left;
            buffer->BufferTop = in.top;
            if (a->mad_Font) KELP_SetFont(buffer->RastPort, a->mad_Font);
            // Rows are packed without the gaps between entries: selected entries 2, 5 and 9 land
            // at 0, h and 2 * h.
            LONG row = 0;
            for (LONG i = -1; kel::DoMethod(obj, KELM_List_NextSelected, ULONG(&i)); row++) {
                PaintRowBackground(obj, buffer, d->ld_LineImages[0], 0, row * h, i, w);
                PrintSingleLine(obj, buffer, i, 0, row * h);
            }
        }
    }
    if (!buffer) {
        buffer = KELP_GetKRIBuffer(&slot, obj, w, h, 0);
        if (buffer) {
            height = h;
            char label[48];
            // Writes at most 40 characters and the terminator, which fits label however long the
            // localized text is.
            std::snprintf(label, 41, reinterpret_cast<const char *>(locale->KELL_GetString(641)), long(count));
            KELP_DrawImage(buffer, d->ld_LineImages[1], 0, 0, w, h, 0, 0, 0, w, h);
            if (a->mad_Font) KELP_SetFont(buffer->RastPort, a->mad_Font);
            KELP_TextPrint(buffer, 0, 0, w, h, reinterpret_cast<CONST_STRPTR>(label), -1, reinterpret_cast<CONST_STRPTR>("\033c"), 0);
        }
    }
    if (!buffer) {
        IExec->FreeVec(map);
        return 0;
    }
    LONG tx = LONG(Word(msg, 1)) - (a->mad_Left + a->mad_AddLeft);
    // Measured from the top of the first selected entry. With in.top 30, first 5, h 20 and
    // ld_TopPixel 40, a pointer at 105 gives 105 - 30 - 60 = 15. Since the picture can be shorter
    // than the selection's span, the result is clamped into it.
    LONG ty = LONG(Word(msg, 2)) - in.top - (first * h - d->ld_TopPixel);
    tx = tx < 0 ? 0 : tx > w - 1 ? w - 1 : tx;
    ty = ty < 0 ? 0 : ty > height - 1 ? height - 1 : ty;
    map->width = WORD(w);
    map->height = WORD(height);
    map->touchX = WORD(tx);
    map->touchY = WORD(ty);
    map->bitmap = buffer->RastPort->BitMap;
    // The bitmap now belongs to map, so the buffer must let go of it before the zero-size call
    // below.
    buffer->RastPort->BitMap = nullptr;
    KELP_GetKRIBuffer(&slot, obj, 0, 0, 0);
    return ULONG(map);
}
