// pkginstall with its wizard window, started from the shell in a booted system: the pages
// are worked through the input path (clicks on the window's gadgets, scripted requester
// answers), what they show is read back from the window's pixels and gadgets, and what
// the installation copied is read back through dos.
#include "rivet_fixture.h"
#include "host_files.h"
#include <opened_library.h>
#include <classes/window.h>
#include <dos/dostags.h>
#include <dos/exall.h>
#include <gadgets/fuelgauge.h>
#include <images/bitmap.h>
#include <intuition/intuitionbase.h>
#include <intuition/screens.h>
#include <proto/dos.h>
#include <tavro/host.h>
#include <tavro/intuition_host.h>
#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

struct DOSIFace *IDOS = nullptr;

namespace {

using tavro::testing::OpenedLibrary;

using installer_test::HostFile;
using installer_test::Lines;

void Write(const std::string &name, const std::string &bytes) {
    BPTR fh = IDOS->Open(name.c_str(), MODE_NEWFILE);
    ASSERT_NE(fh, 0) << name;
    if (!bytes.empty()) {
        ASSERT_EQ(IDOS->Write(fh, bytes.data(), LONG(bytes.size())), LONG(bytes.size()));
    }
    IDOS->Close(fh);
}

std::string Read(const std::string &name) {
    std::string out;
    BPTR fh = IDOS->Open(name.c_str(), MODE_OLDFILE);
    if (!fh) return "(missing)";
    char buffer[4096];
    for (LONG n; (n = IDOS->Read(fh, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    IDOS->Close(fh);
    return out;
}

void MakeDir(const std::string &name) { IDOS->UnLock(IDOS->CreateDir(name.c_str())); }

bool Exists(const std::string &name) {
    BPTR lock = IDOS->Lock(name.c_str(), SHARED_LOCK);
    if (lock) IDOS->UnLock(lock);
    return lock != 0;
}

struct Facts {
    DateStamp date{};
    ULONG protection = 0;
    std::string comment;
};
Facts FactsOf(const std::string &name) {
    Facts f;
    if (ExamineData *d = IDOS->ExamineObjectTags(EX_StringNameInput, name.c_str(), TAG_DONE)) {
        f.date = d->Date;
        f.protection = d->Protection;
        f.comment = d->Comment ? d->Comment : "";
        IDOS->FreeDosObject(DOS_EXAMINEDATA, d);
    }
    return f;
}

// The licence texts of the test package; their first lines are looked for on screen.
const char kGermanLicence[] = "Lizenz der Demo-Werkzeuge.\nNur zum Testen.\n";
const char kEnglishLicence[] = "Licence of the demo tools.\nFor testing only.\n";
const char kReadme[] = "Read this first.\nThe tools need nothing else.\n";

class Wizard : public tavro::testing::RivetTest {
protected:
    static void SetUpTestSuite() {
        RivetTest::SetUpTestSuite();
        tavro::testing::InstallModule(PKGINSTALL_PROGRAM_FILE, "C/pkginstall");
        tavro::testing::InstallModule(ASL_LIBRARY_FILE, "Libs/asl.library");
        tavro::testing::InstallModule(DATATYPES_LIBRARY_FILE, "Libs/datatypes.library");
        tavro::testing::InstallModule(PICTURE_DATATYPE_FILE, "Libs/datatypes/picture.datatype");
        std::filesystem::copy(PYTHON_TREE, tavro::testing::TreeRoot() + "/Python",
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        KeepServices({"dos.library", "asl.library", "locale.library", "utility.library", "datatypes.library"});
        // The picture class keeps what its first picture makes: read one before the tests count.
        tavro::testing::InstallModule(std::string(PICTURE_DIR) + "/palette.png", "Pictures/logo.png");
        IIntuition->DisposeObject(IIntuition->NewObject(ClassOf("images/bitmap.image"), nullptr, BITMAP_SourceFile,
                                                        ULONG("SYS:Pictures/logo.png"), TAG_DONE));
    }
    static void TearDownTestSuite() { RivetTest::TearDownTestSuite(); }
    void SetUp() override {
        RivetTest::SetUp();
        dos_ = std::make_unique<OpenedLibrary<DOSIFace>>("dos.library", 50);
        IDOS = dos_->iface;
        tavro::ClearRequesterAnswers();
        tavro::TakeRequesterLog();
    }
    void TearDown() override {
        if (window_) Quit();
        dos_.reset();
        IDOS = nullptr;
        RivetTest::TearDown();
    }

    // The package's drawer in the tree, with its script and texts.
    static void MakePackage(const char *script) {
        MakeDir("SYS:work");
        MakeDir("SYS:work/pkg");
        Write("SYS:work/pkg/install.py", HostFile(std::string(INSTALLER_SCRIPTS) + "/" + script));
        Write("SYS:work/pkg/license_deutsch.txt", kGermanLicence);
        Write("SYS:work/pkg/license.txt", kEnglishLicence);
        Write("SYS:work/pkg/readme.txt", kReadme);
    }

    // Started from the shell in the package's drawer, in the background as a user starts
    // it; answers once its wizard waits for the user.
    void Start(const std::string &arguments) {
        IDOS->DeleteFile("T:wizard.out");
        IDOS->DeleteFile("T:wizard.err");
        BPTR out = IDOS->Open("T:wizard.out", MODE_NEWFILE);
        BPTR err = IDOS->Open("T:wizard.err", MODE_NEWFILE);
        BPTR drawer = IDOS->Lock("SYS:work/pkg", SHARED_LOCK);
        BPTR previous = IDOS->CurrentDir(drawer);
        ASSERT_EQ(IDOS->SystemTags(("pkginstall " + arguments).c_str(), SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, out,
                                   SYS_Error, err, NP_StackSize, 150000, TAG_DONE),
                  0);
        IDOS->UnLock(IDOS->CurrentDir(previous));
        for (int i = 0; i < 3000 && !(window_ = WindowNow()); i++) IDOS->Delay(1);
        ASSERT_NE(window_, nullptr) << Read("T:wizard.err");
        AwaitPage([&] { return !Disabled(kCancel) || !Disabled(kNext); });
    }
    template <typename F> void AwaitPage(F shown) {
        for (int i = 0; i < 3000 && WindowNow() && !shown(); i++) {
            tavro::driver::Settle();
            IDOS->Delay(1);
        }
        tavro::driver::Settle();
    }
    // The wizard's window: the one window of the desktop screen.
    static Window *WindowNow() {
        for (Screen *s = Base()->FirstScreen; s; s = s->NextScreen)
            if (s->FirstWindow) return s->FirstWindow;
        return nullptr;
    }
    // Waits for the program to end; its output.
    std::vector<std::string> AwaitEnd() {
        for (int i = 0; i < 3000 && WindowNow(); i++) {
            tavro::driver::Settle();
            IDOS->Delay(1);
        }
        EXPECT_EQ(WindowNow(), nullptr) << "the wizard ended";
        window_ = nullptr;
        // The shell closes the output once the command has ended.
        for (int i = 0; i < 200; i++) {
            BPTR lock = IDOS->Lock("T:wizard.out", EXCLUSIVE_LOCK);
            if (lock) {
                IDOS->UnLock(lock);
                break;
            }
            IDOS->Delay(1);
        }
        return Lines(Read("T:wizard.out"));
    }
    void Quit() {
        if (!WindowNow()) return;
        tavro::QueueRequesterAnswers({1});
        if (!Disabled(kCancel)) Click(kCancel);
        AwaitEnd();
    }
    // Installs one package of these entries (Python list items) into the destination, through
    // the destination, install and finish pages; what the requesters showed.
    std::vector<tavro::RequesterRecord> InstallPackage(const std::string &destination, const std::string &files) {
        MakeDir("SYS:work");
        MakeDir("SYS:work/pkg");
        MakeDir(destination);
        Write("SYS:work/pkg/install.py", "import installer as i\n"
                                         "page = i.NewPage(i.DESTINATION)\n"
                                         "i.SetString(page, 'destination', '" + destination + "')\n"
                                         "i.NewPage(i.INSTALL)\n"
                                         "i.AddPackage(i.FILEPACKAGE, name='Files', files=[" + files + "])\n"
                                         "i.NewPage(i.FINISH)\n"
                                         "i.RunInstaller()\n");
        tavro::TakeRequesterLog();
        Start("PACKAGE=install.py");
        Step(kNext);
        AwaitPage([&] { return TextOf(kCancel) == "_Finish"; });
        if (WindowNow()) Quit();
        else AwaitEnd();
        return tavro::TakeRequesterLog();
    }

    static constexpr UWORD kPrevious = 0, kNext = 1, kCancel = 2;
    Gadget *GadgetOf(UWORD id) const {
        Gadget *found = nullptr;
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget)
            if (g->GadgetID == id && !(g->GadgetType & GTYP_SYSGADGET)) found = g;
        return found;
    }
    bool Disabled(UWORD id) const { return !GadgetOf(id) || (GadgetOf(id)->Flags & GFLG_DISABLED); }
    bool Selected(UWORD id) const { return GadgetOf(id) && (GadgetOf(id)->Flags & GFLG_SELECTED); }
    std::string TextOf(UWORD id) const {
        ULONG text = 0;
        if (Gadget *g = GadgetOf(id)) IIntuition->GetAttr(GA_Text, reinterpret_cast<Object *>(g), &text);
        return text ? reinterpret_cast<const char *>(text) : "";
    }
    // The text of the window's gadget whose text ends so.
    std::string TextEndingIn(const std::string &end) const {
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget) {
            ULONG text = 0;
            if (!IIntuition->GetAttr(GA_Text, reinterpret_cast<Object *>(g), &text) || !text) continue;
            const std::string t = reinterpret_cast<const char *>(text);
            if (t.size() >= end.size() && t.compare(t.size() - end.size(), end.size(), end) == 0) return t;
        }
        return "";
    }
    void Click(UWORD id) {
        Gadget *g = GadgetOf(id);
        ASSERT_NE(g, nullptr) << "gadget " << id;
        ClickGadget(window_, reinterpret_cast<Object *>(g));
        tavro::driver::Settle();
    }
    // Next to the page after this one: the buttons change once the page is entered.
    void Step(UWORD button) {
        Click(button);
        tavro::driver::Settle();
    }

    // Whether the window shows the text in its font and text pen on the background: the
    // text drawn here into a bitmap of its own is found among the window's pixels.
    bool Shows(const std::string &text) const {
        RastPort *rp = window_->RPort;
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(window_->WScreen);
        TextFont *font = rp->Font;
        const UWORD textPen = dri->dri_Pens[TEXTPEN], background = dri->dri_Pens[BACKGROUNDPEN];
        IIntuition->FreeScreenDrawInfo(window_->WScreen, dri);
        RastPort ref;
        IGraphics->InitRastPort(&ref);
        IGraphics->SetFont(&ref, font);
        const WORD width = IGraphics->TextLength(&ref, text.c_str(), UWORD(text.size()));
        const WORD height = WORD(font->tf_YSize);
        BitMap *bm = IGraphics->AllocBitMap(ULONG(width + 16), ULONG(height), 8, BMF_CLEAR, nullptr);
        ref.BitMap = bm;
        std::vector<UBYTE> fill(size_t(width) + 16, UBYTE(background));
        for (WORD y = 0; y < height; y++) IGraphics->WritePixelRow8(&ref, 0, UWORD(y), UWORD(width + 16), fill.data(), nullptr);
        IGraphics->SetPensAndMode(&ref, textPen, background, JAM1);
        IGraphics->Move(&ref, 0, WORD(font->tf_Baseline));
        IGraphics->Text(&ref, text.c_str(), UWORD(text.size()));
        std::vector<std::vector<UBYTE>> want(size_t(height), std::vector<UBYTE>(size_t(width) + 16));
        for (WORD y = 0; y < height; y++) IGraphics->ReadPixelRow8(&ref, 0, UWORD(y), UWORD(width), want[size_t(y)].data(), nullptr);
        IGraphics->FreeBitMap(bm);
        const WORD W = window_->Width, H = window_->Height;
        std::vector<std::vector<UBYTE>> have(size_t(H), std::vector<UBYTE>(size_t(W) + 16));
        for (WORD y = 0; y < H; y++) IGraphics->ReadPixelRow8(rp, 0, UWORD(y), UWORD(W), have[size_t(y)].data(), nullptr);
        for (WORD y = 0; y + height <= H; y++)
            for (WORD x = 0; x + width <= W; x++) {
                bool same = true;
                for (WORD dy = 0; dy < height && same; dy++)
                    same = std::equal(want[size_t(dy)].begin(), want[size_t(dy)].begin() + width, have[size_t(y + dy)].begin() + x);
                if (same) return true;
            }
        return false;
    }
    // Whether the window shows the picture (a binary PNM file on the host, 8 bits a
    // component) somewhere, each pixel in the screen colour of its pen.
    bool ShowsPicture(const std::string &pnm) const {
        std::ifstream in(pnm, std::ios::binary);
        std::string magic;
        int w = 0, h = 0, maximum = 0;
        in >> magic >> w >> h >> maximum;
        in.get();
        std::vector<UBYTE> want(size_t(w) * h * 3);
        in.read(reinterpret_cast<char *>(want.data()), std::streamsize(want.size()));
        if (magic != "P6" || maximum != 255 || !in || w <= 0 || h <= 0) return false;
        const ColorMap *cm = window_->WScreen->ViewPort.ColorMap;
        ULONG colours[256][3];
        for (ULONG pen = 0; pen < 256; pen++) IGraphics->GetRGB32(cm, pen, 1, colours[pen]);
        const WORD W = window_->Width, H = window_->Height;
        std::vector<std::vector<UBYTE>> have(size_t(H), std::vector<UBYTE>(size_t(W) + 16));
        for (WORD y = 0; y < H; y++) IGraphics->ReadPixelRow8(window_->RPort, 0, UWORD(y), UWORD(W), have[size_t(y)].data(), nullptr);
        auto same = [&](int x0, int y0) {
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    const ULONG *c = colours[have[size_t(y0 + y)][size_t(x0 + x)]];
                    const UBYTE *p = &want[(size_t(y) * w + x) * 3];
                    if ((c[0] >> 24) != p[0] || (c[1] >> 24) != p[1] || (c[2] >> 24) != p[2]) return false;
                }
            return true;
        };
        for (int y = 0; y + h <= H; y++)
            for (int x = 0; x + w <= W; x++)
                if (same(x, y)) return true;
        return false;
    }
    // The window's pens, row by row.
    std::vector<std::vector<UBYTE>> Pixels() const {
        const WORD W = window_->Width, H = window_->Height;
        std::vector<std::vector<UBYTE>> rows(size_t(H), std::vector<UBYTE>(size_t(W) + 16));
        for (WORD y = 0; y < H; y++) IGraphics->ReadPixelRow8(window_->RPort, 0, UWORD(y), UWORD(W), rows[size_t(y)].data(), nullptr);
        return rows;
    }
    UWORD BackgroundPen() const {
        DrawInfo *dri = IIntuition->GetScreenDrawInfo(window_->WScreen);
        const UWORD pen = dri->dri_Pens[BACKGROUNDPEN];
        IIntuition->FreeScreenDrawInfo(window_->WScreen, dri);
        return pen;
    }
    // The screen, for a person to look at (WIZARD_PICTURES names the folder).
    void Picture(const std::string &name) const {
        if (const char *dir = getenv("WIZARD_PICTURES"))
            tavro::WriteScreenPNG(window_->WScreen, (std::string(dir) + "/" + name + ".png").c_str());
    }
    // The fuel gauges in the window, top first: (level, maximum).
    std::vector<std::pair<ULONG, ULONG>> Gauges() const {
        std::vector<std::pair<ULONG, ULONG>> out;
        for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget) {
            ULONG max = 0, level = 0;
            if (IIntuition->GetAttr(FUELGAUGE_Max, reinterpret_cast<Object *>(g), &max))
                IIntuition->GetAttr(FUELGAUGE_Level, reinterpret_cast<Object *>(g), &level), out.push_back({level, max});
        }
        return out;
    }

    std::unique_ptr<OpenedLibrary<DOSIFace>> dos_;
    Window *window_ = nullptr;
};

// The free bytes of a volume, as dos tells them.
double FreeBytes(const char *volume) {
    InfoData info{};
    EXPECT_TRUE(IDOS->GetDiskInfoTags(GDI_StringNameInput, volume, GDI_InfoData, &info, TAG_DONE));
    return (double(info.id_NumBlocks) - info.id_NumBlocksUsed) * info.id_BytesPerBlock;
}

// A size of the destination page's short form ("4999", "9765K", "9M", "4.00G") in bytes.
double BytesOf(const std::string &size) {
    const double number = atof(size.c_str());
    switch (size.empty() ? ' ' : size.back()) {
    case 'K': return number * 1024;
    case 'M': return number * 1048576;
    case 'G': return number * 1073741824.0;
    default: return number;
    }
}

// The ids the window hands out, from 100, in the order the pages take them.
enum : UWORD { LICENCE_BOX = 100, DRAWER_BOX = 105, DRAWER_GADGET = 106, GUI_BOX = 107, GUI_CHOOSER = 108,
               GUI_BUTTON = 110 };

TEST_F(Wizard, APackageInstallsThroughEveryPageKind) {
    MakePackage("wizard.py");
    const std::string tool(300000, 't'); // two blocks of the copy
    Write("SYS:work/pkg/Tool", tool + "end");
    IDOS->SetComment("SYS:work/pkg/Tool", "the main tool");
    IDOS->SetProtection("SYS:work/pkg/Tool", 0x40);
    DateStamp old{7000, 600, 100};
    IDOS->SetFileDate("SYS:work/pkg/Tool", &old);
    MakeDir("SYS:work/pkg/Docs");
    Write("SYS:work/pkg/Docs/a.txt", "doc a\n");
    Write("SYS:work/pkg/Docs/b.txt", "doc b\n");
    MakeDir("SYS:work/pkg/data");
    Write("SYS:work/pkg/data/x.dat", "x");
    MakeDir("SYS:work/pkg/data/Sub");
    Write("SYS:work/pkg/data/Sub/y.dat", "why");
    MakeDir("SYS:work/target");
    IDOS->DeleteFile("T:go");

    Start("PACKAGE=install.py LANGUAGE=deutsch PACKAGENAME=Demo");
    // On the 640 x 480 desktop the window fills the screen, untitled and borderless.
    EXPECT_EQ(window_->Title, nullptr);
    EXPECT_TRUE(window_->Flags & WFLG_BORDERLESS);
    EXPECT_TRUE(Shows("Welcome to the Demo package.")) << "the message's first line";
    EXPECT_TRUE(Shows("This wizard copies its tools into a drawer of your choice.") ||
                Shows("This wizard copies its tools into a drawer of")) << "the second line, wrapped where it must";
    EXPECT_TRUE(Disabled(kPrevious));
    EXPECT_FALSE(Disabled(kNext));
    EXPECT_EQ(TextOf(kCancel), "_Cancel");
    Picture("1-welcome");

    Step(kNext); // the processing page: its processor unlocks Next, and only Next
    EXPECT_TRUE(Shows("Looking at the system..."));
    EXPECT_TRUE(Disabled(kPrevious));
    EXPECT_FALSE(Disabled(kNext));
    Step(kNext); // the licence, in the language asked
    EXPECT_TRUE(Shows("Lizenz der Demo-Werkzeuge.")) << "license_deutsch.txt";
    EXPECT_TRUE(Disabled(kNext)) << "not agreed yet";
    EXPECT_FALSE(Disabled(kPrevious));
    Picture("2-licence");
    Click(LICENCE_BOX);
    EXPECT_TRUE(Selected(LICENCE_BOX));
    EXPECT_FALSE(Disabled(kNext)) << "agreed";
    Click(LICENCE_BOX);
    EXPECT_TRUE(Disabled(kNext)) << "no longer agreed";
    Click(LICENCE_BOX);

    Step(kNext); // the readme
    EXPECT_TRUE(Shows("Read this first."));
    Picture("3-readme");
    Step(kPrevious); // back: the agreement stands
    EXPECT_TRUE(Selected(LICENCE_BOX));
    EXPECT_FALSE(Disabled(kNext));
    Step(kNext);
    Step(kNext); // the destination, with the offer to make a drawer
    ASSERT_NE(GadgetOf(DRAWER_BOX), nullptr) << "the create-drawer box";
    EXPECT_TRUE(Selected(DRAWER_BOX)) << "createdest was set";
    EXPECT_TRUE(Shows("Create a drawer \"Demo\" in destination"));
    // The free space of the default destination, Work:, a volume this system lacks: looked
    // up without asking the person to insert it.
    for (const tavro::RequesterRecord &r : tavro::TakeRequesterLog())
        EXPECT_EQ(r.text.find("Please insert volume"), std::string::npos) << r.text;
    tavro::RequesterChoice chosen;
    chosen.drawer = "SYS:work/target";
    tavro::QueueRequesterChoices("file", {chosen});
    Gadget *drawer = GadgetOf(DRAWER_GADGET);
    ASSERT_NE(drawer, nullptr);
    ClickIn(window_, reinterpret_cast<Object *>(drawer), WORD(drawer->Width - 6), WORD(drawer->Height / 2));
    tavro::driver::Settle();
    auto requesters = tavro::TakeRequesterLog();
    ASSERT_FALSE(requesters.empty()) << "the drawer requester";
    EXPECT_EQ(requesters.back().title, "Select the installation path");
    EXPECT_TRUE(Shows("SYS:work/target")) << "the chosen drawer";
    // The free space of SYS:'s volume, which lies on the host's busy disk: the figure dos
    // gives now, within a hundredth.
    const std::string line = TextEndingIn(" available on volume");
    EXPECT_NEAR(BytesOf(line.substr(0, line.find(' '))), FreeBytes("SYS:"), FreeBytes("SYS:") / 100) << line;
    EXPECT_TRUE(Shows(line));
    Picture("4-destination");

    Step(kNext); // the script's own page
    EXPECT_TRUE(Shows("Size")) << "the chooser's title beside it";
    EXPECT_TRUE(Shows("Small")) << "the chooser's choice";
    EXPECT_TRUE(Shows("Name")) << "the string gadget's label beside it";
    EXPECT_TRUE(Shows("demo")) << "the string gadget's text";
    Click(GUI_BOX);
    Click(GUI_CHOOSER);
    EXPECT_TRUE(Selected(GUI_BOX));
    Click(GUI_BUTTON); // its handler changes the other elements
    EXPECT_FALSE(Selected(GUI_BOX));
    EXPECT_TRUE(Disabled(GUI_CHOOSER));
    EXPECT_EQ(TextOf(GUI_BUTTON), "Checked");
    EXPECT_TRUE(Shows("Install the examples")) << "the check box in its group";
    Picture("5-options");

    Step(kNext); // the install page, held by its exit handler once the copy is done
    AwaitPage([&] { return Exists("T:installed"); });
    ASSERT_TRUE(Exists("T:installed")) << Read("T:wizard.out") << Read("T:wizard.err");
    EXPECT_TRUE(Disabled(kPrevious) && Disabled(kNext) && Disabled(kCancel)) << "no way out while installing";
    EXPECT_TRUE(Shows("Installing Data (2/2)")) << "the headline names the last package";
    // The last file the scan found, and the gauges: the package's runs to the size the
    // script gave, the largest there is, in units of 2^33 bytes (of which 4 are done); the
    // file's, full, to the last file's size.
    const bool whyLast = Shows("y.dat");
    EXPECT_TRUE(whyLast || Shows("x.dat")) << "the last file";
    auto gauges = Gauges();
    ASSERT_EQ(gauges.size(), 2u);
    EXPECT_EQ(gauges[0], std::make_pair(ULONG(0), ULONG(0x7FFFFFFF)));
    EXPECT_EQ(gauges[1], whyLast ? std::make_pair(ULONG(3), ULONG(3)) : std::make_pair(ULONG(1), ULONG(1)));
    Picture("6-install");
    Write("T:go", "");
    AwaitPage([&] { return TextOf(kCancel) == "_Finish"; });

    // The finish page: a box for each visible action.
    EXPECT_TRUE(Shows("The Demo package is installed."));
    EXPECT_EQ(TextOf(kCancel), "_Finish");
    EXPECT_TRUE(Disabled(kPrevious) && Disabled(kNext));
    EXPECT_EQ(GadgetOf(100), nullptr) << "the invisible action has no box";
    EXPECT_TRUE(Selected(101) && Selected(102));
    Picture("7-finish");
    Click(102); // no icons
    Click(kCancel);
    auto out = AwaitEnd();
    std::vector<std::string> expected = {
        "left 0 1", "left 0 1",     // Next asks the exit handler, and the page change tells it again
        "processed 1",
        "entered 3", "entered 3",   // the readme, entered twice
        "box 5 0 1", "chooser 5 1 1", "button 5 3 1 1 demo",
        "install page left 1", "install page left 1",
        "action plain", "action readme",
        "wizard ended SYS:work/target",
    };
    EXPECT_EQ(out, expected) << Read("T:wizard.err");
    EXPECT_EQ(Read("T:wizard.err"), "");

    // What was copied, into the drawer the destination page made.
    EXPECT_EQ(Read("SYS:work/target/Demo/Tool"), tool + "end");
    const Facts source = FactsOf("SYS:work/pkg/Tool"), copy = FactsOf("SYS:work/target/Demo/Tool");
    EXPECT_EQ(copy.comment, "the main tool");
    EXPECT_EQ(copy.protection, source.protection);
    EXPECT_EQ(copy.date.ds_Days, old.ds_Days);
    EXPECT_EQ(copy.date.ds_Minute, old.ds_Minute);
    EXPECT_EQ(Read("SYS:work/target/Demo/Docs/a.txt"), "doc a\n");
    EXPECT_EQ(Read("SYS:work/target/Demo/Docs/b.txt"), "doc b\n");
    EXPECT_EQ(Read("SYS:work/target/Demo/x.dat"), "x") << "a trailing / copies the drawer's contents";
    EXPECT_EQ(Read("SYS:work/target/Demo/Sub/y.dat"), "why");
    EXPECT_FALSE(Exists("SYS:work/target/Demo/data"));
}

// An entry named from a volume is copied under its own name into the install drawer (a
// file, and a drawer with what it holds), and its source stays as it was.
TEST_F(Wizard, AnEntryNamedFromAVolumeIsCopiedUnderItsOwnName) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    MakeDir("SYS:work/pkg/Docs");
    Write("SYS:work/pkg/Tool", "the tool");
    Write("SYS:work/pkg/Docs/a.txt", "doc a\n");
    MakeDir("SYS:work/placed");
    for (const char *old : {"SYS:work/placed/Docs/a.txt", "SYS:work/placed/Docs", "SYS:work/placed/Tool"}) IDOS->DeleteFile(old);
    Write("SYS:work/pkg/install.py", "import installer as i\n"
                                     "page = i.NewPage(i.DESTINATION)\n"
                                     "i.SetString(page, 'destination', 'SYS:work/placed')\n"
                                     "i.NewPage(i.INSTALL)\n"
                                     "i.AddPackage(i.FILEPACKAGE, name='Tools', files=['SYS:work/pkg/Tool', 'SYS:work/pkg/Docs'])\n"
                                     "i.NewPage(i.FINISH)\n"
                                     "i.RunInstaller()\n");
    Start("PACKAGE=install.py");
    Step(kNext);
    AwaitPage([&] { return TextOf(kCancel) == "_Finish"; });
    ASSERT_NE(WindowNow(), nullptr) << "the installation went through to the finish page";
    Click(kCancel);
    AwaitEnd();
    EXPECT_EQ(Read("SYS:work/placed/Tool"), "the tool");
    EXPECT_EQ(Read("SYS:work/placed/Docs/a.txt"), "doc a\n");
    EXPECT_EQ(Read("SYS:work/pkg/Tool"), "the tool") << "the source";
    EXPECT_EQ(Read("SYS:work/pkg/Docs/a.txt"), "doc a\n") << "the source";
    EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "no error box";
    EXPECT_EQ(Read("T:wizard.err"), "");
}

// A drawer tree as deep as the user makes it is copied whole, as the shell's Copy ALL
// copies it (the host's diff is the judge); a drawer installed into itself, or into a
// drawer inside it, is refused with a message before anything is made.
TEST_F(Wizard, ADeepDrawerIsCopiedWholeAndOneInstalledIntoItselfIsRefused) {
    namespace fs = std::filesystem;
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    const std::string work = tavro::HostPath("SYS:work");
    std::error_code ec;
    for (const char *old : {"/pkg/Deep", "/deep-target", "/shell-copy"}) fs::remove_all(work + old, ec);
    std::string level = work + "/pkg/Deep", inner = "SYS:work/pkg/Deep";
    for (int n = 1; n <= 130; n++) {
        char name[16];
        snprintf(name, sizeof name, "level%03d", n);
        level += std::string("/") + name;
        if (n <= 2) inner += std::string("/") + name;
        fs::create_directories(level);
        std::ofstream(level + "/file") << "level " << n << "\n";
    }
    auto install = [&](const std::string &destination, const std::string &entry) {
        return InstallPackage(destination, "'" + entry + "'");
    };
    EXPECT_TRUE(install("SYS:work/deep-target", "SYS:work/pkg/Deep").empty()) << Read("T:wizard.err");
    ASSERT_EQ(tavro::RunShellLine("Copy SYS:work/pkg/Deep SYS:work/shell-copy ALL QUIET"), 0);
    for (const char *copy : {"/deep-target/Deep", "/shell-copy"}) {
        std::string out;
        FILE *diff = popen(("diff -r -x .tavro-meta '" + work + "/pkg/Deep' '" + work + copy + "' 2>&1; echo $?").c_str(), "r");
        ASSERT_NE(diff, nullptr);
        char buffer[512];
        for (size_t n; (n = fread(buffer, 1, sizeof buffer, diff)) > 0;) out.append(buffer, n);
        pclose(diff);
        EXPECT_EQ(out, "0\n") << copy;
    }
    EXPECT_EQ(HostFile(level + "/file"), "level 130\n");

    auto listing = [&] {
        std::vector<std::string> names;
        for (const auto &e : fs::recursive_directory_iterator(work + "/pkg/Deep")) names.push_back(e.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const auto before = listing();
    const struct {
        std::string destination, entry;
    } intoItself[] = {{"SYS:work/pkg/Deep", "SYS:work/pkg/Deep"},
                      {inner, "SYS:work/pkg/Deep"},
                      {"SYS:work/pkg/Deep", "SYS:work/pkg/Deep/"}};
    for (const auto &c : intoItself) {
        auto asked = install(c.destination, c.entry);
        ASSERT_EQ(asked.size(), 1u) << c.destination;
        const std::string source = c.entry.back() == '/' ? c.entry.substr(0, c.entry.size() - 1) : c.entry;
        EXPECT_EQ(asked[0].text, "The drawer \"" + source + "\" cannot be installed into itself or a drawer inside it (\"" +
                                     c.destination + "\")");
        EXPECT_EQ(asked[0].buttons, std::vector<std::string>{"_OK"});
        EXPECT_EQ(listing(), before) << c.destination << ": nothing was made in the source";
    }
    for (const char *made : {"/pkg/Deep", "/deep-target", "/shell-copy"}) fs::remove_all(work + made, ec);
}

// Two entries that would go in under one name (named from volumes, their drawers apart,
// the case of their names aside) are refused before anything of the package is copied.
TEST_F(Wizard, EntriesThatWouldTakeOneNameAreRefusedBeforeAnyIsCopied) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    for (const char *drawer : {"SYS:work/pa", "SYS:work/pb"}) MakeDir(drawer);
    Write("SYS:work/pa/first.txt", "first");
    Write("SYS:work/pa/x.txt", "from pa");
    Write("SYS:work/pb/x.txt", "from pb");
    const struct {
        const char *second;
    } cases[] = {{"SYS:work/pb/x.txt"}, {"SYS:work/pb/X.TXT"}};
    for (const auto &c : cases) {
        for (const char *old : {"SYS:work/clash/first.txt", "SYS:work/clash/x.txt"}) IDOS->DeleteFile(old);
        auto asked = InstallPackage("SYS:work/clash",
                                    std::string("'SYS:work/pa/first.txt', 'SYS:work/pa/x.txt', '") + c.second + "'");
        ASSERT_EQ(asked.size(), 1u) << c.second;
        EXPECT_EQ(asked[0].text, std::string("\"SYS:work/pa/x.txt\" and \"") + c.second +
                                     "\" would both be installed as \"x.txt\": nothing of the package is installed");
        EXPECT_FALSE(Exists("SYS:work/clash/first.txt")) << c.second << ": nothing is copied";
        EXPECT_FALSE(Exists("SYS:work/clash/x.txt")) << c.second;
    }
}

// A script page built again keeps the first build's elements addressable until the page
// is entered; then only the last outermost group closed is shown, and the elements of the
// builds and groups it replaced name nothing.
TEST_F(Wizard, APageBuiltAgainKeepsItsElementsUntilTheNextEntry) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    Write("SYS:work/pkg/install.py", "import installer as i\n"
                                     "def log(*words):\n"
                                     "    print(*words, flush=True)\n"
                                     "p = i.NewPage(i.GUI)\n"
                                     "i.StartGUI(p)\n"
                                     "i.BeginGroup(1, 'first', 4, 1)\n"
                                     "c = i.AddCheckBox('First box', 1, True)\n"
                                     "i.EndGroup()\n"
                                     "log('before', i.GetUIAttr(p, c, i.GUI_CHECKED))\n"
                                     "i.StartGUI(p)\n"
                                     "log('built again', i.GetUIAttr(p, c, i.GUI_CHECKED))\n"
                                     "i.BeginGroup(1, 'second', 4, 1)\n"
                                     "d = i.AddCheckBox('Second box', 1, False)\n"
                                     "i.EndGroup()\n"
                                     "def clicked(page, id, code):\n"
                                     "    log('clicked', i.GetUIAttr(p, c, i.GUI_CHECKED), i.GetUIAttr(p, d, i.GUI_CHECKED),\n"
                                     "        i.GetUIAttr(p, e, i.GUI_CHECKED))\n"
                                     "i.BeginGroup(1, 'third', 4, 1)\n"
                                     "e = i.AddCheckBox('Third box', 1, True, clicked)\n"
                                     "i.EndGroup()\n"
                                     "log('closed', i.GetUIAttr(p, c, i.GUI_CHECKED), i.GetUIAttr(p, d, i.GUI_CHECKED),\n"
                                     "    i.GetUIAttr(p, e, i.GUI_CHECKED))\n"
                                     "i.NewPage(i.FINISH)\n"
                                     "i.RunInstaller()\n");
    Start("PACKAGE=install.py");
    EXPECT_TRUE(Shows("Third box"));
    EXPECT_FALSE(Shows("Second box")) << "the group closed before the last one is not shown";
    EXPECT_FALSE(Shows("First box"));
    Click(102);
    Quit();
    EXPECT_EQ(Lines(Read("T:wizard.out")),
              (std::vector<std::string>{"before 1", "built again 1", "closed 1 0 1", "clicked None None 0"}))
        << Read("T:wizard.err");
    EXPECT_EQ(Read("T:wizard.err"), "");
}

// Existing files are left alone unless the user says otherwise: the first one asks, and
// the answer holds for the files after it, also of later packages.
TEST_F(Wizard, AnExistingFileAsksOnceForAllThatFollow) {
    const struct {
        LONG answer;
        const char *one, *three;
    } cases[] = {
        {3, "new one", "new three"}, // "_Always Overwrite"
        {0, "old one", "old three"}, // "_Never Overwrite"
    };
    for (const auto &c : cases) {
        MakePackage("overwrite.py");
        for (const char *name : {"one", "two", "three"}) Write(std::string("SYS:work/pkg/") + name + ".txt", std::string("new ") + name);
        MakeDir("SYS:work/target");
        IDOS->DeleteFile("SYS:work/target/two.txt");
        Write("SYS:work/target/one.txt", "old one");
        Write("SYS:work/target/three.txt", "old three");
        tavro::TakeRequesterLog();
        Start("PACKAGE=install.py");
        tavro::QueueRequesterAnswers({c.answer});
        Step(kNext);
        AwaitPage([&] { return TextOf(kCancel) == "_Finish"; });
        Click(kCancel);
        AwaitEnd();
        auto log = tavro::TakeRequesterLog();
        ASSERT_EQ(log.size(), 1u) << c.answer;
        EXPECT_EQ(log[0].text, "\033cWarning: The file \n\"SYS:work/target/one.txt\"\nalready exists.\nDo you want to overwrite it?");
        EXPECT_EQ(log[0].buttons,
                  (std::vector<std::string>{"_Overwrite", "_Skip this file", "_Always Overwrite", "_Never Overwrite"}));
        EXPECT_EQ(Read("SYS:work/target/one.txt"), c.one);
        EXPECT_EQ(Read("SYS:work/target/two.txt"), "new two") << "a new file is copied whatever the answer";
        EXPECT_EQ(Read("SYS:work/target/three.txt"), c.three);
    }
}

// The licence page in two languages: the German text by LANGUAGE, the plain one without a
// file of the language; Cancel asks first.
TEST_F(Wizard, TheLicenceFollowsTheLanguageAndGatesNext) {
    MakePackage("languages.py");
    Start("PACKAGE=install.py LANGUAGE=deutsch");
    EXPECT_TRUE(Shows("Lizenz der Demo-Werkzeuge."));
    EXPECT_TRUE(Disabled(kNext));
    tavro::QueueRequesterAnswers({0}); // "No": stay
    Click(kCancel);
    ASSERT_NE(WindowNow(), nullptr) << "No keeps the wizard";
    tavro::QueueRequesterAnswers({1}); // "Yes"
    Click(kCancel);
    auto out = AwaitEnd();
    EXPECT_EQ(out, (std::vector<std::string>{"licence 'Lizenz der Demo-Werkzeuge.\\nNur zum Testen.\\n'", "agreed 0"}))
        << Read("T:wizard.err");
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].title, "Installer");
    EXPECT_EQ(log[0].text, "Do you really want to cancel installation?");
    EXPECT_EQ(log[0].buttons, (std::vector<std::string>{"_Yes", "_No"}));

    Start("PACKAGE=install.py LANGUAGE=english");
    EXPECT_TRUE(Shows("Licence of the demo tools.")) << "license.txt: there is no license_english.txt";
    Click(LICENCE_BOX);
    Step(kNext);
    EXPECT_EQ(TextOf(kCancel), "_Finish");
    Click(kCancel);
    EXPECT_EQ(AwaitEnd(), (std::vector<std::string>{"licence 'Licence of the demo tools.\\nFor testing only.\\n'",
                                                    "agreed 1"}));
}

// On a screen larger than 640 x 480 the window keeps that size, centred, with a title,
// drag bar, depth and close gadgets and no size gadget, and the logo; its close gadget
// cancels.
TEST_F(Wizard, OnALargeScreenTheWindowIsTitledAndClosingItCancels) {
    Screen *big = IIntuition->OpenScreenTags(nullptr, SA_Type, PUBLICSCREEN, SA_PubName, ULONG("BIG"), SA_Width, 1024,
                                             SA_Height, 768, SA_Depth, 8, TAG_END);
    ASSERT_NE(big, nullptr);
    IIntuition->PubScreenStatus(big, 0);
    IIntuition->SetDefaultPubScreen("BIG");
    MakePackage("languages.py");
    // A logo beside the script, on a deep screen and a window above 400 pixels high.
    std::filesystem::copy_file(tavro::HostPath("SYS:Pictures/logo.png"), tavro::HostPath("SYS:work/pkg/logo.png"),
                               std::filesystem::copy_options::overwrite_existing);
    Start("PACKAGE=install.py LOGO=logo.png");
    EXPECT_EQ(window_->WScreen, big);
    EXPECT_TRUE(ShowsPicture(std::string(PICTURE_DIR) + "/palette.ref.pnm")) << "netpbm's reading of the logo";
    ASSERT_NE(window_->Title, nullptr);
    EXPECT_STREQ(reinterpret_cast<const char *>(window_->Title), "pkginstall");
    EXPECT_FALSE(window_->Flags & WFLG_BORDERLESS);
    EXPECT_TRUE(window_->Flags & WFLG_CLOSEGADGET);
    EXPECT_FALSE(window_->Flags & WFLG_SIZEGADGET);
    EXPECT_EQ(window_->Width - window_->BorderLeft - window_->BorderRight, 640);
    EXPECT_EQ(window_->Height - window_->BorderTop - window_->BorderBottom, 480);
    EXPECT_LE(std::abs(window_->LeftEdge - (1024 - window_->Width) / 2), 1) << "centred";
    Gadget *close = nullptr;
    for (Gadget *g = window_->FirstGadget; g; g = g->NextGadget)
        if ((g->GadgetType & GTYP_SYSTYPEMASK) == GTYP_CLOSE) close = g;
    ASSERT_NE(close, nullptr);
    tavro::QueueRequesterAnswers({1});
    ClickGadget(window_, reinterpret_cast<Object *>(close));
    EXPECT_EQ(AwaitEnd(), (std::vector<std::string>{"licence 'Licence of the demo tools.\\nFor testing only.\\n'",
                                                    "agreed 0"}));
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "Do you really want to cancel installation?");
    IIntuition->SetDefaultPubScreen(nullptr);
    EXPECT_TRUE(IIntuition->CloseScreen(big));
}

// A handler that raises is reported as the script's own errors are, and the wizard and the
// script go on; a handler's sys.exit() is such an error too (it ends neither the program
// nor the system the program runs in).
TEST_F(Wizard, AHandlerThatRaisesIsReportedAndTheWizardGoesOn) {
    const struct {
        const char *raise, *lastLine;
    } cases[] = {
        {"1 / 0", "ZeroDivisionError: division by zero"},
        {"sys.exit()", "SystemExit"},
        {"sys.exit(3)", "SystemExit: 3"},
        {"sys.exit('giving up')", "SystemExit: giving up"},
        {"__import__('os')._exit(3)", "SystemExit: 3"},
        {"__import__('os').abort()", "SystemExit: The script ended with abort()"},
        // A hook that exits while the error is printed: the interpreter's display shows it.
        {"sys.excepthook = lambda *exc: sys.exit(5)\n    1 / 0", "ZeroDivisionError: division by zero"},
    };
    for (const auto &c : cases) {
        MakeDir("SYS:work");
        MakeDir("SYS:work/pkg");
        Write("SYS:work/pkg/install.py", std::string("import installer as i, sys\n"
                                                     "def log(*words):\n"
                                                     "    print(*words, flush=True)\n"
                                                     "def fail():\n"
                                                     "    ") + c.raise + "\n"
                                         "welcome = i.NewPage(i.WELCOME)\n"
                                         "def entered(page):\n"
                                         "    log('entered', page)\n"
                                         "    fail()\n"
                                         "i.SetObject(welcome, 'entryhandler', entered)\n"
                                         "page = i.NewPage(i.GUI)\n"
                                         "i.StartGUI(page)\n"
                                         "i.BeginGroup()\n"
                                         "def broken(page, id):\n"
                                         "    log('clicked', page)\n"
                                         "    fail()\n"
                                         "i.AddButton('Break', i.BUTTON_FRAME, 1, broken)\n"
                                         "i.EndGroup()\n"
                                         "i.NewPage(i.FINISH)\n"
                                         "def first():\n"
                                         "    log('first action')\n"
                                         "    fail()\n"
                                         "def second():\n"
                                         "    log('second action')\n"
                                         "    return True\n"
                                         "i.AddPostInstallAction('First', 'First', 1, 1, first)\n"
                                         "i.AddPostInstallAction('Second', 'Second', 1, 1, second)\n"
                                         "i.RunInstaller()\n"
                                         "log('the script goes on')\n");
        tavro::TakeRequesterLog();
        Start("PACKAGE=install.py");
        Step(kNext); // past the welcome page, whose entry was refused
        ASSERT_NE(WindowNow(), nullptr) << c.raise;
        Click(100);
        ASSERT_NE(WindowNow(), nullptr) << c.raise;
        Click(100);
        Step(kNext);
        EXPECT_EQ(TextOf(kCancel), "_Finish") << c.raise;
        Click(kCancel);
        EXPECT_EQ(AwaitEnd(), (std::vector<std::string>{"entered 0", "clicked 1", "clicked 1", "first action",
                                                        "second action", "the script goes on"}))
            << c.raise << "\n" << Read("T:wizard.err");
        auto err = Lines(Read("T:wizard.err"));
        ASSERT_FALSE(err.empty()) << c.raise;
        EXPECT_EQ(err.front(), "Traceback (most recent call last):") << c.raise;
        EXPECT_EQ(std::count(err.begin(), err.end(), "Traceback (most recent call last):"), 4) << c.raise;
        EXPECT_EQ(std::count(err.begin(), err.end(), c.lastLine), 4) << c.raise << "\n" << Read("T:wizard.err");
        EXPECT_EQ(err.back(), c.lastLine) << c.raise;
        EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << "no error box: the script did not fail";
    }
}

// The free-space line tells the space of the volume the destination lies on, found from
// the destination itself (the host's own count of the folder's free bytes is the reference);
// a destination of which nothing exists has no volume to tell of.
TEST_F(Wizard, TheDestinationPageTellsTheFreeSpaceOfTheDestinationsVolume) {
    const struct {
        const char *destination;
        const char *volume; // null: there is none
    } cases[] = {
        {"RAM:", "RAM:"},
        {"SYS:work/pkg/Not made yet", "SYS:"}, // a drawer still to be made, on SYS:
        {"Not made yet", "SYS:"},              // relative to the package's drawer
        {"Nowhere:", nullptr},                 // no such volume
        {"Nowhere:Drawer/Deeper", nullptr},
    };
    for (const auto &c : cases) {
        MakeDir("SYS:work");
        MakeDir("SYS:work/pkg");
        Write("SYS:work/pkg/install.py", std::string("import installer as i\n"
                                                     "page = i.NewPage(i.DESTINATION)\n"
                                                     "i.SetString(page, 'destination', '") + c.destination + "')\n"
                                         "i.NewPage(i.FINISH)\n"
                                         "i.RunInstaller()\n");
        tavro::TakeRequesterLog();
        Start("PACKAGE=install.py");
        const std::string line = TextEndingIn(" available on volume");
        if (c.volume) {
            const double free = double(std::filesystem::space(tavro::HostPath(c.volume)).free);
            ASSERT_FALSE(line.empty()) << c.destination;
            EXPECT_NEAR(BytesOf(line.substr(0, line.find(' '))), free, free / 100) << c.destination << ": " << line;
            EXPECT_TRUE(Shows(line)) << c.destination;
        } else {
            EXPECT_EQ(line, "") << c.destination;
            EXPECT_TRUE(Shows("Selected destination does not exist")) << c.destination;
        }
        EXPECT_TRUE(tavro::TakeRequesterLog().empty()) << c.destination << ": nobody is asked to insert a volume";
        Quit();
        EXPECT_EQ(Read("T:wizard.err"), "") << c.destination;
    }
}

// The buttons stand as far off the borderless window's bottom edge as off its right
// edge: the bare rows under them, counted in the window's pixels, are no fewer than the bare
// columns beside the last button.
TEST_F(Wizard, TheButtonsKeepOffTheWindowsBottomEdge) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    Write("SYS:work/pkg/install.py", "import installer as i\n"
                                     "page = i.NewPage(i.WELCOME)\n"
                                     "i.SetString(page, 'message', 'The first page')\n"
                                     "i.NewPage(i.FINISH)\n"
                                     "i.RunInstaller()\n");
    Start("PACKAGE=install.py");
    ASSERT_TRUE(window_->Flags & WFLG_BORDERLESS);
    const auto pixels = Pixels();
    const UWORD background = BackgroundPen();
    const LONG W = window_->Width, H = window_->Height;
    Gadget *cancel = GadgetOf(kCancel);
    ASSERT_NE(cancel, nullptr);
    const LONG top = cancel->TopEdge, bottom = cancel->TopEdge + cancel->Height - 1;
    const LONG left = cancel->LeftEdge, right = cancel->LeftEdge + cancel->Width - 1;
    auto bareRow = [&](LONG y) {
        for (LONG x = left; x <= right; x++)
            if (pixels[size_t(y)][size_t(x)] != background) return false;
        return true;
    };
    auto bareColumn = [&](LONG x) {
        for (LONG y = top; y <= bottom; y++)
            if (pixels[size_t(y)][size_t(x)] != background) return false;
        return true;
    };
    LONG under = 0, beside = 0;
    while (under < H && bareRow(H - 1 - under)) under++;
    while (beside < W && bareColumn(W - 1 - beside)) beside++;
    ASSERT_LT(under, H - bottom) << "the button's frame is drawn";
    ASSERT_LT(beside, W - right) << "the button's frame is drawn";
    EXPECT_GT(beside, 0);
    EXPECT_GE(under, beside) << under << " bare rows under the buttons, " << beside << " bare columns beside them";
    Quit();
}

// A handler allows only by answering the True object itself: 1, 0 and None are refusals
// like any other answer.
TEST_F(Wizard, OnlyTheTrueObjectLetsAHandlerAllow) {
    const struct {
        const char *answer;
        bool allows;
    } cases[] = {{"True", true}, {"1", false}, {"0", false}, {"None", false}};
    for (const auto &c : cases) {
        MakeDir("SYS:work");
        MakeDir("SYS:work/pkg");
        Write("SYS:work/pkg/install.py", std::string("import installer as i\n"
                                                     "first = i.NewPage(i.WELCOME)\n"
                                                     "i.SetString(first, 'message', 'The first page')\n"
                                                     "def leave(page, direction):\n"
                                                     "    return ") + c.answer + "\n"
                                         "i.SetObject(first, 'exithandler', leave)\n"
                                         "last = i.NewPage(i.FINISH)\n"
                                         "i.SetString(last, 'message', 'The last page')\n"
                                         "i.RunInstaller()\n");
        Start("PACKAGE=install.py");
        ASSERT_TRUE(Shows("The first page")) << c.answer;
        Step(kNext);
        EXPECT_EQ(Shows("The last page"), c.allows) << c.answer;
        EXPECT_EQ(Shows("The first page"), !c.allows) << c.answer;
        EXPECT_EQ(TextOf(kCancel), c.allows ? "_Finish" : "_Cancel") << c.answer;
        Quit();
        EXPECT_EQ(Read("T:wizard.err"), "") << c.answer;
    }
}

// The label leaves control characters out of what it draws: the text looks as it does
// without them.
TEST_F(Wizard, ALabelDrawsNoControlCharacters) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    Write("SYS:work/pkg/install.py", "import installer as i\n"
                                     "page = i.NewPage(i.WELCOME)\n"
                                     "i.SetString(page, 'message', 'Wel\\x01co\\x1bme to\\x02 the package.')\n"
                                     "i.RunInstaller()\n");
    Start("PACKAGE=install.py");
    EXPECT_TRUE(Shows("Welcome to the package.")) << "drawn as the text without its control characters";
    Picture("control-characters");
    Quit();
    EXPECT_EQ(Read("T:wizard.err"), "");
}

TEST_F(Wizard, AScriptThatRaisesShowsItsTracebackAndTheErrorBox) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    Write("SYS:work/pkg/install.py", "import installer\ninstaller.NewPage(installer.WELCOME)\nraise ValueError('broken')\n");
    EXPECT_EQ(tavro::RunShellLine("CD SYS:work/pkg\npkginstall PACKAGE=install.py >T:wizard.out *>T:wizard.err"), 0);
    auto err = Lines(Read("T:wizard.err"));
    EXPECT_EQ(err, (std::vector<std::string>{"Traceback (most recent call last):",
                                            "  File \"install.py\", line 3, in <module>",
                                            "    raise ValueError('broken')", "ValueError: broken"}));
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text, "ERROR: Python Runtime Error, Return code -1");
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"_OK"});
}

TEST_F(Wizard, AStartWithoutItsScriptSaysSoAndFails) {
    EXPECT_EQ(tavro::RunShellLine("CD RAM:\npkginstall PACKAGE=gone.py >T:wizard.out *>T:wizard.err"), RETURN_FAIL);
    EXPECT_EQ(Read("T:wizard.err"), "pkginstall: This program must be started from a project icon or with a valid, "
                                    "existing Python script. (gone.py)\n");
    auto log = tavro::TakeRequesterLog();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].buttons, std::vector<std::string>{"Quit"});
}

// A sleeping script leaves the processor: the test's own task runs meanwhile and ends the
// sleep with Ctrl-C.
TEST_F(Wizard, TimeSleepGivesTheProcessorAway) {
    MakeDir("SYS:work");
    MakeDir("SYS:work/pkg");
    Write("SYS:work/pkg/install.py", HostFile(std::string(INSTALLER_SCRIPTS) + "/sleep.py"));
    IDOS->DeleteFile("RAM:sleeping");
    BPTR out = IDOS->Open("T:wizard.out", MODE_NEWFILE);
    BPTR drawer = IDOS->Lock("SYS:work/pkg", SHARED_LOCK);
    BPTR previous = IDOS->CurrentDir(drawer);
    ASSERT_EQ(IDOS->SystemTags("pkginstall PACKAGE=install.py", SYS_Asynch, TRUE, SYS_Input, 0, SYS_Output, out,
                               NP_StackSize, 150000, TAG_DONE),
              0);
    IDOS->UnLock(IDOS->CurrentDir(previous));
    // Settle returns once every other task waits: the sleeping script counts as waiting.
    // (Virtual time stands still meanwhile, so the test does not count on it.)
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 3000 && !Exists("RAM:sleeping"); i++) {
        tavro::driver::Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(Exists("RAM:sleeping"));
    window_ = WindowNow();
    ASSERT_NE(window_, nullptr);
    tavro::driver::Settle();
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(60));
    IExec->Signal(static_cast<Task *>(window_->UserPort->mp_SigTask), SIGBREAKF_CTRL_C);
    EXPECT_EQ(AwaitEnd(), std::vector<std::string>{"interrupted True"});
}

} // namespace
