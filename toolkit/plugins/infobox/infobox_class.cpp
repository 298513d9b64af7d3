// Infobox.kcc: a ready-made about window. Each time it opens it fills itself from the
// application object (title, description, version, copyright), expands the section marks
// of its credits text, shows a logo (the program's icon, a picture file or a built-in raw
// image, whichever of them comes first in its order and can be had) and calls itself
// "About" and the application's title. Its Ok button and its close request close it
// through the application's queue; the application disposes of it.
#include "infobox_private.h"
#include <dos/dosextens.h>
#include <kel/ids/application.h>
#include <kel/ids/group.h>
#include <kel/ids/list.h>
#include <kel/ids/gadgets.h>
#include <kel/ids/widgets.h>
#include <kel/ids/window.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstdio>
#include <cstring>

namespace kel::infobox {
namespace {

// Builds one fixed tree of objects when the window is created and fills it only around each
// opening. OM_NEW keeps the caller's tags in InfoboxData; KELM_Window_Setup makes the logo, header
// and credits from them, and KELM_Window_Cleanup takes the logo out and empties the texts. The
// methods share that one instance block, so setup and cleanup have to come in pairs. Messages the
// Dispatcher does not answer itself go on to the superclass.
constexpr ULONG kDefaultOrder = 0x44454900; // 'D', 'E', 'I'
constexpr ULONG kVirtgroupFrame = 11;
constexpr ULONG kWindowID = 0x4946574E; // "IFWN"

// The instance block. logoGroup, header and credits point into the window's own tree, whereas logo
// exists only between setup and cleanup and is null otherwise. logoFile, logoData and
// creditsSource are the caller's pointers, not copies, so what they point at has to stay valid for
// as long as the window may be opened.
struct InfoboxData {
    Object *logoGroup;
    Object *logo;
    Object *header, *credits;
    ULONG logoOrder;
    CONST_STRPTR logoFile;
    const void *logoData;
    CONST_STRPTR creditsSource;
    TextBuffer creditsText, headerText;
    char programPath[256];
    char title[128];
};

InfoboxData *Data(KELP_Class *cl, Object *obj) { return static_cast<InfoboxData *>(INST_DATA(cl, obj)); }

ULONG AttrOf(Object *o, ULONG id) {
    ULONG v = 0;
    IIntuition->GetAttr(id, o, &v);
    return v;
}

// The array holds eight tags including the end mark, so children, extra tags and the horizontal
// flag may come to seven at most. The button row uses five: the flag, three children and TAG_DONE.
Object *Column(std::initializer_list<Object *> children, std::initializer_list<TagItem> more = {}, bool horizontal = false) {
    TagItem tags[8];
    size_t n = 0;
    if (horizontal) tags[n++] = {KELA_Group_Horiz, TRUE};
    for (const TagItem &t : more) tags[n++] = t;
    for (Object *c : children) tags[n++] = {KELA_Group_Child, reinterpret_cast<ULONG>(c)};
    tags[n] = {TAG_DONE, 0};
    return IKELMaster->KEL_NewObjectA("Group.kel", tags);
}

ULONG New(KELP_Class *cl, Object *obj, Msg msg) {
    const TagItem *given = reinterpret_cast<opSet *>(msg)->ops_AttrList;
    Object *space = IKELMaster->KEL_MakeObject(KELO_VSpace, 0);
    Object *logoGroup = Column({space});
    Object *header = IKELMaster->KEL_NewObject("Text.kel", TAG_DONE);
    Object *rule = IKELMaster->KEL_NewObject("Rectangle.kel", KELA_Rectangle_HorizBar, TRUE, TAG_DONE);
    Object *credits = IKELMaster->KEL_NewObject("Text.kel", TAG_DONE);
    Object *column = IKELMaster->KEL_NewObject("Virtgroup.kel", KELA_Area_Frame, kVirtgroupFrame, KELA_Group_Child, header,
                                               KELA_Group_Child, rule, KELA_Group_Child, credits, TAG_DONE);
    Object *scroller = IKELMaster->KEL_NewObject("Scrollgroup.kel", KELA_Area_Weight, 100, KELA_Scrollgroup_FreeHoriz,
                                                 FALSE, KELA_List_UseWinBorder, TRUE, KELA_Scrollgroup_Contents, column,
                                                 TAG_DONE);
    Object *upper = Column({logoGroup, scroller}, {}, true);
    Object *ok = IKELMaster->KEL_MakeObject(KELO_Button, reinterpret_cast<ULONG>("_Ok"));
    Object *buttons = Column({IKELMaster->KEL_MakeObject(KELO_HSpace, 0), ok, IKELMaster->KEL_MakeObject(KELO_HSpace, 0)},
                             {}, true);
    Object *root = Column({upper, buttons});
    // The caller's list is chained on by TAG_MORE, so window tags such as the screen reach the
    // superclass too. The title set here lasts until BuildHeader finds one in the application.
    const TagItem windowTags[] = {{KELA_Window_ID, kWindowID},
                                  {KELA_Window_LeftEdge, ULONG(-1)},
                                  {KELA_Window_TopEdge, ULONG(-1)},
                                  {KELA_Window_Width, 0},
                                  {KELA_Window_Title, reinterpret_cast<ULONG>("Infobox")},
                                  {KELA_Window_NoMenus, TRUE},
                                  {KELA_Window_BorderMenuAbout, FALSE},
                                  {KELA_Window_BorderButton1, FALSE},
                                  {KELA_Window_BorderButton2, FALSE},
                                  {KELA_Window_BorderButton4, FALSE},
                                  {KELA_Window_BorderButton8, FALSE},
                                  {KELA_Window_BorderButton16, FALSE},
                                  {KELA_Window_UseRightBorderScroller, TRUE},
                                  {KELA_Window_CloseGadget, FALSE},
                                  {KELA_Window_SizeRight, TRUE},
                                  {KELA_Window_RootObject, reinterpret_cast<ULONG>(root)},
                                  {TAG_MORE, reinterpret_cast<ULONG>(given)}};
    auto *win = reinterpret_cast<Object *>(kel::DoSuperMethod(cl, obj, OM_NEW, windowTags, nullptr));
    if (!win) return 0; // the window disposes of the contents it was handed
    InfoboxData *d = Data(cl, win);
    // Possible only now, as the instance block does not exist before the superclass has made the
    // object. Zeroing also puts both TextBuffers into their unused state, which Append and Free
    // test for.
    memset(d, 0, sizeof *d);
    d->logoGroup = logoGroup;
    d->header = header;
    d->credits = credits;
    d->logoOrder = kDefaultOrder;
    // These tags are read only here: the Dispatcher has no OM_SET case, so setting one later does
    // not change the block.
    const TagItem *cursor = given;
    while (TagItem *t = tavro::NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case KELA_Infobox_Credits: d->creditsSource = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        case KELA_Infobox_LogoData: d->logoData = reinterpret_cast<const void *>(t->ti_Data); break;
        case KELA_Infobox_LogoOrder: d->logoOrder = t->ti_Data; break;
        case KELA_Infobox_LogoFile: d->logoFile = reinterpret_cast<CONST_STRPTR>(t->ti_Data); break;
        }
    }
    // Both close the window later, from the application's loop.
    kel::DoMethod(win, KELM_Notify_Notify, KELA_Window_CloseRequest, TRUE, KELV_Dest_Application, 6,
                  KELM_Application_PushMethod, win, 3, KELM_Notify_Set, KELA_Window_Open, FALSE);
    if (ok)
        kel::DoMethod(ok, KELM_Notify_Notify, KELA_Area_Pressed, FALSE, KELV_Dest_Application, 6,
                      KELM_Application_PushMethod, win, 3, KELM_Notify_Set, KELA_Window_Open, FALSE);
    return reinterpret_cast<ULONG>(win);
}

// Where the running program's icon is looked for: its name, a program started from
// "APPDIR:" by its file name in "PROGDIR:", a process without one by its task's name.
void FindProgramPath(InfoboxData *d) {
    char *path = d->programPath;
    const ULONG size = sizeof d->programPath;
    char name[256];
    if (IDOS->GetProgramName(name, sizeof name) && name[0]) {
        // The comparison ignores case, and FilePart drops everything up to the last slash or
        // colon, so "appdir:Tools/Launched" becomes "PROGDIR:Launched". Another name, such as
        // "T:Tester", is used as it stands.
        if (!IUtility->Strnicmp(name, "APPDIR:", 7)) {
            strcpy(path, "PROGDIR:");
            IDOS->AddPart(path, IDOS->FilePart(name), size);
        } else {
            snprintf(path, size, "%s", name);
        }
    } else {
        strcpy(path, "PROGDIR:");
        const char *task = IExec->FindTask(nullptr)->tc_Node.ln_Name;
        if (task) IDOS->AddPart(path, task, size);
    }
}

// Whether the file is there, asked without a requester.
bool FileThere(CONST_STRPTR file) {
    // A plain task has no pr_WindowPtr, so the field is touched only if the node type says
    // process. With -1 in it DOS fails quietly instead of asking for a missing volume. The old
    // value has to go back, as the setting holds for the whole process.
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    const bool process = me->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    APTR window = process ? me->pr_WindowPtr : nullptr;
    if (process) me->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    const BPTR lock = IDOS->Lock(file, SHARED_LOCK);
    if (lock) IDOS->UnLock(lock);
    if (process) me->pr_WindowPtr = window;
    return lock != 0;
}

// Returns null for a source that cannot be had or a letter it does not know, which sends ShowLogo
// on to the next byte.
Object *MakeLogo(Object *win, InfoboxData *d, char source) {
    switch (source) {
    case 'D':
        FindProgramPath(d);
        return IconFromFile(d->programPath, reinterpret_cast<Screen *>(AttrOf(win, KELA_Window_Screen)));
    case 'E':
        // Looking for the file first lets the next source have its turn when the picture is
        // missing. Only its presence is tested, not whether it is a picture.
        if (!d->logoFile || !d->logoFile[0] || !FileThere(d->logoFile)) return nullptr;
        return IKELMaster->KEL_NewObject("Picshow.kel", KELA_Picshow_Name, d->logoFile, TAG_DONE);
    case 'I':
        if (!d->logoData) return nullptr;
        return IKELMaster->KEL_NewObject("Bareimage.kcc", KELA_Bareimage_Data, d->logoData, TAG_DONE);
    default: return nullptr;
    }
}

// Reads logoOrder as up to four letters from the top byte down and stops at the first object made
// or at a zero byte. 0x44454900 tries 'D' (0x44), 'E' (0x45) and 'I' (0x49), then meets 0;
// 0x49440000 puts the raw image before the icon. An order of 0 shows no logo.
void ShowLogo(Object *win, InfoboxData *d) {
    for (int shift = 24; shift >= 0 && !d->logo; shift -= 8) {
        const char source = char(d->logoOrder >> shift);
        if (!source) break;
        d->logo = MakeLogo(win, d, source);
    }
    // Goes in front of the space from New, which stays in the group whether there is a logo or
    // not.
    if (d->logo) kel::DoMethod(d->logoGroup, KELM_Family_AddHead, d->logo);
}

void BuildHeader(Object *win, InfoboxData *d) {
    TextBuffer &b = d->headerText;
    // The block is kept from one opening to the next and Append only adds, so without this the
    // header could double.
    Empty(b);
    Object *app = reinterpret_cast<Object *>(AttrOf(win, KELA_Window_ApplicationObject));
    // A part the application has no text for, or an empty one, adds no line.
    const auto text = [&](ULONG id) -> CONST_STRPTR {
        const auto *t = app ? reinterpret_cast<CONST_STRPTR>(AttrOf(app, id)) : nullptr;
        return t && *t ? t : nullptr;
    };
    if (CONST_STRPTR title = text(KELA_Application_Title)) {
        Append(b, "\033b");
        Append(b, title);
        Append(b, "\033n\n");
    }
    if (CONST_STRPTR description = text(KELA_Application_Description)) {
        Append(b, description);
        Append(b, "\n");
    }
    if (CONST_STRPTR version = text(KELA_Application_Version)) {
        // Spelt in two parts, so that the file holds one version string only: its own.
        if (version[0] == '$' && !strncmp(version + 1, "VER: ", 5)) version += 6;
        Append(b, "\n");
        Append(b, version);
        Append(b, "\n");
    }
    if (CONST_STRPTR copyright = text(KELA_Application_Copyright)) {
        Append(b, "\nCopyright ");
        Append(b, copyright);
        Append(b, "\n");
    }
    // The pointer is still null if nothing was ever appended or no memory was had.
    IIntuition->SetAttrs(d->header, KELA_Text_Contents, b.text ? b.text : "", TAG_DONE);
    CONST_STRPTR title = text(KELA_Application_Title);
    if (title) {
        // Cut to the field's 128 bytes: "About " takes six, which leaves 121 characters of the
        // title and the end mark. The text lives in the instance block, so the pointer handed to
        // the window stays good as long as the window does.
        snprintf(d->title, sizeof d->title, "About %s", title);
        IIntuition->SetAttrs(win, KELA_Window_Title, d->title, TAG_DONE);
    }
}

// Expands the source afresh at each opening from the pointer New kept. The leading newline is
// added even without a source.
void BuildCredits(InfoboxData *d) {
    TextBuffer &b = d->creditsText;
    Empty(b);
    Append(b, "\n");
    if (d->creditsSource) ExpandCredits(b, d->creditsSource);
    IIntuition->SetAttrs(d->credits, KELA_Text_Contents, b.text ? b.text : "", TAG_DONE);
}

// The superclass sets up first, and if it fails nothing is built. The contents are made here and
// not in New because they depend on the window's application object, which is there only once the
// window has joined an application.
ULONG BeforeOpen(KELP_Class *cl, Object *win, Msg msg) {
    const ULONG result = kel::DoSuper(cl, win, msg);
    if (!result) return 0;
    InfoboxData *d = Data(cl, win);
    ShowLogo(win, d);
    BuildHeader(win, d);
    BuildCredits(d);
    return result;
}

// Undoes BeforeOpen. The logo has to leave the group before it is disposed of, or the group would
// keep a dead child; the null lets ShowLogo make a new one next time. The texts are emptied, but
// their blocks are kept for reuse.
ULONG AfterClose(KELP_Class *cl, Object *win, Msg msg) {
    InfoboxData *d = Data(cl, win);
    if (d->logo) {
        kel::DoMethod(d->logoGroup, OM_REMMEMBER, d->logo);
        IKELMaster->KEL_DisposeObject(d->logo);
        d->logo = nullptr;
    }
    Empty(d->headerText);
    Empty(d->creditsText);
    return kel::DoSuper(cl, win, msg);
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: return New(cl, obj, msg);
    // The buffers are freed before the superclass runs, because the instance block goes with the
    // object.
    case OM_DISPOSE: {
        InfoboxData *d = Data(cl, obj);
        Free(d->headerText);
        Free(d->creditsText);
        break;
    }
    case OM_GET: {
        auto *get = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, get->opg_AttrID, get->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return 1;
        break;
    }
    case KELM_Window_Setup: return BeforeOpen(cl, obj, msg);
    case KELM_Window_Cleanup: return AfterClose(cl, obj, msg);
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace
} // namespace kel::infobox

KEL_CustomClass *ThisClass = nullptr;
const char *const used_kcps[] = {nullptr};
// instanceSize has to be that of InfoboxData, as Data() casts the block to it. The hooks provide
// icon.library and the Icon class, without which IconFromFile returns null.
const kel::plugin::Description KelPluginDescription = {
    .kind = kel::plugin::Kind::Kcc, .name = "Infobox.kcc", .superclass = "Window.kel",
    .instanceSize = sizeof(kel::infobox::InfoboxData),
    .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<kel::infobox::Dispatcher>::Custom),
    .customClass = &ThisClass, .imageClass = nullptr, .baseGlobal = nullptr, .usedKcps = used_kcps,
    .openHook = kel::infobox::OpenIconSupport, .closeHook = kel::infobox::CloseIconSupport};
KEL_PLUGIN_RECORDS(main, "Infobox.kcc", 36, kel::plugin::kKccNeeds, true, true)
