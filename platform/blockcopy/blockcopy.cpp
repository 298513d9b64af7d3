// BlockCopy DEVICE UNIT TO=FILE | FROM=FILE [FLAGS=N]: copies every block of a unit of a
// trackdisk-style device into a file, or a file's blocks onto the unit from its first
// block, showing its progress. The unit's block size and block count come from the
// driver's geometry; FLAGS are the open flags (fluxcard.device takes its format row there).
// A block that cannot be read is named and left as zeros in the file, and the copy goes on.
#include <tavro/library_interface.h>
#include <tavro/arg_text.h>
#include <tavro/program.h>
#include <devices/trackdisk.h>
#include <proto/dos.h>
#include <algorithm>
#include <string>

// Copies through one shared buffer, a chunk of whole blocks at a time. BlockCopy parses the
// arguments and hands them to Run, which opens the unit, checks the geometry before dividing by
// it, allocates the buffer and passes everything in a Copy record to UnitToFile or FileToUnit.
// Both loops poll for Ctrl-C before each chunk, move data through Unit::Move and report through
// Progress. Reading also keeps a Losses record of blocks that failed one by one. Break returns
// RETURN_WARN, failures return RETURN_ERROR or RETURN_FAIL.
struct DOSIFace *IDOS = nullptr;

namespace {

const char kName[] = "BlockCopy";
// Chunk size in bytes, turned into whole blocks by Run: 512-byte blocks give 128 to a chunk,
// 2048-byte blocks 32.
constexpr ULONG kChunkBytes = 64 * 1024;
// With this ceiling a chunk never exceeds 1 MiB, so its byte count fits both ULONG and the LONG
// that dos Read and Write take.
constexpr ULONG kLargestBlock = 1024 * 1024;
constexpr UQUAD k32Bits = 0xFFFFFFFFull;

std::string Number(UQUAD n) { return std::to_string(n); }

// PutStr prints the text as it is, so a percent sign in a file name is not taken for a format.
void Say(const std::string &text) { IDOS->PutStr((std::string(kName) + ": " + text + "\n").c_str()); }

// The unit, open for the copy; closed when it goes.
class Unit {
public:
    // If the port cannot be made, io_ stays null too, so Ready needs to test only io_.
    Unit() {
        port_ = IExec->CreateMsgPort();
        if (port_) io_ = reinterpret_cast<IOStdReq *>(IExec->CreateIORequest(port_, sizeof(IOStdReq)));
    }
    // The order matters: CloseDevice needs the request, and the request refers to the port, so the
    // port goes last. Each step is skipped for whatever was never made or opened.
    ~Unit() {
        if (open_) IExec->CloseDevice(reinterpret_cast<IORequest *>(io_));
        if (io_) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(io_));
        if (port_) IExec->DeleteMsgPort(port_);
    }
    Unit(const Unit &) = delete;
    Unit &operator=(const Unit &) = delete;
    bool Ready() const { return io_ != nullptr; }
    BYTE Open(CONST_STRPTR device, ULONG unit, ULONG flags) {
        BYTE error = IExec->OpenDevice(device, unit, reinterpret_cast<IORequest *>(io_), flags);
        // Only a successful open is recorded, so the destructor does not close a device that never
        // opened.
        open_ = error == 0;
        return error;
    }
    BYTE Geometry(DriveGeometry &g) { return Do(TD_GETGEOMETRY, &g, sizeof g, 0); }
    // Blocks at a byte offset: the 64-bit commands once the transfer reaches past 4 GiB.
    BYTE Move(bool write, APTR data, ULONG length, UQUAD offset) {
        // Tests the last byte, not the one after it: 65536 bytes at 0xFFFF0000 end at 0xFFFFFFFF
        // and still use the 32-bit command, while one block further needs the 64-bit one. A length
        // of at least 1 is assumed.
        bool wide = offset + length - 1 > k32Bits;
        UWORD command = write ? (wide ? TD_WRITE64 : CMD_WRITE) : (wide ? TD_READ64 : CMD_READ);
        BYTE error = Do(command, data, length, offset);
        if (error == 0 && io_->io_Actual != length) return TDERR_NotSpecified; // a short transfer is no success
        return error;
    }
    BYTE Update() { return Do(CMD_UPDATE, nullptr, 0, 0); }

private:
    // Runs one command to its end and returns the driver's error, 0 for success. All the request's
    // command fields are set anew each time, because the driver changes the request, io_Actual
    // above all.
    BYTE Do(UWORD command, APTR data, ULONG length, UQUAD offset) {
        io_->io_Command = command;
        io_->io_Data = data;
        io_->io_Length = length;
        io_->io_Offset = ULONG(offset);
        // Going in, io_Actual carries the upper half of a 64-bit offset; coming back it holds the
        // bytes moved, which Move compares with the length. For the 32-bit commands the upper half
        // is 0.
        io_->io_Actual = ULONG(offset >> 32);
        io_->io_Flags = 0;
        return IExec->DoIO(reinterpret_cast<IORequest *>(io_));
    }
    MsgPort *port_ = nullptr;
    IOStdReq *io_ = nullptr;
    bool open_ = false;
};

// A line for each tenth of the copy and one at its end.
class Progress {
public:
    explicit Progress(ULONG total) : total_(total) {}
    void Done(ULONG blocks) {
        // Multiplying instead of dividing avoids rounding, and the wider type keeps the product
        // from overflowing. With 2880 blocks in chunks of 128, 256 * 10 is below 2880 and stays
        // silent, 384 * 10 is not and prints; the next line comes at 768. The final count is
        // printed however small its step.
        if (blocks != total_ && UQUAD(blocks - shown_) * 10 < total_) return;
        shown_ = blocks;
        IDOS->Printf("  %lu of %lu blocks\n", blocks, total_);
    }

private:
    ULONG total_, shown_ = 0;
};

// What both directions need. The unit and buffer are borrowed from Run, which outlives the copy;
// buffer holds chunkBlocks * blockSize bytes.
struct Copy {
    Unit &unit;
    CONST_STRPTR file;
    ULONG blockSize, blocks; // of the unit
    UBYTE *buffer;
    ULONG chunkBlocks;
};

bool Broken(ULONG done, ULONG total) {
    // CheckSignal clears the signal it finds, so one Ctrl-C is reported once. The loops ask only
    // between chunks, so a transfer under way is finished first.
    if (!(IDOS->CheckSignal(SIGBREAKF_CTRL_C) & SIGBREAKF_CTRL_C)) return false;
    Say("***Break after " + Number(done) + " of " + Number(total) + " blocks");
    return true;
}

// A driver's error with what it means, where the number says it.
std::string ErrorText(BYTE error) {
    const char *why = nullptr;
    switch (error) {
    case TDERR_NoSecHdr:
    case TDERR_BadSecPreamble:
    case TDERR_BadSecID:
    case TDERR_BadHdrSum:
    case TDERR_BadSecSum:
    case TDERR_TooFewSecs:
    case TDERR_BadSecHdr: why = "a damaged sector"; break;
    case TDERR_WriteProt: why = "the disk is write-protected"; break;
    case TDERR_DiskChanged: why = "no disk in the drive"; break;
    case TDERR_SeekError: why = "the drive cannot seek"; break;
    case TDERR_NoMem: why = "the driver is out of memory"; break;
    default: break;
    }
    // to_string widens the BYTE to int, so the code prints as a signed number and not as a
    // character. Codes without a text, such as the one Move gives for a short transfer, show only
    // the number.
    return "error " + std::to_string(error) + (why ? std::string(": ") + why : "");
}

// Errors after which no further block can be read: the disk or the unit is gone.
bool Ends(BYTE error) { return error < 0 || error == TDERR_DiskChanged || error == TDERR_BadUnitNum; }

std::string Blocks(ULONG first, ULONG last) {
    return first == last ? "block " + Number(first) : "blocks " + Number(first) + " to " + Number(last);
}

// Runs of blocks that could not be read, each said once it ends.
class Losses {
public:
    // Extends the open run only when the block follows directly and failed with the same error.
    // Blocks 10 and 11 with one error and 12 with another give "blocks 10 to 11" when 12 arrives,
    // and 12 starts a run of its own.
    void Lost(ULONG block, BYTE error) {
        if (count_ && block == last_ + 1 && error == error_) {
            last_ = block;
        } else {
            Flush();
            first_ = last_ = block;
            error_ = error;
        }
        count_++;
        open_ = true;
    }
    // Clearing open_ lets UnitToFile flush early, to keep messages in order, and again at its end
    // without saying a run twice.
    void Flush() {
        if (open_) Say(Blocks(first_, last_) + " not read (" + ErrorText(error_) + "); left as zeros");
        open_ = false;
    }
    ULONG Count() const { return count_; }

private:
    ULONG first_ = 0, last_ = 0, count_ = 0;
    BYTE error_ = 0;
    bool open_ = false;
};

LONG UnitToFile(Copy &c) {
    BPTR out = IDOS->Open(c.file, MODE_NEWFILE);
    if (!out) {
        IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + c.file).c_str());
        return RETURN_ERROR;
    }
    IDOS->Printf("Reading %lu blocks of %lu bytes into %s\n", c.blocks, c.blockSize, c.file);
    Progress progress(c.blocks);
    Losses losses;
    LONG rc = RETURN_OK;
    for (ULONG done = 0; done < c.blocks;) {
        if (Broken(done, c.blocks)) {
            rc = RETURN_WARN;
            break;
        }
        // The last chunk may be shorter: 2880 blocks in chunks of 128 end with one of 64.
        ULONG n = std::min(c.chunkBlocks, c.blocks - done);
        BYTE ended = 0;
        // done is widened before multiplying, since block 8388608 of 512 bytes already lies at 4
        // GiB, which a ULONG cannot hold.
        if (BYTE error = c.unit.Move(false, c.buffer, n * c.blockSize, UQUAD(done) * c.blockSize)) {
            // The piece again block by block: a bad block loses only itself.
            for (ULONG i = 0; i < n && !ended; i++) {
                UBYTE *block = c.buffer + i * c.blockSize;
                error = c.unit.Move(false, block, c.blockSize, UQUAD(done + i) * c.blockSize);
                if (!error) continue;
                if (Ends(error)) {
                    ended = error;
                    // Keeps the blocks read before the fatal one. If done is 256 and the third
                    // block of the chunk ends the copy, n becomes 2, blocks 256 and 257 are still
                    // written, and the message below names block 258.
                    n = i;
                    break;
                }
                // The failed read may have left part of its data, or older data, in the buffer;
                // zeros also keep every later block at its right offset in the file.
                std::fill(block, block + c.blockSize, 0);
                losses.Lost(done + i, error);
            }
        }
        // Worked out only now because the retry may have shortened n, even to 0, in which case the
        // write moves nothing and the ending message follows.
        const ULONG bytes = n * c.blockSize;
        if (IDOS->Write(out, c.buffer, LONG(bytes)) != LONG(bytes)) {
            losses.Flush();
            IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + c.file).c_str());
            Say("stopped after " + Number(done) + " of " + Number(c.blocks) + " blocks");
            rc = RETURN_ERROR;
            break;
        }
        done += n;
        if (ended) {
            losses.Flush();
            Say(Blocks(done, done) + " not read (" + ErrorText(ended) + "); " + c.file + " holds the first " +
                Number(done) + " of " + Number(c.blocks) + " blocks");
            rc = RETURN_ERROR;
            break;
        }
        progress.Done(done);
    }
    losses.Flush();
    // A copy that ran to its end but has gaps still returns an error, so a script can tell. A
    // break or an earlier failure keeps its own code and message.
    if (losses.Count() && rc == RETURN_OK) {
        Say(std::string(c.file) + ": " + Number(losses.Count()) + " of the " + Number(c.blocks) +
            " blocks not read, left as zeros");
        rc = RETURN_ERROR;
    }
    // Close can still fail while writing out buffered data, so its result counts for a copy that
    // seemed complete.
    if (!IDOS->Close(out) && rc == RETURN_OK) {
        IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + c.file).c_str());
        rc = RETURN_ERROR;
    }
    return rc;
}

LONG FileToUnit(Copy &c) {
    BPTR in = IDOS->Open(c.file, MODE_OLDFILE);
    if (!in) {
        IDOS->PrintFault(IDOS->IoErr(), (std::string(kName) + ": " + c.file).c_str());
        return RETURN_ERROR;
    }
    QUAD size = IDOS->GetFileSize(in);
    // Widened before multiplying: 8388608 blocks of 512 bytes would wrap to 0 in 32 bits.
    UQUAD unitBytes = UQUAD(c.blocks) * c.blockSize;
    std::string why;
    // The sign is tested first, because the later tests cast to unsigned. All tests come before
    // the first write, so a refused file leaves the unit untouched: 1000 bytes on 512-byte blocks
    // leave a remainder of 488 and are refused.
    if (size < 0) why = "its size cannot be read";
    else if (size == 0) why = "it is empty";
    else if (UQUAD(size) % c.blockSize)
        why = Number(UQUAD(size)) + " bytes, not a whole number of " + Number(c.blockSize) + "-byte blocks";
    else if (UQUAD(size) > unitBytes)
        why = Number(UQUAD(size)) + " bytes, larger than the unit's " + Number(unitBytes) + " (" + Number(c.blocks) +
              " blocks of " + Number(c.blockSize) + " bytes)";
    if (!why.empty()) {
        IDOS->Close(in);
        Say(std::string(c.file) + ": " + why + "; nothing written");
        return RETURN_ERROR;
    }
    // Fits a ULONG, as the size was just found to be no larger than the unit.
    ULONG blocks = ULONG(UQUAD(size) / c.blockSize);
    IDOS->Printf("Writing %lu blocks of %lu bytes from %s\n", blocks, c.blockSize, c.file);
    Progress progress(blocks);
    LONG rc = RETURN_OK;
    ULONG done = 0;
    while (done < blocks) {
        if (Broken(done, blocks)) {
            rc = RETURN_WARN;
            break;
        }
        ULONG n = std::min(c.chunkBlocks, blocks - done), bytes = n * c.blockSize;
        if (IDOS->Read(in, c.buffer, LONG(bytes)) != LONG(bytes)) {
            Say(std::string(c.file) + " ended early (changed while being read)");
            rc = RETURN_ERROR;
            break;
        }
        if (BYTE error = c.unit.Move(true, c.buffer, bytes, UQUAD(done) * c.blockSize)) {
            Say(Blocks(done, done + n - 1) + " not written (" + ErrorText(error) + "); the first " + Number(done) +
                " of " + Number(blocks) + " blocks were written");
            rc = RETURN_ERROR;
            break;
        }
        done += n;
        progress.Done(done);
    }
    IDOS->Close(in);
    // What was written goes out of the driver's cache even after a failure.
    if (BYTE error = c.unit.Update()) {
        Say("the written blocks did not all reach the disk (update " + ErrorText(error) + ")");
        rc = RETURN_ERROR;
    }
    return rc;
}

LONG Run(CONST_STRPTR device, ULONG unitNumber, ULONG flags, CONST_STRPTR to, CONST_STRPTR from) {
    Unit unit;
    if (!unit.Ready()) {
        IDOS->PrintFault(ERROR_NO_FREE_STORE, kName);
        return RETURN_FAIL;
    }
    if (BYTE error = unit.Open(device, unitNumber, flags)) {
        Say(std::string(device) + " unit " + Number(unitNumber) + " does not open (error " + std::to_string(error) + ")");
        return RETURN_ERROR;
    }
    DriveGeometry g{};
    if (BYTE error = unit.Geometry(g)) {
        Say(std::string(device) + " unit " + Number(unitNumber) + " gives no geometry (error " + std::to_string(error) + ")");
        return RETURN_ERROR;
    }
    // A size of 0 would make the division below fail, and a huge one would ask for too large a
    // buffer.
    if (g.dg_SectorSize == 0 || g.dg_SectorSize > kLargestBlock) {
        Say("the unit reports blocks of " + Number(g.dg_SectorSize) + " bytes");
        return RETURN_ERROR;
    }
    if (g.dg_TotalSectors == 0) {
        Say("the unit holds no blocks (no medium in the drive?)");
        return RETURN_ERROR;
    }
    // Blocks larger than 64 KiB divide to 0, so at least one is taken: 1 MiB blocks move singly.
    ULONG chunkBlocks = std::max<ULONG>(1, kChunkBytes / g.dg_SectorSize);
    const TagItem tags[] = {{AVT_Type, MEMF_SHARED}, {TAG_DONE, 0}};
    // Shared memory, because a driver may do the transfer from a task of its own.
    auto *buffer = static_cast<UBYTE *>(IExec->AllocVecTagList(chunkBlocks * g.dg_SectorSize, tags));
    if (!buffer) {
        IDOS->PrintFault(ERROR_NO_FREE_STORE, kName);
        return RETURN_FAIL;
    }
    Copy c{unit, to ? to : from, g.dg_SectorSize, g.dg_TotalSectors, buffer, chunkBlocks};
    LONG rc = to ? UnitToFile(c) : FileToUnit(c);
    IExec->FreeVec(buffer);
    return rc;
}

LONG BlockCopy(STRPTR, LONG) {
    tavro::LibraryInterface<DOSIFace> dos("dos.library", 36);
    if (!(IDOS = dos.get())) return RETURN_FAIL;
    // ReadArgs leaves the slots of absent arguments alone, so they must start as 0 to read as not
    // given.
    LONG args[5] = {};
    RDArgs *rda = IDOS->ReadArgs("DEVICE/A,UNIT/N/A,TO/K,FROM/K,FLAGS/N", args, nullptr);
    if (!rda) {
        IDOS->PrintFault(IDOS->IoErr(), kName);
        return RETURN_ERROR;
    }
    auto device = tavro::ArgText(args[0]);
    // A /N argument arrives as a pointer to a LONG. UNIT is /A, so the pointer is there; FLAGS is
    // optional and tested first.
    LONG unit = *reinterpret_cast<LONG *>(args[1]);
    auto to = tavro::ArgText(args[2]), from = tavro::ArgText(args[3]);
    LONG flags = args[4] ? *reinterpret_cast<LONG *>(args[4]) : 0;
    LONG rc;
    // True when both or neither were given; exactly one must name the direction.
    if (!to == !from) {
        Say("give TO=FILE (unit to file) or FROM=FILE (file to unit)");
        rc = RETURN_ERROR;
    } else if (unit < 0 || flags < 0) {
        Say("the unit and flags are numbers from 0");
        rc = RETURN_ERROR;
    } else {
        rc = Run(device, ULONG(unit), ULONG(flags), to, from);
    }
    // Freed only after Run, since the argument values live in memory that belongs to rda.
    IDOS->FreeArgs(rda);
    return rc;
}

} // namespace

TAVRO_PROGRAM(BlockCopy)
