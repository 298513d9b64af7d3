// The window the installer's tests run with: it shows nothing and writes what it was asked
// to "T:window.log", one line per call, and at its release what the script left with it
// (pages with their variables, packages, post-install actions), so tests read the program's
// state through the same file as its messages.
#include "../gui/gui_window.h"
#include "../files/package.h"
#include "../pages/page.h"
#include <proto/dos.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Answers the window calls of the installer without drawing anything, so a script can run with no
// screen. Pages and packages are kept in two vectors in order of arrival, and their positions
// there serve as the numbers that later calls look them up by. Calls that matter to a test pass
// through Log as they happen, while the destructor writes out the state left at the end. The
// factory at the bottom hands this class to whatever code asks CGUIWindow for a window.
class RecordingWindow : public CGUIWindow {
public:
    // The array ends at a null pointer and may itself be null: {"A", "B", nullptr} logs "Create
    // [A] [B]", a null array just "Create".
    explicit RecordingWindow(char **params) {
        std::string line = "Create";
        for (char **p = params; p && *p; p++) line += std::string(" [") + *p + "]";
        Log(line);
    }
    ~RecordingWindow() override {
        for (CPackage *package : packages_) LogPackage(package);
        for (CPage *page : pages_) {
            Log("Page " + std::to_string(page->GetPageNumber()) + " type " + std::to_string(page->GetType()));
            page->Release();
        }
        // Comes after LogPackage has read them. AddPackage counts no reference of its own, yet one
        // is given up here, so the caller must leave one to the window.
        for (CPackage *package : packages_) package->Release();
        Log("Released");
    }

    int Open() override { Log("Open"); return 1; }
    void Close() override { Log("Close"); }
    struct Window *IntuiWindow() override { return nullptr; }
    ULONG AddPage(CPage *page) override {
        page->AddRef();
        // Must precede push_back: the size before the insertion is the page's index, so the first
        // page gets 0 and GetPage finds it by that number.
        page->SetPageNumber(ULONG(pages_.size()));
        pages_.push_back(page);
        Log("AddPage " + std::to_string(page->GetPageNumber()) + " type " + std::to_string(page->GetType()));
        return page->GetPageNumber();
    }
    int ShowPage(ULONG number) override {
        Log("ShowPage " + std::to_string(number));
        return number < pages_.size();
    }
    CPage *GetPage(ULONG number) override { return number < pages_.size() ? pages_[number] : nullptr; }
    // The wizard would run here; the actions as it would find them.
    int RunInstaller() override {
        Log("RunInstaller");
        // Walks the linked list in its order and only notes that a callback exists; none is
        // called.
        for (auto *action = CPage::PostInstallActions(); action; action = action->next)
            Log("Action \"" + action->name + "\" \"" + action->description + "\" visible=" +
                std::to_string(action->visible) + " selected=" + std::to_string(action->selected) +
                (action->callback ? " callback" : ""));
        return 0;
    }
    int MessageBoxA(const char *gadgets, const char *format, va_list args) override {
        // vsnprintf cuts longer messages to 511 characters and the terminator.
        char text[512];
        vsnprintf(text, sizeof text, format, args);
        Log(std::string("MessageBox [") + gadgets + "] " + text);
        return 0;
    }
    void UpdateButtons() override {}
    void VariableUpdate(const char *name) override { Log(std::string("VariableUpdate ") + name); }
    int UniqueID() override { return nextId_++; }
    int OnNext() override { return 1; }
    int OnPrevious() override { return 1; }
    int OnCancel(bool) override { return 0; }
    int AddPackage(CPackage *package) override {
        packages_.push_back(package);
        return int(packages_.size()) - 1;
    }
    CPackage *GetPackage(long index) override {
        if (packages_.empty()) return nullptr;
        // Tested before the cast to size_t, which would turn a negative index into a huge one.
        // With three packages, -1 and 0 give the first, 2 the last, 3 null.
        if (index < 1) return packages_.front();
        return size_t(index) < packages_.size() ? packages_[size_t(index)] : nullptr;
    }
    int PerformInstall() override { return 0; }
    void UpdNewFile(const char *, UQUAD) override {}
    void UpdProgress(UQUAD) override {}
    void SetInstallDir(const char *path) override { installDir_ = path; }
    const char *GetInstallDir() override { return installDir_.c_str(); }
    int Ping() override { return 1; }
    Object *GetClientArea() override { return nullptr; }

private:
    static void Log(const std::string &line) {
        // MODE_READWRITE keeps an existing file's contents, and the seek then appends. Closing
        // after each line lets another reader see it at once; if opening fails, the line is
        // dropped.
        BPTR fh = IDOS->Open("T:window.log", MODE_READWRITE);
        if (!fh) return;
        IDOS->Seek(fh, 0, OFFSET_END);
        IDOS->Write(fh, line.data(), LONG(line.size()));
        IDOS->Write(fh, "\n", 1);
        IDOS->Close(fh);
    }
    static void LogPackage(CPackage *package) {
        std::string line = "Package \"" + package->GetName() + "\" \"" + package->GetDescription() +
                           "\" optional=" + std::to_string(package->IsOptional()) +
                           " selected=" + std::to_string(package->IsSelected()) +
                           " space=" + std::to_string(package->GetDiskSpace()) +
                           " groups=" + std::to_string(package->GetFeatureGroupMask());
        if (package->GetAlternatePath()) line += " alternate=\"" + *package->GetAlternatePath() + "\"";
        // Only file packages have entries; one with path "data" and contentsOnly set appears as
        // [data/].
        if (auto *files = dynamic_cast<CFilePackage *>(package)) {
            line += " overwrite=" + std::to_string(files->Overwrite());
            for (const auto &entry : files->Entries())
                line += " [" + entry.path + (entry.contentsOnly ? "/" : "") + "]";
        }
        Log(line);
    }

    std::vector<CPage *> pages_;
    std::vector<CPackage *> packages_;
    std::string installDir_;
    int nextId_ = 100;
};

} // namespace

CGUIWindow *CGUIWindow::CreateCGUIWindow(char **params) {
    CGUIWindow *window = new RecordingWindow(params);
    // Counts the caller's reference; the closing dump appears once the last one is released.
    window->AddRef();
    return window;
}
