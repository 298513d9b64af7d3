// dmtool: prints what the disk preparation engine knows of one unit of a device (its
// identification, geometry and the partition table read from its rigid disk blocks) in
// a plain text form, one "key value" pair a line; prints a partition's mount-list entry
// or the rigid disk block's description; saves the unit's layout into a layout file, or
// puts one back and writes it to the disk. It uses the running engine, or starts one
// and ends it afterwards.
#include <tavro/library_interface.h>
#include <tavro/arg_text.h>
#include <tavro/program.h>
#include <diskmason/escaped_text.h>
#include <diskmason/mode_records.h>
#include <diskmason/records.h>
#include <diskmason/request.h>
#include <diskmason/tool_records.h>
#include <diskmason/unit_check.h>
#include <dos/dos.h>
#include <dos/dostags.h>
#include <dos/filehandler.h>
#include <proto/dos.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Carries out one command line against the disk engine and turns the answers into text and a DOS
// return code. Dmtool parses the arguments into an Actions record; Run finds or starts the engine,
// greets it, opens the device and checks the unit number; Act then performs one action or prints
// the unit. Requests go through Client, whose single message holds the reply words only until the
// next request, so they must be read before asking again. The printing functions read the engine's
// records directly through the device handle, so the device has to stay open until they are done.
struct DOSIFace *IDOS = nullptr;
struct DosLibrary *DOSBase = nullptr;

namespace {

// The position of each switch is its index in Dmtool's args array: DEVICE is 0, UNIT 1 and SAVED
// 17. A new switch must also be counted in kArgCount and picked up in Dmtool; putting it at the
// end keeps the existing indices valid.
constexpr CONST_STRPTR kTemplate =
    "DEVICE/A,UNIT/N,MOUNTLIST/K/N,RDBTEXT/S,SAVE/K,WRITE/K,SENSE/K,MODEPAGES/S,VPD/S,TEMPERATURE/S,DISCINFO/S,"
    "BUFFERTEST/K/N,FORMAT/S,WIPE/S,NEWDISK/K,YES/S,SETFIELD/K,SAVED/S";
enum { kArgCount = 18 };
// Where an export is made before it is printed.
constexpr CONST_STRPTR kExportFile = "RAM:dmtool.export";
constexpr int kWaitTicks = 250; // 5 seconds for the engine to come up or answer

void Say(const char *text) { IDOS->PutStr(text); }

template <typename... A> void Line(const char *format, A... args) {
    // Output longer than 255 characters is cut, not overrun. The arguments reach snprintf
    // unchecked against the format, which is why callers cast ULONG values to unsigned long for
    // %lu.
    char line[256];
    snprintf(line, sizeof line, format, args...);
    Say(line);
}

bool EngineUp() {
    // FindPort walks the system's port list, so task switching is held off meanwhile. The port
    // pointer is only compared with null and not kept, because the port may vanish once Permit is
    // called.
    IExec->Forbid();
    bool up = IExec->FindPort(DM_PORT_NAME) != nullptr;
    IExec->Permit();
    return up;
}

// Starts the engine in the background, its output thrown away; true once its port is up.
bool StartEngine() {
    BPTR out = IDOS->Open("NIL:", MODE_NEWFILE);
    if (IDOS->SystemTags("diskmason", SYS_Asynch, TRUE, SYS_Output, out, TAG_DONE) != 0) {
        // A nonzero return means that nothing was started, so the output handle is still this
        // program's to close. After a successful asynchronous start the system closes it, and
        // closing it here as well would release it twice.
        if (out) IDOS->Close(out);
        return false;
    }
    for (int tick = 0; tick < kWaitTicks && !EngineUp(); tick++) IDOS->Delay(1);
    // The port is looked up once more because the loop ends both when it appears and when the
    // ticks run out.
    return EngineUp();
}

// Owns one reply port and one message, and handles one request at a time: AskAll returns only
// after the reply has come or the post has failed. Buffers on the caller's stack can therefore be
// passed by address.
class Client {
public:
    Client() { reply_ = IExec->CreateMsgPort(); }
    ~Client() {
        if (reply_) IExec->DeleteMsgPort(reply_);
    }
    bool Ready() const { return reply_ != nullptr; }
    // One request; its result word, or 0 when the engine is gone or does not answer.
    ULONG Ask(ULONG command, ULONG device = 0, ULONG arg0 = 0, ULONG arg2 = 0, ULONG arg5 = 0) {
        // Covers the requests that need only a unit or pointer in argument 0, the protocol version
        // in argument 2 or a guard value in argument 5; the other three are sent as 0.
        return AskAll(command, device, {arg0, 0, arg2, 0, 0, arg5});
    }
    struct Args {
        ULONG a0, a1, a2, a3, a4, a5;
    };
    ULONG AskAll(ULONG command, ULONG device, const Args &a) {
        dm_fill_request(&msg_, reply_, command, device);
        // The engine answers in these same fields, so all six are set again for each request;
        // otherwise words from the last reply would go out as arguments.
        msg_.dm_Arg0 = a.a0;
        msg_.dm_Arg1 = a.a1;
        msg_.dm_Arg2 = a.a2;
        msg_.dm_Arg3 = a.a3;
        msg_.dm_Arg4 = a.a4;
        msg_.dm_Arg5 = a.a5;
        // When the post fails no reply will come, so waiting on the port would block for good. The
        // 0 returned here fails the callers' comparisons with the result they expect.
        if (!dm_post_request(&msg_)) return 0;
        // The engine answers every request it takes; it may take long over a big scan.
        IExec->WaitPort(reply_);
        IExec->GetMsg(reply_);
        return msg_.dm_Result;
    }
    // Public because callers read the reply's argument words and device handle from it after Ask
    // or AskAll returns.
    DM_MSG msg_{};

private:
    MsgPort *reply_ = nullptr;
};

// A partition's drive name as it can be shown: at most the 31 characters the field holds.
std::string DriveName(const PartitionBlock &p) {
    // The name is stored as a length byte followed by its characters, with no terminator to rely
    // on. A length byte of 200 is cut to 31, so the read stays inside the field.
    return dm_escaped_text(reinterpret_cast<const char *>(p.pb_DriveName + 1), p.pb_DriveName[0] < 31 ? p.pb_DriveName[0] : 31);
}

// A fixed-width INQUIRY field without its trailing blanks.
void Field(const char *key, const char *text, size_t width) {
    // The field may fill its whole width without a terminating null, so the length is bounded by
    // width. "ABC" padded with five blanks in the 8-byte vendor field ends up with n at 3.
    size_t n = strnlen(text, width);
    while (n > 0 && text[n - 1] == ' ') n--;
    Line("%s \"%s\"\n", key, dm_escaped_text(text, n).c_str());
}

const char *TypeName(UBYTE type) {
    static const char *const kNames[] = {"direct access", "sequential access", "printer", "processor",
                                          "write once", "cd-rom", "scanner", "optical memory",
                                          "medium changer", "communications"};
    // The removable flag shares this byte and has to be masked off before the value serves as an
    // index. Types 0 to 9 have names; higher ones give "other".
    type &= DMUA_TYPEMASK;
    return type < sizeof kNames / sizeof kNames[0] ? kNames[type] : "other";
}

// Sends no request: it shows what the engine's records hold at this moment. The state bits are
// tested before each group of values, and index must already be checked against the unit count, as
// Run does.
void PrintUnit(const DM_DEVICE *d, ULONG index) {
    const DM_UNIT &u = d->dv_Units[index];
    const DM_GEOMETRY &g = u.du_Geometry;
    const ULONG state = u.du_Model.um_State;
    Line("device \"%s\"\n", d->dv_Name);
    Line("unit %lu of %lu\n", static_cast<unsigned long>(index), static_cast<unsigned long>(u.du_Address.ua_Count));
    Line("address target %u lun %u exec unit %lu\n", u.du_Address.ua_Target, u.du_Address.ua_Lun,
         static_cast<unsigned long>(u.du_ExecUnit));
    Line("type %u %s%s\n", u.du_Address.ua_Type & DMUA_TYPEMASK, TypeName(u.du_Address.ua_Type),
         (u.du_Address.ua_Type & DMUA_REMOVABLE) ? " removable" : "");
    Field("vendor", u.du_Vendor, 8);
    Field("product", u.du_Product, 16);
    Field("revision", u.du_Revision, 4);
    if (state & DMUS_NOMEDIUM) Say("medium none\n");
    if (state & (DMUS_NOTDISK | DMUS_NOCAPACITY)) {
        Say("geometry none\n");
    } else {
        Line("blocks %lu\n", static_cast<unsigned long>(g.dg_Capacity));
        Line("block size %u\n", g.dg_BlockSize);
        Line("cylinders %lu\n", static_cast<unsigned long>(g.dg_CylindersDev));
        Line("heads %u\n", g.dg_HeadsDev);
        Line("sectors %lu\n", static_cast<unsigned long>(g.dg_SectorsDev));
    }
    const DM_UNITMODEL &m = u.du_Model;
    if (state & DMUS_NORDB) {
        // A rigid disk block found with a bad checksum is noted as a damaged block; a disk
        // without one notes nothing.
        Say(m.um_DamageCount ? "layout damage\n" : "layout none\n");
        return;
    }
    Line("layout %u partitions\n", m.um_PartitionCount);
    // The pointer is tested along with the count, so a count without an array prints no
    // partitions. The file-system loop below does the same.
    for (ULONG i = 0; m.um_Partitions && i < m.um_PartitionCount; i++) {
        const PartitionBlock &p = m.um_Partitions[i].dp_Block;
        Line("partition %s cylinders %lu-%lu type 0x%08lX\n", DriveName(p).c_str(),
             static_cast<unsigned long>(p.pb_Environment[DE_LOWCYL]),
             static_cast<unsigned long>(p.pb_Environment[DE_UPPERCYL]),
             static_cast<unsigned long>(p.pb_Environment[DE_DOSTYPE]));
    }
    for (ULONG i = 0; m.um_FileSys && i < m.um_FileSysCount; i++) {
        const FileSysHeaderBlock &f = m.um_FileSys[i].df_Block;
        // The version is the upper 16 bits and the revision the lower 16: 0x002F0004 prints as
        // 47.4.
        Line("filesystem type 0x%08lX version %lu.%lu code %lu bytes\n", static_cast<unsigned long>(f.fhb_DosType),
             static_cast<unsigned long>(f.fhb_Version >> 16), static_cast<unsigned long>(f.fhb_Version & 0xFFFF),
             static_cast<unsigned long>(f.fhb_Reserved1[1]));
    }
    Line("boot code %lu bytes\ndrive init %lu bytes\nbad blocks %lu\n", static_cast<unsigned long>(m.um_BootCodeSize),
         static_cast<unsigned long>(m.um_DriveInitSize), static_cast<unsigned long>(m.um_BadBlocks ? m.um_BadBlockCount : 0));
    if (m.um_DamageFlags) Line("damage 0x%X\n", m.um_DamageFlags);
}

// ---- the unit utilities --------------------------------------------------------------

// "70 00 05 ..." or "700005...": at most 252 bytes.
ULONG ParseHex(CONST_STRPTR text, UBYTE *into, ULONG room) {
    ULONG n = 0;
    int digits = 0;
    UBYTE value = 0;
    for (const char *p = text; *p && n < room; p++) {
        int d = (*p >= '0' && *p <= '9') ? *p - '0' : (*p >= 'a' && *p <= 'f') ? *p - 'a' + 10
                : (*p >= 'A' && *p <= 'F') ? *p - 'A' + 10 : -1;
        if (d < 0) {
            if (digits) into[n++] = value;
            digits = 0;
            value = 0;
            continue;
        }
        value = UBYTE(value << 4 | d);
        if (++digits == 2) {
            into[n++] = value;
            digits = 0;
            value = 0;
        }
    }
    // Stores a single digit left over at the end as a byte of its own: "705" gives 70 05.
    if (digits && n < room) into[n++] = value;
    return n;
}

// Needs a DMCMD_READMODEPAGES answered for this unit beforehand, since du_ModeCtx is used without
// a test. It walks three nested lists: pages, the notches of a page and the fields of a notch.
void PrintModePages(const DM_UNIT &u) {
    const auto *c = reinterpret_cast<const DM_MODECTX *>(u.du_ModeCtx);
    Line("mode pages %u%s\n", c->mc_PageCount, (c->mc_Flags & DMMC_NOTCHED) ? " notched" : "");
    // In an Exec list the last real node is followed by a tail marker whose mln_Succ is null, so
    // the test on mln_Succ ends the walk before the marker is taken for a page. An empty list
    // prints nothing.
    for (MinNode *n = c->mc_Pages.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
        const auto *page = reinterpret_cast<const DM_MODEPAGE *>(n);
        Line("page 0x%02X %s size %u%s\n", page->mp_Code, page->mp_Node.ln_Name, page->mp_Size,
             page->mp_Saveable ? " saveable" : "");
        for (MinNode *m = page->mp_Notches.mlh_Head; m->mln_Succ; m = m->mln_Succ) {
            const auto *notch = reinterpret_cast<const DM_MODENOTCH *>(m);
            // Without the notched flag the fields still hang below a notch record, but its number
            // is left out and they appear directly under the page.
            if (c->mc_Flags & DMMC_NOTCHED) Line(" notch %u\n", notch->mn_Notch);
            for (MinNode *f = notch->mn_Fields.mlh_Head; f->mln_Succ; f = f->mln_Succ) {
                const auto *field = reinterpret_cast<const DM_MODEFIELD *>(f);
                Line("  field %u \"%s\" current %lu changeable 0x%lX default %lu", field->mf_Position, field->mf_Name,
                     static_cast<unsigned long>(field->mf_Current), static_cast<unsigned long>(field->mf_Changeable),
                     static_cast<unsigned long>(field->mf_Default));
                if (notch->mn_Saved) Line(" saved %lu", static_cast<unsigned long>(field->mf_Saved));
                Say("\n");
            }
        }
    }
}

void PrintVpd(const DM_UNIT &u) {
    const auto *c = reinterpret_cast<const DM_MODECTX *>(u.du_ModeCtx);
    Line("vpd pages %u qualifier %u type %u\n", c->mc_VpdCount, c->mc_Qualifier, c->mc_VpdType);
    for (ULONG i = 0; i < c->mc_VpdCount; i++) {
        const DM_VPDPAGE &page = c->mc_Vpd[i];
        Line("vpd 0x%02X %s\n", page.vp_Code, page.vp_Title);
        for (MinNode *n = page.vp_Fields.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            const auto *f = reinterpret_cast<const DM_VPDFIELD *>(n);
            // vf_Value has three uses: the number itself, the address of a string, or the address
            // of raw bytes. The two flags must be tested before it is used as a pointer.
            if (f->vf_Number) {
                Line("  %s %lu\n", f->vf_Name, static_cast<unsigned long>(f->vf_Value));
            } else if (f->vf_Text) {
                Line("  %s \"%s\"\n", f->vf_Name, reinterpret_cast<const char *>(f->vf_Value));
            } else {
                Line("  %s", f->vf_Name);
                const auto *b = reinterpret_cast<const UBYTE *>(f->vf_Value);
                // Prints one byte fewer than vf_Length, so a length of 5 shows 4 bytes. Adding 1
                // to k instead of subtracting from the length keeps a length of 0 from wrapping
                // round.
                for (ULONG k = 0; k + 1 < f->vf_Length; k++) Line(" %02X", b[k]);
                Say("\n");
            }
        }
    }
}

// The sense report of a failed command, decoded.
LONG SenseFailed(const char *what, Client &client, ULONG handle) {
    // The three sense values are copied out first because the decode request below reuses the same
    // message and overwrites them.
    ULONG key = client.msg_.dm_Arg2, asc = client.msg_.dm_Arg3, ascq = client.msg_.dm_Arg4;
    char keyText[80] = {}, pairText[80] = {};
    // Argument 0 is zero here because there are no raw sense bytes to pass; key and code pair go
    // as numbers instead. The SENSE action makes the same request the other way round.
    client.AskAll(DMCMD_DECODESENSE, handle, {0, key, asc, ascq, ULONG(keyText), ULONG(pairText)});
    Line("dmtool: %s failed: %s, %s (%02lX/%02lX)\n", what, keyText, pairText, static_cast<unsigned long>(asc),
         static_cast<unsigned long>(ascq));
    return RETURN_ERROR;
}

// Copies a file the engine wrote to the output, then removes it.
bool PrintFile(CONST_STRPTR name) {
    BPTR file = IDOS->Open(name, MODE_OLDFILE);
    if (!file) return false;
    char buffer[256];
    // Read gives 0 at the end of the file and -1 on an error; both end the loop, and the file is
    // closed and deleted either way.
    for (LONG n; (n = IDOS->Read(file, buffer, sizeof buffer)) > 0;) IDOS->Write(IDOS->Output(), buffer, n);
    IDOS->Close(file);
    IDOS->DeleteFile(name);
    return true;
}

// What the command line asked for; a null pointer means that the switch was not given. The
// pointers lead into storage owned by ReadArgs, so a record is valid only until FreeArgs. Several
// actions may be set at once: the order of the tests in ActOnUnit and then Act decides which one
// runs.
struct Actions {
    LONG *mountlist; // partition number, or none
    bool rdbText;
    CONST_STRPTR save, write;
    CONST_STRPTR sense;
    bool modePages, vpd, temperature, discInfo;
    LONG *bufferTest; // bytes, or none
    bool format, wipe;
    CONST_STRPTR newDisk; // "ALL" or a partition number
    bool yes;             // the destructive actions run only with it
    CONST_STRPTR setField; // "PAGE,NOTCH,FIELD,VALUE[;...]", numbers as C writes them
    bool saved;            // the pages set are saved too
};

LONG Failed(const char *what, const Client &client);

// Sets mode-page fields, writes the pages back and prints them as the drive has them now.
LONG SetFields(Client &client, ULONG handle, ULONG unit, CONST_STRPTR specs, bool saved) {
    const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
    ULONG r = client.Ask(DMCMD_READMODEPAGES, handle, unit);
    if (r != DM_RES_MODE_PAGES && r != DM_RES_NO_MODE_PAGES) return Failed("reading the mode pages", client);
    ULONG pages[16][2], count = 0;
    for (const char *p = specs; *p;) {
        ULONG v[4];
        char *end = const_cast<char *>(p);
        for (int i = 0; i < 4; i++) {
            // Base 0 lets each number be decimal, hexadecimal with 0x, or octal with a leading 0,
            // so 8, 0x8 and 010 are equal. An end that has not moved means that no number was
            // there.
            v[i] = strtoul(p, &end, 0);
            if (end == p || (i < 3 && *end != ',')) {
                Line("dmtool: SETFIELD wants PAGE,NOTCH,FIELD,VALUE, not \"%s\"\n", specs);
                return RETURN_ERROR;
            }
            // Steps over the comma after the first three numbers but stays on whatever follows the
            // fourth. That character is judged below: a semicolon starts another group, the end of
            // the text finishes, anything else is refused.
            p = i < 3 ? end + 1 : end;
        }
        if (client.AskAll(DMCMD_SETMODEFIELD, handle, {unit, v[0], v[1], v[2], v[3], 0}) != DM_RES_OK)
            return Failed("setting the field", client);
        bool known = false;
        // Each page and notch pair is noted once. Two fields of page 8, notch 0 leave count at 1,
        // so that page is written and reloaded a single time.
        for (ULONG i = 0; i < count; i++) known |= pages[i][0] == v[0] && pages[i][1] == v[1];
        if (!known && count < 16) pages[count][0] = v[0], pages[count++][1] = v[1];
        if (*p == ';') p++;
        else if (*p) {
            Line("dmtool: SETFIELD wants PAGE,NOTCH,FIELD,VALUE, not \"%s\"\n", specs);
            return RETURN_ERROR;
        }
    }
    // With one page changed only that page is written; changes to several go out in a single
    // request for all the pages.
    if (count == 1) {
        r = client.AskAll(DMCMD_WRITEMODEPAGE, handle, {unit, pages[0][0], pages[0][1], saved ? 1u : 0u, 0,
                                                        DM_GUARD_MODESELECT});
        if (r != DM_RES_OK) return Failed("writing the page", client);
    } else {
        client.AskAll(DMCMD_WRITEALLMODEPAGES, handle, {unit, saved ? 1u : 0u, 0, 0, 0, DM_GUARD_MODESELECT});
    }
    for (ULONG i = 0; i < count; i++)
        if (client.AskAll(DMCMD_RELOADMODEPAGE, handle, {unit, pages[i][0], pages[i][1], 0, 0, 0}) != DM_RES_OK)
            return Failed("reading the page again", client);
    PrintModePages(d->dv_Units[unit]);
    return RETURN_OK;
}

// What each error bit of a partition's problem mask says is wrong with it.
struct ProblemText {
    ULONG bits;
    const char *text;
};
// The combined cylinder entry must stay ahead of the three single factors. NotSaved clears the
// bits of each entry it prints, so when all three are set only the combined text appears; when one
// or two are set it does not match and the single texts do.
constexpr ProblemText kPartitionErrors[] = {
    {DMPP_CYLINDER, "its cylinders are not the disk's size"}, // all three bits: none of the factors alone
    {DMPP_SIZEBLOCK, "its block size does not fit the disk's cylinders"},
    {DMPP_SURFACES, "its surfaces do not fit the disk's cylinders"},
    {DMPP_BLOCKSPERTRACK, "its blocks per track do not fit the disk's cylinders"},
    {DMPP_TABLESIZE, "its environment table is not 11 to 20 longwords"},
    {DMPP_SECORG, "its sector origin is not 0"},
    {DMPP_LOWCYL, "it does not start after what comes before it"},
    {DMPP_HIGHCYL, "it runs into what follows or past the last cylinder, or ends before it starts"},
    {DMPP_BOOTPRI, "its boot priority is not -128 to 127"},
    {DMPP_NEXT, "the partition list's link to it is wrong"},
    {DMPP_DRIVENAME, "its drive name is not 1 to 31 printable characters"},
};

// The engine saves only a disk's layout that has partitions and no errors; says which of
// these kept this one from its layout file.
LONG NotSaved(const DM_DEVICE *d, ULONG index) {
    const DM_UNITMODEL &m = d->dv_Units[index].du_Model;
    if (m.um_State & DMUS_NOTDISK) Say("dmtool: the layout is not saved: the unit is not a disk\n");
    else if (m.um_State & DMUS_NORDB) Say("dmtool: the layout is not saved: the unit has no rigid disk block\n");
    else if (!m.um_PartitionCount || !m.um_Partitions) Say("dmtool: the layout is not saved: it has no partitions\n");
    else Say("dmtool: the layout is not saved: it has errors\n");
    // A unit that is not a disk or has no rigid disk block ends here, because the details below
    // describe the parts of a layout.
    if (m.um_State & (DMUS_NOTDISK | DMUS_NORDB)) return RETURN_ERROR;
    for (ULONG i = 0; m.um_Partitions && i < m.um_PartitionCount; i++) {
        // Keeps only the bits that count as errors, so other problems noted for the partition are
        // not given as reasons.
        ULONG mask = DM_PART_PROBLEMS(&m.um_Partitions[i]) & DMPP_ERRORS;
        for (const ProblemText &t : kPartitionErrors)
            if ((mask & t.bits) == t.bits) {
                Line("  partition %lu \"%s\": %s\n", static_cast<unsigned long>(i),
                     DriveName(m.um_Partitions[i].dp_Block).c_str(), t.text);
                mask &= ~t.bits;
            }
    }
    if (m.um_RDBErrors & 0xFFFF)
        Line("  rigid disk block: errors 0x%lX\n", static_cast<unsigned long>(m.um_RDBErrors & 0xFFFF));
    if (m.um_BadBlockState & DMBB_ERROR) Say("  bad-block list: damaged\n");
    if (m.um_DriveInitState & DMCS_ERRORS)
        Line("  drive-init code: errors 0x%lX\n", static_cast<unsigned long>(m.um_DriveInitState & DMCS_ERRORS));
    if (m.um_BootCodeState & DMCS_ERRORS)
        Line("  boot code: errors 0x%lX\n", static_cast<unsigned long>(m.um_BootCodeState & DMCS_ERRORS));
    for (ULONG i = 0; m.um_FileSys && i < m.um_FileSysCount; i++) {
        const DM_FILESYS &f = m.um_FileSys[i];
        // The entry's own problems and those of its code are joined into one value, and an entry
        // with neither prints no line.
        if (ULONG bits = (f.df_Problems & DMFP_ERRORS) | (f.df_CodeState & DMCS_ERRORS))
            Line("  filesystem entry %lu: errors 0x%lX\n", static_cast<unsigned long>(i), static_cast<unsigned long>(bits));
    }
    return RETURN_ERROR;
}

// One failed request: what the engine said.
LONG Failed(const char *what, const Client &client) {
    // The code is shown signed, so a word of 0xFFFFFFFF reads as -1.
    Line("dmtool: %s failed: result %lu, code %ld\n", what, static_cast<unsigned long>(client.msg_.dm_Result),
         static_cast<long>(LONG(client.msg_.dm_Arg0)));
    return RETURN_ERROR;
}

// The unit utilities; -1 when none was asked for.
LONG ActOnUnit(Client &client, ULONG handle, ULONG unit, const Actions &a) {
    const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
    if (a.sense) {
        UBYTE bytes[252] = {};
        if (ParseHex(a.sense, bytes, sizeof bytes) == 0) {
            Say("dmtool: SENSE wants the sense bytes in hexadecimal\n");
            return RETURN_ERROR;
        }
        char keyText[80] = {}, pairText[80] = {};
        // The number of bytes parsed is not passed on; the array starts zeroed, so whatever the
        // user left out reads as 0.
        client.AskAll(DMCMD_DECODESENSE, handle, {ULONG(bytes), 0, 0, 0, ULONG(keyText), ULONG(pairText)});
        // The buffers start empty and the result word is not looked at, so a key text that is
        // still empty is the sign that the bytes could not be decoded.
        if (!keyText[0]) {
            Say("dmtool: not fixed or descriptor format sense data\n");
            return RETURN_ERROR;
        }
        Line("key \"%s\"\ntext \"%s\"\n", keyText, pairText);
        return RETURN_OK;
    }
    if (a.setField) return SetFields(client, handle, unit, a.setField, a.saved);
    if (a.modePages) {
        ULONG r = client.Ask(DMCMD_READMODEPAGES, handle, unit);
        // Either result counts as a completed read. Reading the vital product data is judged by
        // the same two words.
        if (r != DM_RES_MODE_PAGES && r != DM_RES_NO_MODE_PAGES) return Failed("reading the mode pages", client);
        PrintModePages(d->dv_Units[unit]);
        return RETURN_OK;
    }
    if (a.vpd) {
        ULONG r = client.Ask(DMCMD_READVPD, handle, unit);
        if (r != DM_RES_MODE_PAGES && r != DM_RES_NO_MODE_PAGES) return Failed("reading the vital product data", client);
        PrintVpd(d->dv_Units[unit]);
        return RETURN_OK;
    }
    if (a.temperature) {
        if (client.Ask(DMCMD_TEMPERATURE, handle, unit) != DM_RES_OK) return Failed("reading the temperature", client);
        Line("temperature %lu\n", static_cast<unsigned long>(client.msg_.dm_Arg0));
        if (client.msg_.dm_Arg1 == 255) Say("reference none\n");
        else Line("reference %lu\n", static_cast<unsigned long>(client.msg_.dm_Arg1));
        return RETURN_OK;
    }
    if (a.discInfo) {
        char maker[DM_DISC_NAME_SIZE] = {};
        ULONG r = client.AskAll(DMCMD_DISCINFO, handle, {unit, ULONG(maker), 0, 0, 0, 0});
        const DM_MSG &m = client.msg_;
        if (r != DM_RES_DISC_INFO && r != DM_RES_NO_DISC_INFO) return Failed("reading the disc information", client);
        Line("disc class 0x%lX\n", static_cast<unsigned long>(m.dm_Arg0));
        if (maker[0]) Line("maker \"%s\"\n", maker);
        // The free space is printed only when the engine neither failed to read the capacity nor
        // skipped it; the class word and the maker are shown regardless.
        if (r == DM_RES_DISC_INFO && !(m.dm_Arg0 & (DM_DISC_CAPACITY_UNREAD | DM_DISC_CAPACITY_SKIPPED)))
            Line("free %lu blocks %02lu:%02lu:%02lu\n", static_cast<unsigned long>(m.dm_Arg4),
                 static_cast<unsigned long>(m.dm_Arg1), static_cast<unsigned long>(m.dm_Arg2),
                 static_cast<unsigned long>(m.dm_Arg3));
        if (m.dm_Arg0 & DM_DISC_ERASABLE) Say("erasable\n");
        return RETURN_OK;
    }
    if (a.bufferTest) {
        DM_BUFTEST record{};
        ULONG r = client.AskAll(DMCMD_BUFFERTEST, handle, {unit, 0x11, ULONG(*a.bufferTest), ULONG(&record), 0, 0});
        if (r != DM_RES_BUFFER_TEST) return Failed("the buffer test", client);
        Line("size %lu\nbuffer %lu\n", static_cast<unsigned long>(record.bt_Size),
             static_cast<unsigned long>(record.bt_Capacity));
        // Arguments 0 and 1 of the reply are the failure words of the write and the read half.
        // Each half is reported by itself, and a failure in either turns the return code into
        // RETURN_WARN.
        if (client.msg_.dm_Arg0) Say("write failed\n");
        else Line("write %lu.%06lu s %.2f MB/s\n", static_cast<unsigned long>(record.bt_WriteSeconds),
                  static_cast<unsigned long>(record.bt_WriteMicros), record.bt_WriteRate);
        if (client.msg_.dm_Arg1) Say("read failed\n");
        else Line("read %lu.%06lu s %.2f MB/s\nmismatched words %lu\n", static_cast<unsigned long>(record.bt_ReadSeconds),
                  static_cast<unsigned long>(record.bt_ReadMicros), record.bt_ReadRate,
                  static_cast<unsigned long>(record.bt_Mismatches));
        return client.msg_.dm_Arg0 || client.msg_.dm_Arg1 ? RETURN_WARN : RETURN_OK;
    }
    // This one test guards all three actions below it. A new destructive action has to be placed
    // after it and added to its condition, or it would run without YES.
    if ((a.format || a.wipe || a.newDisk) && !a.yes) {
        Say("dmtool: FORMAT, WIPE and NEWDISK destroy the unit's data: add YES to go on\n");
        return RETURN_ERROR;
    }
    if (a.format) {
        ULONG r = client.AskAll(DMCMD_LOWLEVELFORMAT, handle, {unit, 0, 0, 0, 1, DM_GUARD_FORMAT});
        // A SCSI failure brings sense values in the reply that can be decoded into text; other
        // failures have just a result and a code to show.
        if (r == DM_RES_SCSI_FAILED) return SenseFailed("the format", client, handle);
        if (r != DM_RES_FORMAT_DONE) return Failed("the format", client);
        Say("formatted\n");
        return RETURN_OK;
    }
    if (a.wipe) {
        if (client.Ask(DMCMD_WIPE, handle, unit) != DM_RES_OK) return Failed("the wipe", client);
        Say("wiped\n");
        return RETURN_OK;
    }
    if (a.newDisk) {
        bool all = !strcmp(a.newDisk, "ALL") || !strcmp(a.newDisk, "all");
        char *end = nullptr;
        // ALL is sent as 0xFFFFFFFF, whose low 16 bits equal DM_WHOLE_UNIT. Only the spellings
        // "ALL" and "all" are taken, so "All" goes on to the number check and is refused.
        ULONG partition = all ? ULONG(-1) : strtoul(a.newDisk, &end, 10);
        // strtoul gives 0 for text without digits, which would name partition 0, so the end
        // pointer is checked: "x" has not moved it, and "3x" leaves it on the x.
        if (!all && (end == a.newDisk || *end)) {
            Say("dmtool: NEWDISK wants ALL or a partition number\n");
            return RETURN_ERROR;
        }
        ULONG r = client.AskAll(DMCMD_NEWDISK, handle, {unit, partition, 0, 0, 0, 0});
        if (r == DM_RES_SCSI_FAILED) return SenseFailed("zeroing", client, handle);
        if (r != DM_RES_OK) return Failed("zeroing", client);
        Say("zeroed\n");
        return RETURN_OK;
    }
    return -1;
}

LONG Act(Client &client, ULONG handle, ULONG unit, const Actions &a) {
    const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
    // Anything from 0 up means that a utility has run, well or badly, and its code is final. Only
    // -1 goes on to the layout actions below.
    if (LONG rc = ActOnUnit(client, handle, unit, a); rc >= 0) return rc;
    if (a.mountlist) {
        if (client.AskAll(DMCMD_EXPORTMOUNTLIST, handle, {unit, ULONG(*a.mountlist), ULONG(kExportFile), 1, 0, 0}) !=
            DM_RES_DONE)
            return Failed("mount-list export", client);
        // The engine delivers the text as a file and not in its reply, so it is copied to the
        // output here and the file is removed. The rigid disk block text takes the same way.
        PrintFile(kExportFile);
        return RETURN_OK;
    }
    if (a.rdbText) {
        if (client.AskAll(DMCMD_EXPORTRDBTEXT, handle, {unit, ULONG(kExportFile), 0, 0, 0, 0}) != DM_RES_DONE)
            return Failed("rigid disk block text", client);
        PrintFile(kExportFile);
        return RETURN_OK;
    }
    if (a.save) {
        const ULONG r = client.AskAll(DMCMD_SAVECONFIG, handle, {unit, ULONG(a.save), 1, 0, 0, 0});
        if (r == DM_RES_LAYOUT_HAS_ERRORS) return NotSaved(d, unit);
        if (r != DM_RES_DONE) return Failed("saving the layout", client);
        Line("saved %s\n", a.save);
        return RETURN_OK;
    }
    if (a.write) {
        // Loading the file and writing the disk are separate requests, and a failed load returns
        // before the write is asked for. On success there is no return, so the unit is printed
        // afterwards with its new layout.
        if (client.AskAll(DMCMD_RESTORECONFIG, handle, {unit, ULONG(a.write), 0, 0, 0, 0}) != DM_RES_DONE)
            return Failed("loading the layout", client);
        if (client.AskAll(DMCMD_WRITERDB, handle, {unit, 0, 0, 0, 0, 0}) != DM_RES_RDB_WRITTEN)
            return Failed("writing the rigid disk blocks", client);
        Line("written %s\n", a.write);
    }
    PrintUnit(d, unit);
    return RETURN_OK;
}

LONG Run(CONST_STRPTR device, ULONG unit, const Actions &actions) {
    bool started = false;
    if (!EngineUp()) {
        if (!StartEngine()) {
            Say("dmtool: the disk engine could not be started\n");
            return RETURN_FAIL;
        }
        started = true;
    }
    Client client;
    LONG rc = RETURN_OK;
    if (!client.Ready()) {
        rc = RETURN_FAIL;
    } else if (client.Ask(DMCMD_HELLO, 0, 0, DM_PROTOCOL_VERSION) != DM_RES_HELLO) {
        Say("dmtool: the disk engine does not speak this protocol\n");
        rc = RETURN_FAIL;
    } else {
        ULONG result = client.Ask(DMCMD_OPENDEVICE, 0, reinterpret_cast<ULONG>(device));
        if (result != DM_RES_DEVICE_OPENED) {
            static const char *const kWhy[] = {"no unit answered", "", "it is on the skip list", "", "it is open already"};
            ULONG reason = client.msg_.dm_Arg0;
            // The reason is used as an index only when the result says the device was not opened
            // and it is below 5, the size of the table; reason 7, for instance, prints "refused".
            const char *why = result == DM_RES_NO_MEMORY ? "out of memory"
                              : result == DM_RES_DEVICE_NOT_OPENED && reason < 5 ? kWhy[reason]
                                                                                 : "refused";
            Line("dmtool: cannot open %s: %s\n", device, why);
            rc = RETURN_ERROR;
        } else {
            ULONG handle = client.msg_.dm_Device;
            const auto *d = reinterpret_cast<const DM_DEVICE *>(handle);
            // A device without addresses counts as having 0 units, so every unit number is
            // refused. The comparison is unsigned, so UNIT -1 turns into a huge number and is
            // refused too.
            ULONG count = d->dv_Addresses ? d->dv_Addresses[0].ua_Count : 0;
            if (unit >= count) {
                Line("dmtool: %s has %lu units, no unit %lu\n", device, static_cast<unsigned long>(count),
                     static_cast<unsigned long>(unit));
                rc = RETURN_ERROR;
            } else {
                rc = Act(client, handle, unit, actions);
            }
            // Reached after a refused unit number as well as after an action. It must follow Act,
            // whose printing still reads the device's records.
            client.Ask(DMCMD_CLOSEDEVICE, handle, 0, 0, DM_GUARD_CLOSE);
        }
    }
    // Ends the engine only if this run started it; one that was already running is left alone. A
    // failed greeting or open also comes through here.
    if (started && client.Ready()) client.Ask(DMCMD_QUIT, 0, 0, 0, DM_GUARD_QUIT);
    return rc;
}

LONG Dmtool(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 0);
    DOSBase = dos.libraryAs<DosLibrary>();
    IDOS = dos.get();
    LONG rc = RETURN_FAIL;
    // Without dos.library there is no way to print, as Say goes through IDOS, so the program just
    // returns RETURN_FAIL.
    if (IDOS) {
        LONG args[kArgCount] = {};
        if (RDArgs *rda = IDOS->ReadArgs(kTemplate, args, nullptr)) {
            // For a numeric switch ReadArgs stores the address of a LONG, null when the switch is
            // absent. MOUNTLIST and BUFFERTEST keep that pointer, so that 0 can be told from not
            // given.
            ULONG unit = args[1] ? *reinterpret_cast<LONG *>(args[1]) : 0;
            auto text = [&](int i) { return tavro::ArgText(args[i]); };
            // The values are matched to the members of Actions by position, so their order must
            // follow the struct while the indices follow kTemplate.
            Actions actions{reinterpret_cast<LONG *>(args[2]), args[3] != 0, text(4), text(5), text(6),
                            args[7] != 0, args[8] != 0, args[9] != 0, args[10] != 0,
                            reinterpret_cast<LONG *>(args[11]), args[12] != 0, args[13] != 0, text(14), args[15] != 0,
                            text(16), args[17] != 0};
            rc = Run(tavro::ArgText(args[0]), unit, actions);
            // Comes after Run because the device name and the texts in actions live in what this
            // call releases.
            IDOS->FreeArgs(rda);
        } else {
            Say("dmtool: usage: dmtool DEVICE [UNIT] [MOUNTLIST=PARTITION] [RDBTEXT] [SAVE=FILE] [WRITE=FILE]\n"
                "  [SENSE=HEXBYTES] [MODEPAGES] [VPD] [TEMPERATURE] [DISCINFO] [BUFFERTEST=BYTES]\n"
                "  [SETFIELD=PAGE,NOTCH,FIELD,VALUE[;...] [SAVED]] [FORMAT YES] [WIPE YES] [NEWDISK=ALL|PARTITION YES]\n");
            rc = RETURN_ERROR;
        }
    }
    // Both globals are cleared while dos still exists, so neither outlives the object it was taken
    // from.
    IDOS = nullptr;
    DOSBase = nullptr;
    return rc;
}

} // namespace

TAVRO_PROGRAM(Dmtool)
