// The audio system's "AUDIO:" device: a WAV or AIFF file of 16-bit samples written to it
// is played through ahi.device unit 0 when it is closed, and the close is answered once
// the sound has played, so a writer paces itself by its closes. The name after the colon
// holds the options: "VOLUME/n", n of 64 (64 by default). Several files may be open and
// playing at once; each plays on a voice of its own. Nothing can be read from it.
#include "sound_file.h"
#include <devices/ahi.h>
#include <dos/dosextens.h>
#include <tavro/program.h>
#include <proto/exec.h>
#include <cctype>
#include <cstring>
#include <list>
#include <string>

namespace {

constexpr ULONG kMaxFileBytes = 64UL << 20; // a sound file that stays in memory
constexpr LONG kFullVolume = 64;

// One open file: what was written to it and, once it is closed, its sound playing.
struct AudioFile {
    UBYTE *bytes = nullptr;
    ULONG size = 0, capacity = 0;
    LONG volume = kFullVolume;
    bool failed = false;            // a write did not fit: the close fails
    DosPacket *closing = nullptr;   // the end packet, answered when the sound has played
    AHIRequest *request = nullptr;
    bool deviceOpen = false;
};

std::list<AudioFile> gFiles;
MsgPort *gPackets = nullptr, *gSounds = nullptr;

void Log(const std::string &text) { IExec->DebugPrintF("AUDIO: %s\n", text.c_str()); }

// "VOLUME/16", any letter case; an empty name takes the defaults.
bool ParseOptions(const std::string &options, LONG &volume, LONG &error) {
    size_t at = 0;
    while (at < options.size()) {
        size_t slash = options.find('/', at);
        std::string key = options.substr(at, slash == std::string::npos ? std::string::npos : slash - at);
        for (char &c : key) c = char(toupper(UBYTE(c)));
        if (key.empty()) return error = ERROR_OBJECT_NOT_FOUND, false;
        if (key != "VOLUME" || slash == std::string::npos) return error = ERROR_OBJECT_NOT_FOUND, false;
        size_t end = options.find('/', slash + 1);
        std::string value = options.substr(slash + 1, end == std::string::npos ? std::string::npos : end - slash - 1);
        if (value.empty() || value.size() > 3 || value.find_first_not_of("0123456789") != std::string::npos)
            return error = ERROR_BAD_NUMBER, false;
        volume = LONG(std::stol(value));
        if (volume > kFullVolume) return error = ERROR_BAD_NUMBER, false;
        at = end == std::string::npos ? options.size() : end + 1;
    }
    return true;
}

std::string NameOf(const DosPacket *p) {
    auto *b = static_cast<const char *>(BADDR(p->dp_Arg3));
    if (!b) return "";
    if (p->dp_Arg5 == p->dp_Arg3) return std::string(b + 1);
    return std::string(b + 1, UBYTE(b[0]));
}

bool Append(AudioFile &f, const UBYTE *data, ULONG length) {
    if (length > kMaxFileBytes - f.size) return false;
    if (f.size + length > f.capacity) {
        ULONG capacity = f.capacity ? f.capacity : 4096;
        while (capacity < f.size + length) capacity = capacity > kMaxFileBytes / 2 ? kMaxFileBytes : capacity * 2;
        auto *bigger = static_cast<UBYTE *>(IExec->AllocVec(capacity, MEMF_SHARED));
        if (!bigger) return false;
        if (f.size) memcpy(bigger, f.bytes, f.size);
        IExec->FreeVec(f.bytes);
        f.bytes = bigger;
        f.capacity = capacity;
    }
    memcpy(f.bytes + f.size, data, length);
    f.size += length;
    return true;
}

void Free(std::list<AudioFile>::iterator it) {
    if (it->request) {
        if (it->deviceOpen) IExec->CloseDevice(reinterpret_cast<IORequest *>(it->request));
        IExec->DeleteIORequest(reinterpret_cast<IORequest *>(it->request));
    }
    IExec->FreeVec(it->bytes);
    gFiles.erase(it);
}

void Answer(DosPacket *p, LONG res1, LONG res2) {
    p->dp_Res1 = res1;
    p->dp_Res2 = res2;
    IExec->ReplyMsg(p->dp_Link);
}

// The closed file's sound starts; false (with the reason logged) when it cannot play.
bool StartSound(AudioFile &f) {
    tavro::ahi::SoundFile sound;
    if (f.failed) return Log("a write did not fit"), false;
    if (const char *why = tavro::ahi::ReadSoundHeader(f.bytes, f.size, sound)) return Log(why), false;
    UBYTE *samples = f.bytes + sound.dataStart;
    if (sound.littleEndian)
        for (UQUAD i = 0; i + 1 < sound.dataBytes; i += 2) std::swap(samples[i], samples[i + 1]);
    f.request = reinterpret_cast<AHIRequest *>(IExec->CreateIORequest(gSounds, sizeof(AHIRequest)));
    if (!f.request) return Log("no memory for a request"), false;
    if (BYTE error = IExec->OpenDevice(AHINAME, 0, reinterpret_cast<IORequest *>(f.request), 0))
        return Log("ahi.device unit 0 does not open (error " + std::to_string(error) + ")"), false;
    f.deviceOpen = true;
    AHIRequest *r = f.request;
    r->ahir_Std.io_Command = CMD_WRITE;
    r->ahir_Std.io_Data = samples;
    r->ahir_Std.io_Length = ULONG(sound.dataBytes);
    r->ahir_Std.io_Offset = 0;
    r->ahir_Type = sound.channels == 2 ? AHIST_S16S : AHIST_M16S;
    r->ahir_Frequency = sound.frequency;
    r->ahir_Volume = LONG((ULONG(f.volume) << 16) / kFullVolume);
    r->ahir_Position = 0x8000;
    r->ahir_Link = nullptr;
    IExec->SendIO(reinterpret_cast<IORequest *>(r));
    return true;
}

void Packet(DosPacket *p, bool &running) {
    auto *fh = static_cast<FileHandle *>(BADDR(p->dp_Arg1));
    switch (p->dp_Type) {
    case ACTION_FINDOUTPUT:
    case ACTION_FINDUPDATE: {
        std::string name = NameOf(p);
        size_t colon = name.find(':');
        LONG volume = kFullVolume, error = 0;
        if (!ParseOptions(colon == std::string::npos ? name : name.substr(colon + 1), volume, error))
            return Answer(p, DOSFALSE, error);
        gFiles.emplace_back();
        gFiles.back().volume = volume;
        fh->fh_Arg1 = LONG(reinterpret_cast<intptr_t>(&gFiles.back()));
        return Answer(p, DOSTRUE, 0);
    }
    case ACTION_FINDINPUT: return Answer(p, DOSFALSE, ERROR_READ_PROTECTED);
    case ACTION_READ: return Answer(p, -1, ERROR_READ_PROTECTED);
    case ACTION_WRITE: {
        auto *f = reinterpret_cast<AudioFile *>(p->dp_Arg1);
        if (p->dp_Arg3 < 0) return Answer(p, -1, ERROR_BAD_NUMBER);
        if (!Append(*f, reinterpret_cast<const UBYTE *>(p->dp_Arg2), ULONG(p->dp_Arg3))) {
            f->failed = true;
            return Answer(p, -1, ERROR_DISK_FULL);
        }
        return Answer(p, p->dp_Arg3, 0);
    }
    case ACTION_END: {
        auto *f = reinterpret_cast<AudioFile *>(p->dp_Arg1);
        auto it = gFiles.begin();
        while (it != gFiles.end() && &*it != f) ++it;
        if (it == gFiles.end()) return Answer(p, DOSFALSE, ERROR_OBJECT_WRONG_TYPE);
        if (!StartSound(*it)) {
            Free(it);
            return Answer(p, DOSFALSE, ERROR_OBJECT_WRONG_TYPE);
        }
        it->closing = p;
        return;
    }
    case ACTION_DIE: running = false; return Answer(p, DOSTRUE, 0);
    default: return Answer(p, DOSFALSE, ERROR_ACTION_NOT_KNOWN);
    }
}

// A sound has played: its close is answered.
void Played(AHIRequest *r) {
    for (auto it = gFiles.begin(); it != gFiles.end(); ++it) {
        if (it->request != r) continue;
        DosPacket *p = it->closing;
        const BYTE error = r->ahir_Std.io_Error;
        if (error) Log("the sound was not played (error " + std::to_string(error) + ")");
        Free(it);
        if (p) Answer(p, error ? DOSFALSE : DOSTRUE, error ? ERROR_OBJECT_WRONG_TYPE : 0);
        return;
    }
}

LONG Handler(STRPTR, LONG) {
    auto *me = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    IExec->WaitPort(&me->pr_MsgPort);
    Message *m = IExec->GetMsg(&me->pr_MsgPort);
    auto *start = reinterpret_cast<DosPacket *>(m->mn_Node.ln_Name);
    auto *node = static_cast<DeviceNode *>(BADDR(start->dp_Arg3));
    gPackets = IExec->CreateMsgPort();
    gSounds = IExec->CreateMsgPort();
    const bool ready = gPackets && gSounds;
    if (ready) node->dn_Task = gPackets;
    start->dp_Res1 = ready ? DOSTRUE : DOSFALSE;
    start->dp_Res2 = ready ? 0 : ERROR_NO_FREE_STORE;
    IExec->ReplyMsg(m);
    for (bool running = ready; ready;) {
        if (!running) {
            // Ending: files never closed go, the sounds still playing are stopped (their
            // closes are answered as they come back).
            for (auto it = gFiles.begin(); it != gFiles.end();) {
                auto next = std::next(it);
                if (!it->closing) Free(it);
                else IExec->AbortIO(reinterpret_cast<IORequest *>(it->request));
                it = next;
            }
            if (gFiles.empty()) break;
        }
        IExec->Wait(1UL << gPackets->mp_SigBit | 1UL << gSounds->mp_SigBit);
        while (Message *msg = IExec->GetMsg(gPackets)) Packet(reinterpret_cast<DosPacket *>(msg->mn_Node.ln_Name), running);
        while (Message *msg = IExec->GetMsg(gSounds)) Played(reinterpret_cast<AHIRequest *>(msg));
    }
    node->dn_Task = nullptr;
    if (gPackets) IExec->DeleteMsgPort(gPackets);
    if (gSounds) IExec->DeleteMsgPort(gSounds);
    return 0;
}

} // namespace

TAVRO_PROGRAM(Handler)
