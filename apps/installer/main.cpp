// pkginstall: runs the installation wizard a Python package script describes. Collects the
// start parameters, opens the catalog and the window, runs the script in the embedded
// interpreter and reports a script that fails.
#include "files/catalog.h"
#include "files/dos_streams.h"
#include "gui/gui_window.h"
#include "pages/page.h"
#include "script/python_runtime.h"
#include "files/start_params.h"
#include "files/utils.h"
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/icon.h>
#include <desktop/startup.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstdio>

struct DOSIFace *IDOS = nullptr;
struct IconIFace *IIcon = nullptr;
CGUIWindow *gWindow = nullptr;

namespace {

const char kVersion[] __attribute__((used)) = "$VER: pkginstall 53.9 (11.6.2012)";
const char kStack[] __attribute__((used)) = "$STACK:150000";
const char kNoScript[] =
    "This program must be started from a project icon or with a valid, existing Python script. (%s)";

// The libraries the program needs for the whole run.
class Libraries {
public:
    Libraries() : dos_("dos.library", 50), icon_("icon.library", 0) {
        IDOS = dos_.get();
        IIcon = icon_.get();
    }
    ~Libraries() {
        IIcon = nullptr;
        IDOS = nullptr;
    }
    Libraries(const Libraries &) = delete;
    Libraries &operator=(const Libraries &) = delete;
    bool Ready() const { return IDOS != nullptr; }
    bool HasIcons() const { return IIcon != nullptr; }

private:
    // Given back in the opposite order: icon.library first.
    tavro::LibraryInterface<DOSIFace> dos_;
    tavro::LibraryInterface<IconIFace> icon_;
};

// The installer's drawer as current directory while the script runs (desktop starts).
class InstallerDirectory {
public:
    InstallerDirectory() {
        if (gInstallerDir.empty()) return;
        lock_ = IDOS->Lock(gInstallerDir.c_str(), SHARED_LOCK);
        if (lock_) previous_ = IDOS->CurrentDir(lock_);
    }
    ~InstallerDirectory() {
        if (!lock_) return;
        IDOS->CurrentDir(previous_);
        IDOS->UnLock(lock_);
    }
    InstallerDirectory(const InstallerDirectory &) = delete;
    InstallerDirectory &operator=(const InstallerDirectory &) = delete;

private:
    BPTR lock_ = 0;
    BPTR previous_ = 0;
};

bool ScriptExists() {
    if (gFilename.empty()) return false;
    BPTR lock = IDOS->Lock(gFilename.c_str(), SHARED_LOCK);
    if (!lock) return false;
    IDOS->UnLock(lock);
    return true;
}

// A start that cannot run its script says so on the error output too: a shell user may not
// see the box (the desktop starts have no output worth the name).
void Complain(const char *format, const char *argument) {
    char line[600];
    snprintf(line, sizeof line, format, argument);
    DosStreams::WriteError("pkginstall: ");
    DosStreams::WriteError(line);
    DosStreams::WriteError("\n");
}

LONG RunScript(int argc, char **argv) {
    InstallerDirectory directory;
    if (!ScriptExists()) {
        gWindow->MessageBox("Quit", kNoScript, gFilename.c_str());
        Complain(kNoScript, gFilename.c_str());
        return RETURN_FAIL;
    }
    if (!gWindow->Open()) {
        Complain("The installer window cannot be opened (%s)", gFilename.c_str());
        return RETURN_FAIL;
    }
    int result = RunPython(gFilename.c_str(), argc, argv);
    if (result != 0) gWindow->MessageBox(gLocale->GetString(MSG_OK), gLocale->GetString(MSG_RUNTIME_ERROR), result);
    return RETURN_OK;
}

LONG Install(const DesktopStartup *startup, STRPTR args, LONG length) {
    if (startup)
        CollectDesktopParams(startup);
    else
        CollectShellParams(reinterpret_cast<const char *>(args), length);

    const char *language = Utils::FindParam("LANGUAGE", gParams);
    gLocale = new CLocale(language && *language ? language : nullptr);
    const char *packageName = Utils::FindParam("PACKAGENAME", gParams);
    gPackageName = packageName ? packageName : "the package";

    LONG result = RETURN_FAIL;
    gWindow = CGUIWindow::CreateCGUIWindow(gParams);
    if (gWindow) {
        // The interpreter gets no argument vector; a shell start's count stands for "shell".
        result = RunScript(startup ? 0 : 1, nullptr);
        gWindow->Release();
        gWindow = nullptr;
    } else {
        Complain("The installer window cannot be made (%s)", gFilename.c_str());
    }
    if (CPage::LivePages() == 0) CPage::FreePostInstallActions();
    delete gLocale;
    gLocale = nullptr;
    FreeParams();
    gFilename.clear();
    gInstallerDir.clear();
    gPackageName.clear();
    return result;
}

LONG Main(STRPTR args, LONG length) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    DesktopStartup *startup = nullptr;
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        startup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    LONG result = RETURN_FAIL;
    {
        Libraries libraries;
        if (libraries.Ready() && (libraries.HasIcons() || !startup)) result = Install(startup, args, length);
    }
    if (startup) {
        IExec->Forbid();
        IExec->ReplyMsg(&startup->sm_Message);
    }
    return result;
}

} // namespace

TAVRO_PROGRAM(Main)
