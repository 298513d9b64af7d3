// Running command lines: finding the command (a built-in, or a program found as dos
// finds commands: a path as given, else the current directory, the shell's command
// path, C:), redirecting its streams, and running it on the calling process with the
// shell context's command name set while it runs; programs go through dos's RunCommand.
#include "shell_private.h"
#include "../dos/processes/process_private.h"
#include "../exec/kernel.h"
#include "../core/platform_library.h"
#include <interfaces/dos.h>

namespace tavro::shell {
namespace {

constexpr ULONG kDefaultStack = 16384;
constexpr int kMaxDepth = 16; // scripts running scripts

thread_local int tDepth = 0; // per task: each task is a host thread of its own

CommandLineInterface *Cli() { return Dos()->Cli(); }

// The streams a command runs with while its redirections are in force.
class Redirected {
public:
    bool open(const std::vector<Redirection> &list) {
        DOSIFace *dos = Dos();
        for (const Redirection &r : list) {
            BPTR in = 0, out = 0;
            switch (r.kind) {
            case RedirectKind::Input: in = Keep(dos->Open(r.file.c_str(), MODE_OLDFILE), r.file); break;
            case RedirectKind::Output:
            case RedirectKind::Error: out = Keep(dos->Open(r.file.c_str(), MODE_NEWFILE), r.file); break;
            case RedirectKind::Append:
            case RedirectKind::ErrorAppend:
                out = Keep(dos->Open(r.file.c_str(), MODE_READWRITE), r.file);
                if (out) dos->Seek(out, 0, OFFSET_END);
                break;
            case RedirectKind::InputOutput:
                // One handle for both: a second, exclusive open of the same file is refused
                // while the first is open, and the output would silently stay the caller's.
                in = out = Keep(dos->Open(r.file.c_str(), MODE_OLDFILE), r.file);
                break;
            }
            if (!in && !out) {
                failed_ = r.file;
                return false;
            }
            if (r.kind == RedirectKind::Error || r.kind == RedirectKind::ErrorAppend)
                error_ = out;
            else {
                if (in) input_ = in;
                if (out && r.kind != RedirectKind::Input) output_ = out;
            }
        }
        return true;
    }
    void select() {
        DOSIFace *dos = Dos();
        if (input_) oldInput_ = dos->SelectInput(input_), inputSet_ = true;
        if (output_) oldOutput_ = dos->SelectOutput(output_), outputSet_ = true;
        if (error_) oldError_ = dos->SelectErrorOutput(error_), errorSet_ = true;
    }
    ~Redirected() { close(); }
    // Gives the streams back and closes the files: false when a close failed (a device
    // that refuses what was written says so there), its file in failed().
    bool close() {
        DOSIFace *dos = Dos();
        if (inputSet_) dos->SelectInput(oldInput_);
        if (outputSet_) dos->SelectOutput(oldOutput_);
        if (errorSet_) dos->SelectErrorOutput(oldError_);
        inputSet_ = outputSet_ = errorSet_ = false;
        bool ok = true;
        for (size_t i = 0; i < opened_.size(); i++) {
            if (dos->Close(opened_[i]) || !ok) continue;
            ok = false;
            failed_ = names_[i];
            closeError_ = dos->IoErr();
        }
        opened_.clear();
        names_.clear();
        return ok;
    }
    LONG closeError() const { return closeError_; }
    const std::string &failed() const { return failed_; }
    // Hands the files to whoever closes them instead (a background shell).
    void release(BPTR &in, BPTR &out, BPTR &err) {
        in = input_;
        out = output_;
        err = error_;
        opened_.clear();
        names_.clear();
    }

private:
    BPTR Keep(BPTR fh, const std::string &name) {
        if (fh) opened_.push_back(fh), names_.push_back(name);
        return fh;
    }
    std::vector<BPTR> opened_;
    std::vector<std::string> names_;
    LONG closeError_ = 0;
    BPTR input_ = 0, output_ = 0, error_ = 0;
    BPTR oldInput_ = 0, oldOutput_ = 0, oldError_ = 0;
    bool inputSet_ = false, outputSet_ = false, errorSet_ = false;
    std::string failed_;
};

// The command's name in the shell context while it runs.
class CommandName {
public:
    explicit CommandName(const std::string &name) {
        if (!Cli()) return;
        active_ = true;
        Dos()->GetCliProgramName(old_, sizeof old_);
        Dos()->SetCliProgramName(name.c_str());
    }
    ~CommandName() {
        if (active_) Dos()->SetCliProgramName(old_);
    }

private:
    bool active_ = false;
    char old_[256] = {};
};

ULONG StackSize() {
    CommandLineInterface *cli = Cli();
    ULONG bytes = cli && cli->cli_DefaultStack > 0 ? ULONG(cli->cli_DefaultStack) * 4 : kDefaultStack;
    return bytes < kDefaultStack ? kDefaultStack : bytes;
}

// Runs a program's segment list under its name with the program directory it came from.
LONG RunSegment(BPTR seg, const Command &cmd, BPTR home) {
    DOSIFace *dos = Dos();
    BPTR oldHome = home ? dos->SetProgramDir(home) : 0;
    LONG rc;
    {
        CommandName name(cmd.name);
        rc = dos->RunCommand(seg, StackSize(), cmd.argText.c_str(), ULONG(cmd.argText.size()));
    }
    if (home) dos->SetProgramDir(oldHome);
    return rc;
}

LONG RunFound(const Command &cmd) {
    DOSIFace *dos = Dos();
    if (BuiltinEntry entry = FindBuiltin(cmd.name)) {
        // A built-in is part of the shell: it runs on the shell's own code. It is run
        // through RunCommand as a one-entry segment list like any resident command, so
        // that whoever replaces RunCommand sees every command the shell runs.
        CommandName name(cmd.name);
        if (BPTR seg = dos->CreateSegList(nullptr, 0, reinterpret_cast<APTR>(entry), 0)) {
            LONG rc = dos->RunCommand(seg, StackSize(), cmd.argText.c_str(), ULONG(cmd.argText.size()));
            LONG err = dos->IoErr();
            dos->UnLoadSeg(seg);
            dos->SetIoErr(err);
            return rc;
        }
        STRPTR oldArgs = dos->SetArgStr(cmd.argText.c_str());
        LONG rc = entry(const_cast<STRPTR>(cmd.argText.c_str()), LONG(cmd.argText.size()), gIExec);
        dos->SetArgStr(oldArgs);
        return rc;
    }
    std::string foundAs;
    BPTR seg = dos::LoadCommand(cmd.name, &foundAs);
    if (!seg) {
        LONG err = dos->IoErr();
        Fail(cmd.name, err ? err : ERROR_OBJECT_NOT_FOUND, 0);
        return -1;
    }
    BPTR home = 0;
    if (BPTR file = dos->Lock(foundAs.c_str(), SHARED_LOCK)) {
        home = dos->ParentDir(file);
        dos->UnLock(file);
    }
    LONG rc = RunSegment(seg, cmd, home);
    LONG err = dos->IoErr();
    if (home) dos->UnLock(home);
    dos->UnLoadSeg(seg);
    if (rc == -1) {
        if (!err) err = ERROR_FILE_NOT_OBJECT;
        Fail(cmd.name, err, 0);
    }
    dos->SetIoErr(err);
    return rc;
}

} // namespace

DOSIFace *Dos() {
    static DOSIFace *dos = [] {
        Library *lib = gIExec->OpenLibrary("dos.library", 0);
        return lib ? reinterpret_cast<DOSIFace *>(MainInterfaceOf(lib)) : nullptr;
    }();
    return dos;
}

LONG RunLine(const std::string &line) {
    DOSIFace *dos = Dos();
    Command cmd;
    LONG error;
    if (!ParseCommand(line, cmd, &error)) {
        return Fail("Shell", error, RETURN_ERROR);
    }
    if (cmd.name.empty()) return RETURN_OK;
    std::vector<std::string> argv = {cmd.name};
    argv.insert(argv.end(), cmd.args.begin(), cmd.args.end());
    const size_t entry = LogStart(argv);
    LONG rc;
    if (SameName(cmd.name, "Run")) {
        LONG number = 0;
        if (cmd.args.empty())
            dos->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        else
            number = StartBackgroundShell(cmd.argText, cmd.redirections);
        if (number) {
            Print("[CLI " + std::to_string(number) + "]\n");
            rc = RETURN_OK;
        } else {
            rc = Fail("Run", dos->IoErr(), RETURN_FAIL);
        }
    } else {
        Redirected streams;
        if (!streams.open(cmd.redirections)) {
            rc = Fail(streams.failed(), dos->IoErr(), RETURN_FAIL);
        } else {
            streams.select();
            rc = RunFound(cmd);
            if (!streams.close() && rc < RETURN_ERROR) rc = Fail(streams.failed(), streams.closeError(), RETURN_ERROR);
        }
    }
    LogEnd(entry, rc);
    if (CommandLineInterface *cli = Cli()) {
        cli->cli_ReturnCode = rc;
        cli->cli_Result2 = dos->IoErr();
    }
    return rc;
}

LONG RunLines(const std::vector<std::string> &lines) {
    DOSIFace *dos = Dos();
    if (tDepth >= kMaxDepth) return Fail("Execute", ERROR_TOO_MANY_LEVELS, RETURN_FAIL);
    tDepth++;
    LONG rc = RETURN_OK;
    for (const std::string &line : lines) {
        if (dos->CheckSignal(SIGBREAKF_CTRL_C | SIGBREAKF_CTRL_D)) {
            Print("***Break\n");
            dos->SetIoErr(ERROR_BREAK);
            rc = RETURN_ERROR;
            break;
        }
        const unsigned faultsBefore = dos::FaultedRunsOnThisThread();
        rc = RunLine(line);
        // A program that faulted was ended and reported; its failure is no code it chose,
        // so the script goes on past it as the system does.
        if (dos::FaultedRunsOnThisThread() != faultsBefore) continue;
        CommandLineInterface *cli = Cli();
        const LONG failLevel = cli && cli->cli_FailLevel > 0 ? cli->cli_FailLevel : RETURN_ERROR;
        if (rc < 0 || rc >= failLevel) break;
    }
    tDepth--;
    return rc;
}

LONG StartBackgroundShell(const std::string &line, const std::vector<Redirection> &redirections) {
    DOSIFace *dos = Dos();
    Redirected streams;
    if (!streams.open(redirections)) return 0;
    BPTR in, out, err;
    streams.release(in, out, err);
    // Without redirections the background shell reads nothing and writes to the console.
    const bool ownIn = !in, ownOut = !out;
    if (ownIn) in = dos->Open("NIL:", MODE_OLDFILE);
    if (ownOut) out = dos->Open("CONSOLE:", MODE_NEWFILE);
    std::vector<TagItem> tags = {{NP_Entry, ULONG(ShellProcessEntry)},
                                 {NP_Arguments, ULONG(line.c_str())},
                                 {NP_Name, ULONG("Background CLI")},
                                 {NP_Cli, TRUE},
                                 {NP_StackSize, StackSize()}, // its commands get this shell's Stack
                                 {NP_Input, ULONG(in)},
                                 {NP_Output, ULONG(out)},
                                 {NP_CloseInput, TRUE},
                                 {NP_CloseOutput, out != in}}; // <> gives one handle for both: closed once
    if (err) {
        tags.push_back({NP_Error, ULONG(err)});
        tags.push_back({NP_CloseError, TRUE});
    }
    tags.push_back({TAG_DONE, 0});
    // Switching held off: the new process cannot end (and its record go) before its
    // number is read.
    gIExec->Forbid();
    Process *pr = dos->CreateNewProc(tags.data());
    LONG number = pr ? pr->pr_TaskNum : 0;
    gIExec->Permit();
    if (!pr) {
        LONG e = dos->IoErr();
        dos->Close(in);
        if (out != in) dos->Close(out);
        if (err) dos->Close(err);
        dos->SetIoErr(e);
        return 0;
    }
    return number;
}

LONG RunCommandLines(CONST_STRPTR text) {
    std::vector<std::string> lines;
    std::string all = text ? text : "";
    size_t pos = 0;
    while (pos < all.size()) {
        size_t end = all.find('\n', pos);
        lines.push_back(all.substr(pos, end == std::string::npos ? std::string::npos : end - pos));
        pos = end == std::string::npos ? all.size() : end + 1;
    }
    return RunLines(lines);
}

LONG ShellProcessEntry(STRPTR line, LONG, ExecBase *) { return RunCommandLines(line); }

} // namespace tavro::shell
