// Built-in commands about texts, variables, assigns and the shell itself: Echo, SetEnv,
// GetEnv, Assign, Version, CD, Stack and ChangeTaskPri.
#include "shell_private.h"
#include "../core/platform_library.h"
#include "../exec/kernel.h"
#include <interfaces/dos.h>
#include <cstring>

namespace tavro::shell {
namespace {

std::string NameOfLock(BPTR lock) {
    char buf[1024];
    return Dos()->NameFromLock(lock, buf, sizeof buf) ? buf : "";
}

// Version asks the system for names of libraries and devices and reads every other name
// as a file.
bool EndsIn(const std::string &name, const char *suffix) {
    const size_t n = strlen(suffix);
    return name.size() > n && SameName(name.substr(name.size() - n), suffix);
}
bool IsLibraryName(const std::string &name) { return EndsIn(name, ".library"); }
bool IsDeviceName(const std::string &name) { return EndsIn(name, ".device"); }

// The version of a device as the system finds it: the one running, else the one an open
// of its unit 0 starts (closed again at once). False when it does not open.
bool DeviceVersion(const std::string &name, std::string &shownName, LONG &version, LONG &revision) {
    auto take = [&](const Library *lib) {
        shownName = lib->lib_Node.ln_Name ? lib->lib_Node.ln_Name : name;
        version = lib->lib_Version;
        revision = lib->lib_Revision;
    };
    gIExec->Forbid();
    const Node *running = gIExec->FindName(&gSysBase->DeviceList, name.c_str());
    if (running) take(reinterpret_cast<const Library *>(running));
    gIExec->Permit();
    if (running) return true;
    MsgPort *port = gIExec->CreateMsgPort();
    // Room for the largest request a device asks of its openers.
    IORequest *req = port ? gIExec->CreateIORequest(port, 512) : nullptr;
    const bool opened = req && gIExec->OpenDevice(name.c_str(), 0, req, 0) == 0;
    if (opened) {
        take(&req->io_Device->dd_Library);
        gIExec->CloseDevice(req);
    }
    gIExec->DeleteIORequest(req);
    gIExec->DeleteMsgPort(port);
    return opened;
}

// Whether the bytes start as a loadable object does: ELF or a hunk file's header.
bool IsObjectFile(const std::string &data) {
    static const char kElf[] = "\x7f" "ELF", kHunk[] = "\0\0\x03\xf3";
    return data.compare(0, 4, kElf, 4) == 0 || data.compare(0, 4, kHunk, 4) == 0;
}

} // namespace

// Echo STRING/M NOLINE/S: the strings with a blank between them, then a line feed.
LONG CmdEcho(STRPTR, LONG, ExecIFace *) {
    Arguments a("STRING/M,NOLINE/S", 2);
    if (!a.ok()) return a.fail("Echo");
    std::string text;
    for (const std::string &s : a.list(0)) text += (text.empty() ? "" : " ") + s;
    if (!a.flag(1)) text += '\n';
    // An output that takes nothing (a file on a write-protected disk) fails the command.
    if (!Print(text)) return Fail("Echo", Dos()->IoErr(), RETURN_ERROR);
    return RETURN_OK;
}

// SetEnv NAME/A SAVE/S STRING/F: a global variable (with SAVE also its ENVARC: copy).
LONG CmdSetEnv(STRPTR, LONG, ExecIFace *) {
    Arguments a("NAME/A,SAVE/S,STRING/F", 3);
    if (!a.ok()) return a.fail("SetEnv");
    const char *value = a.text(2) ? a.text(2) : "";
    ULONG flags = GVF_GLOBAL_ONLY | (a.flag(1) ? GVF_SAVE_VAR : 0);
    if (!Dos()->SetVar(a.text(0), value, -1, flags)) return Fail("SetEnv", Dos()->IoErr(), RETURN_ERROR);
    return RETURN_OK;
}

// GetEnv NAME/A: the global variable's value, or return code 5 when there is none.
LONG CmdGetEnv(STRPTR, LONG, ExecIFace *) {
    Arguments a("NAME/A", 1);
    if (!a.ok()) return a.fail("GetEnv");
    std::vector<char> buf(65536);
    LONG n = Dos()->GetVar(a.text(0), buf.data(), LONG(buf.size()), GVF_GLOBAL_ONLY);
    if (n < 0) return RETURN_WARN;
    Print(std::string(buf.data(), size_t(n)) + "\n");
    return RETURN_OK;
}

// Assign NAME TARGET/M LIST/S EXISTS/S DEFER/S PATH/S ADD/S REMOVE/S.
LONG CmdAssign(STRPTR, LONG, ExecIFace *) {
    enum { kName, kTarget, kList, kExists, kDefer, kPath, kAdd, kRemove, kCount };
    Arguments a("NAME,TARGET/M,LIST/S,EXISTS/S,DEFER/S,PATH/S,ADD/S,REMOVE/S", kCount);
    if (!a.ok()) return a.fail("Assign");
    DOSIFace *dos = Dos();
    std::vector<std::string> targets = a.list(kTarget);
    if (!a.text(kName) || a.flag(kList)) {
        // The assigns, by kind, with what each stands for.
        std::string out[3];
        DosList *dl = dos->LockDosList(LDF_ASSIGNS | LDF_READ);
        while ((dl = dos->NextDosEntry(dl, LDF_ASSIGNS))) {
            std::string name(BSTR_TEXT(dl->dol_Name), BSTR_LENGTH(dl->dol_Name));
            name.resize(name.size() < 14 ? 14 : name.size() + 1, ' ');
            if (dl->dol_Type == DLT_DIRECTORY) {
                out[0] += name + NameOfLock(dl->dol_Lock) + "\n";
                for (AssignList *al = dl->dol_misc.dol_assign.dol_List; al; al = al->al_Next)
                    out[0] += std::string(14, ' ') + "+ " + NameOfLock(al->al_Lock) + "\n";
            } else {
                const char *path = reinterpret_cast<const char *>(dl->dol_misc.dol_assign.dol_AssignName);
                out[dl->dol_Type == DLT_LATE ? 1 : 2] += name + "<" + (path ? path : "") + ">\n";
            }
        }
        dos->UnLockDosList(LDF_ASSIGNS | LDF_READ);
        Print("Directories:\n" + out[0] + "Late:\n" + out[1] + "Nonbinding:\n" + out[2]);
        return RETURN_OK;
    }
    std::string name = a.text(kName);
    if (name.size() < 2 || name.back() != ':' || name.find(':') != name.size() - 1)
        return Fail("Assign", ERROR_INVALID_COMPONENT_NAME, RETURN_ERROR);
    name.pop_back();
    if (a.flag(kExists)) {
        DosList *dl = dos->LockDosList(LDF_ASSIGNS | LDF_READ);
        bool found = dos->FindDosEntry(dl, name.c_str(), LDF_ASSIGNS) != nullptr;
        dos->UnLockDosList(LDF_ASSIGNS | LDF_READ);
        if (!found) {
            Print(name + ": not assigned\n");
            return RETURN_WARN;
        }
        return RETURN_OK;
    }
    if (targets.empty()) {
        if (a.flag(kAdd) || a.flag(kRemove) || a.flag(kDefer) || a.flag(kPath))
            return Fail("Assign", ERROR_REQUIRED_ARG_MISSING, RETURN_ERROR);
        if (!dos->AssignLock(name.c_str(), 0)) return Fail("Assign", dos->IoErr(), RETURN_ERROR);
        return RETURN_OK;
    }
    if (a.flag(kDefer) || a.flag(kPath)) {
        LONG ok = a.flag(kDefer) ? dos->AssignLate(name.c_str(), targets[0].c_str())
                                 : dos->AssignPath(name.c_str(), targets[0].c_str());
        return ok ? RETURN_OK : Fail("Assign", dos->IoErr(), RETURN_ERROR);
    }
    for (size_t i = 0; i < targets.size(); i++) {
        BPTR lock = dos->Lock(targets[i].c_str(), SHARED_LOCK);
        if (!lock) return Fail(targets[i], dos->IoErr(), RETURN_ERROR);
        LONG ok;
        if (a.flag(kRemove)) {
            ok = dos->RemAssignList(name.c_str(), lock);
            dos->UnLock(lock);
        } else {
            // The first target replaces the assign unless ADD; the others join it.
            ok = i == 0 && !a.flag(kAdd) ? dos->AssignLock(name.c_str(), lock) : dos->AssignAdd(name.c_str(), lock);
            if (!ok) dos->UnLock(lock);
        }
        if (!ok) return Fail("Assign", dos->IoErr(), RETURN_ERROR);
    }
    return RETURN_OK;
}

// Version NAME VERSION/N REVISION/N FILE/S FULL/S: the version of the kernel, a library or
// a file (its "$VER: " text, which is always shown whole, so FULL changes nothing); return
// code 5 when older than VERSION.REVISION.
LONG CmdVersion(STRPTR, LONG, ExecIFace *) {
    enum { kName, kVersion, kRevision, kFile, kFull, kCount };
    Arguments a("NAME,VERSION/N,REVISION/N,FILE/S,FULL/S", kCount);
    if (!a.ok()) return a.fail("Version");
    DOSIFace *dos = Dos();
    LONG version = -1, revision = -1;
    std::string text;
    if (!a.text(kName)) {
        version = gSysBase->LibNode.lib_Version;
        revision = gSysBase->LibNode.lib_Revision;
        text = "Kernel " + std::to_string(version) + "." + std::to_string(revision);
    } else if (Library *lib = !a.flag(kFile) && IsLibraryName(a.text(kName)) ? gIExec->OpenLibrary(a.text(kName), 0)
                                                                               : nullptr) {
        version = lib->lib_Version;
        revision = lib->lib_Revision;
        text = std::string(lib->lib_Node.ln_Name ? lib->lib_Node.ln_Name : a.text(kName)) + " " +
               std::to_string(version) + "." + std::to_string(revision);
        gIExec->CloseLibrary(lib);
    } else if (std::string shown; !a.flag(kFile) && IsDeviceName(a.text(kName)) &&
                                  DeviceVersion(a.text(kName), shown, version, revision)) {
        text = shown + " " + std::to_string(version) + "." + std::to_string(revision);
    } else {
        const std::string name = a.text(kName);
        const bool library = !a.flag(kFile) && IsLibraryName(name);
        const bool device = !a.flag(kFile) && IsDeviceName(name);
        BPTR fh = dos->Open(name.c_str(), MODE_OLDFILE);
        // A module that did not open is looked for where the system looks for it.
        if (!fh && (library || device) && dos->IoErr() == ERROR_OBJECT_NOT_FOUND && name.find(':') == std::string::npos)
            fh = dos->Open(((library ? "LIBS:" : "DEVS:") + name).c_str(), MODE_OLDFILE);
        if (!fh) return Fail(name, dos->IoErr(), RETURN_FAIL);
        std::string data;
        char buf[4096];
        LONG n;
        while ((n = dos->Read(fh, buf, sizeof buf)) > 0 && data.size() < (16u << 20)) data.append(buf, size_t(n));
        dos->Close(fh);
        size_t at = data.find("$VER: ");
        if (at == std::string::npos) {
            // A module that is no object at all did not open for that reason.
            if ((library || device) && !IsObjectFile(data)) return Fail(name, ERROR_FILE_NOT_OBJECT, RETURN_FAIL);
            return FailBecause(name, "no version string", ERROR_OBJECT_WRONG_TYPE, RETURN_FAIL);
        }
        size_t end = data.find_first_of(std::string("\0\n\r", 3), at);
        text = data.substr(at + 6, end == std::string::npos ? std::string::npos : end - at - 6);
        // "name version.revision (date)": the number after the name.
        size_t blank = text.find(' ');
        if (blank != std::string::npos) {
            const char *p = text.c_str() + blank + 1;
            char *stop;
            version = LONG(strtol(p, &stop, 10));
            revision = *stop == '.' ? LONG(strtol(stop + 1, nullptr, 10)) : 0;
        }
    }
    Print(text + "\n");
    const LONG *wantV = a.number(kVersion), *wantR = a.number(kRevision);
    if (wantV && (version < *wantV || (version == *wantV && wantR && revision < *wantR))) return RETURN_WARN;
    return RETURN_OK;
}

// CD DIR: the current directory's name, or a new current directory.
LONG CmdCD(STRPTR, LONG, ExecIFace *) {
    Arguments a("DIR", 1);
    if (!a.ok()) return a.fail("CD");
    DOSIFace *dos = Dos();
    if (!a.text(0)) {
        BPTR cur = dos->GetCurrentDir();
        std::string name = cur ? NameOfLock(cur) : "SYS:";
        Print(name + "\n");
        return RETURN_OK;
    }
    BPTR lock = dos->Lock(a.text(0), SHARED_LOCK);
    if (!lock) return Fail(a.text(0), dos->IoErr(), RETURN_ERROR);
    FileInfoBlock fib{};
    if (!dos->Examine(lock, &fib) || fib.fib_DirEntryType < 0) {
        dos->UnLock(lock);
        return Fail(a.text(0), ERROR_OBJECT_WRONG_TYPE, RETURN_ERROR);
    }
    dos->UnLock(dos->CurrentDir(lock));
    dos->SetCurrentDirName(NameOfLock(lock).c_str());
    return RETURN_OK;
}

// Stack SIZE/N: the stack size commands get, shown or set (4096 bytes to 256 MB: more is
// no stack a command can be given).
LONG CmdStack(STRPTR, LONG, ExecIFace *) {
    Arguments a("SIZE/N", 1);
    if (!a.ok()) return a.fail("Stack");
    CommandLineInterface *cli = Dos()->Cli();
    if (!cli) return Fail("Stack", ERROR_OBJECT_WRONG_TYPE, RETURN_ERROR);
    if (const LONG *size = a.number(0)) {
        if (*size < 4096 || *size > 256 * 1024 * 1024) return Fail("Stack", ERROR_BAD_NUMBER, RETURN_ERROR);
        cli->cli_DefaultStack = *size / 4;
        return RETURN_OK;
    }
    Print("Current stack size is " + std::to_string(cli->cli_DefaultStack * 4) + " bytes\n");
    return RETURN_OK;
}

// FailAt RCLIM/N: the return code from which a script stops, shown or set (at least 1).
LONG CmdFailAt(STRPTR, LONG, ExecIFace *) {
    Arguments a("RCLIM/N", 1);
    if (!a.ok()) return a.fail("FailAt");
    CommandLineInterface *cli = Dos()->Cli();
    if (!cli) return Fail("FailAt", ERROR_OBJECT_WRONG_TYPE, RETURN_ERROR);
    if (const LONG *limit = a.number(0)) {
        if (*limit < 1) return Fail("FailAt", ERROR_BAD_NUMBER, RETURN_ERROR);
        cli->cli_FailLevel = *limit;
        return RETURN_OK;
    }
    Print("Fail limit: " + std::to_string(cli->cli_FailLevel > 0 ? cli->cli_FailLevel : RETURN_ERROR) + "\n");
    return RETURN_OK;
}

// ChangeTaskPri PRI/A/N PROCESS/K/N: the priority of this shell or of shell n.
LONG CmdChangeTaskPri(STRPTR, LONG, ExecIFace *) {
    Arguments a("PRI=PRIORITY/A/N,PROCESS/K/N", 2);
    if (!a.ok()) return a.fail("ChangeTaskPri");
    LONG pri = *a.number(0);
    if (pri < -128 || pri > 127) return Fail("ChangeTaskPri", ERROR_BAD_NUMBER, RETURN_ERROR);
    Task *task = gIExec->FindTask(nullptr);
    if (const LONG *number = a.number(1)) {
        Process *pr = Dos()->FindCliProc(ULONG(*number));
        if (!pr) return Fail("ChangeTaskPri", ERROR_OBJECT_NOT_FOUND, RETURN_ERROR);
        task = &pr->pr_Task;
    }
    gIExec->SetTaskPri(task, pri);
    return RETURN_OK;
}

} // namespace tavro::shell
