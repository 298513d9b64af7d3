// The options: defaults, the icon's tool types, the Shell arguments, the CD database
// options and the mount entry that DOSDEV names.
#include "discplayer.h"
#include <tavro/arg_text.h>
#include <desktop/icon.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <dos/filehandler.h>
#include <dos/rdargs.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <proto/icon.h>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

PlayerOptions gOptions;
PlayerSettings gSettings;

namespace {

constexpr char kTemplate[] = "DOSDEV,DEVICE,UNIT/N,SKIP/N/K,PEEKTIME=PT/N/K,PUBSCREEN/K,BUFMEMTYPE=BT/N/K,USECDDB/S,"
                             "URL/K,PROXY/K,USER/K,CACHEDIR/K,LISTSIZE/N/K,USEAHI/S";
enum { A_DOSDEV, A_DEVICE, A_UNIT, A_SKIP, A_PEEKTIME, A_PUBSCREEN, A_BUFMEMTYPE, A_USECDDB, A_URL, A_PROXY, A_USER,
       A_CACHEDIR, A_LISTSIZE, A_USEAHI };

void Copy(char *to, size_t size, const char *from) { snprintf(to, size, "%s", from ? from : ""); }

// The tool type's number, when at least one character converted.
bool Number(CONST_STRPTR text, LONG &value) {
    if (!text) return false;
    LONG v = 0;
    if (gLib.dos->StrToLong(text, &v) <= 0) return false;
    value = v;
    return true;
}

CONST_STRPTR Tool(CONST_STRPTR name) {
    if (!gOptions.icon || !gLib.icon) return nullptr;
    return gLib.icon->FindToolType(const_cast<CONST_STRPTR *>(gOptions.icon->do_ToolTypes), name);
}

void ReadIcon() {
    if (!gLib.icon) return;
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    if (!me->pr_CLI) return; // a desktop start's icon is read by the caller
    char name[512];
    if (!gLib.dos->GetProgramName(name, sizeof name)) return;
    BPTR old = gLib.dos->CurrentDir(gLib.dos->GetProgramDir());
    gOptions.icon = gLib.icon->GetDiskObject(gLib.dos->FilePart(name));
    gLib.dos->CurrentDir(old);
}

void ApplyToolTypes() {
    LONG n;
    if (CONST_STRPTR t = Tool("DOSDEV")) {
        Copy(gSettings.dos_device, sizeof gSettings.dos_device, t);
        gSettings.has_dos_device = true;
    }
    if (CONST_STRPTR t = Tool("DEVICE")) Copy(gOptions.device, sizeof gOptions.device, t);
    if (Number(Tool("UNIT"), n) && n >= 0) gOptions.unit = ULONG(n);
    if (Number(Tool("SKIP"), n) && n >= 0) gSettings.skip = n;
    CONST_STRPTR peek = Tool("PEEKTIME");
    if (!peek) peek = Tool("PT");
    if (Number(peek, n)) gSettings.peek_time = ULONG(n < 0 ? 0 : n);
    if (Number(Tool("LISTSIZE"), n) && n > 5) gOptions.list_size = ULONG(n);
    if (CONST_STRPTR t = Tool("PUBSCREEN")) gOptions.pubscreen = const_cast<char *>(t);
    CONST_STRPTR bt = Tool("BUFMEMTYPE");
    if (!bt) bt = Tool("BT");
    if (Number(bt, n) && n > 0) gOptions.buffer_memory_type = ULONG(n);
    if (CONST_STRPTR t = Tool("USER")) gOptions.user = const_cast<char *>(t);
    if (CONST_STRPTR t = Tool("PROXY")) gOptions.proxy = const_cast<char *>(t);
    if (CONST_STRPTR t = Tool("URL")) gOptions.url = const_cast<char *>(t);
    if (CONST_STRPTR t = Tool("CACHEDIR")) gOptions.cache_dir = const_cast<char *>(t);
    if (Tool("USECDDB")) gOptions.use_cddb = 1;
    if (Tool("USEAHI")) gSettings.use_digital = true;
}

bool ApplyArguments(LONG *error) {
    LONG *a = gOptions.args;
    memset(gOptions.args, 0, sizeof gOptions.args);
    gOptions.parsed_args = gLib.dos->ReadArgs(kTemplate, a, nullptr);
    if (!gOptions.parsed_args) {
        *error = gLib.dos->IoErr();
        return false;
    }
    auto text = [&](int i) { return const_cast<char *>(tavro::ArgText(a[i])); };
    auto number = [&](int i, LONG &v) {
        if (!a[i]) return false;
        v = *reinterpret_cast<LONG *>(a[i]);
        return true;
    };
    gSettings.has_dos_device = text(A_DOSDEV) != nullptr;
    Copy(gSettings.dos_device, sizeof gSettings.dos_device, text(A_DOSDEV));
    gOptions.pubscreen = text(A_PUBSCREEN);
    gOptions.user = text(A_USER);
    gOptions.proxy = text(A_PROXY);
    gOptions.url = text(A_URL);
    gOptions.use_cddb = a[A_USECDDB] ? 1 : 0;
    gSettings.use_digital = a[A_USEAHI] != 0;
    if (text(A_DEVICE)) Copy(gOptions.device, sizeof gOptions.device, text(A_DEVICE));
    LONG v;
    if (number(A_BUFMEMTYPE, v)) gOptions.buffer_memory_type = ULONG(v);
    if (text(A_CACHEDIR)) gOptions.cache_dir = text(A_CACHEDIR);
    if (number(A_UNIT, v) && v >= 0) gOptions.unit = ULONG(v);
    if (number(A_SKIP, v) && v >= 0) gSettings.skip = v;
    if (number(A_PEEKTIME, v) && v >= 0) gSettings.peek_time = ULONG(v);
    if (number(A_LISTSIZE, v) && v > 5) gOptions.list_size = ULONG(v);
    return true;
}

// A leading "HTTP://" in any case.
const char *SkipScheme(const char *text) { return strncasecmp(text, "HTTP://", 7) == 0 ? text + 7 : text; }

} // namespace

void discplayer_default_options() {
    gOptions = PlayerOptions{};
    Copy(gOptions.device, sizeof gOptions.device, "scsi.device");
    gOptions.unit = 2;
    gOptions.list_size = 5;
    gSettings = PlayerSettings{};
    gSettings.peek_time = 200000;
    gSettings.skip = 1;
    Copy(gSettings.cddb_user, sizeof gSettings.cddb_user, "anonymous");
    Copy(gSettings.cddb_host_word, sizeof gSettings.cddb_host_word, "tavro");
    gSettings.proxy_port = 8080;
    Copy(gSettings.server_host, sizeof gSettings.server_host, "cddb.tavro.invalid");
    gSettings.server_port = 80;
    Copy(gSettings.server_path, sizeof gSettings.server_path, "/~cddb/cddb.cgi");
    Copy(gSettings.cache_directory, sizeof gSettings.cache_directory, "PROGDIR:CDDB-Cache");
}

bool discplayer_read_options(bool fromShell, LONG *error) {
    if (fromShell) ReadIcon();
    ApplyToolTypes();
    if (!fromShell) return true;
    return ApplyArguments(error);
}

void discplayer_parse_network_options() {
    if (const char *user = gOptions.user) {
        if (const char *at = strchr(user, '@')) {
            snprintf(gSettings.cddb_user, sizeof gSettings.cddb_user, "%.*s", int(at - user), user);
            Copy(gSettings.cddb_host_word, sizeof gSettings.cddb_host_word, at + 1);
        }
    }
    if (gOptions.proxy) {
        const char *text = SkipScheme(gOptions.proxy);
        for (const char *colon = strchr(text, ':'); colon; colon = strchr(colon + 1, ':')) {
            const char *d = colon + 1;
            unsigned long port = 0;
            size_t digits = 0;
            while (isdigit(UBYTE(d[digits])) && digits < 6) port = port * 10 + ULONG(d[digits++] - '0');
            if (digits == 0 || port > 65535 || isdigit(UBYTE(d[digits]))) continue;
            snprintf(gSettings.proxy_host, sizeof gSettings.proxy_host, "%.*s", int(colon - text), text);
            gSettings.proxy_port = ULONG(port);
            break;
        }
    }
    if (gOptions.url) {
        const char *text = SkipScheme(gOptions.url);
        const char *colon = nullptr, *slash = nullptr;
        for (const char *p = text; *p && !slash; p++) {
            if (*p == ':' && !colon) colon = p;
            else if (*p == '/') slash = p;
        }
        if (slash) {
            const char *hostEnd = colon ? colon : slash;
            if (colon) {
                unsigned long port = 0;
                bool digits = false, tooBig = false;
                for (const char *d = colon + 1; d < slash && isdigit(UBYTE(*d)); d++) {
                    digits = true;
                    port = port * 10 + ULONG(*d - '0');
                    if (port > 65535) tooBig = true;
                }
                if (digits && !tooBig) gSettings.server_port = ULONG(port);
            }
            snprintf(gSettings.server_host, sizeof gSettings.server_host, "%.*s", int(hostEnd - text), text);
            Copy(gSettings.server_path, sizeof gSettings.server_path, slash);
        }
    }
    if (gOptions.cache_dir) Copy(gSettings.cache_directory, sizeof gSettings.cache_directory, gOptions.cache_dir);
}

void discplayer_clamp_settings() {
    if (gSettings.peek_time < 16666) gSettings.peek_time = 16666;
    if (gSettings.peek_time > 999999) gSettings.peek_time = 999999;
    if (gSettings.skip <= 0) gSettings.skip = 1;
}

void discplayer_resolve_dosdev() {
    if (!gSettings.has_dos_device) return;
    char name[40];
    snprintf(name, sizeof name, "%.39s", gSettings.dos_device);
    if (char *colon = strchr(name, ':')) *colon = 0;
    const ULONG flags = LDF_DEVICES | LDF_READ;
    DosList *dl = gLib.dos->FindDosEntry(gLib.dos->LockDosList(flags), name, LDF_DEVICES);
    if (dl && dl->dol_misc.dol_handler.dol_Startup) {
        auto *fssm = static_cast<FileSysStartupMsg *>(BADDR(dl->dol_misc.dol_handler.dol_Startup));
        if (IExec->TypeOfMem(fssm)) {
            auto *env = static_cast<DosEnvec *>(BADDR(fssm->fssm_Environ));
            const char *device = static_cast<const char *>(BADDR(fssm->fssm_Device));
            if (env && device && IExec->TypeOfMem(env) && IExec->TypeOfMem(device) && env->de_TableSize > 11) {
                snprintf(gOptions.device, sizeof gOptions.device, "%.*s", int(UBYTE(device[0])), device + 1);
                gOptions.unit = fssm->fssm_Unit;
                gOptions.drive_flags = fssm->fssm_Flags;
                gOptions.buffer_memory_type = env->de_BufMemType;
            }
        }
    }
    gLib.dos->UnLockDosList(flags);
}

void discplayer_free_options() {
    if (gOptions.parsed_args) gLib.dos->FreeArgs(gOptions.parsed_args);
    gOptions.parsed_args = nullptr;
    if (gOptions.icon && gLib.icon) gLib.icon->FreeDiskObject(gOptions.icon);
    gOptions.icon = nullptr;
}
