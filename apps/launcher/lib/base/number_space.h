#ifndef LAUNCHER_LIB_NUMBER_SPACE_H
#define LAUNCHER_LIB_NUMBER_SPACE_H
// A sparse map from 32-bit keys to one non-zero 32-bit datum each: a chained hash table
// whose bucket count steps through a fixed list of primes. Growth is rehashed a node at a
// time: the old table stays until every set or get has moved its last node over, so no
// single insertion pays for a whole rehash. A datum of 0 means absent and cannot be stored.
#include "class_base.h"
#include <cstdint>

namespace classlib {

class cNumberSpace : public class_base {
public:
    CLASSLIB_CLASS(cNumberSpace, class_base)
    static constexpr int kMinPower = 8;
    static constexpr int kMaxPower = 30;
    // Bucket count of a table of the given power (6 to 30); 0 for powers never used.
    static uint32_t PrimeOfPower(int power);

    struct Node {
        uintptr_t datum;
        int32_t key;
        Node *next;
    };
    struct Lookup {
        uintptr_t datum = 0;       // 0: not found
        Node *node = nullptr;      // NIL when not found or removed
        Node **table = nullptr;    // the table it was found in
        Node *previous = nullptr;  // its predecessor in the chain
        uint32_t bucket = 0;
    };
    struct Displaced {
        class_base *datum;  // NIL for a new key, and on an owning space
        bool hadDatum;
    };

    cNumberSpace() = default;
    ~cNumberSpace() override;

    // An empty space of 193 buckets; when ownsData, every datum displaced, removed or
    // still held at the end is an object the space deletes.
    void create(bool ownsData);
    bool infoOwnsData() const { return ownsData_; }
    // keepOld FALSE replaces an earlier datum and returns it; TRUE keeps it and returns
    // the one passed in.
    Displaced set(int32_t key, class_base *datum, bool keepOld);
    // With remove the key goes and its datum is handed over, never deleted here.
    class_base *get(int32_t key, bool remove);
    bool remove(int32_t key);

    Lookup find(int32_t key, bool remove);
    struct Moved {
        Node *node;
        Node **table;
    };
    Moved migrateStep(const Lookup &found);

    // Buckets from the highest index down, each chain from its newest node, the current
    // table before the old one. Valid only while the space is unchanged.
    bool gotoFirst();
    bool gotoNext();
    struct Current {
        class_base *datum;
        int32_t key;
    };
    Current infoCurrent() const;

    uint32_t infoSize() const { return size_; }
    uint32_t infoOldSize() const { return oldSize_; }
    uint32_t infoCount() const { return count_; }
    uint32_t infoOldCount() const { return oldCount_; }

protected:
    Displaced setDatum(int32_t key, uintptr_t datum, bool keepOld);
    uintptr_t getDatum(int32_t key, bool remove);
    uintptr_t currentDatum() const { return iterNode_ ? iterNode_->datum : 0; }

private:
    static uint32_t BucketOf(int32_t key, uint32_t size) { return (uint32_t(key) & 0x7FFFFFFF) % size; }
    void endDatum(uintptr_t datum) const;
    void freeOldTable();
    void freeAll();
    bool scanFrom(Node **table, long index);

    bool ownsData_ = false;
    int8_t power_ = 0;
    uint32_t size_ = 0;
    Node **table_ = nullptr;
    uint32_t count_ = 0;
    uint32_t oldSize_ = 0;
    Node **oldTable_ = nullptr;
    uint32_t oldCount_ = 0;
    uint32_t cursor_ = 0;
    Node **iterTable_ = nullptr;
    int iterPower_ = 0;
    uint32_t iterSize_ = 0;
    long iterBucket_ = 0;
    Node *iterNode_ = nullptr;
};

// The same map with plain numbers as data; it never owns them.
class cNumberSpace_VALUE : public cNumberSpace {
public:
    CLASSLIB_CLASS(cNumberSpace_VALUE, cNumberSpace)
    struct DisplacedValue {
        uint32_t value;
        bool hadValue;
    };
    void create() { cNumberSpace::create(false); }
    DisplacedValue setValue(int32_t key, uint32_t value, bool keepOld);
    uint32_t getValue(int32_t key, bool remove);
    uint32_t infoCurrentValue() const { return uint32_t(currentDatum()); }
};

class numberSpace : public cNumberSpace {
public:
    CLASSLIB_CLASS(numberSpace, cNumberSpace)
};

class numberSpace_VALUE : public cNumberSpace_VALUE {
public:
    CLASSLIB_CLASS(numberSpace_VALUE, cNumberSpace_VALUE)
};

} // namespace classlib

#endif
