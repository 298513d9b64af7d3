// Running command lines: SystemTagList and SystemTags. RunCommandLine is the one place a
// line is run: it gives the line to a shell process of its own.
#include "process_private.h"
#include "../../shell/shell.h"
#include "../args/items.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <cstdarg>
#include <cstring>
#include <string>
#include <vector>

namespace tavro::dos {
namespace {

constexpr ULONG kCommandStack = 16384;

struct CommandRun {
    BPTR input = 0, output = 0, error = 0;
    bool asynchronous = false;
    bool closeStreams = false; // the command's process closes them when it ends
    const TagItem *tags = nullptr; // the caller's, for the NP_ tags that pass through
};

LONG RunCommandLine(CONST_STRPTR line, const CommandRun &run) {
    std::string text(line);
    if (text.empty() || text.back() != '\n') text += '\n';
    // The line runs in a shell process of its own: the shell splits it, finds the command
    // and runs it with the process's streams and shell context.
    std::vector<TagItem> tags = {
        {NP_Entry, reinterpret_cast<ULONG>(tavro::shell::ShellProcessEntry)},
        {NP_Arguments, reinterpret_cast<ULONG>(text.c_str())},
        {NP_Cli, TRUE},
        {NP_Input, ULONG(run.input)},
        {NP_Output, ULONG(run.output)},
        {NP_Error, ULONG(run.error)},
        {NP_CloseInput, run.closeStreams},
        {NP_CloseOutput, run.closeStreams},
        {NP_CloseError, run.closeStreams},
        {NP_Name, reinterpret_cast<ULONG>(run.asynchronous ? "Background CLI" : "Shell Process")},
        {NP_StackSize, GetTag(NP_StackSize, kCommandStack, run.tags)},
        {NP_Synchronous, !run.asynchronous},
    };
    // NP_ tags of the caller pass on; those above come first and win.
    for (ULONG t : {NP_Priority, NP_WindowPtr, NP_ConsoleTask, NP_Path, NP_CopyVars, NP_CurrentDir})
        if (const TagItem *given = FindTag(t, run.tags)) tags.push_back(*given);
    tags.push_back({TAG_DONE, 0});
    ProcessReport report;
    Process *pr = CreateProcessReporting(tags.data(), &report);
    if (!pr) return -1;
    if (run.asynchronous) return 0;
    gIDOS->SetIoErr(report.secondary);
    return report.result;
}

// Synchronous runs use the caller's streams and leave them open; asynchronous runs get
// NIL: for input and the console for output when none is given, and their process
// closes its streams when it ends.
LONG SystemTagList(DOSIFace *, CONST_STRPTR command, const TagItem *tags) {
    if (!command) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return -1;
    }
    CommandRun run;
    run.tags = tags;
    run.asynchronous = GetTag(SYS_Asynch, FALSE, tags) != 0;
    const TagItem *in = FindTag(SYS_Input, tags), *out = FindTag(SYS_Output, tags), *err = FindTag(SYS_Error, tags);
    if (run.asynchronous) {
        run.closeStreams = true;
        run.input = in ? BPTR(in->ti_Data) : gIDOS->Open("NIL:", MODE_OLDFILE);
        run.output = out ? BPTR(out->ti_Data) : gIDOS->Open("CONSOLE:", MODE_NEWFILE);
        run.error = err ? BPTR(err->ti_Data) : 0;
    } else {
        run.input = in ? BPTR(in->ti_Data) : gIDOS->Input();
        run.output = out ? BPTR(out->ti_Data) : gIDOS->Output();
        run.error = err ? BPTR(err->ti_Data) : gIDOS->ErrorOutput();
    }
    LONG rc = RunCommandLine(command, run);
    // A command that never started leaves the streams it was given to its caller, except
    // those opened here.
    if (rc == -1 && run.asynchronous) {
        if (!in && run.input) gIDOS->Close(run.input);
        if (!out && run.output) gIDOS->Close(run.output);
    }
    return rc;
}

LONG SystemTags(DOSIFace *self, CONST_STRPTR command, ...) {
    VarTags<32> tags;
    va_list ap;
    va_start(ap, command);
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->SystemTagList(command, tags.items);
}

} // namespace

// A name with a volume or a folder is loaded as it is; a plain name is looked for in the
// current directory, then along the shell context's command path, then in C:. The first
// file found is the command: when it does not load, its own error stands.
BPTR LoadCommand(const std::string &name, std::string *foundAs) {
    if (name.find(':') != std::string::npos || name.find('/') != std::string::npos) {
        *foundAs = name;
        return gIDOS->LoadSeg(name.c_str());
    }
    bool foundFile = false;
    LONG loadError = 0;
    auto tryLoad = [&](BPTR folder, const std::string &text) -> BPTR {
        if (foundFile) return 0;
        BPTR old = folder ? gIDOS->SetCurrentDir(folder) : 0;
        BPTR found = gIDOS->Lock(text.c_str(), SHARED_LOCK);
        BPTR seg = 0;
        if (found) {
            FileInfoBlock fib{};
            bool isFile = gIDOS->Examine(found, &fib) && fib.fib_DirEntryType < 0;
            if (isFile) {
                char full[1024];
                *foundAs = gIDOS->NameFromLock(found, full, sizeof full) ? full : text;
                seg = gIDOS->LoadSeg(text.c_str());
                foundFile = true;
                loadError = seg ? 0 : gIDOS->IoErr();
            }
            gIDOS->UnLock(found);
        }
        if (folder) gIDOS->SetCurrentDir(old);
        return seg;
    };
    if (BPTR seg = tryLoad(0, name)) return seg;
    if (auto *cli = static_cast<CommandLineInterface *>(BADDR(CurrentProcess() ? CurrentProcess()->pr_CLI : 0))) {
        for (auto *n = static_cast<PathNode *>(BADDR(cli->cli_CommandDir)); n;
             n = static_cast<PathNode *>(BADDR(n->pn_Next)))
            if (BPTR seg = tryLoad(n->pn_Lock, name)) return seg;
    }
    if (BPTR seg = tryLoad(0, "C:" + name)) return seg;
    gIDOS->SetIoErr(foundFile && loadError ? loadError : ERROR_OBJECT_NOT_FOUND);
    return 0;
}

void InstallSystemMethods(DOSIFace *i) {
    i->SystemTagList.fn = SystemTagList;
    i->SystemTags.fn = SystemTags;
}

} // namespace tavro::dos
