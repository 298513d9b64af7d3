// emulaunch's entry: sets up the globals, finds its own path and the file to run, runs
// the role that the argument line asks for and reports what no role caught.
#include "entry.h"
#include "window/report.h"
#include "settings/config_services.h"
#include "settings/settings.h"
#include "utilities.h"
#include "../lib/procedures/easy_menus.h"
#include "../lib/base/exception.h"
#include "../lib/base/library_start.h"
#include "../lib/paths/path.h"
#include <desktop/startup.h>
#include "../lib/host/dos_support.h"
#include <proto/application.h>
#include <proto/asl.h>
#include <proto/commodities.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/gadtools.h>
#include <proto/graphics.h>
#include <proto/icon.h>
#include <proto/intuition.h>
#include <proto/quarn.h>
#include <proto/rexxsyslib.h>
#include <proto/utility.h>
#include <interfaces/ombraapi.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;
struct AslIFace *IAsl = nullptr;
struct GadToolsIFace *IGadTools = nullptr;
struct CommoditiesIFace *ICommodities = nullptr;
struct UtilityIFace *IUtility = nullptr;
struct IconIFace *IIcon = nullptr;
struct QuarnIFace *IQuarn = nullptr;
struct ApplicationIFace *IApplication = nullptr;
struct RexxSysIFace *IRexxSys = nullptr;
struct OmbraAPIIFace *IOmbraAPI = nullptr;

namespace emulaunch {
namespace {

const char kVersionCookie[] __attribute__((used)) =
    "$VER: emulaunch r7 (15-08-2012) written for TavroOS by the TavroOS update team";
const char kStack[] __attribute__((used)) = "$STACK:65536";

// A request to end the program with a return code and no output.
struct EndProgram {
    LONG code;
};

template <typename I> using Holder = tavro::LibraryInterface<I>;

// The platform libraries of the first step; any one missing ends the program with 10.
struct PlatformLibraries {
    Holder<IntuitionIFace> intuition{"intuition.library", 39};
    Holder<DOSIFace> dos{"dos.library", 39};
    Holder<GfxIFace> graphics{"graphics.library", 39};
    Holder<AslIFace> asl{"asl.library", 39};
    Holder<GadToolsIFace> gadtoolsFirst{"gadtools.library", 39};
    Holder<CommoditiesIFace> commoditiesFirst{"commodities.library", 0};
    Holder<UtilityIFace> utility{"utility.library", 0};
    Holder<OmbraAPIIFace> ombra{"OmbraAPI.library", 0};
    Holder<RexxSysIFace> rexx{"rexxsyslib.library", 0};  // a missing one only stops the TRexx ports
    PlatformLibraries() {
        IIntuition = intuition.get();
        IDOS = dos.get();
        IGraphics = graphics.get();
        IAsl = asl.get();
        IUtility = utility.get();
        IOmbraAPI = ombra.get();
        IRexxSys = rexx.get();
    }
    ~PlatformLibraries() {
        IIntuition = nullptr;
        IDOS = nullptr;
        IGraphics = nullptr;
        IAsl = nullptr;
        IUtility = nullptr;
        IOmbraAPI = nullptr;
        IRexxSys = nullptr;
    }
    bool ready() const {
        return intuition && dos && graphics && asl && gadtoolsFirst && commoditiesFirst && utility && ombra;
    }
};

// The libraries initGlobals opens; closed at program end.
struct GlobalLibraries {
    Holder<IconIFace> icon;
    Holder<QuarnIFace> quarn;
    Holder<GadToolsIFace> gadtools;
    Holder<CommoditiesIFace> commodities;
    Holder<ApplicationIFace> application;
    ~GlobalLibraries() {
        IIcon = nullptr;
        IQuarn = nullptr;
        IGadTools = nullptr;
        ICommodities = nullptr;
        IApplication = nullptr;
    }
};
GlobalLibraries *gLibraries = nullptr;

// The shell's words, quotes taken off; "*" escapes inside quotes as the shell reads them.
std::vector<std::string> ArgumentWords(const char *text, long length) {
    std::vector<std::string> words;
    const char *p = text, *end = text + (length > 0 ? length : 0);
    while (p < end) {
        while (p < end && (*p == ' ' || *p == '\t')) p++;
        if (p >= end || *p == '\n' || *p == '\r' || !*p) break;
        std::string w;
        if (*p == '"') {
            for (p++; p < end && *p != '"' && *p != '\n'; p++) {
                if (*p == '*' && p + 1 < end) {
                    p++;
                    w += *p == 'N' || *p == 'n' ? '\n' : *p == 'E' || *p == 'e' ? '\x1b' : *p;
                } else {
                    w += *p;
                }
            }
            if (p < end && *p == '"') p++;
        } else {
            while (p < end && *p != ' ' && *p != '\t' && *p != '\n' && *p != '\r' && *p) w += *p++;
        }
        words.push_back(w);
    }
    return words;
}

StringPtr JoinArguments(const std::vector<std::string> &words) {
    std::string line;
    for (const std::string &w : words) {
        if (!line.empty()) line += ' ';
        if (w.empty() || w.find(' ') != std::string::npos) line += '"' + w + '"';
        else line += w;
    }
    return classlib::CopyString(line.c_str());
}

void FindProgramPath() {
    if (gDesktopStartup) {
        if (gDesktopStartup->sm_NumArgs >= 1)
            gProgramPath = pathOfLockAndName(gDesktopStartup->sm_ArgList[0].wa_Lock,
                                             reinterpret_cast<const char *>(gDesktopStartup->sm_ArgList[0].wa_Name));
        return;
    }
    StringPtr name = classlib::NewString(256);
    if (!getProgramName(name.get())) return;
    SplitPath parts = splitPath(name->text());
    const BPTR dir = IDOS->GetProgramDir();
    if (parts.file && dir) gProgramPath = pathOfLockAndName(dir, parts.file->text());
}

struct FileToRun {
    StringPtr file;
    StringPtr arguments;
};
FileToRun FindFileToRun() {
    FileToRun out;
    if (gDesktopStartup) {
        if (gDesktopStartup->sm_NumArgs >= 2)
            out.file = pathOfLockAndName(gDesktopStartup->sm_ArgList[1].wa_Lock,
                                         reinterpret_cast<const char *>(gDesktopStartup->sm_ArgList[1].wa_Name));
        return out;
    }
    FirstArgument split = splitFirstArgument(gArgumentLine->text());
    if (split.first) out.file = fullPathOf(split.first->text());
    out.arguments = std::move(split.rest);
    return out;
}

using Role = void (*)();
void ReadPrefsRole() { storeSettings(); }
void Set640Role() { installerMode_set640x480(); }
struct Switch {
    const char *text;
    Role role;
};
const Switch kSwitches[] = {
    {"-READ-PREFS-", ReadPrefsRole},
    {"-WRITE-PREFS-", installerMode_writePrefs},
    {"-READ-SETTINGS-", installerMode_readSettings},
    {"-WRITE-SETTINGS-", installerMode_writeSettings},
    {"-SET-640x480-", Set640Role},
    {"-DO-PATCH-", main_patch},
    {"-DO-FLOPPY-", checkForFloppyNoisesArgs},
};

LONG Report(const classlib::eException *e) {
    if (!e) return 0;
    const ExceptionReport r = reportException(e->code(), e->hasMessage() ? e->message().c_str() : nullptr, kAuthorContact);
    fputs(r.text.c_str(), stdout);
    return r.returnCode;
}

LONG Run(STRPTR args, LONG length) {
    PlatformLibraries platform;
    if (!platform.ready()) return 10;
    classlib::StartClassLibrary();
    GlobalLibraries globalLibraries;
    gLibraries = &globalLibraries;
    LONG rc = 0;
    FileToRun toRun;
    try {
        initFixedNames();
        initPatchNames();
        initFloppyNames();
        initGlobals();
        gArgumentLine = gDesktopStartup ? classlib::CopyString("")
                                        : JoinArguments(ArgumentWords(reinterpret_cast<const char *>(args), length));
        FindProgramPath();
        toRun = FindFileToRun();
        const Switch *chosen = nullptr;
        for (const Switch &s : kSwitches)
            if (strcmp(gArgumentLine->text(), s.text) == 0) {
                chosen = &s;
                break;
            }
        if (chosen) chosen->role();
        else emulaunch(std::move(toRun.file), std::move(toRun.arguments));
        toRun = {};
    } catch (const classlib::eException &e) {
        toRun = {};
        rc = Report(&e);
    } catch (const EndProgram &end) {
        toRun = {};
        rc = end.code;
    } catch (const std::bad_alloc &) {
        toRun = {};
        printf("ERROR: Ran out of memory\n");
        rc = 20;
    }
    ReleaseGlobals();
    gLibraries = nullptr;
    classlib::EndClassLibrary();
    return rc;
}

LONG Main(STRPTR args, LONG length) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    gDesktopStartup = nullptr;
    if (!me->pr_CLI) {
        IExec->WaitPort(&me->pr_MsgPort);
        gDesktopStartup = reinterpret_cast<DesktopStartup *>(IExec->GetMsg(&me->pr_MsgPort));
    }
    const LONG rc = Run(args, length);
    if (gDesktopStartup) {
        IExec->Forbid();
        IExec->ReplyMsg(&gDesktopStartup->sm_Message);
        gDesktopStartup = nullptr;
    }
    return rc;
}

} // namespace

bool getProgramName(classlib::EString *text) {
    if (!IDOS->GetProgramName(text->data(), text->maxLength() + 1)) {
        text->setLength(0);
        return false;
    }
    text->setLength(long(strlen(text->text())));
    return true;
}

StringPtr pathOfLockAndName(BPTR lock, const char *name) {
    StringPtr dir = classlib::strSafeNameFromLock(lock);
    if (!dir) return nullptr;
    const long max = dir->length() + long(strlen(name ? name : "")) + 2;
    StringPtr path = classlib::NewString(max);
    path->copy(dir->text());
    if (!IDOS->AddPart(path->data(), name ? name : "", ULONG(max + 1))) return nullptr;
    path->setLength(long(strlen(path->text())));
    return path;
}

FirstArgument splitFirstArgument(const char *line) {
    FirstArgument out;
    if (!line) return out;
    const long n = long(strlen(line));
    const char *restStart = nullptr;
    if (line[0] == '"') {
        const char *close = strchr(line + 1, '"');
        const char *end = close ? close : line + n;
        if (end > line + 1) out.first = classlib::CopyString(line + 1, long(end - line - 1));
        if (close && close + 2 <= line + n) restStart = close + 2;
    } else {
        const char *blank = strchr(line, ' ');
        const char *end = blank ? blank : line + n;
        if (end > line) out.first = classlib::CopyString(line, long(end - line));
        if (blank) restStart = blank + 1;
    }
    if (restStart && *restStart) out.rest = classlib::CopyString(restStart);
    return out;
}

StringPtr fullPathOf(const char *name) {
    if (BPTR lock = IDOS->Lock(name, SHARED_LOCK)) {
        StringPtr full = classlib::strSafeNameFromLock(lock);
        IDOS->UnLock(lock);
        if (full) return full;
    }
    const char *file = IDOS->FilePart(name);
    if (file != name) {
        StringPtr folder = classlib::CopyString(name, long(file - name));
        if (BPTR lock = IDOS->Lock(folder->text(), SHARED_LOCK)) {
            StringPtr joined = pathOfLockAndName(lock, file);
            IDOS->UnLock(lock);
            if (joined) return joined;
        }
    }
    if (BPTR current = IDOS->Lock("", SHARED_LOCK)) {
        StringPtr joined = pathOfLockAndName(current, name);
        IDOS->UnLock(current);
        if (joined) return joined;
    }
    return classlib::CopyString(name);
}

void initFixedNames() {}

void initPatchNames() {
    gPatchText1[0] = 0;
    gPatchText2[0] = 0;
}

void initGlobals() {
    static const char *const kKeys[7] = {"H", "?", "Q", "W", "C", "V", "L"};
    for (int i = 0; i < 7; i++) {
        gKeyTags[i][0] = classlib::EM_KEY;
        gKeyTags[i][1] = ULONG(kKeys[i]);
        gKeyTags[i][2] = TAG_DONE;
    }
    GlobalLibraries &l = *gLibraries;
    if (!l.icon.open("icon.library", 0)) classlib::Raise("LIB");
    IIcon = l.icon.get();
    if (!l.quarn.open("quarn.library", 0)) classlib::Raise("LIB");
    IQuarn = l.quarn.get();
    if (!l.gadtools.open("gadtools.library", 0)) classlib::Raise("LIB");
    IGadTools = l.gadtools.get();
    if (!l.commodities.open("commodities.library", 0)) classlib::Raise("LIB");
    ICommodities = l.commodities.get();
    if (!l.application.open("application.library", 0, "application", 2)) classlib::Raise("LIB");
    IApplication = l.application.get();
}

} // namespace emulaunch

TAVRO_PROGRAM(emulaunch::Main)
