#ifndef INSTALLER_INSTALL_PAGE_H
#define INSTALLER_INSTALL_PAGE_H
// The install page: while it is shown the window installs the packages and reports each
// step here, through Update: a headline naming the package (with its number among all),
// a gauge for the package, one for the current file and the file's name.
#include "page.h"
#include <string>

struct Window;
struct TextFont;

class CInstallPage : public CPage {
public:
    // What Update is told, and the data that comes with it.
    enum InstallToken {
        FILE_NAME = 0,     // const char *
        PACKAGE_NAME = 1,  // const char *
        PACKAGE_SIZE = 2,  // const UQUAD *
        FILE_SIZE = 3,     // const UQUAD *
        PACKAGE_DONE = 4,  // const UQUAD *
        FILE_DONE = 5,     // const UQUAD *
        PACKAGE_INDEX = 6, // const ULONG *, from 1
        PACKAGE_COUNT = 7, // const ULONG *
    };

    CInstallPage();
    ~CInstallPage() override;
    Object *Activate(CGUIWindow *window) override;
    int EnterPage() override;
    PageType GetType() override { return INSTALL; }
    void Update(InstallToken token, const void *data);

private:
    // A gauge's figures: sizes above 2^31 are counted in units of a power of two.
    struct Gauge {
        Object *gadget = nullptr;
        UQUAD total = 0, done = 0;
        UQUAD scale = 1; // a power of two: above 2^32 for sizes above 2^63
        void SetTotal(UQUAD size, struct Window *window);
        void SetDone(UQUAD count, struct Window *window);
    };
    void UpdateUI();
    void Show(Object *label, const char *text);

    Object *layout_ = nullptr;
    Object *headline_ = nullptr;
    Gauge package_, file_;
    Object *fileLabel_ = nullptr;
    bool noPackageCount_ = false;
    bool messageOverride_ = false;
    std::string fileName_, packageName_, headlineText_;
    ULONG packageIndex_ = 0, packageCount_ = 0;
    struct Window *window_ = nullptr;
    TextFont *headlineFont_ = nullptr;
};

#endif
