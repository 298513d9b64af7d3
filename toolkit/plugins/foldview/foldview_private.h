#ifndef FOLDVIEW_PRIVATE_H
#define FOLDVIEW_PRIVATE_H
// Foldview.kel's instance data and the helpers its three parts share: the class
// (foldview_class.cpp), the reader process (foldview_reader.cpp) and the column texts
// with the format store (foldview_columns.cpp).
#include <kel/foldview.h>
#include <kel/plugin_frame.h>
#include <dos/dos.h>
#include <dos/exall.h>
#include <exec/lists.h>
#include <utility/hooks.h>
#include <kel/ids/application.h>
#include <kel/ids/area.h>
#include <kel/ids/filelists.h>
#include <kel/ids/image.h>
#include <kel/ids/list.h>
#include <kel/ids/notify.h>

#define FOLDVIEW_REVISION 418

struct Locale;

namespace foldview {

constexpr ULONG kBatchBytes = 50000;
constexpr ULONG kMaxIconKeys = 256;
constexpr ULONG kKeyVolumes = 1, kKeyVolumesCompact = 3;
constexpr ULONG kReaderStart = 1, kReaderEnd = 2;

struct FoldviewData {
    Object *self;
    CONST_STRPTR pattern;
    CONST_STRPTR rejectPattern, acceptPattern;
    struct Hook *filterHook;
    struct FileInfoBlock *fib;
    struct Hook multiTest;
    ULONG numFiles, numDrawers, numBytes;
    UBYTE multiSelectDrawers, rejectIcons, filesOnly, drawersOnly, filterDrawers;
    LONG sortType, sortDirs, sortHighLow, status;
    char textName[416], textDate[160], textTime[160], textDateTime[64], textSize[288], textUsed[288],
        textFlags[176], textComment[400], textType[400], textThumb[304];
    char path[1024];
    char directory[512];
    char prepared[256];
    LONG exAllType;
    LONG viewMode;
    ULONG formatKey;
    BOOL formatChanged;
    Object *process;
    // Shared with the reader, under the process object's semaphore.
    char dirRequest[512];
    BOOL reread;
    ULONG generation;    // raised by every request; results of older reads are dropped
    struct MinList batches; // batches pushed to the application and not yet taken
    // The thumbnail request, read by the process under the same semaphore: its number (0
    // none), whether the source also has an icon, its name; the last number handed out.
    ULONG thumbRequest;
    BOOL thumbHasIcon;
    char thumbName[256];
    ULONG thumbCounter;
    LONG applyDepth;
    LONG volumeStyle;
    ULONG iconKeys[kMaxIconKeys];
    ULONG iconKeyCount;
    const struct WholeSize *wholeSizes; // of the batch being inserted (application task)
    // A read keeps the list quiet and sorts it when its entries have doubled since the last
    // sort, and at the end: leaving quiet measures every entry, so doing either after each
    // 50,000-byte batch would cost a large drawer time in the square of its size.
    ULONG sortedEntries; // at the last sort of the read
    BOOL readQuiet;      // the read made the list quiet
};
// Ends the quiet a read left the list in.
void EndReadQuiet(Object *obj, FoldviewData *d);

// A scan buffer as handed to the application task: the header, then the records.
struct Batch {
    struct MinNode node;
    ULONG generation;
    struct MinNode *extras; // comment texts made for soft links, freed with the batch
    struct WholeSize *sizes; // sizes the records' 32-bit field cannot hold, freed with it
    ExAllData records[1];
};

// A file of 4 GiB or more: the scan record's size field stops at 0xFFFFFFFF, so the whole
// size is asked for and kept beside the batch.
struct WholeSize {
    struct WholeSize *next;
    const ExAllData *record;
    UQUAD size;
};
constexpr ULONG kCeilingSize = 0xFFFFFFFF;

// A thumbnail picture: its size, two words left 0, then width x height ARGB pixels.
struct ThumbImage {
    ULONG width, height;
    ULONG reserved[2];
};
// One record of the thumbnail store: the large image's pixels follow the record.
struct ThumbRecord {
    ULONG refs;       // entries pointing at it
    char info[24];    // "W x H x D" of the source picture
    ThumbImage small; // 20 x 15
    ULONG smallPixels[480];
    ThumbImage large; // at most 48 x 36
};
static_assert(sizeof(ThumbRecord) == 1980, "the record's layout");
constexpr ULONG kThumbMaxWidth = 48, kThumbMaxHeight = 36;
enum { kDefDevice, kDefVolume, kDefAssign, kDefDisk, kDefDrawer, kDefRAM, kDefKEL, kDefaultKinds };

inline FoldviewData *DataOf(KELP_Class *cl, Object *obj) { return static_cast<FoldviewData *>(INST_DATA(cl, obj)); }
inline bool DrawerLike(LONG type) { return type >= 0; }
inline bool IsVolumeType(LONG type) {
    return type == FOLDVIEW_TYPE_DEVICE || type == FOLDVIEW_TYPE_VOLUME || type == FOLDVIEW_TYPE_ASSIGN;
}
inline UQUAD SizeOf(const FoldviewEntry *e) { return (UQUAD(e->fe_SizeHigh) << 32) | e->fe_SizeLow; }
inline UQUAD UsedOf(const FoldviewEntry *e) { return (UQUAD(e->fe_UsedHigh) << 32) | e->fe_UsedLow; }

// Names compared by the user's locale in its plain mode, or without regard to case
// when there is no locale library: -1, 0 or 1.
int CompareNames(const char *a, const char *b);
// The user's default locale while the library is open; NULL without a locale library.
const Locale *UserLocale();
// A file's extension from its last "." (dot included), "" without one; the three
// volume-list types and drawers get their type texts.
CONST_STRPTR TypeText(const FoldviewEntry *e);
CONST_STRPTR LocaleText(LONG id);

// Reader (foldview_reader.cpp).
ULONG ProcessMethod(KELP_Class *cl, Object *obj, const ULONG *msg);
ULONG ReaderMethod(KELP_Class *cl, Object *obj, const ULONG *msg);
void FreeBatch(Batch *batch);

// Thumbnails (foldview_thumbnails.cpp).
void OpenThumbnails(bool first);
void ExpungeThumbnails();
Object *ThumbnailSpace();
void ThumbnailName(const FoldviewEntry *e, char *buffer, size_t size);
ThumbRecord *SetThumbnail(FoldviewEntry *e, ULONG key);
void ReleaseThumbnail(FoldviewEntry *e);
ULONG CreateThumbnail(struct Screen *screen, const char *name, LONG defaultType, LONG maxWidth, LONG maxHeight, ULONG pathKey);
void MakeDefaults();
// The picture of an entry that has none of its own: per kind, NULL for most files.
const ThumbRecord *DefaultThumbnail(const FoldviewEntry *e);
ULONG NextThumbnail(KELP_Class *cl, Object *obj, FoldviewData *d, ULONG request, ULONG key);

// Columns and formats (foldview_columns.cpp).
ULONG DisplayMethod(FoldviewData *d, const FoldviewEntry *e, CONST_STRPTR *texts);
ULONG FormatChanged(KELP_Class *cl, Object *obj, Msg msg);
void ApplyFormat(Object *obj, FoldviewData *d, ULONG key, bool wasVolumes);
char *MemStr(UQUAD size, char *buffer, ULONG bufferSize);
ULONG HexToLong(const char *text);
const char *CheckFormat(const char *text);
void LoadFormats();
void SaveFormats(CONST_STRPTR fileName);
Object *FormatSpace();
void SetFormatSpace(Object *space);
extern const char kDirectoryFormat[];
extern const char kDefaultListFormat[];

} // namespace foldview

#endif
