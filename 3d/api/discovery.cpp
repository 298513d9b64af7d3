// Driver discovery: at initialisation the library takes the first graphics driver of
// LIBS:Zelt3D/GFXdrivers/, enters the software driver that Zelt3D/CPUDriver names and
// every 3D driver of LIBS:Zelt3D/HWdrivers/ that probes, and picks the default driver.
// The table stays as it is until the expunge.
#include "zelt3d_private.h"
#include <interfaces/dos.h>
#include <interfaces/utility.h>
#include <dos/dosasl.h>
#include <dos/dostags.h>
#include <stdio.h>
#include <string.h>

namespace zelt3d {

namespace {

// Fills the driver table in gDrivers that context creation and the query slots read, and empties
// it again. ScanDrivers works in a fixed order: settings, the named software driver, the graphics
// driver, then the 3D drivers, whose probe needs the graphics driver's library and handle. The
// software driver therefore sits at index 0 when there is one, which the choice of a default and
// the release both rely on. ReleaseDrivers closes what the scan opened, including what a failed
// scan left behind.
constexpr ULONG kEnvSize = 1024;
constexpr ULONG kPathSize = 256;
constexpr ULONG kHwNameSize = 256;

Z3D_DriverInterface *DriverInterface(Library *lib) {
    // Asks for version 1 of the interface named "main"; the result must be dropped before its
    // library is closed.
    return reinterpret_cast<Z3D_DriverInterface *>(IExec->GetInterface(lib, "main", 1, nullptr));
}

void Drop(Library *lib, APTR iface) {
    // The interface goes first because it belongs to the library. Either argument may be null.
    if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
    if (lib) IExec->CloseLibrary(lib);
}

// Whether Zelt3D/HWDriver names this driver file (its name alone, letter case aside).
bool NamedAsDefault(const char *fileName) {
    char wanted[kHwNameSize];
    // A negative result means the variable is not set, and then no file is the named one.
    if (IDOS->GetVar("Zelt3D/HWDriver", wanted, sizeof(wanted), 0) < 0) return false;
    return IUtility->Stricmp(wanted, fileName) == 0;
}

// Calls found(path, file name) for each "#?.library" of LIBS:Zelt3D/<folder>/ until it
// answers true.
template <typename Found> void ScanFolder(AnchorPath *anchor, char *path, const char *folder, Found found) {
    char pattern[64];
    snprintf(pattern, sizeof(pattern), "libs:Zelt3D/%s/#?.library", folder);
    for (LONG error = IDOS->MatchFirst(pattern, anchor); error == 0; error = IDOS->MatchNext(anchor)) {
        // The name lives in the anchor and is overwritten by the next match, so the callback must
        // not keep it.
        const char *file = reinterpret_cast<const char *>(anchor->ap_Info.fib_FileName);
        // A name that does not fit the path buffer names no driver we could open.
        if (snprintf(path, kPathSize, "Zelt3D/%s/%s", folder, file) >= int(kPathSize)) continue;
        if (found(path, file)) break;
    }
    // Runs however the loop ended, releasing what the match holds so that the same anchor can
    // serve the next scan.
    IDOS->MatchEnd(anchor);
}

void EnterSoftwareDriver(Drivers &d) {
    // The path is the one the user set, and any version of the library is accepted.
    d.softwareLibrary = IExec->OpenLibrary(d.softwareName, 0);
    if (!d.softwareLibrary) return;
    Z3D_DriverInterface *iface = DriverInterface(d.softwareLibrary);
    if (!iface) {
        IExec->CloseLibrary(d.softwareLibrary);
        d.softwareLibrary = nullptr;
        return;
    }
    // Takes index 0 without looking at the count, so this has to run before any hardware driver is
    // entered.
    Z3D_DriverEntry &e = d.table[0];
    e.kind = Z3DKIND_Software;
    e.destFormats = iface->Z3DDrv_GetDestFormats();
    e.name = iface->Z3DDrv_GetName();
    e.software = 1;
    e.library = d.softwareLibrary;
    e.iface = iface;
    e.version = 0;
    d.list[0] = &e;
    d.count = 1;
}

// Probes one 3D driver file; answers the entry it was given, or null.
Z3D_DriverEntry *EnterHardwareDriver(Drivers &d, const char *path) {
    Library *lib = IExec->OpenLibrary(path, 0);
    if (!lib) return nullptr;
    Z3D_DriverInterface *iface = DriverInterface(lib);
    if (!iface) {
        IExec->CloseLibrary(lib);
        return nullptr;
    }
    const ULONG kind = iface->Z3DDrv_Probe(d.gfxLibrary, d.gfxHandle);
    // A driver that reports itself as software is turned away once the named software driver is
    // loaded. The limit is checked in the same place, before the table is written.
    if ((kind == Z3DKIND_Software && d.softwareLibrary) || d.count >= kMaxDrivers) {
        Drop(lib, iface);
        return nullptr;
    }
    Z3D_DriverEntry &e = d.table[d.count];
    e.kind = kind;
    e.destFormats = iface->Z3DDrv_GetDestFormats();
    e.name = iface->Z3DDrv_GetName();
    e.version = iface->Z3DDrv_GetVersion();
    e.software = kind == Z3DKIND_Software ? 1 : 0;
    e.library = lib;
    e.iface = iface;
    d.list[d.count] = &e;
    iface->Z3DDrv_ReadOptions();
    // The count rises last, when the entry is complete, since readers of the table go by the
    // count.
    d.count++;
    return &e;
}

// Holds the scan's temporary memory. The pointers start as null and the destructor releases them,
// which covers each early return of the scan.
struct ScanBuffers {
    char *env = nullptr;
    AnchorPath *anchor = nullptr;
    char *path = nullptr;
    ~ScanBuffers() {
        Free(env);
        if (anchor) IDOS->FreeDosObject(DOS_ANCHORPATH, anchor);
        Free(path);
    }
};

} // namespace

LONG LeadingNumber(const char *text) {
    // Stops at the first character that is not a digit: "54.2" gives 54, while "abc" and an empty
    // text give 0, which means no forced version.
    LONG value = 0;
    for (const char *p = text; *p >= '0' && *p <= '9'; p++) {
        value = value * 10 + (*p - '0');
        if (value > 0x0FFFFFFF) break; // no version is that high; keep it from overflowing
    }
    return value;
}

bool ScanDrivers() {
    Drivers &d = gDrivers;
    // Slots that the scan does not fill stay null.
    for (auto &slot : d.list) slot = nullptr;
    ScanBuffers b;
    // Used where the scan fails after the name was copied. It frees the name only; loaded drivers
    // stay in the table for ReleaseDrivers.
    auto dropName = [&]() {
        Free(d.softwareName);
        d.softwareName = nullptr;
        return false;
    };
    b.env = static_cast<char *>(Alloc(kEnvSize));
    if (!b.env) return false;
    // The buffer is reused for the next variable, so the number is taken out at once.
    d.forcedVersion = IDOS->GetVar("Zelt3D/ForceVersion", b.env, kEnvSize, 0) >= 0 ? LeadingNumber(b.env) : 0;
    if (IDOS->GetVar("Zelt3D/CPUDriver", b.env, kEnvSize, 0) >= 0) {
        const size_t length = strlen(b.env);
        d.softwareName = static_cast<char *>(Alloc(length + 1, false));
        if (!d.softwareName) return false;
        memcpy(d.softwareName, b.env, length + 1);
        EnterSoftwareDriver(d);
    }
    b.anchor = static_cast<AnchorPath *>(IDOS->AllocDosObject(DOS_ANCHORPATH, nullptr));
    b.path = static_cast<char *>(Alloc(kPathSize));
    if (!b.anchor || !b.path) return dropName();

    ScanFolder(b.anchor, b.path, "GFXdrivers", [&](const char *path, const char *) {
        d.gfxLibrary = IExec->OpenLibrary(path, 0);
        // Answering true stops the scan at the first library that opens.
        return d.gfxLibrary != nullptr;
    });
    if (!d.gfxLibrary) return dropName();
    d.gfx = reinterpret_cast<Z3D_GfxDriverInterface *>(IExec->GetInterface(d.gfxLibrary, "main", 1, nullptr));
    if (!d.gfx) return dropName();
    d.gfxHandle = d.gfx->DriverHandle();

    Z3D_DriverEntry *named = nullptr;
    ScanFolder(b.anchor, b.path, "HWdrivers", [&](const char *path, const char *file) {
        if (Z3D_DriverEntry *e = EnterHardwareDriver(d, path))
            if (NamedAsDefault(file)) named = e;
        // Answering false keeps the scan going, so each file in the folder is tried.
        return false;
    });

    Z3D_DriverEntry *chosen = named;
    // Without a named driver the hardware driver entered last wins: with software at 0 and
    // hardware at 1 and 2, entry 2 is chosen. The software driver is the last resort.
    for (LONG i = d.count - 1; !chosen && i >= 0; i--)
        if (!d.table[i].software) chosen = &d.table[i];
    if (!chosen && d.softwareLibrary) chosen = &d.table[0];
    if (!chosen) return false;
    d.defaultLibrary = chosen->library;
    d.defaultDriver = chosen->iface;
    return true;
}

void ReleaseDrivers() {
    Drivers &d = gDrivers;
    Free(d.softwareName);
    d.softwareName = nullptr;
    for (LONG i = 0; i < d.count; i++) Drop(d.table[i].library, d.table[i].iface);
    // The loop above has already closed the software library if it stands in entry 0; closing it
    // again would drop the open count twice.
    if (d.softwareLibrary && (d.count == 0 || d.table[0].library != d.softwareLibrary))
        IExec->CloseLibrary(d.softwareLibrary);
    d.softwareLibrary = nullptr;
    Drop(d.gfxLibrary, d.gfx);
    d.gfxLibrary = nullptr;
    d.gfx = nullptr;
    d.count = 0;
    d.defaultLibrary = nullptr;
    d.defaultDriver = nullptr;
}

namespace slots {

ULONG Z3D_GetDriverKinds(Zelt3DIFace *) {
    if (gDrivers.count == 0) return 1;
    ULONG kinds = 0;
    // Software entries add 8 and hardware entries 4, so a table with both answers 12. An empty
    // table answers 1.
    for (LONG i = 0; i < gDrivers.count; i++) kinds |= gDrivers.table[i].software ? 8 : 4;
    return kinds;
}

// Hands out the library's own array, not a copy.
Z3D_DriverEntry **Z3D_GetDrivers(Zelt3DIFace *) { return gDrivers.list; }

// Only entries of the table are asked: any other pointer would be called as a driver.
static bool IsEntry(const Z3D_DriverEntry *e) {
    for (LONG i = 0; i < gDrivers.count; i++)
        if (e == &gDrivers.table[i]) return true;
    return false;
}

ULONG Z3D_QueryDriver(Zelt3DIFace *, Z3D_DriverEntry *entry, ULONG query, ULONG destFormat) {
    if (!IsEntry(entry)) return Z3DQ_NOTSUPPORTED;
    // No context exists at this point, so the driver gets null for it.
    return entry->iface->Z3DDrv_Query(nullptr, query, destFormat, 0);
}

ULONG Z3D_GetDriverTextureFormatInfo(Zelt3DIFace *, Z3D_DriverEntry *entry, ULONG format, ULONG destFormat) {
    if (!IsEntry(entry)) return 0;
    return entry->iface->Z3DDrv_GetTextureFormatInfo(nullptr, format, destFormat);
}

ULONG Z3D_GetDestFormats(Zelt3DIFace *) {
    return gDrivers.defaultDriver ? gDrivers.defaultDriver->Z3DDrv_GetDestFormats() : 0;
}

} // namespace slots
} // namespace zelt3d
