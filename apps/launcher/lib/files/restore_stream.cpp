#include "restore_stream.h"
#include "../base/exception.h"
#include "../paths/path_queries.h"

namespace classlib {

namespace {

// Fixed-width values in big-endian order.
template <typename T> T SerialiseFixed(cRestoreStreamBase &stream, bool saving, T value) {
    using U = std::make_unsigned_t<T>;
    uint8_t bytes[sizeof(T)];
    if (saving) {
        U bits = U(value);
        for (size_t i = 0; i < sizeof(T); i++) bytes[sizeof(T) - 1 - i] = uint8_t(bits >> (8 * i));
        stream.write(bytes, sizeof bytes);
        return value;
    }
    stream.read(bytes, sizeof bytes);
    U bits = 0;
    for (uint8_t b : bytes) bits = U(U(bits << 8) | b);
    return T(bits);
}

} // namespace

// ---- the bookkeeping ----

namespace {
// Objects are keyed by their 32-bit address.
int32_t KeyOf(const void *object) { return int32_t(reinterpret_cast<uintptr_t>(object)); }
} // namespace

void cRestoreStreamBase::init() {
    savedObjects_.reset();
    loadedObjects_.reset();
    currentObjectIndex_ = 0;
}

bool cRestoreStreamBase::open(const char *, bool) {
    currentObjectIndex_ = 0;
    savedObjects_.reset(new numberSpace_VALUE);
    savedObjects_->create();
    loadedObjects_.reset(new numberSpace);
    loadedObjects_->create(false);
    return true;
}

void cRestoreStreamBase::close() {
    savedObjects_.reset();
    loadedObjects_.reset();
}

Reference cRestoreStreamBase::serialiseReference(bool saving, void *object) {
    if (!savedObjects_) RaiseMethod("EMU", "cRestoreStreamBase", "serialiseReference", "stream not open");
    if (!saving) object = nullptr;
    if (serialise(*this, saving, object == nullptr)) return {object, true};
    uint32_t index = 0;
    if (saving) index = savedObjects_->getValue(KeyOf(object), false);
    bool seen = serialise(*this, saving, index != 0);
    if (seen) {
        index = serialise(*this, saving, index);
        if (!saving) {
            object = loadedObjects_->get(int32_t(index), false);
            // A damaged stream must not restore a reference as NIL.
            if (!object) RaiseMethod("BUG", "cRestoreStreamBase", "serialiseReference", "unknown object index");
        }
    }
    return {object, seen};
}

void cRestoreStreamBase::objectCreationAfter(bool saving, void *object) {
    if (!savedObjects_) RaiseMethod("EMU", "cRestoreStreamBase", "objectCreationAfter", "stream not open");
    currentObjectIndex_++;
    const uint32_t current = uint32_t(currentObjectIndex_);
    if (saving) {
        if (savedObjects_->getValue(KeyOf(object), false))
            RaiseMethod("BUG", "cRestoreStreamBase", "objectCreationAfter", "object already seen when saving");
        savedObjects_->setValue(KeyOf(object), current, false);
    } else {
        if (loadedObjects_->get(int32_t(current), false))
            RaiseMethod("BUG", "cRestoreStreamBase", "objectCreationAfter", "object already seen when loading");
        loadedObjects_->set(int32_t(current), static_cast<class_base *>(object), false);
    }
    uint32_t index = serialise(*this, saving, current);
    if (!saving && index != current)
        RaiseMethod("BUG", "cRestoreStreamBase", "objectCreationAfter", "objectIndex<>currentObjectIndex");
}

// ---- values ----

bool serialise(cRestoreStreamBase &stream, bool saving, bool value) {
    return SerialiseFixed<uint8_t>(stream, saving, value ? 0xFF : 0x00) != 0;
}
int8_t serialise(cRestoreStreamBase &stream, bool saving, int8_t value) { return SerialiseFixed(stream, saving, value); }
char serialise(cRestoreStreamBase &stream, bool saving, char value) {
    return char(SerialiseFixed<int8_t>(stream, saving, int8_t(value)));
}
int16_t serialise(cRestoreStreamBase &stream, bool saving, int16_t value) { return SerialiseFixed(stream, saving, value); }
int32_t serialise(cRestoreStreamBase &stream, bool saving, int32_t value) { return SerialiseFixed(stream, saving, value); }
uint32_t serialise(cRestoreStreamBase &stream, bool saving, uint32_t value) { return SerialiseFixed(stream, saving, value); }
int64_t serialise(cRestoreStreamBase &stream, bool saving, int64_t value) { return SerialiseFixed(stream, saving, value); }

EString *serialise(cRestoreStreamBase &stream, bool saving, EString *string) {
    if (serialise(stream, saving, string == nullptr)) return saving ? string : nullptr;
    uint32_t maxLength = serialise(stream, saving, saving ? uint32_t(string->maxLength()) : 0u);
    if (saving) {
        const char *text = string->text();
        for (long i = 0;; i++) {
            serialise(stream, true, text[i]);
            if (!text[i]) break;
        }
        return string;
    }
    if (maxLength > 0x7FFFFFFF) RaiseProcedure("BUG", "cRestoreStreamBase", "serialise", "string maximum out of range");
    StringPtr loaded = NewString(long(maxLength));
    char *at = loaded->data();
    for (long n = 0;; n++) {
        char c = serialise(stream, false, char(0));
        if (!c) {
            loaded->setLength(n);
            break;
        }
        // A record longer than its own maximum would overrun the string.
        if (n == long(maxLength)) RaiseProcedure("BUG", "cRestoreStreamBase", "serialise", "string longer than its maximum length");
        at[n] = c;
    }
    return loaded.release();
}

// ---- on a file ----

cRestoreStream::~cRestoreStream() {
    if (file_) IDOS->Close(file_);
}

void cRestoreStream::init() {
    cRestoreStreamBase::init();
    file_ = 0;
}

bool cRestoreStream::open(const char *path, bool saving) {
    if (file_) RaiseMethod("EMU", "cRestoreStream", "open", "stream already open");
    if (!path) RaiseMethod("EMU", "cRestoreStream", "open", "path=NILA");
    if (saving && ExistsAs(path, kAnyKind) && !IDOS->DeleteFile(path)) return false;
    file_ = IDOS->Open(path, saving ? MODE_NEWFILE : MODE_OLDFILE);
    if (!file_) return false;
    return cRestoreStreamBase::open(path, saving);
}

void cRestoreStream::close() {
    if (file_) IDOS->Close(file_);
    file_ = 0;
    cRestoreStreamBase::close();
}

void cRestoreStream::read(void *buffer, uint32_t size) {
    if (!file_) RaiseMethod("EMU", "cRestoreStream", "read", "stream not open");
    LONG got = IDOS->Read(file_, buffer, LONG(size));
    if (got == -1) RaiseMethod("FILE", "cRestoreStream", "read", "Read() failed");
    if (got != LONG(size)) RaiseMethod("BUG", "cRestoreStream", "read", "Read() read wrong amount");
}

void cRestoreStream::write(const void *buffer, uint32_t size) {
    if (!file_) RaiseMethod("EMU", "cRestoreStream", "write", "stream not open");
    LONG put = IDOS->Write(file_, buffer, LONG(size));
    if (put == -1) RaiseMethod("FILE", "cRestoreStream", "write", "Write() failed");
    if (put != LONG(size)) RaiseMethod("BUG", "cRestoreStream", "write", "Write() wrote wrong amount");
}

} // namespace classlib
