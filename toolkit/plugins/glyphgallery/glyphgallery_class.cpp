// Glyphgallery.kel: the images of the toolkit's image library as rows of small image
// buttons, a row of built-in defaults first, then one row per directory that holds
// images; an image clicked becomes the value and is reported to a target, a row's label
// clicked applies the whole row.
#include <kel/plugin_frame.h>
#include <kel/application.h>
#include <kel/area.h>
#include <kel/kellocale.h>
#include <kel/renderinfo.h>
#include <dos/dosextens.h>
#include <exec/sysobjects.h>
#include <intuition/intuition.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/image.h>
#include <kel/ids/looks.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>
#include "glyph_items.h"

// Fills a two-column group with pairs of a label and a row of image entries. Setting the directory
// empties the group, renews the text pool, puts in a placeholder and queues a rescan with the
// application, which later reads the drawers and builds the rows. Each entry carries its item
// number as object ID and its text as user data, and marking, menus and reports to the target all
// work from that pair. Those texts mostly live in the pool, so entries must be disposed of before
// it is freed. Window events decide which entry is current, and a click reports that one.
#define GLYPHGALLERY_REVISION 20

namespace {

using kel::glyphs::ItemOfFileName;
using kel::glyphs::kBuiltins;

constexpr const char *kEntryFrame = "B02222:\xa7VIS=50";
constexpr ULONG kPressedBackground = 7;
constexpr UWORD kSelectDown = 0x68;

struct GlyphgalleryData {
    APTR pool; // the entry texts until the next reset; none before the first
    // The caller's pointer, kept without copying and read again by each rescan, so the string must
    // stay valid.
    CONST_STRPTR directory;
    // The window is given the address of this node between setup and cleanup, so it must be taken
    // out again before the object goes.
    KEL_EventHandlerNode eventHandler;
    // After a click this points at the text of an entry, often in the pool, which is why Reset
    // clears it.
    CONST_STRPTR value;
    // The entry under the pointer, or null. Reset clears it too, as the entry itself is disposed
    // of.
    Object *current;
    // The children of this group are the displays whose specs decide which entries are marked as
    // used.
    Object *usedGroup;
    Object *target;
    // These fill the group between a reset and its rescan. A placeholder text that is still set
    // tells setup that a scan is due.
    Object *placeholderSpace, *placeholderText;
};

GlyphgalleryData *Data(KELP_Class *cl, Object *obj) { return static_cast<GlyphgalleryData *>(INST_DATA(cl, obj)); }

CONST_STRPTR LocaleText(LONG id) {
    return IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : reinterpret_cast<CONST_STRPTR>("");
}

ULONG Attr(Object *o, ULONG attr) {
    // Preset to 0, so an attribute that the object does not answer reads as 0 or null; callers
    // rely on this for their tests.
    ULONG v = 0;
    IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Returns a copy of the child list, so callers can remove, move or dispose of children while they
// loop. The loop stops at the list's tail node, the one without a successor.
std::vector<Object *> Children(Object *group) {
    std::vector<Object *> out;
    auto *list = reinterpret_cast<MinList *>(Attr(group, KELA_Group_ChildList));
    if (!list) return out;
    for (MinNode *n = list->mlh_Head; n->mln_Succ; n = n->mln_Succ) out.push_back(BASEOBJECT(n));
    return out;
}

Object *ApplicationOf(Object *obj) { return reinterpret_cast<Object *>(Attr(obj, KELA_Notify_ApplicationObject)); }

Object *MakeTags(CONST_STRPTR cls, std::initializer_list<TagItem> tags) {
    // Room for 19 tags and the closing TAG_DONE; the longest list here, in Entry, has 11.
    TagItem list[20];
    size_t n = 0;
    for (const TagItem &t : tags) list[n++] = t;
    list[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA(cls, list);
}

// The spec is what the image shows and the text is what gets reported. For a library image the
// text is the path below the directory, without "4:"; for a built-in one both are the same string.
// Neither is copied here, so both must outlive the entry.
Object *Entry(ULONG item, const char *spec, const char *text) {
    return MakeTags("Image.kel", {{KELA_Notify_ObjectID, item},
                                  {KELA_Image_Spec, ULONG(spec)},
                                  {KELA_Image_CentreAtMinimum, TRUE},
                                  {KELA_Area_Frame, ULONG(kEntryFrame)},
                                  {KELA_Area_PointerInside, FALSE},
                                  {KELA_Area_ShortHelp, ULONG(text)},
                                  {KELA_Notify_UserData, ULONG(text)},
                                  {KELA_Area_SelectedFrame, FALSE},
                                  {KELA_Image_GrowWidth, TRUE},
                                  {KELA_Image_GrowHeight, TRUE},
                                  {KELA_Area_Weight, 0}});
}

// The name serves first as the sort key and then as the label's text; Rescan clears it from the
// row afterwards.
Object *Row(const char *name) {
    return MakeTags("Group.kel", {{KELA_Group_Horiz, TRUE}, {KELA_Group_HorizSpacing, 5}, {KELA_Notify_UserData, ULONG(name)}});
}

// Only detaches the child; the caller must then add it elsewhere or dispose of it.
void Remove(Object *group, Object *child) { IIntuition->IDoMethod(group, OM_REMMEMBER, ULONG(child)); }
void Add(Object *group, Object *child) { IIntuition->IDoMethod(group, OM_ADDMEMBER, ULONG(child)); }

// Every entry of the browser: the children of its rows that carry an item.
std::vector<Object *> Entries(Object *obj) {
    // Labels and placeholders are not groups and drop out at the flag test, so only rows are
    // searched.
    std::vector<Object *> out;
    for (Object *row : Children(obj))
        if (KEL_AREADATA(row)->mad_Flags & KELADF_GROUP)
            for (Object *e : Children(row))
                if (Attr(e, KELA_Notify_ObjectID) && Attr(e, KELA_Notify_UserData)) out.push_back(e);
    return out;
}

// Matches with or without the library prefix: a display with "4:Tools/up.mbr" uses the entry
// "Tools/up.mbr". A display without a spec uses nothing.
bool Uses(Object *display, const char *text) {
    const char *spec = reinterpret_cast<const char *>(Attr(display, KELA_Pictureview_Spec));
    if (!spec) return false;
    return !strcmp(spec, text) || (spec[0] == '4' && spec[1] == ':' && !strcmp(spec + 2, text));
}

// Two marks are set side by side: the pressed background for an entry in use and the selected
// state for the current one. Given a single display, only that one is compared; without a used
// group no entry counts as used.
void MarkUsed(Object *obj, GlyphgalleryData *d, Object *only) {
    Object *parent = KEL_NOTIFYDATA(obj)->nd_Parent;
    // Entries not in use take the background of the browser's parent, so a mark left from before
    // disappears.
    const ULONG blend = parent ? Attr(parent, KELA_Area_Background) : 0;
    std::vector<Object *> users;
    if (d->usedGroup) users = only ? std::vector<Object *>{only} : Children(d->usedGroup);
    for (Object *e : Entries(obj)) {
        const char *text = reinterpret_cast<const char *>(Attr(e, KELA_Notify_UserData));
        bool used = false;
        for (Object *u : users) used = used || Uses(u, text);
        const ULONG isCurrent = e == d->current;
        if (used)
            IIntuition->SetAttrs(e, KELA_Area_PointerInside, TRUE, KELA_Area_Background, kPressedBackground,
                                 KELA_Area_Selected, isCurrent, TAG_DONE);
        else
            IIntuition->SetAttrs(e, KELA_Area_PointerInside, isCurrent, KELA_Area_Selected, isCurrent,
                                 KELA_Area_Background, blend, TAG_DONE);
    }
}

// An item with a text is a choice. With a null text it only tells the target which item the
// pointer is over, 0 for none.
void SendItem(GlyphgalleryData *d, ULONG item, const char *text) {
    if (d->target) kel::DoMethod(d->target, KELM_Glyphgallery_SetItem, item, ULONG(text));
}

// Queues the call with the application, so the scan runs later and not inside the current method.
// The 1 counts the values that follow, here just the method ID. Without an application nothing is
// queued, and setup makes up for it.
void PushRescan(Object *obj) {
    if (Object *app = ApplicationOf(obj))
        kel::DoMethod(app, KELM_Application_PushMethod, ULONG(obj), 1, KELM_Glyphgallery_Rescan);
}

void Reset(Object *obj, GlyphgalleryData *d) {
    if (kel::DoMethod(obj, KELM_Group_InitChange)) {
        // The children go before the pool, because their help texts, specs and user data point
        // into it.
        for (Object *child : Children(obj)) {
            Remove(obj, child);
            IIntuition->DisposeObject(child);
        }
        kel::DoMethod(obj, KELM_Group_ExitChange);
    }
    // These pointed at the children or texts that go away here.
    d->current = nullptr;
    d->value = nullptr;
    d->placeholderSpace = d->placeholderText = nullptr;
    if (d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
    // A new pool for each reset lets all texts of the previous scan be freed in one call.
    d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_PRIVATE, ASOPOOL_Puddle, 4096,
                                        ASOPOOL_Threshold, 1024, ASOPOOL_Name, ULONG("Glyphgallery.kel pool"), TAG_DONE);
    d->placeholderSpace = IKELMaster->KEL_MakeObject(KELO_VSpace, 0);
    d->placeholderText = MakeTags("Text.kel", {{KELA_Text_Contents, ULONG(LocaleText(677))},
                                               {KELA_Text_FitMaxHeight, FALSE},
                                               {KELA_Text_CentreVertically, FALSE}});
    if (kel::DoMethod(obj, KELM_Group_InitChange)) {
        if (d->placeholderSpace) Add(obj, d->placeholderSpace);
        if (d->placeholderText) Add(obj, d->placeholderText);
        kel::DoMethod(obj, KELM_Group_ExitChange);
    }
    PushRescan(obj);
}

// "path/name" by the path-joining rule: no '/' after a ':' or a '/'.
char *Join(APTR pool, const char *path, const char *name) {
    // The 12 spare bytes cover the "4:" prefix, a slash and the terminator.
    const size_t size = strlen(path) + strlen(name) + 12;
    auto *text = static_cast<char *>(IExec->AllocVecPooled(pool, ULONG(size)));
    if (!text) return nullptr;
    const size_t n = strlen(path);
    // "Work:" and "a.mbr" give "4:Work:a.mbr", while "Work:Pics" gives "4:Work:Pics/a.mbr".
    const bool plain = !n || path[n - 1] == ':' || path[n - 1] == '/';
    snprintf(text, size, "4:%s%s%s", path, plain ? "" : "/", name);
    return text;
}

// Moves the entries of `from` into `to` by ascending item, equal items in reading order.
void MoveByItem(Object *from, Object *to) {
    std::vector<Object *> left = Children(from);
    std::stable_sort(left.begin(), left.end(),
                     [](Object *a, Object *b) { return Attr(a, KELA_Notify_ObjectID) < Attr(b, KELA_Notify_ObjectID); });
    for (Object *e : left) {
        // An object can be a member of only one group, so it leaves the old one before it joins
        // the new one.
        Remove(from, e);
        Add(to, e);
    }
}

// The directory and the drawers below it in the order of a walk down the drawers, each
// drawer's row going into the container after those of the drawers inside it; the drawers
// being read are kept in a list of their own, so that no drawer depth reaches the stack.
// The images of a drawer become the entries of its row, which is kept when it has any.
void Scan(GlyphgalleryData *d, const char *top, Object *container) {
    // Each open drawer keeps its own lock and file info block, because ExNext continues from the
    // state the block holds. An outer drawer can thus go on where it stopped once an inner one is
    // done.
    struct Drawer {
        BPTR lock;
        FileInfoBlock *fib;
        const char *path;
        Object *own, *collect; // its row and the entries read for it; none for the top
    };
    // The length of the prefix to strip from full paths: with "Images" as the directory,
    // "Images/Tools/up.mbr" loses 6 characters and one slash and becomes "Tools/up.mbr". After a
    // ':' or '/' there is no extra slash to skip.
    const size_t base = strlen(d->directory);
    const bool sep = base && d->directory[base - 1] != ':' && d->directory[base - 1] != '/';
    // Frees what was opened, in whatever state enter left it. A row without entries is disposed
    // of; otherwise the collected entries move into it by item and it joins the container. The
    // collecting group is empty by then and goes in both cases.
    auto finish = [&](const Drawer &drawer) {
        if (drawer.lock) IDOS->UnLock(drawer.lock);
        if (drawer.fib) IDOS->FreeDosObject(DOS_FIB, drawer.fib);
        if (!drawer.own) return;
        if (Children(drawer.collect).empty()) {
            IIntuition->DisposeObject(drawer.own);
        } else {
            MoveByItem(drawer.collect, drawer.own);
            Add(container, drawer.own);
        }
        IIntuition->DisposeObject(drawer.collect);
    };
    std::vector<Drawer> open;
    // Starts reading a drawer, or finishes it at once when it cannot be read.
    auto enter = [&](const char *path, Object *own, Object *collect) {
        Drawer drawer{IDOS->Lock(path, SHARED_LOCK), nullptr, path, own, collect};
        if (drawer.lock) drawer.fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
        // ExNext may only follow a successful Examine, so a drawer joins the list only after one.
        if (drawer.fib && IDOS->Examine(drawer.lock, drawer.fib)) open.push_back(drawer);
        else finish(drawer);
    };
    // The top has no row and no collecting group, so images lying directly in the directory get no
    // entry; only those in drawers below it do.
    enter(top, nullptr, nullptr);
    while (!open.empty()) {
        // This reference does not survive a push onto the vector, so nothing may use it after
        // enter has been called.
        Drawer &drawer = open.back();
        if (!IDOS->ExNext(drawer.lock, drawer.fib)) {
            // Copied before the pop, which ends the life of the element behind the reference.
            const Drawer done = drawer;
            open.pop_back();
            finish(done);
            continue;
        }
        const char *name = reinterpret_cast<const char *>(drawer.fib->fib_FileName);
        // Applies to files and drawers alike; a skipped drawer takes everything below it along.
        if (strstr(name, "disabled")) continue;
        char *spec = Join(d->pool, drawer.path, name);
        if (!spec) continue;
        // One pool text serves three uses: with its prefix as the image spec, from here as the
        // path to lock, and from further on as the relative name.
        const char *full = spec + 2;
        const char *relative = strlen(full) >= base + sep ? full + base + sep : full;
        // AmigaDOS marks directories with a positive entry type.
        if (drawer.fib->fib_DirEntryType > 0) {
            Object *own = Row(relative), *collect = MakeTags("Group.kel", {{KELA_Group_Horiz, TRUE}});
            if (own && collect) {
                enter(full, own, collect);
                continue;
            }
            // When only one of the two groups could be made, it is disposed of and the drawer is
            // left out.
            if (own) IIntuition->DisposeObject(own);
            if (collect) IIntuition->DisposeObject(collect);
        } else if (drawer.collect) {
            // Files that fit no item give 0 and get no entry.
            if (const ULONG item = ItemOfFileName(name))
                if (Object *e = Entry(item, spec, relative)) Add(drawer.collect, e);
        }
    }
}

ULONG Rescan(Object *obj, GlyphgalleryData *d) {
    // Entry texts need the pool, so there is nothing to do before a reset has made one.
    if (!d->pool) return 0;
    Object *window = reinterpret_cast<Object *>(Attr(obj, KELA_Area_WindowObject));
    // The window sleeps while the drawers are read and is woken after the rows are in place.
    if (window) IIntuition->SetAttrs(window, KELA_Window_Sleep, TRUE, TAG_DONE);
    // A temporary group outside the browser; the rows gather here so they can be sorted before
    // they are shown.
    Object *container = MakeTags("Group.kel", {{KELA_Group_Horiz, TRUE}});
    if (container && kel::DoMethod(obj, KELM_Group_InitChange)) {
        if (Object *builtin = Row(LocaleText(678))) {
            for (const auto &b : kBuiltins)
                if (Object *e = Entry(b.item, b.spec, b.spec)) Add(builtin, e);
            Add(container, builtin);
        }
        if (d->directory) Scan(d, d->directory, container);
        // By name, ignoring case; equal names keep their order.
        std::vector<Object *> rows = Children(container);
        std::stable_sort(rows.begin(), rows.end(), [](Object *a, Object *b) {
            return strcasecmp(reinterpret_cast<const char *>(Attr(a, KELA_Notify_UserData)),
                              reinterpret_cast<const char *>(Attr(b, KELA_Notify_UserData))) < 0;
        });
        for (Object *row : rows) {
            const char *name = reinterpret_cast<const char *>(Attr(row, KELA_Notify_UserData));
            Object *label = MakeTags("Text.kel", {{KELA_Text_Contents, ULONG(name)},
                                                  {KELA_Area_Frame, ULONG(kEntryFrame)},
                                                  {KELA_Area_PointerInside, FALSE},
                                                  {KELA_Area_TrackPointer, TRUE},
                                                  {KELA_Area_HorizWeight, 0},
                                                  {KELA_Area_InputMode, 1}});
            Remove(container, row);
            // Without its label a row is dropped, since a lone row would shift the label and row
            // pairs in the two columns.
            if (!label) {
                IIntuition->DisposeObject(row);
                continue;
            }
            // Releasing the label calls ApplyRow on the browser with this row. The 2 counts the
            // values that follow: the method and its argument.
            ULONG notify[] = {KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(obj), 2, KELM_Glyphgallery_ApplyRow, ULONG(row)};
            IIntuition->IDoMethodA(label, reinterpret_cast<Msg>(notify));
            Add(obj, label);
            Add(obj, row);
            // HandleEvent takes a contained object with user data for an entry, so a row must lose
            // its name once the label has it.
            IIntuition->SetAttrs(row, KELA_Notify_UserData, 0, TAG_DONE);
        }
        for (Object *p : {d->placeholderSpace, d->placeholderText})
            if (p) {
                Remove(obj, p);
                IIntuition->DisposeObject(p);
            }
        // Cleared so that a later setup does not ask for another scan.
        d->placeholderSpace = d->placeholderText = nullptr;
        kel::DoMethod(obj, KELM_Group_ExitChange);
    }
    if (container) IIntuition->DisposeObject(container);
    if (window) IIntuition->SetAttrs(window, KELA_Window_Sleep, FALSE, TAG_DONE);
    // The entries are new and carry no marks yet.
    MarkUsed(obj, d, nullptr);
    return 0;
}

ULONG ApplyRow(Object *obj, GlyphgalleryData *d, Object *row) {
    bool inside = false;
    // The row is first looked up by address among the present children, so a pointer to a row that
    // is gone is never followed.
    for (Object *c : Children(obj)) inside = inside || c == row;
    if (!inside) return 0;
    // Scanned rows are in item order. If several images fit the same item each is sent, and the
    // last one reaches the target last.
    for (Object *e : Children(row))
        if (const ULONG item = Attr(e, KELA_Notify_ObjectID))
            SendItem(d, item, reinterpret_cast<const char *>(Attr(e, KELA_Notify_UserData)));
    MarkUsed(obj, d, nullptr);
    return 0;
}

// Adds a menu item for each entry that fits the given item and returns how many were added.
ULONG AddMenuItems(Object *obj, Object *menu, ULONG item) {
    ULONG added = 0;
    for (Object *e : Entries(obj)) {
        const char *text = reinterpret_cast<const char *>(Attr(e, KELA_Notify_UserData));
        if (Attr(e, KELA_Notify_ObjectID) != item || !text || !text[0]) continue;
        char title[256];
        // A ':' as second character means the text has its own type prefix, as the built-in specs
        // do. Other texts are library paths and get "4:" in front.
        if (text[1] == ':') {
            snprintf(title, sizeof title, "\x1bI[%s,32]%s", text, LocaleText(679));
        } else {
            char theme[200];
            snprintf(theme, sizeof theme, "%s", text);
            // Cuts the file name off, so "Tools/up.mbr" is titled "Tools" beside its image.
            if (char *slash = strrchr(theme, '/')) *slash = 0;
            snprintf(title, sizeof title, "\x1bI[4:%s,32] %s", text, theme);
        }
        // The title is a local buffer, hence the request to copy strings. The user data still
        // points at the entry's text, which for a library image is valid only until the next
        // reset.
        Object *mi = MakeTags("Menuitem.kel", {{KELA_Notify_UserData, ULONG(text)},
                                               {KELA_Menuitem_Title, ULONG(title)},
                                               {KELA_Menuitem_CopyStrings, TRUE}});
        if (!mi) continue;
        Add(menu, mi);
        added++;
    }
    return added;
}

bool Contains(Object *obj, Object *o) { return o && kel::DoMethod(obj, KELM_Notify_FindObject, ULONG(o)); }

ULONG HandleEvent(Object *obj, GlyphgalleryData *d, const IntuiMessage *m) {
    if (!m) return 0;
    Object *window = reinterpret_cast<Object *>(Attr(obj, KELA_Area_WindowObject));
    if (m->Class == KELIDCMP_POINTEROBJECT) {
        Object *o = window ? reinterpret_cast<Object *>(Attr(window, KELA_Window_MouseObject)) : nullptr;
        // Labels and rows have no user data and therefore never become current; neither do objects
        // outside the browser or the browser itself.
        d->current = o && o != obj && Attr(o, KELA_Notify_UserData) && Contains(obj, o) ? o : nullptr;
        MarkUsed(obj, d, nullptr);
        SendItem(d, d->current ? Attr(d->current, KELA_Notify_ObjectID) : 0, nullptr);
    } else if (m->Class == IDCMP_MOUSEBUTTONS && m->Code == kSelectDown && d->current) {
        const ULONG item = Attr(d->current, KELA_Notify_ObjectID);
        if (item) {
            const char *text = reinterpret_cast<const char *>(Attr(d->current, KELA_Notify_UserData));
            SendItem(d, item, text);
            // Marking follows the report, so displays that the target has changed in answer to it
            // are already compared with their new specs.
            MarkUsed(obj, d, nullptr);
            // Goes through OM_SET instead of writing the field, so the superclass sees the change
            // as well.
            IIntuition->SetAttrs(obj, KELA_Glyphgallery_Value, ULONG(text), TAG_DONE);
        }
    }
    return 0;
}

void ReadTags(Object *obj, GlyphgalleryData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Glyphgallery_Directory:
            d->directory = reinterpret_cast<CONST_STRPTR>(t->ti_Data);
            // Each directory tag rebuilds the browser, even when it names the same directory
            // again.
            Reset(obj, d);
            break;
        case KELA_Glyphgallery_Target: d->target = reinterpret_cast<Object *>(t->ti_Data); break;
        case KELA_Glyphgallery_UsedGroup: d->usedGroup = reinterpret_cast<Object *>(t->ti_Data); break;
        }
    }
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    switch (msg->MethodID) {
    case OM_NEW: {
        const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        Object *made = DoSuperNew(cl, obj, KELA_Group_Columns, 2, KELA_Group_HorizAlign, 0, KELA_Group_VertSpacing, 0,
                                  KELA_Group_SameHeight, TRUE, TAG_MORE, ULONG(given), TAG_DONE);
        if (!made) return 0;
        GlyphgalleryData *d = Data(cl, made);
        // Must come before ReadTags, since Reset frees any pool it finds in the field.
        memset(d, 0, sizeof *d);
        d->eventHandler.ehn_Priority = 0;
        d->eventHandler.ehn_Flags = 2;
        d->eventHandler.ehn_Object = made;
        d->eventHandler.ehn_Class = cl;
        d->eventHandler.ehn_Events = KELIDCMP_POINTEROBJECT | IDCMP_MOUSEBUTTONS;
        ReadTags(made, d, given);
        MarkUsed(made, d, nullptr);
        return ULONG(made);
    }
    case OM_DISPOSE: {
        GlyphgalleryData *d = Data(cl, obj);
        // The superclass disposes of the children, which use the pool's texts, so the pool goes
        // last. Its pointer is fetched first because the instance data is gone after that call.
        APTR pool = d->pool;
        const ULONG result = kel::DoSuper(cl, obj, msg);
        if (pool) IExec->FreeSysObject(ASOT_MEMPOOL, pool);
        return result;
    }
    case OM_SET: {
        GlyphgalleryData *d = Data(cl, obj);
        const TagItem *tags = reinterpret_cast<opSet *>(msg)->ops_AttrList;
        ReadTags(obj, d, tags);
        // Read after the other tags because Reset clears the value; a set with both a directory
        // and a value thus keeps the value.
        if (const TagItem *v = tavro::FindTag(KELA_Glyphgallery_Value, tags)) d->value = reinterpret_cast<CONST_STRPTR>(v->ti_Data);
        break;
    }
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, GLYPHGALLERY_REVISION))
            return TRUE;
        GlyphgalleryData *d = Data(cl, obj);
        if (g->opg_AttrID == KELA_Glyphgallery_Directory) return *g->opg_Storage = ULONG(d->directory), TRUE;
        if (g->opg_AttrID == KELA_Glyphgallery_Value) return *g->opg_Storage = ULONG(d->value), TRUE;
        break;
    }
    case KELM_Glyphgallery_Rescan: return Rescan(obj, Data(cl, obj));
    case KELM_Glyphgallery_MarkUsed: MarkUsed(obj, Data(cl, obj), reinterpret_cast<Object *>(w[1])); return 0;
    case KELM_Glyphgallery_ApplyRow: return ApplyRow(obj, Data(cl, obj), reinterpret_cast<Object *>(w[1]));
    case KELM_Glyphgallery_AddMenuItems: return AddMenuItems(obj, reinterpret_cast<Object *>(w[1]), w[2]);
    case KELM_Area_Setup: {
        if (!kel::DoSuper(cl, obj, msg)) return 0;
        GlyphgalleryData *d = Data(cl, obj);
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        // The window is reached through the render info, which is there only once the superclass
        // setup has succeeded.
        if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_AddEventHandler, ULONG(&d->eventHandler));
        // Covers a reset that happened before there was an application to queue the scan with.
        if (d->placeholderText) PushRescan(obj);
        return 1;
    }
    case KELM_Area_Cleanup: {
        GlyphgalleryData *d = Data(cl, obj);
        KEL_RenderInfo *ri = KEL_AREADATA(obj)->mad_RenderInfo;
        if (ri && ri->WindowObject) kel::DoMethod(ri->WindowObject, KELM_Window_RemEventHandler, ULONG(&d->eventHandler));
        // Takes back calls still queued for this object. A rescan lost this way is queued again at
        // the next setup, as the placeholder text is still set.
        if (Object *app = ApplicationOf(obj)) kel::DoMethod(app, KELM_Application_UnpushMethod, ULONG(obj), 0, 0);
        break;
    }
    case KELM_Area_HandleEvent: return HandleEvent(obj, Data(cl, obj), reinterpret_cast<const IntuiMessage *>(w[1]));
    // Answered here without passing on to the superclass; the object IDs of the entries are item
    // numbers and may occur several times.
    case KELM_Area_Export:
    case KELM_Area_Import: return 0;
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Glyphgallery, "Glyphgallery.kel", GLYPHGALLERY_REVISION, "Group.kel", GlyphgalleryData, Dispatcher)
