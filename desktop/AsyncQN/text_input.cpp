// Rename, relabel, new drawer and execute: the hook hands each request on, a small window
// asks for the text, and the operation is done in the object's drawer.
#include "text_input.h"
#include "hand_off.h"
#include "history.h"
#include <classes/window.h>
#include <dos/dostags.h>
#include <gadgets/button.h>
#include <gadgets/layout.h>
#include <gadgets/string.h>
#include <graphics/gfxbase.h>
#include <images/label.h>
#include <images/bevel.h>
#include <interfaces/asl.h>
#include <interfaces/rivet.h>
#include <intuition/gadgetclass.h>
#include <desktop/icon.h>
#include <libraries/asl.h>
#include <tavro/library_interface.h>
#include <strings.h>
#include <cstdio>
#include <cstring>
#include <tavro/quiet_requesters.h>

namespace asyncqn {
namespace {

using tavro::LibraryInterface;

enum { kRename = 0, kRelabel = 1, kNewDrawer = 2, kExecute = 3 };
enum { kGadAction = 0, kGadCancel = 1, kGadField = 2, kGadExtra = 3 };
constexpr UWORD kRightCommand = 0x0080;

struct OperationTexts {
    LONG title, label, action, prompt;
    CONST_STRPTR reject;
    LONG limit;
};
const OperationTexts kOperationTexts[] = {
    {158, 159, 212, 157, ":/", 108},
    {158, 159, 212, 157, ":/", 108},
    {209, 210, 213, 211, ":", 108},
    {166, 165, 214, 161, nullptr, 256},
};

struct RequesterClasses {
    LibraryInterface<RivetClassIFace> window{"window.class", 50}, layout{"gadgets/layout.gadget", 50},
        string{"gadgets/string.gadget", 50}, button{"gadgets/button.gadget", 50},
        checkbox{"gadgets/checkbox.gadget", 50}, label{"images/label.image", 50};
    bool ok() const { return window && layout && string && button && checkbox && label; }
};

// Quotes a path with a space in it and adds one space after it.
void Quoted(STRPTR out, size_t size, CONST_STRPTR path) {
    snprintf(out, size, strchr(path, ' ') ? "\"%s\" " : "%s ", path);
}

ULONG RecordQualifier(Hook *hook, APTR, APTR message) {
    *static_cast<UWORD *>(hook->h_Data) = static_cast<IntuiMessage *>(message)->Qualifier;
    return 0;
}

ULONG SelectRenamed(Hook *hook, APTR, APTR message) {
    auto *m = static_cast<IconSelectMsg *>(message);
    if (!hook->h_Data) return ISMACTION_Stop;
    if (strcasecmp(static_cast<CONST_STRPTR>(hook->h_Data), m->ism_Name) != 0) return ISMACTION_Ignore;
    hook->h_Data = nullptr;
    return ISMACTION_Select;
}

// The platform's error text under a header, shown as it stands (it may hold typed names).
void ShowError(CONST_STRPTR header, LONG code) {
    char text[190];
    IDOS->Fault(code, header, text, sizeof text);
    ShowHookError("%s", ULONG(text));
}

void Rename(CONST_STRPTR from, CONST_STRPTR to) {
    if (!IDOS->Rename(from, to)) {
        LONG code = IDOS->IoErr();
        if (code != kObjectNotFound) {
            ShowError(CatalogText(160), code);
            return;
        }
    }
    char oldIcon[108], newIcon[108];
    snprintf(oldIcon, sizeof oldIcon, "%s.info", from);
    snprintf(newIcon, sizeof newIcon, "%s.info", to);
    IDOS->Rename(oldIcon, newIcon);
    BPTR here = IDOS->GetCurrentDir();
    IQuarn->UpdateQuarn(from, here, FALSE);
    IQuarn->UpdateQuarn(to, here, TRUE);
    char drawer[108];
    if (IDOS->NameFromLock(here, drawer, sizeof drawer)) {
        Hook select = {{nullptr, nullptr}, SelectRenamed, nullptr, const_cast<STRPTR>(to)};
        IQuarn->ChangeQuarnSelection(drawer, &select, TAG_DONE);
    }
}

void NewDrawer(STRPTR text, bool icons) {
    LONG code = 0;
    if (!icons) {
        if (!(code = MakeDrawers(text, nullptr))) IQuarn->UpdateQuarn(text, IDOS->GetCurrentDir(), TRUE);
    } else if (DiskObject *icon = IIcon->GetDefDiskObject(WBDRAWER)) {
        code = MakeDrawers(text, icon);
        IIcon->FreeDiskObject(icon);
    } else {
        code = IDOS->IoErr();
    }
    if (code) ShowError(text, code);
}

void Execute(Screen *screen, CONST_STRPTR text) {
    AddHistory(text);
    SaveHistory();
    bool drawer;
    {
        tavro::QuietRequesters quiet;
        BPTR lock = IDOS->Lock(text, SHARED_LOCK);
        FileInfoBlock fib;
        drawer = lock && IDOS->Examine(lock, &fib) && fib.fib_DirEntryType >= 0 && fib.fib_DirEntryType != ST_SOFTLINK;
        IDOS->UnLock(lock);
    }
    if (drawer) {
        if (!IQuarn->OpenQuarnObject(text, TAG_DONE)) ShowHookError("%s", ULONG(CatalogText(163)));
        return;
    }
    for (CONST_STRPTR prefix : {"https:", "http:", "ftp:", "file:", "mailto:"}) {
        if (strncasecmp(text, prefix, strlen(prefix)) != 0) continue;
        char url[1024];
        snprintf(url, sizeof url, "URL:%s", text);
        if (BPTR fh = IDOS->Open(url, MODE_OLDFILE)) {
            IDOS->Close(fh);
            return; // the URL handler has it
        }
        break;
    }
    auto *gfx = reinterpret_cast<GfxBase *>(IGraphics->Data.LibBase);
    LONG charWidth = gfx && gfx->DefaultFont ? gfx->DefaultFont->tf_XSize : 8;
    LONG charHeight = gfx && gfx->DefaultFont ? gfx->DefaultFont->tf_YSize : 8;
    LONG fontHeight = screen->Font ? screen->Font->ta_YSize : 8;
    char console[108];
    snprintf(console, sizeof console, "CON:0/%ld/%ld/%ld/%s/AUTO/WAIT/HISTORY", long(screen->BarHeight + 1 + 1),
             long(screen->WBorLeft + screen->WBorRight + 80 * charWidth),
             long(fontHeight + 1 + screen->WBorTop + screen->WBorBottom + 16 * charHeight), CatalogText(164));
    ULONG stack = 0;
    if (!IQuarn->QuarnControl(nullptr, QNCTRL_GetDefaultStackSize, ULONG(&stack), TAG_DONE) || !stack) stack = 16000;
    BPTR fh = IDOS->Open(console, MODE_NEWFILE);
    if (!fh) {
        ShowHookError("%s", ULONG(CatalogText(163)));
        return;
    }
    if (IDOS->SystemTags(text, SYS_Asynch, TRUE, SYS_Input, ULONG(fh), SYS_Output, 0, NP_StackSize, stack, NP_Priority, 0,
                         TAG_DONE) == -1) {
        IDOS->Close(fh);
        ShowHookError("%s", ULONG(CatalogText(163)));
    }
}

// Adds `text` at the field's cursor when it fits.
void AddToField(Object *field, Window *window, CONST_STRPTR text, LONG limit) {
    STRPTR current = nullptr;
    ULONG pos = 0;
    IIntuition->GetAttr(STRINGA_TextVal, field, reinterpret_cast<ULONG *>(&current));
    IIntuition->GetAttr(STRINGA_BufferPos, field, &pos);
    char buffer[260] = "";
    if (current) strncpy(buffer, current, sizeof buffer - 1);
    LONG length = LONG(strlen(buffer)), count = LONG(strlen(text));
    if (length + count >= limit) return;
    if (LONG(pos) > length) pos = ULONG(length);
    InsertText(LONG(pos), buffer, count, text);
    IIntuition->SetGadgetAttrs(reinterpret_cast<Gadget *>(field), window, nullptr, STRINGA_TextVal, ULONG(buffer),
                               STRINGA_BufferPos, pos + ULONG(count), TAG_DONE);
}

void TakeDrops(MsgPort *port, Object *field, Window *window, LONG limit) {
    while (auto *am = reinterpret_cast<AppMessage *>(IExec->GetMsg(port))) {
        if (am->am_Type == AMTYPE_APPWINDOW)
            for (LONG i = 0; i < am->am_NumArgs; i++) {
                char path[255], quoted[260];
                if (!FullPath(am->am_ArgList[i].wa_Lock, am->am_ArgList[i].wa_Name, path, sizeof path)) continue;
                Quoted(quoted, sizeof quoted, path);
                AddToField(field, window, quoted, limit);
            }
        IIntuition->ActivateWindow(window);
        IExec->ReplyMsg(&am->am_Message);
    }
}

void PickFile(Window *window, Object *field, LONG limit) {
    LibraryInterface<AslIFace> asl("asl.library", 50);
    if (!asl) return;
    APTR request = asl->AllocAslRequestTags(ASL_FileRequest, ASLFR_Window, ULONG(window), ASLFR_SleepWindow, TRUE,
                                            ASLFR_InitialDrawer, ULONG("C:"), TAG_DONE);
    if (!request) return;
    if (asl->AslRequest(request, nullptr)) {
        auto *fr = static_cast<FileRequester *>(request);
        STRPTR current = nullptr;
        IIntuition->GetAttr(STRINGA_TextVal, field, reinterpret_cast<ULONG *>(&current));
        LONG room = 250 - LONG(current ? strlen(current) : 0);
        char path[251] = "", quoted[260];
        if (room > 0) {
            strncpy(path, fr->fr_Drawer ? fr->fr_Drawer : "", size_t(room));
            path[room] = 0;
            IDOS->AddPart(path, fr->fr_File ? fr->fr_File : "", ULONG(room + 1));
            Quoted(quoted, sizeof quoted, path);
            AddToField(field, window, quoted, limit);
        }
        IIntuition->ActivateGadget(reinterpret_cast<Gadget *>(field), window, nullptr);
    }
    asl->FreeAslRequest(request);
}

} // namespace

void InsertText(LONG position, STRPTR buffer, LONG count, CONST_STRPTR text) {
    memmove(buffer + position + count, buffer + position, strlen(buffer + position) + 1);
    memcpy(buffer + position, text, size_t(count));
}

LONG MakeOneDrawer(CONST_STRPTR path, DiskObject *icon) {
    BPTR lock = IDOS->CreateDir(path);
    if (!lock) {
        LONG code = IDOS->IoErr();
        return code == kObjectInUse ? 0 : code;
    }
    IDOS->UnLock(lock);
    if (icon) IIcon->PutIconTags(path, icon, ICONPUTA_NotifyDesktop, TRUE, TAG_DONE);
    return 0;
}

LONG MakeDrawers(STRPTR path, DiskObject *icon) {
    size_t n = strlen(path);
    for (size_t i = 1; i < n; i++) {
        if (path[i] != '/' || path[i - 1] == '/') continue;
        path[i] = 0;
        LONG code = MakeOneDrawer(path, icon);
        path[i] = '/';
        if (code) return code;
    }
    if (n && path[n - 1] == '/') return 0;
    return MakeOneDrawer(path, icon);
}

LONG RunTextInput(LONG operation, CONST_STRPTR name) {
    RequesterClasses classes;
    if (!classes.ok()) return 0;
    Screen *screen = IIntuition->LockPubScreen("Quarn");
    if (!screen) return 0;
    const OperationTexts *texts = operation >= 0 && operation <= 3 ? &kOperationTexts[operation] : nullptr;
    CONST_STRPTR title = texts ? CatalogText(texts->title) : "";
    CONST_STRPTR label = texts ? CatalogText(texts->label) : "";
    CONST_STRPTR action = texts ? CatalogText(texts->action) : "";
    LONG promptNumber = !texts ? 0 : operation == kExecute && !*name ? 162 : texts->prompt;
    CONST_STRPTR prompt = promptNumber ? CatalogText(promptNumber) : "";
    LONG limit = texts ? texts->limit : 108;
    gEditHook.rejectChars = texts ? texts->reject : nullptr;
    // An empty Execute field starts with the newest command of the history.
    char initial[260];
    IUtility->Strlcpy(initial, name, sizeof initial);
    if (operation == kExecute && !*name) {
        IExec->ObtainSemaphore(&gProgram.listGuard);
        LONG slot = NewestHistorySlot();
        if (slot >= 0) {
            IUtility->Strlcpy(initial, HistoryEntry(slot), sizeof initial);
            gEditHook.historyIndex = slot;
        }
        IExec->ReleaseSemaphore(&gProgram.listGuard);
    }
    LONG length = LONG(strlen(initial));

    auto *ic = IIntuition;
    Object *field = static_cast<Object *>(ic->NewObject(
        classes.string->GetClass(), nullptr, GA_ID, kGadField, GA_RelVerify, TRUE, GA_TabCycle, TRUE, STRINGA_TextVal,
        ULONG(initial), STRINGA_MaxChars, limit, STRINGA_EditHook, ULONG(&gEditHook.hook), STRINGA_MarkStart, 0,
        STRINGA_MarkEnd, length - 1, TAG_DONE));
    Object *extra = nullptr;
    if (operation == kNewDrawer)
        extra = static_cast<Object *>(ic->NewObject(classes.checkbox->GetClass(), nullptr, GA_ID, kGadExtra, GA_Text,
                                                    ULONG(CatalogText(107)), GA_Selected, TRUE, GA_RelVerify, TRUE,
                                                    GA_TabCycle, TRUE, TAG_DONE));
    else if (operation == kExecute) {
        LONG side = (screen->Font ? screen->Font->ta_YSize : 8) + 6;
        extra = static_cast<Object *>(ic->NewObject(classes.button->GetClass(), nullptr, GA_ID, kGadExtra, BUTTON_Glyph,
                                                    BAG_POPFILE, GA_RelVerify, TRUE, GA_Width, side, TAG_DONE));
    }
    Object *labelImage = static_cast<Object *>(ic->NewObject(classes.label->GetClass(), nullptr, LABEL_Text, ULONG(label), TAG_DONE));
    Object *row = static_cast<Object *>(ic->NewObject(classes.layout->GetClass(), nullptr, LAYOUT_AddChild, ULONG(field),
                                                      CHILD_Label, ULONG(labelImage), TAG_DONE));
    if (row && extra) ic->SetAttrs(row, LAYOUT_AddChild, ULONG(extra), CHILD_WeightedWidth, 0, TAG_DONE);
    Object *buttons = static_cast<Object *>(ic->NewObject(
        classes.layout->GetClass(), nullptr, LAYOUT_AddChild,
        ULONG(ic->NewObject(classes.button->GetClass(), nullptr, GA_ID, kGadAction, GA_Text, ULONG(action), GA_RelVerify,
                            TRUE, GA_TabCycle, TRUE, TAG_DONE)),
        LAYOUT_AddChild,
        ULONG(ic->NewObject(classes.button->GetClass(), nullptr, GA_ID, kGadCancel, GA_Text, ULONG(CatalogText(29)),
                            GA_RelVerify, TRUE, GA_TabCycle, TRUE, TAG_DONE)),
        TAG_DONE));
    ULONG args[1] = {ULONG(name)};
    Object *promptText = static_cast<Object *>(ic->NewObject(classes.button->GetClass(), nullptr, GA_Text, ULONG(prompt),
                                                             BUTTON_VarArgs, ULONG(args), GA_ReadOnly, TRUE,
                                                             BUTTON_BevelStyle, BVS_NONE, TAG_DONE));
    Object *root = static_cast<Object *>(ic->NewObject(classes.layout->GetClass(), nullptr, LAYOUT_Orientation,
                                                       LAYOUT_VERTICAL, LAYOUT_AddChild, ULONG(promptText),
                                                       LAYOUT_AddChild, ULONG(row), LAYOUT_AddChild, ULONG(buttons), TAG_DONE));
    UWORD qualifier = 0;
    Hook qualifierHook = {{nullptr, nullptr}, RecordQualifier, nullptr, &qualifier};
    Object *windowObject = root && field ? static_cast<Object *>(ic->NewObject(
        classes.window->GetClass(), nullptr, WA_Title, ULONG(title), WA_CloseGadget, TRUE, WA_DepthGadget, TRUE,
        WA_DragBar, TRUE, WA_SizeGadget, TRUE, WA_Activate, TRUE, WA_PubScreen, ULONG(screen), WINDOW_Position,
        WPOS_CENTERSCREEN, WINDOW_CharSet, gProgram.catalog ? gProgram.catalog->cat_CodeSet : 0, WINDOW_InputHook,
        ULONG(&qualifierHook), WINDOW_Layout, ULONG(root), TAG_DONE)) : nullptr;
    if (!windowObject) {
        if (root) ic->DisposeObject(root);
        else {
            for (Object *o : {field, extra, row, buttons, promptText})
                if (o) ic->DisposeObject(o);
        }
        IIntuition->UnlockPubScreen(nullptr, screen);
        return 0;
    }
    LONG result = 0;
    auto *window = reinterpret_cast<Window *>(ic->IDoMethod(windowObject, WM_OPEN));
    if (window) {
        ic->ActivateGadget(reinterpret_cast<Gadget *>(field), window, nullptr);
        MsgPort *appPort = nullptr;
        AppWindow *appWindow = nullptr;
        if (operation == kExecute && (appPort = IExec->CreateMsgPort()))
            appWindow = IQuarn->AddAppWindow(0, 0, window, appPort, TAG_DONE);
        bool done = false;
        while (!done) {
            ULONG windowSignal = 0;
            ic->GetAttr(WINDOW_SigMask, windowObject, &windowSignal);
            ULONG appSignal = appWindow ? 1UL << appPort->mp_SigBit : 0;
            ULONG got = IExec->Wait(windowSignal | appSignal | SIGBREAKF_CTRL_C);
            if (got & SIGBREAKF_CTRL_C) {
                IExec->SetSignal(SIGBREAKF_CTRL_C, SIGBREAKF_CTRL_C); // the task's own loop quits too
                break;
            }
            if (got & appSignal) TakeDrops(appPort, field, window, limit);
            ULONG event;
            WORD code;
            while (!done && (event = ic->IDoMethod(windowObject, WM_HANDLEINPUT, ULONG(&code))) != WMHI_LASTMSG) {
                bool ends = false;
                switch (event & WMHI_CLASSMASK) {
                case WMHI_GADGETUP:
                    switch (event & WMHI_GADGETMASK) {
                    case kGadAction: result = 1; ends = true; break;
                    case kGadCancel: ends = true; break;
                    case kGadField:
                        if (UWORD(code) == 0x42 || code == 9) break;
                        if (UWORD(code) == 0x45) {
                            result = 0;
                            done = true;
                            break;
                        }
                        result = 1;
                        ends = true;
                        break;
                    case kGadExtra:
                        if (operation == kExecute) PickFile(window, field, limit);
                        break;
                    }
                    break;
                case WMHI_CLOSEWINDOW: ends = true; break;
                case WMHI_ACTIVE: ic->ActivateGadget(reinterpret_cast<Gadget *>(field), window, nullptr); break;
                }
                if (ends) {
                    done = true;
                    if (qualifier & kRightCommand) result = -1;
                }
            }
        }
        if (appWindow) IQuarn->RemoveAppWindow(appWindow);
        if (appPort) {
            while (Message *m = IExec->GetMsg(appPort)) IExec->ReplyMsg(m);
            IExec->DeleteMsgPort(appPort);
        }
        if (result == 1) {
            ic->IDoMethod(windowObject, WM_CLOSE);
            STRPTR value = nullptr;
            ic->GetAttr(STRINGA_TextVal, field, reinterpret_cast<ULONG *>(&value));
            char text[260] = "";
            if (value) strncpy(text, value, sizeof text - 1);
            ULONG checked = TRUE;
            if (operation == kNewDrawer && extra) ic->GetAttr(GA_Selected, extra, &checked);
            if (*text) {
                switch (operation) {
                case kRename: Rename(name, text); break;
                case kRelabel:
                    if (!IDOS->Relabel(":", text)) ShowError(CatalogText(160), IDOS->IoErr());
                    break;
                case kNewDrawer: NewDrawer(text, checked != 0); break;
                case kExecute: Execute(screen, text); break;
                }
            }
        }
    }
    ic->DisposeObject(windowObject);
    IIntuition->UnlockPubScreen(nullptr, screen);
    return result;
}

namespace {

LONG TextInputProcess(STRPTR, LONG, struct ExecBase *) {
    auto *request = static_cast<TextInputRequest *>(TakeHandOff());
    RunTextInput(request->operation, request->name);
    PoolFree(request);
    EndWorker();
    return 0;
}

} // namespace

ULONG TextInputHookEntry(Hook *, APTR, APTR message) {
    Program &p = gProgram;
    if (!IExec->AttemptSemaphoreShared(&p.hookGuard)) return ULONG(-1);
    auto *msg = static_cast<TextInputMsg *>(message);
    LONG result = 0;
    auto *request = static_cast<TextInputRequest *>(PoolAlloc(sizeof(TextInputRequest)));
    if (request) {
        memset(request, 0, sizeof *request);
        request->operation = msg->tim_Action;
        strncpy(request->name, msg->tim_Prompt ? msg->tim_Prompt : "", sizeof request->name - 1);
    }
    if (msg->tim_Action == kRename || msg->tim_Action == kRelabel) {
        auto *m = static_cast<Message *>(PoolAlloc(sizeof(Message)));
        if (!m || !request || !p.textInputQueue) {
            PoolFree(m);
            PoolFree(request);
            ShowHookError("ERROR IN TEXTINPUT HOOK: %ld\n", ULONG(kNoMemory));
            result = kNoMemory;
        } else {
            memset(m, 0, sizeof *m);
            request->dirLock = IDOS->DupLock(IDOS->GetCurrentDir());
            m->mn_Node.ln_Type = NT_MESSAGE;
            m->mn_Node.ln_Name = reinterpret_cast<char *>(request);
            m->mn_Length = sizeof *m;
            IExec->PutMsg(p.textInputQueue, m);
        }
    } else if (!request) {
        // Everything is allocated before the process starts, so none waits for nothing.
        ShowHookError("ERROR IN TEXTINPUT HOOK: %ld\n", ULONG(-1));
        result = -1;
    } else if (!StartWorker("AsyncQN - textinput process", TextInputProcess, request, false, true)) {
        PoolFree(request);
        ShowHookError("ERROR IN TEXTINPUT HOOK: %ld\n", ULONG(kNoMemory));
        result = kNoMemory;
    }
    IExec->ReleaseSemaphore(&p.hookGuard);
    return ULONG(result);
}

} // namespace asyncqn
