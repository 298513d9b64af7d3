// Platform names to objects: "VOLUME:dir/file", names relative to the current directory,
// ":" for the root of the current volume and "/" for a parent. Parts match host entries
// without regard to case; soft links are followed where the call wants the target.
#include "doslist_private.h"
#include "../../core/paths.h"
#include <climits>
#include <unistd.h>

namespace tavro::dos {
namespace {

// Bounds the chain of links, so links that point at each other end in an error instead of endless
// recursion.
constexpr int kMaxLinkDepth = 16;

std::string ReadHostLink(const std::string &host) {
    char buf[PATH_MAX];
    ssize_t n = readlink(host.c_str(), buf, sizeof buf - 1);
    // readlink does not terminate the text, so its length comes from n. A failed read gives an
    // empty string.
    return n < 0 ? std::string() : std::string(buf, size_t(n));
}

LONG ResolveAbsolute(CONST_STRPTR name, int flags, Resolved &out, int depth) {
    std::string text(name);
    size_t colon = text.find(':');
    // The depth is passed on unchanged, since only following a link raises it.
    if (colon == std::string::npos) return ResolveFrom(CurrentDirPlace(), text, flags, out, depth);
    std::string volume = text.substr(0, colon);
    std::string rest = text.substr(colon + 1);
    Place base;
    if (volume.empty()) {
        Place cur = CurrentDirPlace();
        base.vol = cur.vol;
        base.host = VolumeHostRoot(cur.vol);
        if (base.host.empty()) base = cur; // a directory outside every volume is its own root
    } else {
        VolumeTarget target;
        if (LONG e = FindVolumeTarget(volume, target)) return e;
        // A name answered by a handler, or one without a directory, has no host folder to walk.
        if (target.handler || target.dirs.empty()) return ERROR_ACTION_NOT_KNOWN;
        base = target.dirs[0];
        // A multi-directory assign finds a name in the first directory that has it.
        if (target.dirs.size() > 1) {
            // Only the first part decides: for "S:a/b" each directory is searched for "a". If none
            // has it, the first directory stays the base, and a new file is created there.
            std::string first = rest.substr(0, rest.find('/'));
            for (const Place &dir : target.dirs)
                if (!first.empty() && !MatchHostEntry(dir.host, first).empty()) {
                    base = dir;
                    break;
                }
        }
    }
    return ResolveFrom(base, rest, flags, out, depth);
}

} // namespace

// An empty rel marks the root of a volume, whose name is the volume's own. Otherwise "a/b" gives
// "b".
std::string Place::Name() const {
    if (rel.empty()) return EntryName(vol);
    size_t slash = rel.find_last_of('/');
    return slash == std::string::npos ? rel : rel.substr(slash + 1);
}

std::string Place::DirHost() const { return host.substr(0, host.find_last_of('/')); }

std::string Place::FullName() const { return EntryName(vol) + ":" + rel; }

// Shortens rel and host together so that they keep naming the same object. A root is its own
// parent, so callers that must refuse going above it test for that first.
Place Place::Parent() const {
    Place p = *this;
    if (rel.empty()) return p;
    size_t slash = rel.find_last_of('/');
    p.rel = slash == std::string::npos ? std::string() : rel.substr(0, slash);
    p.host = DirHost();
    return p;
}

// Only joins the names; whether the child exists is for the caller to find out.
Place Place::Child(const std::string &hostName) const {
    Place p = *this;
    p.rel = rel.empty() ? hostName : rel + "/" + hostName;
    p.host = host + "/" + hostName;
    return p;
}

Place CurrentDirPlace() {
    Process *pr = CurrentProcess();
    Place p;
    if (pr && pr->pr_CurrentDir && PlaceOfLock(pr->pr_CurrentDir, p)) return p;
    // Used when there is no process, no current directory, or a lock that yields no place.
    return SystemRootPlace();
}

LONG ResolveName(CONST_STRPTR name, int flags, Resolved &out) {
    // ResolveFrom writes to out only when it is about to succeed, so after an error the caller
    // finds it freshly reset.
    out = Resolved();
    if (!name) return ERROR_REQUIRED_ARG_MISSING;
    return ResolveAbsolute(name, flags, out, 0);
}

LONG ResolveFrom(const Place &base, const std::string &path, int flags, Resolved &out, int depth) {
    if (depth > kMaxLinkDepth) return ERROR_TOO_MANY_LEVELS;
    if (!base.vol || base.host.empty()) return ERROR_OBJECT_NOT_FOUND;
    std::vector<std::string> parts;
    size_t start = 0;
    // Running i up to the size itself pushes the final part. "a/b" gives "a" and "b", "a/" gives
    // "a" and an empty part, and an empty path gives one empty part.
    for (size_t i = 0; i <= path.size(); i++)
        if (i == path.size() || path[i] == '/') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    Place cur = base;
    for (size_t i = 0; i < parts.size(); i++) {
        const std::string &part = parts[i];
        const bool last = i + 1 == parts.size();
        if (part.empty()) {
            // A "/" after a name ends it; every further one goes up a level.
            if (last) break;
            if (cur.IsRoot()) return ERROR_OBJECT_NOT_FOUND;
            cur = cur.Parent();
            continue;
        }
        if (part.find(':') != std::string::npos) return ERROR_INVALID_COMPONENT_NAME;
        if (!StatHost(cur.host, true).isDir) return ERROR_OBJECT_WRONG_TYPE;
        std::string hostName = MatchHostEntry(cur.host, part);
        if (hostName.empty()) {
            // Only the last part may be missing, and it keeps the caller's spelling. "new/file"
            // fails if "new" does not exist.
            if (last && (flags & kMayBeMissing)) {
                if (!IsHostEntryName(part)) return ERROR_INVALID_COMPONENT_NAME;
                out.place = cur.Child(part);
                out.exists = false;
                return 0;
            }
            return ERROR_OBJECT_NOT_FOUND;
        }
        Place child = cur.Child(hostName);
        // Looks at the entry without following it, or links would go unnoticed.
        HostStat st = StatHost(child.host, false);
        if (st.isSymlink) {
            Meta meta = ReadMeta(cur.host, hostName);
            // The link itself is the result here. In "link/" the name is not the last part, so the
            // link is followed even without kFollowLast.
            if (last && !(flags & kFollowLast)) {
                out.place = child;
                out.exists = true;
                out.st = st;
                return 0;
            }
            if (meta.link == kHardDirLink) {
                // A hard link to a directory is the directory under another name, and
                // one of its own volume (the host must not reach past it on the way).
                Place target;
                if (!PlaceOfHost(ReadHostLink(child.host), target) || !StatHost(target.host, true).isDir ||
                    !StaysInside(target.host, VolumeHostRoot(target.vol)))
                    return ERROR_OBJECT_NOT_FOUND;
                cur = target;
                if (last) {
                    out.place = cur;
                    out.exists = true;
                    out.st = StatHost(cur.host, false);
                    return 0;
                }
                continue;
            }
            std::string text = ReadHostLink(child.host);
            Resolved r;
            // A link in mid-path must lead to something that exists, so the caller's flags are
            // dropped. On the last part they are kept, so with kMayBeMissing a link may lead to a
            // place yet to be created.
            int sub = last ? flags | kFollowLast : kFollowLast;
            // Text with a colon starts again from the volume it names; other text is taken from
            // the directory that holds the link.
            LONG e = text.find(':') != std::string::npos ? ResolveAbsolute(text.c_str(), sub, r, depth + 1)
                                                          : ResolveFrom(cur, text, sub, r, depth + 1);
            if (e) return e;
            if (last) {
                out = r;
                return 0;
            }
            if (!r.exists) return ERROR_OBJECT_NOT_FOUND;
            cur = r.place;
            continue;
        }
        cur = child;
        if (last) {
            out.place = cur;
            out.exists = true;
            out.st = st;
            return 0;
        }
    }
    // Reached when the path ends in an empty part, as "", "a/" and "/" do; the place arrived at is
    // the answer.
    out.place = cur;
    out.exists = true;
    out.st = StatHost(cur.host, false);
    return 0;
}

// A missing last part is no error: the path it would have is returned. An empty string means
// failure, with the reason in error if the caller passed one.
std::string HostPathOfName(CONST_STRPTR name, LONG *error) {
    Resolved r;
    LONG e = ResolveName(name, kFollowLast | kMayBeMissing, r);
    if (error) *error = e;
    return e ? std::string() : r.place.host;
}

std::string HostPathOfLock(BPTR lock) {
    Place p;
    return PlaceOfLock(lock, p) ? p.host : std::string();
}

} // namespace tavro::dos
