// datatypes.library: objects made from files (or in memory) by the kind of their data.
// The kind picks the class library "datatypes/<base>.datatype", opened for as long as
// the object lives; the base class "datatypesclass" lives here.
#include "datatypes_private.h"
#include "clip.h"
#include <tavro/frame.h>
#include <tavro/tagwalk.h>
#include <interfaces/datatypes.h>
#include <interfaces/dtclass.h>
#include <dos/dos.h>
#include <stdarg.h>
#include <cstdio>
#include <string>

// Turns a file, the primary clip or a bare group ID into a datatype object and passes later calls
// on to it through Intuition. Creation runs from ObtainDataTypeA, which finds the kind, through
// OpenClassOf, which opens its class library, to NewObjectA; a clip is first copied to a temporary
// file and then takes the file path. The class library stays open from creation until
// DisposeDTObject, because the object's methods run in it. Calls on an existing object first ask
// DataOf whether it is a datatype object. Removal and disposal also stop a running layout before
// touching the object.
struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct UtilityIFace *IUtility = nullptr;

namespace {

using namespace tavro::datatypes;

// For DTST_FILE the handle is a lock that stays the caller's to release. DTST_RAM has no data to
// examine, so the DTA_GroupID tag alone picks the kind. A clipboard request made here directly
// ends in DTERROR_UNKNOWN_TYPE.
DataType *ObtainDataTypeA(DataTypesIFace *, ULONG type, APTR handle, const TagItem *tags) {
    switch (type) {
    case DTST_FILE:
        if (!handle) return nullptr;
        return TypeOfFile(BPTR(reinterpret_cast<ULONG>(handle)));
    case DTST_RAM: return TypeOfGroup(tavro::GetTag(DTA_GroupID, 0, tags));
    case DTST_CLIPBOARD: // the clip is read as a file: see NewDTObjectA
    default: IDOS->SetIoErr(DTERROR_UNKNOWN_TYPE); return nullptr;
    }
}

DataType *ObtainDataType(DataTypesIFace *self, ULONG type, APTR handle, ...) {
    TAVRO_COLLECT_TAGS(handle, items);
    return items ? ObtainDataTypeA(self, type, handle, items) : nullptr;
}

// The system's kinds are built in and never go; anything else was never handed out.
void ReleaseDataType(DataTypesIFace *, DataType *dt) {
    // Nothing is freed or counted here: a known kind passes silently, NULL is accepted, and an
    // unknown pointer is only reported.
    if (dt && !IsKnownType(dt)) IExec->DebugPrintF("datatypes.library: ReleaseDataType of %p, which it never gave\n", dt);
}

// The class library of a kind, and its class.
IClass *OpenClassOf(const DataType *dt, Library **library) {
    char path[64];
    const char *base = dt->dtn_Header->dth_BaseName;
    // A kind of group GID_TEXT with base "foo" tries datatypes/foo.datatype, then
    // datatypes/text.datatype; a kind of another group stops after its own name. A library that
    // opens but yields no class counts as a failed attempt too.
    for (int attempt = 0; attempt < 2; attempt++) {
        // Text without its own class library is shown by the text class itself.
        snprintf(path, sizeof path, "datatypes/%s.datatype", attempt == 0 ? base : "text");
        if (attempt == 1 && dt->dtn_Header->dth_GroupID != GID_TEXT) break;
        Library *lib = IExec->OpenLibrary(path, 0);
        if (!lib) continue;
        auto *iface = reinterpret_cast<DTClassIFace *>(IExec->GetInterface(lib, "main", 1, nullptr));
        IClass *cl = iface ? iface->ObtainClassPointer() : nullptr;
        if (iface) IExec->DropInterface(reinterpret_cast<Interface *>(iface));
        // The open library goes to the caller along with the class, whose code lives in it: the
        // caller has to close it, and only once nothing uses the class any more.
        if (cl) {
            *library = lib;
            return cl;
        }
        IExec->CloseLibrary(lib);
    }
    // IoErr is not set here; NewDTObjectA chooses the error for a missing class.
    IExec->DebugPrintF("datatypes.library: no class library for \"%s\"\n", base);
    return nullptr;
}

// 64 MB, 67108864 bytes. A longer clip makes Read fail rather than come back cut short, and the
// limit keeps the size within a LONG for the Write below.
constexpr size_t kMaxClip = 64u << 20;

// The primary clip copied into a file of T: for the classes to read like any file; the
// name is given back, or empty with IoErr set.
std::string ClipToFile() {
    static ULONG serial = 0;
    std::vector<UBYTE> clip;
    ClipUnit unit(PRIMARY_CLIP);
    // The test of unit must come first: Read uses the I/O request, which may be NULL when the
    // device did not open.
    if (!unit || !unit.Read(&clip, kMaxClip)) {
        IDOS->SetIoErr(DTERROR_COULDNT_OPEN_CLIPBOARD);
        return {};
    }
    // A readable but empty clip gets its own error, so that it can be told from a clipboard that
    // failed.
    if (clip.empty()) {
        IDOS->SetIoErr(DTERROR_NOT_AVAILABLE);
        return {};
    }
    char name[48];
    // The counter is shared by all callers, so it is raised and read under Forbid: two tasks
    // making objects at once get different names, such as clip.1 and clip.2.
    IExec->Forbid();
    snprintf(name, sizeof name, "T:datatypes-clip.%lu", static_cast<unsigned long>(++serial));
    IExec->Permit();
    const BPTR fh = IDOS->Open(name, MODE_NEWFILE);
    if (!fh) return {};
    const bool written = IDOS->Write(fh, clip.data(), LONG(clip.size())) == LONG(clip.size());
    IDOS->Close(fh);
    // A short write, as on a full volume, leaves no partial file behind. The error is set after
    // DeleteFile, which may change IoErr itself.
    if (!written) {
        IDOS->DeleteFile(name);
        IDOS->SetIoErr(DTERROR_COULDNT_OPEN_CLIPBOARD);
        return {};
    }
    return name;
}

// Makes the object through the interface's own NewDTObjectA, now with a file as its source. The
// temporary file can go straight afterwards, since that call has closed it by the time it returns.
Object *NewFromClipboard(DataTypesIFace *self, const TagItem *tags) {
    const std::string file = ClipToFile();
    if (file.empty()) return nullptr;
    // The source tag goes ahead of the caller's list, which still says DTST_CLIPBOARD; if that one
    // were found first, NewDTObjectA would come back here without end.
    const TagItem own[] = {{DTA_SourceType, DTST_FILE}, {TAG_MORE, reinterpret_cast<ULONG>(tags)}};
    Object *o = self->NewDTObjectA(file.c_str(), own);
    // Kept across DeleteFile, so that the caller sees the error of the creation and not that of
    // the cleanup.
    const LONG error = IDOS->IoErr();
    IDOS->DeleteFile(file.c_str());
    if (o) {
        // The object came from the clipboard, not from a file that is gone now.
        ObjectData *d = DataOf(o);
        d->sourceType = DTST_CLIPBOARD;
        IExec->FreeVec(d->name);
        d->name = nullptr;
    }
    IDOS->SetIoErr(error);
    return o;
}

// Resources are taken in the order lock, file, class library, object, and each failure gives back
// what is held so far. On success only the library stays open, for DisposeDTObject to close.
Object *NewDTObjectA(DataTypesIFace *self, CONST_APTR name, const TagItem *tags) {
    const ULONG source = tavro::GetTag(DTA_SourceType, DTST_FILE, tags);
    const ULONG group = tavro::GetTag(DTA_GroupID, 0, tags);
    DataType *dt = nullptr;
    BPTR fh = 0;
    if (source == DTST_CLIPBOARD) return NewFromClipboard(self, tags);
    if (source == DTST_FILE) {
        if (!name) {
            IDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
            return nullptr;
        }
        const BPTR lock = IDOS->Lock(static_cast<CONST_STRPTR>(name), SHARED_LOCK);
        if (!lock) return nullptr; // dos's error stands
        dt = ObtainDataTypeA(self, DTST_FILE, reinterpret_cast<APTR>(lock), tags);
        IDOS->UnLock(lock);
    } else {
        dt = ObtainDataTypeA(self, source, nullptr, tags);
    }
    if (!dt) return nullptr;
    // A group of 0 accepts any kind. Otherwise a file of another group is refused here, before it
    // is opened or a class library is loaded.
    if (group && dt->dtn_Header->dth_GroupID != group) {
        IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    if (source == DTST_FILE && !(fh = IDOS->Open(static_cast<CONST_STRPTR>(name), MODE_OLDFILE))) return nullptr;
    Library *library = nullptr;
    IClass *cl = OpenClassOf(dt, &library);
    if (!cl) {
        if (fh) IDOS->Close(fh);
        IDOS->SetIoErr(DTERROR_UNKNOWN_DATATYPE);
        return nullptr;
    }
    // These tags come before the caller's, so a lookup that takes the first match finds the values
    // settled here. For a source other than a file, DTA_Handle is 0.
    const TagItem own[] = {{DTA_Name, reinterpret_cast<ULONG>(name)},
                           {DTA_SourceType, source},
                           {DTA_Handle, ULONG(fh)},
                           {DTA_DataType, reinterpret_cast<ULONG>(dt)},
                           {DTA_ClassLibrary, reinterpret_cast<ULONG>(library)},
                           {TAG_MORE, reinterpret_cast<ULONG>(tags)}};
    // Cleared so that a nonzero IoErr after the call belongs to the creation. If it is still 0
    // after a failure, ERROR_NO_FREE_STORE is reported instead.
    IDOS->SetIoErr(0);
    Object *o = static_cast<Object *>(IIntuition->NewObjectA(cl, nullptr, own));
    const LONG error = IDOS->IoErr();
    // Classes read their data while they make the object; the file goes with the call.
    if (fh) IDOS->Close(fh);
    if (o) {
        // The handle was closed just above, so the record must not keep it for a later method to
        // read from.
        if (ObjectData *d = DataOf(o)) d->handle = 0;
        return o;
    }
    // No object exists to hold the library, so it is closed here.
    IExec->CloseLibrary(library);
    IDOS->SetIoErr(error ? error : ERROR_NO_FREE_STORE);
    return nullptr;
}

Object *NewDTObject(DataTypesIFace *self, CONST_APTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? NewDTObjectA(self, name, items) : nullptr;
}

void DisposeDTObject(DataTypesIFace *, Object *o) {
    ObjectData *d = DataOf(o);
    if (!d) {
        if (o) IExec->DebugPrintF("datatypes.library: DisposeDTObject of %p, which is no datatype object\n", o);
        return;
    }
    // Read before the disposal, which takes the record with it. The library is closed last, as the
    // class's own OM_DISPOSE code runs from it.
    Library *library = d->classLibrary;
    // No class frees what a running layout still works on.
    StopAsyncLayout(o);
    IIntuition->DisposeObject(o);
    if (library) IExec->CloseLibrary(library);
}

ULONG SetDTAttrsA(DataTypesIFace *, Object *o, Window *win, Requester *req, const TagItem *tags) {
    if (!DataOf(o)) return 0;
    // With a window the call goes through the gadget functions, which give the class a GadgetInfo
    // so that it can redraw; without one only the attributes change.
    if (win) return IIntuition->SetGadgetAttrsA(reinterpret_cast<Gadget *>(o), win, req, tags);
    return IIntuition->SetAttrsA(o, tags);
}

ULONG SetDTAttrs(DataTypesIFace *self, Object *o, Window *win, Requester *req, ...) {
    TAVRO_COLLECT_TAGS(req, items);
    return items ? SetDTAttrsA(self, o, win, req, items) : 0;
}

// Each tag's data is where its value goes; answers how many the object knew.
ULONG GetDTAttrsA(DataTypesIFace *, Object *o, const TagItem *tags) {
    if (!DataOf(o)) return 0;
    ULONG answered = 0;
    const TagItem *cursor = tags;
    // A tag whose data is 0 has nowhere to store a value and is passed over uncounted. Of three
    // tags, one with no address and one unknown to the object, the answer is 1.
    while (TagItem *t = tavro::NextTag(&cursor))
        if (t->ti_Data && IIntuition->GetAttr(t->ti_Tag, o, reinterpret_cast<ULONG *>(t->ti_Data))) answered++;
    return answered;
}

ULONG GetDTAttrs(DataTypesIFace *self, Object *o, ...) {
    TAVRO_COLLECT_TAGS(o, items);
    return items ? GetDTAttrsA(self, o, items) : 0;
}

LONG AddDTObject(DataTypesIFace *, Window *win, Requester *req, Object *o, LONG position) {
    if (!win || !DataOf(o)) return -1;
    // A position of -1 becomes the largest ULONG, which puts the gadget at the end of the window's
    // list. The count of 1 adds this object alone, not gadgets linked after it.
    return IIntuition->AddGList(win, reinterpret_cast<Gadget *>(o), ULONG(position), 1, req);
}

void RefreshDTObjectA(DataTypesIFace *, Object *o, Window *win, Requester *req, const TagItem *) {
    if (win && DataOf(o)) IIntuition->RefreshGList(reinterpret_cast<Gadget *>(o), win, req, 1);
}

void RefreshDTObject(DataTypesIFace *self, Object *o, Window *win, Requester *req, ...) {
    // The tags are not collected, because RefreshDTObjectA makes no use of them.
    RefreshDTObjectA(self, o, win, req, nullptr);
}

// Answers 1 when the layout process was started, and 0 without a datatype object, a message,
// memory or a process. The message is copied, so the caller's need not outlive the call.
ULONG DoAsyncLayout(DataTypesIFace *, Object *o, gpLayout *msg) { return StartAsyncLayout(o, msg); }

ULONG DoDTMethodA(DataTypesIFace *, Object *o, Window *win, Requester *req, Msg msg) {
    if (!DataOf(o) || !msg) return 0;
    if (win) return IIntuition->DoGadgetMethodA(reinterpret_cast<Gadget *>(o), win, req, msg);
    return IIntuition->DoMethodA(o, msg);
}

// A method message of up to 15 words after the method.
ULONG DoDTMethod(DataTypesIFace *self, Object *o, Window *win, Requester *req, ULONG method, ...) {
    // Laid out as a method message: word 0 is the MethodID and the arguments follow as ULONGs. The
    // array lives only until the call returns.
    ULONG words[16];
    words[0] = method;
    va_list ap;
    va_start(ap, method);
    for (int k = 1; k < 16; k++) words[k] = va_arg(ap, ULONG);
    va_end(ap);
    return DoDTMethodA(self, o, win, req, reinterpret_cast<Msg>(words));
}

LONG RemoveDTObject(DataTypesIFace *, Window *win, Object *o) {
    if (!DataOf(o)) return -1;
    // The layout is stopped even when no window is given; then nothing is removed and the answer
    // is -1.
    StopAsyncLayout(o);
    return win ? IIntuition->RemoveGList(win, reinterpret_cast<Gadget *>(o), 1) : -1;
}

// Draws the object into a rastport outside any window: laid out first for the box when
// it has never been, and not at all while a layout runs.
LONG DrawDTObjectA(DataTypesIFace *, RastPort *rp, Object *o, LONG x, LONG y, LONG w, LONG h, LONG th, LONG tv,
                   const TagItem *tags) {
    ObjectData *d = DataOf(o);
    if (!d || !rp || w <= 0 || h <= 0) return 0;
    if (d->info.si_Flags & DTSIF_LAYOUT) return 0;
    const IBox box{WORD(x), WORD(y), WORD(w), WORD(h)};
    const TagItem domain[] = {{DTA_Domain, reinterpret_cast<ULONG>(&box)}, {TAG_DONE, 0}};
    // The box is set before the layout, which has to know the size it lays out for.
    IIntuition->SetAttrsA(o, domain);
    if (!d->laidOut) {
        // This layout runs in the caller's own task, so it is finished when the call returns.
        // There is no window, hence no GadgetInfo, and TRUE marks it as the initial layout. An
        // answer of 0 leaves laidOut unset, and the next draw tries again.
        gpLayout layout{DTM_PROCLAYOUT, nullptr, TRUE};
        if (!IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&layout))) return 0;
        d->laidOut = true;
    }
    dtDraw draw{DTM_DRAW, rp, x, y, w, h, th, tv, const_cast<TagItem *>(tags)};
    return LONG(IIntuition->DoMethodA(o, reinterpret_cast<Msg>(&draw)));
}

LONG DrawDTObject(DataTypesIFace *self, RastPort *rp, Object *o, LONG x, LONG y, LONG w, LONG h, LONG th, LONG tv, ...) {
    TAVRO_COLLECT_TAGS(tv, items);
    return items ? DrawDTObjectA(self, rp, o, x, y, w, h, th, tv, items) : 0;
}

CONST_STRPTR GetDTString(DataTypesIFace *, ULONG id) {
    static const char *const kTexts[] = {"Unknown data type for %s", "Couldn't save %s", "Couldn't open %s",
                                         "Couldn't send message",    "Couldn't open clipboard", "Unknown data type",
                                         "Unknown compression type", "Not enough data",  "Invalid data",
                                         "Data not available"};
    // The texts must stay in the order of the error codes: DTERROR_UNKNOWN_DATATYPE gives index 0
    // and DTERROR_NOT_AVAILABLE index 9, the last of the ten. Other codes get an empty string, not
    // NULL. The first three texts hold a %s for the caller to fill.
    if (id >= DTERROR_UNKNOWN_DATATYPE && id <= DTERROR_NOT_AVAILABLE) return kTexts[id - DTERROR_UNKNOWN_DATATYPE];
    return "";
}

// The base class stays public while the module is loaded: class libraries build on it.
BOOL Init(FrameBase *) {
    // The semaphore must be ready before the class exists, since StartAsyncLayout obtains it for
    // the first object laid out. Without the base class the module's start fails.
    InitLayoutProcesses();
    return MakeBaseClass() ? TRUE : FALSE;
}

const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "intuition.library", .version = 54, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "utility.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IUtility},
    {}};

constexpr char kName[] = "datatypes.library";

const APTR *const kMain = tavro::frame::MainVector<
    DataTypesIFace, TAVRO_DATATYPES_SLOTS, kName, tavro::frame::Counting::None,
    TAVRO_SLOT(DataTypesIFace, ObtainDataTypeA, ObtainDataTypeA), TAVRO_SLOT(DataTypesIFace, ObtainDataType, ObtainDataType),
    TAVRO_SLOT(DataTypesIFace, ReleaseDataType, ReleaseDataType), TAVRO_SLOT(DataTypesIFace, NewDTObjectA, NewDTObjectA),
    TAVRO_SLOT(DataTypesIFace, NewDTObject, NewDTObject), TAVRO_SLOT(DataTypesIFace, DisposeDTObject, DisposeDTObject),
    TAVRO_SLOT(DataTypesIFace, SetDTAttrsA, SetDTAttrsA), TAVRO_SLOT(DataTypesIFace, SetDTAttrs, SetDTAttrs),
    TAVRO_SLOT(DataTypesIFace, GetDTAttrsA, GetDTAttrsA), TAVRO_SLOT(DataTypesIFace, GetDTAttrs, GetDTAttrs),
    TAVRO_SLOT(DataTypesIFace, AddDTObject, AddDTObject), TAVRO_SLOT(DataTypesIFace, RefreshDTObjectA, RefreshDTObjectA),
    TAVRO_SLOT(DataTypesIFace, RefreshDTObject, RefreshDTObject), TAVRO_SLOT(DataTypesIFace, DoAsyncLayout, DoAsyncLayout),
    TAVRO_SLOT(DataTypesIFace, DoDTMethodA, DoDTMethodA), TAVRO_SLOT(DataTypesIFace, DoDTMethod, DoDTMethod),
    TAVRO_SLOT(DataTypesIFace, RemoveDTObject, RemoveDTObject), TAVRO_SLOT(DataTypesIFace, DrawDTObjectA, DrawDTObjectA),
    TAVRO_SLOT(DataTypesIFace, DrawDTObject, DrawDTObject), TAVRO_SLOT(DataTypesIFace, GetDTString, GetDTString)>;

// neverExpunge is needed by the layout processes: one may still be running its last instructions
// in this module after its object has been told that it ended.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: datatypes.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
    .init = Init,
    .neverExpunge = true,
};

} // namespace

TAVRO_MODULE(kSpec);
