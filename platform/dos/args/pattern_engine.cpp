// The wildcard engine: parsing to the marked form, and matching by the set of states a
// machine made from the pattern can be in, position by position, so that patterns such as
// #?a#?a#?...b take time in proportion to pattern and text where backtracking would not.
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
    int depth = 0, prefixes = 0; // open parentheses, and # and ~ in a row before an element
    while (*s) {
        UBYTE c = *s++;
        if (c != '#' && c != '~') prefixes = 0;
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
            if (EndsElement(s) || depth + ++prefixes > kMaxNesting) return PatternStatus::BadSyntax;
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
        if (depth > kMaxNesting) return -1;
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
//
// The tree becomes a machine of states (each literal, ? or class one state that reads a
// character, # and | states that branch without reading), run over the text with the
// set of states it can be in at each position: time in proportion to the pattern's size
// times the text's, however many #? it holds. ~x is a state whose inner machine is run
// from the position it is reached at; it goes on at every later position where x does
// not end.

// A set of positions 0..n of the text.
class Positions {
public:
    explicit Positions(size_t n = 0) : words_(n / 64 + 1, 0) {}
    void set(size_t i) { words_[i / 64] |= 1ULL << (i % 64); }
    bool has(size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
    // Adds every position from `from` on that other does not hold.
    void addMissing(const Positions &other, size_t from, size_t n) {
        for (size_t i = from; i <= n;) {
            if (i % 64 == 0 && i + 63 <= n) {
                words_[i / 64] |= ~other.words_[i / 64];
                i += 64;
            } else {
                if (!other.has(i)) set(i);
                i++;
            }
        }
    }
    // Whether any position after `after` is held.
    bool anyAfter(size_t after) const {
        size_t w = (after + 1) / 64;
        if (w >= words_.size()) return false;
        if (words_[w] >> ((after + 1) % 64)) return true;
        for (w++; w < words_.size(); w++)
            if (words_[w]) return true;
        return false;
    }

private:
    std::vector<uint64_t> words_;
};

enum class Op : UBYTE { Char, Any, Class, Split, Not, Match };

struct State {
    Op op;
    UBYTE ch = 0;
    int cls = -1;  // Class: index into the machine's classes
    int out = -1;  // the next state (Split: the first branch)
    int out2 = -1; // Split: the second branch
    int sub = -1;  // Not: the first state of the inner machine
    int not_ = -1; // Not: its number among the machine's ~ states
};

class Machine {
public:
    Machine(const std::vector<PNode> &nodes, int root) : nodes_(nodes) {
        int match = add({Op::Match});
        start_ = compile(root, match);
    }

    bool Matches(const UBYTE *text, size_t n) {
        text_ = text;
        n_ = n;
        return run(start_, 0, nullptr);
    }

private:
    const std::vector<PNode> &nodes_;
    std::vector<State> states_;
    std::vector<const std::bitset<256> *> classes_;
    int nots_ = 0;
    int start_ = -1;
    const UBYTE *text_ = nullptr;
    size_t n_ = 0;
    // Where each ~ state's inner machine ends, by the position it started at.
    std::unordered_map<uint64_t, Positions> innerEnds_;

    int add(State s) {
        states_.push_back(s);
        return int(states_.size()) - 1;
    }

    // The states of a tree node followed by `next`; the node's first state. Recursion is as
    // deep as the pattern's nesting, which parsing limits.
    int compile(int id, int next) {
        const PNode &node = nodes_[size_t(id)];
        switch (node.kind) {
        case Kind::Literal: return add({Op::Char, node.ch, -1, next});
        case Kind::Any: return add({Op::Any, 0, -1, next});
        case Kind::Class:
            classes_.push_back(&node.set);
            return add({Op::Class, 0, int(classes_.size()) - 1, next});
        case Kind::Empty: return next;
        case Kind::Seq:
            for (size_t i = node.children.size(); i-- > 0;) next = compile(node.children[i], next);
            return next;
        case Kind::Alt: {
            std::vector<int> starts;
            for (int child : node.children) starts.push_back(compile(child, next));
            int first = starts.back();
            for (size_t i = starts.size() - 1; i-- > 0;) first = add({Op::Split, 0, -1, starts[i], first});
            return first;
        }
        case Kind::Star: {
            int loop = add({Op::Split, 0, -1, -1, next});
            int body = compile(node.children[0], loop);
            states_[size_t(loop)].out = body;
            return loop;
        }
        case Kind::Not: {
            int match = add({Op::Match});
            int inner = compile(node.children[0], match);
            State s{Op::Not, 0, -1, next};
            s.sub = inner;
            s.not_ = nots_++;
            return add(s);
        }
        }
        return next;
    }

    bool reads(const State &s, UBYTE c) const {
        switch (s.op) {
        case Op::Char: return s.ch == c;
        case Op::Any: return true;
        case Op::Class: return classes_[size_t(s.cls)]->test(c);
        default: return false;
        }
    }

    const Positions &innerEnds(int notState, size_t at) {
        uint64_t key = (uint64_t(notState) << 32) | at;
        auto it = innerEnds_.find(key);
        if (it != innerEnds_.end()) return it->second;
        Positions ends(n_);
        run(states_[size_t(notState)].sub, at, &ends);
        return innerEnds_.emplace(key, std::move(ends)).first->second;
    }

    // Runs the machine from state `first` at text position `from`. With ends, notes every
    // position its Match state is reached at; without, answers whether it is reached at
    // the end of the text.
    bool run(int first, size_t from, Positions *ends) {
        std::vector<uint32_t> seen(states_.size(), 0); // the position a state was last added at
        std::vector<int> now, next, stack;
        std::vector<Positions> resume(static_cast<size_t>(nots_)); // where each ~ goes on
        std::vector<int> resumeOut(static_cast<size_t>(nots_), -1);
        std::vector<int> pending;                      // the ~ states with positions to come
        bool matched = false;
        // Adds a state and every state reached from it without reading, at position at.
        auto close = [&](int s, size_t at, std::vector<int> &into) {
            const uint32_t mark = uint32_t(at - from + 1);
            stack.push_back(s);
            while (!stack.empty()) {
                const int k = stack.back();
                stack.pop_back();
                if (seen[size_t(k)] == mark) continue;
                seen[size_t(k)] = mark;
                const State &st = states_[size_t(k)];
                switch (st.op) {
                case Op::Split:
                    stack.push_back(st.out2);
                    stack.push_back(st.out);
                    break;
                case Op::Match:
                    if (ends) ends->set(at);
                    else if (at == n_) matched = true;
                    break;
                case Op::Not: {
                    const Positions &inner = innerEnds(k, at);
                    const size_t i = size_t(st.not_);
                    if (resumeOut[i] < 0) {
                        resume[i] = Positions(n_);
                        resumeOut[i] = st.out;
                        pending.push_back(st.not_);
                    }
                    resume[i].addMissing(inner, at + 1, n_);
                    if (!inner.has(at)) stack.push_back(st.out);
                    break;
                }
                default: into.push_back(k); break;
                }
            }
        };
        close(first, from, now);
        for (size_t at = from;; at++) {
            for (size_t i = 0; i < pending.size(); i++)
                if (resume[size_t(pending[i])].has(at)) close(resumeOut[size_t(pending[i])], at, now);
            if (at == n_) break;
            next.clear();
            for (int k : now)
                if (reads(states_[size_t(k)], text_[at])) close(states_[size_t(k)].out, at + 1, next);
            std::swap(now, next);
            if (now.empty()) {
                bool more = false;
                for (int k : pending) more = more || resume[size_t(k)].anyAfter(at);
                if (!more) break;
            }
        }
        return matched;
    }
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
    return Machine(builder.nodes, root).Matches(folded.data(), n);
}

} // namespace tavro::dos
