// discplayer in a booted system: started from the shell against a CD drive model behind
// lsi8xxscsi.device or sii0680ata.device, holding an audio disc made of sox's tracks.
// It is worked through the input path (clicks and keys); the display is read back as
// pixels and compared with the text the model's play position gives; the CD database is
// a python3 server on 127.0.0.1 and the disc id is checked against Debian's cd-discid;
// digital playback comes out of the audio system's stand-in into the audio chip model.
#include "sound_samples.h"
#include <hw_fixture.h>
#include <cdfs/cd_audio_volume.h>
#include <devices/inputevent.h>
#include <devices/rawkeycodes.h>
#include <dos/dostags.h>
#include <intuition/intuitionbase.h>
#include <libraries/gadtools.h>
#include <lsi53c8xx/lsi53c8xx_chip.h>
#include <machine/machine_description.h>
#include <ata/atapi_drive.h>
#include <sii0680/sii0680_card.h>
#include <smiaudio/smiaudio_chip.h>
#include <proto/dos.h>
#include <interfaces/gadtools.h>
#include <interfaces/icon.h>
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <desktop/startup.h>
#include <interfaces/graphics.h>
#include <interfaces/intuition.h>
#include <tavro/dos_host.h>
#include <tavro/input_driver.h>
#include <tavro/intuition_host.h>
#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace {

using namespace tavro::hw;
using tavro::testing::InstallModule;
using tavro::testing::OpenedLibrary;

std::string Host(const std::string &command) {
    std::string out;
    FILE *pipe = popen(command.c_str(), "r");
    if (!pipe) return "popen failed";
    char buf[4096];
    for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) out.append(buf, n);
    pclose(pipe);
    return out;
}
std::string HostFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}
bool HostExists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// The disc of the tests: three tracks of sox's tones (their lengths in CD frames).
std::shared_ptr<AudioDisc> SoxDisc(std::initializer_list<const char *> files) {
    auto disc = std::make_shared<AudioDisc>();
    for (const char *f : files) {
        std::string why;
        EXPECT_TRUE(disc->AddAudioFile(std::string(SOUNDS_DIR) + "/" + f, why)) << why;
    }
    return disc;
}

// A disc of silent tracks: the first `first` CD frames long, each other one `rest`.
std::shared_ptr<AudioDisc> SilentDisc(size_t tracks, ULONG first, ULONG rest) {
    auto disc = std::make_shared<AudioDisc>();
    for (size_t i = 0; i < tracks; i++)
        disc->AddAudio(std::vector<UBYTE>((i ? rest : first) * AudioDisc::kBytesPerFrame, 0));
    return disc;
}

// Debian's cd-discid line for the disc ("id tracks offsets... seconds"), its drive the
// preloaded stand-in that hands it the disc's table of contents.
std::string CdDiscId(const AudioDisc &disc) {
    std::string toc = std::to_string(disc.firstTrack) + " " + std::to_string(disc.firstTrack + disc.tracks.size() - 1);
    for (size_t i = 0; i <= disc.tracks.size(); i++) toc += " " + std::to_string(disc.TrackStart(i));
    return Host("TAVRO_CD_DEVICE=/dev/tavro-cd TAVRO_TOC='" + toc + "' LD_PRELOAD=" CDTOC_SHIM " cd-discid /dev/tavro-cd");
}

// The request line of the query for the disc of cd-discid's line, with the tests' greeting.
std::string QueryRequest(const std::string &discid) {
    std::string query = discid.substr(0, discid.size() - 1);
    for (char &c : query)
        if (c == ' ') c = '+';
    return "GET /~cddb/cddb.cgi?cmd=cddb+query+" + query + "&hello=tester+tavrohost+discplayer+53.10&proto=4 HTTP/1.0";
}

// The minute, second text of a number of seconds, as the display writes it.
std::string Mmss(ULONG seconds) {
    char t[16];
    snprintf(t, sizeof t, "%02lu:%02lu", (unsigned long)(seconds / 60), (unsigned long)(seconds % 60));
    return t;
}

// A CDDB server of python3's http.server on 127.0.0.1, answering in one of its modes.
class CddbServer {
public:
    CddbServer(const std::string &folder, const std::string &mode) : folder_(folder) {
        const std::string record = folder + "/record.txt";
        std::ofstream(record) << "# xmcd\nDTITLE=Someone / Something\nEXTD=Made for the tests\\nby sox\n"
                                 "TTITLE0=First tone\nTTITLE1=Second\nTTITLE1= tone\nTTITLE2=Third tone\n"
                                 "EXTT1=the middle one\nPLAYORDER=\n";
        unlink((folder + "/port").c_str());
        unlink((folder + "/requests").c_str());
        pid_ = Host("python3 " CDDB_SERVER " " + folder + "/port " + folder + "/requests " + mode + " " + record +
                    " >/dev/null 2>&1 & echo $!");
        for (int i = 0; i < 200 && !HostExists(folder + "/port"); i++) Host("sleep 0.05");
        port = atoi(HostFile(folder + "/port").c_str());
    }
    ~CddbServer() {
        if (!pid_.empty()) Host("kill " + pid_ + " 2>/dev/null");
    }
    std::vector<std::string> Requests() const {
        std::vector<std::string> lines;
        std::istringstream in(HostFile(folder_ + "/requests"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    int port = 0;

private:
    std::string folder_, pid_;
};

class Player : public tavro::testing::HardwareTest {
protected:
    static void SetUpTestSuite() {
        InstallModule(DISCPLAYER_FILE, "C/discplayer");
        InstallModule(LSI8XXSCSI_FILE, "Devs/lsi8xxscsi.device");
        InstallModule(SII0680ATA_FILE, "Devs/sii0680ata.device");
        InstallModule(NONVOLATILE_FILE, "Libs/nonvolatile.library");
        InstallModule(ICON_LIBRARY_FILE, "Libs/icon.library");
        InstallModule(BSDSOCKET_LIBRARY_FILE, "Libs/bsdsocket.library");
        InstallModule(SMIAUDIO_FILE, "Devs/AHI/smiaudio.audio");
        InstallModule(AHI_DEVICE_FILE, "Devs/ahi.device");
        InstallModule(MODES_FILE, "Devs/AudioModes/SMIAUDIO");
    }
    void SetUp() override {
        HardwareTest::SetUp();
        // The drivers and the libraries they open keep their records for the life of the system.
        allowLeaks_ = true;
        tavro::DebugCapture(true);
        dos_ = std::make_unique<OpenedLibrary<DOSIFace>>("dos.library", 36);
        IDOS = dos_->iface;
        intuition_ = std::make_unique<OpenedLibrary<IntuitionIFace>>("intuition.library", 37);
        graphics_ = std::make_unique<OpenedLibrary<GfxIFace>>("graphics.library", 37);
        gadtools_ = std::make_unique<OpenedLibrary<GadToolsIFace>>("gadtools.library", 39);
        root_ = tavro::testing::TreeRoot();
    }
    void TearDown() override {
        Quit();
        if (startupReply_) {
            IExec->DeleteMsgPort(startupReply_);
            IDOS->UnLock(startupLock_);
        }
        tavro::DebugCapture(false);
        gadtools_.reset();
        graphics_.reset();
        intuition_.reset();
        IDOS = nullptr;
        dos_.reset();
        HardwareTest::TearDown();
    }

    // A SCSI host adapter with a CD drive at ID 2 holding the disc (unit 2).
    ScsiTarget &ScsiDrive(std::shared_ptr<AudioDisc> disc) {
        adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0}, Lsi53c8xx::Options{0x000F, 0x26});
        EXPECT_NE(adapter_->Pci(), nullptr);
        ScsiBusTarget *target = adapter_->Attach(2, Lsi53c8xx::CdDrive());
        target->Target().InsertAudioDisc(disc);
        return target->Target();
    }
    // An ATA card with an ATAPI CD drive as channel 0's master (unit 0).
    ScsiTarget &AtapiDriveWith(std::shared_ptr<AudioDisc> disc) {
        card_ = std::make_unique<Sii0680Card>("sii0680", Sii0680Card::Placement{0, 4, 0, 0});
        EXPECT_NE(card_->Pci(), nullptr);
        DriveDescription d;
        d.model = "TAVRO CD";
        auto drive = std::make_unique<AtapiDrive>(d);
        AtapiDrive *held = drive.get();
        card_->Attach(0, 0, std::move(drive));
        held->Target().InsertAudioDisc(disc);
        return held->Target();
    }

    // Started from the shell in the background, as a user starts it; its window.
    Window *Start(const std::string &args) {
        BPTR out = IDOS->Open("T:discplayer.out", MODE_NEWFILE);
        EXPECT_EQ(IDOS->SystemTags(("discplayer " + args).c_str(), SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, out,
                                   NP_StackSize, 65536, TAG_DONE),
                  0);
        return AwaitWindow();
    }
    Window *AwaitWindow() {
        Window *w = nullptr;
        for (int i = 0; i < 400 && !(w = PlayerWindowNow()); i++) IDOS->Delay(1);
        EXPECT_NE(w, nullptr) << tavro::testing::ReadDosFile("T:discplayer.out") << tavro::DebugTake();
        if (w) {
            tavro::driver::Settle();
            Run(400000); // the first polls read the disc
        }
        window_ = w;
        return w;
    }
    // Esc ends the program; its window goes.
    void Quit() {
        if (!window_ || !PlayerWindowNow()) return;
        tavro::driver::ActivateWindow(window_);
        tavro::driver::TypeKey(RAWKEY_ESC);
        for (int i = 0; i < 300 && PlayerWindowNow(); i++) IDOS->Delay(1);
        EXPECT_EQ(PlayerWindowNow(), nullptr) << "Esc ends the player";
        window_ = nullptr;
    }
    Window *PlayerWindowNow() {
        auto *ib = reinterpret_cast<IntuitionBase *>(intuition_->base);
        for (Screen *s = ib->FirstScreen; s; s = s->NextScreen)
            for (Window *w = s->FirstWindow; w; w = w->NextWindow)
                if (w->Title && std::string(reinterpret_cast<const char *>(w->Title)).rfind("discplayer", 0) == 0)
                    return w;
        return nullptr;
    }
    // Time passes; the player polls the drive every fifth of a second.
    static void Run(ULONG micros) { tavro::driver::Pause(micros); }

    // The gadget of an ID: a kind made of several gadgets has its main one last.
    Gadget *GadgetOf(UWORD id) {
        Gadget *found = nullptr;
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget)
            if (g->GadgetID == id && !(g->GadgetType & GTYP_SYSGADGET)) found = g;
        return found;
    }
    void Click(UWORD id) {
        Gadget *g = GadgetOf(id);
        ASSERT_NE(g, nullptr) << "gadget " << id;
        tavro::driver::ClickAt(window_, WORD(g->LeftEdge + g->Width / 2), WORD(g->TopEdge + g->Height / 2));
        Run(kCommandTime);
    }
    // A key that works a picture button shows it pressed for a tenth of a second, and as
    // long again released.
    void Key(UWORD code, UWORD qualifiers = 0) {
        tavro::driver::TypeKey(code, qualifiers);
        Run(kCommandTime + 300000);
    }
    // The drive's commands take their time on the bus: a command is done after this.
    static constexpr ULONG kCommandTime = 250000;
    bool Disabled(UWORD id) { return GadgetOf(id) && (GadgetOf(id)->Flags & GFLG_DISABLED); }
    bool Selected(UWORD id) { return GadgetOf(id) && (GadgetOf(id)->Flags & GFLG_SELECTED); }

    // The message list's lines, oldest first.
    std::vector<std::string> Messages() {
        std::vector<std::string> lines;
        Gadget *g = GadgetOf(10);
        if (!g) return lines;
        List *labels = nullptr;
        TagItem get[] = {{GTLV_Labels, ULONG(uintptr_t(&labels))}, {TAG_DONE, 0}};
        gadtools_->iface->GT_GetGadgetAttrsA(g, window_, nullptr, get);
        for (Node *n = labels ? labels->lh_Head : nullptr; n && n->ln_Succ; n = n->ln_Succ)
            lines.push_back(n->ln_Name ? n->ln_Name : "");
        return lines;
    }
    bool Logged(const std::string &text) {
        for (const std::string &line : Messages())
            if (line == text) return true;
        return false;
    }
    // A look-up waits on the network, in real time: until the log has a line after the
    // one naming the server.
    void AwaitLookup() {
        for (int i = 0; i < 400; i++) {
            std::vector<std::string> lines = Messages();
            size_t at = lines.size();
            for (size_t k = 0; k < lines.size(); k++)
                if (lines[k].rfind("Looking up ", 0) == 0) at = k;
            if (at + 1 < lines.size()) break;
            Host("sleep 0.05");
            Run(50000);
        }
        Run(400000);
    }
    std::string AllMessages() {
        std::string all;
        for (const std::string &line : Messages()) all += line + "\n";
        return all;
    }

    // Whether display line `line` shows exactly `text`: the text drawn here in the window's
    // font and pens is found in the display's row, with only background around it.
    bool Shows(int line, const std::string &text) {
        Window *w = window_;
        RastPort *rp = w->RPort;
        Screen *s = w->WScreen;
        DrawInfo *dri = intuition_->iface->GetScreenDrawInfo(s);
        TextFont *font = graphics_->iface->OpenFont(s->Font);
        const UWORD textPen = dri->dri_Pens[TEXTPEN], background = dri->dri_Pens[BACKGROUNDPEN];
        const WORD F = WORD(font->tf_YSize);
        const WORD top = WORD(s->WBorTop + s->Font->ta_YSize + 5 + 6 + line * (F + 1));
        // The expected text, drawn into a bitmap of its own.
        RastPort ref;
        graphics_->iface->InitRastPort(&ref);
        graphics_->iface->SetFont(&ref, font);
        const WORD width = text.empty() ? 0 : graphics_->iface->TextLength(&ref, text.c_str(), UWORD(text.size()));
        BitMap *bm = graphics_->iface->AllocBitMap(ULONG(width + 1), ULONG(F), 8, BMF_CLEAR, nullptr);
        ref.BitMap = bm;
        graphics_->iface->SetPensAndMode(&ref, textPen, background, JAM2);
        graphics_->iface->Move(&ref, 0, font->tf_Baseline);
        if (width) graphics_->iface->Text(&ref, text.c_str(), UWORD(text.size()));
        const WORD left = WORD(s->WBorLeft + 8 + 12), right = w->Width;
        bool found = false;
        for (WORD x = left; x + width <= right && !found; x++) {
            bool same = true;
            for (WORD y = 0; y < F && same; y++)
                for (WORD dx = 0; dx < width && same; dx++)
                    same = graphics_->iface->GetPixel(rp, WORD(x + dx), WORD(top + y)) ==
                           graphics_->iface->GetPixel(&ref, dx, y);
            if (!same) continue;
            // Background on both sides: nothing more is written on the line.
            bool clear = true;
            for (WORD y = 0; y < F && clear; y++)
                for (WORD dx = 1; dx <= 6 && clear; dx++) {
                    if (x - dx >= left) clear = graphics_->iface->GetPixel(rp, WORD(x - dx), WORD(top + y)) == background;
                    if (clear) clear = graphics_->iface->GetPixel(rp, WORD(x + width + dx - 1), WORD(top + y)) == background;
                }
            found = clear;
        }
        graphics_->iface->FreeBitMap(bm);
        graphics_->iface->CloseFont(font);
        intuition_->iface->FreeScreenDrawInfo(s, dri);
        return found;
    }
    // The picture of the screen, for a person to look at when a test fails.
    void Picture(const std::string &name) {
        if (const char *dir = getenv("DISCPLAYER_PICTURES")) tavro::WriteScreenPNG(window_->WScreen, (std::string(dir) + "/" + name).c_str());
    }

    // The display's line 1 while the drive plays: time in the track and on the disc (which
    // counts the 2-second lead-in) with the lengths, from the model's position.
    std::string PlayingLine(ScsiTarget &drive) {
        const AudioDisc &d = *drive.Disc();
        const ULONG at = drive.PlayPosition();
        const int t = d.TrackAt(at);
        const ULONG rel = (at - d.TrackStart(size_t(t))) / 75, abs = (at + 150) / 75;
        const ULONG length = d.tracks[size_t(t)].frames / 75, disc = DiscSeconds(d);
        return Mmss(rel) + "/" + Mmss(length) + "         " + Mmss(abs) + "/" + Mmss(disc);
    }
    static ULONG DiscSeconds(const AudioDisc &d) {
        const ULONG f = d.LeadOut() + 150;
        return f / 75 + (f % 75 >= 30 ? 1 : 0);
    }
    static std::string Entry(int number, int count, const std::string &title = "") {
        char t[120];
        snprintf(t, sizeof t, "%02d. %s (%d of %d)", number,
                 title.empty() ? ("Track " + std::to_string(number)).c_str() : title.c_str(), number, count);
        return t;
    }
    // The samples of a track sox resampled to the chip's 48 kHz that the chip played
    // otherwise (by more than 1), after the 50 ms of silence the audio system starts with;
    // the edges, where resamplers differ, are left out. All of them when too few played.
    static size_t DifferingSamples(const std::vector<int16_t> &got, const std::vector<int16_t> &want) {
        constexpr size_t kLeadIn = 2400 * 2;
        if (want.empty() || got.size() < kLeadIn + want.size()) {
            ADD_FAILURE() << "played " << got.size() / 2 << " frames of " << want.size() / 2;
            return want.size() + 1;
        }
        size_t differ = 0;
        for (size_t i = 400; i + 400 < want.size(); i++)
            if (std::abs(got[kLeadIn + i] - want[i]) > 1) differ++;
        return differ;
    }
    // The virtual clock stepped finely, as the audio chip's model needs it.
    static void Clock(ULONG micros) {
        for (ULONG t = 0; t < micros; t += 200) tavro::AdvanceClock(200);
        tavro::driver::Settle();
    }
    // The frame of `want` (stereo, 48 kHz) at which the 480 frames that the chip played
    // from frame `at` are found, off by 40 a sample on average (the resampler restarted
    // in another phase than sox's); -1 when nowhere. A frame's shift at the sweep's
    // lowest tone is off by about 270.
    static long FoundAt(const std::vector<int16_t> &got, size_t at, const std::vector<int16_t> &want) {
        constexpr size_t n = 960;
        constexpr long kMostOff = 40 * long(n);
        if (got.size() < at * 2 + n) return -1;
        for (size_t f = 0; f * 2 + n <= want.size(); f++) {
            long off = 0;
            for (size_t i = 0; i < n && off <= kMostOff; i++) off += std::abs(got[at * 2 + i] - want[f * 2 + i]);
            if (off <= kMostOff) return long(f);
        }
        return -1;
    }
    static size_t FirstSoundFrom(const std::vector<int16_t> &got, size_t frame) {
        while (frame * 2 + 1 < got.size() && !got[frame * 2] && !got[frame * 2 + 1]) frame++;
        return frame;
    }
    // Starts the program as the desktop does, its icon in `drawer`: the start-up message
    // names the tool first. The message comes back when the program ends.
    Window *StartFromDesktop(const char *drawer) {
        startupReply_ = IExec->CreateMsgPort();
        startupLock_ = IDOS->Lock(drawer, SHARED_LOCK);
        startupArg_ = {startupLock_, const_cast<STRPTR>("discplayer")};
        startup_ = DesktopStartup{};
        startup_.sm_Message.mn_ReplyPort = startupReply_;
        startup_.sm_Message.mn_Length = sizeof startup_;
        startup_.sm_NumArgs = 1;
        startup_.sm_ArgList = &startupArg_;
        BPTR seg = IDOS->LoadSeg((std::string(drawer) + "discplayer").c_str());
        EXPECT_NE(seg, BPTR(0));
        Process *p = IDOS->CreateNewProcTags(NP_Seglist, seg, NP_FreeSeglist, TRUE, NP_Name, "discplayer", NP_Cli, FALSE,
                                             NP_StackSize, 65536, NP_StartupMsg, &startup_, TAG_DONE);
        EXPECT_NE(p, nullptr);
        return AwaitWindow();
    }
    // The start-up message of a desktop start, once the program has replied it.
    bool StartupReplied() {
        for (int i = 0; i < 300; i++) {
            if (Message *m = IExec->GetMsg(startupReply_)) return m == &startup_.sm_Message;
            IDOS->Delay(1);
        }
        return false;
    }
    // The track the model plays and the seconds into it.
    static std::pair<int, ULONG> Playing(ScsiTarget &drive) {
        const ULONG at = drive.PlayPosition();
        const int t = drive.Disc()->TrackAt(at);
        return {t, (at - drive.Disc()->TrackStart(size_t(t))) / 75};
    }

    std::unique_ptr<OpenedLibrary<DOSIFace>> dos_;
    std::unique_ptr<OpenedLibrary<IntuitionIFace>> intuition_;
    std::unique_ptr<OpenedLibrary<GfxIFace>> graphics_;
    std::unique_ptr<OpenedLibrary<GadToolsIFace>> gadtools_;
    std::unique_ptr<Lsi53c8xx> adapter_;
    std::unique_ptr<Sii0680Card> card_;
    Window *window_ = nullptr;
    DesktopStartup startup_{};
    WBArg startupArg_{};
    BPTR startupLock_ = 0;
    MsgPort *startupReply_ = nullptr;
    std::string root_;
};

TEST_F(Player, PlayPauseSeekNextAndPreviousFollowTheDriveOverScsi) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff", "t3.aiff"}));
    const AudioDisc &disc = *drive.Disc();
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    const ULONG discSeconds = DiscSeconds(disc), first = disc.tracks[0].frames / 75;
    // The transport buttons' size follows the screen font: height F + 6 made odd, width
    // 1.618 times that made odd.
    const WORD F = window_->WScreen->Font->ta_YSize;
    const WORD B = WORD((F + 6) | 1), P = WORD((B * 1618 / 1000) | 1);
    EXPECT_EQ(GadgetOf(4)->Height, B);
    EXPECT_EQ(GadgetOf(4)->Width, P);
    EXPECT_TRUE(Shows(0, Entry(1, 3))) << AllMessages();
    EXPECT_TRUE(Shows(1, Mmss(first) + "         " + Mmss(discSeconds)));
    // Stopped with a play list: play, Shuffle and the position are there to use, pause and
    // stop are not, and neither button shows selected.
    struct ButtonState {
        const char *name;
        UWORD id;
        bool disabled;
    } stopped[] = {
        {"pause", 3, true},    {"play", 4, false},           {"stop", 5, true},
        {"Shuffle", 11, false}, {"position", 2, false},      {"track button 1", 14, false},
        {"track button 4 of a 3-track disc", 14 + 3, true},
    };
    for (const ButtonState &b : stopped) {
        ASSERT_NE(GadgetOf(b.id), nullptr) << b.name;
        EXPECT_EQ(Disabled(b.id), b.disabled) << b.name;
        EXPECT_FALSE(Selected(b.id)) << b.name;
    }
    // The track buttons: 8 in a row, 4 rows, each as wide as "99" and 8 more, F + 4 high, one
    // pixel apart; the grid starts at the display's top, at Shuffle's left.
    {
        RastPort rp;
        graphics_->iface->InitRastPort(&rp);
        TextFont *font = graphics_->iface->OpenFont(window_->WScreen->Font);
        ASSERT_NE(font, nullptr);
        graphics_->iface->SetFont(&rp, font);
        const WORD N = WORD(graphics_->iface->TextLength(&rp, "99", 2) + 8), Q = WORD(font->tf_YSize + 4);
        graphics_->iface->CloseFont(font);
        const WORD left = GadgetOf(11)->LeftEdge;
        const WORD top = WORD(window_->WScreen->WBorTop + window_->WScreen->Font->ta_YSize + 5);
        for (int k = 0; k < 32; k++) {
            const Gadget *g = GadgetOf(UWORD(14 + k));
            ASSERT_NE(g, nullptr) << "track button " << k + 1;
            EXPECT_EQ(g->LeftEdge, left + (k % 8) * (N + 1)) << "track button " << k + 1;
            EXPECT_EQ(g->TopEdge, top + (k / 8) * (Q + 1)) << "track button " << k + 1;
            EXPECT_EQ(g->Width, N) << "track button " << k + 1;
            EXPECT_EQ(g->Height, Q) << "track button " << k + 1;
        }
    }

    Click(4); // play
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying);
    Run(1500000);
    EXPECT_EQ(Playing(drive), (std::pair<int, ULONG>{0, 1}));
    Picture("first.png");
    EXPECT_TRUE(Shows(1, PlayingLine(drive))) << PlayingLine(drive) << root_;
    EXPECT_TRUE(Selected(4)) << "play shows playing";

    Key(RAWKEY_SPACE); // pause
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPaused);
    const ULONG held = drive.PlayPosition();
    Run(1000000);
    EXPECT_EQ(drive.PlayPosition(), held);
    EXPECT_TRUE(Selected(3)) << "pause shows paused";
    Key(RAWKEY_RETURN); // play while paused resumes
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying);
    Run(300000);

    // Shift with cursor right seeks SKIP seconds on from where the drive is.
    const ULONG before = Playing(drive).second;
    Key(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(drive.playFrom >> 8, ULONG(0x00 << 8 | (2 + before + 1))) << "PLAY AUDIO MSF from second " << before + 1;
    Run(200000);
    EXPECT_EQ(Playing(drive), (std::pair<int, ULONG>{0, before + 1}));

    Key(RAWKEY_CRSRRIGHT); // next
    EXPECT_EQ(Playing(drive).first, 1);
    Run(500000);
    EXPECT_TRUE(Shows(0, Entry(2, 3)));
    EXPECT_TRUE(Shows(1, PlayingLine(drive))) << PlayingLine(drive);
    Key(RAWKEY_CRSRLEFT); // previous
    Run(500000);
    EXPECT_EQ(Playing(drive), (std::pair<int, ULONG>{0, 0}));
    EXPECT_TRUE(Shows(0, Entry(1, 3)));
    Picture("playing.png");

    Key(RAWKEY_CRSRUP); // stop
    EXPECT_NE(drive.PlayStatus(), ScsiTarget::kPlaying);
    Run(400000);
    EXPECT_TRUE(Disabled(3)) << "pause, after stop";
}

TEST_F(Player, TypedNumbersAndTrackButtonsSelectTracksAndTheEndOfTheDiscStops) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff", "t3.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    tavro::driver::TypeText("3");
    Run(700000); // the number is taken half a second after its last digit
    EXPECT_TRUE(Logged("Select track 3.")) << AllMessages();
    EXPECT_TRUE(Shows(0, Entry(3, 3)));
    tavro::driver::TypeText("9");
    tavro::driver::TypeText("9");
    Run(700000);
    EXPECT_TRUE(Logged("Invalid track number 99.")) << AllMessages();
    // The list keeps the newest 20 lines.
    for (int i = 0; i < 20; i++) {
        tavro::driver::TypeText("5");
        Run(600000);
    }
    const std::vector<std::string> lines = Messages();
    EXPECT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.back(), "Invalid track number 5.");
    EXPECT_EQ(lines.front(), "Invalid track number 5.") << "the first lines went";
    Click(14 + 1); // track button 2
    EXPECT_TRUE(Shows(0, Entry(2, 3)));
    Click(4);
    EXPECT_EQ(Playing(drive).first, 1);
    // Continue mode plays on to the disc's end, the display following the drive.
    Run(drive.Disc()->tracks[1].frames * 1000000ull / 75 + 400000);
    EXPECT_EQ(Playing(drive).first, 2);
    EXPECT_TRUE(Shows(0, Entry(3, 3)));
    Run(drive.Disc()->tracks[2].frames * 1000000ull / 75 + 400000);
    EXPECT_NE(drive.PlayStatus(), ScsiTarget::kPlaying);
    EXPECT_TRUE(Disabled(3)) << "pause, after the last track";
}

TEST_F(Player, PlaysOverAtapiAndFollowsTheTray) {
    ScsiTarget &drive = AtapiDriveWith(SoxDisc({"t1.aiff", "t2.aiff"}));
    ASSERT_NE(Start("DEVICE=sii0680ata.device UNIT=0"), nullptr);
    EXPECT_TRUE(Shows(0, Entry(1, 2))) << AllMessages();
    Click(14 + 1);
    Key(RAWKEY_RETURN);
    Run(1500000); // packet commands take longer than the SCSI bus's
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying) << AllMessages();
    EXPECT_EQ(Playing(drive).first, 1);
    EXPECT_TRUE(Shows(1, PlayingLine(drive))) << PlayingLine(drive);
    // The volume through the audio control page.
    tavro::driver::TypeText("-");
    Run(kCommandTime);
    EXPECT_EQ(drive.volume[0], 254);
    EXPECT_EQ(drive.volume[1], 254);
    Key(RAWKEY_F1); // eject
    EXPECT_FALSE(drive.HasMedium());
    Run(400000);
    EXPECT_TRUE(Shows(0, "No"));
    EXPECT_TRUE(Shows(1, "Disc"));
    EXPECT_TRUE(Disabled(4)) << "play, without a disc";
    Key(RAWKEY_F1); // load
    EXPECT_TRUE(drive.HasMedium());
    Run(600000);
    EXPECT_TRUE(Shows(0, Entry(1, 2)));
}

TEST_F(Player, ASecondCopyForTheSameDriveEndsAtOnce) {
    ScsiDrive(SoxDisc({"t1.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    EXPECT_EQ(IDOS->SystemTags("discplayer DEVICE=DEVS:lsi8xxscsi.device UNIT=2", SYS_Input, 0, SYS_Output, 0, TAG_DONE),
              0)
        << "the same driver named with its directory is the same drive";
    EXPECT_EQ(PlayerWindowNow(), window_) << "one window";
    EXPECT_EQ(IDOS->SystemTags("discplayer DEVICE=lsi8xxscsi.device UNIT=5", SYS_Input, 0, SYS_Output, 0, TAG_DONE), 10)
        << "another unit starts (and fails on an empty ID)";
    // Break signal C ends the player as its close gadget does.
    auto *player = static_cast<Task *>(window_->UserPort->mp_SigTask);
    ASSERT_NE(player, nullptr);
    IExec->Signal(player, SIGBREAKF_CTRL_C);
    for (int i = 0; i < 300 && PlayerWindowNow(); i++) IDOS->Delay(1);
    EXPECT_EQ(PlayerWindowNow(), nullptr);
    window_ = nullptr;
}

// Data tracks get no entry; stop parks the head at the first audio track.
TEST_F(Player, DataTracksAreLeftOutAndStopParksAtTheFirstAudioTrack) {
    auto disc = SoxDisc({});
    disc->AddData(300);
    std::string why;
    ASSERT_TRUE(disc->AddAudioFile(SOUNDS_DIR "/t2.aiff", why)) << why;
    disc->AddData(200);
    ASSERT_TRUE(disc->AddAudioFile(SOUNDS_DIR "/t3.aiff", why)) << why;
    ScsiTarget &drive = ScsiDrive(disc);
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    EXPECT_TRUE(Shows(0, "02. Track 2 (1 of 2)")) << AllMessages();
    Key(RAWKEY_CRSRRIGHT);
    EXPECT_TRUE(Shows(0, "04. Track 4 (2 of 2)")) << "track 3 holds data";
    Click(4);
    EXPECT_EQ(Playing(drive).first, 3);
    Run(500000); // stop is enabled once a poll has seen the drive play
    Key(RAWKEY_CRSRUP);
    // Track 2 starts at block 300: 00:06:00 with the lead-in.
    EXPECT_EQ(drive.playFrom, 0x000600u);
    EXPECT_EQ(drive.playTo, 0x000600u);
    EXPECT_NE(drive.PlayStatus(), ScsiTarget::kPlaying);
    EXPECT_TRUE(Shows(0, "02. Track 2 (1 of 2)"));
}

// A table of contents whose header names more tracks than it holds is no disc: the player
// stays without one rather than reading descriptors past the answer.
TEST_F(Player, ATableOfContentsThatDoesNotHoldItsTracksIsNoDisc) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff"}));
    struct Case {
        const char *name;
        std::vector<UBYTE> toc;
    } cases[] = {
        // tracks 1 to 120, two descriptors sent
        {"120 tracks", {0, 18, 1, 120, 0, 0x10, 1, 0, 0, 0, 2, 0, 0, 0x10, 0xAA, 0, 0, 0, 5, 0}},
        // tracks 5 to 1
        {"last before first", {0, 18, 5, 1, 0, 0x10, 5, 0, 0, 0, 2, 0, 0, 0x10, 0xAA, 0, 0, 0, 5, 0}},
        // three tracks named, one descriptor and no lead-out sent
        {"descriptors missing", {0, 10, 1, 3, 0, 0x10, 1, 0, 0, 0, 2, 0}},
        {"100 tracks, sent whole", {}},
    };
    // Tracks 1 to 100 a second apart and the lead-out: 101 descriptors, more than the 99
    // tracks and lead-out a table of 804 bytes holds.
    std::vector<UBYTE> &hundred = cases[3].toc;
    hundred = {UBYTE((2 + 8 * 101) >> 8), UBYTE(2 + 8 * 101), 1, 100};
    for (int k = 1; k <= 101; k++) {
        const int seconds = 2 + k;
        hundred.insert(hundred.end(), {0, 0x10, UBYTE(k == 101 ? 0xAA : k), 0, 0, UBYTE(seconds / 60),
                                       UBYTE(seconds % 60), 0});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        drive.reportedToc = c.toc;
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
        EXPECT_TRUE(Shows(0, "")) << AllMessages();
        EXPECT_TRUE(Disabled(4)) << "play";
        EXPECT_TRUE(Disabled(14)) << "track button 1";
        Quit();
    }
}

// With a proxy the connection goes to it and the request names the server in full.
TEST_F(Player, AProxyGetsTheRequestInAbsoluteForm) {
    ScsiDrive(SoxDisc({"t1.aiff"}));
    CddbServer proxy(root_, "good");
    ASSERT_GT(proxy.port, 0) << "python3 is missing: run scripts/setup";
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USECDDB CACHEDIR=SYS:CDDB USER=a=b@c&d PROXY=HTTP://127.0.0.1:" +
                    std::to_string(proxy.port) + " URL=http://cddb.tavro.test:8880/~db/cddb.cgi"),
              nullptr);
    AwaitLookup();
    const std::vector<std::string> requests = proxy.Requests();
    ASSERT_EQ(requests.size(), 2u) << AllMessages();
    EXPECT_EQ(requests[0].rfind("GET http://cddb.tavro.test:8880/~db/cddb.cgi?cmd=cddb+query+", 0), 0u) << requests[0];
    const std::string hello = "&hello=a%3db+c%26d+discplayer+53.10&proto=4 HTTP/1.0";
    EXPECT_EQ(requests[1].substr(requests[1].size() - hello.size()), hello);
    EXPECT_TRUE(Logged("Looking up cddb.tavro.test...")) << AllMessages();
}

// A catalog of version 45 or later replaces the built-in texts, but only with texts that ask
// for the same arguments; "_" in a label makes the next letter the gadget's shortcut.
TEST_F(Player, TranslationsReplaceTextsThatTakeTheSameArguments) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff", "t3.aiff"}));
    struct Case {
        int version;
        const char *selected, *invalid;
        bool shortcut;
    } cases[] = {
        {45, "Spur 3 gewaehlt.", "Invalid track number 99.", true},
        {44, "Select track 3.", "Invalid track number 99.", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        Host("mkdir -p " + root_ + "/C/Catalogs/english");
        std::ofstream(root_ + "/C/Catalogs/english/discplayer.catalog")
            << "#catalog\n#version " << c.version << "\n#language english\n72=_Shuffle\n"
            << "114=Spur %ld gewaehlt.\n115=Falsch: %s %n\n";
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
        tavro::driver::TypeText("3");
        Run(700000);
        EXPECT_TRUE(Logged(c.selected)) << AllMessages();
        tavro::driver::TypeText("99");
        Run(700000);
        EXPECT_TRUE(Logged(c.invalid)) << "a translation asking for other arguments is not used";
        Click(4);
        Run(500000);
        tavro::driver::TypeText("s"); // Shuffle, while playing, by its shortcut
        Run(800000);
        Key(RAWKEY_CRSRUP);
        EXPECT_EQ(Logged("Play list was reset."), c.shortcut) << AllMessages();
        EXPECT_NE(drive.PlayStatus(), ScsiTarget::kPlaying);
        Quit();
    }
}

// A translation may give a text a field width; one wider than the whole request fills what
// the text's buffer holds and goes no further, so the display still comes up at once.
TEST_F(Player, ATranslatedTextWiderThanItsBufferIsCutAtItsEnd) {
    ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff"}));
    Host("mkdir -p " + root_ + "/C/Catalogs/english");
    std::ofstream(root_ + "/C/Catalogs/english/discplayer.catalog")
        << "#catalog\n#version 45\n#language english\n4=%-4000000000s (%ld of %ld)\n";
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    Run(200000);
    EXPECT_TRUE(Shows(0, "01. Track 1")) << AllMessages();
    Quit();
}

// URL, PROXY and USER as the options give them, and what each form leaves alone.
TEST_F(Player, NetworkOptionsNameTheServerAndTheGreeting) {
    ScsiDrive(SoxDisc({"t1.aiff"}));
    struct Case {
        const char *options; // "PORT" stands for the server's port
        const char *request, *logged;
    } cases[] = {
        {"URL=127.0.0.1:PORT/~x/db.cgi USER=nobody", "GET /~x/db.cgi?cmd=cddb+query+", nullptr},
        {"URL=HTTP://127.0.0.1:PORT/~x/db.cgi PROXY=127.0.0.1", "GET /~x/db.cgi?cmd=cddb+query+", nullptr},
        {"URL=127.0.0.1:PORT", nullptr, "Could not connect to 'cddb.tavro.invalid:80' (Host name is not known)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        CddbServer server(root_, "good");
        ASSERT_GT(server.port, 0) << "python3 is missing: run scripts/setup";
        std::string options = c.options;
        options.replace(options.find("PORT"), 4, std::to_string(server.port));
        // Each case its own cache, so that each goes to the network.
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USECDDB CACHEDIR=T:CDDB" + std::to_string(&c - cases) + " " +
                        options),
                  nullptr);
        AwaitLookup();
        const std::vector<std::string> requests = server.Requests();
        if (c.request) {
            ASSERT_EQ(requests.size(), 2u) << AllMessages();
            EXPECT_EQ(requests[0].rfind(c.request, 0), 0u) << requests[0];
            EXPECT_NE(requests[0].find("&hello=anonymous+tavro+discplayer+53.10&proto=4 HTTP/1.0"), std::string::npos)
                << "a USER without \"@\" keeps the default greeting";
        } else {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(Logged(c.logged)) << AllMessages();
        }
        Quit();
    }
}

// DOSDEV takes the drive from a mounted device's start-up record, with or without its
// colon; SKIP sets how far Shift with a cursor key seeks.
TEST_F(Player, DosdevNamesTheDriveAndSkipSetsTheSeek) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff"}));
    ASSERT_TRUE(MountCdAudioVolume(drive, "CD0", "lsi8xxscsi.device", 2, root_ + "/cdfs"));
    for (const char *dosdev : {"CD0:", "CD0"}) {
        SCOPED_TRACE(dosdev);
        ASSERT_NE(Start(std::string("DEVICE=none.device UNIT=7 SKIP=3 DOSDEV=") + dosdev), nullptr);
        EXPECT_TRUE(Shows(0, Entry(1, 2))) << AllMessages();
        Click(4);
        Run(1200000);
        const ULONG before = Playing(drive).second;
        Key(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
        EXPECT_EQ(drive.playFrom >> 8, 2 + before + 3) << "PLAY AUDIO MSF from second " << before + 3;
        Key(RAWKEY_CRSRUP);
        Quit();
    }
}

// Gives C:discplayer a tool icon holding these tool types.
void WriteProgramIcon(std::vector<std::string> types) {
    OpenedLibrary<IconIFace> icons("icon.library", 0);
    ASSERT_NE(icons.iface, nullptr);
    DiskObject *icon = icons.iface->GetDefDiskObject(WBTOOL);
    ASSERT_NE(icon, nullptr);
    std::vector<STRPTR> list;
    for (std::string &t : types) list.push_back(t.data());
    list.push_back(nullptr);
    STRPTR *old = icon->do_ToolTypes;
    icon->do_ToolTypes = list.data();
    ASSERT_TRUE(icons.iface->PutDiskObject("C:discplayer", icon));
    icon->do_ToolTypes = old;
    icons.iface->FreeDiskObject(icon);
}

// From the Shell the program's icon gives the defaults that the arguments override: a
// switch not given clears the icon's, a keyword not given keeps it.
TEST_F(Player, TheIconsToolTypesAreTheDefaultsOfAShellStart) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff"}));
    ASSERT_NO_FATAL_FAILURE(WriteProgramIcon({"DEVICE=lsi8xxscsi.device", "UNIT=2", "USEAHI", "LISTSIZE=3"}));
    ASSERT_NE(Start("PEEKTIME=5000000"), nullptr) << "the icon's DEVICE and UNIT";
    Run(1000000); // the first poll, after 0.999999 seconds, reads the disc
    EXPECT_TRUE(Shows(0, Entry(1, 1)));
    Click(4);
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying) << "played by the drive: USEAHI was not given";
    // A PEEKTIME above a second polls every 0.999999 seconds.
    Run(2100000);
    EXPECT_TRUE(Shows(1, PlayingLine(drive))) << PlayingLine(drive);
}

// A machine description's cdrom line may name an audio disc: a list of track files. Each
// such drive gets the CD file system's device, CD0, CD1 ... for the unit its driver gives
// it, so the player finds the track files by DEVICE and UNIT alone and plays digitally.
TEST_F(Player, AMachineDescriptionPutsAnAudioDiscInTheDriveAndMountsItsTracks) {
    const std::string folder = root_ + "/machine";
    Host("mkdir -p " + folder + " && cp " SOUNDS_DIR "/d1.aiff " SOUNDS_DIR "/d2.aiff " + folder);
    std::ofstream(folder + "/tones.cdaudio") << "# two tones and data\nd1.aiff\nd2.aiff\ndata 500\n";
    // The SiI0680 card in slot 5 is the second of its kind by slot: sii0680ata.device
    // numbers its units chip x 4 + channel x 2 + position, so channel 1's slave is unit 7.
    std::ofstream(folder + "/cd.cards") << "card lsi53c8xx 6\ncdrom 2 tones.cdaudio\ncard sii0680 5\ncdrom 1 1 tones.cdaudio\n"
                                           "card sii0680 3\n";
    MachineReport report = LoadMachineDescription(folder + "/cd.cards");
    ASSERT_TRUE(report.errors.empty()) << report.errors[0];
    const std::vector<std::string> built(report.built.end() - 2, report.built.end());
    EXPECT_EQ(built, (std::vector<std::string>{"CD0: the audio disc of lsi8xxscsi.device unit 2",
                                               "CD1: the audio disc of sii0680ata.device unit 7"}));
    EXPECT_NE(std::find(report.built.begin(), report.built.end(), "cdrom 2: tones.cdaudio (3 tracks)"), report.built.end());
    BPTR lock = IDOS->Lock("CD1:Track02", ACCESS_READ);
    EXPECT_NE(lock, BPTR(0)) << "the track files on CD1:";
    if (lock) IDOS->UnLock(lock);
    auto chip = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 9, 0, 0});
    ASSERT_NE(chip->Pci(), nullptr);
    ASSERT_NE(Start("DEVICE=sii0680ata.device UNIT=7 USEAHI"), nullptr);
    EXPECT_TRUE(Shows(0, Entry(1, 2))) << AllMessages();
    Click(14 + 1); // track 2
    Click(4);
    for (ULONG t = 0; t < 1800000; t += 200) tavro::AdvanceClock(200);
    tavro::driver::Settle();
    EXPECT_EQ(DifferingSamples(chip->Captured(), ReadWav(SOUNDS_DIR "/d2-48.wav")), 0u) << AllMessages();
    Quit();
    DropMachine();
    // A list naming a file that is not CD audio is refused with its reason.
    std::ofstream(folder + "/bad.cdaudio") << "cd.cards\n";
    std::ofstream(folder + "/bad.cards") << "card lsi53c8xx 6\ncdrom 2 bad.cdaudio\n";
    report = LoadMachineDescription(folder + "/bad.cards");
    ASSERT_EQ(report.errors.size(), 1u);
    EXPECT_NE(report.errors[0].find("bad.cdaudio: " + folder + "/cd.cards is not an AIFF file"), std::string::npos)
        << report.errors[0];
    DropMachine();
}

// While the right button is held the display keeps what it showed; the updates of that
// time are dropped, and the next one after the release shows.
TEST_F(Player, WhileTheRightButtonIsHeldTheDisplayStays) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    Click(4);
    Run(1400000);
    const std::string before = PlayingLine(drive);
    ASSERT_TRUE(Shows(1, before)) << before;
    tavro::driver::PointAt(window_, 20, WORD(window_->Height - 10));
    tavro::driver::PressButton(IECODE_RBUTTON);
    Run(2000000);
    EXPECT_NE(PlayingLine(drive), before) << "the drive played on";
    EXPECT_TRUE(Shows(1, before)) << "not redrawn while held";
    tavro::driver::ReleaseButton(IECODE_RBUTTON);
    Run(1000000);
    EXPECT_TRUE(Shows(1, PlayingLine(drive))) << PlayingLine(drive);
}

// Repeat in Track mode plays the one track again at its end.
TEST_F(Player, RepeatInTrackModePlaysTheTrackAgain) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t2.aiff", "t3.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    Key(RAWKEY_F9); // Repeat
    EXPECT_TRUE(Selected(13)) << "the Repeat box is ticked";
    Key(RAWKEY_F8);
    Key(RAWKEY_F8); // Continue, Program, Track
    Click(4);
    const ULONG next = drive.Disc()->tracks[0].frames + 150;
    EXPECT_EQ(drive.playTo, (next / 4500) << 16 | (next / 75 % 60) << 8 | next % 75)
        << "PLAY AUDIO MSF up to the next track's start only";
    Run(drive.Disc()->tracks[0].frames * 1000000ull / 75 + 600000);
    EXPECT_TRUE(Logged("Repeating track 1.")) << AllMessages();
    EXPECT_EQ(Playing(drive).first, 0);
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying);
}

// The window's menu quits (by its command key: the right button belongs to the window);
// a damaged window is drawn again.
TEST_F(Player, TheMenuQuitsAndADamagedDisplayIsRedrawn) {
    ScsiDrive(SoxDisc({"t1.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    tavro::driver::DamageWindow(window_, Rectangle{0, 0, WORD(window_->Width - 1), WORD(window_->Height - 1)});
    Run(300000);
    EXPECT_TRUE(Shows(0, Entry(1, 1)));
    tavro::driver::TypeKey(RAWKEY_Q, IEQUALIFIER_RCOMMAND);
    for (int i = 0; i < 300 && PlayerWindowNow(); i++) IDOS->Delay(1);
    EXPECT_EQ(PlayerWindowNow(), nullptr) << "Project/Quit";
    window_ = nullptr;
}

// Every start-up failure ends in one requester titled "discplayer error" and return code 10.
TEST_F(Player, ADriveThatCannotBeUsedIsReportedOnce) {
    adapter_ = std::make_unique<Lsi53c8xx>("lsi", Lsi53c8xx::Placement{0, 6, 0, 0}, Lsi53c8xx::Options{0x000F, 0x26});
    ASSERT_NE(adapter_->Pci(), nullptr);
    adapter_->Attach(3, std::make_unique<ScsiTarget>(ScsiTarget::Kind::Disk, ScsiTarget::Identity()))
        ->Target()
        .InsertMedium(std::make_unique<DiskImage>(64, 512));
    ScsiTarget::Identity old;
    old.product = "OLD CD";
    old.removable = true;
    old.version = 1;
    adapter_->Attach(4, std::make_unique<ScsiTarget>(ScsiTarget::Kind::Cdrom, old));
    struct Case {
        const char *args, *text;
    } cases[] = {
        {"DEVICE=lsi8xxscsi.device UNIT=5", "Could not open SCSI device driver (lsi8xxscsi.device, unit 5)"},
        {"DEVICE=none.device UNIT=2", "Could not open SCSI device driver (none.device, unit 2)"},
        {"DEVICE=lsi8xxscsi.device UNIT=3", "Device is not a CD-ROM drive (lsi8xxscsi.device, unit 3, type 0)"},
        {"DEVICE=lsi8xxscsi.device UNIT=2 PEEKTIME=fast", "bad number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args);
        tavro::TakeRequesterLog();
        EXPECT_EQ(IDOS->SystemTags((std::string("discplayer ") + c.args).c_str(), SYS_Input, 0, SYS_Output, 0, TAG_DONE),
                  10);
        std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
        ASSERT_EQ(shown.size(), 1u) << shown[0].title << ": " << shown[0].text;
        EXPECT_EQ(shown[0].title, "discplayer error");
        EXPECT_EQ(shown[0].text.rfind(c.text, 0), 0u) << shown[0].text;
        EXPECT_EQ(shown[0].buttons, std::vector<std::string>{"Ok"});
    }
    // A drive that does not claim SCSI-2 is played digitally, without a message; without
    // an audio system that fails to open.
    tavro::TakeRequesterLog();
    EXPECT_EQ(IDOS->SystemTags("discplayer DEVICE=lsi8xxscsi.device UNIT=4 DOSDEV=CD9", SYS_Input, 0, SYS_Output, 0,
                               TAG_DONE),
              10);
    std::vector<tavro::RequesterRecord> shown = tavro::TakeRequesterLog();
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back().title, "discplayer error");
    EXPECT_EQ(shown.back().text, "Error 20") << "the digital path's failure code";
}

// In Program mode the track buttons build the play list, which the player follows from
// entry to entry; stop returns to the disc's own list.
TEST_F(Player, ProgramModePlaysTheChosenTracksInTheirOrder) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff", "t3.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    Key(RAWKEY_F8); // play mode: Program
    Click(14 + 2);  // track 3
    Click(14 + 0);  // track 1
    const std::vector<std::string> lines = Messages();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 3, lines.end()),
              (std::vector<std::string>{"The play list is now empty.", "Added track 3 (1 entry in play list).",
                                        "Added track 1 (2 entries in play list)."}));
    EXPECT_TRUE(Shows(0, "03. Track 3 (1 of 2)"));
    Click(4);
    EXPECT_EQ(Playing(drive).first, 2);
    // The drive plays on past track 3's end; the player moves to the next entry.
    Run(drive.Disc()->tracks[2].frames * 1000000ull / 75 + 500000);
    EXPECT_EQ(Playing(drive).first, 0) << AllMessages();
    EXPECT_TRUE(Shows(0, "01. Track 1 (2 of 2)"));
    Key(RAWKEY_CRSRUP);
    EXPECT_TRUE(Logged("Play list was reset.")) << AllMessages();
    EXPECT_TRUE(Shows(0, Entry(1, 3)));
}

// The disc id of the query is that of cd-discid for the same table of contents, with the
// same track offsets and disc length.
TEST_F(Player, LooksTheDiscUpCachesItAndReadsTheCacheWithoutTheServer) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff", "t3.aiff"}));
    const std::string discid = CdDiscId(*drive.Disc());
    ASSERT_FALSE(discid.empty()) << "cd-discid is missing: run scripts/setup";
    const std::string id = discid.substr(0, 8);
    {
        CddbServer server(root_, "good");
        ASSERT_GT(server.port, 0) << "python3 is missing: run scripts/setup";
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USECDDB CACHEDIR=SYS:CDDB USER=tester@tavrohost URL=127.0.0.1:" +
                        std::to_string(server.port) + "/~cddb/cddb.cgi"),
                  nullptr);
        AwaitLookup();
        const std::vector<std::string> requests = server.Requests();
        ASSERT_EQ(requests.size(), 2u) << AllMessages();
        EXPECT_EQ(requests[0], QueryRequest(discid));
        EXPECT_EQ(requests[1], "GET /~cddb/cddb.cgi?cmd=cddb+read+misc+" + id +
                                   "&hello=tester+tavrohost+discplayer+53.10&proto=4 HTTP/1.0");
        EXPECT_STREQ(reinterpret_cast<const char *>(window_->Title), "discplayer: Someone / Something");
        EXPECT_TRUE(Logged("Disc title: Someone / Something")) << AllMessages();
        EXPECT_TRUE(Logged("Made for the tests"));
        EXPECT_TRUE(Logged("by sox"));
        EXPECT_TRUE(Shows(0, Entry(1, 3, "First tone")));
        Key(RAWKEY_CRSRRIGHT);
        EXPECT_TRUE(Logged("Track 2: Second tone")) << AllMessages();
        EXPECT_TRUE(Logged("the middle one"));
        Quit();
    }
    const std::string cached = HostFile(root_ + "/CDDB/" + id);
    EXPECT_EQ(cached, HostFile(root_ + "/record.txt")) << "the read reply's lines, as they came";
    alignas(4) FileInfoBlock fib{};
    BPTR lock = IDOS->Lock(("SYS:CDDB/" + id).c_str(), SHARED_LOCK);
    ASSERT_NE(lock, 0);
    EXPECT_TRUE(IDOS->Examine(lock, &fib));
    IDOS->UnLock(lock);
    EXPECT_STREQ(fib.fib_Comment, "Someone / Something");
    EXPECT_EQ(fib.fib_Protection & 0x2203, 0x2) << "not executable, deletable";
    // Without the server (and without USECDDB) the cache names the disc.
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 CACHEDIR=SYS:CDDB"), nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(window_->Title), "discplayer: Someone / Something") << AllMessages();
    EXPECT_TRUE(Shows(0, Entry(1, 3, "First tone")));
    // In Continue mode the drive going on to track 2 selects track 2, and nothing else.
    Click(4); // play
    Run(1000000);
    const size_t before = Messages().size();
    Run(9000000);
    EXPECT_EQ(Playing(drive).first, 1);
    const std::vector<std::string> lines = Messages();
    ASSERT_GT(lines.size(), before);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + long(before), lines.end()),
              (std::vector<std::string>{"Track 2: Second tone", "the middle one"}))
        << AllMessages();
}

// The disc id, which names the disc's cache record, is cd-discid's for the same table of
// contents, whose start seconds' digits may sum past a byte, and so is the whole query
// with every track's offset; the disc's length shows rounded to the second, 30 frames of
// 75 and more rounding up.
TEST_F(Player, TheDiscIdTheQueryAndTheDiscLengthFollowTheTableOfContents) {
    struct Case {
        const char *name;
        size_t tracks;
        ULONG first, rest; // CD frames of the first track and of each other one
    } cases[] = {
        {"99 tracks, the digits of their start seconds summing to 589", 99, 150, 21},
        {"a disc of 4 seconds and 30 frames with its lead-in", 1, 180, 0},
    };
    ScsiTarget &drive = ScsiDrive(SilentDisc(1, 75, 0));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<AudioDisc> disc = SilentDisc(c.tracks, c.first, c.rest);
        drive.InsertAudioDisc(disc);
        const std::string discid = CdDiscId(*disc);
        ASSERT_GE(discid.size(), 8u) << "cd-discid is missing: run scripts/setup";
        const std::string id = discid.substr(0, 8), title = "Silence / " + std::to_string(c.tracks) + " tracks";
        {
            CddbServer server(root_, "good");
            ASSERT_GT(server.port, 0) << "python3 is missing: run scripts/setup";
            ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USECDDB USER=tester@tavrohost URL=127.0.0.1:" +
                            std::to_string(server.port) + "/~cddb/cddb.cgi"),
                      nullptr);
            AwaitLookup();
            const std::vector<std::string> requests = server.Requests();
            ASSERT_FALSE(requests.empty()) << AllMessages();
            EXPECT_EQ(requests[0], QueryRequest(discid));
            Quit();
        }
        Host("mkdir -p " + root_ + "/CDDB");
        std::ofstream(root_ + "/CDDB/" + id) << "DTITLE=" << title << "\nTTITLE0=Nothing\n";
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 CACHEDIR=SYS:CDDB"), nullptr);
        EXPECT_STREQ(reinterpret_cast<const char *>(window_->Title), ("discplayer: " + title).c_str())
            << "the record " << id << "\n" << AllMessages();
        EXPECT_TRUE(Shows(1, Mmss(c.first / 75) + "         " + Mmss(DiscSeconds(*disc))));
        Quit();
    }
}

TEST_F(Player, BadOrSilentServersGiveAClearMessageAndCacheNothing) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff", "t2.aiff"}));
    (void)drive;
    struct Case {
        const char *mode, *message;
    } cases[] = {
        {"header", "Could not process HTTP header (object is not of required type)"},
        {"type", "Could not process HTTP header (object is not of required type)"},
        {"query", "Query error: No match for disc ID"},
        {"badid", "Could not process disc name (bad number)"},
        {"read", "Read error: misc"},
        {"silent", "Could not process disc read result (Connection establishment timed out without establishing a connection)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        CddbServer server(root_, c.mode);
        ASSERT_GT(server.port, 0) << "python3 is missing: run scripts/setup";
        ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USECDDB CACHEDIR=SYS:CDDB URL=127.0.0.1:" +
                        std::to_string(server.port) + "/~cddb/cddb.cgi"),
                  nullptr);
        AwaitLookup();
        bool seen = false;
        for (const std::string &line : Messages()) seen = seen || line.rfind(c.message, 0) == 0;
        EXPECT_TRUE(seen) << AllMessages();
        EXPECT_STREQ(reinterpret_cast<const char *>(window_->Title), "discplayer");
        EXPECT_TRUE(Shows(0, Entry(1, 2))) << "the disc plays untitled";
        Quit();
        EXPECT_EQ(Host("ls " + root_ + "/CDDB 2>/dev/null"), "") << "nothing cached";
    }
}

// Digital playback reads the tracks as the CD file system's AIFF files and streams them
// to the audio system: what the chip plays is the track, resampled to its 48 kHz, as sox
// resamples it. The track of 1.4 seconds needs both buffers.
TEST_F(Player, DigitalPlaybackPlaysTheTracksSamples) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"d1.aiff", "d2.aiff"}));
    ASSERT_TRUE(MountCdAudioVolume(drive, "CD0", "lsi8xxscsi.device", 2, root_ + "/cdfs"));
    auto chip = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 9, 0, 0});
    ASSERT_NE(chip->Pci(), nullptr);
    // The file system offers the tracks as AIFF files of their frames.
    std::string why;
    EXPECT_EQ(ReadCdAiff(root_ + "/cdfs/Track02", why), drive.Disc()->tracks[1].samples) << why;
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USEAHI"), nullptr);
    Click(14 + 1); // track 2
    Click(4);
    for (ULONG t = 0; t < 1800000; t += 200) tavro::AdvanceClock(200);
    tavro::driver::Settle();
    EXPECT_EQ(DifferingSamples(chip->Captured(), ReadWav(SOUNDS_DIR "/d2-48.wav")), 0u) << "samples off by more than 1";
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kNoStatus) << "the drive itself never played";
}

// Track files as the digital path checks them: the sound data may be followed by up to 16
// bytes, not 17, and its chunk may not fall short of it; the COMM chunk must be of its
// size; every chunk ends within the file; the file must be an IFF FORM.
TEST_F(Player, DigitalPlaybackPlaysOnlyTrackFilesItCanRead) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"d1.aiff"}));
    auto chip = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 9, 0, 0});
    ASSERT_NE(chip->Pci(), nullptr);
    const std::string folder = root_ + "/tracks";
    ASSERT_TRUE(tavro::AddDosDevice("CDX", "Tracks", folder));
    const std::vector<UBYTE> good = MakeCdAiff(drive.Disc()->tracks[0].samples);
    constexpr size_t kSsndSize = 12 + 26 + 4; // FORM header, COMM chunk, "SSND"
    auto withSsndExtra = [&](ULONG extra) {
        std::vector<UBYTE> f = good;
        f.insert(f.end(), extra - 8, 0); // the chunk's own 8 bytes of offset and block size count
        ULONG size = ULONG(f.size() - kSsndSize - 4);
        for (int i = 0; i < 4; i++) f[kSsndSize + size_t(i)] = UBYTE(size >> (24 - 8 * i));
        return f;
    };
    auto setLong = [](std::vector<UBYTE> &f, size_t at, ULONG value) {
        for (int i = 0; i < 4; i++) f[at + size_t(i)] = UBYTE(value >> (24 - 8 * i));
    };
    // The SSND size field alone changed (it counts the 8 bytes of offset and block size);
    // the file still holds every byte of the data.
    auto withSsndSize = [&](LONG change) {
        std::vector<UBYTE> f = good;
        const ULONG size = ULONG(f[kSsndSize]) << 24 | ULONG(f[kSsndSize + 1]) << 16 | ULONG(f[kSsndSize + 2]) << 8 | f[kSsndSize + 3];
        setLong(f, kSsndSize, ULONG(LONG(size) + change));
        return f;
    };
    std::vector<UBYTE> longComm = good;
    longComm[12 + 7] = 20;
    longComm.insert(longComm.begin() + 12 + 26, 2, 0);
    // A size that reads as -8 leads a signed skip back to the chunk's own header.
    std::vector<UBYTE> backwardsAnno = good;
    const UBYTE anno[] = {'A', 'N', 'N', 'O', 0xFF, 0xFF, 0xFF, 0xF8};
    backwardsAnno.insert(backwardsAnno.begin() + 12 + 26, std::begin(anno), std::end(anno));
    std::vector<UBYTE> backwardsComm = good;
    setLong(backwardsComm, 12 + 4, 0xFFFFFFF8);
    std::vector<UBYTE> annoPastTheEnd = good;
    setLong(annoPastTheEnd, kSsndSize, ULONG(good.size())); // SSND made an "ANNO" running past the end
    std::memcpy(annoPastTheEnd.data() + kSsndSize - 4, "ANNO", 4);
    std::vector<UBYTE> notForm = good;
    notForm[0] = 'X';
    struct Case {
        const char *name;
        std::vector<UBYTE> file;
        bool plays;
    } cases[] = {
        {"16 bytes after the data", withSsndExtra(16), true},
        {"17 bytes after the data", withSsndExtra(17), false},
        {"a COMM chunk of 20 bytes", longComm, false},
        {"an ANNO chunk of 0xFFFFFFF8 bytes", backwardsAnno, false},
        {"a COMM chunk of 0xFFFFFFF8 bytes", backwardsComm, false},
        {"an ANNO chunk running past the file's end", annoPastTheEnd, false},
        {"an SSND chunk 2 bytes short of its data", withSsndSize(-10), false},
        {"no FORM", notForm, false},
        {"a good file after them", good, true},
    };
    // Each play opens the track file again: one run of the player takes every case.
    std::ofstream(folder + "/Track01", std::ios::binary)
        .write(reinterpret_cast<const char *>(good.data()), std::streamsize(good.size()));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USEAHI DOSDEV=CDX"), nullptr);
    size_t heard = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(folder + "/Track01", std::ios::binary)
            .write(reinterpret_cast<const char *>(c.file.data()), std::streamsize(c.file.size()));
        Click(4);
        for (ULONG t = 0; t < 700000; t += 200) tavro::AdvanceClock(200);
        tavro::driver::Settle();
        const std::vector<int16_t> got = chip->Captured();
        bool sound = false;
        for (size_t i = heard; i < got.size() && !sound; i++) sound = got[i] != 0;
        heard = got.size();
        EXPECT_EQ(sound, c.plays);
    }
}

// Digital pause holds the stream; resuming plays again from the start of the second that
// was playing, and Shift with a cursor key seeks SKIP seconds on from the time shown. The
// track is a sweep, so each place in it is found again in what the chip played.
TEST_F(Player, DigitalPauseResumeAndSeekPlayTheTrackFromTheRightPlace) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"s1.aiff"}));
    ASSERT_TRUE(MountCdAudioVolume(drive, "CD0", "lsi8xxscsi.device", 2, root_ + "/cdfs"));
    auto chip = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 9, 0, 0});
    ASSERT_NE(chip->Pci(), nullptr);
    const std::vector<int16_t> want = ReadWav(SOUNDS_DIR "/s1-48.wav");
    ASSERT_GT(want.size(), 7u * 96000);
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USEAHI SKIP=3"), nullptr);
    Click(4);
    Clock(1500000);
    constexpr size_t kLeadIn = 2400, kSecond = 48000;
    std::vector<int16_t> got = chip->Captured();
    const size_t played = got.size() / 2 - kLeadIn; // frames of the track heard
    ASSERT_GT(played, kSecond) << "the track plays";
    Key(RAWKEY_SPACE);
    const size_t paused = chip->Captured().size() / 2;
    Clock(1000000);
    got = chip->Captured();
    EXPECT_EQ(FirstSoundFrom(got, paused + 4800), got.size() / 2) << "silent while paused";
    const size_t resumed = got.size() / 2;
    Key(RAWKEY_SPACE);
    Clock(600000);
    got = chip->Captured();
    const size_t back = FirstSoundFrom(got, resumed);
    const long resumedAt = FoundAt(got, back + 2400, want);
    ASSERT_GE(resumedAt, 0) << "the resumed sound is the track's";
    // Playing goes on from the start of a second of the track at most two before the
    // place heard at the pause (a buffer is a second; the two held may both be replayed),
    // never past it.
    const size_t heard = paused - kLeadIn, from = size_t(resumedAt) - 2400;
    EXPECT_LE(std::min(from % kSecond, kSecond - from % kSecond), 200u) << "a second's start: " << from;
    EXPECT_LE(from, heard);
    EXPECT_GE(from + 2 * kSecond, heard);
    // Seek: from the second shown when the key comes, SKIP seconds on.
    const size_t keyFrame = got.size() / 2;
    const size_t shown = (size_t(resumedAt) - 2400 + (keyFrame - back)) / kSecond;
    Key(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    Clock(2500000);
    got = chip->Captured();
    const long seekedAt = FoundAt(got, got.size() / 2 - 4800, want);
    ASSERT_GE(seekedAt, 0) << "the sound after the seek is the track's";
    EXPECT_GE(size_t(seekedAt), (shown + 3) * kSecond) << "on from second " << shown + 3;
    EXPECT_LT(size_t(seekedAt), (shown + 5) * kSecond);
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kNoStatus) << "the drive itself never played";
}

// Eject shows the busy pointer while the drive moves its tray, and the normal one after.
TEST_F(Player, EjectShowsTheBusyPointerWhileTheTrayMoves) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"t1.aiff"}));
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2"), nullptr);
    using tavro::WindowPointer;
    using tavro::WindowPointerShown;
    std::vector<WindowPointer> during;
    drive.onDiscChange = [&](std::shared_ptr<const AudioDisc>) { during.push_back(WindowPointerShown(window_)); };
    EXPECT_EQ(WindowPointerShown(window_), WindowPointer::Default);
    Click(8);
    EXPECT_EQ(drive.Disc(), nullptr) << "ejected";
    EXPECT_EQ(during, std::vector<WindowPointer>{WindowPointer::Busy});
    EXPECT_EQ(WindowPointerShown(window_), WindowPointer::Default);
    // Closing asks the drive first whether a disc is in, which an empty drive answers
    // NOT READY after the driver's retries: busy all that time.
    Click(8);
    for (int i = 0; i < 60 && !drive.Disc(); i++) {
        EXPECT_EQ(WindowPointerShown(window_), WindowPointer::Busy);
        Run(250000);
    }
    Run(kCommandTime);
    EXPECT_NE(drive.Disc(), nullptr) << "the disc is back";
    EXPECT_EQ(during, (std::vector<WindowPointer>{WindowPointer::Busy, WindowPointer::Busy}));
    EXPECT_EQ(WindowPointerShown(window_), WindowPointer::Default);
    drive.onDiscChange = nullptr;
}

// Started from the desktop the program takes its options from its icon's tool types alone
// and replies the start-up message when it ends.
TEST_F(Player, ADesktopStartTakesTheIconsToolTypes) {
    ScsiTarget &drive = AtapiDriveWith(SoxDisc({"t1.aiff", "t2.aiff"}));
    ASSERT_NO_FATAL_FAILURE(WriteProgramIcon({"DEVICE=sii0680ata.device", "UNIT=0", "SKIP=2"}));
    ASSERT_NE(StartFromDesktop("C:"), nullptr) << "the icon's DEVICE and UNIT";
    EXPECT_TRUE(Shows(0, Entry(1, 2))) << AllMessages();
    Click(4);
    Run(1200000);
    EXPECT_EQ(drive.PlayStatus(), ScsiTarget::kPlaying);
    const ULONG before = Playing(drive).second;
    Key(RAWKEY_CRSRRIGHT, IEQUALIFIER_LSHIFT);
    EXPECT_EQ(drive.playFrom >> 8, 2 + before + 2) << "the icon's SKIP";
    Quit();
    EXPECT_TRUE(StartupReplied());
}

// A player started while the one before it still closes (the audio card playing out what
// was mixed) is a player of its own: its audio open waits for the old close, and it plays.
TEST_F(Player, APlayerStartedWhileTheLastOneClosesGetsTheDriveAndPlays) {
    ScsiTarget &drive = ScsiDrive(SoxDisc({"s1.aiff"}));
    ASSERT_TRUE(MountCdAudioVolume(drive, "CD0", "lsi8xxscsi.device", 2, root_ + "/cdfs"));
    auto chip = std::make_unique<SmiAudioChip>("smi", SmiAudioChip::Placement{0, 9, 0, 0});
    ASSERT_NE(chip->Pci(), nullptr);
    ASSERT_NE(Start("DEVICE=lsi8xxscsi.device UNIT=2 USEAHI"), nullptr);
    Click(4);
    Clock(600000);
    tavro::driver::ActivateWindow(window_);
    tavro::driver::TypeKey(RAWKEY_ESC);
    for (int i = 0; i < 200 && PlayerWindowNow(); i++) Clock(1000);
    window_ = nullptr;
    ASSERT_EQ(PlayerWindowNow(), nullptr);
    BPTR out = IDOS->Open("T:discplayer.out", MODE_NEWFILE);
    ASSERT_EQ(IDOS->SystemTags("discplayer DEVICE=lsi8xxscsi.device UNIT=2 USEAHI", SYS_Asynch, TRUE, SYS_Input, 0,
                               SYS_Output, out, NP_StackSize, 65536, TAG_DONE),
              0);
    for (int i = 0; i < 400 && !(window_ = PlayerWindowNow()); i++) Clock(5000);
    ASSERT_NE(window_, nullptr) << "the second player's window: " << tavro::testing::ReadDosFile("T:discplayer.out")
                                << tavro::DebugTake();
    Clock(400000);
    Click(4);
    const size_t before = chip->Captured().size() / 2;
    Clock(1500000);
    const std::vector<int16_t> got = chip->Captured();
    EXPECT_LT(FirstSoundFrom(got, before), got.size() / 2 - 48000) << "the second player plays";
}

} // namespace
