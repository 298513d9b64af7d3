// Thread-specific keys: the opener's key table, each thread's own table of values, and
// the destructor passes at a thread's end.
#include "threadlib_private.h"

namespace threadlib {
namespace {

// Whether a key exists, found by its address alone: a deleted key's node may already
// serve something else. Registry held.
bool KeyExists(Context *ctx, const ThreadKeyRecord *key) {
    if (!key) return false;
    for (MinNode *n = ctx->keys[BucketOf(key)].head; n; n = n->mln_Succ)
        if (n == &key->link) return key->self == key;
    return false;
}

// The thread's node for a key; with a null key, a node a deleted key left behind.
ValueNode *ValueOf(ThreadRecord *rec, const ThreadKeyRecord *key, ULONG bucket) {
    for (MinNode *n = rec->values[bucket].head; n; n = n->mln_Succ)
        if (reinterpret_cast<ValueNode *>(n)->key == key) return reinterpret_cast<ValueNode *>(n);
    return nullptr;
}

// A deleted key's node goes back to the pool, and a later key may get the same address:
// every thread's values under it are let go first, so that the new key starts empty and
// no destructor sees them. The nodes stay in their buckets (their thread may be walking
// them in its destructor passes) and are reused by that thread's next value in the
// bucket. Registry held.
void ForgetValues(Context *ctx, const ThreadKeyRecord *key) {
    for (List *list : {&ctx->threads, &ctx->joining})
        for (Node *t = list->lh_Head; t->ln_Succ; t = t->ln_Succ) {
            auto *rec = reinterpret_cast<ThreadRecord *>(t);
            while (ValueNode *node = ValueOf(rec, key, BucketOf(key))) {
                node->key = nullptr;
                node->value = nullptr;
            }
        }
}

// The destructor a value is handed to at the thread's end, or NULL.
void (*DestructorOf(Context *ctx, ThreadKeyRecord *key))(void *) {
    LockRegistry(ctx);
    void (*destructor)(void *) = KeyExists(ctx, key) ? key->destructor : nullptr;
    UnlockRegistry(ctx);
    return destructor;
}

} // namespace

LONG Impl_pthread_key_create(ThreadlibIFace *self, pthread_key_t *key, void (*destructor)(void *)) {
    if (!key) return ThreadInvalid;
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    auto *rec = static_cast<ThreadKeyRecord *>(TakeNode(ctx));
    if (rec) {
        rec->destructor = destructor;
        rec->self = rec;
        BucketInsert(&ctx->keys[BucketOf(rec)], &rec->link);
    }
    UnlockRegistry(ctx);
    if (!rec) return ThreadNoMemory;
    *key = rec;
    return ThreadOK;
}

LONG Impl_pthread_key_delete(ThreadlibIFace *self, pthread_key_t key) {
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    if (KeyExists(ctx, key)) {
        BucketRemove(&ctx->keys[BucketOf(key)], &key->link);
        key->self = nullptr;
        ForgetValues(ctx, key);
        GiveNode(ctx, key);
    }
    UnlockRegistry(ctx);
    return ThreadOK;
}

LONG Impl_pthread_setspecific(ThreadlibIFace *self, pthread_key_t key, const void *value) {
    Context *ctx = ContextOf(self);
    LockRegistry(ctx);
    bool valid = KeyExists(ctx, key);
    UnlockRegistry(ctx);
    ThreadRecord *me = CurrentThread(ctx);
    if (!valid || !me) return ThreadInvalid;
    Bucket *bucket = &me->values[BucketOf(key)];
    ValueNode *node = ValueOf(me, key, BucketOf(key));
    if (!node) node = ValueOf(me, nullptr, BucketOf(key));
    if (node) {
        BucketRemove(bucket, &node->link);
    } else {
        LockRegistry(ctx);
        node = static_cast<ValueNode *>(TakeNode(ctx));
        UnlockRegistry(ctx);
        if (!node) return ThreadNoMemory;
    }
    node->key = key;
    node->value = value;
    BucketInsert(bucket, &node->link);
    return ThreadOK;
}

void *Impl_pthread_getspecific(ThreadlibIFace *self, pthread_key_t key) {
    ThreadRecord *me = CurrentThread(ContextOf(self));
    ValueNode *node = me && key ? ValueOf(me, key, BucketOf(key)) : nullptr;
    return node ? const_cast<void *>(node->value) : nullptr;
}

void Impl_DoDestructors(ThreadlibIFace *self, ThreadRecord *rec, LONG passes) {
    if (!rec) return;
    Context *ctx = ContextOf(self);
    for (LONG pass = 0; pass < passes; pass++) {
        // Destructors may set values again, which moves nodes to the head of their
        // bucket: a pass calls at most as many destructors as there were nodes.
        ULONG budget = 0;
        for (Bucket &b : rec->values)
            for (MinNode *n = b.head; n; n = n->mln_Succ) budget++;
        for (Bucket &b : rec->values) {
            for (MinNode *n = b.head; n && budget;) {
                auto *node = reinterpret_cast<ValueNode *>(n);
                n = n->mln_Succ;
                if (!node->value) continue;
                void (*destructor)(void *) = DestructorOf(ctx, node->key);
                if (!destructor) continue;
                const void *value = node->value;
                node->value = nullptr;
                budget--;
                destructor(const_cast<void *>(value));
            }
        }
        bool again = false;
        for (Bucket &b : rec->values)
            for (MinNode *n = b.head; n && !again; n = n->mln_Succ) {
                auto *node = reinterpret_cast<ValueNode *>(n);
                again = node->value && DestructorOf(ctx, node->key);
            }
        if (!again) return;
    }
}

} // namespace threadlib
