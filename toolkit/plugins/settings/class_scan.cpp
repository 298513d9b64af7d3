// The scan of installed custom classes for the settings editor's external list, and the
// used-class filter of one application's settings.
#include "class_scan.h"
#include "class_library.h"
#include "page_entry.h"
#include "known_classes.h"
#include <kel/plugin_frame.h>
#include <kel/object.h>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <kel/ids/list.h>

namespace kel::settings {

namespace {

// Finds the class files to offer in the external list. For one application, the names from its
// class file are first widened to a closure by asking each class library which classes it uses;
// the directory scan then passes over files outside that closure. Without such names nothing is
// filtered. The closure lives in ClassScan, its strings in the caller's pool, and CheckClass
// answers from it, so it has to be built first.
constexpr ULONG kMaxFileNames = 100;
constexpr ULONG kMaxLine = 59;
// The page list tests for this same number when it picks icons and labels, so the two must agree.
constexpr LONG kCustomKind = -2;

char Upper(char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; }

CONST_STRPTR Copy(CONST_STRPTR text, APTR pool) {
    const size_t n = strlen(text) + 1;
    auto *copy = static_cast<char *>(IExec->AllocVecPooled(pool, ULONG(n)));
    if (copy) memcpy(copy, text, n);
    return copy;
}

bool Known(const ClassScan &s, CONST_STRPTR name) {
    for (ULONG k = 0; k < s.usedCount; k++)
        if (ClassNameMatches(s.used[k], name)) return true;
    return false;
}

void AddUsed(ClassScan &s, const CONST_STRPTR *names, APTR pool) {
    for (ULONG n = 0; names && names[n] && s.usedCount < kMaxUsedClasses; n++) {
        CONST_STRPTR name = names[n];
        if (Known(s, name)) continue;
        CONST_STRPTR copy = Copy(name, pool);
        if (!copy) continue;
        // Stored before the library is asked, which ends cycles: if A uses B and B uses A, the
        // inner call finds A known and skips it. The pool copy keeps the name valid after its
        // library is closed.
        s.used[s.usedCount++] = copy;
        if (!strstr(copy, ".kcc")) continue;
        char file[64];
        // A name cut to 63 characters here is still over the 55 that OpenClassLibrary accepts, so
        // it is refused and never opens another file.
        snprintf(file, sizeof file, "%s", copy);
        file[0] = Upper(file[0]);
        ClassLibrary c;
        if (!OpenClassLibrary(file, &c)) continue;
        AddUsed(s, reinterpret_cast<const CONST_STRPTR *>(QueryClass(c, kQueryUsedClasses)), pool);
        AddUsed(s, reinterpret_cast<const CONST_STRPTR *>(QueryClass(c, kQueryUsedPrefsClasses)), pool);
        CloseClassLibrary(&c);
    }
}

// The name without its extension equals an entry's, ignoring case.
bool Listed(Object *list, CONST_STRPTR file) {
    // Stored custom entries have lost their extension, so only the base is compared. A class found
    // in both directories therefore gets one row, from the first.
    const char *dot = strrchr(file, '.');
    const size_t base = dot ? size_t(dot - file) : strlen(file);
    for (LONG k = 0;; k++) {
        PageEntry *e = nullptr;
        kel::DoMethod(list, KELM_List_GetEntry, ULONG(k), ULONG(&e));
        if (!e) return false;
        if (strlen(e->name) == base && !strncasecmp(e->name, file, base)) return true;
    }
}

void ScanDirectory(ClassScan &s, CONST_STRPTR dir, Object *list, Object *appConfig) {
    auto *self = reinterpret_cast<Process *>(IExec->FindTask(nullptr));
    const bool process = self->pr_Task.tc_Node.ln_Type == NT_PROCESS;
    APTR window = process ? self->pr_WindowPtr : nullptr;
    // A window pointer of -1 keeps DOS from putting up requesters, such as for a missing volume.
    // Only a process has this field, and the old value is put back after the scan.
    if (process) self->pr_WindowPtr = reinterpret_cast<APTR>(-1);
    APTR context =
        IDOS->ObtainDirContextTags(EX_StringNameInput, ULONG(dir), EX_DataFields, EXF_NAME | EXF_TYPE, TAG_DONE);
    while (context) {
        ExamineData *e = IDOS->ExamineDir(context);
        if (!e) break;
        if (!EXD_IS_FILE(e) || !e->Name || !strstr(e->Name, ".kc")) continue;
        // The fixed classes stand in the built-in list already.
        if (Listed(list, e->Name) || FixedClassNamed(e->Name)) continue;
        if (s.usedNames && !Known(s, e->Name)) continue;
        PageInsert in{e->Name, nullptr, appConfig, kCustomKind};
        // The record can live on the stack because the list's construct hook copies the name; the
        // hook also turns down files without a preferences class.
        kel::DoMethod(list, KELM_List_InsertSingle, ULONG(&in), ULONG(-2));
    }
    if (context) IDOS->ReleaseDirContext(context);
    if (process) self->pr_WindowPtr = window;
}

} // namespace

// "Tallygrid.kcc" matches "tallygrid.kcp", as both reach the dot together; "Tally" does not match
// "Tallygrid", since its end meets a G.
bool ClassNameMatches(CONST_STRPTR entry, CONST_STRPTR name) {
    for (size_t k = 0;; k++) {
        const char e = Upper(entry[k]), n = Upper(name[k]);
        if (e != n) return false;
        if (e == 0 || e == '.') return true;
    }
}

CONST_STRPTR *ReadUsedClassFile(CONST_STRPTR baseName, APTR pool) {
    if (!baseName) return nullptr;
    char path[kMaxLine + 1];
    const char *dot = strchr(baseName, '.');
    const int base = int(dot ? dot - baseName : LONG(strlen(baseName)));
    // The fixed parts take 16 characters, so a base of up to 43 fits; a longer one gives NULL
    // instead of opening a cut-off path.
    if (snprintf(path, sizeof path, "env:kel/%.*s.classes", base, baseName) >= int(sizeof path)) return nullptr;
    BPTR fh = IDOS->Open(path, MODE_OLDFILE);
    if (!fh) return nullptr;
    auto *names = static_cast<CONST_STRPTR *>(IExec->AllocVecPooled(pool, (kMaxFileNames + 1) * sizeof(CONST_STRPTR)));
    if (names) {
        // The extra zeroed slot ends the array even after 100 names, and a failed copy leaves a
        // NULL that ends it early.
        memset(names, 0, (kMaxFileNames + 1) * sizeof(CONST_STRPTR));
        char line[kMaxLine + 2];
        for (ULONG n = 0; n < kMaxFileNames && IDOS->FGets(fh, line, sizeof line);) {
            line[strcspn(line, "\r\n")] = 0;
            if (!(names[n] = Copy(line, pool))) break;
            n++;
        }
    }
    IDOS->Close(fh);
    return names;
}

void ScanClasses(ClassScan &s, Object *externalList, Object *appConfig, APTR pool) {
    AddUsed(s, s.usedNames, pool);
    for (const char *dir : kClassDirectories) ScanDirectory(s, dir, externalList, appConfig);
    s.scanned = true;
}

ULONG CheckClass(const ClassScan &s, CONST_STRPTR name) {
    if (!s.usedNames) return 1;
    return name && Known(s, name) ? 1 : 0;
}

} // namespace kel::settings
