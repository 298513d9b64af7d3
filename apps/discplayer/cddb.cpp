// Naming the disc: the local cache of one text file per disc, and the CD database over
// HTTP/1.0, whose answer fills the cache.
#include "discplayer.h"
#include <desktop/desktop.h>
#include <desktop/icon.h>
#include <dos/dos.h>
#include <libraries/bsdsocket.h>
#include <proto/dos.h>
#include <proto/exec.h>
#include <interfaces/bsdsocket.h>
#include <interfaces/icon.h>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// A server that stops sending gives up the look-up after this long.
constexpr LONG kReceiveTimeoutSeconds = 5;

// One TCP connection, made by Connect and released by Close. Connect sets only the socket field,
// so the flags depend on the pool handing out zeroed memory.
struct Connection {
    LONG socket;
    // Once set, ReadLine receives nothing more and returns empty lines, so loops over a reply can
    // use it as their stop condition.
    bool end;
    // Set along with end when the receive failed with would-block. It lets callers tell a server
    // that fell silent from one that closed.
    bool timed_out;
};

// Formats a numbered message and logs it; a null window makes it silent. The finished text is
// passed on through "%s", so a percent sign in a host name or title is not read as a format again.
void Show(PlayerWindow *pw, LONG message, ...) {
    if (!pw) return;
    char text[512];
    va_list args;
    va_start(args, message);
    discplayer_vformat(text, sizeof text, discplayer_get_string(message), args);
    va_end(args);
    discplayer_log(pw, "%s", text);
}

// Like Show, but logs an error together with its code. It returns nothing, so callers write
// "return Report(...), code" to report and return in one statement.
void Report(PlayerWindow *pw, LONG code, LONG message, ...) {
    if (!pw) return;
    char text[256];
    va_list args;
    va_start(args, message);
    discplayer_vformat(text, sizeof text, discplayer_get_string(message), args);
    va_end(args);
    discplayer_log_error(pw, code, "%s", text);
}

// Makes the exec list empty by hand: the head points at the tail field, which is null, and the
// tail predecessor at the head. The title and extended pointers are not set here, yet
// discplayer_append_text reads them, so the pool's memory must come zeroed.
DiscInfo *NewDiscInfo() {
    auto *info = static_cast<DiscInfo *>(discplayer_pool_alloc(sizeof(DiscInfo)));
    if (!info) return nullptr;
    info->tracks.mlh_Head = reinterpret_cast<MinNode *>(&info->tracks.mlh_Tail);
    info->tracks.mlh_Tail = nullptr;
    info->tracks.mlh_TailPred = reinterpret_cast<MinNode *>(&info->tracks.mlh_Head);
    return info;
}

// The number after a key ("TTITLE12=..."): digits up to "=", other characters skipped.
// False for a line without digits, without "=" or with an empty value.
bool TrackNumber(const char *after, LONG &number, const char *&value) {
    number = 0;
    bool digits = false;
    for (const char *p = after; *p; p++) {
        if (*p == '=') {
            value = p + 1;
            return digits && *value;
        }
        // The limit keeps a long run of digits from overflowing: the largest number that can
        // result is 99999 * 10 + 9 = 999999, and further digits are skipped. For "12=Intro" the
        // number goes 1, 12 and value points at "Intro".
        if (isdigit(UBYTE(*p)) && number < 100000) {
            number = number * 10 + (*p - '0');
            digits = true;
        }
    }
    return false;
}

// One record line; 0, or the code of a failure already reported.
LONG ParseLine(PlayerWindow *pw, const char *line, DiscInfo *&info) {
    // The record starts at its first DTITLE line; lines before it, such as comments, are ignored
    // because info is still null. A repeated key appends to the text so far, which is how a long
    // value spread over several lines is joined. After a failure info stays with the caller, who
    // must free it.
    if (!strncmp(line, "DTITLE=", 7)) {
        if (!info) {
            info = NewDiscInfo();
            if (!info) return Report(pw, DP_NO_MEMORY, 85), DP_NO_MEMORY;
        }
        if (discplayer_append_text(&info->title, line + 7)) return Report(pw, DP_NO_MEMORY, 86), DP_NO_MEMORY;
    } else if (!info) {
        return 0;
    } else if (!strncmp(line, "EXTD=", 5)) {
        if (discplayer_append_text(&info->extended, line + 5)) return Report(pw, DP_NO_MEMORY, 87), DP_NO_MEMORY;
    } else if (!strncmp(line, "TTITLE", 6)) {
        LONG number;
        const char *value;
        if (!TrackNumber(line + 6, number, value)) return 0;
        TrackInfo *t = discplayer_find_track_info(info, number);
        // Only a TTITLE line creates a track, under the number its key carries, so "TTITLE0="
        // followed by a title makes track number 0. A second line for the same number extends that
        // track instead of adding another.
        if (!t) {
            t = static_cast<TrackInfo *>(discplayer_pool_alloc(sizeof(TrackInfo)));
            if (!t) return Report(pw, DP_NO_MEMORY, 88), DP_NO_MEMORY;
            t->number = number;
            IExec->AddTail(reinterpret_cast<List *>(&info->tracks), reinterpret_cast<Node *>(&t->node));
        }
        if (discplayer_append_text(&t->title, value)) return Report(pw, DP_NO_MEMORY, 89), DP_NO_MEMORY;
    } else if (!strncmp(line, "EXTT", 4)) {
        LONG number;
        const char *value;
        if (!TrackNumber(line + 4, number, value)) return 0;
        // An EXTT line for a track that has no title yet is dropped, so the titles have to come
        // before the extended texts.
        if (TrackInfo *t = discplayer_find_track_info(info, number))
            if (discplayer_append_text(&t->extended, value)) return Report(pw, DP_NO_MEMORY, 90), DP_NO_MEMORY;
    }
    return 0;
}

// In an empty list the head points at the list's own null tail field, so its successor is null; a
// real first node has a successor.
bool HasTracks(const DiscInfo *info) { return info && info->tracks.mlh_Head->mln_Succ; }

// Turns each backslash followed by n into a line feed, in place. This works because the result is
// never longer than the source. Other backslashes are copied unchanged.
void Unescape(char *text) {
    if (!text) return;
    char *to = text;
    for (const char *p = text; *p; p++) {
        if (p[0] == '\\' && p[1] == 'n') {
            *to++ = '\n';
            p++;
        } else {
            *to++ = *p;
        }
    }
    *to = 0;
}

// Run only after the last line has been parsed: an escape may be split over two lines, the
// backslash ending one and the n starting the next, and is whole only once the pieces are joined.
// Titles are left as they came.
void Finish(DiscInfo *info) {
    Unescape(info->extended);
    for (MinNode *n = info->tracks.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        Unescape(reinterpret_cast<TrackInfo *>(n)->extended);
}

void StripLineEnd(char *line) {
    size_t n = strlen(line);
    while (n && line[n - 1] == '\n') line[--n] = 0;
}

// The file name is the disc id as eight hex digits, so id 0x1234 gives "00001234". AddPart joins
// it to the directory in place and fails when the result does not fit; the reason is then in
// IoErr.
bool CachePath(char *path, ULONG size, ULONG id) {
    char name[16];
    snprintf(name, sizeof name, "%08lx", (unsigned long)id);
    snprintf(path, size, "%s", gSettings.cache_directory);
    return gLib.dos->AddPart(path, name, size) != 0;
}

// ---- TCP

LONG Connect(CONST_STRPTR host, ULONG port, Connection **out) {
    *out = nullptr;
    SocketIFace *s = gLib.socket;
    if (!s) return DP_ERR_UNREACHABLE;
    auto *c = static_cast<Connection *>(discplayer_pool_alloc(sizeof(Connection)));
    if (!c) return DP_NO_MEMORY;
    c->socket = -1;
    ULONG address = 0;
    // The host is tried as a name first and as a dotted address second. Both ways give the address
    // in network byte order, so it goes into the socket address unchanged.
    if (hostent *h = s->gethostbyname(host); h && h->h_addr_list && h->h_addr_list[0]) {
        memcpy(&address, h->h_addr_list[0], 4);
    } else {
        address = s->inet_addr(host);
        if (address == INADDR_NONE) return discplayer_pool_free(c), DP_ERR_UNKNOWN_HOST;
    }
    protoent *tcp = s->getprotobyname("tcp");
    if (!tcp) return discplayer_pool_free(c), DP_ERR_UNKNOWN_PROTOCOL;
    c->socket = s->socket(AF_INET, SOCK_STREAM, tcp->p_proto);
    if (c->socket < 0) return discplayer_pool_free(c), DP_ERR_NO_SOCKET;
    // With these limits a stalled recv fails with would-block instead of waiting forever, and
    // ReadLine turns that into timed_out.
    SocketTimeVal timeout = {kReceiveTimeoutSeconds, 0};
    s->setsockopt(c->socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    s->setsockopt(c->socket, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    sockaddr_in to{};
    to.sin_len = sizeof to;
    to.sin_family = AF_INET;
    to.sin_port = UWORD(port);
    to.sin_addr.s_addr = address;
    if (s->connect(c->socket, reinterpret_cast<sockaddr *>(&to), sizeof to) < 0) {
        // The error is fetched before the socket is closed, since closing may replace it.
        const LONG e = s->Errno();
        s->CloseSocket(c->socket);
        discplayer_pool_free(c);
        return e == SOCKERR_NETUNREACH ? DP_ERR_UNREACHABLE
               : e == SOCKERR_TIMEDOUT ? DP_ERR_TIMED_OUT
               : e == SOCKERR_CONNREFUSED ? DP_ERR_REFUSED
                                          : DP_ERR_NO_CONNECT;
    }
    *out = c;
    return 0;
}

// Takes null, so clean-up code can call it whether or not a connection was made. The caller must
// clear its pointer if it may close again.
void Close(Connection *c) {
    if (!c) return;
    if (c->socket >= 0 && gLib.socket) gLib.socket->CloseSocket(c->socket);
    discplayer_pool_free(c);
}

// Reads byte by byte, so nothing beyond the line is taken from the socket and no buffer has to be
// kept between calls. Carriage returns are dropped. A last line without a line feed is still
// delivered with end set, which is why callers test for end and an empty line together: an empty
// line alone may be a real blank one.
ULONG ReadLine(Connection *c, char *buffer, ULONG size) {
    ULONG n = 0;
    while (n + 1 < size && !c->end) {
        char byte;
        if (gLib.socket->recv(c->socket, &byte, 1, 0) != 1) {
            c->end = true;
            if (gLib.socket->Errno() == SOCKERR_WOULDBLOCK) c->timed_out = true;
            break;
        }
        if (byte == '\n') break;
        if (byte != '\r') buffer[n++] = byte;
    }
    buffer[n] = 0;
    return n;
}

LONG Send(Connection *c, const char *text) { return gLib.socket->send(c->socket, text, LONG(strlen(text)), 0); }

// Adds as much of the text as fits and always terminates. With size 10 and 6 characters used, at
// most 10 - 6 - 1 = 3 more are copied.
void Append(char *area, ULONG size, const char *text) {
    const size_t used = strlen(area);
    if (used + 1 >= size) return;
    size_t n = strlen(text);
    if (n > size - used - 1) n = size - used - 1;
    memmove(area + used, text, n);
    area[used + n] = 0;
}

// Sends one command as an HTTP GET and leaves the answer to be read with ParseHttp and ReadLine.
// It returns 0, an out-of-memory code or the socket's error, and does not report; the caller does.
LONG Request(Connection *c, const char *format, ...) {
    constexpr ULONG kCommand = 1500, kArea = 4500;
    auto *block = static_cast<char *>(discplayer_pool_alloc(10500));
    if (!block) return DP_NO_MEMORY;
    // The block holds three areas: 1500 bytes for the plain command, then 4500 each for the
    // encoded query and the encoded greeting, 10500 together. A change to one size must be carried
    // into the allocation.
    char *command = block, *query = block + kCommand, *hello = query + kArea;
    va_list args;
    va_start(args, format);
    discplayer_vformat(command, kCommand, format, args);
    va_end(args);
    discplayer_url_encode(command, query, kArea);
    char greeting[kCommand];
    discplayer_format(greeting, sizeof greeting, "%s %s %s %ld.%ld", gSettings.cddb_user, gSettings.cddb_host_word,
                      kProgramName, DP_VERSION, DP_REVISION);
    discplayer_url_encode(greeting, hello, kArea);
    // These separators are added after the encoding, because discplayer_url_encode would turn "&"
    // and "=" into escapes and the server would see one long command.
    Append(query, kArea, "&");
    Append(query, kArea, "hello=");
    Append(query, kArea, hello);
    Append(query, kArea, "&");
    Append(query, kArea, "proto=4");
    char *text = static_cast<char *>(discplayer_pool_alloc(kArea));
    if (!text) return discplayer_pool_free(block), DP_NO_MEMORY;
    // A proxy needs the full address of the server in the request line; the server itself gets
    // only the path. The test must match the one in ConnectToServer, which picks the host to
    // connect to.
    if (gSettings.proxy_host[0])
        snprintf(text, kArea, "GET http://%s:%lu%s?cmd=%s HTTP/1.0\r\n\r\n", gSettings.server_host,
                 (unsigned long)gSettings.server_port, gSettings.server_path, query);
    else
        snprintf(text, kArea, "GET %s?cmd=%s HTTP/1.0\r\n\r\n", gSettings.server_path, query);
    const LONG sent = Send(c, text);
    discplayer_pool_free(text);
    discplayer_pool_free(block);
    return sent < 0 ? gLib.socket->Errno() : 0;
}

// Consumes the status line and the headers, so that the next ReadLine gives the first line of the
// database's own answer.
LONG ParseHttp(Connection *c) {
    char line[99];
    ReadLine(c, line, sizeof line);
    if (c->end && !line[0]) return c->timed_out ? DP_ERR_TIMED_OUT : DP_NOT_FOUND;
    char version[99] = {}, status[99] = {};
    if (sscanf(line, "%98s %98s", version, status) != 2 || strncmp(version, "HTTP/1.", 7) != 0) return DP_BAD_OBJECT;
    bool textPlain = false;
    while (!c->end) {
        ReadLine(c, line, sizeof line);
        if (c->end && !line[0]) break;
        const char *p = line;
        while (*p == ' ' || *p == '\t') p++;
        // A blank line ends the headers. The body is accepted only if a text/plain content type
        // was seen before it.
        if (!*p) return textPlain ? 0 : DP_BAD_OBJECT;
        const char *gap = strpbrk(p, " \t");
        if (!gap) continue;
        // The name with its colon is 13 characters long. Its value is split at blanks and
        // semicolons, so "text/plain; charset=utf-8" matches by its first word.
        if (size_t(gap - p) == 13 && strncasecmp(p, "Content-Type:", 13) == 0) {
            char value[99];
            snprintf(value, sizeof value, "%s", gap);
            for (char *word = strtok(value, " \t;"); word; word = strtok(nullptr, " \t;"))
                if (strcasecmp(word, "text/plain") == 0) textPlain = true;
        }
    }
    // A connection that ended inside the header: a header cut short by a silent server
    // is refused; one that simply ended keeps the status line's verdict.
    return c->timed_out ? DP_ERR_TIMED_OUT : 0;
}

// A match line of a query answer: its category and disc id, or 115.
LONG ParseMatch(const char *text, char *category, size_t size, ULONG &id) {
    const char *p = text;
    while (*p == ' ' || *p == '\t') p++;
    size_t n = 0;
    while (*p && *p != ' ' && *p != '\t') {
        if (n + 1 < size) category[n++] = *p;
        p++;
    }
    category[n] = 0;
    while (*p == ' ' || *p == '\t') p++;
    ULONG value = 0;
    size_t digits = 0;
    for (; *p && *p != ' ' && *p != '\t'; p++, digits++) {
        // Eight hex digits fill the 32-bit id, so a ninth is refused rather than pushing the first
        // out. From "rock 0000001b Title" the category is "rock" and the id 1 * 16 + 11 = 27; the
        // title is not looked at.
        if (!isxdigit(UBYTE(*p)) || digits >= 8) return DP_BAD_NUMBER;
        value = value << 4 | ULONG(isdigit(UBYTE(*p)) ? *p - '0' : (tolower(UBYTE(*p)) - 'a' + 10));
    }
    if (!digits || !category[0]) return DP_BAD_NUMBER;
    id = value;
    return 0;
}

// Reports its own failure, so callers only clean up and pass the code on.
LONG ConnectToServer(PlayerWindow *pw, Connection **c) {
    const bool proxy = gSettings.proxy_host[0] != 0;
    const char *host = proxy ? gSettings.proxy_host : gSettings.server_host;
    const ULONG port = proxy ? gSettings.proxy_port : gSettings.server_port;
    LONG r = Connect(host, port, c);
    if (r) Report(pw, r, 94, host, LONG(port));
    return r;
}

} // namespace

// Spaces become "+"; the characters = & % +, control characters and bytes above 0x7E become a
// percent sign and two hex digits, so "a&b c" gives "a%26b+c". The loop stops while a byte is left
// for the terminator, and a result that is too long is cut.
void discplayer_url_encode(CONST_STRPTR source, STRPTR area, ULONG size) {
    if (!area || size == 0) return;
    ULONG at = 0;
    for (const UBYTE *p = reinterpret_cast<const UBYTE *>(source); *p && size - at >= 2; p++) {
        if (*p == ' ') {
            area[at++] = '+';
        } else if (strchr("=&%+", *p) || *p < 0x20 || *p > 0x7E) {
            char hex[4];
            snprintf(hex, sizeof hex, "%%%02x", unsigned(*p));
            for (int i = 0; i < 3 && at + 1 < size; i++) area[at++] = hex[i];
        } else {
            area[at++] = char(*p);
        }
    }
    area[at] = 0;
}

// Replaces *text by a new string holding old and added text, and frees the old one. An empty
// addition changes nothing, and when memory runs out the old text stays valid. Pointers to the old
// string must not be kept across a call.
LONG discplayer_append_text(char **text, CONST_STRPTR addition) {
    if (!addition || !*addition) return 0;
    const size_t old = *text ? strlen(*text) : 0, more = strlen(addition);
    auto *joined = static_cast<char *>(discplayer_pool_alloc(ULONG(old + more + 1)));
    if (!joined) return DP_NO_MEMORY;
    if (old) memcpy(joined, *text, old);
    memcpy(joined + old, addition, more + 1);
    discplayer_pool_free(*text);
    *text = joined;
    return 0;
}

// Frees the record with its tracks and texts; null is allowed. The cast from list node to track
// requires the node to be the first member of TrackInfo.
void discplayer_free_disc_info(DiscInfo *info) {
    if (!info) return;
    while (MinNode *n = reinterpret_cast<MinNode *>(IExec->RemHead(reinterpret_cast<List *>(&info->tracks)))) {
        auto *t = reinterpret_cast<TrackInfo *>(n);
        discplayer_pool_free(t->title);
        discplayer_pool_free(t->extended);
        discplayer_pool_free(t);
    }
    discplayer_pool_free(info->title);
    discplayer_pool_free(info->extended);
    discplayer_pool_free(info);
}

TrackInfo *discplayer_find_track_info(DiscInfo *info, LONG number) {
    if (!info) return nullptr;
    for (MinNode *n = info->tracks.mlh_Head; n->mln_Succ; n = n->mln_Succ)
        if (reinterpret_cast<TrackInfo *>(n)->number == number) return reinterpret_cast<TrackInfo *>(n);
    return nullptr;
}

// On success the caller owns *out and frees it with discplayer_free_disc_info; on failure *out is
// null.
LONG discplayer_read_cache(PlayerWindow *pw, DiscInfo **out) {
    *out = nullptr;
    Show(pw, 80);
    ULONG id = 0;
    if (LONG r = discplayer_disc_id(&id)) return Report(pw, r, 82), r;
    char path[256];
    if (!CachePath(path, sizeof path, id)) {
        LONG e = gLib.dos->IoErr();
        // A failure without a dos error code still returns a non-zero code, since 0 would tell the
        // caller that *out is filled.
        return Report(pw, e, 83), e ? e : DP_NO_MEMORY;
    }
    BPTR fh = gLib.dos->Open(path, MODE_OLDFILE);
    if (!fh) {
        LONG e = gLib.dos->IoErr();
        // A disc that is not in the cache yet is an ordinary outcome, so it is shown as a message
        // and not as an error.
        if (e == DP_NOT_FOUND) return Show(pw, 109), DP_NOT_FOUND;
        return Report(pw, e, 84, path), e;
    }
    DiscInfo *info = nullptr;
    LONG result = 0;
    char line[259];
    // FGets returns null both at the end of the file and on a read error. Clearing IoErr first
    // lets the check after the loop tell them apart.
    gLib.dos->SetIoErr(0);
    while (result == 0 && gLib.dos->FGets(fh, line, sizeof line)) {
        StripLineEnd(line);
        result = ParseLine(pw, line, info);
    }
    if (result == 0) {
        if (LONG e = gLib.dos->IoErr()) {
            Report(pw, e, 91, path);
            result = e;
        } else if (!HasTracks(info)) {
            // A file without a single track counts as not found.
            Report(pw, 0, 92, path);
            result = DP_NOT_FOUND;
        }
    }
    gLib.dos->Close(fh);
    if (result) {
        discplayer_free_disc_info(info);
        return result;
    }
    Finish(info);
    *out = info;
    return 0;
}

// Takes two exchanges: a query that finds the category and id of a matching record, then a read of
// that record, which is parsed and copied to the cache as it arrives. The caller owns *out on
// success.
LONG discplayer_lookup(PlayerWindow *pw, DiscInfo **out) {
    *out = nullptr;
    auto *offsets = static_cast<char *>(discplayer_pool_alloc(1500));
    if (!offsets) return Report(pw, DP_NO_MEMORY, 93), DP_NO_MEMORY;
    Show(pw, 81, gSettings.server_host);
    Connection *c = nullptr;
    DiscInfo *info = nullptr;
    BPTR cache = 0;
    char path[256] = {};
    LONG result = 0;
    // The common exit. A cache file still open here is unfinished and is deleted; a record still
    // held in info is freed. The success path clears both variables first to keep them.
    auto done = [&](LONG r) {
        if (cache) {
            gLib.dos->Close(cache);
            gLib.dos->DeleteFile(path);
        }
        discplayer_free_disc_info(info);
        Close(c);
        discplayer_pool_free(offsets);
        return r;
    };
    if ((result = ConnectToServer(pw, &c))) return done(result);
    LONG tracks = 0;
    ULONG seconds = 0, id = 0;
    if ((result = discplayer_toc_track_count(&tracks))) return Report(pw, result, 95), done(result);
    if ((result = discplayer_toc_disc_seconds(&seconds))) return Report(pw, result, 96), done(result);
    for (LONG i = 0; i < tracks; i++) {
        ULONG frames = 0;
        if ((result = discplayer_toc_track_start(i, &frames))) return Report(pw, result, 97, i + 1), done(result);
        char piece[16];
        // Each offset brings its own leading space, which is why the query format has none before
        // %s. Two tracks at 150 and 20000 on a disc of 300 seconds end the command with "2 150
        // 20000 300".
        snprintf(piece, sizeof piece, " %lu", (unsigned long)frames);
        Append(offsets, 1500, piece);
    }
    if ((result = discplayer_disc_id(&id))) return Report(pw, result, 82), done(result);
    if ((result = Request(c, "cddb query %08lx %ld%s %ld", LONG(id), tracks, offsets, LONG(seconds))))
        return Report(pw, result, 98), done(result);
    if ((result = ParseHttp(c))) return Report(pw, result, 99), done(result);
    char line[255];
    ReadLine(c, line, sizeof line);
    if (!line[0]) return Report(pw, c->timed_out ? DP_ERR_TIMED_OUT : DP_NOT_FOUND, 102), done(DP_NOT_FOUND);
    char category[64] = {};
    ULONG matchId = 0;
    if (!strncmp(line, "200", 3)) {
        // Skips the code and the blank after it. A bare "200" leaves an empty text, which
        // ParseMatch refuses.
        if (ParseMatch(line[3] ? line + 4 : line + 3, category, sizeof category, matchId))
            return Report(pw, DP_BAD_NUMBER, 100), done(DP_BAD_NUMBER);
    } else if (!strncmp(line, "210", 3) || !strncmp(line, "211", 3)) {
        bool found = false;
        while (!c->end) {
            ReadLine(c, line, sizeof line);
            if (!strcmp(line, ".") || (c->end && !line[0])) break;
            // Each match overwrites the previous one, so the record read later is that of the last
            // line in the list.
            if (ParseMatch(line, category, sizeof category, matchId))
                return Report(pw, DP_BAD_NUMBER, 100), done(DP_BAD_NUMBER);
            found = true;
        }
        if (!found) return Report(pw, DP_NOT_FOUND, 102), done(DP_NOT_FOUND);
    } else {
        return Report(pw, DP_NOT_FOUND, 101, line + (strlen(line) > 3 ? 4 : strlen(line))), done(DP_NOT_FOUND);
    }
    Close(c);
    // Cleared because done would otherwise close and free the same connection again.
    c = nullptr;

    // Says whether the cache directory can take a file. If not, the look-up goes on and the disc
    // is still named, only without being stored.
    bool usable = false;
    if (BPTR lock = gLib.dos->Lock(gSettings.cache_directory, SHARED_LOCK)) {
        alignas(4) FileInfoBlock fib{};
        // A positive entry type means a directory; a plain file of that name leaves the cache
        // unused.
        if (gLib.dos->Examine(lock, &fib)) usable = fib.fib_DirEntryType > 0;
        gLib.dos->UnLock(lock);
    } else if (gLib.dos->IoErr() == DP_NOT_FOUND) {
        if (BPTR made = gLib.dos->CreateDir(gSettings.cache_directory)) {
            gLib.dos->UnLock(made);
            usable = true;
            if (gLib.icon)
                if (DiskObject *icon = gLib.icon->GetDefDiskObject(WBDRAWER)) {
                    gLib.icon->PutDiskObject(gSettings.cache_directory, icon);
                    gLib.icon->FreeDiskObject(icon);
                }
        }
    }
    // The second command needs a connection of its own, as an HTTP/1.0 exchange ends with its
    // answer.
    if ((result = ConnectToServer(pw, &c))) return done(result);
    char idText[16];
    snprintf(idText, sizeof idText, "%08lx", (unsigned long)matchId);
    if ((result = Request(c, "cddb read %s %s", category, idText))) return Report(pw, result, 103), done(result);
    if ((result = ParseHttp(c))) return Report(pw, result, 99), done(result);
    ReadLine(c, line, sizeof line);
    if (!line[0]) return Report(pw, c->timed_out ? DP_ERR_TIMED_OUT : DP_NOT_FOUND, 107), done(DP_NOT_FOUND);
    if (strncmp(line, "210", 3) != 0)
        return Report(pw, DP_NOT_FOUND, 106, line + (strlen(line) > 3 ? 4 : strlen(line))), done(DP_NOT_FOUND);
    bool first = true, complete = false;
    while (!c->end) {
        ReadLine(c, line, sizeof line);
        if (!strcmp(line, ".")) {
            complete = true;
            break;
        }
        if (c->end && !line[0]) break;
        // The file is created only when the first record line is there, so a refused read leaves
        // no empty file behind. If it cannot be opened, first still becomes false and no later
        // line tries again.
        if (first && usable) {
            // Named by the id of the disc in the drive, not by matchId, which may differ for an
            // inexact match. discplayer_read_cache looks for the disc's own id.
            if (!CachePath(path, sizeof path, id) || !(cache = gLib.dos->Open(path, MODE_NEWFILE)))
                Report(pw, gLib.dos->IoErr(), 104, path);
        }
        first = false;
        if (cache) {
            const size_t n = strlen(line);
            // The line is stored as received, escapes included, because discplayer_read_cache runs
            // Finish on it again. A failed write gives up the cache file but not the look-up.
            if (gLib.dos->Write(cache, line, LONG(n)) != LONG(n) || gLib.dos->Write(cache, "\n", 1) != 1) {
                Report(pw, gLib.dos->IoErr(), 105, path);
                gLib.dos->Close(cache);
                gLib.dos->DeleteFile(path);
                cache = 0;
            }
        }
        // ParseLine has already reported its failure.
        if ((result = ParseLine(pw, line, info))) return done(result);
    }
    // A reply cut short (the server went silent or closed before the "." line) is not a
    // record: nothing of it is kept.
    if (!complete && c->timed_out) return Report(pw, DP_ERR_TIMED_OUT, 107), done(DP_ERR_TIMED_OUT);
    if (!HasTracks(info)) return Report(pw, DP_NOT_FOUND, 108), done(DP_NOT_FOUND);
    if (cache) {
        gLib.dos->Close(cache);
        // From here on the file is kept: done no longer sees it and does not delete it.
        cache = 0;
        gLib.dos->SetProtection(path, 0x2);
        gLib.dos->SetComment(path, info->title ? info->title : "");
        if (gLib.icon)
            if (DiskObject *icon = gLib.icon->GetDiskObject("ENV:sys/def_text")) {
                // The template icon's own position is dropped so that the new icon is not pinned
                // to the place of the template.
                icon->do_CurrentX = icon->do_CurrentY = NO_ICON_POSITION;
                gLib.icon->PutDiskObject(path, icon);
                gLib.icon->FreeDiskObject(icon);
            }
    }
    Finish(info);
    *out = info;
    // The record now belongs to the caller; without this done would free it.
    info = nullptr;
    return done(0);
}

// A cache failure of whatever kind, not only a missing file, leads to the look-up when the network
// is available. Otherwise the cache's own code is returned.
LONG discplayer_get_disc_info(PlayerWindow *pw, DiscInfo **out) {
    LONG r = discplayer_read_cache(pw, out);
    if (r != 0 && discplayer_net_available()) return discplayer_lookup(pw, out);
    return r;
}
