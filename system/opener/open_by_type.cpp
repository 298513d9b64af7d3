// An open on the device: the name's type word picks "ENV:opener/<device>/<TYPE>.OP", which
// names the client programs; the chosen one is started in the background with the
// argument in its command line.
#include "opener.h"
#include "command_line.h"
#include "dos_texts.h"
#include "full_path.h"
#include "opened_name.h"
#include "type_file.h"
#include <proto/exec.h>
#include <proto/dos.h>
#include <dos/dostags.h>
#include <cstring>
#include <tavro/quiet_requesters.h>

namespace opener {
namespace {

// Longer names are cut to this, not refused.
constexpr size_t kNameLimit = 4999;
constexpr LONG kCopyBlock = 1023;

// Requester arguments are 32-bit values, so strings go in as addresses; the string must live until
// the requester has been answered.
ULONG Arg(const std::string &s) { return ULONG(reinterpret_cast<uintptr_t>(s.c_str())); }
ULONG Arg(CONST_STRPTR s) { return ULONG(reinterpret_cast<uintptr_t>(s)); }

// Every requester of an open comes after a short pause.
LONG AskAfterPause(CONST_STRPTR format, const ULONG *args, CONST_STRPTR buttons, LONG image) {
    // Delay counts in fiftieths of a second, so this waits 0.4 seconds.
    IDOS->Delay(20);
    return Ask(format, args, buttons, image);
}

// The name of the packet: NUL-terminated behind its length byte when argument 5 says
// so, else the length-prefixed text.
std::string PacketName(const DosPacket *packet) {
    // An empty name makes ParseName end the open with ERROR_REQUIRED_ARG_MISSING.
    if (!packet->dp_Arg3) return "";
    auto *bstr = static_cast<const char *>(BADDR(packet->dp_Arg3));
    // The first form skips the length byte and reads up to the NUL, so a name may be longer than
    // the 255 characters that byte can count. In the second the UBYTE cast keeps lengths from 128
    // up from turning negative.
    std::string name = packet->dp_Arg3 == packet->dp_Arg5 ? std::string(bstr + 1)
                                                         : std::string(bstr + 1, UBYTE(bstr[0]));
    return name.substr(0, kNameLimit);
}

// Creates a directory and any missing parents.
void CreateDirs(const std::string &path) {
    // Each prefix that ends before a "/" or at the end of the path is created in turn:
    // "ENV:opener/OPENER" gives "ENV:opener", then "ENV:opener/OPENER". CreateDir fails for one
    // that exists already, which is ignored; a new one comes back as a lock that has to be
    // released.
    for (size_t i = path.find(':') + 1; i <= path.size(); i++) {
        if (i != path.size() && path[i] != '/') continue;
        if (BPTR dir = IDOS->CreateDir(path.substr(0, i).c_str())) IDOS->UnLock(dir);
    }
}

bool CopyFile(const std::string &from, const std::string &to) {
    // The source is opened first, so a missing one leaves the target neither created nor emptied.
    BPTR in = IDOS->Open(from.c_str(), MODE_OLDFILE);
    if (!in) return false;
    BPTR out = IDOS->Open(to.c_str(), MODE_NEWFILE);
    if (!out) {
        IDOS->Close(in);
        return false;
    }
    char block[kCopyBlock];
    for (LONG n; (n = IDOS->Read(in, block, kCopyBlock)) > 0;) IDOS->Write(out, block, n);
    IDOS->Close(out);
    IDOS->Close(in);
    return true;
}

bool Readable(const std::string &path) {
    BPTR fh = IDOS->Open(path.c_str(), MODE_OLDFILE);
    if (fh) IDOS->Close(fh);
    return fh != 0;
}

// Runs a command line in the background with "NIL:" as its input and no output.
LONG StartInBackground(const std::string &line) {
    BPTR nil = IDOS->Open("NIL:", MODE_OLDFILE);
    LONG rc = IDOS->SystemTags(line.c_str(), SYS_Input, nil, SYS_Output, 0, SYS_Error, 0, SYS_Asynch, TRUE,
                               NP_Priority, 0, NP_WindowPtr, 0, TAG_DONE);
    // An asynchronous command that started closes its input handle itself; only after a failed
    // start is the handle still ours to close.
    if (rc != 0) {
        if (nil) IDOS->Close(nil);
        // A failure without a code becomes ERROR_OBJECT_NOT_FOUND, since 0 from here means
        // started.
        return IDOS->IoErr() ? IDOS->IoErr() : ERROR_OBJECT_NOT_FOUND;
    }
    return 0;
}

// Serves one open packet. The type file's directory is the handler's current directory from the
// moment it is locked until the object goes, so the steps in between can use the bare file name.
class OpenRequest {
public:
    OpenRequest(OpenerContext &ctx, DosPacket *packet) : ctx_(ctx), packet_(packet) {}
    ~OpenRequest() {
        // The old directory comes back before the unlock, because a lock must not be freed while
        // it is the current directory. Open sets oldDir_ right after it has checked typeDir_, so a
        // non-zero typeDir_ means both are valid.
        if (typeDir_) IDOS->CurrentDir(oldDir_), IDOS->UnLock(typeDir_);
    }
    void Run() {
        Finish(Open());
    }

private:
    struct Results {
        LONG res1, res2;
    };
    static constexpr Results Fail(LONG error) { return {DOSFALSE, error}; }
    void Finish(Results r) {
        packet_->dp_Res1 = r.res1;
        packet_->dp_Res2 = r.res2;
    }

    // Goes from name to type file, client, argument and command line. Each step that fails returns
    // its own results, which Run writes into the packet.
    Results Open() {
        ParsedName name = ParseName(Trim(PacketName(packet_)));
        // Answered before any directory is made or any type file is looked for.
        if (name.nil) return {DOSTRUE, 0};
        if (name.error) return Fail(name.error);
        type_ = name.type;
        typeFileName_ = type_ + ".OP";
        typeDirName_ = "ENV:opener/" + name.device;
        std::string savedDirName = "ENVARC:opener/" + name.device;
        typeDir_ = IDOS->Lock(typeDirName_.c_str(), SHARED_LOCK);
        if (!typeDir_) {
            // On the first use of a device both trees are made, the saved one in ENVARC: and the
            // working one in ENV:; only the working one is needed to go on.
            CreateDirs(savedDirName);
            CreateDirs(typeDirName_);
            typeDir_ = IDOS->Lock(typeDirName_.c_str(), SHARED_LOCK);
        }
        if (!typeDir_) {
            const ULONG a[] = {Arg(DosText(-117)), Arg(typeDirName_), Arg(DosText(205))};
            AskAfterPause("%s\n\"%s\"\n%s", a, DosText(-197), TDRIMAGE_ERROR);
            return Fail(ERROR_OBJECT_NOT_FOUND);
        }
        // The configuration program is also started from here, so the bare "ABC.OP" it is given
        // can be found.
        oldDir_ = IDOS->CurrentDir(typeDir_);
        BPTR file = IDOS->Open(typeFileName_.c_str(), MODE_OLDFILE);
        if (!file) {
            // The saved and the working file are each copied from their own defaults directory.
            // Either default may be missing, so the results are ignored and the second Open
            // decides.
            CopyFile(savedDirName + "/defaults/" + typeFileName_, savedDirName + "/" + typeFileName_);
            CopyFile(typeDirName_ + "/defaults/" + typeFileName_, typeDirName_ + "/" + typeFileName_);
            file = IDOS->Open(typeFileName_.c_str(), MODE_OLDFILE);
        }
        if (!file) {
            const ULONG a[] = {Arg(DosText(-117)), Arg(DosText(-1009)), Arg(type_)};
            AskAfterPause("%s\n%s  \"%s\" ", a, DosText(-197), TDRIMAGE_ERROR);
            return Fail(ERROR_OBJECT_NOT_FOUND);
        }
        TypeFile types = ReadTypeFile(file);
        IDOS->Close(file);
        if (!types.ok) {
            const ULONG a[] = {Arg(typeDirName_), Arg(typeFileName_), Arg(DosText(-1004003))};
            AskAfterPause("\"%s/%s\"\n%s", a, DosText(-197), TDRIMAGE_WARNING);
            OfferConfiguration();
            return Fail(ERROR_REQUIRED_ARG_MISSING);
        }
        // Debug mode keeps such clients, so that ShowDebug can report their path as not found.
        if (!types.debug) DropMissingClients(types);
        signed char chosen = 0;
        Results choice = ChooseClient(types, name.argument, chosen);
        // A cancelled choice is DOSTRUE with ERROR_BREAK, so dp_Res2 has to be tested too: the
        // opener sees a successful open, but nothing is started.
        if (choice.res1 != DOSTRUE || choice.res2 != 0) return choice;

        std::string clientName = "<unnamed>", clientPath, cmdFormat;
        // A later entry with the chosen number replaces an earlier one of its kind. With
        // "CLIENTPATH C:viewer CLIENTPATH = SYS:Tools/webview" on one line, both paths share a
        // number and the second is started.
        for (const TypeEntry &e : types.entries) {
            if (e.number != chosen) continue;
            if (e.kind == EntryKind::ClientName) clientName = e.value;
            else if (e.kind == EntryKind::ClientPath) clientPath = e.value;
            else if (e.kind == EntryKind::CmdFormat) cmdFormat = e.value;
        }
        // A copy, because MakeFullPath rewrites it in place.
        std::string argument = name.argument;
        if (type_ == "FILE") {
            FullPathResult full = MakeFullPath(OpenerIdentifier(BPTR(packet_->dp_Arg1)), argument);
            // Only a failed lookup is shown to the user; a path that does not fit ends the open
            // silently with error 0.
            if (full.lookupFailed) {
                char reason[128];
                IDOS->Fault(full.error, nullptr, reason, sizeof reason);
                const ULONG a[] = {Arg(DosText(-117)), Arg(argument), Arg(reason)};
                AskAfterPause("%s\n\"%s\"\n%s", a, DosText(-197), TDRIMAGE_ERROR);
            }
            if (!full.ok) return Fail(full.error);
        }
        // The lock serves both as proof that the program is there and as its directory below. The
        // missing case is handled only after ShowDebug, so debug mode shows the line even then.
        BPTR clientDir = FindClient(clientPath);
        std::string line = BuildCommandLine(clientPath, cmdFormat, argument);
        if (types.debug) ShowDebug(clientName, clientPath, cmdFormat, argument, line, clientDir != 0);
        if (!clientDir) {
            const ULONG a[] = {Arg(clientPath), Arg(DosText(205))};
            AskAfterPause("%s\n%s", a, DosText(-197), TDRIMAGE_ERROR);
            OfferConfiguration();
            return Fail(ERROR_OBJECT_NOT_FOUND);
        }
        // The client starts with its own directory as current and as program directory. Both are
        // put back before clientDir is unlocked, as the handler must not be left standing on a
        // freed lock.
        BPTR before = IDOS->CurrentDir(clientDir);
        BPTR homeBefore = IDOS->SetProgramDir(clientDir);
        LONG error = StartInBackground(line);
        IDOS->SetProgramDir(homeBefore);
        IDOS->CurrentDir(before);
        IDOS->UnLock(clientDir);
        return error ? Fail(error) : Results{DOSTRUE, 0};
    }

    // Without debug mode, clients whose program cannot be read are not offered.
    void DropMissingClients(TypeFile &types) {
        tavro::QuietRequesters quiet;
        // Only path entries are tested. The name and format of a dropped client stay in the list
        // without effect, because ChooseClient goes by the paths.
        std::vector<TypeEntry> kept;
        for (TypeEntry &e : types.entries)
            if (e.kind != EntryKind::ClientPath || Readable(e.value)) kept.push_back(std::move(e));
        types.entries = std::move(kept);
    }

    // Sets chosen only when it returns DOSTRUE with 0. The order of paths is the order of the
    // buttons, which is how an answer is turned back into an entry.
    Results ChooseClient(const TypeFile &types, const std::string &argument, signed char &chosen) {
        std::vector<const TypeEntry *> paths;
        for (const TypeEntry &e : types.entries)
            if (e.kind == EntryKind::ClientPath) paths.push_back(&e);
        // A path numbered 0 does not count as a client; without any other the open ends here.
        const TypeEntry *first = nullptr;
        for (const TypeEntry *p : paths)
            if (p->number != 0 && !first) first = p;
        if (!first) {
            const ULONG a[] = {Arg(DosText(-117)), Arg(DosText(-1008)), Arg(type_)};
            AskAfterPause("%s\n%s  \"%s\"", a, DosText(-197), TDRIMAGE_ERROR);
            OfferConfiguration();
            return Fail(ERROR_REQUIRED_ARG_MISSING);
        }
        // A single path is taken without asking, and first must then be that path.
        if (paths.size() == 1) {
            chosen = first->number;
            return {DOSTRUE, 0};
        }
        std::string labels;
        for (const TypeEntry *p : paths) {
            // The first non-empty CLIENTNAME with the path's number is the label. Without one the
            // file name is used with a capital: "SYS:Tools/webview" becomes "Webview".
            std::string label;
            for (const TypeEntry &e : types.entries)
                if (e.kind == EntryKind::ClientName && e.number == p->number && label.empty()) label = e.value;
            if (label.empty()) {
                label = IDOS->FilePart(p->value.c_str());
                if (!label.empty()) label[0] = char(toupper(UBYTE(label[0])));
            }
            labels += label + "|";
        }
        // The last button answers 0, so Cancel has to stay at the end; the paths before it answer
        // 1, 2 and so on.
        labels += DosText(-1003);
        const ULONG a[] = {Arg(DosText(-1000)), Arg(argument)};
        LONG answer = AskAfterPause("%s\n\n%.80s", a, labels.c_str(), TDRIMAGE_QUESTION);
        // The upper bound keeps the index below inside paths; with two paths, answer 2 takes
        // paths[1].
        if (answer <= 0 || size_t(answer) > paths.size()) return {DOSTRUE, ERROR_BREAK};
        chosen = paths[size_t(answer) - 1]->number;
        return {DOSTRUE, 0};
    }

    // The client's program, looked up from SYS:; its directory's lock when it is there.
    BPTR FindClient(const std::string &clientPath) {
        // The caller owns the returned lock and has to unlock it; 0 means that the program could
        // not be opened.
        BPTR sys = IDOS->Lock("sys:", SHARED_LOCK);
        // A path without a device is read from SYS:, not from the type directory that is current
        // during an open.
        BPTR before = IDOS->CurrentDir(sys);
        BPTR dir = 0;
        if (BPTR fh = IDOS->Open(clientPath.c_str(), MODE_OLDFILE)) {
            dir = IDOS->ParentOfFH(fh);
            IDOS->Close(fh);
        }
        IDOS->CurrentDir(before);
        if (sys) IDOS->UnLock(sys);
        return dir;
    }

    void ShowDebug(const std::string &clientName, const std::string &clientPath, const std::string &cmdFormat,
                   const std::string &argument, const std::string &line, bool found) {
        IDOS->Delay(20);
        // The line also goes to the system's debug output, where it can be read after the
        // requester is gone.
        IExec->DebugPrintF("\n%s\n\n", line.c_str());
        // The order has to match the seven "%s" of the format below.
        const ULONG a[] = {Arg(DosText(-1004)), Arg(clientName), Arg(clientPath), Arg(DosText(found ? -1001 : -1002)),
                           Arg(cmdFormat), Arg(argument), Arg(line)};
        Ask("%s \n\nCLIENTNAME     %s  \nCLIENTPATH     %s   [%s] \nCMDFORMAT      %s  \nArguments      %s  \n\n"
            "Commandline    %s ",
            a, "DEBUG", TDRIMAGE_INFO);
    }

    // When the device names a configuration program, the user may start it for the type.
    void OfferConfiguration() {
        if (ctx_.startupText.empty()) return;
        bool there;
        {
            // The block ends quiet before the question is asked.
            tavro::QuietRequesters quiet;
            there = Readable(ctx_.startupText);
        }
        if (!there) return;
        const ULONG a[] = {Arg(DosText(-1007)), Arg(typeFileName_)};
        // Configure is the first button and answers 1; Cancel answers 0.
        if (AskAfterPause("%s\n%s", a, DosText(-199), TDRIMAGE_QUESTION) != 1) return;
        // The result is not used, because the open fails with the caller's error whether or not
        // the program starts.
        StartInBackground(ctx_.startupText + " " + typeFileName_);
    }

    OpenerContext &ctx_;
    DosPacket *packet_;
    std::string type_, typeFileName_, typeDirName_;
    // oldDir_ has a meaning only while typeDir_ is not 0.
    BPTR typeDir_ = 0, oldDir_ = 0;
};

} // namespace

// The temporary is destroyed at the end of this statement, so the handler is back in its old
// directory before the packet is replied to.
void OpenByType(OpenerContext &ctx, DosPacket *packet) { OpenRequest(ctx, packet).Run(); }

} // namespace opener
