#ifndef LAUNCHER_LIB_RESTORE_STREAM_H
#define LAUNCHER_LIB_RESTORE_STREAM_H
// Restore streams: values and graphs of objects saved to a file and restored from it by
// the same sequence of calls. Each serialise routine writes its value when saving and
// reads and returns it when loading. The file holds only the records, one after another,
// multi-byte values big-endian. An object met again, or in a cycle, is written once and
// afterwards named by its index (1 for the first object announced).
#include "../base/class_base.h"
#include "../base/estring.h"
#include "../base/number_space.h"
#include <cstdint>
#include <memory>
#include <proto/dos.h>

namespace classlib {

struct Reference {
    void *object;  // when loading: the object read earlier, or NIL
    bool complete; // FALSE: the object itself follows (the caller makes it when loading)
};

class cRestoreStreamBase : public class_base {
public:
    CLASSLIB_CLASS(cRestoreStreamBase, class_base)
    ~cRestoreStreamBase() override = default;

    virtual void init();
    // Starts a stream: the object index at 0, both tables empty.
    virtual bool open(const char *path, bool saving);
    virtual void close();
    // Exactly size bytes, or an exception.
    virtual void read(void *buffer, uint32_t size) = 0;
    virtual void write(const void *buffer, uint32_t size) = 0;
    // A reference record: NIL, an object written or read before, or one that follows.
    virtual Reference serialiseReference(bool saving, void *object);
    // Announces the object that follows and records it under the next index.
    virtual void objectCreationAfter(bool saving, void *object);

    int32_t infoObjectIndex() const { return currentObjectIndex_; }

protected:
    cRestoreStreamBase() = default;

private:
    int32_t currentObjectIndex_ = 0;
    std::unique_ptr<numberSpace_VALUE> savedObjects_;  // object address -> index, saving
    std::unique_ptr<numberSpace> loadedObjects_;       // index -> object, loading; not owning
};

// The value routines. Booleans take one byte (TRUE 0xFF; any other byte than 0 loads as
// TRUE), narrow integers load sign-extended.
bool serialise(cRestoreStreamBase &stream, bool saving, bool value);
int8_t serialise(cRestoreStreamBase &stream, bool saving, int8_t value);
char serialise(cRestoreStreamBase &stream, bool saving, char value);
int16_t serialise(cRestoreStreamBase &stream, bool saving, int16_t value);
int32_t serialise(cRestoreStreamBase &stream, bool saving, int32_t value);
uint32_t serialise(cRestoreStreamBase &stream, bool saving, uint32_t value);
int64_t serialise(cRestoreStreamBase &stream, bool saving, int64_t value);
// A string record: nil flag, maximum length, the characters and a zero byte. Loading
// gives a new string of that maximum (the caller's), or NIL; characters beyond the
// maximum raise "BUG".
EString *serialise(cRestoreStreamBase &stream, bool saving, EString *string);

// A stream on a file named in the platform's form.
class cRestoreStream : public cRestoreStreamBase {
public:
    CLASSLIB_CLASS(cRestoreStream, cRestoreStreamBase)
    cRestoreStream() = default;
    ~cRestoreStream() override;

    void init() override;
    // Saving replaces what is at the path; loading needs an existing file.
    bool open(const char *path, bool saving) override;
    void close() override;
    void read(void *buffer, uint32_t size) override;
    void write(const void *buffer, uint32_t size) override;
    bool isOpen() const { return file_ != 0; }

private:
    BPTR file_ = 0;
};

} // namespace classlib

#endif
