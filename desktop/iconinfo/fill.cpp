// What the information window shows of its object: name, kind, date, size, protection,
// comment, version, view options, start options and tool types; for a volume its device,
// handler, dates, space and state.
#include "iconinfo.h"
#include <desktop/desktop.h>
#include <dos/dosextens.h>
#include <gadgets/button.h>
#include <gadgets/chooser.h>
#include <gadgets/getfile.h>
#include <gadgets/integer.h>
#include <gadgets/string.h>
#include <interfaces/dos.h>
#include <interfaces/graphics.h>
#include <interfaces/icon.h>
#include <interfaces/intuition.h>
#include <interfaces/locale.h>
#include <interfaces/utility.h>
#include <intuition/gadgetclass.h>
#include <intuition/screens.h>
#include <libraries/locale.h>
#include <proto/exec.h>
#include <cctype>
#include <gadgets/layout.h>
#include <initializer_list>
#include <cstdio>
#include <cstring>

namespace iconinfo {
namespace {

// Fills the gadgets of an information window from its icon and from what dos reports of the object
// behind it. FillWindow branches on the icon type: disk icons go to FillDisk, which hands a
// volume's root on to FillVolume, and other types go to FillFile. Gadgets are addressed by number,
// and a number can mean different things in the two layouts: 6 and 7 are protection boxes for a
// file, but handler and device for a volume. The window's icon must be set before the fill starts,
// and a false result means that the fill was not completed.
struct Sink {
    char *out;
    size_t left;
};
// FormatDate calls this once per character, with the character itself in the message argument and
// not a pointer to it. One byte is kept for the terminator, so a sink of 4 bytes takes three
// characters and drops the rest. The size must be at least 1, because the terminator is written on
// each call.
ULONG PutChar(Hook *hook, APTR, APTR message) {
    auto *s = static_cast<Sink *>(hook->h_Data);
    if (s->left > 1) {
        *s->out++ = char(ULONG(message));
        s->left--;
    }
    *s->out = 0;
    return 0;
}

void FormatDateText(const DateStamp *ds, char *buffer, size_t size) {
    // The text starts empty, so a failed DateToStr below leaves an empty row instead of old bytes.
    buffer[0] = 0;
    Locale *loc = gProgram.locale;
    if (ILocale && loc) {
        Sink sink{buffer, size};
        Hook hook{};
        hook.h_Entry = PutChar;
        hook.h_Data = &sink;
        ILocale->FormatDate(loc, Switch(ArgShortDateTime) ? loc->loc_ShortDateTimeFormat : loc->loc_DateTimeFormat, ds,
                            &hook);
        return;
    }
    // Used without locale.library or an open locale. The cleared structure selects dos's default
    // date format and leaves the weekday pointer null, so no weekday is written.
    DateTime dt{};
    char date[32], time[32];
    dt.dat_Stamp = *ds;
    dt.dat_StrDate = date;
    dt.dat_StrTime = time;
    if (IDOS->DateToStr(&dt)) snprintf(buffer, size, "%s %s", date, time);
}

// The type name with its first letter in upper case.
void TypeLabel(UBYTE type, char *buffer, size_t size) {
    IUtility->Strlcpy(buffer, TypeName(type), size);
    // The letter is changed in the caller's copy, so the shared catalog text stays as it is. The
    // UBYTE cast keeps accented letters above 127 from reaching toupper as negative numbers.
    if (type >= 1 && type <= 8) buffer[0] = char(toupper(UBYTE(buffer[0])));
}

// The text is passed as an argument, not as the format, so a percent sign in a name or answer is
// shown literally.
void ShowText(InfoWindow *iw, int n, CONST_STRPTR text) { ShowFormatted(iw, n, "%s", text); }

void ShowDrawerOptions(InfoWindow *iw) {
    const DrawerData *dd = iw->diskObject->do_DrawerData;
    if (!dd) return;
    // dd_Flags packs three choices: bits 0-1, 8-9 and 10-11. For example, 0x0602 selects entry 2
    // in gadget 47, entry 1 in gadget 51 (0x0602 >> 10 is 1) and entry 2 in gadget 52 (6 & 3).
    // Saving has to use the same places.
    SetGadget(iw, 47, CHOOSER_Selected, dd->dd_Flags & 3);
    SetGadget(iw, 48, CHOOSER_Selected, dd->dd_ViewModes & 7);
    SetGadget(iw, 51, CHOOSER_Selected, (dd->dd_Flags >> 10) & 3);
    SetGadget(iw, 52, CHOOSER_Selected, (dd->dd_Flags >> 8) & 3);
}

void ShowPosition(InfoWindow *iw) {
    if (Switch(ArgNoShowPos)) return;
    const DiskObject *o = iw->diskObject;
    // An icon that leaves its place to the desktop holds this marker, which would otherwise print
    // as a huge negative coordinate.
    if (o->do_CurrentX == LONG(NO_ICON_POSITION)) {
        strcpy(iw->posXText, "-");
        strcpy(iw->posYText, "-");
    } else {
        snprintf(iw->posXText, sizeof iw->posXText, "%ld", long(o->do_CurrentX));
        snprintf(iw->posYText, sizeof iw->posYText, "%ld", long(o->do_CurrentY));
    }
    ShowText(iw, 49, iw->posXText);
    ShowText(iw, 50, iw->posYText);
}

bool TypewiseRuns() {
    // Forbid keeps the port list still during the search. Only the yes or no leaves this section,
    // since the port may vanish right after Permit.
    IExec->Forbid();
    const bool runs = IExec->FindPort("typewise") != nullptr;
    IExec->Permit();
    return runs;
}

// Asks the TYPEWISE port what the object is and shows the answer in gadget 30; a failed quote or a
// non-zero result leaves the row alone. Only tools and projects show the answer itself, other
// types show their own label. The path is cut to the smaller of pathLimit and the local buffer.
void IdentifyInto(InfoWindow *iw, size_t pathLimit) {
    if (!iw->gadgets[30]) return;
    char path[512], quoted[600], command[640], answer[64];
    IUtility->Strlcpy(path, iw->path, pathLimit < sizeof path ? pathLimit : sizeof path);
    if (!QuoteArgument(path, quoted, sizeof quoted)) return;
    snprintf(command, sizeof command, "Identify %s", quoted);
    if (RexxSend("TYPEWISE", command, answer, sizeof answer) != 0) return;
    const UBYTE type = iw->diskObject->do_Type;
    if (type == WBTOOL || type == WBPROJECT) IUtility->Strlcpy(iw->typeText, answer, sizeof iw->typeText);
    else TypeLabel(type, iw->typeText, sizeof iw->typeText);
    ShowText(iw, 30, iw->typeText);
}

void ShowSizeText(InfoWindow *iw, BPTR lock, const FileInfoBlock &fib, ULONG blockSize, bool drawer) {
    const ULONG blocks = ULONG(fib.fib_NumBlocks);
    // A drawer without a byte size of its own shows just its block count.
    if (drawer && fib.fib_Size == 0) {
        FormatText(iw->sizeText, sizeof iw->sizeText, Text(125), blocks, Plural(blocks, 88));
    } else {
        const UQUAD whole = drawer ? UQUAD(ULONG(fib.fib_Size)) : FileBytes(lock, nullptr, fib);
        // The estimate counts only when the size is exactly 0x7FFFFFFF, the ceiling of the examine
        // record, and the blocks reach 4 GB or more. With 10,000,000 blocks of 512 bytes it is
        // 5,120,000,000 + 511, which has bits above 32 and so appears as 5,000,000 kilobytes. The
        // test of blockSize avoids a division by zero.
        const UQUAD estimate = UQUAD(blocks) * blockSize + (blockSize ? whole % blockSize : 0);
        const UQUAD bytes = whole != 0x7FFFFFFF || (estimate >> 32) == 0 ? whole : estimate;
        if ((bytes >> 32) == 0)
            FormatText(iw->sizeText, sizeof iw->sizeText, Text(99), ULONG(bytes), Plural(ULONG(bytes), 94), blocks,
                       Plural(blocks, 88));
        else FormatKilobytes(ULONG(bytes >> 10), iw->sizeText, sizeof iw->sizeText);
    }
    ShowText(iw, 12, iw->sizeText);
}

// The read, write, delete and execute bits forbid when set, so their boxes are selected when the
// bit is clear; script and archive work the other way round. With bits 0 the first four boxes are
// selected and the last two are not. The whole value is kept in the record, including bits that
// have no box.
void ShowProtection(InfoWindow *iw, LONG bits) {
    struct Box { int gadget; LONG bit; bool selectedWhenSet; };
    const Box boxes[] = {{6, FIBF_READ, false}, {7, FIBF_WRITE, false}, {14, FIBF_DELETE, false},
                         {16, FIBF_EXECUTE, false}, {17, FIBF_SCRIPT, true}, {18, FIBF_ARCHIVE, true}};
    for (const Box &b : boxes) SetGadget(iw, b.gadget, GA_Selected, ((bits & b.bit) != 0) == b.selectedWhenSet);
    iw->protection = bits;
}

// The rows of the second page line up their labels.
void FinishFill(InfoWindow *iw) {
    // Both rows come from the icon alone, so this also works when the object itself could not be
    // locked.
    ShowToolTypes(iw, iw->diskObject->do_ToolTypes);
    ShowPosition(iw);
}

// The icon exists but its object cannot be locked: date and size become "-", and the version,
// protection and comment gadgets are disabled. The brackets around the type mark it as the icon's
// own, not an identified one.
bool FillMissingObject(InfoWindow *iw) {
    ShowText(iw, 8, "-");
    ShowText(iw, 12, "-");
    const TagItem version[] = {{GA_Text, ULONG("_?")}, {GA_Disabled, TRUE}, {GA_ReadOnly, FALSE}, {TAG_DONE, 0}};
    SetGadgetTags(iw, 29, version);
    for (int n : {35, 6, 7, 14, 16, 17, 18, 11}) SetGadget(iw, n, GA_Disabled, TRUE);
    if (TypewiseRuns() && iw->gadgets[30]) {
        char label[32];
        TypeLabel(iw->diskObject->do_Type, label, sizeof label);
        snprintf(iw->typeText, sizeof iw->typeText, "(%s)", label);
        ShowText(iw, 30, iw->typeText);
    }
    return true;
}

bool FillFile(InfoWindow *iw) {
    DiskObject *o = iw->diskObject;
    const UBYTE type = o->do_Type;
    const bool drawer = type == WBDRAWER || type == WBGARBAGE;
    auto *fib = static_cast<FileInfoBlock *>(IDOS->AllocDosObject(DOS_FIB, nullptr));
    if (!fib) return false;
    // These rows need only the icon and the name, so they are filled before the lock is tried and
    // stay valid if it fails.
    SetGadget(iw, 5, STRINGA_TextVal, ULONG(IDOS->FilePart(iw->name)));
    ShowFormatted(iw, 46, "(%s)", TypeName(type));
    SetGadget(iw, 9, INTEGER_Number, ULONG(o->do_StackSize));
    SetGadget(iw, 20, GETFILE_FullFile, ULONG(o->do_DefaultTool ? o->do_DefaultTool : ""));
    if (drawer) ShowDrawerOptions(iw);

    // A relative name is resolved against the current directory of the calling process, which must
    // therefore be the object's own.
    BPTR lock = IDOS->Lock(iw->name, SHARED_LOCK);
    if (!lock) {
        IDOS->FreeDosObject(DOS_FIB, fib);
        FillMissingObject(iw);
        FinishFill(iw);
        return true;
    }
    // A link shows its name in the highlight-text pen.
    char given[128], real[128];
    if (FullPath(iw->lock, iw->name, given, sizeof given) && IDOS->NameFromLock(lock, real, sizeof real) &&
        IUtility->Stricmp(given, real) != 0 && iw->drawInfo)
        SetGadget(iw, 5, STRINGA_Pens, ULONG(iw->drawInfo->dri_Pens[HIGHLIGHTTEXTPEN]) |
                                           (ULONG(iw->drawInfo->dri_Pens[BACKGROUNDPEN]) << 8));
    bool ok = IDOS->Examine(lock, fib);
    // Info must come before the size row, which needs its block size. If only Info fails, ok stays
    // true: these rows are skipped and the fill still succeeds.
    if (ok && IDOS->Info(lock, &iw->volumeInfo)) {
        FormatDateText(&fib->fib_Date, iw->dateText, sizeof iw->dateText);
        ShowText(iw, 8, iw->dateText);
        ShowSizeText(iw, lock, *fib, ULONG(iw->volumeInfo.id_BytesPerBlock), drawer);
        IdentifyInto(iw, 512);
        ShowProtection(iw, fib->fib_Protection);
        SetGadget(iw, 11, STRINGA_TextVal, ULONG(fib->fib_Comment));
        SetGadget(iw, 11, GA_Disabled, FALSE);
        // The record gets its own copy, as the examine block is freed below.
        IUtility->Strlcpy(iw->comment, fib->fib_Comment, sizeof iw->comment);
        SetGadget(iw, 35, GA_Disabled, FALSE);
    }
    if (drawer) {
        if (iw->gadgets[29] && iw->gadgets[34]) {
            const TagItem remove[] = {{LAYOUT_RemoveChild, ULONG(iw->gadgets[29])}, {TAG_DONE, 0}};
            IIntuition->SetAttrsA(iw->gadgets[34], remove);
            // Drawers have no version row. Clearing the pointer stops later code from addressing
            // the removed gadget.
            iw->gadgets[29] = nullptr;
        }
    } else if (ok && Switch(ArgAutoGetVersion) && fib->fib_Size <= 524288) {
        SetBusy(iw, true);
        if (!QueryVersion(iw->path, iw->versionText, sizeof iw->versionText))
            IUtility->Strlcpy(iw->versionText, Text(123), sizeof iw->versionText);
        const TagItem v[] = {{GA_Text, ULONG(iw->versionText)}, {GA_ReadOnly, TRUE}, {TAG_DONE, 0}};
        SetGadgetTags(iw, 29, v);
        SetBusy(iw, false);
    }
    IDOS->UnLock(lock);
    IDOS->FreeDosObject(DOS_FIB, fib);
    if (!ok) return false;
    FinishFill(iw);
    return true;
}

bool FillUnreadableVolume(InfoWindow *iw) {
    // Before the window is open an unreadable volume fails the fill; in an open window it becomes
    // a state to show, or with ArgAutoClose a break signal to the window's own task.
    if (!iw->window) return false;
    if (Switch(ArgAutoClose)) {
        IExec->Signal(iw->task, SIGBREAKF_CTRL_C);
        return false;
    }
    char fault[82];
    // IoErr still holds the failure of Info here. Another dos call placed before this line could
    // replace it.
    IDOS->Fault(IDOS->IoErr(), nullptr, fault, sizeof fault);
    // -1 means that no pen was chosen yet, so later failures use the first one again. The colour
    // asked for is full red and green without blue, a yellow.
    if (iw->pen == -1)
        iw->pen = WORD(IGraphics->FindBestPen(iw->screen->ViewPort.ColorMap, 0xFFFFFFFF, 0xFFFFFFFF, 0, nullptr));
    IUtility->Strlcpy(iw->sizeText, fault, sizeof iw->sizeText);
    ShowText(iw, 14, iw->sizeText);
    SetGadget(iw, 14, GA_Disabled, TRUE);
    if (iw->pen >= 0) SetGadget(iw, 14, BUTTON_BackgroundPen, ULONG(iw->pen));
    SetGadget(iw, 12, GA_Disabled, TRUE);
    ShowPosition(iw);
    return true;
}

bool FillVolume(InfoWindow *iw) {
    if (!IDOS->Info(iw->lock, &iw->volumeInfo)) return FillUnreadableVolume(iw);
    const InfoData &id = iw->volumeInfo;
    char volume[128] = "";
    IDOS->NameFromLock(iw->lock, volume, sizeof volume);
    if (char *colon = strchr(volume, ':')) *colon = 0;
    SetGadget(iw, 5, STRINGA_TextVal, ULONG(iw->name[0] ? iw->name : volume));
    // The volume node is a BCPL pointer and has to be converted. It may be null, which the disk
    // type choice below checks.
    const auto *node = static_cast<const DosList *>(BADDR(id.id_VolumeNode));
    VolumeDevice device;
    DescribeDevice(node, device);
    ShowFormatted(iw, 46, Text(127), device.deviceName, TypeName(WBDISK));
    // Rows the device cannot fill are taken out of the window.
    auto removeRow = [iw](int n) {
        if (!iw->gadgets[n] || !iw->gadgets[33]) return;
        IIntuition->SetAttrs(iw->gadgets[33], LAYOUT_RemoveChild, ULONG(iw->gadgets[n]), TAG_DONE);
        iw->gadgets[n] = nullptr;
    };
    if (!device.execDevice[0]) removeRow(7);
    else ShowFormatted(iw, 7, "%s, %ld", device.execDevice, LONG(device.unit));
    if (!device.handlerName[0]) {
        removeRow(6);
    } else {
        // The DOS family's handlers name the volume's own disk type.
        ULONG type = device.dosType;
        // The mask ignores the last byte, the variant: 0x444F5303 matches and is replaced by the
        // volume node's disk type, or by the one from Info when that is zero. A type such as
        // 0x53465300 is shown unchanged.
        if ((type & 0xFFFFFF00) == 0x444F5300) type = node && node->dol_misc.dol_volume.dol_DiskType
                                                          ? ULONG(node->dol_misc.dol_volume.dol_DiskType)
                                                          : ULONG(id.id_DiskType);
        char dosType[16];
        DosTypeText(type, dosType, sizeof dosType);
        ShowFormatted(iw, 6, "%s (%s)", device.handlerName, dosType);
    }
    // If Examine fails the stamp stays zero, which dos counts as 1 January 1978.
    DateStamp created{};
    FileInfoBlock fib;
    if (IDOS->Examine(iw->lock, &fib)) created = fib.fib_Date;
    FormatDateText(&created, iw->dateText, sizeof iw->dateText);
    ShowText(iw, 8, iw->dateText);
    const ULONG total = ULONG(id.id_NumBlocks), used = ULONG(id.id_NumBlocksUsed), free = total - used;
    const ULONG blockSize = ULONG(id.id_BytesPerBlock);
    const ULONG percent = Percentage(total, used);
    char usedText[32], freeText[32];
    FormatKilobytes(KilobytesOf(used, blockSize), usedText, sizeof usedText);
    FormatKilobytes(KilobytesOf(free, blockSize), freeText, sizeof freeText);
    ShowFormatted(iw, 9, Text(97), usedText, used, Plural(used, 88), percent);
    // The free share is derived from the used one, so the two rows add up to 100 whatever the
    // rounding: 33 used gives 67 free.
    ShowFormatted(iw, 10, Text(97), freeText, free, Plural(free, 88), 100 - percent);
    char all[32];
    FormatKilobytes(KilobytesOf(total, blockSize), all, sizeof all);
    FormatText(iw->sizeText, sizeof iw->sizeText, Text(98), all, total, Plural(total, 88));
    ShowText(iw, 12, iw->sizeText);
    ShowFormatted(iw, 13, Text(54), blockSize);
    // These are catalog text numbers; the gadget is 14 in each case. It is enabled again because
    // an earlier unreadable state may have disabled it.
    const int state = id.id_DiskState == ID_WRITE_PROTECTED ? 14 : id.id_DiskState == ID_VALIDATING ? 15 : 16;
    SetGadget(iw, 14, GA_Disabled, FALSE);
    ShowText(iw, 14, Text(state));
    IdentifyInto(iw, 256);
    ShowPosition(iw);
    return true;
}

bool FillDisk(InfoWindow *iw) {
    BPTR parent = IDOS->ParentDir(iw->lock);
    // The parent serves only as a yes or no afterwards, and UnLock accepts zero. Only a lock
    // without a parent and an empty name make this a volume; other disk icons show just what the
    // icon holds.
    IDOS->UnLock(parent);
    if (parent || iw->name[0]) {
        SetGadget(iw, 5, STRINGA_TextVal, ULONG(iw->name));
        ShowFormatted(iw, 46, "(%s)", TypeName(WBDISK));
        ShowDrawerOptions(iw);
        if (TypewiseRuns() && iw->gadgets[30]) {
            snprintf(iw->typeText, sizeof iw->typeText, "(%s)", TypeName(WBDISK));
            ShowText(iw, 30, iw->typeText);
        }
        ShowPosition(iw);
        return true;
    }
    return FillVolume(iw);
}

} // namespace

// Reads the icon only, so the rows that come from dos keep their contents.
void ShowIconFields(InfoWindow *iw) {
    ShowDrawerOptions(iw);
    ShowPosition(iw);
}

bool FillWindow(InfoWindow *iw) {
    return iw->diskObject->do_Type == WBDISK ? FillDisk(iw) : FillFile(iw);
}

} // namespace iconinfo
