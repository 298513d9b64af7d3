/*
 * Looks up, inserts and removes keys across up to two chained tables. Setting or getting a key
 * runs find and then migrateStep, which carries one node from the old table to the current one;
 * new keys go only into the current table. A key sits in one table at a time, and count_ and
 * oldCount_ count each table apart. Growth starts only once the old table is gone. gotoFirst and
 * gotoNext walk both tables through the iter fields.
 */
#include "number_space.h"
#include "exception.h"

namespace classlib {

namespace {
// Hash-table primes, each close to three quarters of 2 to the power of its index.
constexpr uint32_t kPrimes[31] = {0,        0,        0,        0,         0,         0,         53,
                                  97,       193,      389,      769,       1543,      3079,      6151,
                                  12289,    24593,    49157,    98317,     196613,    393241,    786433,
                                  1572869,  3145739,  6291469,  12582917,  25165843,  50331653,  100663319,
                                  201326611, 402653189, 805306457};

cNumberSpace::Node **NewTable(uint32_t size) {
    // Zero-filled memory makes each bucket an empty chain.
    return static_cast<cNumberSpace::Node **>(AllocCleared(size_t(size) * sizeof(cNumberSpace::Node *)));
}
} // namespace

uint32_t cNumberSpace::PrimeOfPower(int power) {
    return power >= 0 && power <= kMaxPower ? kPrimes[power] : 0;
}

cNumberSpace::~cNumberSpace() {
    try {
        freeAll();
    } catch (...) {
    }
}

void cNumberSpace::create(bool ownsData) {
    // The old contents go first, while ownsData_ still says whether their data are to be deleted.
    freeAll();
    ownsData_ = ownsData;
    power_ = kMinPower;
    size_ = PrimeOfPower(kMinPower);
    table_ = NewTable(size_);
    count_ = 0;
}

void cNumberSpace::endDatum(uintptr_t datum) const {
    // The flag guards the cast: in a space of plain numbers the datum is no pointer.
    if (ownsData_ && datum) delete reinterpret_cast<class_base *>(datum);
}

void cNumberSpace::freeOldTable() {
    FreeBlock(oldTable_);
    oldTable_ = nullptr;
    oldSize_ = 0;
    oldCount_ = 0;
}

void cNumberSpace::freeAll() {
    Node **tables[2] = {table_, oldTable_};
    uint32_t sizes[2] = {size_, oldSize_};
    for (int t = 0; t < 2; ++t) {
        if (!tables[t]) continue;
        for (uint32_t b = 0; b < sizes[t]; ++b) {
            for (Node *node = tables[t][b]; node;) {
                // The node is freed below, so its link is read first.
                Node *next = node->next;
                try {
                    endDatum(node->datum);
                } catch (...) {
                }
                FreeBlock(node);
                node = next;
            }
        }
    }
    FreeBlock(table_);
    table_ = nullptr;
    size_ = 0;
    count_ = 0;
    freeOldTable();
    iterNode_ = nullptr;
}

cNumberSpace::Lookup cNumberSpace::find(int32_t key, bool remove) {
    Lookup found;
    Node **table = table_;
    int power = power_;
    while (table) {
        uint32_t size = PrimeOfPower(power);
        uint32_t bucket = BucketOf(key, size);
        Node *previous = nullptr;
        for (Node *node = table[bucket]; node; previous = node, node = node->next) {
            // Bucketing ignores the sign bit, so 5 and 5 - 2^31 share a chain and the full key has
            // to be compared.
            if (node->key != key) continue;
            found = {node->datum, node, table, previous, bucket};
            if (remove) {
                (previous ? previous->next : table[bucket]) = node->next;
                FreeBlock(node);
                // The node is gone; a null here makes migrateStep pick another instead of touching
                // it.
                found.node = nullptr;
                if (table == oldTable_) {
                    if (--oldCount_ == 0) freeOldTable();
                } else {
                    --count_;
                }
            }
            return found;
        }
        if (table != table_ || !oldTable_) break;
        table = oldTable_;
        // Growth adds 2 to the power, so the old table's is two below the current one.
        power -= 2;
    }
    return found;
}

// Moves at most one node to the current table: the one just found if it lies in the old table,
// else the next one at or below cursor_. The lookup must come straight from find, since its
// previous and bucket are used to unlink the node. Returns where the found node now is.
cNumberSpace::Moved cNumberSpace::migrateStep(const Lookup &found) {
    Moved moved{found.node, found.table};
    Node *node = nullptr;
    if (found.node && found.table && found.table == oldTable_) {
        node = found.node;
        (found.previous ? found.previous->next : oldTable_[found.bucket]) = node->next;
    } else if (oldCount_ > 0) {
        long index = cursor_;
        while (index > 0 && !oldTable_[index]) --index;
        // The old table gets no new nodes, so buckets above the cursor stay empty and the search
        // need not return to them.
        cursor_ = uint32_t(index);
        node = oldTable_[index];
        if (!node) RaiseMethod("BUG", "cNumberSpace", "set", "tempNode=NIL");
        oldTable_[index] = node->next;
    }
    if (node) {
        uint32_t bucket = BucketOf(node->key, size_);
        node->next = table_[bucket];
        table_[bucket] = node;
        ++count_;
        --oldCount_;
        if (node == found.node) moved.table = table_;
    }
    if (oldTable_ && oldCount_ == 0) freeOldTable();
    return moved;
}

cNumberSpace::Displaced cNumberSpace::setDatum(int32_t key, uintptr_t datum, bool keepOld) {
    if (datum == 0) RaiseMethod("EMU", "cNumberSpace", "set", "data=NIL");
    Moved at = migrateStep(find(key, false));
    if (!at.node) {
        // A table of 193 buckets takes 386 nodes before the next new key opens one of 769; the 386
        // then move over one per set or get. At kMaxPower the chains just grow longer.
        if (count_ >= 2 * size_ && !oldTable_ && power_ < kMaxPower) {
            uint32_t newSize = PrimeOfPower(power_ + 2);
            // Allocated before any field changes, so a raise here leaves the tables as they were.
            Node **newTable = NewTable(newSize);
            oldTable_ = table_;
            oldSize_ = size_;
            oldCount_ = count_;
            cursor_ = oldSize_ - 1;
            power_ = int8_t(power_ + 2);
            size_ = newSize;
            table_ = newTable;
            count_ = 0;
        }
        Node *node = static_cast<Node *>(AllocCleared(sizeof(Node)));
        uint32_t bucket = BucketOf(key, size_);
        *node = {datum, key, table_[bucket]};
        table_[bucket] = node;
        ++count_;
        return {nullptr, false};
    }
    // With keepOld the datum passed in counts as the displaced one, so an owning space deletes
    // that argument.
    uintptr_t displaced = datum;
    if (!keepOld) {
        displaced = at.node->datum;
        at.node->datum = datum;
    }
    if (ownsData_) {
        endDatum(displaced);
        displaced = 0;
    }
    return {reinterpret_cast<class_base *>(displaced), true};
}

uintptr_t cNumberSpace::getDatum(int32_t key, bool remove) {
    Lookup found = find(key, remove);
    // Even a plain get moves a node while an old table stands, which can upset a walk in progress.
    if (oldTable_) migrateStep(found);
    return found.datum;
}

cNumberSpace::Displaced cNumberSpace::set(int32_t key, class_base *datum, bool keepOld) {
    return setDatum(key, reinterpret_cast<uintptr_t>(datum), keepOld);
}

class_base *cNumberSpace::get(int32_t key, bool remove) {
    return reinterpret_cast<class_base *>(getDatum(key, remove));
}

bool cNumberSpace::remove(int32_t key) {
    // The node is unlinked and freed before its datum is deleted; no migration step is taken here.
    Lookup found = find(key, true);
    endDatum(found.datum);
    return found.datum != 0;
}

bool cNumberSpace::scanFrom(Node **table, long index) {
    // The index is signed so that the loop can end at -1. On failure iterNode_ is left alone, so
    // the callers clear it first.
    for (; index >= 0; --index) {
        if (table[index]) {
            iterBucket_ = index;
            iterNode_ = table[index];
            return true;
        }
    }
    return false;
}

bool cNumberSpace::gotoFirst() {
    iterTable_ = table_;
    iterPower_ = power_;
    iterSize_ = size_;
    iterNode_ = nullptr;
    if (!table_) return false;
    if (scanFrom(table_, long(size_) - 1)) return true;
    if (oldTable_) {
        iterTable_ = oldTable_;
        iterPower_ = power_ - 2;
        iterSize_ = oldSize_;
        return scanFrom(oldTable_, long(oldSize_) - 1);
    }
    return false;
}

bool cNumberSpace::gotoNext() {
    if (!iterNode_) return false;
    if (iterNode_->next) {
        iterNode_ = iterNode_->next;
        return true;
    }
    // Stays null past the last node, so infoCurrent then gives a null datum and gotoNext keeps
    // returning false.
    iterNode_ = nullptr;
    if (scanFrom(iterTable_, iterBucket_ - 1)) return true;
    if (iterTable_ == table_ && oldTable_) {
        iterTable_ = oldTable_;
        iterPower_ = power_ - 2;
        iterSize_ = oldSize_;
        return scanFrom(oldTable_, long(oldSize_) - 1);
    }
    return false;
}

cNumberSpace::Current cNumberSpace::infoCurrent() const {
    // 0 is also a valid key, so only the null datum tells that there is no current node.
    if (!iterNode_) return {nullptr, 0};
    return {reinterpret_cast<class_base *>(iterNode_->datum), iterNode_->key};
}

cNumberSpace_VALUE::DisplacedValue cNumberSpace_VALUE::setValue(int32_t key, uint32_t value, bool keepOld) {
    // The number travels as a pointer-sized value and is not dereferenced; a value of 0 raises
    // "EMU".
    Displaced d = setDatum(key, value, keepOld);
    return {uint32_t(reinterpret_cast<uintptr_t>(d.datum)), d.hadDatum};
}

uint32_t cNumberSpace_VALUE::getValue(int32_t key, bool remove) {
    return uint32_t(getDatum(key, remove));
}

} // namespace classlib
