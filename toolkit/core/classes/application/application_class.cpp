// Application.kel: the root of a program's object tree. Creation (unique base names, the
// single-task rule, the broker), the attributes, the member windows, disposal and the
// dispatcher's method table.
#include "classes/application/application.h"
#include <kel/attribute_table.h>
#include <exec/sysobjects.h>
#include <intuition/screens.h>
#include <libraries/commodities.h>
#include <tavro/tagwalk.h>
#include <string.h>
#include <stdio.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/notify.h>
#include <kel/ids/services.h>
#include <kel/ids/window.h>

namespace {

// Travels with the message that the hot key's sender object puts on the broker port, so the reader
// of that port can tell the hot key from other commodity messages.
constexpr ULONG kHotKeyID = 0x03131248;
constexpr ULONG kDesktopScreenEvents = 0xc00c;
// Room behind the base name for its ".n" suffix and the terminator.
constexpr ULONG kBaseSuffixRoom = 9;
// Reasons creation fails. ApplicationNew hands one of them to KEL_SetError after cleaning up and
// then answers 0 in place of an object.
enum CreationError : LONG { kNoMemory = 1, kNullWindow = 3, kAlreadyRunning = 6 };

// Copies text with its terminator into the pool and leaves extra bytes free behind it. The text
// "ED" with an extra of 9 takes 2 + 1 + 9 = 12 bytes. Answers null when the pool has no memory;
// text itself must not be null.
STRPTR PoolCopy(APTR pool, CONST_STRPTR text, ULONG extra = 0) {
    ULONG length = strlen(text);
    auto *copy = static_cast<STRPTR>(IExec->AllocVecPooled(pool, length + 1 + extra));
    if (copy) memcpy(copy, text, length + 1);
    return copy;
}
// Accepts a null pool as well as a null block, because disposal also runs for an application whose
// pool could not be made.
void PoolFree(APTR pool, APTR block) {
    if (pool && block) IExec->FreeVecPooled(pool, block);
}

// Compares addresses along the window list. The list header must have been set up by NewList; an
// empty list answers false at once, since its first node is already the tail marker without a
// successor.
bool IsMember(ApplicationData *d, Object *window) {
    for (MinNode *n = d->windows.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (BASEOBJECT(n) == window) return true;
    return false;
}

// The windows and the menu strip handed over at creation that did not become members.
void DisposeHandedOver(ApplicationData *d, const TagItem *tags, bool withMenustrip) {
    // With a null d there is no application and so no member, and each window in the tags is
    // disposed. Otherwise members are left alone here, because ApplicationDispose takes them down
    // through the window list and a second disposal would hit freed objects.
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        auto *o = reinterpret_cast<Object *>(t->ti_Data);
        if (!o) continue;
        if (t->ti_Tag == KELA_Application_Window && !(d && IsMember(d, o))) KEL_DisposeObject(o);
        // The caller passes false once the creation tags have been read. From then on the strip
        // belongs to d->menustrip and the replaced ones are gone already.
        if (t->ti_Tag == KELA_Application_Menustrip && withMenustrip) KEL_DisposeObject(o);
    }
}

// The later of the menu strip tags wins; the strip it replaces goes.
void ReplaceMenustrip(ApplicationData *d, Object *strip) {
    // The same strip given twice is kept, as disposing it would leave the field pointing at a dead
    // object. A null strip drops the current one.
    if (d->menustrip && d->menustrip != strip) KEL_DisposeObject(d->menustrip);
    d->menustrip = strip;
}

// Takes a private copy of the text. Null clears the string, which is how disposal uses it before
// the pool goes; when the copy fails the field ends up null too.
void SetRexxString(ApplicationData *d, CONST_STRPTR text) {
    PoolFree(d->pool, d->rexxString);
    d->rexxString = text ? PoolCopy(d->pool, text) : nullptr;
}

ApplicationData *App(void *data) { return static_cast<ApplicationData *>(data); }
const ApplicationData *App(const void *data) { return static_cast<const ApplicationData *>(data); }

// What creation reads beside the instance data: the texts, kept in the pool, the first
// reason creation fails, and whether to start iconified.
struct Creation {
    // The instance data the text setters write to. The setters of kCreation get a Creation as
    // their data, those of kAttributes get the ApplicationData itself.
    ApplicationData *d;
    LONG error = 0;
    // Kept out of the instance data because iconifying has to wait until ApplicationNew has
    // everything else set up.
    bool iconify = false;
};
// Setter for one text field, chosen by the member pointer. A repeated tag frees the earlier copy,
// so the last one wins. The extra room matters for the base name alone, which later grows a suffix
// in place.
template <STRPTR ApplicationData::*field, ULONG extra> bool CopyText(Object *, void *data, ULONG v) {
    auto *c = static_cast<Creation *>(data);
    const auto text = reinterpret_cast<CONST_STRPTR>(v);
    PoolFree(c->d->pool, c->d->*field);
    c->d->*field = text ? PoolCopy(c->d->pool, text, extra) : nullptr;
    // A null text is no error: the field stays null and FillDefaults puts its default there. A
    // copy that failed is told apart by text being set while the field is not, and it keeps a
    // reason recorded before it.
    if (text && !(c->d->*field) && !c->error) c->error = kNoMemory;
    return true;
}
// Refuses a null window, the usual sign that building the window failed. The window itself joins
// much later in ApplicationNew, when the configuration it is handed exists.
bool CheckWindow(Object *, void *data, ULONG v) {
    if (!v) static_cast<Creation *>(data)->error = kNullWindow;
    return true;
}
// Applied at creation before kAttributes. A row belongs here when its setter needs a Creation; the
// setters cast their data blindly, so a row moved to the other table would write through the wrong
// type.
constexpr kel::attr::Attribute kCreation[] = {
    kel::attr::Own(KELA_Application_Base, kel::attr::I, CopyText<&ApplicationData::base, kBaseSuffixRoom>, nullptr),
    kel::attr::Own(KELA_Application_Title, kel::attr::I, CopyText<&ApplicationData::title, 0>, nullptr),
    kel::attr::Own(KELA_Application_Version, kel::attr::I, CopyText<&ApplicationData::versionString, 0>, nullptr),
    kel::attr::Own(KELA_Application_Copyright, kel::attr::I, CopyText<&ApplicationData::copyright, 0>, nullptr),
    kel::attr::Own(KELA_Application_Author, kel::attr::I, CopyText<&ApplicationData::author, 0>, nullptr),
    kel::attr::Own(KELA_Application_Description, kel::attr::I, CopyText<&ApplicationData::description, 0>, nullptr),
    kel::attr::Own(KELA_Application_Window, kel::attr::I, CheckWindow, nullptr),
    KEL_ATTR(KELA_Application_Iconified, Creation, iconify, Bool, I),
};

// Takes the strip over: from here the application disposes it, either on replacement or with
// itself.
bool SetMenustrip(Object *, void *data, ULONG v) {
    ReplaceMenustrip(App(data), reinterpret_cast<Object *>(v));
    return true;
}
// A menu description becomes a strip of its own.
bool SetMenu(Object *, void *data, ULONG v) {
    App(data)->menu = reinterpret_cast<const void *>(v);
    // A zero description is remembered but builds nothing and leaves an existing strip in place.
    // The strip made from a description competes with KELA_Application_Menustrip, and whichever
    // tag comes later is kept.
    if (v) {
        const ULONG params[] = {v, 0};
        ReplaceMenustrip(App(data), KEL_MakeObjectA(KELO_MenustripNM, params));
    }
    return true;
}
bool SetBrokerPri(Object *, void *data, ULONG v) {
    // Takes the low byte as a signed number, the range a broker priority has: 0xff becomes -1 and
    // 0x7f stays 127.
    App(data)->brokerPri = LONG(BYTE(v & 0xff));
    return true;
}
bool SetActive(Object *, void *data, ULONG v) {
    ApplicationData *d = App(data);
    // The wish is stored even without a broker, so that CreateBroker can apply it when it runs.
    // With a broker the change takes effect at once.
    d->brokerActive = v != 0;
    if (d->broker) ICommodities->ActivateCxObj(d->broker, d->brokerActive);
    return true;
}
bool SetRexxStringRow(Object *, void *data, ULONG v) {
    SetRexxString(App(data), reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
bool SetIconified(Object *obj, void *data, ULONG v) {
    // Clearing goes to UnIconify whatever the current state, while setting is passed on only when
    // the application is not iconified yet, so a repeated TRUE does nothing.
    if (!v) UnIconify(obj, true);
    else if (!App(data)->iconified) Iconify(obj);
    return true;
}
bool SetIconTitleRow(Object *, void *data, ULONG v) {
    SetIconTitle(App(data), reinterpret_cast<CONST_STRPTR>(v));
    return true;
}
// Hands the value on to the windows that are members at this moment. The application keeps no
// copy, so a window added afterwards does not learn of an earlier setting.
template <ULONG windowAttr> bool SetOnWindows(Object *, void *data, ULONG v) {
    SetWindowsAttr(App(data), windowAttr, v);
    return true;
}

bool GetWindowList(Object *, const void *data, ULONG *store) {
    // Answers the address of the live list header, not a copy; the list changes as windows come
    // and go.
    return *store = reinterpret_cast<ULONG>(&App(data)->windows), true;
}
bool GetPubScreenName(Object *, const void *data, ULONG *store) {
    // Settings are numbered from one while the array starts at zero, hence the "- 1" written out
    // here and in the other places that read a setting.
    return *store = App(data)->configStructure[36 - 1], true;
}
// The instance data pointer itself is the answer, so the caller sees the application's live
// fields.
bool GetInstance(Object *, const void *data, ULONG *store) { return *store = reinterpret_cast<ULONG>(data), true; }

using kel::attr::Own;
constexpr kel::attr::Attribute kAttributes[] = {
    KEL_ATTR(KELA_Application_Base, ApplicationData, base, Long, G),
    KEL_ATTR(KELA_Application_Title, ApplicationData, title, Long, G),
    KEL_ATTR(KELA_Application_Version, ApplicationData, versionString, Long, G),
    KEL_ATTR(KELA_Application_Copyright, ApplicationData, copyright, Long, G),
    KEL_ATTR(KELA_Application_Author, ApplicationData, author, Long, G),
    KEL_ATTR(KELA_Application_Description, ApplicationData, description, Long, G),
    KEL_ATTR(KELA_Application_Menustrip, ApplicationData, menustrip, Long, IG).WithSet(SetMenustrip),
    KEL_ATTR(KELA_Application_Menu, ApplicationData, menu, Long, IG).WithSet(SetMenu),
    KEL_ATTR(KELA_Application_SingleTask, ApplicationData, singleTask, Bool, I),
    KEL_ATTR(KELA_Application_UseCommodities, ApplicationData, useCommodities, Bool, I),
    Own(KELA_Application_BrokerPri, kel::attr::I, SetBrokerPri, nullptr),
    KEL_ATTR(KELA_Application_UseRexx, ApplicationData, useRexx, Bool, I),
    KEL_ATTR(KELA_Application_HideOnly, ApplicationData, hideOnly, Bool, I),
    KEL_ATTR(KELA_Application_DoubleStart, ApplicationData, doubleStart, Bool, SG),
    KEL_ATTR(KELA_Application_BrokerHook, ApplicationData, brokerHook, Long, ISG),
    KEL_ATTR(KELA_Application_BrokerPort, ApplicationData, brokerPort, Long, G),
    KEL_ATTR(KELA_Application_Broker, ApplicationData, broker, Long, G),
    KEL_ATTR(KELA_Application_Qualifier, ApplicationData, lastQualifier, Long, G),
    KEL_ATTR(KELA_Application_Active, ApplicationData, brokerActive, Bool, IG),
    KEL_ATTR(KELA_Application_Active, ApplicationData, brokerActive, Bool, S).WithSet(SetActive),
    KEL_ATTR(KELA_Application_RexxHook, ApplicationData, rexxHook, Long, ISG),
    KEL_ATTR(KELA_Application_Commands, ApplicationData, commands, Long, ISG),
    Own(KELA_Application_RexxString, kel::attr::S, SetRexxStringRow, nullptr),
    KEL_ATTR(KELA_Application_RexxMsg, ApplicationData, rexxMsg, Long, G),
    KEL_ATTR(KELA_Application_Iconified, ApplicationData, iconified, Bool, SG).WithSet(SetIconified),
    KEL_ATTR(KELA_Application_DiskObject, ApplicationData, diskObject, Long, ISG),
    KEL_ATTR(KELA_Application_IconTitle, ApplicationData, iconTitle, Long, IG),
    KEL_ATTR(KELA_Application_IconTitle, ApplicationData, iconTitle, Long, S).WithSet(SetIconTitleRow),
    KEL_ATTR(KELA_Application_DropObject, ApplicationData, dropObject, Long, ISG),
    KEL_ATTR(KELA_Application_HelpFile, ApplicationData, helpFile, Long, ISG),
    KEL_ATTR(KELA_Application_HelpFile2, ApplicationData, helpFile, Long, ISG),
    KEL_ATTR(KELA_Application_MenuAction, ApplicationData, menuAction, Long, SG),
    KEL_ATTR(KELA_Application_MenuWindow, ApplicationData, menuWindow, Long, G),
    Own(KELA_Application_Sleep, kel::attr::S, SetOnWindows<KELA_Window_Sleep>, nullptr),
    Own(KELA_Application_SleepKeepTracking, kel::attr::S, SetOnWindows<KELA_Window_SleepKeepTracking>, nullptr),
    KEL_ATTR(KELA_Application_ForceQuit, ApplicationData, forceQuit, Bool, SG),
    KEL_ATTR(KELA_Application_SettingsParam, ApplicationData, settingsParam, Long, ISG),
    KEL_ATTR(KELA_Application_SpareWord, ApplicationData, spareWord, Long, SG),
    KEL_ATTR(KELA_Application_MoveDelay, ApplicationData, moveDelay, Long, G),
    KEL_ATTR(KELA_Application_Port, ApplicationData, port, Long, G),
    KEL_ATTR(KELA_Application_Task, ApplicationData, task, Long, G),
    Own(KELA_Application_WindowList, kel::attr::G, nullptr, GetWindowList),
    Own(KELA_Application_PubScreenName, kel::attr::G, nullptr, GetPubScreenName),
    Own(KELA_Application_Instance, kel::attr::G, nullptr, GetInstance),
};

// Reads the creation tags in order; answers 0 or the reason creation fails.
LONG ReadCreationTags(Object *obj, ApplicationData *d, const TagItem *tags, bool *iconify) {
    // Walks the tags twice, first for the texts, windows and iconify flag, then for the plain
    // attributes. Only the first walk can report a reason for failure. Needs d->pool, since the
    // text setters copy into it.
    Creation c{d};
    kel::attr::Apply(kCreation, obj, &c, tags, kel::attr::I);
    kel::attr::Apply(kAttributes, obj, d, tags, kel::attr::I);
    *iconify = c.iconify;
    return c.error;
}

// Gives each text still null its default, so that later steps can use title, base and
// versionString without a null check. Answers kNoMemory at the first copy that fails.
LONG FillDefaults(ApplicationData *d) {
    // The extra of the base entry, 17 - 8 = 9, equals kBaseSuffixRoom. "UNNAMED" therefore gets 7
    // + 1 + 9 = 17 bytes, and JoinApplicationList can append to it like to a base name given by
    // tag.
    struct {
        STRPTR *field;
        const char *text;
        ULONG extra;
    } defaults[] = {
        {&d->title, "Unnamed", 0}, {&d->versionString, "$VER: Unnamed 0.0", 0}, {&d->copyright, "?", 0},
        {&d->author, "?", 0},      {&d->description, "?", 0},                   {&d->base, "UNNAMED", 17 - 8},
    };
    for (auto &f : defaults) {
        if (*f.field) continue;
        *f.field = PoolCopy(d->pool, f.text, f.extra);
        if (!*f.field) return kNoMemory;
    }
    return 0;
}

// Under the application list's lock: the single-task rule, or a unique ".n" suffix.
LONG JoinApplicationList(Object *obj, ApplicationData *d) {
    // The lock is held from the search until the object is in the list. Otherwise two programs
    // starting together could both find ".1" free, or both pass the single-task test. Each way out
    // must release it.
    kel::DoMethod(ApplistObject, KELM_Semaphore_Obtain);
    // A single-task program is looked up by title, not by base, and its base name gets no suffix.
    if (d->singleTask) {
        auto *running = reinterpret_cast<Object *>(
            kel::DoMethod(ApplistObject, KELM_Applist_Find, KELA_Application_Title, reinterpret_cast<ULONG>(d->title)));
        if (running) {
            // The running instance sees the attempt in its own loop, whatever its class.
            AppPushSet(AppData(running), running, KELA_Application_DoubleStart, TRUE);
            kel::DoMethod(ApplistObject, KELM_Semaphore_Release);
            return kAlreadyRunning;
        }
    } else {
        // The length of the bare name is taken once, so each try overwrites the suffix before it:
        // EDIT.1, then EDIT.2, up to the first name nobody has. This object is not in the list yet
        // and cannot find itself.
        size_t length = strlen(d->base);
        for (LONG n = 1;; n++) {
            char suffix[16];
            snprintf(suffix, sizeof suffix, ".%ld", long(n));
            // At most 8 characters of suffix are copied and the terminator is the ninth byte,
            // which is just the room reserved behind the base name. For ".12" room is 3.
            size_t room = strnlen(suffix, kBaseSuffixRoom - 1);
            memcpy(d->base + length, suffix, room);
            // memcpy brings no terminator along, so it is set for each try.
            d->base[length + room] = 0;
            if (!kel::DoMethod(ApplistObject, KELM_Applist_Find, KELA_Application_Base, reinterpret_cast<ULONG>(d->base)))
                break;
        }
    }
    // Joining comes last, when the name is settled, as other programs can find the object from
    // here on.
    kel::DoMethod(ApplistObject, OM_ADDMEMBER, reinterpret_cast<ULONG>(obj));
    kel::DoMethod(ApplistObject, KELM_Semaphore_Release);
    return 0;
}

// The commodity broker, with the pop-up hot key of setting 41; none when it cannot be had.
void CreateBroker(ApplicationData *d) {
    // A failure in here does not fail creation. The application then runs with broker and
    // brokerPort both null, and SetActive and disposal test for that.
    d->brokerPort = IExec->CreateMsgPort();
    if (!d->brokerPort) return;
    // The broker's title is what follows the first blank of the version string: "$VER: Unnamed
    // 0.0" gives "Unnamed 0.0". A string without a blank gives "0.0".
    const char *blank = strchr(d->versionString, ' ');
    NewBroker nb{};
    nb.nb_Version = NB_VERSION;
    nb.nb_Name = d->title;
    nb.nb_Title = blank ? blank + 1 : "0.0";
    nb.nb_Descr = d->description;
    nb.nb_Flags = COF_SHOW_HIDE;
    nb.nb_Pri = BYTE(d->brokerPri);
    nb.nb_Port = d->brokerPort;
    d->broker = ICommodities->CxBroker(&nb, nullptr);
    if (!d->broker) {
        IExec->DeleteMsgPort(d->brokerPort);
        d->brokerPort = nullptr;
        return;
    }
    auto hotKey = reinterpret_cast<CONST_STRPTR>(d->configStructure[41 - 1]);
    if (hotKey && *hotKey) {
        CxObj *filter = ICommodities->CreateCxObj(CX_FILTER, LONG(reinterpret_cast<ULONG>(hotKey)), 0);
        if (filter) {
            // Objects on a filter work in the order they are attached. The sender must come first
            // to report the key to the broker port; the translator after it, having nothing to
            // translate to, swallows the event so that no window sees the key.
            ICommodities->AttachCxObj(filter, ICommodities->CreateCxObj(CX_SEND, LONG(reinterpret_cast<ULONG>(d->brokerPort)), LONG(kHotKeyID)));
            ICommodities->AttachCxObj(filter, ICommodities->CreateCxObj(CX_TRANSLATE, 0, 0));
            // One test covers three failures: a hot key text the filter cannot parse, and a sender
            // or translator that could not be created, since attaching a null object is noted as
            // an error in the filter. Without the filter the broker still works, just without a
            // hot key.
            if (ICommodities->CxObjError(filter)) {
                ICommodities->DeleteCxObjAll(filter);
                filter = nullptr;
            }
        }
        if (filter) ICommodities->AttachCxObj(d->broker, filter);
    }
    // A new broker is inactive until told otherwise. It is switched on last, with the filter in
    // place, and stays off if the program asked for that at creation.
    ICommodities->ActivateCxObj(d->broker, d->brokerActive);
}

void EndScreenNotify(ApplicationData *d) {
    if (d->notifyHandle) {
        // A notification left unreplied would keep the platform busy for ever.
        for (;;) {
            while (Message *m = IExec->GetMsg(d->notifyPort)) IExec->ReplyMsg(m);
            // The subscription cannot be ended while one of its messages is unreplied, and a new
            // one may arrive after the loop above has emptied the port. On failure it waits 10
            // ticks, a fifth of a second, then empties the port and tries again.
            if (IIntuition->EndScreenNotify(d->notifyHandle)) break;
            IDOS->Delay(10);
        }
        d->notifyHandle = nullptr;
    }
    // The port goes after the subscription, as messages could still be sent to it until then.
    if (d->notifyPort) IExec->DeleteMsgPort(d->notifyPort);
    d->notifyPort = nullptr;
}

// Optional, like the broker: when the port or the subscription cannot be had, both fields end up
// null and creation goes on.
void StartScreenNotify(ApplicationData *d) {
    d->notifyPort = IExec->CreateMsgPort();
    if (!d->notifyPort) return;
    d->notifyHandle = IIntuition->StartScreenNotifyTags(SNA_MsgPort, d->notifyPort, SNA_Priority, 1, SNA_PubName, 0,
                                                        SNA_Notify, kDesktopScreenEvents, TAG_DONE);
    if (!d->notifyHandle) {
        IExec->DeleteMsgPort(d->notifyPort);
        d->notifyPort = nullptr;
    }
}

// Puts the window at the end of the list and hands its tree the application's global info. That
// address is also what RemMember later recognises a member by. Answers 0 for a null window.
ULONG AddMember(ApplicationData *d, Object *window) {
    if (!window) return 0;
    kel::DoMethod(window, OM_ADDTAIL, reinterpret_cast<ULONG>(&d->windows));
    kel::DoMethod(window, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(&d->globalInfo));
    return 1;
}

// Only a window of this application leaves it: another's list is not this one's to
// change. A window that left refers to the application no more, since the application
// may go before it: nothing pushed for it runs later, and its tree forgets the global
// info, so that it cannot reach the application's freed data.
ULONG RemMember(ApplicationData *d, Object *window) {
    // Membership is read from the window's global info, so a window that never joined, or joined
    // another application, is refused with 0.
    if (!window || kel::GlobalInfoOf(window) != &d->globalInfo) return 0;
    // The window is closed first, while it still has its application and global info; those are
    // taken from it at the end.
    IIntuition->SetAttrs(window, KELA_Window_Open, FALSE, TAG_DONE);
    kel::DoMethod(window, OM_REMOVE);
    AppUnpushMethod(d, window, 0, 0);
    kel::DoMethod(window, KELM_Notify_GlobalSetup, 0);
    return 1;
}

// GetUData and FindUData: the superclass, then the menu strip, then each window.
ULONG SearchUData(KELP_Class *cl, Object *obj, Msg msg) {
    // The first answer other than zero ends the search. Zero counts as not found, so a value of
    // zero in one place does not stop the later places from being asked.
    if (ULONG found = kel::DoSuper(cl, obj, msg)) return found;
    ApplicationData *d = AppData(obj);
    if (d->menustrip)
        if (ULONG found = kel::DoMethodA(d->menustrip, msg)) return found;
    ULONG found = 0;
    ForEachWindow(d, [&](Object *w) {
        // The walk over the windows is not cut short; once something is found, the remaining ones
        // are skipped without being asked.
        if (!found) found = kel::DoMethodA(w, msg);
    });
    return found;
}

// Unlike the search, this reaches the superclass, the strip and each window, so that all objects
// with a matching user data value are changed.
ULONG SetUData(KELP_Class *cl, Object *obj, Msg msg) {
    kel::DoSuper(cl, obj, msg);
    ApplicationData *d = AppData(obj);
    if (d->menustrip) kel::DoMethodA(d->menustrip, msg);
    ForEachWindow(d, [&](Object *w) { kel::DoMethodA(w, msg); });
    return 0;
}

// Asks the windows first and the superclass last; the menu strip is not asked.
ULONG FindObject(KELP_Class *cl, Object *obj, Msg msg) {
    ULONG found = 0;
    ForEachWindow(AppData(obj), [&](Object *w) {
        if (!found) found = kel::DoMethodA(w, msg);
    });
    return found ? found : kel::DoSuper(cl, obj, msg);
}

ULONG Set(KELP_Class *cl, Object *obj, struct opSet *msg) {
    // The application's own fields change before the superclass handles the same tags, so whatever
    // it does in response already finds the new values.
    kel::attr::Apply(kAttributes, obj, AppData(obj), msg->ops_AttrList, kel::attr::S);
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

ULONG Get(KELP_Class *cl, Object *obj, struct opGet *msg) {
    // Answers from the G rows; an attribute without one goes to the superclass.
    if (kel::attr::Answer(kAttributes, cl, obj, AppData(obj), msg->opg_AttrID, msg->opg_Storage)) return 1;
    return kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg));
}

} // namespace

// Replies to whatever still waits, since a sender may be blocked on its message. Forbid keeps
// other tasks from adding one between the last GetMsg and the deletion. A null port is allowed.
void DeletePortSafe(struct MsgPort *port) {
    if (!port) return;
    IExec->Forbid();
    while (Message *m = IExec->GetMsg(port)) IExec->ReplyMsg(m);
    IExec->DeleteMsgPort(port);
    IExec->Permit();
}

void SetWindowsAttr(ApplicationData *d, ULONG attr, ULONG value) {
    ForEachWindow(d, [&](Object *w) { IIntuition->SetAttrs(w, attr, value, TAG_DONE); });
}

ULONG ApplicationGetSize() { return sizeof(ApplicationData); }

namespace {

// An object tree's application may be a program's own object of another class; only
// applications of this class have its data.
bool IsApplication(Object *obj) {
    if (!obj) return false;
    // Climbs from the object's class towards the root, so an object of a subclass counts as well.
    for (KELP_Class *cl = OCLASS(obj); cl; cl = cl->cl_Super)
        if (cl == ApplicationClass) return true;
    return false;
}

} // namespace

// The Application class keeps its objects' control keys, pool and backfill rule.
const IX *ApplicationKeyTable(Object *app) { return IsApplication(app) ? AppData(app)->keyIX : nullptr; }
// Falls back to the global MemoryPool when there is no application or it is of another class, so
// the caller gets a pool in those cases too.
APTR ApplicationPool(Object *app) { return IsApplication(app) ? AppData(app)->pool : MemoryPool; }
bool ApplicationBackfillCompat(Object *app) { return IsApplication(app) && AppData(app)->groupBackfillOff; }

ULONG ApplicationNew(KELP_Class *cl, Object *obj, struct opSet *msg) {
    const TagItem *tags = msg->ops_AttrList;
    auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, reinterpret_cast<Msg>(msg)));
    // The superclass made no object, so there is no instance data to consult. The windows and
    // strips in the tags were given away by the caller and are disposed here, or they would leak.
    if (!made) {
        DisposeHandedOver(nullptr, tags, true);
        KEL_SetError(kNoMemory);
        return 0;
    }
    obj = made;
    ApplicationData *d = static_cast<ApplicationData *>(INST_DATA(cl, obj));
    d->globalInfo.gi_ApplicationObject = obj;
    KEL_NOTIFYDATA(obj)->nd_GlobalInfo = &d->globalInfo;
    // The lists are set up before the first step that can fail, because the failure path already
    // walks the window list.
    IExec->NewList(reinterpret_cast<List *>(&d->windows));
    IExec->NewList(reinterpret_cast<List *>(&d->handlers));
    IExec->NewList(reinterpret_cast<List *>(&d->pendingHandlers));
    // Defaults that the creation tags may override, so they must be set before the tags are read.
    d->brokerActive = d->useCommodities = d->useRexx = true;
    d->task = IExec->FindTask(nullptr);
    bool iconify = false;
    LONG error = 0;
    bool tagsRead = false;
    // The order matters: the handed-over objects are sorted out while the window list still
    // exists, then the object goes, and the error is set last so that nothing done in disposal can
    // replace it. ApplicationDispose is called directly, since a subclass has not set up its own
    // part yet.
    auto fail = [&](LONG code) {
        DisposeHandedOver(d, tags, !tagsRead);
        ApplicationDispose(cl, obj, nullptr);
        KEL_SetError(code);
        return 0;
    };
    d->pool = IExec->AllocSysObjectTags(ASOT_MEMPOOL, ASOPOOL_MFlags, MEMF_SHARED | MEMF_CLEAR, ASOPOOL_Puddle, 2048,
                                        ASOPOOL_Threshold, 1024, ASOPOOL_Name, "Application.kel pool", TAG_DONE);
    // The pool is needed by the tag reader, so this is the one failure where the strips in the
    // tags are still unclaimed.
    if (!d->pool) return fail(kNoMemory);
    error = ReadCreationTags(obj, d, tags, &iconify);
    tagsRead = true;
    // A reason found in the tags wins over one from the defaults.
    if (LONG e = FillDefaults(d)) error = error ? error : e;
    if (error) return fail(error);
    // The strip learns its application here, after the tags have settled which strip remains.
    if (d->menustrip) kel::DoMethod(d->menustrip, KELM_Notify_GlobalSetup, reinterpret_cast<ULONG>(&d->globalInfo));
    d->port = IExec->CreateMsgPort();
    d->pushQueue = NewAppQueue(sizeof(KEL_PushEntry), 256);
    d->returnQueue = NewAppQueue(4, 10);
    d->bufferedQueue = NewAppQueue(4, 30);
    // The four are tested together; ApplicationDispose releases those that were made.
    if (!d->port || !d->pushQueue || !d->returnQueue || !d->bufferedQueue) return fail(kNoMemory);
    d->config = KEL_NewObject("Configdata.kel", KELA_Dataspace_Pool, d->pool, KELA_Configdata_Parent, MasterConfigObject,
                              KELA_Configdata_Application, obj, TAG_DONE);
    if (d->config) d->windowData = KEL_NewObject("Dataspace.kel", KELA_Dataspace_Pool, d->pool, TAG_DONE);
    if (!d->config || !d->windowData) return fail(kNoMemory);
    // Must be set before the windows join below, because AddMember hands this global info to their
    // trees.
    d->globalInfo.gi_ConfigObject = d->config;
    // Changes the pool copy, not the program's own string. It happens before the list is searched,
    // so names that differ only in case still get different suffixes.
    for (STRPTR c = d->base; *c; c++) *c = char(IUtility->ToUpper(UBYTE(*c)));
    OpenIconLibraries(d);
    OpenApplicationLibrary(d);
    StartScreenNotify(d);
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor))
        if (t->ti_Tag == KELA_Application_Window) AddMember(d, reinterpret_cast<Object *>(t->ti_Data));
    // When another instance is running, the windows are members by now, so ApplicationDispose
    // takes them down and DisposeHandedOver passes over them.
    if (LONG e = JoinApplicationList(obj, d)) return fail(e);
    d->setupDone = true; // disposal leaves the application list from here on
    kel::DoMethod(obj, KELM_Application_ConfigReady, reinterpret_cast<ULONG>(d->config));
    kel::DoMethod(obj, KELM_Application_LoadConfig, 0);
    if (d->useRexx) {
        // Comes after joining the list, so that the port is named after the unique base, such as
        // EDIT.2, and not the bare name.
        d->rexxPort = KELR_InitTRexx(d->base, ".krx");
        if (d->rexxPort) d->stdCommands = KELR_GetStdCommands();
    }
    if (d->useCommodities) CreateBroker(d);
    if (iconify || d->configStructure[21 - 1]) IIntuition->SetAttrs(obj, KELA_Application_Iconified, TRUE, TAG_DONE);
    d->groupBackfillOff = IUtility->Stricmp(d->title, "IBrowse") == 0;
    return reinterpret_cast<ULONG>(obj);
}

// Also serves as the clean-up for a creation that failed halfway, so fields may still be null and
// setupDone false. What uses the pool must be gone before the pool is freed near the end.
ULONG ApplicationDispose(KELP_Class *cl, Object *obj, Msg msg) {
    ApplicationData *d = static_cast<ApplicationData *>(INST_DATA(cl, obj));
    UnIconify(obj, false);
    if (d->setupDone && d->config) {
        // Setting 122 decides what is kept on exit: 1 makes the first snapshot call, 2 makes both,
        // other values none. It has to happen before the windows are closed. An application that
        // failed before setupDone has nothing worth keeping.
        ULONG store = d->configStructure[122 - 1];
        if (store == 1 || store == 2) kel::DoMethod(obj, KELM_Application_SnapshotWindow, 0, 0, 1);
        if (store == 2) kel::DoMethod(obj, KELM_Application_SnapshotWindow, ULONG(-1), 0, 1);
    }
    EndConfigWindow(obj);
    TempCloseWindows(d);
    kel::DoMethod(obj, KELM_Application_ClosePublic);
    // A window kept beyond its application still leaves it, as the list goes with it.
    ForEachWindow(d, [d](Object *w) {
        // Starts at 0, so a window that does not answer the attribute is disposed. It is read
        // before the window leaves, and a window to be kept is only detached, left for the program
        // to dispose.
        ULONG keep = 0;
        IIntuition->GetAttr(KELA_Window_KeepOnAppDispose, w, &keep);
        RemMember(d, w);
        if (!keep) KEL_DisposeObject(w);
    });
    if (d->menustrip) KEL_DisposeObject(d->menustrip);
    d->menustrip = nullptr;
    // Mirrors JoinApplicationList: an application that never got into the list must not be taken
    // out of it.
    if (d->setupDone) {
        kel::DoMethod(ApplistObject, KELM_Semaphore_Obtain);
        kel::DoMethod(ApplistObject, OM_REMMEMBER, reinterpret_cast<ULONG>(obj));
        kel::DoMethod(ApplistObject, KELM_Semaphore_Release);
    }
    KELR_FreeTRexx(d->rexxPort);
    d->rexxPort = nullptr;
    SetRexxString(d, nullptr);
    // Takes the hot key filter and its attached objects along with the broker. The broker goes
    // before its port, so that nothing can send to a deleted port.
    if (d->broker) ICommodities->DeleteCxObjAll(d->broker);
    DeletePortSafe(d->brokerPort);
    EndScreenNotify(d);
    // The tick is stopped before the timer interface is dropped.
    StopTick(d);
    if (d->timerIface) IExec->DropInterface(reinterpret_cast<Interface *>(d->timerIface));
    CloseIconLibraries(d);
    CloseApplicationLibrary(d);
    CloseHelpViewer(d);
    CloseHelpLibrary(d);
    // Both objects were created on d->pool and must be disposed while it exists.
    if (d->config) KEL_DisposeObject(d->config);
    if (d->windowData) KEL_DisposeObject(d->windowData);
    if (d->port) DeletePortSafe(d->port);
    FreeAppQueue(d->pushQueue);
    FreeAppQueue(d->returnQueue);
    FreeAppQueue(d->bufferedQueue);
    if (d->pool) IExec->FreeSysObject(ASOT_MEMPOOL, d->pool);
    // Creation's failure path has no message to pass on, so a plain OM_DISPOSE is built for the
    // superclass, which frees the object itself.
    ULONG dispose[] = {OM_DISPOSE};
    return kel::DoSuper(cl, obj, msg ? msg : reinterpret_cast<Msg>(dispose));
}

ULONG ApplicationDispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    const ULONG *w = reinterpret_cast<const ULONG *>(msg);
    // For OM_NEW obj is not an object yet but the class, so no instance data may be read from it.
    ApplicationData *d = msg->MethodID == OM_NEW ? nullptr : AppData(obj);
    // Word 0 of the message is the method ID, so the arguments count from 1.
    auto o = [&](int k) { return reinterpret_cast<Object *>(w[k]); };
    switch (msg->MethodID) {
    case OM_NEW: return ApplicationNew(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_DISPOSE: return ApplicationDispose(cl, obj, msg);
    case OM_SET: return Set(cl, obj, reinterpret_cast<opSet *>(msg));
    case OM_GET: return Get(cl, obj, reinterpret_cast<opGet *>(msg));
    case OM_ADDMEMBER: return AddMember(d, o(1));
    case OM_REMMEMBER:
    case KELM_Family_RemMember: return RemMember(d, o(1));
    case KELM_Notify_FindObject: return FindObject(cl, obj, msg);
    case KELM_Notify_FindUData:
    case KELM_Notify_GetUData: return SearchUData(cl, obj, msg);
    case KELM_Notify_SetUData: return SetUData(cl, obj, msg);
    case KELM_Application_CheckRefresh:
        ForEachWindow(d, [](Object *win) { kel::DoMethod(win, KELM_Window_CheckRefresh); });
        return 0;
    // Answers 0 while iconified and 1 otherwise.
    case KELM_Application_WindowCheckO: return d->iconified ? 0 : 1;
    case KELM_Application_NewInput: return AppNewInput(obj, reinterpret_cast<ULONG *>(w[1]));
    case KELM_Application_Input:
        // The older input method clears the caller's signal word first, if there is one; NewInput
        // passes the word on as it stands.
        if (w[1]) *reinterpret_cast<ULONG *>(w[1]) = 0;
        return AppNewInput(obj, reinterpret_cast<ULONG *>(w[1]));
    case KELM_Application_InputBuffered: return AppInputBuffered(obj);
    case KELM_Application_ReturnID: return AppReturnID(d, w[1]);
    case KELM_Application_PushMethod: return AppPushMethod(d, w);
    case KELM_Application_UnpushMethod: return AppUnpushMethod(d, o(1), w[2], w[3]);
    case KELM_Application_SetPushMethodDelay: return AppSetPushMethodDelay(d, w[1], w[2]);
    case KELM_Application_AddInputHandler: return AppAddInputHandler(d, reinterpret_cast<KEL_InputHandlerNode *>(w[1]));
    case KELM_Application_RemInputHandler: return AppRemInputHandler(d, reinterpret_cast<KEL_InputHandlerNode *>(w[1]));
    case KELM_Application_SyncRexx: return AppSyncRexx(obj, reinterpret_cast<CONST_STRPTR>(w[1]));
    case KELM_Application_RawKeyHandler:
    case KELM_Area_DragDrop:
    case 0x8042c5b9:
    // These methods are answered with 0 here and do not reach the superclass.
    case 0x8042d934: return 0;
    case KELM_Application_LoadConfig: return AppLoadConfig(obj, w[1]);
    case KELM_Application_SaveConfig: return AppSaveConfig(obj, w[1]);
    case KELM_Application_SetConfigItem: return AppSetConfigItem(obj, w[1], w[2]);
    case KELM_Application_ConfigNotify: return AppConfigNotify(obj);
    case KELM_Application_RefreshConfig: return AppRefreshConfig(obj);
    case KELM_Application_RefreshScreen: return AppRefreshScreen(obj, reinterpret_cast<Screen *>(w[1]));
    case KELM_Application_Activate: return AppActivate(obj);
    case KELM_Application_IdentifyLayer: return AppIdentifyLayer(obj, reinterpret_cast<Layer *>(w[1]));
    case KELM_Application_OpenPublic: return AppOpenPublic(obj);
    case KELM_Application_ClosePublic: return AppClosePublic(obj);
    case KELM_Application_ShowHelp:
        return AppShowHelp(obj, LONG(w[1]), reinterpret_cast<CONST_STRPTR>(w[2]), reinterpret_cast<CONST_STRPTR>(w[3]));
    case KELM_Application_AboutKEL: return AppAboutKEL(obj, o(1));
    case KELM_Application_ImageObject: return AppImageObject();
    case KELM_Application_Save: return AppSaveState(obj, w[1]);
    case KELM_Application_Load: return AppLoadState(obj, w[1]);
    case KELM_Application_SnapshotWindow: return AppSnapshotWindow(obj, w[1], w[2], w[3]);
    case KELM_Application_OpenConfigWindow: return AppOpenConfigWindow(obj, w[1]);
    case KELM_Application_CloseConfigWindow: return AppCloseConfigWindow(obj, w[1]);
    case KELM_Application_SetMenuState:
    // The application's method and its second name end in the same window method; the same holds
    // for the three pairs below.
    case KELM_Window_SetMenuState2: return AppMenuSet(obj, KELM_Window_SetMenuState, w[1], w[2]);
    case KELM_Application_SetMenuCheck:
    case KELM_Window_SetMenuCheckMark2: return AppMenuSet(obj, KELM_Window_SetMenuCheckMark, w[1], w[2]);
    case KELM_Application_GetMenuState:
    case KELM_Window_GetMenuState2: return AppMenuGet(obj, KELM_Window_GetMenuState, w[1]);
    case KELM_Application_GetMenuCheck:
    case KELM_Window_GetMenuCheckMark2: return AppMenuGet(obj, KELM_Window_GetMenuCheckMark, w[1]);
    }
    // Reached by each method without a case above; the cases return on their own.
    return kel::DoSuper(cl, obj, msg);
}
