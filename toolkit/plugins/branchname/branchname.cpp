// Branchname.kcc: a tree list that builds its tree from path texts, one node per level,
// re-using the nodes that already exist.
#include <kel/branchview.h>
#include <kel/plugin_frame.h>
#include <proto/exec.h>
#include <tavro/tagwalk.h>
#include <cstring>

namespace {

// Splits a path at the configured separator characters and walks the parts down the tree, each
// part found or made becoming the parent of the next. SetTags keeps the separators, depth limits
// and order that InsertPath reads on its next call. Find decides between re-using a sibling and
// the place for a new node, and the superclass does the actual insertion through
// KELM_Branchview_Insert. The node pool and the root list belong to the superclass and are fetched
// once in OM_NEW, so this class has to give back its pool memory before the superclass is
// disposed.
constexpr ULONG kRevision = 115;
constexpr ULONG kBufferSize = 1024;
// Separator positions are kept as 8-bit values: a longer path is refused whole rather
// than split at wrapped positions.
constexpr size_t kMaxPath = 255;
// The two low bits of flags hold the sibling order: 0 mixes lists and leaves by name, 1 puts lists
// first, 2 puts them last, and 3 is handled like 0.
constexpr UWORD kOrderMask = 0x0003, kKeepSeparator = 0x0004;

struct BranchnameData {
    char *buffer;
    UWORD flags;
    char *separators;
    UWORD maxLevel, minLevel, dropLevels;
    APTR pool;
    MinList *root;
};

BranchnameData *Data(KELP_Class *cl, Object *obj) { return static_cast<BranchnameData *>(INST_DATA(cl, obj)); }

// An exec list ends in a sentinel whose successor is null, so an empty list has a head without a
// successor. The cast relies on tn_Node standing at the start of TreeNode.
TreeNode *First(const MinList *l) { return l->mlh_Head->mln_Succ ? reinterpret_cast<TreeNode *>(l->mlh_Head) : nullptr; }
TreeNode *Next(const TreeNode *n) {
    auto *s = n->tn_Node.mln_Succ;
    return s && s->mln_Succ ? reinterpret_cast<TreeNode *>(s) : nullptr;
}

// Folds ASCII letters only; bytes above 127 compare by their unsigned value. "Docs" and "docs"
// give 0 and so share one node, and a shorter name sorts before a longer one it begins.
int FoldCompare(const char *a, const char *b) {
    for (;; a++, b++) {
        int x = static_cast<unsigned char>(*a), y = static_cast<unsigned char>(*b);
        if (x >= 'A' && x <= 'Z') x += 32;
        if (y >= 'A' && y <= 'Z') y += 32;
        if (x != y || !x) return x - y;
    }
}

void SetTags(BranchnameData *d, const TagItem *tags) {
    const TagItem *cursor = tags;
    while (const TagItem *t = tavro::NextTag(&cursor)) {
        const ULONG v = t->ti_Data;
        switch (t->ti_Tag) {
        case KELA_Branchname_Separators: {
            // The old copy goes first, and the pointer is cleared before allocating. With a null
            // value or a failed allocation no separators remain, and InsertPath then treats the
            // whole path as one component.
            if (d->separators) IExec->FreeVecPooled(d->pool, d->separators);
            d->separators = nullptr;
            if (const char *s = reinterpret_cast<const char *>(v)) {
                const size_t len = strlen(s) + 1;
                if ((d->separators = static_cast<char *>(IExec->AllocVecPooled(d->pool, ULONG(len))))) memcpy(d->separators, s, len);
            }
            break;
        }
        case KELA_Branchname_Depth1: d->maxLevel = UWORD(v); break;
        case KELA_Branchname_Depth2: d->minLevel = UWORD(v); break;
        case KELA_Branchname_Depth3: d->dropLevels = UWORD(v); break;
        case KELA_Branchname_KeepSeparator: d->flags = UWORD(v ? d->flags | kKeepSeparator : d->flags & ~kKeepSeparator); break;
        case KELA_Branchname_Order: d->flags = UWORD((d->flags & ~kOrderMask) | (v & kOrderMask)); break;
        }
    }
}

// Looks for the component among the siblings; answers the re-used node, or sets *after to
// the node the new one goes after.
TreeNode *Find(const MinList *siblings, const char *name, bool list, UWORD mode, TreeNode **after) {
    *after = nullptr;
    for (TreeNode *e = First(siblings); e; e = Next(e)) {
        const bool eList = e->tn_Flags & KELV_Branchview_Flag_List;
        if (mode == 1 || mode == 2) {
            const bool listsFirst = mode == 1;
            if (list != eList) {
                // The new node's group ends where the other group begins, or starts after it.
                if (list == listsFirst) break;
                *after = e;
                continue;
            }
        }
        // Stopping at the first greater name relies on the siblings already being in this order.
        // Among "a", "c" and "e" a new "d" passes "c", stops at "e" and is placed after "c".
        const int c = FoldCompare(name, e->tn_Name);
        if (c == 0) return e;
        if (c < 0) break;
        *after = e;
    }
    return nullptr;
}

// The answer is 0 in every case, so it does not tell the caller whether nodes were made. The user
// value goes to each node created on the way, lists included; re-used nodes keep their own.
ULONG InsertPath(Object *obj, BranchnameData *d, const char *path, ULONG user) {
    if (!path) return 0;
    const size_t length = strlen(path);
    if (length > kMaxPath) return 0;
    UBYTE positions[264];
    ULONG n = 0;
    for (size_t i = 0; i < length; i++)
        if (d->separators && strchr(d->separators, path[i]) && path[i]) positions[n++] = UBYTE(i);
    // The path's end serves as a last cut, so n separators give n + 1 components. "a/b/c" split at
    // '/' gives cuts 1, 3, 5 and n = 2. At most 255 separators plus this end fit the array.
    positions[n] = UBYTE(length);
    ULONG last = n;
    // The limits apply in this order, so the minimum wins over the other two but never goes beyond
    // n. With n = 4, dropping 3 levels gives last = 1, and a minimum of 2 raises it to 2. Zero
    // switches a limit off.
    if (d->dropLevels) last = d->dropLevels > n ? 0 : n - d->dropLevels;
    if (d->maxLevel && last > d->maxLevel) last = d->maxLevel;
    if (d->minLevel && last < d->minLevel) last = d->minLevel < n ? d->minLevel : n;
    TreeNode *parent = nullptr;
    const bool keep = d->flags & kKeepSeparator;
    const UWORD mode = d->flags & kOrderMask;
    for (ULONG i = 0; i <= last; i++) {
        const size_t start = i == 0 ? 0 : size_t(positions[i - 1]) + 1, cut = positions[i];
        // Two separators in a row, one at the start or one at the end: no component.
        if (cut <= start) continue;
        // The kept separator belongs to the component before it: "a/b" gives "a/" and "b". The
        // final component has no separator behind it, hence the test against n.
        const size_t end = keep && i < n ? cut + 1 : cut;
        const size_t len = end - start;
        memcpy(d->buffer, path + start, len);
        d->buffer[len] = 0;
        // Everything above the last level is a list. For "a/b/" the last component is empty and
        // skipped, so "b" is still made as a list.
        const bool list = i < last;
        const MinList *siblings = parent ? &parent->tn_Children : d->root;
        TreeNode *after = nullptr;
        if (TreeNode *found = Find(siblings, d->buffer, list, mode == 3 ? 0 : mode, &after)) {
            parent = found;
            continue;
        }
        auto *made = reinterpret_cast<TreeNode *>(kel::DoMethod(obj, KELM_Branchview_Insert, d->buffer, user, parent,
                                                               after, list ? KELV_Branchview_Flag_List : 0));
        // Nodes made so far stay in the tree. Going on would hang the deeper components under the
        // wrong parent.
        if (!made) break;
        parent = made;
    }
    return 0;
}

ULONG Dispatcher(KELP_Class *cl, Object *obj, Msg msg) {
    switch (msg->MethodID) {
    case OM_NEW: {
        auto *made = reinterpret_cast<Object *>(kel::DoSuper(cl, obj, msg));
        if (!made) return 0;
        BranchnameData *d = Data(cl, made);
        memset(d, 0, sizeof *d);
        // Query 1 answers the superclass's own memory pool, which exists only once the superclass
        // has built the object.
        d->pool = reinterpret_cast<APTR>(kel::DoMethod(made, KELM_Branchview_PrivateQuery, 1));
        d->root = reinterpret_cast<MinList *>(kel::DoMethod(made, KELM_Branchview_GetEntry, 0, KELV_Branchview_Pos_RootList, 0));
        if (d->pool) d->buffer = static_cast<char *>(IExec->AllocVecPooled(d->pool, kBufferSize));
        if (!d->pool || !d->buffer || !d->root) {
            IIntuition->DisposeObject(made);
            return 0;
        }
        SetTags(d, reinterpret_cast<opSet *>(msg)->ops_AttrList);
        return ULONG(made);
    }
    case OM_DISPOSE: {
        BranchnameData *d = Data(cl, obj);
        // The pool may be null here, because OM_NEW disposes a half-built object through this same
        // path. The memory must go back before DoSuper, which frees the pool itself.
        if (d->pool) {
            if (d->separators) IExec->FreeVecPooled(d->pool, d->separators);
            if (d->buffer) IExec->FreeVecPooled(d->pool, d->buffer);
        }
        d->separators = d->buffer = nullptr;
        return kel::DoSuper(cl, obj, msg);
    }
    case OM_SET: SetTags(Data(cl, obj), reinterpret_cast<opSet *>(msg)->ops_AttrList); break;
    case OM_GET: {
        auto *g = reinterpret_cast<opGet *>(msg);
        if (kel::AnswerOwnVersion(cl, obj, g->opg_AttrID, g->opg_Storage, KEL_PLUGIN_VERSION, kRevision)) return TRUE;
        break;
    }
    case KELM_Branchname_InsertPath: {
        const ULONG *w = reinterpret_cast<const ULONG *>(msg);
        return InsertPath(obj, Data(cl, obj), reinterpret_cast<const char *>(w[1]), w[2]);
    }
    }
    return kel::DoSuper(cl, obj, msg);
}

} // namespace

// No preference class: KCC_Query(6) answers 0.
KEL_CustomClass *ThisClass = nullptr;
const kel::plugin::Description KelPluginDescription = {
    .kind = kel::plugin::Kind::Kcc, .name = "Branchname.kcc", .superclass = "Branchview.kcc",
    .instanceSize = sizeof(BranchnameData), .dispatcher = reinterpret_cast<APTR>(kel::ClassDispatch<Dispatcher>::Custom),
    .customClass = &ThisClass, .imageClass = nullptr, .baseGlobal = nullptr, .usedKcps = nullptr};
// The revision repeats kRevision, which OM_GET answers; change both together.
KEL_PLUGIN_RECORDS(main, "Branchname.kcc", 115, kel::plugin::kKccNeeds, true, true)
