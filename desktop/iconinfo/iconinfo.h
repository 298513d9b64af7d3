#ifndef ICONINFO_ICONINFO_H
#define ICONINFO_ICONINFO_H
// iconinfo: the information window that stands in for the desktop's own, and the icon
// tool's program-wide state that every window reads.
#include <dos/dos.h>
#include <dos/notify.h>
#include <exec/interfaces.h>
#include <exec/libraries.h>
#include <exec/lists.h>
#include <exec/ports.h>
#include <exec/semaphores.h>
#include <utility/hooks.h>
#include <intuition/classusr.h>
#include <intuition/intuition.h>
#include <vector>

struct DOSIFace;
struct IntuitionIFace;
struct IconIFace;
struct LocaleIFace;
struct QuarnIFace;
struct GadToolsIFace;
struct UtilityIFace;
struct GfxIFace;
struct CommoditiesIFace;
struct LayoutIFace;
struct ChooserIFace;
struct ClickTabIFace;
extern struct DOSIFace *IDOS;
extern struct IntuitionIFace *IIntuition;
extern struct IconIFace *IIcon;
extern struct LocaleIFace *ILocale;
extern struct QuarnIFace *IQuarn;
extern struct GadToolsIFace *IGadTools;
extern struct UtilityIFace *IUtility;
extern struct GfxIFace *IGraphics;
struct DataTypesIFace;
extern struct DataTypesIFace *IDataTypes;

struct Screen;
struct Window;
struct DiskObject;
struct Menu;
struct Catalog;
struct Locale;
struct DrawInfo;
struct IClass;
struct AppWindow;
struct AppMessage;
struct DosList;

namespace iconinfo {

// Argument slots in template order.
enum Arg {
    ArgAutoGetSize, ArgAutoGetVersion, ArgAutoClose, ArgShortDateTime, ArgScaleLayoutX, ArgScaleLayoutY, ArgWinPos,
    ArgSizeBBottom, ArgDropNewIcons, ArgDropPlanar, ArgDestWidth, ArgDestHeight, ArgCreateIcon, ArgGlyphsmith,
    ArgBeholder, ArgLoadPath, ArgSavePath, ArgTools, ArgIconFirst, ArgImage2Icon, ArgImage2IconOpts, ArgAppIcon,
    ArgAppIconX, ArgAppIconY, ArgNoShowPos, ArgNoWordWrap, ArgCount
};

constexpr int kGadgetCount = 53;
constexpr int kCatalogTexts = 155;

// The classes each window opens for itself, with their interfaces.
struct WindowClasses {
    Library *base[14];
    Interface *iface[14];
    IClass *window, *layout, *button, *checkbox, *integer, *getfile, *texteditor, *label, *chooser, *clicktab,
        *scroller, *space, *string, *requester;
    LayoutIFace *ilayout;
    ChooserIFace *ichooser;
    ClickTabIFace *iclicktab;
};

struct InfoWindow {
    MinNode node;
    InfoData volumeInfo;
    Object *gadgets[kGadgetCount];
    Object *windowObject;
    Window *window;
    Menu *menuStrip;
    MsgPort *appPort;
    AppWindow *appWindow;
    DiskObject *diskObject;
    NotifyRequest *iconNotify;
    NotifyRequest *fileNotify;
    Screen *screen;
    DrawInfo *drawInfo;
    Task *task;
    WindowClasses classes;
    List *startFromLabels, *toolLabels, *showLabels, *viewLabels, *infoFilesLabels, *sortLabels, *tabLabels;
    List *previewLabels; // the drawer's preview setting; no gadget shows it yet
    LONG toggleSignal;
    APTR visualInfo;
    BPTR lock;
    BOOL ownsLock;     // `lock` is the parent taken for an empty name
    char name[108];
    ULONG signalMask;
    ULONG busyCount;
    WORD pen;
    UWORD sizeScanActive;
    UWORD modified;
    LONG protection;
    char dateText[128];
    char path[512];
    char savePath[512];
    char loadPath[512];
    char versionText[128];
    char comment[84];
    char typeText[64];
    char sizeText[128];
    char posXText[16], posYText[16];
    LONG refreshTicks;
    char defaultIconType[128];
    char defaultItemText[512];
    UWORD imageReplaced;
    DateStamp lastSizeUpdate;
    NotifyRequest iconRequest, fileRequest;
    char iconNotifyName[108];
    BOOL startupItem;  // the start priority and wait rows are shown
    BOOL volumeRoot;   // the volume layout is shown
    BOOL defaultIcon;  // the object has no icon file of its own
    DiskObject *drawerSource; // the default icon whose drawer data a converted icon uses
    Object *topBlock;         // the layout's top block, which SCALELAYOUTX/Y scale
    char shown[kGadgetCount][160]; // the texts the read-only gadgets show
    Hook zoneHook;     // the drop zones' highlight, with the record as data
    IClass *toolTypesEditorClass;
    Hook inputHook;    // the window's input as it arrives, with the record as data
    WORD zoom[4];      // the zoom box: the visible part of the screen
};

// The window's registration with the desktop.
constexpr ULONG kAppWindowID = 0xCAFE;

// Program-wide state.
struct Program {
    LONG arguments[ArgCount];
    volatile LONG commodityDisabled;
    BOOL (*previousInfoMethod)(QuarnIFace *, BPTR, CONST_STRPTR, Screen *);
    SignalSemaphore runSemaphore;
    MinList infoWindows;
    SignalSemaphore listSemaphore;
    CONST_STRPTR catalogTexts[kCatalogTexts];
    CONST_STRPTR datatypeErrorTexts[10];
    char yesNoText[80];
    ULONG versionQueryCounter;
    Catalog *catalog;
    Locale *locale;
    volatile LONG closeAll;
    IClass *iconImageClass;
};
extern Program gProgram;

// texts.cpp
void LoadTexts();
void FreeTexts();
inline CONST_STRPTR Text(int n) { return gProgram.catalogTexts[n]; }
CONST_STRPTR DatatypeErrorText(LONG code);
CONST_STRPTR TypeName(ULONG type); // catalog text 5 + type, or "unknown"
inline bool Switch(Arg a) { return gProgram.arguments[a] != 0; }
inline CONST_STRPTR Option(Arg a) { return reinterpret_cast<CONST_STRPTR>(gProgram.arguments[a]); }
LONG NumberOption(Arg a, LONG otherwise);

// services.cpp: formatting and the small helpers every part uses.
void FormatKilobytes(ULONG k, char *buffer, size_t size);
ULONG KilobytesOf(ULONG blocks, ULONG blockSize);
ULONG Percentage(ULONG total, ULONG part);
void DosTypeText(ULONG dosType, char *buffer, size_t size);
bool FullPath(BPTR dir, CONST_STRPTR name, char *buffer, size_t size);
bool ToolTypeMatches(CONST_STRPTR toolType, CONST_STRPTR name);
LONG ToolTypeNumber(CONST_STRPTR toolType, LONG otherwise);
void SortToolTypes(ULONG first, ULONG end, STRPTR *entries);
CONST_STRPTR Plural(ULONG n, int singular); // the singular text exactly for 1
bool QuoteArgument(CONST_STRPTR text, char *buffer, size_t size);
// A file's whole size: the examine record's, which stops at 2^31 - 1 bytes, else the 64-bit
// one dos gives for the object (the lock's, or its entry name's when name is given).
UQUAD FileBytes(BPTR lock, CONST_STRPTR name, const FileInfoBlock &fib);
LONG RexxSend(CONST_STRPTR port, CONST_STRPTR command, char *result, size_t size);
bool QueryVersion(CONST_STRPTR path, char *buffer, size_t size);
// What "c:version" says of the file, at most 512 bytes; FALSE when it says nothing.
bool VersionOutput(CONST_STRPTR path, char *text, size_t size);
bool FindVersionText(const char *output, char *buffer, size_t size);
UWORD ReadQualifier();
// The device behind a volume: its name, the exec device and unit and the DOS type of its
// start-up message, and its handler's own name (each empty when not known).
struct VolumeDevice {
    char deviceName[32];
    char execDevice[32];
    ULONG unit;
    ULONG dosType;
    char handlerName[32];
};
bool DescribeDevice(const DosList *volume, VolumeDevice &out);

// window_services.cpp
bool OpenInfoWindow(InfoWindow *iw);
void CloseInfoWindow(InfoWindow *iw);
void SetBusy(InfoWindow *iw, bool on);
void SetGadget(InfoWindow *iw, int n, ULONG tag, ULONG value);
void SetGadgetTags(InfoWindow *iw, int n, const TagItem *tags);
// A read-only text gadget shows the format filled in ("%lU" reads as "%lu").
void ShowFormatted(InfoWindow *iw, int n, CONST_STRPTR format, ...);
void FormatText(char *buffer, size_t size, CONST_STRPTR format, ...);
ULONG GetGadget(InfoWindow *iw, int n, ULONG tag);
LONG Message(InfoWindow *iw, ULONG image, CONST_STRPTR text, CONST_STRPTR buttons = nullptr,
             CONST_STRPTR title = "iconinfo");
void ShowError(InfoWindow *iw, LONG code);
bool BuildMenus(InfoWindow *iw);
void UpdateMenuStates(InfoWindow *iw);
void EnableMenu(InfoWindow *iw, ULONG number, bool on);
void RegisterDropZones(InfoWindow *iw);
void RemoveDropZones(InfoWindow *iw);
void RelayoutWindow(InfoWindow *iw);
// The icon gadget shows `icon`, which becomes the window's; the old one is freed.
void ReplaceShownIcon(InfoWindow *iw, DiskObject *icon);
// A file requester on the window; `path` holds the start and gets the choice.
bool RequestFile(InfoWindow *iw, CONST_STRPTR title, char *path, size_t size, CONST_STRPTR pattern, bool save);
void IdentifyDefaultIconType(InfoWindow *iw, char *buffer, size_t size);
LONG AskYesNo(InfoWindow *iw, CONST_STRPTR title, CONST_STRPTR text);
// The questions and reports of saving and of the icon commands: buttons 1, 2 ... from the
// left, 0 for the last.
LONG Choose(InfoWindow *iw, ULONG image, CONST_STRPTR title, CONST_STRPTR text, CONST_STRPTR buttons);
ULONG PasskeyOf(CONST_STRPTR text);
// A hidden text asked for and made a passkey (0 for an empty text); 0 when cancelled.
LONG AskPasskey(InfoWindow *iw, ULONG *key, ULONG type, CONST_STRPTR title, CONST_STRPTR text);

// drops.cpp
void HandleWindowDrop(InfoWindow *iw, const ::AppMessage *msg);

// image_conversion.cpp: each answers a new icon (laid out for the screen) or NULL and
// the error (0 when the user cancelled).
LONG SwapFirstPlanes(DiskObject *icon);
// The source length's entries: how many destination pixels each position closes.
bool ScaleTable(ULONG source, ULONG dest, std::vector<UBYTE> &table);
DiskObject *ImageToIcon(InfoWindow *iw, CONST_STRPTR file, bool fresh, int which, LONG *error);
LONG WriteIconPicture(CONST_STRPTR file, DiskObject *icon, Screen *screen, int which);
DiskObject *ConvertToPaletteMapped(DiskObject *icon, Screen *screen, int choice, LONG *error);
DiskObject *DefaultIconFor(CONST_STRPTR path, ULONG type, LONG *error);
DiskObject *DuplicateIcon(DiskObject *target, DiskObject *source, Screen *screen, LONG *error);

// conversion.cpp
void ImageMenu(InfoWindow *iw, ULONG number);
// The shown icon becomes one of another type (1 to 5), the window built again for it.
void ConvertType(InfoWindow *iw, ULONG newType, LONG &close);

// icon_gadget.cpp: the layout group that holds the gadget (told the size of a new icon),
// and a region (window coordinates) that the gadget's drawing is limited to, none by default.
constexpr ULONG kIconHolder = TAG_USER + 0x49490001;
constexpr ULONG kIconClipRegion = TAG_USER + 0x49490002;
IClass *MakeIconImageClass();
void FreeIconImageClass(IClass *cl);

// layout.cpp
Object *BuildWindow(InfoWindow *iw);
void ScaleTopBlock(InfoWindow *iw);
// The part of the screen the display shows, below the screen's title bar when it starts
// at the top.
IBox ZoomBox(Screen *screen);
void FreeWindowParts(InfoWindow *iw);

// fill.cpp
bool FillWindow(InfoWindow *iw);
// The icon's drawer options and position shown again.
void ShowIconFields(InfoWindow *iw);

// tooltypes.cpp
void ShowToolTypes(InfoWindow *iw, STRPTR *list);
STRPTR ChangeLinesText(CONST_STRPTR text, int mode); // a FreeVec copy
void ChangeLines(InfoWindow *iw, bool currentLine, int mode);
void ToolTypesMenu(InfoWindow *iw, ULONG number);
// The private subclass of the texteditor class used for the tool types; its objects take
// their window as kEditorWindow.
constexpr ULONG kEditorWindow = TAG_USER + 0x49490002;
IClass *MakeToolTypesEditorClass(IClass *texteditor);
// The tool types the window shows, as the list to save; the texts live in `storage`.
STRPTR *BuildToolTypeList(InfoWindow *iw, STRPTR *storage, LONG *error);

// save.cpp
bool Save(InfoWindow *iw, CONST_STRPTR fileName, bool defaultIconMode);
void DeleteIcon(InfoWindow *iw, bool *close);
void SaveAsDefaultType(InfoWindow *iw);
// "Save as default icon...": TRUE when saved (the window then closes).
bool SaveAsDefaultIcon(InfoWindow *iw);
void LoadDefaultIcon(InfoWindow *iw, LONG &close);

// size.cpp
void ComputeDrawerSize(InfoWindow *iw);

// events.cpp: non-zero ends the window's wait.
LONG HandleEvents(InfoWindow *iw, ULONG signals);
// Called with each of the window's input messages: disks, the close-all key, clicks
// beside the icon and the ticks that end a deferred refresh.
ULONG WindowInputHook(Hook *hook, APTR windowObject, APTR message);

// entry.cpp
BOOL ReplacementInfoMethod(QuarnIFace *self, BPTR lock, CONST_STRPTR name, Screen *screen);
void StartNotifications(InfoWindow *iw);
void EndNotifications(InfoWindow *iw);
void HandleDroppedIcons(const ::AppMessage *msg);

} // namespace iconinfo

#endif
