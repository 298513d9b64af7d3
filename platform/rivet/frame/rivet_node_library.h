/*
 * Generates the functions with which a class library creates, changes, reads and frees its label
 * nodes. The variadic functions gather their arguments into a tag list and hand it to their
 * partner ending in A. Those cast the public Node to LabelNode and call the shared code of
 * rivet_nodes, passing NAMES so that one implementation serves libraries with different tag
 * numbers. The casts hold because Node is the first member of LabelNode, so a node passed in must
 * have come from AllocNodeA or AllocNode.
 */
#ifndef TAVRO_RIVET_NODE_LIBRARY_H
#define TAVRO_RIVET_NODE_LIBRARY_H
// The node functions of a class library whose "main" interface is IFACE with the slots
// Alloc<Kind>NodeA ... Get<Kind>NodeAttrs (chooser, clicktab), for the node tags NAMES.
#include "rivet_module.h"
#include "rivet_nodes.h"
#include <tavro/tagwalk.h>

// The function names are fixed, so two expansions with the same IFACE in one scope would collide.
// NAMES has to be usable as a const LabelNodeTags reference. AllocNode has its first tag as a
// named parameter, while SetNodeAttrs and GetNodeAttrs name only the node and so read the first
// tag from the variable arguments. When tags.items is null after collecting, allocation answers
// null, setting does nothing and getting answers 0. Setting checks for a null node here; getting
// and freeing leave that check to GetLabelNode and FreeLabelNode. The gathered list belongs to a
// local variable, so nothing may keep it after the call.
#define RIVET_NODE_FUNCTIONS(IFACE, NAMES)                                                                   \
    Node *AllocNodeA(IFACE *, const TagItem *tags) {                                                         \
        return reinterpret_cast<Node *>(tavro::rivet::AllocLabelNode(NAMES, tags));                         \
    }                                                                                                        \
    Node *AllocNode(IFACE *self, ULONG tag, ...) {                                                           \
        tavro::VarTags<16> tags;                                                                             \
        va_list ap;                                                                                          \
        va_start(ap, tag);                                                                                   \
        tags.collect(tag, ap);                                                                               \
        va_end(ap);                                                                                          \
        return tags.items ? AllocNodeA(self, tags.items) : nullptr;                                          \
    }                                                                                                        \
    void FreeNode(IFACE *, Node *n) { tavro::rivet::FreeLabelNode(reinterpret_cast<tavro::rivet::LabelNode *>(n)); } \
    void SetNodeAttrsA(IFACE *, Node *n, const TagItem *tags) {                                              \
        if (n) tavro::rivet::SetLabelNode(reinterpret_cast<tavro::rivet::LabelNode *>(n), NAMES, tags);     \
    }                                                                                                        \
    void SetNodeAttrs(IFACE *self, Node *n, ...) {                                                           \
        tavro::VarTags<16> tags;                                                                             \
        va_list ap;                                                                                          \
        va_start(ap, n);                                                                                     \
        tags.collect(va_arg(ap, ULONG), ap);                                                                 \
        va_end(ap);                                                                                          \
        if (tags.items) SetNodeAttrsA(self, n, tags.items);                                                  \
    }                                                                                                        \
    ULONG GetNodeAttrsA(IFACE *, Node *n, const TagItem *tags) {                                             \
        return tavro::rivet::GetLabelNode(reinterpret_cast<tavro::rivet::LabelNode *>(n), NAMES, tags);     \
    }                                                                                                        \
    ULONG GetNodeAttrs(IFACE *self, Node *n, ...) {                                                          \
        tavro::VarTags<16> tags;                                                                             \
        va_list ap;                                                                                          \
        va_start(ap, n);                                                                                     \
        tags.collect(va_arg(ap, ULONG), ap);                                                                 \
        va_end(ap);                                                                                          \
        return tags.items ? GetNodeAttrsA(self, n, tags.items) : 0;                                          \
    }

#endif
