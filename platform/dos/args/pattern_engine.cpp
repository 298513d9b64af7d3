// The wildcard engine: parsing to the marked form, and matching by sets of end positions
// (each element maps a start position to every position it can end at), which keeps
// patterns such as #?#?#?x polynomial where plain backtracking would not be.
#include "pattern_engine.h"
#include "../../core/charcase.h"
#include <bitset>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace tavro::dos {
namespace {

constexpr int kMaxNesting = 64;

// ---- parsing ----------------------------------------------------------------------

struct Writer {
    char *dest;
    LONG size;
    LONG used = 0;
    bool overflow = false;
    bool wild = false;
    void byte(UBYTE b) {
        if (used + 1 >= size) {
            overflow = true;
            return;
        }
        dest[used++] = char(b);
    }
    void literal(UBYTE c) {
        byte(c);
        if (c == kPatternMark) byte(c);
    }
    void token(char code) {
        byte(kPatternMark);
        byte(UBYTE(code));
        wild = true;
    }
};

bool EndsElement(const UBYTE *p) { return *p == 0 || *p == '|' || *p == ')'; }

PatternStatus ParseInto(const UBYTE *s, Writer &w, bool noCase) {
    auto fold = [noCase](UBYTE c) { return noCase ? Latin1Upper(c) : c; };
    int depth = 0;
    while (*s) {
        UBYTE c = *s++;
        switch (c) {
        case '\'':
            if (*s) c = *s++;
            w.literal(fold(c));
            break;
        case '?': w.token('?'); break;
        case '%': w.token('%'); break;
        case '|': w.token('|'); break;
        case '#':
        case '~':
            if (EndsElement(s)) return PatternStatus::BadSyntax;
            w.token(char(c));
            break;
        case '(':
            if (++depth > kMaxNesting) return PatternStatus::BadSyntax;
            w.token('(');
            break;
        case ')':
            if (--depth < 0) return PatternStatus::BadSyntax;
            w.token(')');
            break;
        case '[': {
            w.token('[');
            if (*s == '~') {
                w.token('~');
                s++;
            }
            while (*s && *s != ']') {
                UBYTE first = *s++;
                if (first == '\'' && *s) first = *s++;
                // Class members stay as written: the matcher folds the whole class, so a
                // range keeps every character between its ends.
                w.literal(first);
                if (s[0] == '-' && s[1] && s[1] != ']') {
                    s++;
                    UBYTE last = *s++;
                    if (last == '\'' && *s) last = *s++;
                    w.token('-');
                    w.literal(last);
                }
            }
            if (*s != ']') return PatternStatus::BadSyntax;
            s++;
            w.token(']');
            break;
        }
        default: w.literal(fold(c)); break;
        }
    }
    return depth == 0 ? PatternStatus::Plain : PatternStatus::BadSyntax;
}

// ---- the parsed form as a tree -----------------------------------------------------

enum class Kind : UBYTE { Literal, Any, Empty, Class, Seq, Alt, Star, Not };

struct PNode {
    explicit PNode(Kind k) : kind(k) {}
    Kind kind;
    UBYTE ch = 0;
    std::bitset<256> set;        // Class
    std::vector<int> children;   // Seq, Alt (and the one child of Star, Not)
};

// One token of the parsed form: a literal byte or a wildcard code.
struct Token {
    bool wild;
    UBYTE value;
};

class TreeBuilder {
public:
    TreeBuilder(const UBYTE *p, bool noCase) : p_(p), noCase_(noCase) {}
    std::vector<PNode> nodes;

    int root() {
        int r = alternatives(0);
        if (r < 0 || peek().value || peek().wild) return -1;
        return r;
    }

private:
    const UBYTE *p_;
    bool noCase_;

    Token peek() const {
        if (p_[0] == kPatternMark) {
            if (p_[1] == kPatternMark) return {false, kPatternMark};
            if (p_[1] == 0) return {false, 0}; // damaged: a mark at the very end
            return {true, p_[1]};
        }
        return {false, p_[0]};
    }
    void advance() { p_ += (p_[0] == kPatternMark && p_[1]) ? 2 : (p_[0] ? 1 : 0); }
    bool atWild(char code) const {
        Token t = peek();
        return t.wild && t.value == UBYTE(code);
    }
    bool atEnd() const {
        Token t = peek();
        return !t.wild && t.value == 0;
    }

    int add(PNode n) {
        nodes.push_back(std::move(n));
        return int(nodes.size()) - 1;
    }

    int alternatives(int depth) {
        if (depth > kMaxNesting) return -1;
        PNode alt(Kind::Alt);
        for (;;) {
            int s = sequence(depth);
            if (s < 0) return -1;
            alt.children.push_back(s);
            if (!atWild('|')) break;
            advance();
        }
        if (alt.children.size() == 1) return alt.children[0];
        return add(std::move(alt));
    }

    int sequence(int depth) {
        PNode seq(Kind::Seq);
        while (!atEnd() && !atWild('|') && !atWild(')')) {
            int e = element(depth);
            if (e < 0) return -1;
            seq.children.push_back(e);
        }
        return add(std::move(seq));
    }

    int element(int depth) {
        Token t = peek();
        if (!t.wild) {
            advance();
            PNode n(Kind::Literal);
            n.ch = t.value;
            return add(std::move(n));
        }
        switch (t.value) {
        case '?': advance(); return add(PNode(Kind::Any));
        case '%': advance(); return add(PNode(Kind::Empty));
        case '#':
        case '~': {
            advance();
            if (atEnd() || atWild('|') || atWild(')')) return -1;
            int child = element(depth + 1);
            if (child < 0) return -1;
            PNode n(t.value == '#' ? Kind::Star : Kind::Not);
            n.children.push_back(child);
            return add(std::move(n));
        }
        case '(': {
            advance();
            int inner = alternatives(depth + 1);
            if (inner < 0 || !atWild(')')) return -1;
            advance();
            return inner;
        }
        case '[': return charClass();
        default: return -1;
        }
    }

    int charClass() {
        advance();
        PNode n(Kind::Class);
        bool negate = false;
        if (atWild('~')) {
            negate = true;
            advance();
        }
        while (!atWild(']')) {
            Token first = peek();
            if (first.wild || atEnd()) return -1;
            advance();
            UBYTE last = first.value;
            if (atWild('-')) {
                advance();
                Token to = peek();
                if (to.wild || atEnd()) return -1;
                advance();
                last = to.value;
            }
            for (int c = first.value; c <= last; c++) n.set.set(size_t(c));
        }
        advance();
        // Fold before negating, so [~a] refuses both cases when case does not count.
        if (noCase_)
            for (int c = 0; c < 256; c++)
                if (n.set.test(size_t(c))) n.set.set(Latin1Upper(UBYTE(c)));
        if (negate) n.set.flip();
        n.set.reset(0);
        return add(std::move(n));
    }
};

// ---- matching ----------------------------------------------------------------------

// A set of positions 0..n of the text.
class Positions {
public:
    explicit Positions(size_t n = 0) : words_((n + 64) / 64, 0), n_(n) {}
    void set(size_t i) { words_[i / 64] |= 1ULL << (i % 64); }
    bool has(size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    bool any() const {
        for (auto w : words_)
            if (w) return true;
        return false;
    }
    // Adds other; returns whether anything was new.
    bool merge(const Positions &other) {
        bool grew = false;
        for (size_t i = 0; i < words_.size(); i++) {
            uint64_t before = words_[i];
            words_[i] |= other.words_[i];
            grew |= words_[i] != before;
        }
        return grew;
    }
    template <typename F> void each(F f) const {
        for (size_t w = 0; w < words_.size(); w++)
            for (uint64_t bits = words_[w]; bits; bits &= bits - 1) f(w * 64 + size_t(__builtin_ctzll(bits)));
    }
    size_t limit() const { return n_; }

private:
    std::vector<uint64_t> words_;
    size_t n_;
};

class Matcher {
public:
    Matcher(const std::vector<PNode> &nodes, const UBYTE *text, size_t n) : nodes_(nodes), text_(text), n_(n) {}

    Positions ends(int id, size_t start) {
        const PNode &node = nodes_[size_t(id)];
        Positions out(n_);
        switch (node.kind) {
        case Kind::Literal:
            if (start < n_ && text_[start] == node.ch) out.set(start + 1);
            return out;
        case Kind::Any:
            if (start < n_) out.set(start + 1);
            return out;
        case Kind::Class:
            if (start < n_ && node.set.test(text_[start])) out.set(start + 1);
            return out;
        case Kind::Empty: out.set(start); return out;
        default: break;
        }
        uint64_t key = (uint64_t(id) << 32) | start;
        if (auto it = memo_.find(key); it != memo_.end()) return it->second;
        switch (node.kind) {
        case Kind::Seq: {
            out.set(start);
            for (int child : node.children) {
                Positions next(n_);
                out.each([&](size_t p) { next.merge(ends(child, p)); });
                out = std::move(next);
                if (!out.any()) break;
            }
            break;
        }
        case Kind::Alt:
            for (int child : node.children) out.merge(ends(child, start));
            break;
        case Kind::Star: {
            // Breadth-first closure: positions reached by one more repetition.
            out.set(start);
            Positions frontier = out;
            while (frontier.any()) {
                Positions reached(n_);
                frontier.each([&](size_t p) { reached.merge(ends(node.children[0], p)); });
                Positions fresh(n_);
                reached.each([&](size_t p) {
                    if (!out.has(p)) fresh.set(p);
                });
                out.merge(fresh);
                frontier = std::move(fresh);
            }
            break;
        }
        case Kind::Not: {
            Positions inner = ends(node.children[0], start);
            for (size_t e = start; e <= n_; e++)
                if (!inner.has(e)) out.set(e);
            break;
        }
        default: break;
        }
        memo_.emplace(key, out);
        return out;
    }

private:
    const std::vector<PNode> &nodes_;
    const UBYTE *text_;
    size_t n_;
    std::unordered_map<uint64_t, Positions> memo_;
};

} // namespace

PatternStatus ParsePatternText(const char *source, char *dest, LONG destLength, bool noCase) {
    if (!source || !dest || destLength <= 0) return PatternStatus::TooSmall;
    Writer w{dest, destLength};
    PatternStatus status = ParseInto(reinterpret_cast<const UBYTE *>(source), w, noCase);
    dest[w.used] = 0;
    if (status != PatternStatus::Plain) return status;
    if (w.overflow) return PatternStatus::TooSmall;
    return w.wild ? PatternStatus::Wild : PatternStatus::Plain;
}

bool MatchParsedPattern(const char *parsed, const char *text, bool noCase) {
    if (!parsed || !text) return false;
    TreeBuilder builder(reinterpret_cast<const UBYTE *>(parsed), noCase);
    int root = builder.root();
    if (root < 0) return false;
    size_t n = strlen(text);
    std::vector<UBYTE> folded(n);
    for (size_t i = 0; i < n; i++) {
        UBYTE c = UBYTE(text[i]);
        folded[i] = noCase ? Latin1Upper(c) : c;
    }
    Matcher m(builder.nodes, folded.data(), n);
    return m.ends(root, 0).has(n);
}

} // namespace tavro::dos
