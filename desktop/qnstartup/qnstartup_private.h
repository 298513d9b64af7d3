#ifndef QNSTARTUP_PRIVATE_H
#define QNSTARTUP_PRIVATE_H
// What the parts of qnstartup.library share: the six libraries it keeps open and its
// operations, each part holding one topic.
#include <interfaces/qnstartup.h>
#include <exec/types.h>

struct DOSIFace;
struct UtilityIFace;
struct IconIFace;
struct GfxIFace;
struct QuarnIFace;
struct ListBrowserIFace;

extern struct DOSIFace *IDOS;
extern struct UtilityIFace *IUtility;
extern struct IconIFace *IIcon;
extern struct GfxIFace *IGraphics;
extern struct QuarnIFace *IQuarn;
extern struct ListBrowserIFace *IListBrowser;

namespace qnstartup {

LONG GetModulePriority(QNStartupIFace *self, const ULONG *settings);
ULONG AddStartupModule(QNStartupIFace *self, struct Window *window, struct List *list, CONST_STRPTR name, ULONG *settings);
ULONG GetModuleToolTypes(QNStartupIFace *self, CONST_STRPTR name);
ULONG LoadStartupPrefs(QNStartupIFace *self, struct Window *window, struct List *list, ULONG *flags, CONST_STRPTR file);
ULONG SaveStartupPrefs(QNStartupIFace *self, struct List *list, ULONG flags, ULONG alsoArchive, CONST_STRPTR file);

// The file a project's default tool names: as given, along the caller's command path
// (the desktop's program path when the caller has no shell), then in C:. Answers 0 with
// a shared lock on it in *found, or 20 with IoErr saying why.
LONG SearchCommand(CONST_STRPTR name, BPTR *found);

} // namespace qnstartup

#endif
