#include "entry_list.h"
#include "../base/exception.h"
#include "../base/library_start.h"
#include <cstring>

namespace classlib {

namespace {
constexpr const char *kClass = "cDirEntryList";

unsigned char Folded(char c) {
    auto u = static_cast<unsigned char>(c);
    return u >= 'a' && u <= 'z' ? static_cast<unsigned char>(u - 32) : u;
}

// The first `length` characters of both equal with letters folded (both at least that long).
bool SamePrefix(const char *a, const char *b, long length) {
    for (long i = 0; i < length; i++)
        if (!a[i] || !b[i] || Folded(a[i]) != Folded(b[i])) return false;
    return true;
}

bool EndsWithSlash(const char *text, long length) { return length > 0 && text[length - 1] == '/'; }
} // namespace

int cDirEntryList::Compare(const char *a, const char *b) {
    for (;; a++, b++) {
        unsigned char x = Folded(*a), y = Folded(*b);
        if (x != y || !x) return int(x) - int(y);
    }
}

cDirEntryList::~cDirEntryList() { EString::Dispose(first_); }

void cDirEntryList::init() {
    first_ = EString::Dispose(first_);
    previous_ = current_ = nullptr;
}

cDirEntryList *cDirEntryList::clone() const {
    cDirEntryList *copy = newEmpty();
    try {
        copy->init();
        copy->addAll(*this);
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

bool cDirEntryList::IsKind(const EString *entry, long kind) {
    bool directory = entry->length() == 0 || EndsWithSlash(entry->text(), entry->length());
    return kind == kAnyEntry || (kind == kDirEntry) == directory;
}

void cDirEntryList::checkKind(long kind, const char *method) const {
    if (kind < kAnyEntry || kind > kDirEntry) RaiseMethod("EMU", kClass, method, "any0file1dir2 <> 0 or 1 or 2");
}

void cDirEntryList::skipToKind(long kind) {
    while (current_ && !IsKind(current_, kind)) {
        previous_ = current_;
        current_ = current_->next();
    }
}

bool cDirEntryList::gotoFirst(long any0file1dir2) {
    checkKind(any0file1dir2, "gotoFirst");
    previous_ = nullptr;
    current_ = first_;
    skipToKind(any0file1dir2);
    return current_ != nullptr;
}

bool cDirEntryList::gotoNext(long any0file1dir2) {
    checkKind(any0file1dir2, "gotoNext");
    if (current_) {
        previous_ = current_;
        current_ = current_->next();
    }
    skipToKind(any0file1dir2);
    return current_ != nullptr;
}

bool cDirEntryList::gotoName(const char *name, bool anyKind) {
    if (!name) RaiseMethod("EMU", kClass, "gotoName", "name=NILA");
    const long nameLength = long(strlen(name));
    long compared = nameLength;
    if (anyKind && EndsWithSlash(name, nameLength)) compared--;
    previous_ = nullptr;
    for (current_ = first_; current_; previous_ = current_, current_ = current_->next()) {
        const char *entry = current_->text();
        const long entryLength = current_->length();
        if (!anyKind) {
            if (entryLength == nameLength && SamePrefix(entry, name, nameLength)) return true;
            continue;
        }
        if (entryLength < compared || !SamePrefix(entry, name, compared)) continue;
        // The name itself, or the name without "/" and the entry with it: a directory.
        if (entryLength == nameLength && SamePrefix(entry, name, nameLength)) return true;
        if (entryLength == compared + 1 && compared == nameLength && entry[compared] == '/') return true;
    }
    return false;
}

void cDirEntryList::remove() {
    if (!current_) RaiseMethod("EMU", kClass, "remove", "not on a list item");
    EString *removed = current_;
    current_ = removed->next();
    if (previous_) previous_->link(current_);
    if (first_ == removed) first_ = current_;
    removed->link(nullptr);
    EString::Dispose(removed);
}

bool cDirEntryList::add(const char *name) {
    if (!name) RaiseMethod("EMU", kClass, "add", "name=NILA");
    return addOwned(EString::Of(name));
}

bool cDirEntryList::addOwned(EString *name) {
    if (!name) RaiseMethod("EMU", kClass, "addOwned", "name=NILA");
    if (name->next()) {
        EString::Dispose(name->next());
        name->link(nullptr);
    }
    EString *before = nullptr, *at = first_;
    int order = 1;
    while (at && (order = Compare(name->text(), at->text())) > 0) {
        before = at;
        at = at->next();
    }
    if (at && order == 0) {
        EString::Dispose(name);
        return false;
    }
    name->link(at);
    if (current_ && current_ == at) previous_ = name;
    if (before) before->link(name);
    else first_ = name;
    return true;
}

long cDirEntryList::addAll(const cDirEntryList &other) {
    long present = 0;
    for (const EString *e = other.first_; e; e = e->next())
        if (!add(e->text())) present++;
    return present;
}

StringPtr cDirEntryList::makeUniqueName(long file1dir2, const char *prefix) {
    if (file1dir2 != kFileEntry && file1dir2 != kDirEntry)
        RaiseMethod("EMU", kClass, "makeUniqueName", "file1dir2 <> 1 or 2");
    if (!prefix) prefix = "TMP";
    StringPtr name = NewString(long(strlen(prefix)) + 9);
    StringPtr bare = NewString(long(strlen(prefix)) + 8);
    do {
        unsigned long value = DrawUniqueValue();
        name->format(file1dir2 == kFileEntry ? "%s%lx" : "%s%lx/", prefix, value);
        bare->format("%s%lx", prefix, value);
        // Asked without its "/", the name is found as a file and as a directory.
    } while (gotoName(bare->text(), true));
    return name;
}

} // namespace classlib
