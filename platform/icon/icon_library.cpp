// icon.library: disk objects read from and written to ".info" files (docs/services.md),
// default icons per type, tool types and the drawing of icon images.
#include "icon_file.h"
#include "icon_objects.h"
#include "tool_types.h"
#include <tavro/frame.h>
#include <tavro/tagwalk.h>
#include <interfaces/icon.h>
#include <interfaces/dos.h>
#include <dos/dostags.h>
#include <interfaces/intuition.h>
#include <graphics/gfx.h>
#include <interfaces/graphics.h>
#include <intuition/screens.h>
#include <stdarg.h>
#include <string>

// Implements the icon.library calls on top of the icon file format. Reading goes from a name to a
// file, its bytes, an IconRecord and then a DiskObject; writing goes the same way back through
// RecordOf and EncodeIcon. Failures are mostly reported through the DOS error, which
// GetIconTagList also consults to decide whether a default icon may step in, so helpers must leave
// the right code behind. Plain and variadic calls are thin fronts for the tag list versions, and
// the tables at the end publish them all. These three pointers are shared by the whole module and
// must be filled before a call that uses them.
struct DOSIFace *IDOS = nullptr;
struct IntuitionIFace *IIntuition = nullptr;
struct GfxIFace *IGraphics = nullptr;

namespace {

using namespace tavro::icon;

// "Work:" has its icon in "Work:disk.info", everything else beside itself.
std::string InfoName(CONST_STRPTR name) {
    // "Work:Tools" gives "Work:Tools.info". The empty test must come first, since back() needs a
    // character.
    std::string n(name);
    return n + (!n.empty() && n.back() == ':' ? "disk.info" : ".info");
}

// The kind is either a name from DefaultName or one the caller gave with ICONGETA_GetDefaultName.
std::string DefaultFile(const char *kind) { return std::string("ENV:Sys/def_") + kind + ".info"; }

// The file's bytes; empty with the DOS error set when it cannot be read whole.
std::optional<std::vector<UBYTE>> ReadWhole(const std::string &file) {
    BPTR fh = IDOS->Open(file.c_str(), MODE_OLDFILE);
    if (!fh) return std::nullopt;
    QUAD size = IDOS->GetFileSize(fh);
    std::optional<std::vector<UBYTE>> out;
    // The limit is the one DecodeIcon applies, tested here before memory is taken for the file. It
    // also keeps the size within a LONG for Read.
    if (size >= 0 && size <= QUAD(kMaxFileSize)) {
        std::vector<UBYTE> bytes(static_cast<size_t>(size));
        // A short read leaves the result empty, so a part of a file never reaches the decoder.
        if (IDOS->Read(fh, bytes.data(), LONG(size)) == LONG(size)) out = std::move(bytes);
    } else {
        IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    }
    IDOS->Close(fh);
    return out;
}

bool WriteWhole(const std::string &file, const std::vector<UBYTE> &bytes) {
    BPTR fh = IDOS->Open(file.c_str(), MODE_NEWFILE);
    if (!fh) return false;
    bool ok = IDOS->Write(fh, bytes.data(), LONG(bytes.size())) == LONG(bytes.size());
    // Fetched before Close and DeleteFile, which are DOS calls too and could replace the reason
    // for the failure.
    LONG error = ok ? 0 : IDOS->IoErr();
    IDOS->Close(fh);
    if (!ok) {
        // Removes what was written so that no cut-off icon file stays behind.
        IDOS->DeleteFile(file.c_str());
        IDOS->SetIoErr(error);
    }
    return ok;
}

// A damaged file is refused, never half read.
std::optional<IconRecord> ReadIconFile(const std::string &file) {
    auto bytes = ReadWhole(file);
    // The error from ReadWhole is left as it is: GetIconTagList must be able to tell a missing
    // file from a damaged one.
    if (!bytes) return std::nullopt;
    auto icon = DecodeIcon(*bytes);
    if (!icon) {
        IExec->DebugPrintF("icon.library: \"%s\" is not a valid icon file\n", file.c_str());
        // A damaged file thus never looks like a missing one, and GetIconTagList does not cover it
        // with a default icon.
        IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
    }
    return icon;
}

// Makes the default icon for a type; a type that DefaultName has no name for is an error.
DiskObject *DefaultOfType(LONG type) {
    const char *kind = DefaultName(type);
    if (!kind) {
        IDOS->SetIoErr(ERROR_OBJECT_WRONG_TYPE);
        return nullptr;
    }
    auto stored = ReadIconFile(DefaultFile(kind));
    // A stored default wins; when it is missing or damaged, the built-in record is used. The true
    // marks the object as a default, which IsDefault later reports.
    DiskObject *o = MakeDiskObject(stored ? *stored : DefaultRecord(type), true);
    if (!o) IDOS->SetIoErr(ERROR_NO_FREE_STORE);
    return o;
}

// The kind of default icon an object without one gets.
LONG KindOfObject(CONST_STRPTR name) {
    std::string n(name);
    // A name ending in a colon is settled without asking DOS.
    if (!n.empty() && n.back() == ':') return WBDISK;
    BPTR lock = IDOS->Lock(name, SHARED_LOCK);
    // What cannot be locked counts as a project, as does what cannot be examined below.
    if (!lock) return WBPROJECT;
    LONG type = WBPROJECT;
    if (auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr))) {
        // A positive entry type means a directory. A plain file keeps WBPROJECT.
        if (IDOS->Examine(lock, fib) && fib->fib_DirEntryType > 0) type = WBDRAWER;
        IDOS->FreeDosObject(DOS_FIB, fib);
    }
    IDOS->UnLock(lock);
    return type;
}

// Declared early because GetIconTagList lays out the object it has just made.
BOOL LayoutIconA(IconIFace *, DiskObject *object, Screen *screen, const TagItem *);

// Picks one source in a fixed order: a default by type, then a default by name, and only then the
// icon of the named object. The error code and the default flag are answered at the end for all of
// them.
DiskObject *GetIconTagList(IconIFace *, CONST_STRPTR name, const TagItem *tags) {
    auto *errorCode = reinterpret_cast<LONG *>(tavro::GetTag(ICONA_ErrorCode, 0, tags));
    auto *isDefault = reinterpret_cast<LONG *>(tavro::GetTag(ICONGETA_IsDefaultIcon, 0, tags));
    // Strict unless told otherwise: with no tag, a missing icon is a failure and no default takes
    // its place.
    bool failIfMissing = tavro::GetTag(ICONGETA_FailIfUnavailable, TRUE, tags);
    DiskObject *o = nullptr;
    bool fromDefault = false;
    if (TagItem *t = tavro::FindTag(ICONGETA_GetDefaultType, tags)) {
        o = DefaultOfType(LONG(t->ti_Data));
        fromDefault = true;
    } else if (TagItem *t = tavro::FindTag(ICONGETA_GetDefaultName, tags)) {
        if (t->ti_Data) {
            if (auto icon = ReadIconFile(DefaultFile(reinterpret_cast<const char *>(t->ti_Data))))
                o = MakeDiskObject(*icon, true);
        }
        // Here the project default stands in for a named default that is missing or damaged alike,
        // unlike the branch below.
        if (!o && !failIfMissing) o = DefaultOfType(WBPROJECT);
        fromDefault = true;
    } else if (name) {
        // For "Work:Tools" without an icon, and with FailIfUnavailable set to FALSE, the read ends
        // in ERROR_OBJECT_NOT_FOUND and KindOfObject chooses between drawer and project. A damaged
        // file has another error and yields no object.
        if (auto icon = ReadIconFile(InfoName(name))) {
            o = MakeDiskObject(*icon, false);
            if (!o) IDOS->SetIoErr(ERROR_NO_FREE_STORE);
        } else if (!failIfMissing && IDOS->IoErr() == ERROR_OBJECT_NOT_FOUND) {
            o = DefaultOfType(KindOfObject(name));
            fromDefault = true;
        }
    } else {
        IDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
    }
    // The layout result is not looked at, so an object whose layout ran out of memory is still
    // handed out.
    if (Screen *screen = reinterpret_cast<Screen *>(tavro::GetTag(ICONGETA_Screen, 0, tags)); o && screen)
        LayoutIconA(nullptr, o, screen, nullptr);
    // An object means 0, even if a failed read on the way to a default left a DOS error behind.
    if (errorCode) *errorCode = o ? 0 : IDOS->IoErr();
    if (isDefault) *isDefault = o && fromDefault;
    return o;
}

// Gathers the variable arguments into a tag list; when there is no list, the call fails without
// touching a file.
DiskObject *GetIconTags(IconIFace *self, CONST_STRPTR name, ...) {
    TAVRO_COLLECT_TAGS(name, items);
    return items ? GetIconTagList(self, name, items) : nullptr;
}

DiskObject *GetDiskObject(IconIFace *self, CONST_STRPTR name) { return GetIconTagList(self, name, nullptr); }

// Differs from GetDiskObject in that a missing icon is replaced by a default one.
DiskObject *GetDiskObjectNew(IconIFace *self, CONST_STRPTR name) {
    const TagItem tags[] = {{ICONGETA_FailIfUnavailable, FALSE}, {TAG_DONE, 0}};
    return GetIconTagList(self, name, tags);
}

void FreeDiskObject(IconIFace *, DiskObject *object) {
    // Null is ignored. An object FreeObject does not recognise is only reported.
    if (object && !FreeObject(object))
        IExec->DebugPrintF("icon.library: FreeDiskObject of %p, which it did not hand out\n", object);
}

DiskObject *GetDefDiskObject(IconIFace *, LONG type) { return DefaultOfType(type); }

// The check made before an object is written: it must exist and its type must lie in the range
// DecodeIcon accepts, or the file could not be read back. Sets the DOS error when it says no.
bool Writable(const DiskObject *object) {
    if (object && object->do_Type >= WBDISK && object->do_Type <= WBAPPICON) return true;
    IDOS->SetIoErr(object ? ERROR_OBJECT_WRONG_TYPE : ERROR_REQUIRED_ARG_MISSING);
    return false;
}

BOOL PutIconTagList(IconIFace *, CONST_STRPTR name, const DiskObject *object, const TagItem *tags) {
    if (!name || !Writable(object)) return FALSE;
    std::string file = InfoName(name);
    IconRecord icon = RecordOf(object);
    // Only the two coordinates come from the object; all else is what the file already holds, so
    // other changes to the object are not saved. Without a readable file there is nothing to
    // update and the call fails. This tag wins over the one for dropping planar images.
    if (tavro::GetTag(ICONPUTA_OnlyUpdatePosition, FALSE, tags)) {
        auto stored = ReadIconFile(file);
        if (!stored) return FALSE;
        stored->currentX = icon.currentX;
        stored->currentY = icon.currentY;
        icon = *stored;
    } else if (tavro::GetTag(ICONPUTA_DropPlanarIconImage, FALSE, tags) && icon.chunky) {
        icon.normal.reset();
        icon.selected.reset();
    }
    return WriteWhole(file, EncodeIcon(icon)) ? TRUE : FALSE;
}

BOOL PutIconTags(IconIFace *self, CONST_STRPTR name, const DiskObject *object, ...) {
    TAVRO_COLLECT_TAGS(object, items);
    return items ? PutIconTagList(self, name, object, items) : FALSE;
}

BOOL PutDiskObject(IconIFace *self, CONST_STRPTR name, const DiskObject *object) {
    return PutIconTagList(self, name, object, nullptr);
}

BOOL PutDefDiskObject(IconIFace *, const DiskObject *object) {
    if (!Writable(object)) return FALSE;
    // CreateDir returns a lock that must be released. It fails when the folder is already there,
    // which does no harm, since the write below is what decides the result.
    if (BPTR folder = IDOS->CreateDir("ENV:Sys")) IDOS->UnLock(folder); // the first stored default makes it
    return WriteWhole(DefaultFile(DefaultName(object->do_Type)), EncodeIcon(RecordOf(object))) ? TRUE : FALSE;
}

// Removes the icon file alone; the object it belongs to stays.
BOOL DeleteDiskObject(IconIFace *, CONST_STRPTR name) {
    if (!name) return FALSE;
    return IDOS->DeleteFile(InfoName(name).c_str()) ? TRUE : FALSE;
}

STRPTR FindToolType(IconIFace *, CONST_STRPTR const *toolTypes, CONST_STRPTR name) {
    return FindToolValue(toolTypes, name);
}

BOOL MatchToolValue(IconIFace *, CONST_STRPTR typeString, CONST_STRPTR value) {
    return MatchValue(typeString, value) ? TRUE : FALSE;
}

// Copies by way of a record, so the new object is built just as one read from a file is.
DiskObject *DupDiskObjectA(IconIFace *, const DiskObject *object, const TagItem *tags) {
    if (!object) return nullptr;
    IconRecord icon = RecordOf(object);
    if (auto *images = reinterpret_cast<const DiskObject *>(tavro::GetTag(ICONDUPA_ImagesOf, 0, tags))) {
        IconRecord source = RecordOf(images);
        // The record is a local copy, so moving out of it leaves the other object as it was. An
        // image missing there is missing in the copy too: none of the first object's images
        // remain.
        icon.normal = std::move(source.normal);
        icon.selected = std::move(source.selected);
        icon.chunky = std::move(source.chunky);
        // Size and flags belong with the images and must come from the same object.
        icon.gadgetWidth = source.gadgetWidth;
        icon.gadgetHeight = source.gadgetHeight;
        icon.gadgetFlags = source.gadgetFlags;
    }
    // A copy of a default icon counts as a default as well.
    DiskObject *o = MakeDiskObject(icon, IsDefault(object));
    if (!o) IDOS->SetIoErr(ERROR_NO_FREE_STORE);
    return o;
}

DiskObject *DupDiskObject(IconIFace *self, const DiskObject *object, ...) {
    TAVRO_COLLECT_TAGS(object, items);
    return items ? DupDiskObjectA(self, object, items) : nullptr;
}

// Planar images are drawn with their own pens; palette-mapped and direct images take
// the screen's nearest pen for each colour.
BOOL LayoutIconA(IconIFace *, DiskObject *object, Screen *screen, const TagItem *) {
    if (!object) return FALSE;
    // Without a screen there are no colours to match, and planar images need no matching, so both
    // are successes with nothing done.
    if (!screen || ChunkyKind(object) == ICONIMAGE_PLANAR) return TRUE;
    ColorMap *cm = screen->ViewPort.ColorMap;
    auto nearest = [cm](UBYTE r, UBYTE g, UBYTE b) {
        // The multiplication repeats the 8-bit value in all four bytes: 0x80 becomes 0x80808080
        // and 0xFF becomes 0xFFFFFFFF, the full 32-bit range. The unsigned factor matters, as 0xFF
        // times it does not fit a signed int.
        const LONG pen = IGraphics->FindColor(cm, r * 0x01010101u, g * 0x01010101u, b * 0x01010101u, -1);
        // Pen 0 stands in when no pen is found.
        return UBYTE(pen < 0 ? 0 : pen);
    };
    if (LayoutChunky(object, nearest)) return TRUE;
    IDOS->SetIoErr(ERROR_NO_FREE_STORE);
    return FALSE;
}

BOOL LayoutIcon(IconIFace *self, DiskObject *object, Screen *screen, ...) {
    return LayoutIconA(self, object, screen, nullptr);
}

// An object without a selected image shows its normal one in both states. The result is null when
// that is missing too.
const struct Image *ImageFor(const DiskObject *object, ULONG state) {
    auto *selected = static_cast<const struct Image *>(object->do_Gadget.SelectRender);
    if (state == IDS_SELECTED && selected) return selected;
    return static_cast<const struct Image *>(object->do_Gadget.GadgetRender);
}

// Draws the icon's image for the state at (left, top); labels are not drawn.
void DrawIconStateA(IconIFace *, RastPort *rp, const DiskObject *object, CONST_STRPTR, LONG left, LONG top, ULONG state,
                    const TagItem *) {
    if (!rp || !object) return;
    // The callback below changes the pen for the pixels it draws, so the caller's pen is kept and
    // put back.
    const ULONG pen = IGraphics->GetAPen(rp);
    // Chunky images come first; the planar image is drawn only when DrawChunky reports false.
    // Pixel positions are relative to the image, so left and top are added here.
    const bool chunky = DrawChunky(object, state == IDS_SELECTED ? 1 : 0, [&](LONG x, LONG y, UBYTE p) {
        IGraphics->SetAPen(rp, p);
        IGraphics->PutPixel(rp, WORD(left + x), WORD(top + y));
    });
    IGraphics->SetAPen(rp, pen);
    if (chunky) return;
    if (const struct Image *image = ImageFor(object, state))
        IIntuition->DrawImage(rp, const_cast<struct Image *>(image), left, top);
}

void DrawIconState(IconIFace *self, RastPort *rp, const DiskObject *object, CONST_STRPTR label, LONG left, LONG top,
                   ULONG state, ...) {
    DrawIconStateA(self, rp, object, label, left, top, state, nullptr);
}

// The box the image covers, from (0, 0).
BOOL GetIconRectangleA(IconIFace *, RastPort *, const DiskObject *object, CONST_STRPTR, Rectangle *rect,
                       const TagItem *) {
    if (!object || !rect) return FALSE;
    // The normal image sets the box, even where a selected image has another size. The gadget's
    // own size serves when there is no planar image.
    const struct Image *image = ImageFor(object, IDS_NORMAL);
    WORD width = image ? image->Width : object->do_Gadget.Width;
    WORD height = image ? image->Height : object->do_Gadget.Height;
    // Comes last so that a chunky image can replace the size found so far.
    ChunkySize(object, width, height);
    // The corners are inclusive: an image of 46 by 20 gives (0, 0) to (45, 19). An empty size
    // could not be expressed that way and is refused.
    if (width <= 0 || height <= 0) return FALSE;
    *rect = {0, 0, WORD(width - 1), WORD(height - 1)};
    return TRUE;
}

BOOL GetIconRectangle(IconIFace *self, RastPort *rp, const DiskObject *object, CONST_STRPTR label, Rectangle *rect,
                      ...) {
    return GetIconRectangleA(self, rp, object, label, rect, nullptr);
}

// Each Get tag is answered through its pointer; the result counts the tags not known.
ULONG IconControlA(IconIFace *, DiskObject *object, const TagItem *tags) {
    auto *errorCode = reinterpret_cast<LONG *>(tavro::GetTag(ICONA_ErrorCode, 0, tags));
    if (errorCode) *errorCode = object ? 0 : ERROR_REQUIRED_ARG_MISSING;
    if (!object) return 0;
    ULONG unknown = 0;
    LONG error = 0;
    const TagItem *cursor = tags;
    // A failing tag does not stop the walk: later tags are still carried out, and when several
    // fail the last error is the one reported.
    while (TagItem *t = tavro::NextTag(&cursor)) {
        // Get tags write through this without a test, so their data must point to storage of the
        // type the case writes.
        auto *answer = reinterpret_cast<LONG *>(t->ti_Data);
        switch (t->ti_Tag) {
        case ICONCTRLA_IsDefaultIcon: *answer = IsDefault(object); break;
        case ICONCTRLA_GetFrameless: *answer = Frameless(object); break;
        case ICONCTRLA_SetFrameless: SetFrameless(object, t->ti_Data != 0); break;
        // These two store a pointer rather than a LONG, so the answer is cast to the wider kind of
        // target.
        case ICONCTRLA_GetImage1: *reinterpret_cast<APTR *>(answer) = object->do_Gadget.GadgetRender; break;
        case ICONCTRLA_GetImage2: *reinterpret_cast<APTR *>(answer) = object->do_Gadget.SelectRender; break;
        case ICONCTRLA_IsPaletteMapped: *answer = ChunkyKind(object) == ICONIMAGE_PALETTEMAPPED; break;
        case ICONCTRLA_IsTrueColor: *answer = ChunkyKind(object) == ICONIMAGE_DIRECT; break;
        case ICONCTRLA_GetImageKind: *answer = LONG(ChunkyKind(object)); break;
        case ICONCTRLA_GetImageData1:
        case ICONCTRLA_GetImageData2:
            // The comparison picks the image: false for the first, true for the second.
            if (LONG e = GetChunky(object, t->ti_Tag == ICONCTRLA_GetImageData2, reinterpret_cast<IconImageRecord *>(answer)))
                error = e;
            break;
        case ICONCTRLA_SetImageData1:
        case ICONCTRLA_SetImageData2:
            if (LONG e = SetChunky(object, t->ti_Tag == ICONCTRLA_SetImageData2,
                                   reinterpret_cast<const IconImageRecord *>(t->ti_Data)))
                error = e;
            break;
        case ICONCTRLA_SetImageKind:
            if (LONG e = SetChunkyKind(object, t->ti_Data)) error = e;
            break;
        // Already handled before the loop; listed so that it is not counted as unknown.
        case ICONA_ErrorCode: break;
        default: unknown++;
        }
    }
    if (errorCode) *errorCode = error;
    // Left alone on success, so an earlier DOS error is not cleared.
    if (error) IDOS->SetIoErr(error);
    return unknown;
}

ULONG IconControl(IconIFace *self, DiskObject *object, ...) {
    TAVRO_COLLECT_TAGS(object, items);
    return items ? IconControlA(self, object, items) : 0;
}

// Names the variable that receives each interface. The table is passed on without a count, so the
// empty entry has to stay last.
const FrameDependency kNeeds[] = {
    {.name = "dos.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1, .interfaceVar = &IDOS},
    {.name = "intuition.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IIntuition},
    {.name = "graphics.library", .version = 36, .interfaceName = "main", .interfaceVersion = 1,
     .interfaceVar = &IGraphics},
    {}};

// A named array, because a string literal cannot be given as a template argument to MainVector.
constexpr char kName[] = "icon.library";

// Each pair names an interface member and the function here that answers it. The functions have no
// linkage outside, so callers reach them only through this table.
const APTR *const kMain = tavro::frame::MainVector<
    IconIFace, TAVRO_ICON_SLOTS, kName, tavro::frame::Counting::None, TAVRO_SLOT(IconIFace, GetDiskObject, GetDiskObject),
    TAVRO_SLOT(IconIFace, GetDiskObjectNew, GetDiskObjectNew), TAVRO_SLOT(IconIFace, PutDiskObject, PutDiskObject),
    TAVRO_SLOT(IconIFace, FreeDiskObject, FreeDiskObject), TAVRO_SLOT(IconIFace, GetDefDiskObject, GetDefDiskObject),
    TAVRO_SLOT(IconIFace, PutDefDiskObject, PutDefDiskObject), TAVRO_SLOT(IconIFace, DeleteDiskObject, DeleteDiskObject),
    TAVRO_SLOT(IconIFace, FindToolType, FindToolType), TAVRO_SLOT(IconIFace, MatchToolValue, MatchToolValue),
    TAVRO_SLOT(IconIFace, DupDiskObjectA, DupDiskObjectA), TAVRO_SLOT(IconIFace, DupDiskObject, DupDiskObject),
    TAVRO_SLOT(IconIFace, GetIconTagList, GetIconTagList), TAVRO_SLOT(IconIFace, GetIconTags, GetIconTags),
    TAVRO_SLOT(IconIFace, PutIconTagList, PutIconTagList), TAVRO_SLOT(IconIFace, PutIconTags, PutIconTags),
    TAVRO_SLOT(IconIFace, LayoutIconA, LayoutIconA), TAVRO_SLOT(IconIFace, LayoutIcon, LayoutIcon),
    TAVRO_SLOT(IconIFace, DrawIconStateA, DrawIconStateA), TAVRO_SLOT(IconIFace, DrawIconState, DrawIconState),
    TAVRO_SLOT(IconIFace, GetIconRectangleA, GetIconRectangleA),
    TAVRO_SLOT(IconIFace, GetIconRectangle, GetIconRectangle), TAVRO_SLOT(IconIFace, IconControlA, IconControlA),
    TAVRO_SLOT(IconIFace, IconControl, IconControl)>;

// The version text repeats the version and revision fields, so the three must be changed together.
const FrameSpecRecord kSpec = {
    .name = kName,
    .versionText = "$VER: icon.library 53.1 (27.12.2026)",
    .version = 53,
    .revision = 1,
    .baseSize = sizeof(FrameBase),
    .type = NT_LIBRARY,
    .priority = 0,
    .residentFlags = 0,
    .mainVector = kMain,
    .dependencies = kNeeds,
};

} // namespace

TAVRO_MODULE(kSpec);
