// ReadArgs and the item readers as library calls: where the text comes from (the
// process's argument line, a CSource, the input handle), the "?" prompt, and the results
// packed into one block that FreeArgs releases.
#include "args.h"
#include "../dos_private.h"
#include "items.h"
#include "templates.h"
#include "../../core/charcase.h"
#include "../../core/tagwalk.h"
#include "../../exec/kernel.h"
#include <cstdarg>
#include <cstring>
#include <string>

namespace tavro::dos {
namespace {

// Reads characters from a file handle through the library's own calls.
class FileSource : public CharSource {
public:
    // The handle is only borrowed; nothing here closes it. A zero handle is accepted and reads as
    // the end of the input.
    explicit FileSource(BPTR fh) : fh_(fh) {}
    int get() override {
        // Any negative result becomes -1, the end mark; the mask keeps real characters within 0 to
        // 255, so the two cannot be confused.
        LONG c = fh_ ? gIDOS->FGetC(fh_) : -1;
        return c < 0 ? -1 : int(c & 0xFF);
    }
    void unget() override {
        // The -1 asks UnGetC to push back the character read last, so no copy of it is kept here.
        if (fh_) gIDOS->UnGetC(fh_, -1);
    }

private:
    BPTR fh_;
};

// ItemFault::None sets nothing, which leaves the error of an earlier call in place.
void ReportItemFault(ItemFault fault) {
    if (fault == ItemFault::TooLong) gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
    else if (fault == ItemFault::UnmatchedQuotes) gIDOS->SetIoErr(ERROR_UNMATCHED_QUOTES);
}

// One line of the input handle, without its line feed; false at the end of the input.
bool ReadInputLine(std::string &line) {
    // A line longer than the chunk arrives in several pieces, which are joined until one ends in a
    // line feed. A last line that lacks one still counts as read; only an input that yields
    // nothing at all gives false.
    line.clear();
    BPTR in = gIDOS->Input();
    if (!in) return false;
    char chunk[256];
    bool any = false;
    while (gIDOS->FGets(in, chunk, sizeof chunk)) {
        any = true;
        size_t n = strlen(chunk);
        if (n && chunk[n - 1] == '\n') {
            line.append(chunk, n - 1);
            return true;
        }
        line.append(chunk, n);
    }
    return any;
}

void WriteOutput(const char *text) {
    BPTR out = gIDOS->Output();
    if (!out) return;
    gIDOS->FPuts(out, text);
    // The prompt ends without a line feed, so buffered output could otherwise stay unseen while
    // the program already waits for the reply.
    gIDOS->Flush(out);
}

// The block behind RDA_DAList: who made the RDArgs, then the packed results.
struct ArgStore {
    // Checked before the block is freed, so that a list which did not come from ReadArgs is left
    // alone.
    ULONG magic;
    // Nonzero when FreeArgs must free the RDArgs as well as the results.
    ULONG ownsRdArgs;
};
constexpr ULONG kArgStoreMagic = 0x52444152; // "RDAR"

// Frees the results of an earlier ReadArgs, if there are any. The list pointer is cleared first,
// so a second call on the same context finds nothing to free. Without a valid store *ownsRdArgs is
// not written, so callers set it to false beforehand.
void ReleaseStore(RDArgs *rda, bool *ownsRdArgs) {
    auto *store = reinterpret_cast<ArgStore *>(rda->RDA_DAList);
    rda->RDA_DAList = 0;
    if (!store || store->magic != kArgStoreMagic) return;
    *ownsRdArgs = store->ownsRdArgs != 0;
    store->magic = 0;
    gIExec->FreeVec(store);
}

// Lays the parsed values out as the array expects them: strings, pointers to numbers,
// and NULL-terminated pointer arrays for /M arguments.
class ResultPacker {
public:
    // Holds references only: both vectors must outlive the packer, and they must run in parallel,
    // one value for each option.
    ResultPacker(const std::vector<TemplateOption> &o, const std::vector<ArgValue> &v) : opts_(o), vals_(v) {}

    // Must count exactly what pack writes. Switches and toggles need no space because they go
    // straight into the array. For a /M argument with "ab" and "cde" that is 3 pointers of 4 bytes
    // plus 3 and 4 bytes of text, 19 in all.
    ULONG bytesNeeded() const {
        ULONG n = 0;
        for (size_t i = 0; i < opts_.size(); i++) {
            const ArgValue &v = vals_[i];
            if (!v.present || opts_[i].isSwitch || opts_[i].toggle) continue;
            if (opts_[i].multi) n += ULONG(v.items.size() + 1) * 4;
            for (const std::string &s : v.items) n += opts_[i].number ? 4 : ULONG(s.size() + 1);
        }
        return n;
    }

    // Fills the area, which must be aligned to 4 bytes, and the caller's array. Slots of arguments
    // that were not given are not touched, so defaults the caller put there survive.
    void pack(UBYTE *area, LONG *array) const {
        // Pointers and numbers first (aligned), texts after them.
        ULONG words = 0;
        // This pass counts the words to find where the texts begin. With "ab" and "cde" for /M,
        // words is 3, the texts start at byte 12 and end at 19, just as bytesNeeded reckoned.
        for (size_t i = 0; i < opts_.size(); i++) {
            const ArgValue &v = vals_[i];
            if (!v.present || opts_[i].isSwitch || opts_[i].toggle) continue;
            if (opts_[i].multi) words += ULONG(v.items.size() + 1);
            if (opts_[i].number) words += ULONG(v.items.size());
        }
        auto *word = reinterpret_cast<LONG *>(area);
        char *text = reinterpret_cast<char *>(area + words * 4);
        for (size_t i = 0; i < opts_.size(); i++) {
            const TemplateOption &o = opts_[i];
            const ArgValue &v = vals_[i];
            if (!v.present) continue;
            if (o.isSwitch || o.toggle) {
                array[i] = v.flag;
                continue;
            }
            LONG *list = nullptr;
            if (o.multi) {
                // The whole pointer list is set aside before any number is written, so for /M/N
                // the numbers land behind the list and not inside it.
                list = word;
                word += v.items.size() + 1;
                list[v.items.size()] = 0;
                array[i] = LONG(reinterpret_cast<ULONG>(list));
            }
            for (size_t k = 0; k < v.items.size(); k++) {
                LONG item;
                if (o.number) {
                    *word = v.numbers[k];
                    // The array receives the address of the number, not its value; that lets a
                    // caller tell 0 from an argument not given.
                    item = LONG(reinterpret_cast<ULONG>(word));
                    word++;
                } else {
                    memcpy(text, v.items[k].c_str(), v.items[k].size() + 1);
                    item = LONG(reinterpret_cast<ULONG>(text));
                    text += v.items[k].size() + 1;
                }
                if (list) list[k] = item;
                else array[i] = item;
            }
        }
    }

private:
    const std::vector<TemplateOption> &opts_;
    const std::vector<ArgValue> &vals_;
};

// The text ReadArgs reads: a CSource, a line of the input handle, or the argument line.
struct ArgText {
    std::string line;
    // Stays null unless the text came from a CSource, which tells ReadArgs whether there is a read
    // position to move.
    CSource *source = nullptr; // advanced past what was read
};

// A CSource with a buffer wins over RDAF_STDIN, and the process's argument line comes last. A
// CSource already at its end still counts as the source and gives an empty text.
bool GatherArgText(RDArgs *rda, ArgText &t) {
    if (rda && rda->RDA_Source.CS_Buffer) {
        CSource *cs = &rda->RDA_Source;
        LONG at = cs->CS_CurChr < 0 ? 0 : cs->CS_CurChr;
        if (at < cs->CS_Length)
            t.line.assign(reinterpret_cast<const char *>(cs->CS_Buffer) + at, size_t(cs->CS_Length - at));
        t.source = cs;
        return true;
    }
    if (rda && (rda->RDA_Flags & RDAF_STDIN)) {
        if (!ReadInputLine(t.line)) t.line.clear();
        // ReadInputLine strips the line feed, so it is put back to end the text for the parser. At
        // the end of the input this leaves an empty line.
        t.line += '\n';
        return true;
    }
    // A process without an argument string leaves the line empty.
    if (STRPTR args = gIDOS->GetArgStr()) t.line = args;
    return true;
}

// "?" as the last item: show the template, then read the rest of the line from the
// input. A further "?" shows the longer help text (once) and asks again.
void PromptForArguments(RDArgs *rda, CONST_STRPTR tmpl, std::string &line) {
    LONG keep = 0;
    // Without a closing "?" the line is left exactly as it was. Otherwise keep tells how much of
    // its front holds real arguments.
    if (!AsksForTemplate(line.c_str(), LONG(line.size()), &keep)) return;
    std::string before = line.substr(0, size_t(keep));
    bool extHelpShown = false;
    for (;;) {
        WriteOutput(tmpl ? tmpl : "");
        WriteOutput(": ");
        std::string reply;
        ReadInputLine(reply);
        LONG replyKeep = 0;
        if (AsksForTemplate(reply.c_str(), LONG(reply.size()), &replyKeep)) {
            if (rda && rda->RDA_ExtHelp && !extHelpShown) {
                WriteOutput(reinterpret_cast<const char *>(rda->RDA_ExtHelp));
                WriteOutput("\n");
                extHelpShown = true;
            }
            // Arguments typed ahead of a further "?" are kept and joined to the earlier ones
            // before the prompt is shown again.
            before += " " + reply.substr(0, size_t(replyKeep));
            continue;
        }
        // The blank keeps the last early argument apart from the reply: "FROM x" and "TO y" become
        // "FROM x TO y" with a line feed.
        line = before + " " + reply + "\n";
        return;
    }
}

} // namespace

namespace {

// Works in stages: template, text, prompt, parse, memory, and packing last. The caller's array is
// written only by the packing, so a failed call leaves it as it was. An RDArgs that is passed in
// keeps its earlier results until the new line has parsed.
RDArgs *ReadArgs(DOSIFace *, CONST_STRPTR tmpl, LONG *array, RDArgs *rda) {
    std::vector<TemplateOption> opts;
    // A null array is accepted only for a template without options, where nothing would be written
    // to it.
    if (!ParseTemplate(tmpl, opts) || opts.size() > MAX_TEMPLATE_ITEMS || (!array && !opts.empty())) {
        gIDOS->SetIoErr(ERROR_BAD_TEMPLATE);
        return nullptr;
    }
    ArgText text;
    GatherArgText(rda, text);
    // A CSource moves on past its line, whatever the parse makes of it.
    if (CSource *cs = text.source) {
        // The text begins at the read position, so the line feed's offset is added to it. For "a
        // b" LF "c d" from position 0, lf is 3 and the next call starts at 4; that call finds no
        // line feed and moves to the end, 7.
        size_t lf = text.line.find('\n');
        LONG at = cs->CS_CurChr < 0 ? 0 : cs->CS_CurChr;
        cs->CS_CurChr = lf == std::string::npos ? cs->CS_Length : at + LONG(lf) + 1;
    }
    if (!rda || !(rda->RDA_Flags & RDAF_NOPROMPT)) PromptForArguments(rda, tmpl, text.line);

    // A toggle starts from the value the caller left in the array, so those slots must be set
    // before the call. Other options keep 0 here.
    std::vector<LONG> toggles(opts.size(), 0);
    for (size_t i = 0; i < opts.size(); i++)
        if (opts[i].toggle) toggles[i] = array[i];
    std::vector<ArgValue> values;
    LONG consumed = 0;
    if (LONG err = ParseArgLine(opts, text.line.data(), LONG(text.line.size()), toggles, values, &consumed)) {
        gIDOS->SetIoErr(err);
        return nullptr;
    }

    ResultPacker packer(opts, values);
    ULONG need = packer.bytesNeeded();
    bool owns = false;
    if (rda) {
        ReleaseStore(rda, &owns); // a context used again drops its last results
    } else {
        rda = static_cast<RDArgs *>(gIDOS->AllocDosObject(DOS_RDARGS, nullptr));
        if (!rda) {
            gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
            return nullptr;
        }
        owns = true;
    }
    UBYTE *area = nullptr;
    ULONG ownArea = need + 4;
    if (rda->RDA_Buffer && rda->RDA_BufSiz > 0) {
        // The packed words need an address divisible by 4. A buffer whose address leaves a
        // remainder of 2 is skewed by 2; an aligned one gives 4 & 3, which is 0. The skipped bytes
        // count against the buffer's size.
        ULONG skew = (4 - (reinterpret_cast<ULONG>(rda->RDA_Buffer) & 3)) & 3;
        if (ULONG(rda->RDA_BufSiz) >= need + skew) {
            area = rda->RDA_Buffer + skew;
            ownArea = 0;
        }
    }
    if (!area && (rda->RDA_Flags & RDAF_NOALLOC)) {
        if (owns) gIDOS->FreeDosObject(DOS_RDARGS, rda);
        gIDOS->SetIoErr(ERROR_LINE_TOO_LONG);
        return nullptr;
    }
    // The store is allocated even when the results go into the caller's buffer, since FreeArgs
    // needs its ownership flag; ownArea is then 0 and only the two header fields are taken.
    auto *store = static_cast<ArgStore *>(gIExec->AllocVec(sizeof(ArgStore) + ownArea, MEMF_CLEAR));
    if (!store) {
        if (owns) gIDOS->FreeDosObject(DOS_RDARGS, rda);
        gIDOS->SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    store->magic = kArgStoreMagic;
    store->ownsRdArgs = owns;
    // The results follow the header, whose two 32-bit fields keep them aligned for pack.
    if (!area) area = reinterpret_cast<UBYTE *>(store + 1);
    packer.pack(area, array);
    rda->RDA_DAList = LONG(reinterpret_cast<ULONG>(store));
    return rda;
}

// Takes null and does nothing. An RDArgs the caller made itself survives and may serve another
// ReadArgs; one that ReadArgs allocated is freed too, so its pointer is dead afterwards.
void FreeArgs(DOSIFace *, RDArgs *rda) {
    if (!rda) return;
    bool owns = false;
    ReleaseStore(rda, &owns);
    if (owns) gIDOS->FreeDosObject(DOS_RDARGS, rda);
}

LONG ReadItem(DOSIFace *, STRPTR buffer, LONG maxChars, CSource *input) {
    ItemFault fault = ItemFault::None;
    LONG result;
    if (input && input->CS_Buffer) {
        StringSource src(reinterpret_cast<const char *>(input->CS_Buffer), input->CS_Length,
                         input->CS_CurChr < 0 ? 0 : input->CS_CurChr);
        result = ReadOneItem(src, buffer, maxChars, &fault);
        // The position is written back even after a fault, so the next call goes on from where
        // this one stopped instead of reading the same item again.
        input->CS_CurChr = src.position();
    } else {
        FileSource src(gIDOS->Input());
        result = ReadOneItem(src, buffer, maxChars, &fault);
    }
    if (result == ITEM_ERROR) ReportItemFault(fault);
    return result;
}

// Gathers the tags first and picks the source afterwards, so their order does not matter. A
// CSource with a buffer takes precedence over a file handle, and with neither the process's input
// is read.
LONG ReadLineItem(DOSIFace *, STRPTR buffer, LONG maxChars, const TagItem *tags) {
    LineItemRules rules;
    BPTR fh = 0;
    CSource *cs = nullptr;
    bool haveFile = false;
    const TagItem *cursor = tags;
    while (TagItem *t = NextTag(&cursor)) {
        switch (t->ti_Tag) {
        case RLI_FileHandleInput:
            fh = BPTR(t->ti_Data);
            // Remembers that the tag was given, since its handle may be 0: that reads as an end of
            // input and must not fall back to Input().
            haveFile = true;
            break;
        case RLI_CSInput: cs = reinterpret_cast<CSource *>(t->ti_Data); break;
        case RLI_CommentChars: rules.commentChars = reinterpret_cast<const char *>(t->ti_Data); break;
        case RLI_EscapeChars: rules.escapeChars = reinterpret_cast<const char *>(t->ti_Data); break;
        case RLI_Substitute_N: rules.substituteN = t->ti_Data != 0; break;
        case RLI_Substitute_E: rules.substituteE = t->ti_Data != 0; break;
        case RLI_EqualsItem: rules.skipEquals = t->ti_Data != 0; break;
        default: break;
        }
    }
    ItemFault fault = ItemFault::None;
    LONG result;
    if (cs && cs->CS_Buffer) {
        StringSource src(reinterpret_cast<const char *>(cs->CS_Buffer), cs->CS_Length,
                         cs->CS_CurChr < 0 ? 0 : cs->CS_CurChr);
        result = ReadLineItemFrom(src, buffer, maxChars, rules, &fault);
        cs->CS_CurChr = src.position();
    } else {
        FileSource src(haveFile ? fh : gIDOS->Input());
        result = ReadLineItemFrom(src, buffer, maxChars, rules, &fault);
    }
    if (result == ITEM_ERROR) ReportItemFault(fault);
    return result;
}

LONG ReadLineItemTags(DOSIFace *self, STRPTR buffer, LONG maxChars, ...) {
    VarTags<16> tags;
    va_list ap;
    va_start(ap, maxChars);
    // The first tag is taken off the argument list here and handed over separately, with ap
    // standing at that tag's data.
    tags.collect(va_arg(ap, ULONG), ap);
    va_end(ap);
    return self->ReadLineItem(buffer, maxChars, tags.items);
}

// Returns the option's position, which is also its slot in the ReadArgs array, or -1. Each alias
// counts: with "FROM=F,TO" both "FROM" and "F" give 0 and "TO" gives 1.
LONG FindArg(DOSIFace *, CONST_STRPTR tmpl, CONST_STRPTR keyword) {
    std::vector<TemplateOption> opts;
    if (!keyword || !ParseTemplate(tmpl, opts)) return -1;
    size_t len = strlen(keyword);
    // The lengths are compared first, so that a keyword which is merely the start of a longer name
    // does not match.
    for (size_t i = 0; i < opts.size(); i++)
        for (const std::string &n : opts[i].names)
            if (n.size() == len && Latin1Compare(n.c_str(), keyword, LONG(len)) == 0) return LONG(i);
    return -1;
}

LONG StrToLong(DOSIFace *, CONST_STRPTR text, LONG *value) { return ReadDecimal(text, value); }

STRPTR GetArgStr(DOSIFace *) {
    Process *pr = CurrentProcess();
    return pr ? pr->pr_Arguments : nullptr;
}

STRPTR SetArgStr(DOSIFace *, CONST_STRPTR text) {
    Process *pr = CurrentProcess();
    if (!pr) return nullptr;
    STRPTR old = pr->pr_Arguments;
    // Only the pointer is stored, so the text must stay valid while it is set. The old pointer is
    // returned so that a caller can put it back.
    pr->pr_Arguments = const_cast<STRPTR>(text);
    return old;
}

} // namespace

// Turns the tool types into one argument line and lets ReadArgs parse it, so both ways of starting
// a program follow the same template. A null list gives an empty line. The caller releases the
// result with FreeArgs.
RDArgs *ReadToolTypeArgs(CONST_STRPTR tmpl, LONG *array, const char *const *toolTypes) {
    std::vector<TemplateOption> opts;
    if (!ParseTemplate(tmpl, opts)) {
        gIDOS->SetIoErr(ERROR_BAD_TEMPLATE);
        return nullptr;
    }
    std::string line;
    for (const char *const *tt = toolTypes; tt && *tt; tt++) {
        std::string entry = *tt;
        // An entry that starts with "(" is skipped, the usual way to switch a tool type off.
        if (entry.empty() || entry[0] == '(') continue;
        size_t eq = entry.find('=');
        std::string key = entry.substr(0, eq);
        bool known = false;
        for (const TemplateOption &o : opts)
            for (const std::string &n : o.names)
                known |= n.size() == key.size() && Latin1Compare(n.c_str(), key.c_str(), LONG(key.size())) == 0;
        // Icons may carry entries meant for others; passed on, such a word could be taken for a
        // positional argument.
        if (!known) continue;
        line += key;
        if (eq != std::string::npos) {
            // The value as one quoted item, whatever it holds.
            line += "=\"";
            for (char c : entry.substr(eq + 1)) {
                // Quotes and asterisks get an asterisk in front, the escape sign inside quotes:
                // the value a"b* is written as "a*"b**". A line feed must become *N, since a real
                // one would end the line early.
                if (c == '"' || c == '*') line += '*';
                if (c == '\n') {
                    line += "*N";
                    continue;
                }
                line += c;
            }
            line += '"';
        }
        line += ' ';
    }
    line += '\n';
    auto *rda = static_cast<RDArgs *>(gIDOS->AllocDosObject(DOS_RDARGS, nullptr));
    if (!rda) return nullptr;
    rda->RDA_Source.CS_Buffer = reinterpret_cast<UBYTE *>(line.data());
    rda->RDA_Source.CS_Length = LONG(line.size());
    // Without this flag a value that looks like "?" could make the program stop and wait for
    // input.
    rda->RDA_Flags = RDAF_NOPROMPT;
    if (!gIDOS->ReadArgs(tmpl, array, rda)) {
        // The error is saved first and set again afterwards, because freeing the object may change
        // it.
        LONG err = gIDOS->IoErr();
        gIDOS->FreeDosObject(DOS_RDARGS, rda);
        gIDOS->SetIoErr(err);
        return nullptr;
    }
    // The results are copies: the line may go. FreeArgs frees the context too.
    rda->RDA_Source = CSource{};
    // ReadArgs was handed this context and so recorded it as the caller's. The flag is turned on
    // here because the caller never made it and relies on FreeArgs to free it.
    if (auto *store = reinterpret_cast<ArgStore *>(rda->RDA_DAList)) store->ownsRdArgs = TRUE;
    return rda;
}

// Code above calls several of these through gIDOS, as GatherArgText does with GetArgStr and
// ReadToolTypeArgs with ReadArgs, so the slots must be filled before either runs.
void InstallArgsMethods(DOSIFace *i) {
    i->ReadArgs.fn = ReadArgs;
    i->FreeArgs.fn = FreeArgs;
    i->ReadItem.fn = ReadItem;
    i->FindArg.fn = FindArg;
    i->ReadLineItem.fn = ReadLineItem;
    i->ReadLineItemTags.fn = ReadLineItemTags;
    i->StrToLong.fn = StrToLong;
    i->GetArgStr.fn = GetArgStr;
    i->SetArgStr.fn = SetArgStr;
}

} // namespace tavro::dos
