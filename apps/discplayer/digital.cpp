// Digital playback: each audio track read as an AIFF file of the CD's file system and
// streamed to the audio system in two one-second buffers.
#include "discplayer.h"
#include <devices/ahi.h>
#include <dos/dos.h>
#include <dos/dosextens.h>
#include <exec/memory.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <cstdio>
#include <initializer_list>
#include <cstring>

namespace {

// 44100 samples a second, two channels of two bytes each. It is both the size of a buffer and the
// factor between seconds and byte positions.
constexpr ULONG kBytesPerSecond = 176400;

// One buffer with its request. Length set and queued clear means read but not yet sent; queued set
// means that the device has it, playing or waiting; length 0 means nothing to send. Start is the
// byte position of its data within the track's sound.
struct AudioSlot {
    AHIRequest *request;
    UBYTE *buffer;
    UWORD queued;
    ULONG length;
    ULONG start;
};

// State of the one digital stream. Byte positions count from data_start, the file offset of the
// first sample.
struct AudioStream {
    char *device_name;
    MsgPort *reply_port;
    ULONG signal_mask;
    UWORD device_open;
    AudioSlot slots[2];
    int current; // index of the current slot
    char *track_file_name;
    BPTR track_file;
    UQUAD file_size;
    UQUAD data_start;
    // The next byte to be read, which is ahead of what is heard by the buffers still queued.
    ULONG read_position;
    ULONG end_position;
    // A seek is only noted here; Refill carries it out when it next fills a slot.
    UQUAD pending_seek;
    bool seek_pending;
    // Set once the buffer with the track's last bytes has been sent, so that it is not sent twice.
    bool tail_sent;
    // Tells whether replies keep the stream going. The status shown to the player is kept apart in
    // state: during a pause playing is 0 while state is AS_PAUSED.
    UWORD playing;
    UWORD at_end;
    UWORD state;
    UWORD track;
    ULONG frequency;
    ULONG volume;
    ULONG resume_position;
    UWORD elapsed_minutes, elapsed_seconds, elapsed_total;
    UWORD start_msf[3], length_msf[3], leadout_msf[3];
    // what the player follows at a track's end
    ULONG play_mode;
    bool repeat;
    PlayList *list;
};
AudioStream gStream = {};

// The slot filled last. When both are queued, this one waits behind Other, which is playing.
AudioSlot &Current() { return gStream.slots[gStream.current]; }
AudioSlot &Other() { return gStream.slots[1 - gStream.current]; }

void FreeText(char *&text) {
    IExec->FreeVec(text);
    text = nullptr;
}

// The cleared memory supplies the terminator. The extra bytes, also zero, leave room to append to
// the copy.
char *CopyText(CONST_STRPTR text, size_t extra) {
    const size_t n = strlen(text);
    auto *copy = static_cast<char *>(IExec->AllocVec(ULONG(n + extra + 1), MEMF_SHARED | MEMF_CLEAR));
    if (copy) memcpy(copy, text, n);
    return copy;
}

void CloseTrackFile() {
    FreeText(gStream.track_file_name);
    if (gStream.track_file) gLib.dos->Close(gStream.track_file);
    gStream.track_file = 0;
}

// The time shown: the start of the buffer playing (the earlier one sent).
void UpdateElapsed() {
    // With buffers starting at seconds 10 and 11 queued and the file read up to 12, the smallest
    // start wins and 10 is shown. With nothing queued the reading position counts.
    ULONG played = gStream.read_position;
    for (const AudioSlot &slot : gStream.slots)
        if (slot.queued && slot.start < played) played = slot.start;
    gStream.elapsed_total = UWORD(played / kBytesPerSecond);
    gStream.elapsed_minutes = UWORD(gStream.elapsed_total / 60);
    gStream.elapsed_seconds = UWORD(gStream.elapsed_total % 60);
}

// Takes every request that came back off the reply port.
void CollectReplies() {
    for (AudioSlot &slot : gStream.slots)
        if (slot.queued && IExec->CheckIO(reinterpret_cast<IORequest *>(slot.request))) {
            // CheckIO only tells that the request is done; WaitIO also takes it off the reply
            // port, which is required before it can be sent again.
            IExec->WaitIO(reinterpret_cast<IORequest *>(slot.request));
            slot.queued = 0;
            slot.length = 0; // played: nothing in it is sent again
        }
}

// Takes both requests back from the device and empties the slots. A caller that needs their start
// positions, as pausing does, must read them first.
LONG StopRequests() {
    LONG result = 0;
    gStream.playing = 0;
    for (AudioSlot *slot : {&Other(), &Current()}) {
        if (slot->queued) {
            gStream.slots[0].request->ahir_Link = gStream.slots[1].request->ahir_Link = nullptr;
            auto *io = reinterpret_cast<IORequest *>(slot->request);
            // A finished request needs no abort, but WaitIO must collect it in either case. Being
            // aborted is the expected outcome and not counted as an error.
            if (!IExec->CheckIO(io)) IExec->AbortIO(io);
            IExec->WaitIO(io);
            if (io->io_Error && io->io_Error != IOERR_ABORTED) result = 20;
        }
        slot->queued = 0;
        slot->length = slot->start = 0;
    }
    // Clears the signal left by the replies just collected, so that the event loop does not wake
    // for them.
    if (gStream.reply_port) IExec->SetSignal(0, gStream.signal_mask);
    return result;
}

LONG Send() {
    AudioSlot &slot = Current();
    if (slot.length == 0) return 20;
    AHIRequest *r = slot.request;
    r->ahir_Std.io_Command = CMD_WRITE;
    r->ahir_Std.io_Data = slot.buffer;
    r->ahir_Std.io_Length = slot.length;
    r->ahir_Std.io_Offset = 0;
    r->ahir_Type = AHIST_S16S;
    r->ahir_Frequency = gStream.frequency;
    // Volume is taken at the time of sending: a change is heard from the next buffer on, not in
    // those already queued.
    r->ahir_Volume = LONG(gStream.volume);
    r->ahir_Position = 0x8000;
    // A linked request starts when the one it names ends. With no link the sound starts at once.
    r->ahir_Link = Other().queued ? Other().request : nullptr;
    IExec->SendIO(reinterpret_cast<IORequest *>(r));
    slot.queued = 1;
    return 0;
}

// Reads up to one second, less at the track's end: 441000 bytes come as 176400, 176400 and 88200.
// Fewer bytes than asked for is an error, and the caller then leaves the reading position alone.
LONG ReadInto(AudioSlot &slot, ULONG &got) {
    ULONG want = gStream.end_position - gStream.read_position;
    if (want > kBytesPerSecond) want = kBytesPerSecond;
    LONG n = gLib.dos->Read(gStream.track_file, slot.buffer, LONG(want));
    got = n > 0 ? ULONG(n) : 0;
    return got < want ? 5 : 0;
}

// Fills one slot from the file, after carrying out a noted seek. At least one slot must be free:
// if the current one is queued, the other becomes current and is overwritten.
LONG Refill() {
    if (gStream.read_position >= gStream.end_position) return 0;
    bool sendNow = true;
    if (Current().queued) {
        gStream.current = 1 - gStream.current;
        sendNow = false;
    }
    LONG result = 0;
    bool sought = false;
    if (gStream.seek_pending) {
        sought = true;
        gStream.seek_pending = false;
        if (gLib.dos->Seek(gStream.track_file, LONG(gStream.data_start + gStream.pending_seek), OFFSET_BEGINNING) < 0) {
            result = 20;
        } else {
            gStream.read_position = ULONG(gStream.pending_seek);
        }
        gStream.pending_seek = 0;
    }
    AudioSlot &slot = Current();
    ULONG got = 0;
    if (result == 0) {
        result = ReadInto(slot, got);
        if (result == 0) {
            // The start is noted before the position moves on; the time display and the pause
            // depend on it.
            slot.start = gStream.read_position;
            gStream.read_position += got;
            slot.length = got;
        }
    }
    // After a seek into an idle slot the buffer is sent right here. In the other cases sending is
    // left to the caller.
    if (result == 0 && sought && sendNow && slot.length) Send();
    gStream.playing = 1;
    // Means that the file is read to its end, not that it has been heard: up to two buffers may
    // still have to play.
    gStream.at_end = gStream.read_position >= gStream.end_position;
    if (!gStream.at_end) gStream.tail_sent = false;
    UpdateElapsed();
    return result;
}

// A buffer is sent as soon as it holds data, linked to the one playing, so that it follows
// without a gap; only one request is ever waiting behind the playing one.
void SendAhead() {
    if (Current().length && !Current().queued && Other().queued) {
        Send();
        if (gStream.at_end) gStream.tail_sent = true;
    }
}

// The file stores numbers with the high byte first. Putting them together by shifts works in
// either byte order: 00 00 00 12 (hex) gives 18.
ULONG Be32(const UBYTE *p) { return ULONG(p[0]) << 24 | ULONG(p[1]) << 16 | ULONG(p[2]) << 8 | p[3]; }

bool ReadExactly(void *to, LONG n) { return gLib.dos->Read(gStream.track_file, to, n) == n; }

// Skips a chunk's body. The size is unsigned and must end within the file: taken as a
// signed seek, a size of 2^31 or more goes backwards and can land on the same chunk again.
bool SkipChunk(ULONG size) {
    const LONG here = gLib.dos->Seek(gStream.track_file, 0, OFFSET_CURRENT);
    // Added in 64 bits, so a huge size cannot wrap round and pass the test.
    if (here < 0 || UQUAD(ULONG(here)) + size > gStream.file_size) return false;
    return gLib.dos->Seek(gStream.track_file, LONG(ULONG(here) + size), OFFSET_BEGINNING) >= 0;
}

// The header up to the sound data, then the first buffer sent.
LONG StartStream() {
    UBYTE *scratch = static_cast<UBYTE *>(IExec->AllocVec(256, MEMF_SHARED | MEMF_CLEAR));
    if (!scratch) return 20;
    // Its destructor frees the scratch memory at each of the many returns below.
    struct Free {
        UBYTE *p;
        ~Free() { IExec->FreeVec(p); }
    } freeScratch{scratch};
    if (!ReadExactly(scratch, 4) || memcmp(scratch, "FORM", 4) != 0) {
        // Something other than a FORM file is reported as -1, with the file wound back to its
        // beginning.
        gLib.dos->Seek(gStream.track_file, 0, OFFSET_BEGINNING);
        return -1;
    }
    if (!ReadExactly(scratch, 4)) return 5;
    // Chunks are padded to an even length, so 17 counts as 18. The largest value wraps to 0 and is
    // refused together with a true 0.
    const ULONG formSize = (Be32(scratch) + 1) & ~1UL;
    if (formSize == 0) return 5;
    bool unplayable = false, haveComm = false;
    UQUAD sampleData = 0;
    for (;;) {
        if (!ReadExactly(scratch, 4)) return 5;
        // The form type is a bare name with no size after it; the next four bytes already name the
        // first chunk.
        if (!memcmp(scratch, "AIFF", 4) || !memcmp(scratch, "8SVX", 4) || !memcmp(scratch, "WAVE", 4)) continue;
        const bool comm = !memcmp(scratch, "COMM", 4), ssnd = !memcmp(scratch, "SSND", 4);
        if (!ReadExactly(scratch + 4, 4)) return 5;
        const ULONG declared = Be32(scratch + 4);
        if (comm) {
            if (declared == 0 || (declared & 1)) return 5;
            if (declared != 18) {
                unplayable = true;
                if (!SkipChunk(declared)) return 5;
                continue;
            }
            if (!ReadExactly(scratch + 8, 18)) return 5;
            const UBYTE *c = scratch + 8;
            const ULONG channels = ULONG(c[0]) << 8 | c[1], frames = Be32(c + 2);
            // The rate is an 80-bit float with its exponent biased by 16383. For 44100 the
            // exponent is 16398 and the mantissa is 44100 shifted left by 48, so shifting right by
            // 16446 - 16398 = 48 gives the rate back.
            const UWORD exponent = UWORD((c[8] & 0x7F) << 8 | c[9]);
            const UQUAD mantissa = UQUAD(Be32(c + 10)) << 32 | Be32(c + 14);
            // Rates from 1 Hz to 2^31 are taken; others keep the CD's rate.
            if (exponent >= 16383 && exponent <= 16383 + 31) gStream.frequency = ULONG(mantissa >> (16446 - exponent));
            // A CD frame holds 588 samples, and 75 frames make a second. 9261000 samples are 15750
            // frames: 3 minutes, 30 seconds, 0 frames.
            const ULONG cdFrames = frames / 588;
            gStream.length_msf[0] = UWORD(cdFrames / 4500);
            gStream.length_msf[1] = UWORD(cdFrames / 75 % 60);
            gStream.length_msf[2] = UWORD(cdFrames % 75);
            sampleData = UQUAD(channels) * channels * frames;
            haveComm = true;
            continue;
        }
        const ULONG size = (declared + 1) & ~1UL;
        if (size == 0) return 5;
        if (ssnd) {
            const LONG here = gLib.dos->Seek(gStream.track_file, 0, OFFSET_CURRENT);
            if (here < 0 || UQUAD(ULONG(here)) + size > gStream.file_size) return 5;
            // The sound's length comes from COMM, so that chunk must have come first.
            if (!haveComm) return 5;
            // The chunk also holds 8 bytes ahead of the samples and perhaps padding; up to 16
            // bytes beyond the computed sound data are accepted.
            if (sampleData > size || UQUAD(size) > sampleData + 16) return 20;
            if (unplayable) return 5;
            gStream.read_position = 0;
            gStream.end_position = ULONG(sampleData);
            // Reads past the chunk's offset and block size fields, so that the file stands at the
            // first sample.
            if (!ReadExactly(scratch, 8)) return 5;
            const LONG start = gLib.dos->Seek(gStream.track_file, 0, OFFSET_CURRENT);
            if (start < 0) return 5;
            gStream.data_start = ULONG(start);
            break;
        }
        if (!SkipChunk(size)) return 5;
    }
    if (gStream.read_position >= gStream.end_position) return 0;
    ULONG got = 0;
    if (ReadInto(Current(), got) != 0) return 5;
    Current().start = gStream.read_position;
    gStream.read_position += got;
    Current().length = got;
    gStream.at_end = gStream.read_position >= gStream.end_position;
    const LONG sent = Send();
    if (gStream.at_end || sent) {
        gStream.playing = 0;
        gStream.state = AS_NONE;
        return sent;
    }
    gStream.playing = 1;
    gStream.state = AS_PLAYING;
    // The second buffer is read and linked behind the first straight away. From then on the
    // replies keep the pair going.
    Refill();
    SendAhead();
    return 0;
}

// Looks for the DOS name of the drive known by its exec device and unit. Gives 0 with device_name
// set, 1 if nothing matches, or 20 if memory ran out.
LONG FindDosDevice(CONST_STRPTR device, ULONG unit) {
    if (!device || !*device) return 1;
    const ULONG flags = LDF_DEVICES | LDF_READ;
    DosList *dl = gLib.dos->LockDosList(flags);
    if (!dl) return 1;
    LONG result = 1;
    while ((dl = gLib.dos->NextDosEntry(dl, LDF_DEVICES)) && result) {
        // A DOS list name has its length in the first byte and need not be terminated, hence the
        // limited %.*s: length 3 and CD0 become "CD0:".
        const char *b = static_cast<const char *>(BADDR(dl->dol_Name));
        if (!b) continue;
        char name[260];
        snprintf(name, sizeof name, "%.*s:", int(UBYTE(b[0])), b + 1);
        FileSystemData *fsd = gLib.dos->GetDiskFileSystemData(name);
        if (!fsd) continue;
        if (fsd->fsd_DeviceName && strcmp(fsd->fsd_DeviceName, device) == 0 && fsd->fsd_DeviceUnit == unit) {
            gStream.device_name = CopyText(name, 0);
            result = gStream.device_name ? 0 : 20;
        }
        gLib.dos->FreeDiskFileSystemData(fsd);
    }
    gLib.dos->UnLockDosList(flags);
    return result;
}

} // namespace

// Returns at the first step that fails and leaves what it has obtained in gStream, where
// discplayer_ahi_close finds and frees it. Do not call it on an open stream, since the reset would
// lose the old pointers.
LONG discplayer_ahi_open(CONST_STRPTR dosdev, CONST_STRPTR device, ULONG unit) {
    gStream = AudioStream{};
    gStream.state = AS_NONE;
    gStream.frequency = 44100;
    gStream.volume = 0xFFFF;
    if (dosdev) {
        const size_t n = strlen(dosdev);
        if (n == 0) return 20;
        gStream.device_name = CopyText(dosdev, 1);
        if (!gStream.device_name) return 20;
        // Uses the extra byte of the copy: "CD0" becomes "CD0:", and the zero after it still ends
        // the text.
        if (dosdev[n - 1] != ':') gStream.device_name[n] = ':';
    } else if (LONG r = FindDosDevice(device, unit)) {
        return r;
    }
    gStream.reply_port = IExec->CreateMsgPort();
    if (!gStream.reply_port) return 20;
    gStream.signal_mask = 1UL << gStream.reply_port->mp_SigBit;
    auto *first = reinterpret_cast<AHIRequest *>(IExec->CreateIORequest(gStream.reply_port, sizeof(AHIRequest)));
    if (!first) return 20;
    gStream.slots[0].request = first;
    if (IExec->OpenDevice(AHINAME, 0, reinterpret_cast<IORequest *>(first), 0) != 0) return 20;
    gStream.device_open = 1;
    // The device is opened once. A copy of the opened request shares its device, unit and reply
    // port, and two requests allow one buffer to wait while another plays. Being plain memory, the
    // copy is later freed with FreeVec.
    auto *second = static_cast<AHIRequest *>(IExec->AllocVec(sizeof(AHIRequest), MEMF_SHARED | MEMF_CLEAR));
    if (!second) return 20;
    memcpy(second, first, sizeof(AHIRequest));
    gStream.slots[1].request = second;
    for (AudioSlot &slot : gStream.slots) {
        slot.buffer = static_cast<UBYTE *>(IExec->AllocVec(kBytesPerSecond, MEMF_SHARED | MEMF_CLEAR));
        if (!slot.buffer) return 20;
    }
    gStream.current = 0;
    return 0;
}

void discplayer_ahi_close() {
    if (gStream.device_open) {
        // The device must have given both requests back before it is closed, and the requests must
        // go before the port they reply to.
        StopRequests();
        IExec->CloseDevice(reinterpret_cast<IORequest *>(gStream.slots[0].request));
    }
    if (gStream.slots[0].request) IExec->DeleteIORequest(reinterpret_cast<IORequest *>(gStream.slots[0].request));
    IExec->FreeVec(gStream.slots[1].request);
    if (gStream.reply_port) IExec->DeleteMsgPort(gStream.reply_port);
    for (AudioSlot &slot : gStream.slots) IExec->FreeVec(slot.buffer);
    FreeText(gStream.device_name);
    CloseTrackFile();
    gStream = AudioStream{};
}

// Takes the track's times from the table of contents, where bytes 5, 6 and 7 of an entry are
// minute, second and frame. Returns 1 on success and 0 if an entry is not there.
LONG discplayer_set_track_times(LONG index) {
    gStream.elapsed_minutes = gStream.elapsed_seconds = gStream.elapsed_total = 0;
    const UBYTE *d = discplayer_toc_entry(index), *next = discplayer_toc_entry(index + 1);
    const LONG last = discplayer_toc_last_index();
    if (!d || !next || index > last) return 0;
    auto frames = [](const UBYTE *e) { return (ULONG(e[5]) * 60 + e[6]) * 75 + e[7]; };
    gStream.start_msf[0] = d[5];
    gStream.start_msf[1] = d[6];
    gStream.start_msf[2] = d[7];
    // A track ends where the next entry starts. From 0:02:00 (150 frames) to 3:32:00 (15900) is
    // 15750 frames, or 3:30:00. Entries out of order give 0 and not a huge unsigned number.
    const ULONG length = frames(next) > frames(d) ? frames(next) - frames(d) : 0;
    gStream.length_msf[0] = UWORD(length / 4500);
    gStream.length_msf[1] = UWORD(length % 4500 / 75);
    gStream.length_msf[2] = UWORD(length % 75);
    const UBYTE *leadOut = discplayer_toc_entry(last + 1);
    // 0xAA is the track number by which a CD's table of contents marks the lead-out.
    if (leadOut[2] != 0xAA) return 0;
    gStream.leadout_msf[0] = leadOut[5];
    gStream.leadout_msf[1] = leadOut[6];
    gStream.leadout_msf[2] = leadOut[7];
    return 1;
}

// Opens and starts a track, counted from 0, ending whatever was playing. Returns 0 or an error
// code, which handle_reply passes on to the event loop.
LONG discplayer_ahi_play_track(LONG index) {
    if (!gStream.device_name) return 20;
    if (gStream.playing) {
        StopRequests();
        gStream.current = 0;
    }
    CloseTrackFile();
    char name[300];
    // The file names count from 1 with two digits, so index 0 on "CD0:" opens "CD0:Track01".
    snprintf(name, sizeof name, "%sTrack%02ld", gStream.device_name, long(index + 1));
    gStream.track_file_name = CopyText(name, 0);
    gStream.elapsed_minutes = gStream.elapsed_seconds = gStream.elapsed_total = 0;
    if (!discplayer_toc_entry(index)) return 5;
    if (!discplayer_set_track_times(index)) return 5;
    gStream.track_file = gLib.dos->Open(name, MODE_OLDFILE);
    if (!gStream.track_file) return 5;
    const QUAD size = gLib.dos->GetFileSize(gStream.track_file);
    // The stream's positions are 32-bit: a track file must stay below 2 GB.
    if (size <= 0 || size > 0x7FFFFFFF) return 5;
    gStream.file_size = UQUAD(size);
    gStream.track = UWORD(index + 1);
    // A seek noted for the previous track must not be applied to this one.
    gStream.seek_pending = false;
    gStream.tail_sent = false;
    gStream.pending_seek = 0;
    return StartStream();
}

// Run by the event loop when the reply port signals. It collects finished buffers and then either
// reads and sends the next one or, at the track's end, chooses what follows. A result other than 0
// makes the loop end.
LONG discplayer_ahi_handle_reply() {
    CollectReplies();
    UpdateElapsed();
    if (!gStream.playing) return 0;
    if (gStream.at_end) {
        // The buffer read last holds the track's end: it plays before the track is done.
        if (!gStream.tail_sent && Current().length && !Current().queued) {
            gStream.tail_sent = true;
            return Send();
        }
        // The track is done only when both buffers have come back; closing it earlier would cut
        // off its last second or two.
        if (Current().queued || Other().queued) return 0;
        gStream.playing = 0;
        CloseTrackFile();
        LONG result = 0;
        const LONG index = gStream.track - 1;
        if (gStream.repeat && gStream.play_mode == MODE_TRACK) {
            result = discplayer_ahi_play_track(index);
        } else if (gStream.play_mode == MODE_CONTINUE) {
            // With first track 1 and last index 11, the sum is 12: track 11 goes on to the next,
            // while track 12 completes the disc.
            if (discplayer_toc_first_track() + discplayer_toc_last_index() > LONG(gStream.track))
                result = discplayer_ahi_play_track(index + 1);
            else
                gStream.state = AS_COMPLETED;
        } else if (gStream.play_mode == MODE_PROGRAM) {
            if (gStream.list) {
                if (PlayEntry *next = discplayer_list_next(gStream.list)) {
                    result = discplayer_ahi_play_track(next->track);
                    if (result) gStream.state = AS_ERROR;
                } else {
                    discplayer_ahi_stop();
                }
            } else {
                gStream.state = AS_COMPLETED;
            }
        } else {
            // Track mode without repeat ends here; the player learns of it from the status that
            // discplayer_ahi_position gives.
            gStream.state = AS_COMPLETED;
        }
        if (result) gStream.playing = 0;
        return result;
    }
    LONG result = 0;
    if (!Current().queued && !Other().queued) {
        // Both came back: what was read ahead starts the stream again.
        if (gStream.seek_pending) Current().length = 0;
        // With a seek noted, the line above has emptied the slot, as its data lies before the
        // jump; Refill then reads from the new place.
        result = Current().length ? Send() : 0;
    }
    // The usual case: one buffer has come back while the current one plays. Refill turns to the
    // free slot and reads a second into it, and SendAhead links it behind the playing one.
    if (result == 0 && (Current().queued != 0) + (Other().queued != 0) < 2) {
        result = Refill();
        if (result == 0) SendAhead();
        // With both slots idle there is nothing to link to, so SendAhead did nothing and the fresh
        // buffer is started here.
        if (result == 0 && !Current().queued && !Other().queued && Current().length) result = Send();
    }
    if (result) gStream.playing = 0;
    return result;
}

// A toggle: pauses a playing stream and resumes a paused one; in other states it does nothing.
// Resuming begins at the start of the interrupted buffer, so up to a second is heard again.
LONG discplayer_ahi_pause() {
    if (gStream.state == AS_PLAYING) {
        // The beginning of the buffer that was playing: the earlier of the two held.
        ULONG from = gStream.read_position;
        for (const AudioSlot &slot : gStream.slots)
            if (slot.length && slot.start < from) from = slot.start;
        // Worked out before StopRequests, which clears the slots' starts and lengths.
        gStream.resume_position = from;
        gStream.playing = 0;
        StopRequests();
        gStream.state = AS_PAUSED;
        return 0;
    }
    if (gStream.state != AS_PAUSED) return 0;
    if (!gStream.track_file) return 0;
    gStream.read_position = gStream.resume_position;
    gStream.state = AS_PLAYING;
    // The end may have been read before the pause; it now lies ahead again, and Refill sets the
    // flag anew when it gets there.
    gStream.at_end = false;
    gStream.tail_sent = false;
    if (gLib.dos->Seek(gStream.track_file, LONG(gStream.data_start + gStream.resume_position), OFFSET_BEGINNING) < 0)
        return 20;
    // The slots are empty after the pause, so this fills the current one without sending it. It is
    // sent next, and the last Refill reads the following second into the other slot, for
    // handle_reply to send.
    if (LONG r = Refill()) return r;
    if (!Current().length) return 20;
    if (LONG r = Send()) return r;
    return Refill();
}

LONG discplayer_ahi_stop() {
    StopRequests();
    CloseTrackFile();
    gStream.state = AS_ERROR;
    return 0;
}

// Only notes the target: second 10 is byte 1764000. The jump happens when a slot is next filled,
// so buffers already sent are still heard first. A target beyond the file returns 5.
LONG discplayer_ahi_seek(ULONG seconds) {
    if (gStream.state != AS_PLAYING) return 0;
    const UQUAD target = UQUAD(seconds) * kBytesPerSecond;
    if (gStream.data_start + target >= gStream.file_size) return 5;
    gStream.pending_seek = target;
    gStream.seek_pending = true;
    // Shows the new time straight away; the next reply replaces it with the time worked out from
    // the buffers.
    gStream.elapsed_minutes = UWORD(seconds / 60);
    gStream.elapsed_seconds = UWORD(seconds % 60);
    return 0;
}

// Gives the stream's place in the same form as the drive's. The disc time adds the track's start:
// 3:32 plus 1:45 makes 77 seconds, so 17 with one minute carried, which is 5:17.
LONG discplayer_ahi_position(CdPosition *p) {
    p->audio_status = UBYTE(gStream.state);
    p->track = UBYTE(gStream.track);
    p->rel_address[1] = UBYTE(gStream.elapsed_minutes);
    p->rel_address[2] = UBYTE(gStream.elapsed_seconds);
    p->rel_address[3] = 0;
    const ULONG seconds = ULONG(gStream.start_msf[1]) + gStream.elapsed_seconds;
    p->abs_address[1] = UBYTE(gStream.start_msf[0] + gStream.elapsed_minutes + seconds / 60);
    p->abs_address[2] = UBYTE(seconds % 60);
    p->abs_address[3] = 0;
    return 0;
}

void discplayer_ahi_set_volume(ULONG volume) {
    // The player's 0 to 255 becomes 0 to 65280 in steps of 256, and dividing by 256 gives the same
    // number back. Larger values are ignored.
    if (volume <= 255) gStream.volume = volume * 256;
}

ULONG discplayer_ahi_get_volume() {
    const ULONG v = gStream.volume / 256;
    return v > 255 ? 255 : v;
}

bool discplayer_ahi_is_playing() { return gStream.playing != 0; }
ULONG discplayer_ahi_signal_mask() { return gStream.signal_mask; }

// Stores what handle_reply consults at the end of a track. The list is borrowed and is not freed
// here.
void discplayer_ahi_set_follow(ULONG playMode, bool repeat, PlayList *list) {
    gStream.play_mode = playMode;
    gStream.repeat = repeat;
    gStream.list = list;
}
