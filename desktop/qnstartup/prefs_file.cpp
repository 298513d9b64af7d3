// The start-up list file "qnstartup.prefs": magic, flags word (current form), then one
// record per module: settings word, name length, name bytes; all big-endian. The
// desktop reads the same file, so the layout is fixed.
#include "qnstartup_private.h"
#include <dos/dos.h>
#include <gadgets/listbrowser.h>
#include <interfaces/dos.h>
#include <interfaces/rivet.h>
#include <interfaces/utility.h>
#include <proto/exec.h>
#include <cstring>

namespace qnstartup {
namespace {

constexpr char kInUse[] = "ENV:Sys/" QNSTARTUP_FILE;
constexpr char kArchived[] = "ENVARC:Sys/" QNSTARTUP_FILE;

bool ReadWord(BPTR fh, ULONG *value) {
    UBYTE b[4];
    if (IDOS->Read(fh, b, 4) != 4) return false;
    *value = ULONG(b[0]) << 24 | ULONG(b[1]) << 16 | ULONG(b[2]) << 8 | b[3];
    return true;
}

bool WriteWord(BPTR fh, ULONG value) {
    const UBYTE b[4] = {UBYTE(value >> 24), UBYTE(value >> 16), UBYTE(value >> 8), UBYTE(value)};
    return IDOS->Write(fh, b, 4) == 4;
}

// Moves past length bytes when the file holds them.
bool SkipBytes(BPTR fh, ULONG length) {
    const LONG here = IDOS->Seek(fh, 0, OFFSET_CURRENT);
    const QUAD size = IDOS->GetFileSize(fh);
    if (here < 0 || size < 0 || QUAD(length) > size - here || length > 0x7FFFFFFF) return false;
    return IDOS->Seek(fh, LONG(length), OFFSET_CURRENT) >= 0;
}

BPTR OpenToRead(CONST_STRPTR file) {
    if (file && file[0])
        if (BPTR fh = IDOS->Open(file, MODE_OLDFILE)) return fh;
    if (BPTR fh = IDOS->Open(kInUse, MODE_OLDFILE)) return fh;
    return IDOS->Open(kArchived, MODE_OLDFILE);
}

void FreeEntries(List *list) {
    while (Node *n = IExec->RemHead(list)) IListBrowser->FreeListBrowserNode(n);
}

bool WriteList(BPTR fh, List *list, ULONG flags) {
    bool ok = WriteWord(fh, QNSTARTUP_MAGIC) && WriteWord(fh, flags);
    for (Node *n = list->lh_Head; ok && n->ln_Succ; n = n->ln_Succ) {
        ULONG settings = 0;
        STRPTR text = nullptr;
        IListBrowser->GetListBrowserNodeAttrs(n, LBNA_UserData, &settings, LBNA_Column, 0, LBNCA_Text, &text, TAG_DONE);
        const size_t length = text ? strlen(text) : 0;
        // A name past the limit would end every later reading at it: refuse the save.
        if (length > QNSTARTUP_MAX_NAME) return false;
        ok = WriteWord(fh, settings) && WriteWord(fh, ULONG(length)) &&
             (length == 0 || IDOS->Write(fh, text, LONG(length)) == LONG(length));
    }
    return ok;
}

// Written beside the target first and put in its place only when whole, so a failed
// write (a full disk) leaves the old list rather than a cut one, and says so.
bool WriteFile(CONST_STRPTR target, List *list, ULONG flags) {
    char temp[QNSTARTUP_MAX_NAME + 16];
    if (IUtility->Strlcpy(temp, target, sizeof temp) >= sizeof temp - 8) return false;
    IUtility->Strlcat(temp, ".new", sizeof temp);
    BPTR fh = IDOS->Open(temp, MODE_NEWFILE);
    if (!fh) return false;
    const bool written = WriteList(fh, list, flags);
    const bool closed = IDOS->Close(fh) != 0;
    if (!written || !closed) {
        IDOS->DeleteFile(temp);
        return false;
    }
    IDOS->DeleteFile(target);
    if (!IDOS->Rename(temp, target)) {
        IDOS->DeleteFile(temp);
        return false;
    }
    return true;
}

} // namespace

ULONG LoadStartupPrefs(QNStartupIFace *self, Window *window, List *list, ULONG *flags, CONST_STRPTR file) {
    if (!list) return 0;
    BPTR fh = OpenToRead(file);
    if (!fh) return 0;
    ULONG magic = 0, fileFlags = 0;
    const bool known = ReadWord(fh, &magic) &&
                       (magic == QNSTARTUP_MAGIC_OLD || (magic == QNSTARTUP_MAGIC && ReadWord(fh, &fileFlags)));
    if (!known) {
        IDOS->Close(fh);
        return 0;
    }
    if (magic == QNSTARTUP_MAGIC && flags) *flags = fileFlags;
    FreeEntries(list);
    ULONG widest = 0;
    char name[QNSTARTUP_MAX_NAME + 1];
    for (ULONG settings; ReadWord(fh, &settings);) {
        ULONG length = 0;
        if (!ReadWord(fh, &length)) break;
        if (length > QNSTARTUP_MAX_NAME) {
            // A name past the limit (another writer's) is passed over; the records
            // behind it are read. One that runs past the end of the file ends the list.
            if (!SkipBytes(fh, length)) break;
            continue;
        }
        memset(name, 0, sizeof name);
        if (length && IDOS->Read(fh, name, LONG(length)) != LONG(length)) break;
        const ULONG result = self->AddStartupModule(window, list, name, &settings);
        if (result > widest) widest = result;
    }
    IDOS->Close(fh);
    return widest;
}

ULONG SaveStartupPrefs(QNStartupIFace *, List *list, ULONG flags, ULONG alsoArchive, CONST_STRPTR file) {
    if (!list) return 0;
    const bool named = file && file[0];
    if (!WriteFile(named ? file : kInUse, list, flags)) return 0;
    if (!named && alsoArchive == 1 && !WriteFile(kArchived, list, flags)) return 0;
    return 1;
}

} // namespace qnstartup
