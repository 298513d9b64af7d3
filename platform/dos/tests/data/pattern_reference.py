#!/usr/bin/env python3
"""Random wildcard patterns and texts with the answer each should get, worked out here
from the wildcard rules, not by the code under test.

    pattern_reference.py SEED COUNT

prints COUNT lines "PATTERN TEXT NOCASE MATCHES": pattern and text as hex bytes (a single
"-" for an empty one), NOCASE and MATCHES as 0 or 1.

The rules: ? is any character, #x any number of x, ~x anything that x does not match,
(a|b) alternatives (also at the top level), [a-c] and [~a-c] classes, % the empty text,
' makes the next character plain. Without regard to case, a-z and the Latin-1 letters
0xE0-0xFE (not 0xF7) count as their capitals 0x20 below; a class holds the capitals of
its members too, before [~ turns it round.

Every answer comes from matching by the rules' meaning (which parts of the text each
element can cover). Where a pattern has no ~, Python's regular expressions give an answer
too, from a translation like fnmatch's; the two must agree, or the script fails.
"""
import functools
import random
import re
import sys

SPECIAL = set("?#~|()[]%'")
LETTERS = ["a", "b", "A", "B", ".", "x", "\xe9", "\xc9"]


def upper(c):
    o = ord(c)
    if "a" <= c <= "z" or (0xE0 <= o <= 0xFE and o != 0xF7):
        return chr(o - 0x20)
    return c


# ---- random patterns, built as source text and as a tree at once ----
# Trees: ("lit", c) ("any",) ("empty",) ("class", set, negated) ("seq", [..])
# ("alt", [..]) ("star", x) ("not", x)


def literal(rng):
    c = rng.choice(LETTERS + ["#", "?", "(", "'", "%"])
    return ("'" + c if c in SPECIAL else c), ("lit", c)


def element(rng, depth):
    roll = rng.random()
    if depth > 3:
        roll = min(roll, 0.49)
    if roll < 0.35:
        return literal(rng)
    if roll < 0.5:
        return "?", ("any",)
    if roll < 0.55:
        return "%", ("empty",)
    if roll < 0.72:
        text, tree = element(rng, depth + 1)
        return "#" + text, ("star", tree)
    if roll < 0.78:
        text, tree = element(rng, depth + 1)
        return "~" + text, ("not", tree)
    if roll < 0.9:
        text, tree = alternatives(rng, depth + 1)
        return "(" + text + ")", tree
    negated = rng.random() < 0.3
    members, text = set(), "[" + ("~" if negated else "")
    for _ in range(rng.randint(1, 3)):
        first = rng.choice(LETTERS)
        if rng.random() < 0.4:
            last = rng.choice(LETTERS)
            text += first + "-" + last
            members |= {chr(o) for o in range(ord(first), ord(last) + 1)}
        else:
            text += first
            members.add(first)
    return text + "]", ("class", frozenset(members), negated)


def sequence(rng, depth):
    parts = [element(rng, depth) for _ in range(rng.randint(0 if depth else 1, 4))]
    return "".join(p[0] for p in parts), ("seq", [p[1] for p in parts])


def alternatives(rng, depth):
    parts = [sequence(rng, depth) for _ in range(1 if rng.random() < 0.6 else rng.randint(2, 3))]
    if len(parts) == 1:
        return parts[0]
    return "|".join(p[0] for p in parts), ("alt", [p[1] for p in parts])


# ---- the answer by the rules' meaning ----


def class_holds(tree, c, nocase):
    _, members, negated = tree
    if nocase:
        members = members | {upper(m) for m in members}
    return (c in members) != negated


def matches_by_meaning(tree, text, nocase):
    if nocase:
        text = "".join(upper(c) for c in text)
    n = len(text)

    @functools.lru_cache(maxsize=None)
    def ends(node, i):
        """Every j such that the node covers text[i:j]."""
        kind = node[0]
        if kind == "lit":
            c = upper(node[1]) if nocase else node[1]
            return frozenset([i + 1]) if i < n and text[i] == c else frozenset()
        if kind == "any":
            return frozenset([i + 1]) if i < n else frozenset()
        if kind == "empty":
            return frozenset([i])
        if kind == "class":
            return frozenset([i + 1]) if i < n and class_holds(node, text[i], nocase) else frozenset()
        if kind == "seq":
            at = {i}
            for child in node[1]:
                at = {j for p in at for j in ends(child, p)}
            return frozenset(at)
        if kind == "alt":
            return frozenset().union(*(ends(child, i) for child in node[1]))
        if kind == "star":
            reached, todo = {i}, [i]
            while todo:
                for j in ends(node[1], todo.pop()):
                    if j not in reached:
                        reached.add(j)
                        todo.append(j)
            return frozenset(reached)
        if kind == "not":
            inner = ends(node[1], i)
            return frozenset(j for j in range(i, n + 1) if j not in inner)
        raise ValueError(kind)

    return n in ends(freeze(tree), 0)


def freeze(tree):
    """The tree in hashable form, for the cache."""
    kind = tree[0]
    if kind in ("seq", "alt"):
        return (kind, tuple(freeze(t) for t in tree[1]))
    if kind in ("star", "not"):
        return (kind, freeze(tree[1]))
    return tree


# ---- the answer of Python's regular expressions, where there is no ~ ----


def has_not(tree):
    kind = tree[0]
    if kind == "not":
        return True
    if kind in ("seq", "alt"):
        return any(has_not(t) for t in tree[1])
    if kind == "star":
        return has_not(tree[1])
    return False


def to_regex(tree, nocase):
    kind = tree[0]
    if kind == "lit":
        return re.escape(upper(tree[1]) if nocase else tree[1])
    if kind == "any":
        return "."
    if kind == "empty":
        return ""
    if kind == "class":
        members = tree[1] | ({upper(m) for m in tree[1]} if nocase else set())
        body = "".join(re.escape(m) for m in sorted(members))
        if tree[2]:
            return "[^" + body + "\\x00]" if body else "[^\\x00]"
        return "[" + body + "]" if body else "(?!)"
    if kind == "seq":
        return "".join("(?:" + to_regex(t, nocase) + ")" for t in tree[1])
    if kind == "alt":
        return "|".join("(?:" + to_regex(t, nocase) + ")" for t in tree[1])
    if kind == "star":
        return "(?:" + to_regex(tree[1], nocase) + ")*"
    raise ValueError(kind)


def matches_by_regex(tree, text, nocase):
    if nocase:
        text = "".join(upper(c) for c in text)
    return re.fullmatch(to_regex(tree, nocase), text, re.DOTALL) is not None


def hexed(s):
    return s.encode("latin-1").hex() or "-"


def main():
    seed, count = int(sys.argv[1]), int(sys.argv[2])
    rng = random.Random(seed)
    made = 0
    while made < count:
        source, tree = alternatives(rng, 0)
        for _ in range(4):
            text = "".join(rng.choice(LETTERS[:5] + ["\xe9"]) for _ in range(rng.randint(0, 6)))
            nocase = rng.random() < 0.5
            answer = matches_by_meaning(tree, text, nocase)
            if not has_not(tree) and matches_by_regex(tree, text, nocase) != answer:
                sys.exit("the references disagree on %r against %r" % (source, text))
            print(hexed(source), hexed(text), int(nocase), int(answer))
            made += 1


if __name__ == "__main__":
    main()
