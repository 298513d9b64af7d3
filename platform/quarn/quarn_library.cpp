// quarn.library, the desktop: the calls' vector, and the desktop task started with the
// library.
#include "quarn_private.h"

// Turns the desktop's calls into a loadable library: kMain lists the calls, kNeeds what must be
// open first, and kSpec ties both to the start and end functions. QuarnInit fetches the library's
// own interface, then makes the registration list, then starts the desktop task, since the task
// uses both. QuarnExpunge takes them down in the opposite order. What the parts share lives in
// globals, not in the library base.
struct DOSIFace *IDOS = nullptr;

// The calls, one part each (registrations.cpp, control.cpp).
AppWindow *AddAppWindowA(QuarnIFace *, ULONG, ULONG, Window *, MsgPort *, const TagItem *);
// The form with the ellipsis gathers its tags into an array and hands them to the A form, so a
// change in behaviour belongs in the A form.
AppWindow *AddAppWindow(QuarnIFace *, ULONG, ULONG, Window *, MsgPort *, ...);
BOOL RemoveAppWindow(QuarnIFace *, AppWindow *);
AppIcon *AddAppIconA(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, BPTR, DiskObject *, const TagItem *);
AppIcon *AddAppIcon(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, BPTR, DiskObject *, ...);
BOOL RemoveAppIcon(QuarnIFace *, AppIcon *);
AppMenuItem *AddAppMenuItemA(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, const TagItem *);
AppMenuItem *AddAppMenuItem(QuarnIFace *, ULONG, ULONG, CONST_STRPTR, MsgPort *, ...);
BOOL RemoveAppMenuItem(QuarnIFace *, AppMenuItem *);
BOOL QNInfo(QuarnIFace *, BPTR, CONST_STRPTR, Screen *);
BOOL QuarnControlA(QuarnIFace *, CONST_STRPTR, const TagItem *);
BOOL QuarnControl(QuarnIFace *, CONST_STRPTR, ...);
AppWindowDropZone *AddAppWindowDropZoneA(QuarnIFace *, AppWindow *, ULONG, ULONG, const TagItem *);
AppWindowDropZone *AddAppWindowDropZone(QuarnIFace *, AppWindow *, ULONG, ULONG, ...);
BOOL RemoveAppWindowDropZone(QuarnIFace *, AppWindow *, AppWindowDropZone *);
BOOL OpenQuarnObjectA(QuarnIFace *, CONST_STRPTR, const TagItem *);
BOOL OpenQuarnObject(QuarnIFace *, CONST_STRPTR, ...);
BOOL CloseQuarnObjectA(QuarnIFace *, CONST_STRPTR, const TagItem *);
BOOL CloseQuarnObject(QuarnIFace *, CONST_STRPTR, ...);
void UpdateQuarn(QuarnIFace *, CONST_STRPTR, BPTR, LONG);
BOOL ChangeQuarnSelectionA(QuarnIFace *, CONST_STRPTR, Hook *, const TagItem *);
BOOL ChangeQuarnSelection(QuarnIFace *, CONST_STRPTR, Hook *, ...);

namespace tavro::quarn {

// Must be set before StartDesktop, because the task calls QNInfo through it without testing it for
// null.
QuarnIFace *gSelf = nullptr;

namespace {

// A FALSE answer means nothing was left running: each failure undoes the steps that had succeeded
// before it.
BOOL QuarnInit(FrameBase *base) {
    gSelf = reinterpret_cast<QuarnIFace *>(IExec->GetInterface(&base->lib, "main", 1, nullptr));
    // Without an interface the registrations are not started, so this exit has no list to free.
    if (!gSelf || !StartRegistrations()) return FALSE;
    if (StartDesktop()) return TRUE;
    EndRegistrations();
    IExec->DropInterface(reinterpret_cast<Interface *>(gSelf));
    return FALSE;
}

// The task has to stop first: while it runs it may still search the registration list and call
// through gSelf.
void QuarnExpunge(FrameBase *) {
    StopDesktop();
    EndRegistrations();
    IExec->DropInterface(reinterpret_cast<Interface *>(gSelf));
    gSelf = nullptr;
    // Forgets the programs' hooks and the open drawers, and brings back the defaults, a stack of
    // 16384 and a copy buffer of 32768.
    gSettings = Settings();
}

// The dos interface is stored in IDOS through interfaceVar; the table carries no count, so the
// empty record closes it.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS}, {}};

constexpr char kName[] = "quarn.library";

const APTR *const kMain = tavro::frame::MainVector<
    QuarnIFace, TAVRO_QUARN_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(QuarnIFace, AddAppWindowA, AddAppWindowA), TAVRO_SLOT(QuarnIFace, AddAppWindow, AddAppWindow),
    TAVRO_SLOT(QuarnIFace, RemoveAppWindow, RemoveAppWindow), TAVRO_SLOT(QuarnIFace, AddAppIconA, AddAppIconA),
    TAVRO_SLOT(QuarnIFace, AddAppIcon, AddAppIcon), TAVRO_SLOT(QuarnIFace, RemoveAppIcon, RemoveAppIcon),
    TAVRO_SLOT(QuarnIFace, AddAppMenuItemA, AddAppMenuItemA), TAVRO_SLOT(QuarnIFace, AddAppMenuItem, AddAppMenuItem),
    TAVRO_SLOT(QuarnIFace, RemoveAppMenuItem, RemoveAppMenuItem), TAVRO_SLOT(QuarnIFace, QNInfo, QNInfo),
    TAVRO_SLOT(QuarnIFace, QuarnControlA, QuarnControlA), TAVRO_SLOT(QuarnIFace, QuarnControl, QuarnControl),
    TAVRO_SLOT(QuarnIFace, AddAppWindowDropZoneA, AddAppWindowDropZoneA),
    TAVRO_SLOT(QuarnIFace, AddAppWindowDropZone, AddAppWindowDropZone),
    TAVRO_SLOT(QuarnIFace, RemoveAppWindowDropZone, RemoveAppWindowDropZone),
    TAVRO_SLOT(QuarnIFace, OpenQuarnObjectA, OpenQuarnObjectA), TAVRO_SLOT(QuarnIFace, OpenQuarnObject, OpenQuarnObject),
    TAVRO_SLOT(QuarnIFace, CloseQuarnObjectA, CloseQuarnObjectA),
    TAVRO_SLOT(QuarnIFace, CloseQuarnObject, CloseQuarnObject), TAVRO_SLOT(QuarnIFace, UpdateQuarn, UpdateQuarn),
    TAVRO_SLOT(QuarnIFace, ChangeQuarnSelectionA, ChangeQuarnSelectionA),
    TAVRO_SLOT(QuarnIFace, ChangeQuarnSelection, ChangeQuarnSelection)>;

// The version text repeats the version and revision fields, so the three have to be changed
// together.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: quarn.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = QuarnInit,
    .expunge = QuarnExpunge,
};

} // namespace
} // namespace tavro::quarn

TAVRO_MODULE(tavro::quarn::kSpec);
