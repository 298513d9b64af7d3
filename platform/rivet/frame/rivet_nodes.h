#ifndef TAVRO_RIVET_NODES_H
#define TAVRO_RIVET_NODES_H
// The labelled nodes of the chooser and clicktab libraries: an exec node whose name is a
// copy of its text, with user data and a disabled mark, freed by the library.
#include "rivet_draw.h"
#include <exec/nodes.h>
#include <exec/lists.h>

namespace tavro::rivet {

struct LabelNode {
    Node node;        // ln_Name: the text
    ULONG userData;
    BOOL disabled;
    LONG number;      // the code a tab reports (-1: its place)
};

struct LabelNodeTags {
    ULONG text, userData, disabled, number; // the tag of each field (0: none)
};

LabelNode *AllocLabelNode(const LabelNodeTags &names, const TagItem *tags);
void SetLabelNode(LabelNode *n, const LabelNodeTags &names, const TagItem *tags);
// Fills each tag's ti_Data with the address of a ULONG: answers how many were known.
ULONG GetLabelNode(LabelNode *n, const LabelNodeTags &names, const TagItem *tags);
void FreeLabelNode(LabelNode *n);

// The labels of a list (or of a NULL-ended text array when there is no list).
std::vector<const char *> LabelsOf(const List *list, const char *const *array);

} // namespace tavro::rivet

#endif
