// Small services of the information windows: number and type texts, paths, tool type
// matching and sorting, TRexx commands, version queries and the keyboard qualifiers.
#include "iconinfo.h"
#include <devices/input.h>
#include <dos/dosextens.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <dos/filehandler.h>
#include <exec/resident.h>
#include <proto/exec.h>
#include <algorithm>
#include <interfaces/dos.h>
#include <interfaces/input.h>
#include <interfaces/locale.h>
#include <interfaces/rexxsyslib.h>
#include <interfaces/utility.h>
#include <rexx/storage.h>
#include <tavro/library_interface.h>
#include <cctype>
#include <cstdio>
#include <cstring>

namespace iconinfo {

// The record's size field is a signed 32-bit number, and 0x7FFFFFFF in it means the real size may
// be larger. Only then is the slower 64-bit query made. If that gives nothing, 0x7FFFFFFF is
// returned, which callers must take as "not known exactly".
UQUAD FileBytes(BPTR lock, CONST_STRPTR name, const FileInfoBlock &fib) {
    if (fib.fib_Size != 0x7FFFFFFF) return UQUAD(ULONG(fib.fib_Size));
    // The name is relative to the lock, so the lock is made the current directory for the query;
    // without a name the lock itself is examined.
    BPTR old = name ? IDOS->CurrentDir(lock) : 0;
    ExamineData *data = name ? IDOS->ExamineObjectTags(EX_StringNameInput, ULONG(name), TAG_DONE)
                             : IDOS->ExamineObjectTags(EX_LockInput, ULONG(lock), TAG_DONE);
    if (name) IDOS->CurrentDir(old);
    const UQUAD bytes = data && EXD_IS_FILE(data) && data->FileSize > 0 ? UQUAD(data->FileSize) : UQUAD(0x7FFFFFFF);
    if (data) IDOS->FreeDosObject(DOS_EXAMINEDATA, data);
    return bytes;
}

// Below 1024 the number is shown whole, as in "512K"; above, with one decimal and the unit text,
// and from 0x100000 on after a further division by 1024.
void FormatKilobytes(ULONG k, char *buffer, size_t size) {
    if (k <= 1023) {
        snprintf(buffer, size, "%luK", (unsigned long)k);
        return;
    }
    CONST_STRPTR unit = Text(5);
    if (k > 0xFFFFF) {
        unit = Text(4);
        k >>= 10;
    }
    // Hundredths of the unit, rounded to tenths. 1100 gives 107, so 1 and 07, shown as 1.1. 2040
    // gives 199: the tenth 9 rounds up to 10 and carries, shown as 2.0.
    const ULONG x = ULONG((UQUAD(k) * 100) >> 10);
    ULONG whole = x / 100, rest = x % 100, tenth = rest / 10;
    if (rest % 10 > 4 && ++tenth == 10) {
        whole++;
        tenth = 0;
    }
    snprintf(buffer, size, "%lu.%lu%s", (unsigned long)whole, (unsigned long)tenth, unit);
}

// The product needs 64 bits: 10,000,000 blocks of 512 bytes are 5,120,000,000 bytes, more than a
// ULONG holds, yet only 5,000,000 kilobytes.
ULONG KilobytesOf(ULONG blocks, ULONG blockSize) { return ULONG((UQUAD(blocks) * blockSize) >> 10); }

// Works in thousandths and rounds to the nearest percent: 2 of 3 gives 666 and so 67, 1 of 3 gives
// 333 and so 33. A total of 0 gives 0 instead of a division by zero.
ULONG Percentage(ULONG total, ULONG part) {
    if (total > 0xFFFFF) {
        total >>= 10;
        part >>= 10;
    }
    if (total == 0) return 0;
    const ULONG p = ULONG(UQUAD(part) * 1000 / total);
    return p / 10 + (p % 10 > 4 ? 1 : 0);
}

// The upper three bytes are printed as characters and the lowest as two hex digits: 0x444F5301
// becomes DOS\01. The bytes are not checked for being printable.
void DosTypeText(ULONG t, char *buffer, size_t size) {
    snprintf(buffer, size, "%c%c%c\\%02lx", char(t >> 24), char(t >> 16), char(t >> 8), (unsigned long)(t & 0xFF));
}

bool FullPath(BPTR dir, CONST_STRPTR name, char *buffer, size_t size) {
    if (!IDOS->NameFromLock(dir, buffer, LONG(size))) return false;
    if (name && *name) return IDOS->AddPart(buffer, name, size) != 0;
    // Without a name a drawer's path stays as it is, but a volume root gets "disk" added: "Work:"
    // becomes "Work:disk". The 5 in the size check is that word with its terminating zero.
    const size_t n = strlen(buffer);
    if (n && buffer[n - 1] == ':') {
        if (n + 5 > size) return false;
        strcpy(buffer + n, "disk");
    }
    return true;
}

bool ToolTypeMatches(CONST_STRPTR t, CONST_STRPTR name) {
    while (*t == ' ' || *t == '\t') t++;
    // The name must be followed by the end, blanks or "=", so that a longer tool type beginning
    // with the same letters does not match. A text shorter than the name already fails the
    // comparison, so the step past the name stays inside the string.
    const size_t n = strlen(name);
    if (IUtility->Strnicmp(t, name, LONG(n)) != 0) return false;
    t += n;
    while (*t == ' ' || *t == '\t') t++;
    return *t == 0 || *t == '=';
}

// A tool type without "=" or digits keeps the default.
LONG ToolTypeNumber(CONST_STRPTR t, LONG otherwise) {
    const char *eq = strchr(t, '=');
    LONG value;
    // StrToLong returns the number of characters it used and -1 when it finds no digits, so value
    // is read only after a positive result.
    if (!eq || IDOS->StrToLong(eq + 1, &value) <= 0) return otherwise;
    return value;
}

namespace {
// One leading character that is no letter or digit is skipped, so a disabled "(NAME)" sorts next
// to "NAME". An empty string is returned unchanged, which keeps the key from starting behind its
// end.
CONST_STRPTR SortKey(CONST_STRPTR s) {
    const bool alnum = ILocale && gProgram.locale ? ILocale->IsAlNum(gProgram.locale, UBYTE(*s)) : isalnum(UBYTE(*s));
    return *s && !alnum ? s + 1 : s;
}
LONG Compare(CONST_STRPTR a, CONST_STRPTR b) { return IUtility->Stricmp(SortKey(a), SortKey(b)); }
} // namespace

// A selection sort over the entries from first up to, but not including, end; only the pointers
// move. Entries with equal keys may change their order among themselves: B, b, A becomes A, b, B.
void SortToolTypes(ULONG first, ULONG end, STRPTR *e) {
    for (ULONG i = first; i + 1 < end; i++) {
        ULONG best = i;
        for (ULONG j = i; j < end; j++) {
            // An entry equal to the one just placed goes next, so equal entries stay together.
            if (i > first && Compare(e[j], e[i - 1]) == 0) {
                // The search can stop here: what is left is never smaller than the entry just
                // placed, so an equal one is already the smallest.
                best = j;
                break;
            }
            if (Compare(e[j], e[best]) < 0) best = j;
        }
        STRPTR t = e[i];
        e[i] = e[best];
        e[best] = t;
    }
}

// The plural text must directly follow the singular one in the catalogue: Plural(1, 90) is text
// 90, while 0 or 2 give text 91.
CONST_STRPTR Plural(ULONG n, int singular) { return Text(n == 1 ? singular : singular + 1); }

// A name as one quoted argument: quotes and the escape character are escaped, so that
// no name can end the argument or add commands.
bool QuoteArgument(CONST_STRPTR text, char *buffer, size_t size) {
    size_t o = 0;
    auto put = [&](char c) {
        // One byte is kept free for the terminating zero. That zero is written only on success, so
        // after false the buffer must not be read as a string.
        if (o + 1 >= size) return false;
        buffer[o++] = c;
        return true;
    };
    if (!put('"')) return false;
    for (const char *s = text; *s; s++) {
        if (*s == '"' || *s == '*') {
            if (!put('*')) return false;
        }
        // A line break would end the command line, so it is written as *N. As an example for the
        // rest, a"b becomes "a*"b".
        if (*s == '\n') {
            if (!put('*') || !put('N')) return false;
            continue;
        }
        if (!put(*s)) return false;
    }
    if (!put('"')) return false;
    buffer[o] = 0;
    return true;
}

// Sends one command and waits for its reply without a time limit. Returns the receiver's code, or
// 20 if the library, the memory or the port is not there; result is an empty string unless a text
// came back.
LONG RexxSend(CONST_STRPTR portName, CONST_STRPTR command, char *result, size_t size) {
    if (size) result[0] = 0;
    tavro::LibraryInterface<RexxSysIFace> rexx("rexxsyslib.library", 44);
    if (!rexx) return 20;
    // A port of our own takes the reply, so nothing else can be mistaken for it.
    MsgPort *reply = IExec->CreateMsgPort();
    if (!reply) return 20;
    LONG rc = 20;
    RexxMsg *msg = rexx->CreateRexxMsg(reply, nullptr, nullptr);
    if (msg) {
        msg->rm_Args[0] = rexx->CreateArgstring(command, ULONG(strlen(command)));
        msg->rm_Action = RXCOMM | RXFF_RESULT;
        // Finding the port and putting the message must happen under one Forbid, or the port's
        // owner could remove it in between.
        IExec->Forbid();
        MsgPort *port = msg->rm_Args[0] ? IExec->FindPort(portName) : nullptr;
        if (port) IExec->PutMsg(port, &msg->rm_Node);
        IExec->Permit();
        if (port) {
            // The message belongs to the receiver until it is replied, so it may be freed only
            // after this wait.
            IExec->WaitPort(reply);
            IExec->GetMsg(reply);
            rc = msg->rm_Result1;
            // Only with a return code of 0 is the second result a string, and then it is ours to
            // delete after copying. With another code it is a number.
            if (rc == 0 && msg->rm_Result2) {
                if (size) IUtility->Strlcpy(result, reinterpret_cast<CONST_STRPTR>(msg->rm_Result2), size);
                rexx->DeleteArgstring(reinterpret_cast<STRPTR>(msg->rm_Result2));
            }
        }
        if (msg->rm_Args[0]) rexx->DeleteArgstring(msg->rm_Args[0]);
        rexx->DeleteRexxMsg(msg);
    }
    IExec->DeleteMsgPort(reply);
    return rc;
}

// The version starts at the first blank followed by a digit or a "v" and ends with ")", before a
// line end, or when the buffer is full: "Tool 44.2 (abc) more" gives "44.2 (abc)".
bool FindVersionText(const char *text, char *buffer, size_t size) {
    const char *s = text;
    for (; *s; s++)
        if (s[0] == ' ' && (isdigit(UBYTE(s[1])) || s[1] == 'v' || s[1] == 'V')) break;
    if (!*s || size == 0) return false;
    s++;
    size_t o = 0;
    for (; *s && *s != '\n' && o + 1 < size; s++) {
        buffer[o++] = *s;
        if (*s == ')') break;
    }
    buffer[o] = 0;
    return true;
}

bool VersionOutput(CONST_STRPTR path, char *text, size_t size) {
    // Each query has a file of its own, so two windows never read each other's output.
    char file[108], quoted[480], command[512];
    snprintf(file, sizeof file, "t:iconinfo_%ld.tmp", long(IExec->AtomicIncrement(&gProgram.versionQueryCounter)));
    // Checked before the file is opened, so this return leaves nothing behind. A quoted path of at
    // most 479 characters plus the 20 around it fits the command buffer.
    if (size < 2 || !QuoteArgument(path, quoted, sizeof quoted)) return false;
    snprintf(command, sizeof command, "c:version %s file full", quoted);
    BPTR out = IDOS->Open(file, MODE_NEWFILE);
    if (!out) return false;
    bool ok = false;
    // The call returns when the command has ended and leaves the output file open, so the same
    // handle can be wound back and read.
    if (IDOS->SystemTags(command, SYS_Input, 0, SYS_Output, out, TAG_DONE) == 0) {
        IDOS->Seek(out, 0, OFFSET_BEGINNING);
        const LONG n = IDOS->Read(out, text, LONG(std::min<size_t>(size, 512)));
        if (n >= 2) {
            text[n - 1] = 0; // the last byte read (the line end) ends the text
            ok = true;
        }
    }
    // The file has to be closed before it can be deleted, and both happen whether or not the
    // command worked.
    IDOS->Close(out);
    IDOS->DeleteFile(file);
    return ok;
}

bool QueryVersion(CONST_STRPTR path, char *buffer, size_t size) {
    char text[513];
    return VersionOutput(path, text, sizeof text) && FindVersionText(text, buffer, size);
}

// The qualifiers come from a function of input.device, so the device is opened just to reach its
// interface. If a step fails the answer is 0, as if no key were held; what was obtained is
// released in reverse order.
UWORD ReadQualifier() {
    UWORD q = 0;
    MsgPort *port = IExec->CreateMsgPort();
    IORequest *io = port ? IExec->CreateIORequest(port, sizeof(IOStdReq)) : nullptr;
    if (io && IExec->OpenDevice("input.device", 0, io, 0) == 0) {
        if (auto *input = reinterpret_cast<InputIFace *>(IExec->GetInterface(&io->io_Device->dd_Library, "main", 1, nullptr))) {
            q = input->ReadQualifier();
            IExec->DropInterface(reinterpret_cast<Interface *>(input));
        }
        IExec->CloseDevice(io);
    }
    if (io) IExec->DeleteIORequest(io);
    if (port) IExec->DeleteMsgPort(port);
    return q;
}

namespace {

// The handler's own name: the first resident tag in its code, the RAM disk's module, or
// the version text of an old 68k handler; up to a line end or "(".
void HandlerName(const DosList *device, char *out, size_t size) {
    const char *text = nullptr;
    for (BPTR seg = device->dol_misc.dol_handler.dol_SegList; seg && !text;) {
        // A segment has its length in bytes in the long word before the link, and the link to the
        // next segment first. The length counts both words, hence the 8 taken off to get the size
        // of the code.
        const auto *block = static_cast<const ULONG *>(BADDR(seg));
        const ULONG bytes = block[-1];
        if (bytes < 8 || bytes > 0x10000000) break; // not a segment we can read
        const auto *code = reinterpret_cast<const UBYTE *>(block + 1);
        const ULONG scan = std::min<ULONG>(bytes - 8, 16384);
        for (ULONG at = 0; at + 6 <= scan && !text; at += 2) {
            UWORD match;
            ULONG self;
            // Copied out with memcpy because the search moves in steps of two bytes, where a long
            // word may not be aligned.
            memcpy(&match, code + at, 2);
            memcpy(&self, code + at + 2, 4);
            // The match word alone could occur by chance; a real resident tag also holds its own
            // address. The whole structure must lie inside the segment before its text pointer is
            // read.
            if (match == RTC_MATCHWORD && self == ULONG(code + at) && at + sizeof(Resident) <= bytes - 8)
                text = reinterpret_cast<const Resident *>(code + at)->rt_IdString;
        }
        seg = block[0];
    }
    char name[8] = "";
    IUtility->Strlcpy(name, BSTR_TEXT(device->dol_Name), sizeof name);
    if (!text && IUtility->Stricmp(name, "RAM") == 0)
        if (Resident *r = IExec->FindResident("ram-handler")) text = r->rt_IdString;
    if (!text && device->dol_misc.dol_handler.dol_SegList) {
        const auto *block = static_cast<const ULONG *>(BADDR(device->dol_misc.dol_handler.dol_SegList));
        const ULONG bytes = block[-1];
        const auto *code = reinterpret_cast<const ULONG *>(block + 1);
        // The length check covers the 34 bytes looked at: the version tag fills bytes 28 to 33, so
        // the name begins at 34.
        if (bytes >= 8 + 34 && code[0] == 0 && code[1] == 0x4E714EF9 && code[2] == 0xFFFFFFFF && !code[3] && !code[4] &&
            !code[5] && memcmp(reinterpret_cast<const char *>(code) + 28, "$VER: ", 6) == 0)
            text = reinterpret_cast<const char *>(code) + 34;
    }
    size_t n = 0;
    for (; text && n + 1 < size && text[n] && text[n] != '\n' && text[n] != '\r' && text[n] != '('; n++) out[n] = text[n];
    out[n] = 0;
}

} // namespace

// Finds the device entry served by the same handler task as the volume and copies what it tells. A
// volume without a task is not mounted, which gives false with out holding only its defaults.
bool DescribeDevice(const DosList *volume, VolumeDevice &out) {
    out = VolumeDevice{};
    out.dosType = 0x444F5300;
    if (!volume || !volume->dol_Task) return false;
    DosList *dl = IDOS->LockDosList(LDF_DEVICES | LDF_READ);
    while ((dl = IDOS->NextDosEntry(dl, LDF_DEVICES)) && dl->dol_Task != volume->dol_Task) {}
    if (dl) {
        // The texts are copied while the list is locked, since the entry may vanish once it is
        // released. At the end dl is only compared with null, not followed.
        IUtility->Strlcpy(out.deviceName, BSTR_TEXT(dl->dol_Name), sizeof out.deviceName);
        // A start-up message: a number below 64 is a handler's own setting, not one.
        const BPTR startup = dl->dol_misc.dol_handler.dol_Startup;
        if (ULONG(startup) >= 64) {
            const auto *fssm = static_cast<const FileSysStartupMsg *>(BADDR(startup));
            if (fssm->fssm_Device) IUtility->Strlcpy(out.execDevice, BSTR_TEXT(fssm->fssm_Device), sizeof out.execDevice);
            out.unit = fssm->fssm_Unit;
            const auto *env = static_cast<const ULONG *>(BADDR(fssm->fssm_Environ));
            // The table's first entry tells how far it reaches; a shorter one has no dos type, and
            // the default set above stays.
            if (env && env[DE_TABLESIZE] >= DE_DOSTYPE) out.dosType = env[DE_DOSTYPE];
        }
        HandlerName(dl, out.handlerName, sizeof out.handlerName);
    }
    IDOS->UnLockDosList(LDF_DEVICES | LDF_READ);
    return dl != nullptr;
}

} // namespace iconinfo
