// Infopage.kel: the toolkit's about page. The logo, the core library's version facts, the
// catalogue's credit, in the window layout the custom classes the core has loaded, and the
// files older toolkit versions left in the library directories with a button that deletes
// them. Everything is built at creation; afterwards the page only answers the button.
#include <kel/plugin_frame.h>
#include <kel/kellocale.h>
#include <kel/numbers_in_text.h>
#include <kel/object.h>
#include <cstring>
#include <strings.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>
#include <kel/ids/settings.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include "infopage_logo.h"

// Used twice: in the plugin declaration at the end and in the dispatcher's version answer, so the
// two can't drift apart.
#define INFOPAGE_REVISION 1

namespace {

using namespace kel::infopage;

// The heading and the space in the obsolete group don't carry this value, which is how
// DeleteObsolete passes over them.
constexpr ULONG kFileLine = 0x4321; // the user data that marks a line as a file's
// Three spaces, the star and one space. FindObsolete writes the path behind these five characters
// and DeleteObsolete reads it back from there, so the number and the literal in FindObsolete must
// change together.
constexpr size_t kPrefix = 5;       // "   * " before the path
// Both marks are set as a line's pre-parse text. The contents stay as they were, which matters
// because the path to delete is read from them.
constexpr char kDeletedMark[] = "\033P[40------]";
constexpr char kFailedMark[] = "\033P[ffff00]";
// The toolkit's own classes name their makers so; the class list puts them last.
constexpr char kOwnMakers[] = "KEL Developers";
constexpr char kSupport[] = "Support:\nhttps://support.tavroos.invalid/kel";

// Each name is tried under each directory, 2 x 14 lookups. A name that starts with "kel/"
// therefore also matches one level deeper: "kel/Virtgroup.kel" under the second directory is
// KEL:Libs/kel/kel/Virtgroup.kel.
constexpr const char *kObsoleteDirs[] = {"KEL:Libs", "KEL:Libs/kel"};
constexpr const char *kObsoleteNames[] = {
    "kelpropg.class",     "kelwinborder.class",  "kelwinscroller.class", "kelconfig.library", "kelgfx.library",
    "kelhelp.library",    "kellowlevel.library", "kelpop.library",       "kelrexx.library",   "kelscreen.library",
    "kelspecial.library", "kel/Pictureedit.kel", "kel/Scrollgroup.kel",  "kel/Virtgroup.kel"};

// Pointers to objects in the page's own tree, so there is nothing here to free. A null
// obsoleteGroup means that no obsolete file was found; deleteButton turns null again once the
// button has given way to the count of deleted files.
struct InfopageData {
    Object *obsoleteGroup, *obsoleteHeader, *deleteButton, *lowerGroup;
};

// Inner margins for the sections of the lower group, and whether the page was asked for in its
// window layout. New fills it once and hands it down.
struct Layout {
    ULONG innerLeft, innerRight;
    bool window;
};

InfopageData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<InfopageData *>(INST_DATA(cl, obj)); }

// Returns an empty string, not null, when the locale interface is absent or has no text for the
// number, so callers can pass the result on unchecked.
CONST_STRPTR LocaleText(LONG id) {
    CONST_STRPTR t = IKELLocale ? reinterpret_cast<KELLocaleIFace *>(IKELLocale)->KELL_GetString(id) : nullptr;
    return t ? t : reinterpret_cast<CONST_STRPTR>("");
}

// The zero set beforehand is the answer for a null object, and also for an attribute the object
// leaves unanswered.
ULONG Attr(Object *o, ULONG attr) {
    ULONG v = 0;
    if (o) IIntuition->GetAttr(attr, o, &v);
    return v;
}

// Fills the four columns of a class list line. The list calls it with a null entry for the title
// line, whose headings are the locale texts 548 to 551.
ULONG DisplayFunc(Hook *, APTR textsArg, APTR entryArg) {
    auto **texts = static_cast<CONST_STRPTR *>(textsArg);
    const auto *e = static_cast<const KEL_CclistEntry *>(entryArg);
    if (!e) {
        for (int k = 0; k < 4; k++) texts[k] = LocaleText(548 + k);
        return 0;
    }
    texts[0] = e->ce_Name;
    texts[1] = e->ce_Version;
    texts[2] = e->ce_Date;
    texts[3] = e->ce_Author;
    return 0;
}

// A class without an author counts as another maker's and so sorts into the first part. The match
// is a case-sensitive substring, so further names around the makers' text do no harm.
bool Own(const KEL_CclistEntry *e) { return e->ce_Author && strstr(e->ce_Author, kOwnMakers); }

// Other makers' classes first, then the toolkit's own, each by name ignoring case.
ULONG CompareFunc(Hook *, APTR existingArg, APTR newArg) {
    const auto *existing = static_cast<const KEL_CclistEntry *>(existingArg);
    const auto *fresh = static_cast<const KEL_CclistEntry *>(newArg);
    const bool ownExisting = Own(existing), ownFresh = Own(fresh);
    if (ownFresh && !ownExisting) return 1;
    // The hook's result type is unsigned; the same bits read as a signed LONG are -1 again.
    if (ownExisting && !ownFresh) return ULONG(-1);
    return ULONG(LONG(strcasecmp(fresh->ce_Name, existing->ce_Name)));
}

Hook gDisplayHook = {{nullptr, nullptr}, reinterpret_cast<HOOKFUNC>(DisplayFunc), nullptr, nullptr};
Hook gCompareHook = {{nullptr, nullptr}, reinterpret_cast<HOOKFUNC>(CompareFunc), nullptr, nullptr};

// Two tags are preset and the last of the ten slots is kept for TAG_DONE, so up to seven more fit
// and further ones are dropped. The longest list passed here has five.
Object *FramedText(std::initializer_list<TagItem> more) {
    TagItem tags[10] = {{KELA_Area_Frame, 3}, {KELA_Area_Background, 4}};
    size_t n = 2;
    for (const TagItem &t : more)
        if (n < 9) tags[n++] = t;
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Text.kel", tags);
}

// Accepts null on either side, so the result of a constructor can be passed in directly even if it
// failed.
void AddMember(Object *group, Object *child) {
    if (group && child) IIntuition->IDoMethod(group, OM_ADDMEMBER, ULONG(child));
}

// Builds the count, the Show button and the hidden class list, then has the core's registry fill
// the list.
void InstalledClasses(Object *lower, const Layout &layout) {
    Object *registry = IKELMaster->KELP_GetCclistObject();
    if (!registry) return;
    Object *count = IKELMaster->KEL_NewObject("Text.kel", TAG_DONE);
    Object *show = IKELMaster->KEL_MakeObject(2, ULONG(LocaleText(606)));
    Object *row = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_HorizSpacing, 0,
                                            KELA_Group_Child, ULONG(count), KELA_Group_Child,
                                            ULONG(IKELMaster->KEL_MakeObject(9, 0)), KELA_Group_Child, ULONG(show),
                                            TAG_DONE);
    // The three commas in the format separate four columns, matching the four texts DisplayFunc
    // sets. The hooks are globals because the list goes on calling them after this function has
    // returned.
    Object *list = IKELMaster->KEL_NewObject("List.kel", KELA_Area_Frame, 6, KELA_List_DisplayHook, ULONG(&gDisplayHook),
                                             KELA_List_CompareHook, ULONG(&gCompareHook), KELA_List_Format, ULONG(",,,"),
                                             KELA_List_Title, TRUE, TAG_DONE);
    Object *view = IKELMaster->KEL_NewObject("Listview.kel", KELA_Area_ShowMe, FALSE, KELA_Listview_List, ULONG(list),
                                             TAG_DONE);
    Object *section = IKELMaster->KEL_NewObject("Group.kel", KELA_Area_InnerLeft, layout.innerLeft, KELA_Area_InnerRight,
                                                layout.innerRight, KELA_Group_Child, ULONG(row), KELA_Group_Child,
                                                ULONG(view), TAG_DONE);
    // Leaves before the bar is added, so a failed section leaves no stray bar in the lower group.
    if (!section) return;
    // The list has to be filled before its entries are counted for the text below.
    kel::DoMethod(registry, KELM_Cclist_Update, ULONG(list));
    char text[80];
    kel::PutNumbersInText(text, sizeof text, LocaleText(607), {LONG(Attr(list, KELA_List_Entries))});
    IIntuition->SetAttrs(count, KELA_Text_Contents, ULONG(text), TAG_DONE);
    AddMember(lower, IKELMaster->KEL_MakeObject(11, 20));
    AddMember(lower, section);
    // Pressed turning FALSE is the release of the button. The 3 counts the arguments that follow:
    // the set method, the attribute and its value.
    kel::DoMethod(show, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, ULONG(view), 3, KELM_Notify_Set, KELA_Area_ShowMe,
                  TRUE);
    IIntuition->SetAttrs(show, KELA_Area_FixWidth, 80, TAG_DONE);
}

// Lists each file of the table that exists under each directory; asks nothing about
// missing volumes meanwhile.
void FindObsolete(InfopageData *d) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    // Only a Process has pr_WindowPtr; for a plain Task that memory would belong to something
    // else, so it is neither read nor written.
    const bool process = me->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    APTR requesters = process ? me->pr_WindowPtr : nullptr;
    // With -1 here DOS fails a call at once instead of opening a requester for a missing volume.
    // The old value goes back at the end, so no path through the loops may return early.
    if (process) me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    for (const char *dir : kObsoleteDirs) {
        BPTR dirLock = IDOS->Lock(dir, SHARED_LOCK);
        if (!dirLock) continue;
        // The names in the table are relative, so each directory is made current while they are
        // looked up.
        BPTR oldDir = IDOS->SetCurrentDir(dirLock);
        for (const char *name : kObsoleteNames) {
            BPTR lock = IDOS->Lock(name, SHARED_LOCK);
            if (!lock) continue;
            char line[512] = "   * ";
            // Turns the lock into a full path behind the prefix. DeleteObsolete relies on this,
            // because by then the current directory is no longer the one searched here.
            const bool named = IDOS->NameFromLock(lock, line + kPrefix, sizeof line - kPrefix) != 0;
            IDOS->UnLock(lock);
            if (!named) continue;
            // The group is made at the first file found, so a page without obsolete files gets no
            // section at all. If making it fails, the next file found tries again.
            if (!d->obsoleteGroup) {
                d->obsoleteHeader = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(LocaleText(608)),
                                                              KELA_Text_PreParse, ULONG("\033b"), TAG_DONE);
                d->obsoleteGroup = IKELMaster->KEL_NewObject(
                    "Group.kel", KELA_Group_VertSpacing, 0, KELA_Group_Child, ULONG(d->obsoleteHeader), KELA_Group_Child,
                    ULONG(IKELMaster->KEL_MakeObject(10, 2)), TAG_DONE);
                if (!d->obsoleteGroup) {
                    d->obsoleteHeader = nullptr;
                    continue;
                }
            }
            Object *fileLine = IKELMaster->KEL_NewObject("Text.kel", KELA_Text_Contents, ULONG(line), TAG_DONE);
            if (!fileLine) continue;
            KEL_NOTIFYDATA(fileLine)->nd_UserData = kFileLine;
            AddMember(d->obsoleteGroup, fileLine);
        }
        // The old directory must be current again before the lock is released, or the process
        // would be left with a freed lock as its current directory.
        IDOS->SetCurrentDir(oldDir);
        IDOS->UnLock(dirLock);
    }
    if (process) me->pr_WindowPtr = requesters;
}

// Runs only when FindObsolete has made the group. It puts the file lines on the left and the
// delete button on the right of one row.
void ObsoleteSection(Object *obj, InfopageData *d, const Layout &layout) {
    AddMember(d->lowerGroup, IKELMaster->KEL_MakeObject(11, 20));
    d->deleteButton = IKELMaster->KEL_MakeObject(2, ULONG(""));
    Object *row = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Area_InnerLeft, layout.innerLeft,
                                            KELA_Area_InnerRight, layout.innerRight, KELA_Group_Child,
                                            ULONG(d->obsoleteGroup), KELA_Group_Child,
                                            ULONG(IKELMaster->KEL_MakeObject(9, 0)), KELA_Group_Child,
                                            ULONG(d->deleteButton), TAG_DONE);
    if (!row) {
        d->obsoleteGroup = d->obsoleteHeader = d->deleteButton = nullptr; // the failed group took them along
        return;
    }
    AddMember(d->lowerGroup, row);
    char label[64];
    // The heading and the space are children too, hence the 2: five children mean three files.
    kel::PutNumbersInText(label, sizeof label, LocaleText(609), {LONG(Attr(d->obsoleteGroup, KELA_Group_ChildCount)) - 2});
    IIntuition->SetAttrs(d->deleteButton, KELA_Text_Contents, ULONG(label), TAG_DONE);
    // Pushed to the application instead of sent straight to the page: DeleteObsolete disposes this
    // very button, which must not happen inside the button's own notification. The 4 counts the
    // arguments after it, the 1 those of the pushed method.
    kel::DoMethod(d->deleteButton, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, KELV_Dest_Application, 4,
                  KELM_Application_PushMethod, ULONG(obj), 1, KELM_Infopage_DeleteObsolete);
    IIntuition->SetAttrs(d->deleteButton, KELA_Area_FixWidth, 80, TAG_DONE);
}

// Builds the fixed upper part first, lets the superclass make the page around it, and then fills
// the facts and the lower group.
ULONG New(KELP_Class *cl, Object *obj, opSet *msg) {
    // The presence of the tag decides, not its value, so a title of 0 also selects the window
    // layout.
    const bool windowLayout = IUtility->FindTagItem(KELA_Window_Title, msg->ops_AttrList) != nullptr;
    const Layout layout{windowLayout ? 26u : 10u, windowLayout ? 18u : 0u, windowLayout};
    Object *logo = IKELMaster->KEL_NewObject(
        "Pixmap.kel", KELA_Area_Background, 128, KELA_Area_FixWidth, kLogoWidth, KELA_Area_FixHeight, kLogoHeight,
        KELA_Pixmap_Width, kLogoWidth, KELA_Pixmap_Height, kLogoHeight, KELA_Pixmap_Data, ULONG(kAboutLogo),
        KELA_Pixmap_Format, 2, KELA_Pixmap_Compression, 2, KELA_Pixmap_CompressedSize, kAboutLogoSize, TAG_DONE);
    Object *logoRow = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 0,
                                                KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(9, 0)),
                                                KELA_Group_Child, ULONG(logo), KELA_Group_Child,
                                                ULONG(IKELMaster->KEL_MakeObject(9, 0)), TAG_DONE);
    Object *values[5];
    TagItem grid[16] = {{KELA_Group_Columns, 2}, {KELA_Area_Frame, 3}, {KELA_Group_HorizSpacing, 4},
                        {KELA_Group_VertSpacing, 1}, {KELA_Area_Background, 4}};
    // Five tags are preset and five rows add a label and a value each, which makes 15; TAG_DONE
    // takes the sixteenth and last slot. A further row needs a larger array.
    size_t n = 5;
    for (int k = 0; k < 5; k++) {
        values[k] = IKELMaster->KEL_NewObject("Text.kel", KELA_Area_Weight, 0, TAG_DONE);
        grid[n++] = {KELA_Group_Child, ULONG(IKELMaster->KEL_MakeObject(1, ULONG(LocaleText(553 + k)), 0))};
        grid[n++] = {KELA_Group_Child, ULONG(values[k])};
    }
    grid[n] = {TAG_DONE, 0};
    Object *facts = IKELMaster->KEL_NewObjectA("Group.kel", grid);
    Object *support = FramedText({{KELA_Text_Contents, ULONG(kSupport)}, {KELA_Text_PreParse, ULONG("\033c")},
                                  {KELA_Text_SetVMax, FALSE}});
    Object *middle = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Horiz, TRUE, KELA_Group_Spacing, 6,
                                               KELA_Group_Child, ULONG(facts), KELA_Group_Child, ULONG(support), TAG_DONE);
    Object *credit = FramedText({{KELA_Area_Font, ULONG(-3)}, {KELA_Text_PreParse, ULONG("\033c")},
                                 {KELA_Text_SetMin, FALSE}, {KELA_Text_Contents, ULONG(LocaleText(1))},
                                 {KELA_Area_ShortHelp, ULONG(LocaleText(2))}});
    Object *top = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_Spacing, 5, KELA_Group_Child, ULONG(logoRow),
                                            KELA_Group_Child, ULONG(middle), KELA_Group_Child, ULONG(credit), TAG_DONE);
    // Starts empty because its contents are found with the help of the instance data, which exists
    // only after the superclass has made the object.
    Object *lower = IKELMaster->KEL_NewObject("Group.kel", KELA_Group_VertSpacing, 0, TAG_DONE);
    // The caller's tags are chained behind the page's own, so they reach the superclass as well.
    Object *made = DoSuperNew(cl, obj, KELA_Group_Horiz, FALSE, KELA_Group_VertSpacing, 0, KELA_Group_Child, ULONG(top),
                              KELA_Group_Child, ULONG(lower), TAG_MORE, ULONG(msg->ops_AttrList));
    if (!made) return 0;
    InfopageData *d = DataOf(cl, made);
    *d = {};
    d->lowerGroup = lower;

    char buffer[256];
    STRPTR name = nullptr, version = nullptr, date = nullptr, rest = nullptr;
    // If the identification string can't be parsed, the version and date fields stay empty; the
    // other three don't depend on it.
    if (IKELMaster->KELP_ParseVersionString(reinterpret_cast<CONST_STRPTR>(KELMasterBase->lib_IdString), buffer,
                                            sizeof buffer, &name, &version, &date, &rest)) {
        IIntuition->SetAttrs(values[0], KELA_Text_Contents, ULONG(version ? version : ""), TAG_DONE);
        IIntuition->SetAttrs(values[2], KELA_Text_Contents, ULONG(date ? date : ""), TAG_DONE);
    }
    IIntuition->SetAttrs(values[1], KELA_Text_Contents, ULONG("3.9"), TAG_DONE);
    IIntuition->SetAttrs(values[3], KELA_Text_Contents, ULONG("GCC 4.2.4"), TAG_DONE);
    IIntuition->SetAttrs(values[4], KELA_Text_Contents, ULONG("TV4/PPC"), TAG_DONE);

    if (layout.window) InstalledClasses(lower, layout);
    // Comes after the class section, so the obsolete files stand below it in the window layout.
    FindObsolete(d);
    if (d->obsoleteGroup) ObsoleteSection(made, d, layout);
    if (layout.window) AddMember(lower, IKELMaster->KEL_MakeObject(10, 16));
    return ULONG(made);
}

// Tries every listed file and marks its line by the outcome. Once at least one is gone, the button
// is replaced by the count; if none could be deleted, the button stays for another try.
ULONG DeleteObsolete(InfopageData *d) {
    if (!d->obsoleteGroup) return 0;
    LONG deleted = 0, failed = 0;
    // The first element holds the size of the array in bytes; the zeros after it start the walk at
    // the first child.
    ULONG walk[10] = {sizeof walk};
    while (auto *o = reinterpret_cast<Object *>(
               kel::DoMethod(d->obsoleteGroup, KELM_Family_GetChild, ULONG(KELV_GetChild_Iterate), ULONG(walk)))) {
        if (KEL_NOTIFYDATA(o)->nd_UserData != kFileLine) continue;
        const auto *text = reinterpret_cast<const char *>(Attr(o, KELA_Text_Contents));
        if (!text || strlen(text) <= kPrefix) continue;
        if (IDOS->DeleteFile(text + kPrefix)) {
            deleted++;
            IIntuition->SetAttrs(o, KELA_Text_PreParse, ULONG(kDeletedMark), TAG_DONE);
        } else {
            failed++;
            IIntuition->SetAttrs(o, KELA_Text_PreParse, ULONG(kFailedMark), TAG_DONE);
            IIntuition->DisplayBeep(nullptr);
        }
    }
    if (!deleted || !d->deleteButton) return 0;
    if (Object *row = reinterpret_cast<Object *>(KEL_NOTIFYDATA(d->deleteButton)->nd_Parent)) {
        char text[64];
        kel::PutNumbersInText(text, sizeof text, LocaleText(610), {deleted});
        // The swap is bracketed so that the row is laid out once with the new text, not in between
        // without a button.
        kel::DoMethod(row, KELM_Group_InitChange);
        // The button leaves the row before it is disposed, since the row would otherwise keep a
        // pointer to a freed object.
        IIntuition->IDoMethod(row, OM_REMMEMBER, ULONG(d->deleteButton));
        IKELMaster->KEL_DisposeObject(d->deleteButton);
        // Makes a later call stop at the check above instead of touching the disposed button.
        d->deleteButton = nullptr;
        AddMember(row, FramedText({{KELA_Text_Contents, ULONG(text)}, {KELA_Area_FixWidth, 80},
                                   {KELA_Text_PreParse, ULONG("\033c")}}));
        kel::DoMethod(row, KELM_Group_ExitChange);
    }
    // The heading is marked only when no file stayed. With two deleted and one failed it keeps its
    // bold style.
    if (!failed && d->obsoleteHeader) IIntuition->SetAttrs(d->obsoleteHeader, KELA_Text_PreParse, ULONG(kDeletedMark), TAG_DONE);
    return 0;
}

// Needs no case for disposal, as the objects the page remembers are its own children and go with
// it through the superclass.
ULONG Infopage_Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        // Answers only the attributes about the class's own version; a request for another one
        // falls through to the superclass.
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, INFOPAGE_REVISION))
            return TRUE;
        break;
    }
    case KELM_Infopage_DeleteObsolete: return DeleteObsolete(DataOf(cl, obj));
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

KEL_PLUGIN_KEL_LOCALE(Infopage, "Infopage.kel", INFOPAGE_REVISION, "Kccprefs.kel", InfopageData, Infopage_Dispatcher)
