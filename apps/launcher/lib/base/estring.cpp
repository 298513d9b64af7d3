/*
 * Builds each string as one zero-filled block: the EString header, directly followed by its
 * characters and a closing NUL. Every change of the text ends in setLength, which clips the length
 * and sets the NUL. Chains are walked by loops, so a long one costs no stack.
 */
#include "estring.h"
#include "class_base.h"
#include "exception.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace classlib {

static_assert(sizeof(EString) % 4 == 0, "the characters start on a four-byte boundary");

namespace {
long Length(const char *text, long length) { return !text ? 0 : length < 0 ? long(strlen(text)) : length; }
} // namespace

EString *EString::New(long maxLength) {
    if (maxLength < 0) RaiseProcedure("EPU", "EString", "NewString", "maxLen<0");
    // The extra byte holds the NUL, so setLength may write at index maxLength_.
    void *block = AllocCleared(sizeof(EString) + size_t(maxLength) + 1);
    auto *s = new (block) EString();
    s->maxLength_ = maxLength;
    return s;
}

EString *EString::Of(const char *text, long length) {
    long n = Length(text, length);
    EString *s = New(n);
    s->copy(text, n);
    return s;
}

EString *EString::Dispose(EString *string) {
    while (string) {
        // The link must be read before the block that holds it is freed.
        EString *next = string->next_;
        string->~EString();
        FreeBlock(string);
        string = next;
    }
    return nullptr;
}

void EString::setLength(long length) {
    length_ = length < 0 ? 0 : length > maxLength_ ? maxLength_ : length;
    chars()[length_] = 0;
}

void EString::copy(const char *text, long length) {
    length_ = 0;
    chars()[0] = 0;
    append(text, length);
}

void EString::append(const char *text, long length) {
    long n = Length(text, length);
    // With maxLength_ 5 and length_ 3, appending "abcd" copies only "ab".
    if (n > maxLength_ - length_) n = maxLength_ - length_;
    if (n > 0) memmove(chars() + length_, text, size_t(n));
    setLength(length_ + (n > 0 ? n : 0));
}

void EString::format(const char *pattern, ...) {
    va_list args;
    va_start(args, pattern);
    // vsnprintf returns the length the full text would have had, so setLength has to clip it; an
    // error gives an empty string.
    int n = vsnprintf(chars(), size_t(maxLength_) + 1, pattern, args);
    va_end(args);
    setLength(n < 0 ? 0 : n);
}

EString *EString::last() {
    EString *s = this;
    while (s->next_) s = s->next_;
    return s;
}

long EString::chainLength() const {
    long n = 0;
    for (const EString *s = this; s; s = s->next_) n++;
    return n;
}

} // namespace classlib
