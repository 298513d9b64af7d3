// dos's requesters: the timed requester a program asks for, and the system's reports of
// volume trouble. Both are answered by the scripted responder; a process whose requester
// window is -1 gets no system reports (they answer "cancel" at once).
#include "dos_private.h"
#include "../core/format.h"
#include "../core/responder.h"
#include "../core/tagwalk.h"
#include <cstdarg>
#include <string>

namespace tavro::dos {
namespace {

constexpr ULONG kTextLimit = 4096;

// The string is sized to the full limit first, so FormatToBuffer can write straight into its
// storage, then cut to the length it reports. A null format counts as an empty one.
std::string Format(CONST_STRPTR format, const ULONG *args) {
    std::string text(kTextLimit, '\0');
    FormatResult r = FormatToBuffer(text.data(), kTextLimit, format ? format : "", args);
    text.resize(r.length);
    return text;
}

// Buttons 1, 2 ... from the left, 0 for the last; -1 when the time-out ran out.
LONG TimedDosRequester(DOSIFace *, const TagItem *tags) {
    CONST_STRPTR format = reinterpret_cast<CONST_STRPTR>(GetTag(TDR_FormatString, 0, tags));
    // The 0 returned here is also the last button's answer, so only IoErr tells a caller that the
    // format was missing.
    if (!format) {
        gIDOS->SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return 0;
    }
    const auto *args = reinterpret_cast<const ULONG *>(GetTag(TDR_ArgArray, 0, tags));
    const char *title = reinterpret_cast<const char *>(GetTag(TDR_TitleString, reinterpret_cast<ULONG>("System request"), tags));
    const char *gadgets = reinterpret_cast<const char *>(GetTag(TDR_GadgetString, reinterpret_cast<ULONG>("OK"), tags));
    ULONG timeout = GetTag(TDR_Timeout, 0, tags);
    return AnswerRequester("dos", title, Format(format, args), SplitButtons(gadgets), timeout);
}

// The first tag is a named parameter, so it is handed to collect apart from the va_list, which
// starts after it.
LONG TimedDosRequesterTags(DOSIFace *self, ULONG tag, ...) {
    VarTags<24> tags;
    va_list ap;
    va_start(ap, tag);
    tags.collect(tag, ap);
    va_end(ap);
    return self->TimedDosRequester(tags.items);
}

// A BSTR carries its length, so the text is copied by count and not up to a terminator.
std::string BstrText(BSTR b) {
    if (!b) return "";
    return std::string(BSTR_TEXT(b), BSTR_LENGTH(b));
}

// The type decides how arg is read: a BPTR to a lock, a plain DosList pointer, a BSTR or a file
// handle. A null on the way, or another type, gives an empty name.
std::string VolumeNameFor(LONG type, ULONG arg) {
    switch (type) {
    case REPORT_LOCK: {
        auto *lock = static_cast<FileLock *>(BADDR(BPTR(arg)));
        auto *volume = lock ? static_cast<DosList *>(BADDR(lock->fl_Volume)) : nullptr;
        return volume ? BstrText(volume->dol_Name) : "";
    }
    case REPORT_VOLUME: {
        auto *volume = reinterpret_cast<DosList *>(arg);
        return volume ? BstrText(volume->dol_Name) : "";
    }
    case REPORT_INSERT: return BstrText(BPTR(arg));
    case REPORT_STREAM: {
        char name[512];
        if (!arg || !gIDOS->NameFromFH(BPTR(arg), name, sizeof name)) return "";
        std::string s = name;
        // Keeps what stands before the first colon: "Work:docs/a" gives "Work". A name without a
        // colon stays whole, since substr takes npos as "to the end".
        return s.substr(0, s.find(':'));
    }
    default: return "";
    }
}

// Reports trouble with a volume; DOSTRUE when the caller should give up, DOSFALSE to retry.
LONG ErrorReport(DOSIFace *, LONG code, LONG type, ULONG arg, MsgPort *) {
    Process *pr = CurrentProcess();
    // Set ahead of the early return, so a process that gets no requester still finds the code in
    // IoErr.
    gIDOS->SetIoErr(code);
    if (pr && pr->pr_WindowPtr == reinterpret_cast<APTR>(-1)) return DOSTRUE;
    std::string volume = VolumeNameFor(type, arg);
    std::string text;
    switch (code) {
    case ERROR_DISK_WRITE_PROTECTED: text = "Volume " + volume + " is write protected"; break;
    case ERROR_DISK_NOT_VALIDATED: text = "Volume " + volume + " is not validated"; break;
    case ERROR_DISK_FULL: text = "Volume " + volume + " is full"; break;
    case ERROR_NOT_A_DOS_DISK: text = "Not a DOS disk in device " + volume; break;
    case ERROR_NO_DISK: text = "No disk present in device " + volume; break;
    case ABORT_BUSY: text = "You MUST replace volume " + volume + " in any drive"; break;
    case ERROR_DEVICE_NOT_MOUNTED:
    default:
        // The codes with a case of their own win over the type: REPORT_INSERT picks the insert
        // text only for codes that reach this branch.
        if (type == REPORT_INSERT || code == ERROR_DEVICE_NOT_MOUNTED) text = "Please insert volume " + volume + " in any drive";
        else text = "Volume " + volume + " has a read/write error";
        break;
    }
    // Retry is the first of two buttons and answers 1, Cancel is the last and answers 0. Whatever
    // is not 1 means giving up.
    LONG answer = AnswerRequester("dos", "System request", text, {"Retry", "Cancel"}, 0);
    return answer == 1 ? DOSFALSE : DOSTRUE;
}

} // namespace

void InstallRequesterMethods(DOSIFace *i) {
    i->TimedDosRequester.fn = TimedDosRequester;
    i->TimedDosRequesterTags.fn = TimedDosRequesterTags;
    i->ErrorReport.fn = ErrorReport;
}

} // namespace tavro::dos
