#ifndef TAVRO_DOS_ITEMS_H
#define TAVRO_DOS_ITEMS_H
// Reading command-line items: the rules shared by ReadItem, the line-item reader and
// ReadArgs. Items are separated by blanks (space, tab); a quoted item runs to the next
// unescaped double quote, inside which '*' escapes: *" a quote, *N a line feed, *E an
// escape character, ** a star (any other *x gives x).
#include <exec/types.h>

namespace tavro::dos {

// Where the characters come from: a string (CSource) or a file handle.
class CharSource {
public:
    virtual ~CharSource() = default;
    virtual int get() = 0;    // the next character, or -1 at the end
    virtual void unget() = 0; // gives the last character back
};

class StringSource : public CharSource {
public:
    StringSource(const char *text, LONG length, LONG position) : text_(text), length_(length), pos_(position) {}
    int get() override {
        if (!text_ || pos_ >= length_) {
            pos_ = length_ + 1; // so that unget after the end stays at the end
            return -1;
        }
        return UBYTE(text_[pos_++]);
    }
    void unget() override {
        if (pos_ > 0) pos_--;
    }
    LONG position() const { return pos_ > length_ ? length_ : pos_; }

private:
    const char *text_;
    LONG length_;
    LONG pos_;
};

enum ItemResult : LONG {
    kItemEqual = -2,
    kItemError = -1,
    kItemNothing = 0,
    kItemUnquoted = 1,
    kItemQuoted = 2,
};

// Why kItemError came back.
enum class ItemFault { None, TooLong, UnmatchedQuotes };

// The escape rule inside quotes; c is the character after the escape character.
int DecodeEscape(int c);

// One item as ReadItem reads it. An unquoted item ends at a blank, '=' or the line end,
// and the character that ended it (other than a blank) is left for the next call, so
// "KEY=value" reads as KEY, '=' and value. A ';' where an item would start ends the
// line (a comment). The buffer is always NUL-terminated within maxChars.
LONG ReadOneItem(CharSource &in, char *buffer, LONG maxChars, ItemFault *fault);

// The line-item reader's rules: comment and escape characters of the caller's choice.
struct LineItemRules {
    const char *commentChars = nullptr; // each starts a comment that runs to the line end
    const char *escapeChars = nullptr;  // each escapes the next character inside quotes
    bool substituteN = false;           // an escape before N (or n) gives a line feed
    bool substituteE = false;           // an escape before E (or e) gives an escape character
    bool skipEquals = false;            // an '=' between items is read and left out
};

// One item of a line-oriented text. Each line end gives kItemNothing with the buffer
// holding "\n"; the end of the text gives kItemNothing with an empty buffer. So a reader
// tells the two apart without keeping state, and counts a line as one that held items
// when a line end follows an item.
LONG ReadLineItemFrom(CharSource &in, char *buffer, LONG maxChars, const LineItemRules &rules, ItemFault *fault);

} // namespace tavro::dos

#endif
