// atatool: a chain of commands, each a dash, a letter and its arguments, run against the
// disk controller drivers (their units, through the custom command and the drivers' own
// records), the PCI bus and the processor. The result is always 0.
#include "atatool.h"
#include <ide/ide_records.h>
#include <interfaces/expansion.h>
#include <tavro/library_interface.h>
#include <tavro/program.h>
#include <proto/dos.h>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Runs a chain of commands from one argument line. Main opens the interfaces, creates a single
// reply port and request, and passes the split words to CommandLoop, which checks each command
// against kCommands before Run carries it out. The unit commands work through an OpenUnit on that
// shared request, so one unit has to be closed before the next is opened. A command whose unit
// fails does not stop the chain, while a malformed command or an unknown driver ends it. The PCI,
// processor and IDENTIFY printing is done by functions declared in atatool.h.
struct DOSIFace *IDOS = nullptr;

namespace atatool {

// Borrowed pointers: Main sets them from its interface holders just before CommandLoop and clears
// them after it, so they are null outside a command.
struct PCIIFace *pci = nullptr;
struct ExpansionIFace *expansion = nullptr;

namespace {

// The first six characters, "$VER: ", are skipped when -v prints the text, so the prefix must keep
// that length. The 53.15 here has to be kept in step by hand with the two numbers below.
const char kVersion[] = "$VER: atatool 53.15 (19.2.2012)\r\n";
// SameVersion compares both numbers with the driver's, so changing either one shuts out drivers of
// the old number.
constexpr ULONG kToolVersion = 53, kToolRevision = 15;
const char kName[] = "atatool";
// Size of the request, used both to create it in Main and to clear it in OpenUnit. The two must
// agree, or the clear would run past the allocation or leave old fields behind.
constexpr ULONG kRequestBytes = 48;

// The names CommandLoop accepts for commands that take a device. A driver that is not listed here
// ends the chain with a message before any open is tried.
const char *const kDriverTable[] = {
    // The SCSI host adapter's driver by its real name, so the unit commands reach it.
    "via686ata.device",  "sii0680ata.device", "sii3112ata.device", "sii3114ata.device", "sii3512ata.device",
    "lsi8xxscsi.device", "it8212ata.device",  "peg2ata.device",    "boardxata.device",  "sb600ata.device",
    "sb600pata.device",  "ppc460sata.device", "legacyata.device",
};

// Turns a transfer mode code into text: 8 to 12 are PIO 0 to 4 and 0x40 to 0x46 are UDMA 0 to 6,
// so 0x45 gives index 5, "UDMA 5, 100 MB/s". Any other code, including a negative one cast to
// ULONG, gives an empty label.
const char *ModeLabel(ULONG code) {
    static const char *const kPio[] = {"PIO 0, 3 MB/s", "PIO 1, 5 MB/s", "PIO 2, 8 MB/s", "PIO 3, 11 MB/s",
                                       "PIO 4, 16 MB/s"};
    static const char *const kUdma[] = {"UDMA 0, 16 MB/s", "UDMA 1, 25 MB/s", "UDMA 2, 33 MB/s", "UDMA 3, 44 MB/s",
                                        "UDMA 4, 66 MB/s", "UDMA 5, 100 MB/s", "UDMA 6, 133 MB/s"};
    if (code >= 8 && code <= 12) return kPio[code - 8];
    if (code >= 0x40 && code <= 0x46) return kUdma[code - 0x40];
    return "";
}

const char *const kUsage[] = {
    "Where <cmd> is a command, and [cmd arg1] ... [cmd arg n] are the command args",
    "\nGeneral commands :",
    nullptr, // -v, with the program name
    "  -c (no args) : tell CPU configuration",
    "\nTavroOS device unit commands :",
    "  -l devname : tell unit info for all device units",
    "  -u devname unit : tell unit info",
    "  -d devname unit : tell decoded IDENTIFY data of unit",
    "  -r devname unit : tell raw IDENTIFY data of unit",
    "  -x devname unit mode : set unit transfer mode",
    "  -p devname unit mode : set unit power mode (2 spin up, 3 spin down, 5 sleep)",
    "  -i devname unit mode : set unit interrupt mode (1 interrupts, 0 none)",
    "  -y devname unit : query unit geometry",
    "  -o devname unit : open and close unit",
    "\nCD/DVD-specific device unit commands :",
    "  -j devname unit e/l : eject (e) or load (l) medium",
    "  -m devname unit read write : set medium read and write speeds (x1..xn, 65535 max.)",
    "\nPCI chip config dump commands :",
    "  -w (no args) : dump VIA 686b PCI-to-ISA and IDE config",
    "  -s (no args) : dump SiI0680 config",
    "  -a (no args) : dump SiI3112 config",
    "  -b (no args) : dump SiI3114 config",
    "  -e (no args) : dump SiI3512 config",
    "  -f (no args) : dump LSI 53C8xx config",
    "  -t vendor device : dump config of PCI device",
    "\nPCI chip config patch commands :",
    "  -0 reg val : patch VIA 686b PCI-to-ISA config byte",
    "  -1 reg val : patch VIA 686b IDE config byte",
    "  -2 reg val : patch SiI0680 config byte",
    "  -3 reg val : patch SiI3112 config byte",
    "  -4 reg val : patch SiI3114 config byte",
    "  -5 reg val : patch SiI3512 config byte",
    "  -g reg val : patch LSI 53C8xx config byte",
    "  -8 vendor device reg : tell config byte of PCI device",
    "  -9 vendor device reg val : patch config byte of PCI device",
    "\nPCI chip I/O patch commands :",
    "  -6 vendor device reg : tell I/O byte of PCI device",
    "  -7 vendor device reg val : patch I/O byte of PCI device",
    "\nBeware : do not use this tool except if you really know what you are doing.",
    "Note on inputting numeric values : if the first character is 0 and the second character is not 'x' or 'X', "
    "the string is interpreted as an octal integer; if it is 0x or 0X, as a hexadecimal integer; otherwise as a "
    "decimal integer.",
};

void Usage() {
    Say("%s - usage :\n", kName);
    Say("    %s -<cmd1> [cmd arg1] ... [cmd arg n] -<cmd2> [cmd arg1] ... [cmd arg n] ...\n", kName);
    // The table lines are printed through "%s", so a percent sign in them is harmless. The null
    // entry marks the one line that has to be formatted with the program name.
    for (const char *line : kUsage) {
        if (line) Say("%s\n", line);
        else Say("  -v (no args) : tell %s version\n", kName);
    }
}

// The argument line's words; a word in double quotes may hold blanks.
std::vector<std::string> Words(const char *line, LONG length) {
    std::vector<std::string> words;
    // The length bounds the text, so no closing zero is needed. A null line or a length of zero or
    // less gives no words, and Main then prints the usage.
    std::string text(line ? line : "", line && length > 0 ? size_t(length) : 0);
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && isspace(static_cast<unsigned char>(text[i]))) i++;
        // Blanks at the end of the line must not add an empty word.
        if (i >= text.size()) break;
        std::string word;
        if (text[i] == '"') {
            // A quote counts only at the start of a word. For "my dev" in quotes at index 0 the
            // closing quote is at 7, six characters are taken and reading goes on at 8. Without a
            // closing quote the word runs to the end of the line, and i then lies past the end,
            // which stops the loop.
            size_t end = text.find('"', i + 1);
            if (end == std::string::npos) end = text.size();
            word = text.substr(i + 1, end - i - 1);
            i = end + 1;
        } else {
            while (i < text.size() && !isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
        }
        words.push_back(word);
    }
    return words;
}

// Base 0 lets the prefix choose the base: "10" is 10, "010" is 8 and "0x10" is 16. Text without
// digits gives 0 and no error, which is why device names can be passed through here too.
ULONG Number(const std::string &text) { return ULONG(strtoul(text.c_str(), nullptr, 0)); }

// Compares with case, over the length of the table's entry.
bool KnownDriver(const std::string &name) {
    for (const char *entry : kDriverTable)
        if (name.compare(0, strlen(entry), entry) == 0) return true;
    return false;
}

// The reply port and the one request every unit command uses.
struct Session {
    MsgPort *port = nullptr;
    IOStdReq *io = nullptr;
};
// Filled by Main before the first command and freed after the last. Two OpenUnit objects must not
// live at once: the second would clear the device and unit that the first needs for its close.
Session session;

// The driver puts its own unit record in io_Unit at the open, so the cast holds only for an opened
// unit of a driver that uses ide_unit records.
ide_unit *UnitOf(IOStdReq *io) { return reinterpret_cast<ide_unit *>(io->io_Unit); }

// An open unit, closed when this goes.
class OpenUnit {
public:
    OpenUnit(const char *device, ULONG unit) : device_(device), unit_(unit) {
        IOStdReq *io = session.io;
        // Clears what the last command left, such as its length, data pointer and flags. The
        // Message at the front is kept because it holds the reply port, without which DoIO could
        // not get its answer.
        memset(reinterpret_cast<UBYTE *>(io) + sizeof(Message), 0, kRequestBytes - sizeof(Message));
        // OpenDevice returns 0 for success. A constructor has no result, so callers must ask
        // IsOpen before they touch the unit.
        open_ = IExec->OpenDevice(device, unit, reinterpret_cast<IORequest *>(io), 0) == 0;
        if (!open_) Say("*** Error opening device %s / unit %d\n", device, int(unit));
    }
    ~OpenUnit() { Close(); }
    OpenUnit(const OpenUnit &) = delete;
    OpenUnit &operator=(const OpenUnit &) = delete;
    bool IsOpen() const { return open_; }
    // May be called more than once: the flag lets only the first call reach CloseDevice, so the
    // destructor does nothing after an early close.
    void Close() {
        if (open_) IExec->CloseDevice(reinterpret_cast<IORequest *>(session.io));
        open_ = false;
    }
    ide_unit *Unit() const { return UnitOf(session.io); }
    // The driver's version is the tool's; a mismatch is said and the unit closed.
    bool SameVersion() {
        // The path from unit to port to chip leads to the driver's base. The tool reads such
        // driver records directly, so it goes on only when both numbers are equal: for tool 53.15,
        // a driver 53.14 is turned away and so is 53.16.
        ide_base *base = Unit()->port->chip->base;
        if (base->version == kToolVersion && base->revision == kToolRevision) return true;
        Say("*** Error : device version %d / revision %d does not match tool version %d / revision %d\n",
            int(base->version), int(base->revision), int(kToolVersion), int(kToolRevision));
        Close();
        return false;
    }
    // On a unit that is not ATAPI this prints the error and closes, so the caller only has to
    // return.
    bool Atapi() {
        if (Unit()->flags & UNITF_ATAPI) return true;
        Say("*** Error : device %s / unit %d is not ATAPI\n", device_, int(unit_));
        Close();
        return false;
    }
    // DoIO waits until the request is finished, so args may live on the caller's stack. Fields not
    // set here, such as io_Length, keep what the caller put there or the zero from the open.
    BYTE Custom(ide_custom_args &args, APTR = nullptr) {
        IOStdReq *io = session.io;
        io->io_Command = CMDIDE_CUSTOM;
        io->io_Data = &args;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io));
    }

private:
    const char *device_;
    ULONG unit_;
    bool open_ = false;
};

// A custom command the driver refused or that failed is said, not taken for done: the
// SCSI host adapter's driver takes only the power mode (the others answer IOERR_NOCMD).
bool Refused(const char *device, ULONG unit, BYTE error) {
    if (error == IOERR_NOCMD)
        Say("*** Error : device %s / unit %d does not take this command (error %d)\n", device, int(unit), int(error));
    else if (error)
        Say("*** Error : device %s / unit %d : the command failed with error %d\n", device, int(unit), int(error));
    // Any error, negative or positive, counts as refused, and callers print their success line
    // only on false.
    return error != 0;
}

// -x, -p, -i, -j, -m, -o: the custom command or only the open.
int UnitCommand(char letter, const char *device, ULONG unit, ULONG a, ULONG b) {
    // The result is -1 when the open or a check fails and 0 once the command was sent, even if the
    // driver answered with an error. The unit is closed on every path, by Close or by the
    // destructor.
    OpenUnit u(device, unit);
    if (!u.IsOpen()) return -1;
    if (!u.SameVersion()) return -1;
    // Ejecting, loading and medium speeds go out as ATAPI commands, so a plain ATA disk is stopped
    // here.
    if ((letter == 'j' || letter == 'm') && !u.Atapi()) return -1;
    // Zeroed, so that arguments a command does not set reach the driver as 0.
    ide_custom_args args{};
    switch (letter) {
    case 'o':
        // Nothing is sent: getting through the open and the version check is the whole test.
        u.Close();
        Say("Device %s / unit %d opened successfully", device, int(unit));
        return 0;
    case 'x':
    case 'p':
    case 'i': {
        static const struct {
            char letter;
            UBYTE subcommand;
        } kSub[] = {{'x', CMDIDE_SETXFERMODE}, {'p', CMDIDE_SETPOWERMODE}, {'i', CMDIDE_SETIRQMODE}};
        // Each letter of the three case labels needs a row in kSub, otherwise the subcommand would
        // stay 0.
        for (const auto &s : kSub)
            if (s.letter == letter) args.subcommand = s.subcommand;
        args.arg1 = a;
        BYTE error = u.Custom(args);
        // The error is already in a local, so the unit can be given back before the answer is
        // printed. For x and p that answer is the bare number, 0 meaning success; for i it goes
        // through Refused.
        u.Close();
        if (letter == 'x') Say("Unit %d : transfer mode %d returned %d\n", int(unit), int(a), error);
        else if (letter == 'p') Say("Unit %d : power mode %d returned %d\n", int(unit), int(a), error);
        else if (!Refused(device, unit, error)) Say("Unit %d : interrupts %s\n", int(unit), a == 1 ? "on" : "off");
        return 0;
    }
    case 'j': {
        args.subcommand = CMDIDE_DIRECTATAPI;
        // The two CD/DVD commands share one subcommand and differ in arg1: 2 here, 3 for the
        // speeds. The direction in arg2 comes from Run, 2 to eject and 3 to load.
        args.arg1 = 2;
        args.arg2 = a;
        const BYTE error = u.Custom(args);
        u.Close();
        if (!Refused(device, unit, error)) Say("Unit %d : operation complete\n", int(unit));
        return 0;
    }
    case 'm': {
        ide_unit *record = u.Unit();
        // Printed before the command so that the old speeds can be compared with those the record
        // holds afterwards.
        Say("Before : device %s / unit %d medium speed settings : R x%d, W x%d (%d stands for 'max.')\n", device,
            int(unit), record->cd_read_speed, record->cd_write_speed, 65535);
        args.subcommand = CMDIDE_DIRECTATAPI;
        args.arg1 = 3;
        args.arg2 = a;
        args.arg3 = b;
        const BYTE error = u.Custom(args);
        // The records stay for the driver's life: read again after the close.
        u.Close();
        if (!Refused(device, unit, error))
            Say("Unit %d : operation complete, medium speed settings now : R x%d, W x%d\n", int(unit),
                record->cd_read_speed, record->cd_write_speed);
        return 0;
    }
    }
    return -1;
}

// Uses the standard trackdisk command and reads no driver record, so it needs no version check.
// Only the return code is shown, not the geometry itself.
int QueryGeometry(const char *device, ULONG unit) {
    OpenUnit u(device, unit);
    if (!u.IsOpen()) return -1;
    UBYTE geometry[32] = {};
    IOStdReq *io = session.io;
    io->io_Command = TD_GETGEOMETRY;
    io->io_Data = geometry;
    io->io_Length = sizeof geometry;
    io->io_Flags = 0;
    io->io_Actual = 0;
    io->io_Offset = 0;
    BYTE r = IExec->DoIO(reinterpret_cast<IORequest *>(io));
    u.Close();
    Say("Unit %d : query_geom returned %d\n", int(unit), r);
    return 0;
}

// The states are ATA command codes: 0xE1 is IDLE IMMEDIATE, 0xE0 STANDBY IMMEDIATE and 0xE6 SLEEP.
// The number that starts each label is the mode to give to -p for that state.
const char *PowerLabel(UBYTE state) {
    switch (state) {
    case 0xE1: return "2 / idle (ready for operation)";
    case 0xE0: return "3 / standby (motor off)";
    case 0xE6: return "5 / sleep (completely off)";
    default: return "unknown";
    }
}

// 0 when it printed the unit or could not open it, -1 after a version mismatch.
int unit_info(const char *device, ULONG unit) {
    OpenUnit u(device, unit);
    // -l walks through unit numbers that may have gaps, so a unit that does not open must not end
    // the walk. A version mismatch would repeat for every unit of the same driver, so it does end
    // it.
    if (!u.IsOpen()) return 0;
    if (!u.SameVersion()) return -1;
    ide_unit *r = u.Unit();
    ide_port *port = r->port;
    Say("-------------------Unit %d information------------------------\n", int(unit));
    Say("    Flags : $%08lX - ", (unsigned long)r->flags);
    static const struct {
        ULONG flag;
        const char *label;
    } kFlags[] = {{UNITF_PRESENT, "present, "},         {UNITF_LBA48, "LBA48 used, "},
                  {UNITF_DMA, "supports DMA, "},        {UNITF_REMOVABLE, "removable media, "},
                  {UNITF_ACOUSTIC, "supports acoustic mgmt, "}, {UNITF_POWERMGMT, "supports power mgmt, "},
                  {UNITF_FLUSH, "supports cache flush, "}, {UNITF_IRQ, "interrupts used, "}};
    for (const auto &f : kFlags) {
        // The word ATA or ATAPI hangs on the acoustic entry's place in the table, whether or not
        // that flag is set. Moving the entry moves the word, and removing it loses the word.
        if (f.flag == UNITF_ACOUSTIC) Say("%s", (r->flags & UNITF_ATAPI) ? "ATAPI, " : "ATA, ");
        if (r->flags & f.flag) Say("%s", f.label);
    }
    Say("\n");
    // The number and its label come from the same code: a current mode of 0x42 prints as 66 (UDMA
    // 2, 33 MB/s).
    Say("    Xfer mode : best pio %d (%s) / best dma %d (%s) / current %d (%s)\n", r->best_pio,
        ModeLabel(ULONG(r->best_pio)), r->best_udma, ModeLabel(ULONG(r->best_udma)), r->xfer_mode,
        ModeLabel(r->xfer_mode));
    Say("    Total blocks : %lld\n", (long long)r->capacity);
    Say("    Blocksize : %lu\n", (unsigned long)r->block_size);
    // These fields have a meaning only for packet devices, so a disk skips them.
    if (r->flags & UNITF_ATAPI) {
        Say("    SCSI devtyp : %d\n", r->scsi_type);
        Say("    Packet size : %d\n", r->packet_size);
        Say("    Current medium read speed  : x %d ('65535' stands for max.)\n", r->cd_read_speed);
        Say("    Current medium write speed : x %d (idem)\n", r->cd_write_speed);
    }
    Say("    Power mode  : %s\n", PowerLabel(r->power_state));
    // The addresses and the counters below are read from the port record, so units that share a
    // port show the same values.
    Say("    IO1 / IO2 / BMCR @ : $%lX / $%lX / $%lX\n", (unsigned long)port->io_base, (unsigned long)port->alt_base,
        (unsigned long)port->bmcr_base);
    Say("    spurious interrupts: %lu\n", (unsigned long)port->irq_spurious);
    Say("    bounced misaligned cache line start DMA requests: %lu\n", (unsigned long)port->bounce_misaligned_start);
    Say("    bounced misaligned cache line end DMA requests: %lu\n", (unsigned long)port->bounce_misaligned_end);
    Say("    bounced non-contiguous buffer DMA requests: %lu\n", (unsigned long)port->bounce_noncontiguous);
    return 0;
}

// -d and -r: IDENTIFY (PACKET) DEVICE by the custom command, its words in processor order.
int identify(const char *device, ULONG unit, bool decoded) {
    OpenUnit u(device, unit);
    if (!u.IsOpen()) return 0;
    if (!u.SameVersion()) return -1;
    bool atapi = u.Unit()->flags & UNITF_ATAPI;
    ide_direct_cmd cmd{};
    // A packet device aborts 0xEC, so the unit's ATAPI flag has to choose the command.
    cmd.command = atapi ? 0xA1 : 0xEC;
    // One block of 512 bytes, which is exactly the 256 words of the buffer.
    cmd.count = 1;
    cmd.blocks = 1;
    UWORD words[256] = {};
    ide_custom_args args{};
    args.subcommand = CMDIDE_DIRECTATA;
    // The addresses travel as ULONG, which needs 32-bit pointers. cmd and words stay valid because
    // Custom returns only after the driver is done with them.
    args.arg1 = ULONG(&cmd);
    args.arg2 = IDE_DIRECT_PIOIN28;
    args.arg3 = ULONG(words);
    session.io->io_Length = sizeof words;
    const BYTE error = u.Custom(args);
    u.Close();
    // A failed command leaves the buffer as it was: zeros that decode as a drive's answer.
    if (error == IOERR_NOCMD) {
        Say("*** Error : device %s / unit %d takes no ATA commands: a SCSI unit has no IDENTIFY data\n", device,
            int(unit));
        return -1;
    }
    if (error) {
        Say("*** Error : IDENTIFY of device %s / unit %d failed with error %d\n", device, int(unit), int(error));
        return -1;
    }
    // IDENTIFY words arrive low byte first. The value 0x3FFF comes as the bytes FF 3F, is read as
    // 0xFF3F and swapped back to 0x3FFF; the cast drops the bits that the shift pushes above 16.
    // This must come before both the decoders and the raw grid.
    for (UWORD &w : words) w = UWORD(w >> 8 | w << 8);
    if (decoded) {
        if (atapi) show_atapi_identify(words);
        else show_ata_identify(words);
        return 0;
    }
    const UBYTE *bytes = reinterpret_cast<const UBYTE *>(words);
    Say("\nRaw IDENTIFY data for unit %d:\n", int(unit));
    Say("%s\n%s\n", kGridColumns, kGridRule);
    // 32 rows of 16 bytes make the 512 bytes, and row 2 is labelled 020. The wider gap before
    // column 8 splits each row in two halves.
    for (int row = 0; row < 32; row++) {
        Say(" %03X |", row * 16);
        for (int i = 0; i < 16; i++) Say(i == 8 ? "  %02X" : " %02X", bytes[row * 16 + i]);
        Say("\n");
    }
    Say("\n");
    return 0;
}

// The arguments each command takes after its letter.
struct Command {
    char letter;
    // Counts the words after the letter, device name included: 3 for -x means device, unit and
    // mode.
    int args;
    // True when the first argument is a driver name, which CommandLoop then checks with
    // KnownDriver.
    bool device;
};
// Letters are lower case because CommandLoop folds the input. A command needs a row here as well
// as its handling in Run; without the row it ends in the usage text.
const Command kCommands[] = {
    {'v', 0, false}, {'c', 0, false}, {'l', 1, true},  {'u', 2, true},  {'d', 2, true},  {'r', 2, true},
    {'x', 3, true},  {'p', 3, true},  {'i', 3, true},  {'y', 2, true},  {'o', 2, true},  {'j', 3, true},
    {'m', 4, true},  {'w', 0, false}, {'s', 0, false}, {'a', 0, false}, {'b', 0, false}, {'e', 0, false},
    {'f', 0, false}, {'t', 2, false}, {'8', 3, false}, {'9', 4, false}, {'0', 2, false}, {'1', 2, false},
    {'2', 2, false}, {'3', 2, false}, {'4', 2, false}, {'5', 2, false}, {'g', 2, false}, {'6', 3, false},
    {'7', 4, false},
};

// The fixed devices of the patch commands.
const struct {
    char letter;
    // Since the letter fixes the PCI device, these commands take only a register and a value. Run
    // has no case for them and finds them here from its default branch.
    ULONG vendor, device;
} kPatchDevices[] = {{'0', 0x1106, 0x0686}, {'1', 0x1106, 0x0571}, {'2', 0x1095, 0x0680}, {'3', 0x1095, 0x3112},
                     {'4', 0x1095, 0x3114}, {'5', 0x1095, 0x3512}, {'g', 0x1000, 0x000C}};

// at is the index of the first argument and n holds up to four arguments as numbers, counted from
// the same place. For unit commands n[0] is therefore the device name's useless number and the
// unit is n[1]; for PCI commands n[0] is a real value.
void Run(char letter, const std::vector<std::string> &words, size_t at, const ULONG n[4]) {
    const char *dev = at < words.size() ? words[at].c_str() : "";
    switch (letter) {
    case 'v':
        Say("%s", kVersion + 6);
        Say("(made to work only with same version device drivers)\n");
        break;
    case 'c': cpu_info(); break;
    case 'l':
        for (ULONG unit = 0; unit < 16; unit++)
            if (unit_info(dev, unit) < 0) break;
        break;
    case 'u': unit_info(dev, n[1]); break;
    case 'd': identify(dev, n[1], true); break;
    case 'r': identify(dev, n[1], false); break;
    case 'x':
    case 'p':
    case 'i':
    case 'o': UnitCommand(letter, dev, n[1], n[2], 0); break;
    case 'j': {
        // Only the first letter of the word counts: e or E ejects, and anything else loads.
        char c = at + 2 < words.size() ? words[at + 2][0] : 0;
        UnitCommand('j', dev, n[1], (c == 'e' || c == 'E') ? 2 : 3, 0);
        break;
    }
    case 'm': UnitCommand('m', dev, n[1], n[2], n[3]); break;
    case 'y': QueryGeometry(dev, n[1]); break;
    case 'w':
        pci_cfg_dump(0x1106, 0x0686);
        pci_cfg_dump(0x1106, 0x0571);
        via_dump();
        break;
    case 's':
        pci_cfg_dump(0x1095, 0x0680);
        sii0680_dump();
        break;
    case 'a':
    case 'e': {
        // Both chips share one dump function, so the device number is handed on to it.
        ULONG id = letter == 'a' ? 0x3112 : 0x3512;
        pci_cfg_dump(0x1095, id);
        sii311x_dump(id);
        break;
    }
    case 'b':
        pci_cfg_dump(0x1095, 0x3114);
        sii3114_dump();
        break;
    case 'f': pci_cfg_dump(0x1000, 0x000C); break;
    case 't': pci_cfg_dump(n[0], n[1]); break;
    case '8': pci_cfg_tell(n[0], n[1], n[2]); break;
    case '9': pci_cfg_patch(n[0], n[1], n[2], n[3]); break;
    case '6': pci_io_tell(n[0], n[1], n[2]); break;
    case '7': pci_io_patch(n[0], n[1], n[2], n[3]); break;
    default:
        for (const auto &p : kPatchDevices)
            if (p.letter == letter) pci_cfg_patch(p.vendor, p.device, n[0], n[1]);
        break;
    }
}

void CommandLoop(const std::vector<std::string> &words) {
    size_t at = 0;
    while (at < words.size()) {
        const std::string &word = words[at];
        // Every command must start with a dash and a letter. Anything else ends the chain with the
        // usage text, but the commands before it have already been carried out.
        if (word.size() < 2 || word[0] != '-') return Usage();
        // The cast keeps a character above 127 from reaching tolower as a negative value, which
        // would be undefined.
        char letter = char(tolower(static_cast<unsigned char>(word[1])));
        at++;
        ULONG n[4] = {};
        // This can reach into the words of the next command, and missing ones stay 0. The argument
        // count in kCommands decides which of the numbers matter.
        for (size_t i = 0; i < 4 && at + i < words.size(); i++) n[i] = Number(words[at + i]);
        const Command *command = nullptr;
        for (const Command &c : kCommands)
            if (c.letter == letter) command = &c;
        if (command && command->device) {
            // Checked before the argument count, so a bare -u gets a message about the device
            // name, while -u with a name but no unit gets the usage text.
            if (at >= words.size()) {
                Say("%s : command '%c' requires device name, aborting\n", kName, letter);
                return;
            }
            if (!KnownDriver(words[at])) {
                Say("%s : device %s doesn't support command, aborting\n", kName, words[at].c_str());
                return;
            }
        }
        // at is never larger than the number of words, so the subtraction cannot wrap around.
        if (!command || words.size() - at < size_t(command->args)) return Usage();
        Run(letter, words, at, n);
        // Steps to the next command: in "-u via686ata.device 1 -c" at is 1 after the letter, and
        // adding 2 brings it to -c at index 3.
        at += size_t(command->args);
        Say("\n");
    }
}

LONG Main(STRPTR args, LONG length) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    // Without dos.library the run ends with no message.
    if (!(IDOS = dos.get())) return 0;
    std::vector<std::string> words = Words(args, length);
    // Handled before the expansion library and the request are needed, so the usage text does not
    // depend on them.
    if (words.empty()) {
        Usage();
        return 0;
    }
    tavro::LibraryInterface<ExpansionIFace> main_iface("expansion.library", 50);
    tavro::LibraryInterface<PCIIFace> pci_iface("expansion.library", 50, "pci");
    session.port = IExec->CreateMsgPort();
    // A request needs its reply port. If the port could not be made, session.io stays null and the
    // test below catches both failures.
    if (session.port)
        session.io = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(session.port, kRequestBytes));
    if (main_iface && pci_iface && session.io) {
        expansion = main_iface.get();
        pci = pci_iface.get();
        CommandLoop(words);
    } else {
        Say("%s : error in tavoneinit()\n", kName);
    }
    // The request goes before the port it replies to. Each is tested on its own because the setup
    // may have stopped halfway.
    if (session.io) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(session.io));
    if (session.port) IExec->DeleteMsgPort(session.port);
    session = Session{};
    pci = nullptr;
    expansion = nullptr;
    return 0;
}

} // namespace

} // namespace atatool

TAVRO_PROGRAM(atatool::Main)
