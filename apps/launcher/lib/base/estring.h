#ifndef LAUNCHER_LIB_ESTRING_H
#define LAUNCHER_LIB_ESTRING_H
// Bounded strings: a maximum length fixed when the string is made, the current length and
// a closing NUL. Copying and appending stop at the maximum. Strings chain through a link;
// disposing of one disposes of the strings chained behind it. A chain is also how the
// library holds a list of texts (a file's lines): the first string owns the rest.
#include <memory>

namespace classlib {

class EString {
public:
    // Raises "EPU" with "EString; NewString(); maxLen<0" for a negative maximum.
    static EString *New(long maxLength);
    // A new string holding text (its first `length` characters, all for -1), of exactly
    // that maximum length.
    static EString *Of(const char *text, long length = -1);
    // Frees the string and its chain; returns NULL for the holder to keep.
    static EString *Dispose(EString *string);

    const char *text() const { return chars(); }
    char *data() { return chars(); }
    long length() const { return length_; }
    long maxLength() const { return maxLength_; }
    // Sets the length after the characters were written through data() (clipped to the maximum).
    void setLength(long length);
    void copy(const char *text, long length = -1);
    void append(const char *text, long length = -1);
    // Replaces the text by a printf-style formatting that stops at the maximum.
    void format(const char *pattern, ...) __attribute__((format(printf, 2, 3)));

    EString *next() const { return next_; }
    // Puts `tail` (and its chain) behind this string, which then owns it.
    void link(EString *tail) { next_ = tail; }
    EString *last();
    long chainLength() const;

private:
    EString() = default;
    char *chars() const { return reinterpret_cast<char *>(const_cast<EString *>(this) + 1); }
    long length_ = 0;
    long maxLength_ = 0;
    EString *next_ = nullptr;
};

struct StringDisposer {
    void operator()(EString *s) const { EString::Dispose(s); }
};
// A string owned by its holder; a chain goes with its first string.
using StringPtr = std::unique_ptr<EString, StringDisposer>;

inline const char *TextOf(const StringPtr &s) { return s ? s->text() : nullptr; }
inline StringPtr NewString(long maxLength) { return StringPtr(EString::New(maxLength)); }
inline StringPtr CopyString(const char *text, long length = -1) { return StringPtr(EString::Of(text, length)); }

} // namespace classlib

#endif
