// varset NAME,VALUE/F: sets (name and value), removes (name alone) or lists (no
// arguments) the clip list of the REXX host, whose port "REXX" does the setting and
// removing.
#include "pair_reader.h"
#include <tavro/program.h>
#include <tavro/library_interface.h>
#include <proto/dos.h>
#include <proto/locale.h>
#include <proto/rexxsyslib.h>
#include <proto/intuition.h>
#include <dos/dostags.h>
#include <rexx/storage.h>
#include <cstring>

struct DOSIFace *IDOS = nullptr;
struct LocaleIFace *ILocale = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;

namespace {

const char kVersion[] __attribute__((used)) = "$VER: varset 53.4 (22.12.2011)";
constexpr const char *kProgramName = "varset";
constexpr const char *kTemplate = "NAME,VALUE/F";
constexpr const char *kFaultHeader = "VARSET";
constexpr LONG kErrorNotShellStart = 122; // ERROR_INVALID_RESIDENT_LIBRARY, as the system reports it

enum MessageId : LONG { MsgPrompt = 0, MsgCannotOpen = 10, MsgHostNotActive = 110, MsgHeader = 130000, MsgLineEnd = 130001 };

struct BuiltInText {
    LONG id;
    const char *text;
};
constexpr BuiltInText kTexts[] = {
    {MsgPrompt, "%s: "},
    {MsgCannotOpen, "Could not open \"%s\" version %lu or higher."},
    {MsgHostNotActive, "TRexx server is not active."},
    {MsgHeader, "VARSET: "},
    {MsgLineEnd, "\n"},
};

// The run's start-up record: what the command opened besides rexxsyslib.
struct Startup {
    tavro::LibraryInterface<DOSIFace> dos;
    tavro::LibraryInterface<LocaleIFace> localeLibrary;
    Catalog *catalog = nullptr;
    Locale *locale = nullptr;
};
Startup *gStartup = nullptr;

const char *Text(LONG id) {
    const char *builtIn = "";
    for (const BuiltInText &t : kTexts)
        if (t.id == id) builtIn = t.text;
    if (ILocale && gStartup->catalog) return ILocale->GetCatalogStr(gStartup->catalog, id, builtIn);
    return builtIn;
}

// "VARSET: " text "\n" on the error stream, else the output.
void Say(LONG id, const ULONG *args) {
    BPTR out = IDOS->ErrorOutput();
    if (!out) out = IDOS->Output();
    IDOS->FPuts(out, Text(MsgHeader));
    IDOS->VFPrintf(out, Text(id), args);
    IDOS->FPuts(out, Text(MsgLineEnd));
    IDOS->Flush(out);
}

bool Printable(UBYTE c) {
    if (ILocale && gStartup->locale) return ILocale->IsPrint(gStartup->locale, c) != 0;
    return (c & 0x7F) >= 32;
}

// One clip as "name=value\n"; a value with an unprintable character is quoted, with each
// such character as a backslash and its octal code.
void WriteClip(CONST_STRPTR name, CONST_STRPTR value, ULONG length) {
    IDOS->Printf("%s=", name);
    bool plain = true;
    for (ULONG i = 0; i < length && plain; i++) plain = Printable(UBYTE(value[i]));
    if (plain) {
        IDOS->WriteChars(value, length);
    } else {
        IDOS->PutStr("\"");
        for (ULONG i = 0; i < length; i++) {
            UBYTE c = UBYTE(value[i]);
            if (Printable(c)) {
                IDOS->Printf("%lc", ULONG(c));
            } else {
                char octal[4];
                int n = 0;
                char digits[4];
                do digits[n++] = char('0' + (c & 7)), c >>= 3;
                while (c);
                for (int k = 0; k < n; k++) octal[k] = digits[n - 1 - k];
                octal[n] = 0;
                IDOS->Printf("\\%s", octal);
            }
        }
        IDOS->PutStr("\"");
    }
    IDOS->PutStr("\n");
}

LONG ListClips(Library *rexxBase) {
    if (!IExec->FindPort("REXX")) {
        Say(MsgHostNotActive, nullptr);
        return RETURN_ERROR;
    }
    auto *base = reinterpret_cast<RxsLib *>(rexxBase);
    IRexxSys->LockRexxBase(0);
    for (Node *n = base->rl_ClipList.lh_Head; n->ln_Succ; n = n->ln_Succ) {
        if (IDOS->CheckSignal(SIGBREAKF_CTRL_C)) {
            IRexxSys->UnlockRexxBase(0);
            IDOS->PrintFault(ERROR_BREAK, kFaultHeader);
            return RETURN_WARN;
        }
        auto *clip = reinterpret_cast<RexxRsrc *>(n);
        auto value = reinterpret_cast<CONST_STRPTR>(clip->rr_Arg1);
        WriteClip(n->ln_Name, value ? value : "", value ? IRexxSys->LengthArgstring(value) : 0);
    }
    IRexxSys->UnlockRexxBase(0);
    return RETURN_OK;
}

// Hands the pair to the host and answers its return code. Task switching stays off from
// finding the port to taking the reply, so the port cannot go in between.
LONG SendClip(RexxMsg *msg, const varset::TextBuffer &name, const varset::TextBuffer &value) {
    STRPTR nameArg = IRexxSys->CreateArgstring(name.text, name.used);
    STRPTR valueArg = value.used ? IRexxSys->CreateArgstring(value.text, value.used) : nullptr;
    if (!nameArg || (value.used && !valueArg)) {
        if (nameArg) IRexxSys->DeleteArgstring(nameArg);
        IDOS->PrintFault(ERROR_NO_FREE_STORE, kFaultHeader);
        return RETURN_ERROR;
    }
    if (value.used) {
        msg->rm_Action = RXADDCON;
        msg->rm_Args[0] = nameArg;
        msg->rm_Args[1] = valueArg;
        msg->rm_Args[2] = reinterpret_cast<STRPTR>(value.used);
    } else {
        msg->rm_Action = RXREMCON;
        msg->rm_Args[0] = nameArg;
    }
    msg->rm_Result1 = RETURN_WARN;
    LONG rc;
    IExec->Forbid();
    if (MsgPort *host = IExec->FindPort("REXX")) {
        IExec->PutMsg(host, &msg->rm_Node);
        IExec->WaitPort(msg->rm_Node.mn_ReplyPort);
        IExec->GetMsg(msg->rm_Node.mn_ReplyPort);
        IExec->Permit();
        rc = msg->rm_Result1;
    } else {
        IExec->Permit();
        Say(MsgHostNotActive, nullptr);
        rc = RETURN_ERROR;
    }
    IRexxSys->DeleteArgstring(nameArg);
    if (valueArg) IRexxSys->DeleteArgstring(valueArg);
    memset(msg->rm_Args, 0, sizeof msg->rm_Args);
    return rc;
}

// After "?": the template, then the line the user types instead of the arguments, cut to
// the buffers, which were sized from the first line.
void AskForLine(STRPTR line, LONG size, CSource &source) {
    IDOS->Printf(Text(MsgPrompt), kTemplate);
    IDOS->Flush(IDOS->Output());
    BPTR in = IDOS->Input();
    if (in) IDOS->Flush(in);
    LONG used = 0;
    for (LONG c; in && (c = IDOS->FGetC(in)) >= 0 && c != '\n';)
        if (used < size - 2) line[used++] = char(c);
    line[used++] = '\n';
    line[used] = 0;
    source = {reinterpret_cast<UBYTE *>(line), used, 0};
}

LONG Run(STRPTR args, LONG length) {
    tavro::LibraryInterface<RexxSysIFace> rexx("rexxsyslib.library", 34);
    IRexxSys = rexx.get();
    if (!IRexxSys) {
        rexx.close();
        const ULONG a[] = {ULONG(reinterpret_cast<uintptr_t>("rexxsyslib.library")), 34};
        Say(MsgCannotOpen, a);
        return RETURN_FAIL;
    }
    LONG bufferSize = length > 1024 ? length : 1024;
    auto item = static_cast<STRPTR>(IExec->AllocVec(ULONG(bufferSize), MEMF_CLEAR));
    auto nameText = static_cast<STRPTR>(IExec->AllocVec(ULONG(bufferSize + 1), MEMF_CLEAR));
    auto valueText = static_cast<STRPTR>(IExec->AllocVec(ULONG(bufferSize + 1), MEMF_CLEAR));
    RexxMsg *msg = nullptr;
    LONG rc = RETURN_ERROR;
    if (!item || !nameText || !valueText) {
        IDOS->PrintFault(ERROR_NO_FREE_STORE, kFaultHeader);
    } else {
        varset::TextBuffer name{nameText, ULONG(bufferSize + 1)}, value{valueText, ULONG(bufferSize + 1)};
        CSource source{reinterpret_cast<UBYTE *>(args), length, 0};
        STRPTR asked = nullptr;
        bool ready = true;
        if (IDOS->ReadItem(item, bufferSize, &source) == ITEM_UNQUOTED && strcmp(item, "?") == 0) {
            asked = static_cast<STRPTR>(IExec->AllocVec(ULONG(bufferSize), MEMF_CLEAR));
            if (asked) AskForLine(asked, bufferSize, source);
            else IDOS->PrintFault(ERROR_NO_FREE_STORE, kFaultHeader), ready = false;
        } else {
            source.CS_CurChr = 0; // the pair is read from the first item on
        }
        if (ready) {
            switch (varset::ReadPair(&source, item, bufferSize, name, value)) {
            case varset::PairResult::NoItem: rc = ListClips(rexx.library()); break;
            case varset::PairResult::ReadError: IDOS->PrintFault(IDOS->IoErr(), kFaultHeader); break;
            case varset::PairResult::BadItem: IDOS->PrintFault(ERROR_REQUIRED_ARG_MISSING, kFaultHeader); break;
            case varset::PairResult::Pair: {
                Process *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
                msg = IRexxSys->CreateRexxMsg(&me->pr_MsgPort, nullptr, nullptr);
                if (!msg) IDOS->PrintFault(ERROR_NO_FREE_STORE, kFaultHeader);
                else rc = SendClip(msg, name, value);
                break;
            }
            }
        }
        if (asked) IExec->FreeVec(asked);
    }
    if (msg) IRexxSys->DeleteRexxMsg(msg);
    IExec->FreeVec(valueText);
    IExec->FreeVec(nameText);
    IExec->FreeVec(item);
    rexx.close();
    IRexxSys = nullptr;
    return rc;
}

// The error requester of a desktop start: dos's when dos is there, else the window system's.
bool ShowDosRequester(CONST_STRPTR title, CONST_STRPTR text, const ULONG *args) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 53);
    if (!dos) return false;
    dos.get()->TimedDosRequesterTags(TDR_FormatString, text, TDR_TitleString, title, TDR_GadgetString, "OK",
                                     TDR_ImageType, TDRIMAGE_ERROR, TDR_ArgArray, args, TAG_DONE);
    return true;
}

void ShowWindowRequester(CONST_STRPTR title, CONST_STRPTR text, const ULONG *args) {
    tavro::LibraryInterface<IntuitionIFace> intuition("intuition.library", 36);
    if (!intuition) return;
    EasyStruct es{sizeof(EasyStruct), 0, title, text, "OK"};
    intuition.get()->EasyRequestArgs(nullptr, &es, nullptr, const_cast<ULONG *>(args));
}

// A desktop start: the command says it belongs to the shell and gives the start-up
// message back.
LONG RefuseDesktopStart(Process *me) {
    IExec->WaitPort(&me->pr_MsgPort);
    Message *startup = IExec->GetMsg(&me->pr_MsgPort);
    char title[64];
    strcpy(title, kProgramName);
    strcat(title, " Error");
    const char *text = "\"%s\" is a shell command and cannot\nbe used with Quarn.";
    const ULONG args[] = {ULONG(reinterpret_cast<uintptr_t>(kProgramName))};
    if (!ShowDosRequester(title, text, args)) ShowWindowRequester(title, text, args);
    me->pr_Result2 = kErrorNotShellStart;
    if (startup) {
        IExec->Forbid();
        IExec->ReplyMsg(startup);
    }
    return RETURN_FAIL;
}

LONG Varset(STRPTR args, LONG length) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    if (!me->pr_CLI) return RefuseDesktopStart(me);
    Startup startup;
    gStartup = &startup;
    startup.dos.open("dos.library", 53);
    IDOS = startup.dos.get();
    if (!IDOS) {
        startup.dos.close();
        me->pr_Result2 = kErrorNotShellStart;
        return RETURN_FAIL;
    }
    startup.localeLibrary.open("locale.library", 53);
    ILocale = startup.localeLibrary.get();
    if (ILocale) {
        startup.catalog = ILocale->OpenCatalog(nullptr, "sys/c.catalog", TAG_DONE);
        startup.locale = ILocale->OpenLocale(nullptr);
    }
    LONG rc = Run(args, length);
    if (ILocale) {
        ILocale->CloseLocale(startup.locale);
        ILocale->CloseCatalog(startup.catalog);
        ILocale = nullptr;
    }
    startup.localeLibrary.close();
    startup.dos.close();
    IDOS = nullptr;
    gStartup = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Varset)
