// The argument-template engine: reading a template and matching a command line to it.
#include "templates.h"
#include "items.h"
#include <dos/dos.h>
#include "../../core/charcase.h"
#include <cstring>

namespace tavro::dos {
namespace {


bool SameName(const std::string &a, const char *b, size_t blen) {
    return a.size() == blen && Latin1Compare(a.c_str(), b, LONG(blen)) == 0;
}

// Newline is not in this set because LineReader and AsksForTemplate both cut the line at the first
// one before they test for blanks.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The whole text must be the number.
bool ParseDecimal(const std::string &text, LONG *value) {
    LONG used = ReadDecimal(text.c_str(), value);
    return used >= 0 && size_t(used) == text.size();
}

// The kind matters beyond the text: a Quoted token is never tried as a keyword, and an empty
// quoted item stays distinct from End, so "" still counts as a value.
struct Token {
    enum Kind { End, Quoted, Unquoted } kind = End;
    std::string text;
    LONG start = 0; // where the token began in the line
};

// A cursor over one line that need not be NUL-terminated. Everything stays below end_, the first
// newline or the given length, while consumed_ also counts that newline: for "a b\nc" with length
// 5, end_ is 3 and consumed_ is 4.
class LineReader {
public:
    LineReader(const char *line, LONG length) : line_(line), end_(length) {
        for (LONG i = 0; i < length; i++)
            if (line[i] == '\n') {
                end_ = i;
                break;
            }
        consumed_ = end_ < length ? end_ + 1 : length;
    }
    LONG consumed() const { return consumed_; }
    LONG position() const { return pos_; }
    void rewind(LONG to) { pos_ = to; }

    void skipBlanks() {
        while (pos_ < end_ && IsBlank(line_[pos_])) pos_++;
    }

    // Returns false only for a quote that is never closed.
    bool next(Token &t) {
        skipBlanks();
        t = Token();
        t.start = pos_;
        if (pos_ >= end_) return true;
        if (line_[pos_] == '"') {
            t.kind = Token::Quoted;
            pos_++;
            for (;;) {
                // Running out of line inside the quotes is the failure case, and so is a '*' with
                // no character after it.
                if (pos_ >= end_) return false;
                char c = line_[pos_++];
                if (c == '"') return true;
                if (c == '*') {
                    if (pos_ >= end_) return false;
                    c = char(DecodeEscape(UBYTE(line_[pos_++])));
                }
                t.text += c;
            }
        }
        t.kind = Token::Unquoted;
        while (pos_ < end_ && !IsBlank(line_[pos_])) {
            char c = line_[pos_++];
            // Quotes inside an unquoted token are ordinary characters, except straight after '='.
            // KEY="a b" therefore arrives as the token KEY= followed by the quoted token a b, and
            // keyword() joins the two when it sees the empty inline value.
            t.text += c;
            // KEY="quoted value": the quote starts the next token.
            if (c == '=' && pos_ < end_ && line_[pos_] == '"') break;
        }
        return true;
    }

    // The rest of the line from the current position, trailing blanks dropped; a rest
    // that is exactly one quoted item gives that item's text.
    std::string rest() {
        skipBlanks();
        LONG stop = end_;
        while (stop > pos_ && IsBlank(line_[stop - 1])) stop--;
        std::string raw(line_ + pos_, size_t(stop - pos_));
        LONG restStart = pos_;
        pos_ = end_;
        if (raw.size() >= 2 && raw.front() == '"') {
            // A second reader over just this stretch tells one quoted item from several. "a b"
            // alone gives a b, but "a" "b" ends the first item early, so the raw text is returned
            // with its quotes and escapes untouched.
            LineReader inner(line_ + restStart, stop - restStart);
            Token q;
            if (inner.next(q) && q.kind == Token::Quoted && inner.position() == stop - restStart) return q.text;
        }
        return raw;
    }

private:
    const char *line_;
    LONG end_;
    LONG consumed_;
    LONG pos_ = 0;
};

// Takes the tokens one by one, sends each to keyword() or positional(), and puts values away
// through store(). It keeps references to the options, values and reader, so they must outlive it.
class ArgMatcher {
public:
    ArgMatcher(const std::vector<TemplateOption> &options, const std::vector<LONG> &flags,
               std::vector<ArgValue> &values, LineReader &reader)
        : opts_(options), values_(values), in_(reader) {
        values_.assign(options.size(), ArgValue());
        // The starting flags are what a bare toggle flips, so they have to be in place before
        // run(). Options beyond the end of flags keep the ArgValue default.
        for (size_t i = 0; i < options.size() && i < flags.size(); i++) values_[i].flag = flags[i];
    }

    LONG run() {
        for (;;) {
            Token t;
            if (!in_.next(t)) return ERROR_UNMATCHED_QUOTES;
            if (t.kind == Token::End) break;
            LONG err = t.kind == Token::Unquoted ? unquoted(t) : positional(t);
            if (err) return err;
        }
        return finish();
    }

private:
    const std::vector<TemplateOption> &opts_;
    std::vector<ArgValue> &values_;
    LineReader &in_;
    // Holds an option index, or -1 when items are placed by template order. Any later keyword
    // resets it.
    int collecting_ = -1; // a /M argument named as a keyword takes the items that follow

    int findKeyword(const char *name, size_t len) const {
        for (size_t i = 0; i < opts_.size(); i++)
            for (const std::string &n : opts_[i].names)
                if (SameName(n, name, len)) return int(i);
        return -1;
    }

    LONG unquoted(const Token &t) {
        int k = findKeyword(t.text.c_str(), t.text.size());
        if (k >= 0) return keyword(k, nullptr);
        size_t eq = t.text.find('=');
        if (eq != std::string::npos && eq > 0) {
            k = findKeyword(t.text.c_str(), eq);
            // A switch takes no value, so NAME=x for a switch falls through and is treated as an
            // ordinary item, as is text whose part before '=' names no option.
            if (k >= 0 && !opts_[size_t(k)].isSwitch) {
                std::string inlineValue = t.text.substr(eq + 1);
                return keyword(k, &inlineValue);
            }
        }
        return positional(t);
    }

    LONG keyword(int k, const std::string *inlineValue) {
        const TemplateOption &o = opts_[size_t(k)];
        ArgValue &v = values_[size_t(k)];
        collecting_ = -1;
        if (o.isSwitch) {
            v.present = true;
            v.flag = -1;
            return 0;
        }
        if (o.toggle) {
            v.present = true;
            if (!inlineValue) {
                // Flips the current flag, so giving the toggle twice brings back the initial truth
                // value.
                v.flag = v.flag ? 0 : -1;
                return 0;
            }
            const char *s = inlineValue->c_str();
            size_t n = inlineValue->size();
            if (SameName("YES", s, n) || SameName("ON", s, n)) v.flag = -1;
            else if (SameName("NO", s, n) || SameName("OFF", s, n)) v.flag = 0;
            else return ERROR_KEY_NEEDS_ARG;
            return 0;
        }
        if (o.rest) {
            if (!inlineValue || inlineValue->empty()) {
                skipEquals();
                return store(k, in_.rest());
            }
            // KEY=text: the inline text and everything after it.
            std::string tail = in_.rest();
            // The blanks between the inline text and the rest become one space: KEY=echo followed
            // by two spaces and hi stores "echo hi".
            return store(k, tail.empty() ? *inlineValue : *inlineValue + " " + tail);
        }
        std::string value;
        if (inlineValue && !inlineValue->empty()) {
            value = *inlineValue;
        } else {
            Token t;
            if (!in_.next(t)) return ERROR_UNMATCHED_QUOTES;
            // Accepts "KEY = value" by stepping over a lone "=". The token taken as the value is
            // not looked up as a keyword, so an option can receive text that equals another
            // option's name.
            if (t.kind == Token::Unquoted && t.text == "=" && !inlineValue) {
                if (!in_.next(t)) return ERROR_UNMATCHED_QUOTES;
            }
            if (t.kind == Token::End) return ERROR_KEY_NEEDS_ARG;
            value = t.text;
        }
        if (o.multi) collecting_ = k;
        return store(k, value);
    }

    // Looks one token ahead and puts the position back unless it was a lone "=". The rewind also
    // covers an unclosed quote, which rest() then returns as raw text.
    void skipEquals() {
        LONG at = in_.position();
        Token t;
        if (in_.next(t) && t.kind == Token::Unquoted && t.text == "=") return;
        in_.rewind(at);
    }

    // Without a collecting keyword, the item goes to the first positional option in template order
    // that is still empty or is /M. A /M option never counts as full, so options behind it get
    // nothing here and depend on finish().
    LONG positional(const Token &t) {
        int target = collecting_;
        if (target < 0) {
            for (size_t i = 0; i < opts_.size(); i++) {
                if (!opts_[i].positional()) continue;
                if (opts_[i].multi || !values_[i].present) {
                    target = int(i);
                    break;
                }
            }
        }
        if (target < 0) return ERROR_TOO_MANY_ARGS;
        if (opts_[size_t(target)].rest) {
            // The token has already lost its quotes and escapes, so the reader goes back to where
            // it began and rest() takes the original text.
            in_.rewind(t.start);
            return store(target, in_.rest());
        }
        return store(target, t.text);
    }

    // items and numbers grow together, with 0 as the number for options without /N, so one index
    // serves both. The number is checked before anything changes. Without /M a repeated option
    // replaces its earlier value.
    LONG store(int k, const std::string &text) {
        const TemplateOption &o = opts_[size_t(k)];
        ArgValue &v = values_[size_t(k)];
        LONG number = 0;
        if (o.number && !ParseDecimal(text, &number)) return ERROR_BAD_NUMBER;
        if (!o.multi) {
            v.items.clear();
            v.numbers.clear();
        }
        v.present = true;
        v.items.push_back(text);
        v.numbers.push_back(number);
        return 0;
    }

    LONG finish() {
        // Required arguments after a /M argument take items from the end of its list.
        for (size_t m = 0; m < opts_.size(); m++) {
            if (!opts_[m].multi || !opts_[m].positional()) continue;
            ArgValue &list = values_[m];
            // A required list must keep one item for itself, while an optional one may be emptied
            // completely.
            size_t keep = opts_[m].required ? 1 : 0;
            // Going backwards pairs the last item with the last unfilled option. With
            // FROM/A/M,TO/A and the line "a b c", TO takes c and FROM keeps a and b. With just "a"
            // the loop stops at once and the check below reports TO as missing.
            for (size_t i = opts_.size(); i-- > m + 1;) {
                if (!opts_[i].required || values_[i].present || !opts_[i].positional() || opts_[i].multi) continue;
                if (list.items.size() <= keep) break;
                ArgValue &dest = values_[i];
                dest.present = true;
                dest.items.assign(1, list.items.back());
                dest.numbers.clear();
                LONG number = 0;
                // The text is parsed again because the list holds 0 as its number when it has no
                // /N itself.
                if (opts_[i].number && !ParseDecimal(dest.items[0], &number)) return ERROR_BAD_NUMBER;
                dest.numbers.push_back(number);
                list.items.pop_back();
                list.numbers.pop_back();
            }
            // A list that gave everything away counts as not given.
            if (list.items.empty()) list.present = false;
        }
        for (size_t i = 0; i < opts_.size(); i++)
            if (opts_[i].required && !values_[i].present) return ERROR_REQUIRED_ARG_MISSING;
        return 0;
    }
};

} // namespace

// Splits at commas, then reads names joined by '=' and one-letter modifiers after each '/'. A null
// or empty template gives no options and succeeds. On failure, options may still hold the entries
// read before the bad one.
bool ParseTemplate(const char *text, std::vector<TemplateOption> &options) {
    options.clear();
    if (!text) return true;
    bool sawMulti = false;
    const char *p = text;
    while (*p) {
        const char *end = strchr(p, ',');
        if (!end) end = p + strlen(p);
        std::string option(p, size_t(end - p));
        // Stepping past the comma here means a trailing comma ends the loop quietly, whereas an
        // empty option before a comma fails on its empty name.
        p = *end ? end + 1 : end;
        TemplateOption o;
        size_t slash = option.find('/');
        std::string names = option.substr(0, slash);
        for (size_t start = 0;;) {
            size_t eq = names.find('=', start);
            std::string name = names.substr(start, eq == std::string::npos ? std::string::npos : eq - start);
            if (name.empty()) return false;
            o.names.push_back(name);
            if (eq == std::string::npos) break;
            start = eq + 1;
        }
        while (slash != std::string::npos) {
            if (slash + 1 >= option.size()) return false;
            switch (Latin1Upper(UBYTE(option[slash + 1]))) {
            case 'A': o.required = true; break;
            case 'K': o.keyword = true; break;
            case 'S': o.isSwitch = true; break;
            case 'N': o.number = true; break;
            case 'M': o.multi = true; break;
            case 'F': o.rest = true; break;
            case 'T': o.toggle = true; break;
            default: return false;
            }
            // Each modifier is exactly one letter, so NAME/AK is refused and NAME/A/K is accepted.
            if (slash + 2 < option.size() && option[slash + 2] != '/') return false;
            slash = option.find('/', slash + 1);
        }
        if (o.multi) {
            // One list at most, since positional() would hand every further item to the first /M
            // option and finish() could not tell where to divide them.
            if (sawMulti) return false;
            sawMulti = true;
        }
        options.push_back(std::move(o));
    }
    return true;
}

LONG ParseArgLine(const std::vector<TemplateOption> &options, const char *line, LONG length,
                  const std::vector<LONG> &initialFlags, std::vector<ArgValue> &values, LONG *consumed) {
    LineReader reader(line ? line : "", line ? length : 0);
    // Set before matching starts, so the caller learns how far the line reached even when an error
    // is returned.
    if (consumed) *consumed = reader.consumed();
    ArgMatcher matcher(options, initialFlags, values, reader);
    return matcher.run();
}

// Returns the number of characters used, counting leading blanks and the sign, or -1 with *value
// untouched when there are no digits or the number does not fit. " -42x" gives 4 and stores -42;
// rejecting the x is left to ParseDecimal.
LONG ReadDecimal(const char *text, LONG *value) {
    if (!text) return -1;
    const char *p = text;
    while (*p == ' ' || *p == '\t') p++;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p < '0' || *p > '9') return -1;
    long long v = 0;
    for (; *p >= '0' && *p <= '9'; p++) {
        v = v * 10 + (*p - '0');
        // Checking after every digit keeps v far below the long long limit however long the input
        // is. The negative bound is one larger so that -2147483648 is accepted.
        if (v > (negative ? 0x80000000LL : 0x7FFFFFFFLL)) return -1;
    }
    if (value) *value = LONG(negative ? -v : v);
    return LONG(p - text);
}

bool AsksForTemplate(const char *line, LONG length, LONG *keep) {
    if (!line) return false;
    LONG end = 0;
    while (end < length && line[end] != '\n') end++;
    while (end > 0 && IsBlank(line[end - 1])) end--;
    if (end == 0 || line[end - 1] != '?') return false;
    // The question mark must stand as a word of its own: "name ?" asks for the template, "name?"
    // does not.
    if (end >= 2 && !IsBlank(line[end - 2])) return false;
    // The "?" must not sit inside a quoted item.
    bool quoted = false;
    for (LONG i = 0; i < end - 1; i++) {
        // Inside quotes '*' hides the next character, so *" does not close the item, matching how
        // LineReader::next reads it.
        if (line[i] == '*' && quoted) i++;
        else if (line[i] == '"') quoted = !quoted;
    }
    if (quoted) return false;
    // The length kept stops just before the question mark and includes the blank ahead of it:
    // "COPY ?" gives 5.
    if (keep) *keep = end - 1;
    return true;
}

} // namespace tavro::dos
