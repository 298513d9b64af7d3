// The REXX command dispatcher: a command line run against the standard commands, the
// application's own table and its fallback hook.
#include "../classes/application/application.h"
#include "../render/render.h"
#include <interfaces/rexxsyslib.h>
#include <dos/dos.h>
#include <string.h>
#include <stdio.h>
#include <kel/ids/application.h>

namespace {

// The standard commands' hooks are called as hook(application, argument slots).
ULONG CallHook(struct Hook *hook, Object *app, APTR arg) {
    return reinterpret_cast<ULONG (*)(struct Hook *, Object *, APTR)>(hook->h_Entry)(hook, app, arg);
}

ULONG rx_Quit(struct Hook *, Object *app, LONG *args) {
    // The slot for FORCE/S stays 0 unless the word was given, so "quit" clears the attribute and
    // "quit force" sets it.
    IIntuition->SetAttrs(app, KELA_Application_ForceQuit, args && args[0] ? TRUE : FALSE, TAG_DONE);
    kel::DoMethod(app, KELM_Application_ReturnID, KELV_Application_ReturnID_Quit);
    return 0;
}
ULONG rx_Hide(struct Hook *, Object *app, LONG *) {
    AppPushSet(AppData(app), app, KELA_Application_Iconified, TRUE);
    return 0;
}
ULONG rx_Show(struct Hook *, Object *app, LONG *) {
    AppPushSet(AppData(app), app, KELA_Application_Iconified, FALSE);
    return 0;
}

// "info" items and the attribute that answers each.
const struct {
    const char *item;
    ULONG attr;
} kInfoItems[] = {
    {"base", KELA_Application_Base},           {"title", KELA_Application_Title},
    {"author", KELA_Application_Author},       {"copyright", KELA_Application_Copyright},
    {"description", KELA_Application_Description}, {"version", KELA_Application_Version},
    {"screen", KELA_Application_PubScreenName},
};

ULONG rx_Info(struct Hook *, Object *app, LONG *args) {
    CONST_STRPTR item = reinterpret_cast<CONST_STRPTR>(args[0]);
    for (const auto &i : kInfoItems) {
        // Items must match in full, unlike command names: "info title" is found, "info tit" ends
        // in KEL_RC_BADARGS.
        if (IUtility->Stricmp(item, i.item) != 0) continue;
        ULONG text = 0;
        IIntuition->GetAttr(i.attr, app, &text);
        // The text is handed back through the application's RexxString, which
        // KELR_HandleRexxCommand reads once the hook has returned.
        IIntuition->SetAttrs(app, KELA_Application_RexxString, text, TAG_DONE);
        return 0;
    }
    return ULONG(KEL_RC_BADARGS);
}

void WriteCommands(BPTR file, const KEL_Command *table) {
    for (const KEL_Command *c = table; c && c->kc_Name; c++) {
        // KEL_COMMAND_RETURNID is a marker compared by address, so it is shown as an empty
        // template, as is a null one.
        const char *tmpl = c->kc_Template && c->kc_Template != KEL_COMMAND_RETURNID ? c->kc_Template : "";
        char line[160];
        // The name is padded to 12 places plus a space, which puts the template in column 14,
        // under the header's "Template".
        snprintf(line, sizeof line, "%-12s %s\n", c->kc_Name, tmpl);
        IDOS->Write(file, line, LONG(strlen(line)));
    }
}
void WriteText(BPTR file, const char *text) { IDOS->Write(file, text, LONG(strlen(text))); }

ULONG rx_Help(struct Hook *, Object *app, LONG *args) {
    ApplicationData *d = nullptr;
    IIntuition->GetAttr(KELA_Application_Instance, app, reinterpret_cast<ULONG *>(&d));
    BPTR file = IDOS->Open(reinterpret_cast<CONST_STRPTR>(args[0]), MODE_NEWFILE);
    if (!file) return KEL_RC_NOFILE;
    static const char kHeader[] = "Command      Template\n-------      --------\n";
    WriteText(file, "Standard-Commands:\n\n");
    WriteText(file, kHeader);
    WriteCommands(file, KELR_GetStdCommands());
    char title[200];
    snprintf(title, sizeof title, "\n\nCommands for application \"%s\":\n\n", d->title);
    WriteText(file, title);
    WriteText(file, kHeader);
    WriteCommands(file, d->commands);
    IDOS->Close(file);
    return 0;
}

// Each function F used as the argument gets a Hook with static storage, so its address can stand
// in the constant command table. CallHook reaches F through h_Entry and Entry.
template <auto F> struct StaticHook {
    static ULONG Entry(struct Hook *h, Object *app, LONG *args) { return F(h, app, args); }
    static struct Hook hook;
};
template <auto F> struct Hook StaticHook<F>::hook = {{nullptr, nullptr}, reinterpret_cast<HOOKFUNC>(&StaticHook<F>::Entry), nullptr, nullptr};

// The order decides what an abbreviation means: "h" finds hide, and help needs at least "he". The
// entry with a null name ends the table for the loops that walk it.
const KEL_Command kStandardCommands[] = {
    {"quit", "FORCE/S", 1, &StaticHook<rx_Quit>::hook, {}},
    {"hide", nullptr, 0, &StaticHook<rx_Hide>::hook, {}},
    {"deactivate", nullptr, 0, &StaticHook<rx_Hide>::hook, {}},
    {"show", nullptr, 0, &StaticHook<rx_Show>::hook, {}},
    {"activate", nullptr, 0, &StaticHook<rx_Show>::hook, {}},
    {"info", "ITEM/A", 1, &StaticHook<rx_Info>::hook, {}},
    {"help", "FILE/A", 1, &StaticHook<rx_Help>::hook, {}},
    {nullptr, nullptr, 0, nullptr, {}},
};

// The first entry whose name starts with the word, ignoring case.
const KEL_Command *Match(const KEL_Command *table, const char *word, size_t length) {
    for (const KEL_Command *c = table; c && c->kc_Name; c++)
        if (strlen(c->kc_Name) >= length && IUtility->Strnicmp(c->kc_Name, word, LONG(length)) == 0) return c;
    return nullptr;
}

} // namespace

const KEL_Command *KELR_GetStdCommands() { return kStandardCommands; }

// Splits the line into a word and arguments, finds the entry and either runs its hook or reports a
// return ID. The function result is 1 just for a return ID, with the number in returnID; otherwise
// it is 0 and rc holds the outcome. An entry {"answer", KEL_COMMAND_RETURNID, 42} thus gives 1 and
// 42, with rc still 0 and no result string.
ULONG KELR_HandleRexxCommand(KELP_Class *, Object *app, CONST_STRPTR line, LONG *rc, STRPTR *result, LONG *returnID,
                             struct RexxMsg *msg) {
    *rc = 0;
    *result = nullptr;
    *returnID = 0;
    if (!line) return 0;
    const char *space = strchr(line, ' ');
    size_t wordLength = space ? size_t(space - line) : strlen(line);
    const char *args = "";
    if (space) {
        args = space;
        while (*args == ' ' || *args == '\t') args++;
    }
    // An empty line, or one that starts with a space, ends here with rc 0. Without this test a
    // zero-length word would match the first entry, quit.
    if (wordLength == 0) return 0;
    ApplicationData *d = AppData(app);
    // A table set in stdCommands replaces the built-in one. It is searched in full before the
    // application's own, so "a" finds activate even if the application has "answer".
    const KEL_Command *c = Match(d->stdCommands ? d->stdCommands : kStandardCommands, line, wordLength);
    if (!c) c = Match(d->commands, line, wordLength);
    auto run = [&](APTR slots) {
        // Clearing the string first keeps the result of an earlier command from being returned for
        // a hook that sets none.
        IIntuition->SetAttrs(app, KELA_Application_RexxString, 0, TAG_DONE);
        d->rexxMsg = msg;
        *rc = LONG(CallHook(c->kc_Hook, app, slots));
        *result = d->rexxString;
        d->rexxMsg = nullptr;
    };
    if (!c) {
        if (!d->rexxHook) {
            *rc = KEL_RC_UNKNOWN;
            return 0;
        }
        *rc = LONG(CallHook(d->rexxHook, app, msg));
        *result = d->rexxString;
        return 0;
    }
    // This comes before the hook test, because such an entry needs no hook and keeps its ID in
    // kc_Parameters.
    if (c->kc_Template == KEL_COMMAND_RETURNID) {
        *returnID = c->kc_Parameters;
        return 1;
    }
    if (!c->kc_Hook) {
        *rc = KEL_RC_NOHOOK;
        return 0;
    }
    if (!c->kc_Template || c->kc_Parameters <= 0) {
        run(nullptr);
        return 0;
    }
    // One 4-byte slot per parameter, zeroed so that an argument left out reads as 0 in the hook.
    auto *slots = static_cast<LONG *>(
        IExec->AllocVec(ULONG(c->kc_Parameters) * 4, MEMF_SHARED | MEMF_CLEAR));
    if (!slots) {
        *rc = KEL_RC_NOMEMORY;
        return 0;
    }
    if (struct RDArgs *parsed = KELP_ReadArgsString(args, c->kc_Template, slots)) {
        // The hook runs before KELP_FreeArgs, since string slots may point into storage that
        // belongs to the parsed arguments.
        run(slots);
        KELP_FreeArgs(parsed);
    } else {
        *rc = KEL_RC_BADARGS;
    }
    IExec->FreeVec(slots);
    return 0;
}
