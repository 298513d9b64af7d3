#ifndef INSTALLER_GUI_WINDOW_H
#define INSTALLER_GUI_WINDOW_H
// The installer window as the rest of the program sees it. The concrete window is made by
// CreateCGUIWindow and never named elsewhere.
#include "../script/unknown.h"
#include <exec/types.h>
#include <intuition/classusr.h>
#include <cstdarg>

struct Window;
class CPage;
class CPackage;

class CGUIWindow : public CUnknown {
public:
    enum OverwriteMode { OVERWRITE_ASK = 0, OVERWRITE_ALWAYS = 1, OVERWRITE_NEVER = 2 };

    // A window built from the start parameters (entries "NAME=value", null-terminated),
    // holding one reference; null when none can be made.
    static CGUIWindow *CreateCGUIWindow(char **params);

    virtual int Open() = 0;
    virtual void Close() = 0;
    virtual struct Window *IntuiWindow() = 0;
    // The page's number, or the all-ones number when it cannot be added.
    virtual ULONG AddPage(CPage *page) = 0;
    virtual int ShowPage(ULONG number) = 0;
    virtual CPage *GetPage(ULONG number) = 0;
    virtual int RunInstaller() = 0;
    // gadgets: button labels separated by "|"; answers the button chosen (1, 2 ... and 0
    // for the last), 0 when no requester can be shown.
    virtual int MessageBoxA(const char *gadgets, const char *format, va_list args) = 0;
    int MessageBox(const char *gadgets, const char *format, ...) {
        va_list args;
        va_start(args, format);
        int chosen = MessageBoxA(gadgets, format, args);
        va_end(args);
        return chosen;
    }
    virtual void UpdateButtons() = 0;
    virtual void VariableUpdate(const char *name) = 0;
    // 0 ends the wizard. Asks the user first unless forced.
    virtual int OnCancel(bool force);
    // Sends one attribute to a gadget of this window, which redraws and notifies.
    virtual void UpdateGadget(Object *gadget, ULONG tag, ULONG value);
    virtual int UniqueID() = 0;
    virtual int OnNext() = 0;
    virtual int OnPrevious() = 0;
    // The package's index, from 0.
    virtual int AddPackage(CPackage *package) = 0;
    // Below 1 names the first package; past the end none.
    virtual CPackage *GetPackage(long index) = 0;
    virtual int PerformInstall() = 0;
    virtual void UpdNewFile(const char *name, UQUAD size) = 0;
    virtual void UpdProgress(UQUAD bytes) = 0;
    virtual void SetInstallDir(const char *path) = 0;
    virtual const char *GetInstallDir() = 0;
    // Serves pending input; 0 once the user has ended the wizard.
    virtual int Ping() = 0;
    // The page group the pages' gadgets live in.
    virtual Object *GetClientArea() = 0;
    virtual void SetOverwriteMode(OverwriteMode mode) { overwriteMode_ = mode; }
    virtual OverwriteMode GetOverwriteMode() { return overwriteMode_; }

private:
    OverwriteMode overwriteMode_ = OVERWRITE_ASK;
};

// The program's one window; null while there is none.
extern CGUIWindow *gWindow;

#endif
