// The ten column texts of a directory list and the store of column formats, remembered
// per directory in "env:kel/Foldview-Format.txt".
#include "foldview_private.h"
#include <kel/dataspace.h>
#include <dos/datetime.h>
#include <libraries/locale.h>
#include <proto/exec.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace foldview {

// Produces the ten texts of a list row and keeps a column layout per directory. DisplayMethod
// fills buffers in the instance data through EntryRow or TitleRow and hands out pointers to them,
// so a row's texts last only until the next row is made. Layouts are text lines in one dataspace
// shared by all objects and used under its semaphore. ApplyFormat sets a stored or built-in line
// on the object and FormatChanged writes the current one back, with applyDepth keeping the first
// from triggering the second. LoadFormats and SaveFormats move the store from and to a text file.
const char kDefaultListFormat[] =
    "C=7,C=0 MIW=50 MAW=-2,C=1 P=\033r,C=9 P=\033r H,C=8 P=\033r  ,C=2 P=\033r H,C=3 P=\033r H,C=4 P=\033r H,C=6 H,C=5 H";
// Has the same columns as kDefaultListFormat, with view mode and sort put back to 0. It undoes a
// volume layout when a directory without a stored format follows.
const char kDirectoryFormat[] =
    "MODE=0 SORT=0 HILO=0 C=7,C=0 MIW=50 MAW=-2,C=1 P=\033r,C=9 P=\033r H,C=8 P=\033r  ,C=2 P=\033r H,C=3 P=\033r H,C=4 "
    "P=\033r H,C=6 H,C=5 H";

namespace {

// Both volume layouts choose view mode 1 and sort by the type text from high to low. The compact
// one differs only by the H on columns 1, 9, 6 and 5.
const char kVolumeFormat[] =
    "MODE=1 SORT=5 HILO=1 C=7,C=0 MIW=0 MAW=-2,C=1 P=\033r,C=9 P=\033r,C=8 P=\033r H,C=2 P=\033r H,C=3 P=\033r H,C=4 "
    "P=\033r H,C=6  ,C=5";
const char kCompactVolumeFormat[] =
    "MODE=1 SORT=5 HILO=1 C=7,C=0 MIW=0 MAW=-2,C=1 P=\033r H,C=9 P=\033r H,C=8 P=\033r H,C=2 P=\033r H,C=3 P=\033r H,C=4 "
    "P=\033r H,C=6 H,C=5 H";
const char kSortImageDown[] = "\033I[5:KEL:Images/list_Sort.mim]";
const char kSortImageUp[] = "\033I[5:KEL:Images/list_Sort.mim\247STATE=1]";
const char kThumbTitle[] = "\033\033\033I[6:22]";
// Brings its own line break, so text appended after it lands on the row's second line.
const char kSecondLine[] = "\n\033P[80------]";

// Set by the open hook and cleared by the close hook. It is null if the store could not be
// created, so each user here tests it first.
Object *gFormatSpace = nullptr;

// The column showing each sort type in an entry row, and in the title row.
constexpr LONG kEntrySortColumn[7] = {0, 2, 1, 5, 4, 6, 9};

// Modes 2 and 3 are the ones whose minimum line height leaves room for a second text line.
bool MultiLine(const FoldviewData *d) { return d->viewMode >= 2; }

// Appends what fits; a longer text is cut.
void Cat(char *to, size_t size, const char *text) {
    const size_t n = strlen(to);
    // One byte is reserved for the terminator. With size 8 and "abcde" already there, two more
    // characters fit.
    if (n + 1 >= size) return;
    const size_t m = strnlen(text, size - n - 1);
    memcpy(to + n, text, m);
    to[n + m] = 0;
}

// The title of column `column` with the sort image where it shows the sort key.
void Title(const FoldviewData *d, char *out, size_t size, LONG id, LONG column) {
    // Lists the columns that can show each sort type, with -1 as filler that matches no column.
    // The date sort marks 2, 3 and 8, so the image appears on whichever of them is visible.
    const LONG sortColumns[7][3] = {{0, -1, -1}, {2, 3, 8}, {1, -1, -1}, {5, -1, -1}, {4, -1, -1}, {6, -1, -1}, {9, -1, -1}};
    bool marked = false;
    // sortType can hold a negative value, which must not be used as an index; no title is marked
    // then.
    if (d->sortType >= 0 && d->sortType <= 6)
        for (LONG c : sortColumns[d->sortType]) marked |= c == column;
    const char *image = marked ? (d->sortHighLow ? kSortImageDown : kSortImageUp) : "";
    const char *format = reinterpret_cast<const char *>(LocaleText(id));
    // The catalogue text serves as the format string: the name title receives two strings, the
    // image and the grouping sign, the others the image alone. Translations have to keep these
    // placeholders.
    if (column == 0) {
        const char *dirs = d->sortDirs == 1 ? "v" : d->sortDirs == 2 ? ">" : "";
        snprintf(out, size, format, image, dirs);
    } else {
        snprintf(out, size, format, image);
    }
}

// Writes into the same buffers as EntryRow. The name title must come before the thumbnail title,
// which copies it in the large mode.
void TitleRow(FoldviewData *d) {
    Title(d, d->textName, sizeof d->textName, 680, 0);
    Title(d, d->textSize, sizeof d->textSize, 681, 1);
    Title(d, d->textUsed, sizeof d->textUsed, 682, 9);
    Title(d, d->textDate, sizeof d->textDate, 683, 2);
    Title(d, d->textTime, sizeof d->textTime, 684, 3);
    Title(d, d->textFlags, sizeof d->textFlags, 685, 4);
    Title(d, d->textComment, sizeof d->textComment, 686, 5);
    Title(d, d->textType, sizeof d->textType, 687, 6);
    Title(d, d->textDateTime, sizeof d->textDateTime, 688, 8);
    // In the large mode the name column is hidden and the pictures stand above their names:
    // that column carries the name's title beside the mode image.
    snprintf(d->textThumb, sizeof d->textThumb, "%s", kThumbTitle);
    if (d->viewMode == 3) {
        Cat(d->textThumb, sizeof d->textThumb, " ");
        Cat(d->textThumb, sizeof d->textThumb, d->textName);
    }
}

// The exact byte count with the locale's group separator every group size digits from
// the right ("." and 3 without a locale).
void Grouped(UQUAD n, char *out, size_t size) {
    const Locale *locale = UserLocale();
    const char *separator = locale && locale->loc_GroupSeparator ? reinterpret_cast<const char *>(locale->loc_GroupSeparator) : ".";
    const UBYTE *grouping = locale ? locale->loc_Grouping : nullptr;
    // Only the locale's first group size is used, for all groups; 0 or no grouping falls back to
    // 3.
    const size_t group = grouping && grouping[0] ? grouping[0] : 3;
    char digits[24];
    snprintf(digits, sizeof digits, "%llu", static_cast<unsigned long long>(n));
    const size_t len = strlen(digits), sepLength = strlen(separator);
    size_t o = 0;
    for (size_t i = 0; i < len; i++) {
        // A separator goes in where the count of digits still to come is a multiple of the group
        // size. For 1234567 that is the case before the 2 (six left) and the 5 (three left),
        // giving "1.234.567" without a locale.
        if (i && (len - i) % group == 0) {
            // Stops unless separator, next digit and terminator all fit, so the output never ends
            // in a separator and the final zero has its place.
            if (o + sepLength + 1 >= size) break;
            memcpy(out + o, separator, sepLength);
            o += sepLength;
        }
        if (o + 2 > size) break;
        out[o++] = digits[i];
    }
    out[o] = 0;
}

// The upper four flags show a set bit, while for the lower four a set bit forbids the action and
// is shown as "-". A value of 0 reads "----rwed", and 1 takes away the "d".
void FlagsText(const FoldviewEntry *e, bool multi, char *out, size_t size) {
    const ULONG p = e->fe_Protection;
    char text[24];
    const char set[] = "hspa", clear[] = "rwed";
    for (int i = 0; i < 4; i++) text[i] = p & (1UL << (7 - i)) ? set[i] : '-';
    for (int i = 0; i < 4; i++) text[4 + i] = p & (1UL << (3 - i)) ? '-' : clear[i];
    text[8] = 0;
    snprintf(out, size, "%s", text);
    if (!multi) return;
    // The second line uses the Unix form. The owner's rights come from the inverted low bits,
    // those of group and others from bits 11 to 9 and 15 to 13, where a set bit grants. A file
    // with 0x8800 shows "-rwxr--r--".
    char modes[11];
    modes[0] = DrawerLike(e->fe_Type) ? 'd' : '-';
    const char rwx[] = "rwx";
    for (int i = 0; i < 3; i++) modes[1 + i] = p & (1UL << (3 - i)) ? '-' : rwx[i];
    for (int i = 0; i < 3; i++) modes[4 + i] = p & (1UL << (11 - i)) ? rwx[i] : '-';
    for (int i = 0; i < 3; i++) modes[7 + i] = p & (1UL << (15 - i)) ? rwx[i] : '-';
    modes[10] = 0;
    Cat(out, size, kSecondLine);
    Cat(out, size, modes);
}

// In the multi-line modes the blank nearest the middle becomes a line break; a text
// without blanks is broken before its middle character once that lies beyond 30.
void CommentText(const char *comment, bool split, char *out, size_t size) {
    snprintf(out, size, "%s", comment);
    if (!split) return;
    // The search moves outward from the middle and tries the left side first. "red green blue" has
    // 14 characters and middle 7; the blank at 9 is found at step 2, and the text becomes "red
    // green" above "blue".
    const size_t len = strlen(out), middle = (len + 1) / 2;
    for (size_t step = 0; middle + step < len || step <= middle; step++) {
        if (step <= middle && out[middle - step] == ' ') {
            out[middle - step] = '\n';
            return;
        }
        if (middle + step < len && out[middle + step] == ' ') {
            out[middle + step] = '\n';
            return;
        }
        if (middle + step >= len) break;
    }
    // Without a blank, only texts of 61 characters or more are broken, as 61 is the first length
    // whose middle is 31.
    if (middle <= 30) return;
    // The inserted break needs one more byte. In a full buffer the last character is given up for
    // it, so the terminator still fits.
    const size_t keep = len + 1 < size ? len : size - 2;
    memmove(out + middle + 1, out + middle, keep - middle);
    out[middle] = '\n';
    out[keep + 1] = 0;
}

// Fills all text buffers for one entry. The view mode decides about second lines and pictures, and
// the entry's type about which texts stay empty.
void EntryRow(FoldviewData *d, const FoldviewEntry *e, CONST_STRPTR *texts) {
    const bool multi = MultiLine(d);
    auto *slots = reinterpret_cast<ULONG *>(texts);
    // The longwords in front of the text array are outputs too. Index -7 receives the column that
    // shows the sort key and is left alone when sortType lies outside the table.
    if (d->sortType >= 0 && d->sortType <= 6) slots[-7] = ULONG(kEntrySortColumn[d->sortType]);
    snprintf(d->textName, sizeof d->textName, "%s%s", e->fe_Protection & FOLDVIEW_PROT_LINK ? "\273" : "", e->fe_Name);
    // Only a thumbnail of the entry's own supplies this line; an entry without one shows just its
    // name.
    if (const auto *record = static_cast<const ThumbRecord *>(e->fe_Thumbnail); record && multi && record->info[0]) {
        Cat(d->textName, sizeof d->textName, "\n\033P[80------]   ");
        Cat(d->textName, sizeof d->textName, record->info);
    }
    // Date and time.
    d->textDate[0] = d->textTime[0] = d->textDateTime[0] = 0;
    // Construct does not fill in a date for volumes, so their three date texts stay empty.
    if (!IsVolumeType(e->fe_Type)) {
        // Both start empty, so they are still printable if DateToStr fails.
        char date[32] = "", time[32] = "";
        DateTime dt{};
        dt.dat_Stamp.ds_Days = e->fe_Days, dt.dat_Stamp.ds_Minute = e->fe_Minute, dt.dat_Stamp.ds_Tick = e->fe_Tick;
        dt.dat_Format = FORMAT_DEF;
        dt.dat_StrDate = reinterpret_cast<STRPTR>(date);
        dt.dat_StrTime = reinterpret_cast<STRPTR>(time);
        IDOS->DateToStr(&dt);
        snprintf(d->textDate, sizeof d->textDate, "%s", date);
        snprintf(d->textTime, sizeof d->textTime, "%s", time);
        snprintf(d->textDateTime, sizeof d->textDateTime, "%s%s%s", date, multi ? kSecondLine : " ", time);
    }
    // Size and used space.
    d->textSize[0] = d->textUsed[0] = 0;
    const UQUAD size = SizeOf(e);
    if (IsVolumeType(e->fe_Type)) {
        if (e->fe_Type == FOLDVIEW_TYPE_DEVICE) slots[-9] = 10;
        if (e->fe_Type == FOLDVIEW_TYPE_VOLUME) slots[-9] = 20;
        // Guards the division below; a device or assign without a size shows neither text. With 3
        // GiB used of 4 GiB the used text is "3.0 GB (75%)" without a locale.
        if (size > 0) {
            MemStr(size, d->textSize, sizeof d->textSize);
            char used[64];
            MemStr(UsedOf(e), used, sizeof used);
            snprintf(d->textUsed, sizeof d->textUsed, "%s (%2ld%%)", used, long(UsedOf(e) * 100 / size));
        }
    } else if (e->fe_Type < 0) {
        // An empty file shows a catalogue text instead of a zero count.
        if (size == 0) {
            snprintf(d->textSize, sizeof d->textSize, "%s", reinterpret_cast<const char *>(LocaleText(689)));
        } else {
            MemStr(size, d->textSize, sizeof d->textSize);
            // The exact count under a rounded size; below 1024 bytes the size is exact.
            if (multi && size >= 1024) {
                char exact[40];
                Grouped(size, exact, sizeof exact);
                Cat(d->textSize, sizeof d->textSize, kSecondLine);
                Cat(d->textSize, sizeof d->textSize, exact);
            }
        }
    } else {
        snprintf(d->textSize, sizeof d->textSize, "%s", reinterpret_cast<const char *>(LocaleText(693)));
    }
    FlagsText(e, multi, d->textFlags, sizeof d->textFlags);
    snprintf(d->textType, sizeof d->textType, "%s", reinterpret_cast<const char *>(TypeText(e)));
    CommentText(e->fe_Comment ? e->fe_Comment : "", multi && !IsVolumeType(e->fe_Type), d->textComment,
                sizeof d->textComment);
    // The picture: the small one in mode 1, the large one in modes 2 and 3, where it stands
    // centred above the name.
    d->textThumb[0] = 0;
    char image[32] = "";
    const auto *record = static_cast<const ThumbRecord *>(e->fe_Thumbnail);
    // Entries without their own picture borrow a default one, but mode 0 shows none and skips the
    // lookup.
    if (!record && d->viewMode != 0) record = DefaultThumbnail(e);
    // The text contains the address of the image inside the record, so it can be drawn only while
    // that record exists.
    if (record && d->viewMode != 0)
        snprintf(image, sizeof image, "\033A[%lx]",
                 static_cast<unsigned long>(ULONG(d->viewMode == 1 ? &record->small : &record->large)));
    if (d->viewMode == 3) {
        // The name column's second line, the picture's size, goes under the name here.
        snprintf(d->textThumb, sizeof d->textThumb, "\033c%s\n%s", image, e->fe_Name);
        // Tests the entry's own record and not the default one chosen above, whose info would not
        // describe this file.
        if (const auto *own = static_cast<const ThumbRecord *>(e->fe_Thumbnail); own && own->info[0]) {
            Cat(d->textThumb, sizeof d->textThumb, kSecondLine);
            Cat(d->textThumb, sizeof d->textThumb, own->info);
        }
    } else snprintf(d->textThumb, sizeof d->textThumb, "%s", image);
}

// Reads one "NAME=number " field and returns the position behind it: "SORT=5 HILO=1 C=7" gives 5
// and "HILO=1 C=7". A missing prefix is no error and changes nothing; a number not followed by a
// blank clears ok.
const char *After(const char *text, const char *prefix, LONG *value, bool *ok) {
    const size_t n = strlen(prefix);
    if (strncmp(text, prefix, n) != 0) return text;
    char *end = nullptr;
    *value = LONG(strtol(text + n, &end, 10));
    if (*end != ' ') {
        *ok = false;
        return text;
    }
    return end + 1;
}

// Parses the optional MODE, SORT and HILO fields, which must come in this order, and takes the
// rest as the list format. A malformed field leaves the object unchanged.
void Apply(Object *obj, FoldviewData *d, const char *text) {
    LONG mode = 0, sort = 0, hilo = 0;
    bool ok = true;
    const char *rest = text;
    // Presence is noted before After moves past the field, because a field that is absent must
    // become an ignore tag and not set the value to 0.
    const bool hasMode = strncmp(rest, "MODE=", 5) == 0;
    rest = After(rest, "MODE=", &mode, &ok);
    const bool hasSort = ok && strncmp(rest, "SORT=", 5) == 0;
    if (ok) rest = After(rest, "SORT=", &sort, &ok);
    const bool hasHilo = ok && strncmp(rest, "HILO=", 5) == 0;
    if (ok) rest = After(rest, "HILO=", &hilo, &ok);
    if (!ok) return;
    TagItem tags[] = {{KELA_List_Format, ULONG(rest)},
                      {hasMode ? ULONG(KELA_Foldview_ViewMode) : ULONG(TAG_IGNORE), ULONG(mode)},
                      {hasSort ? ULONG(KELA_Foldview_SortType) : ULONG(TAG_IGNORE), ULONG(sort)},
                      {hasHilo ? ULONG(KELA_Foldview_SortHighLow) : ULONG(TAG_IGNORE), ULONG(hilo)},
                      {TAG_DONE, 0}};
    // Setting these tags can lead back into FormatChanged. While the depth is above zero it stores
    // nothing, so a format merely applied is not recorded as the user's change.
    d->applyDepth++;
    IIntuition->SetAttrsA(obj, tags);
    d->applyDepth--;
}

} // namespace

Object *FormatSpace() { return gFormatSpace; }
// Does not dispose of the previous store; the close hook does that before it passes null.
void SetFormatSpace(Object *space) { gFormatSpace = space; }

// Writes the size in the largest unit that fits, with one decimal that is cut, not rounded: 1536
// gives "1.5 kB" and 2047 gives "1.9 kB". Sizes below 1024 or with the top bit set are printed as
// plain bytes.
char *MemStr(UQUAD size, char *buffer, ULONG bufferSize) {
    static const struct {
        UQUAD unit;
        const char *name;
    } kUnits[] = {{1ULL << 30, "GB"}, {1ULL << 20, "MB"}, {1ULL << 10, "kB"}};
    const auto n = static_cast<unsigned long long>(size);
    if (size < 1024 || (size >> 63)) {
        snprintf(buffer, bufferSize, "%llu B", n);
        return buffer;
    }
    for (const auto &u : kUnits) {
        if (size < u.unit) continue;
        snprintf(buffer, bufferSize, "%llu.%1d %s", n / u.unit, int((size % u.unit) * 10 / u.unit), u.name);
        break;
    }
    const Locale *locale = UserLocale();
    // Only the first character of the locale's decimal point is used, since it replaces a single
    // one. Plain byte counts have returned before this and contain no point.
    if (char *dot = strchr(buffer, '.'); dot && locale && locale->loc_DecimalPoint && locale->loc_DecimalPoint[0])
        *dot = char(locale->loc_DecimalPoint[0]);
    return buffer;
}

// A null entry asks for the title row.
ULONG DisplayMethod(FoldviewData *d, const FoldviewEntry *e, CONST_STRPTR *texts) {
    if (e) EntryRow(d, e, texts);
    else TitleRow(d);
    // The position here is the column number used by C= in the formats, so the order must not
    // change without them: 8 is date and time together, 9 the used space.
    const char *order[10] = {d->textName, d->textSize, d->textDate, d->textTime, d->textFlags,
                             d->textComment, d->textType, d->textThumb, d->textDateTime, d->textUsed};
    for (int i = 0; i < 10; i++) texts[i] = reinterpret_cast<CONST_STRPTR>(order[i]);
    return 0;
}

ULONG FormatChanged(KELP_Class *cl, Object *obj, Msg msg) {
    // The superclass goes first so that the format queried below is the new one.
    const ULONG result = kel::DoSuper(cl, obj, msg);
    FoldviewData *d = DataOf(cl, obj);
    // Nothing is stored while a format is being applied, without a store, or while the object has
    // no key.
    if (d->applyDepth || !gFormatSpace || !d->formatKey) return result;
    ULONG format = 0;
    IIntuition->GetAttr(KELA_List_Format, obj, &format);
    if (!format) return result;
    char text[1024];
    // Has to match what Apply parses: the same three fields in the same order, each followed by a
    // blank.
    snprintf(text, sizeof text, "MODE=%ld SORT=%ld HILO=%ld %s", long(d->viewMode), long(d->sortType), long(d->sortHighLow),
             reinterpret_cast<const char *>(format));
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Obtain);
    // The stored length includes the terminator, which SaveFormats subtracts again. The flag set
    // below makes Dispose write the files.
    kel::DoMethod(gFormatSpace, KELM_Dataspace_Add, ULONG(text), ULONG(strlen(text) + 1), d->formatKey);
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Release);
    d->formatChanged = TRUE;
    return result;
}

// Chooses the stored format first, then the built-in one for the kind of volume list, then the
// directory default if the list showed volumes before. Otherwise the present columns stay.
void ApplyFormat(Object *obj, FoldviewData *d, ULONG key, bool wasVolumes) {
    char text[1024] = "";
    if (gFormatSpace) {
        kel::DoMethod(gFormatSpace, KELM_Semaphore_Obtain);
        if (const char *stored = key ? reinterpret_cast<const char *>(kel::DoMethod(gFormatSpace, KELM_Dataspace_Find, key)) : nullptr) {
            // The text is copied out under the semaphore, cut to 1023 characters if needed, so
            // that Apply can run its attribute changes after the release.
            const ULONG held = KEL_DSDataLength(stored);
            const ULONG n = held < sizeof text ? held : ULONG(sizeof text - 1);
            memcpy(text, stored, n);
            text[n] = 0;
        }
        kel::DoMethod(gFormatSpace, KELM_Semaphore_Release);
    }
    if (text[0] && CheckFormat(text)) Apply(obj, d, text);
    else if (d->formatKey == kKeyVolumes) Apply(obj, d, kVolumeFormat);
    else if (d->formatKey == kKeyVolumesCompact) Apply(obj, d, kCompactVolumeFormat);
    else if (wasVolumes) Apply(obj, d, kDirectoryFormat);
}

// Reads up to eight hex digits and stops at the first other character, so "1A2B " gives 0x1A2B.
// Text that starts with no digit gives 0, which LoadFormats rejects as a key.
ULONG HexToLong(const char *text) {
    ULONG value = 0;
    for (int i = 0; i < 8; i++) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
        if (digit < 0) break;
        value = value << 4 | ULONG(digit);
    }
    return value;
}

// Nine commas separate ten columns. Only their number is checked, not what stands between them.
const char *CheckFormat(const char *text) {
    int commas = 0;
    for (const char *p = text; *p; p++) commas += *p == ',';
    return commas == 9 ? text : nullptr;
}

void LoadFormats() {
    if (!gFormatSpace) return;
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Obtain);
    // Clearing first means that a missing file leaves an empty store, not the old contents.
    kel::DoMethod(gFormatSpace, KELM_Dataspace_Clear);
    if (BPTR file = IDOS->Open("env:kel/Foldview-Format.txt", MODE_OLDFILE)) {
        char line[1024];
        while (IDOS->FGets(file, line, sizeof line)) {
            size_t n = strlen(line);
            if (n && line[n - 1] == '\n') line[--n] = 0;
            // A line is eight key digits, a blank and the format from position 9. Lines with no
            // format, another layout, a zero key or the wrong number of columns are skipped, and
            // reading goes on.
            if (n <= 9 || line[8] != ' ') continue;
            const ULONG key = HexToLong(line);
            if (!key || !CheckFormat(line + 9)) continue;
            kel::DoMethod(gFormatSpace, KELM_Dataspace_Add, ULONG(line + 9), ULONG(n - 9 + 1), key);
        }
        IDOS->Close(file);
    }
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Release);
}

// Rewrites the whole file from the store and holds the semaphore throughout, so that no format
// changes during the iteration.
void SaveFormats(CONST_STRPTR fileName) {
    if (!gFormatSpace) return;
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Obtain);
    if (BPTR file = IDOS->Open(fileName, MODE_NEWFILE)) {
        ULONG cursor = 0;
        while (auto *item = reinterpret_cast<KEL_DataspaceItem *>(kel::DoMethod(gFormatSpace, KELM_Dataspace_Iterate, ULONG(&cursor)))) {
            const char *text = reinterpret_cast<const char *>(KEL_DSITEM_DATA(item));
            char line[1100];
            // The eight-digit key puts the blank where LoadFormats expects it. The precision
            // leaves out the stored terminator, and the test for 0 keeps it from becoming -1,
            // which printf would treat as no limit.
            const int n = snprintf(line, sizeof line, "%08lx %.*s\n", static_cast<unsigned long>(item->di_ID),
                                   int(KEL_DS_HELD(item->di_Length) ? KEL_DS_HELD(item->di_Length) - 1 : 0), text);
            // snprintf returns the length the full text would need, so the count is limited to
            // what the buffer holds.
            IDOS->Write(file, line, n < int(sizeof line) ? n : int(sizeof line) - 1);
            // A cursor of 0 after the call marks the item just written as the last; another call
            // would start again from the beginning.
            if (!cursor) break;
        }
        IDOS->Close(file);
    }
    kel::DoMethod(gFormatSpace, KELM_Semaphore_Release);
}

} // namespace foldview
