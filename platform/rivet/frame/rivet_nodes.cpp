// The labelled nodes of the chooser and clicktab libraries.
#include "rivet_nodes.h"
#include <interfaces/exec.h>
#include <tavro/tagwalk.h>

// Manages label nodes in exec memory and maps the caller's tag numbers onto their fields.
// AllocLabelNode clears a node and fills it through SetLabelNode, which also serves later changes;
// FreeLabelNode releases the text copy before the node that holds it.
extern struct ExecIFace *IExec;

namespace tavro::rivet {

void SetLabelNode(LabelNode *n, const LabelNodeTags &names, const TagItem *tags) {
    while (TagItem *t = NextTag(&tags)) {
        if (t->ti_Tag == names.text) {
            // The copy comes before the free because ti_Data may point at the text the node
            // already holds.
            char *copy = CopyText(reinterpret_cast<const char *>(t->ti_Data));
            FreeText(n->node.ln_Name);
            n->node.ln_Name = copy;
        } else if (names.userData && t->ti_Tag == names.userData) {
            n->userData = t->ti_Data;
        } else if (names.disabled && t->ti_Tag == names.disabled) {
            n->disabled = t->ti_Data != 0;
        } else if (names.number && t->ti_Tag == names.number) {
            n->number = LONG(t->ti_Data);
        }
    }
}

LabelNode *AllocLabelNode(const LabelNodeTags &names, const TagItem *tags) {
    auto *n = static_cast<LabelNode *>(IExec->AllocVec(sizeof(LabelNode), MEMF_CLEAR));
    if (!n) return nullptr;
    n->number = -1;
    SetLabelNode(n, names, tags);
    return n;
}

ULONG GetLabelNode(LabelNode *n, const LabelNodeTags &names, const TagItem *tags) {
    if (!n) return 0;
    ULONG known = 0;
    while (TagItem *t = NextTag(&tags)) {
        auto *out = reinterpret_cast<ULONG *>(t->ti_Data);
        if (!out) continue;
        // This hands out the node's own text, which lasts only until the text is set again or the
        // node is freed.
        if (t->ti_Tag == names.text) *out = reinterpret_cast<ULONG>(n->node.ln_Name), known++;
        else if (names.userData && t->ti_Tag == names.userData) *out = n->userData, known++;
        else if (names.disabled && t->ti_Tag == names.disabled) *out = n->disabled, known++;
        else if (names.number && t->ti_Tag == names.number) *out = ULONG(n->number), known++;
    }
    return known;
}

void FreeLabelNode(LabelNode *n) {
    if (!n) return;
    FreeText(n->node.ln_Name);
    IExec->FreeVec(n);
}

std::vector<const char *> LabelsOf(const List *list, const char *const *array) {
    std::vector<const char *> out;
    // A list pointer of ~0 counts as no list, so the array is used. An empty list still wins over
    // the array and gives no labels.
    if (list && list != reinterpret_cast<const List *>(~0UL)) {
        // The node without a successor is the list's tail marker, not a label.
        for (const Node *n = list->lh_Head; n && n->ln_Succ; n = n->ln_Succ) out.push_back(n->ln_Name ? n->ln_Name : "");
    } else if (array) {
        for (; *array; array++) out.push_back(*array);
    }
    return out;
}

} // namespace tavro::rivet
