/*
 * Turns a request's method, target and two headers into a status, headers and body read from files
 * under one folder. Answer drives the work: Resolve maps the target to a path, Stamp reads size
 * and time for the file and its compressed copies, PreferredEncoding picks one, and ETagOf builds
 * the tag that decides between a 304 and a full read. The order matters, since the tag must
 * describe the very variant that is sent. Nothing is cached between requests; the only state is
 * the root path, set once in the constructor, so a rebuilt file is picked up on the next request.
 */
#include "platform/server/StaticSite.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace tp {

namespace fs = std::filesystem;

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// The path part of a target, percent-decoded; nothing when an escape is malformed or encodes a
// slash, a backslash or NUL (a name never needs them, and they would split names differently
// from how the browser did).
std::optional<std::string> DecodePath(std::string_view target) {
    const std::size_t end = target.find_first_of("?#");
    if (end != std::string_view::npos) target = target.substr(0, end);
    std::string out;
    out.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const char c = target[i];
        if (c != '%') {
            out += c;
            continue;
        }
        // Both digits must lie inside the target: "%4" at the end has i + 2 equal to the size and
        // is refused.
        if (i + 2 >= target.size()) return std::nullopt;
        const int hi = HexDigit(target[i + 1]);
        const int lo = HexDigit(target[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // For "%41" this is 4 * 16 + 1 = 65, the letter A.
        const char decoded = static_cast<char>(hi * 16 + lo);
        if (decoded == '/' || decoded == '\\' || decoded == '\0') return std::nullopt;
        out += decoded;
        i += 2;
    }
    return out;
}

// Compares whole path components, so "/srv/site2" is not inside "/srv/site" as a plain string
// prefix test would say. Both paths must already be free of links and "..", which is why callers
// pass canonical ones.
bool SameOrInside(const fs::path& root, const fs::path& p) {
    auto r = root.begin();
    auto q = p.begin();
    for (; r != root.end(); ++r, ++q)
        if (q == p.end() || *r != *q) return false;
    return true;
}

struct FileStamp {
    bool regular = false;
    long long size = 0;
    long long mtimeNs = 0;
};

// Follows symbolic links. A missing file, a failed stat and a directory all give the default
// stamp, whose `regular` is false.
FileStamp Stamp(const fs::path& p) {
    struct stat st {};
    FileStamp out;
    if (::stat(p.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return out;
    out.regular = true;
    out.size = static_cast<long long>(st.st_size);
    out.mtimeNs = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    return out;
}

// Size and modification time in hex, then the encoding: 255 bytes at 4096 ns sent as br gives
// "ff-1000-br" with its quotes. The suffix keeps a compressed variant from sharing a tag with the
// plain file, whose bytes differ.
std::string ETagOf(const FileStamp& s, std::string_view encoding) {
    char text[64];
    std::snprintf(text, sizeof text, "\"%llx-%llx", static_cast<unsigned long long>(s.size),
                  static_cast<unsigned long long>(s.mtimeNs));
    std::string tag = text;
    if (!encoding.empty()) tag += "-" + std::string(encoding);
    return tag + "\"";
}

// Whether If-None-Match names this tag (weak comparison, as for GET).
bool TagMatches(std::string_view header, std::string_view tag) {
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(',', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view one = header.substr(at, end - at);
        while (!one.empty() && (one.front() == ' ' || one.front() == '\t')) one.remove_prefix(1);
        while (!one.empty() && (one.back() == ' ' || one.back() == '\t')) one.remove_suffix(1);
        if (one == "*") return true;
        if (one.substr(0, 2) == "W/") one.remove_prefix(2);
        if (one == tag) return true;
        at = end + 1;
    }
    return false;
}

// An empty file succeeds with an empty body: inserting no characters sets the fail bit on `text`,
// not on `in`.
bool ReadWhole(const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = std::move(text).str();
    return static_cast<bool>(in) || in.eof();
}

bool EndsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

std::string_view ContentTypeFor(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
        {".html", "text/html; charset=utf-8"},
        {".js", "text/javascript; charset=utf-8"},
        {".mjs", "text/javascript; charset=utf-8"},
        {".css", "text/css; charset=utf-8"},
        {".wasm", "application/wasm"},
        {".json", "application/json"},
        {".webmanifest", "application/manifest+json"},
        {".png", "image/png"},
        {".svg", "image/svg+xml"},
        {".ico", "image/x-icon"},
        {".txt", "text/plain; charset=utf-8"},
        {".data", "application/octet-stream"},
    };
    // The leading dot in each entry keeps ".js" from matching a name that ends in ".mjs". Matching
    // is case-sensitive, and an unknown extension falls through to plain bytes.
    for (const auto& [ext, type] : kTypes)
        if (EndsWith(name, ext)) return type;
    return "application/octet-stream";
}

// In "game.0123456789abcdef.js" the middle part has 16 lowercase digits and a part after it, so
// the name counts. Uppercase digits do not.
bool NameCarriesBuildHash(std::string_view name) {
    std::size_t at = 0;
    while (at <= name.size()) {
        std::size_t end = name.find('.', at);
        if (end == std::string_view::npos) end = name.size();
        const std::string_view part = name.substr(at, end - at);
        bool hex = part.size() >= 16;
        for (char c : part) hex = hex && IsLowerHex(c);
        // The last part is the extension, never the hash.
        if (hex && end != name.size()) return true;
        at = end + 1;
    }
    return false;
}

// The client's q values only rule codings out; they do not rank them, so br wins over gzip
// whenever both are accepted and present. "gzip;q=0.5, br;q=0" gives gzip. An empty header, or "*"
// alone, gives the plain file.
std::string_view PreferredEncoding(std::string_view header, bool haveBrotli, bool haveGzip) {
    bool br = false;
    bool gzip = false;
    std::size_t at = 0;
    while (at < header.size()) {
        std::size_t end = header.find(',', at);
        if (end == std::string_view::npos) end = header.size();
        std::string_view one = header.substr(at, end - at);
        // Advanced before the parsing, because the `continue` for a refused coding would otherwise
        // loop on the same entry.
        at = end + 1;
        std::string_view params;
        if (const std::size_t semi = one.find(';'); semi != std::string_view::npos) {
            params = one.substr(semi + 1);
            one = one.substr(0, semi);
        }
        while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
        while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
        // "q=0" (with any zeros after a point) refuses the coding.
        bool refused = false;
        if (const std::size_t q = params.find("q="); q != std::string_view::npos) {
            std::string_view v = params.substr(q + 2);
            refused = !v.empty() && v[0] == '0';
            // "0.000" stays refused to its end, while "0.5" stops being refused at the 5.
            for (std::size_t i = 1; refused && i < v.size() && v[i] != ' '; ++i)
                refused = v[i] == '.' || v[i] == '0';
        }
        if (refused) continue;
        std::string lower(one);
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (lower == "br") br = true;
        if (lower == "gzip") gzip = true;
    }
    if (br && haveBrotli) return "br";
    if (gzip && haveGzip) return "gzip";
    return "";
}

StaticSite::StaticSite(fs::path root) {
    std::error_code ec;
    // Resolve compares this with canonical file paths, so links in the root itself must be
    // resolved too. If that fails, for instance because the folder does not exist, the absolute
    // path is kept.
    root_ = fs::canonical(root, ec);
    if (ec) root_ = fs::absolute(root).lexically_normal();
}

std::optional<fs::path> StaticSite::Resolve(std::string_view target) const {
    if (target.empty() || target[0] != '/') return std::nullopt;
    const std::optional<std::string> decoded = DecodePath(target);
    if (!decoded) return std::nullopt;
    // The target starts with a slash, so the decoded text has at least one character to drop.
    std::string path = decoded->substr(1);
    if (path.empty() || path.back() == '/') path += "index.html";
    fs::path out = root_;
    std::size_t at = 0;
    while (at <= path.size()) {
        std::size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string_view part = std::string_view(path).substr(at, end - at);
        // Runs on decoded text, so "%2e%2e" is caught like "..". The dot test covers ".", ".." and
        // hidden names at once.
        if (part.empty() || part[0] == '.' || part.find('\\') != std::string_view::npos ||
            part.find('\0') != std::string_view::npos)
            return std::nullopt;
        // The part holds no slash, so appending cannot replace the path with an absolute one.
        out /= std::string(part);
        at = end + 1;
    }
    const std::string name = out.filename().string();
    if (EndsWith(name, ".br") || EndsWith(name, ".gz")) return std::nullopt;
    std::error_code ec;
    const fs::path real = fs::canonical(out, ec);
    if (ec || !SameOrInside(root_, real) || !fs::is_regular_file(real, ec)) return std::nullopt;
    // Returns the path as requested, not the link's destination, so the content type, the hash
    // test and the search for copies go by the requested name. A directory asked for without its
    // trailing slash is not a regular file and ends as a 404.
    return out;
}

StaticReply StaticSite::Answer(std::string_view method, std::string_view target,
                               std::string_view acceptEncoding,
                               std::string_view ifNoneMatch) const {
    StaticReply reply;
    auto header = [&](std::string key, std::string value) {
        reply.headers.emplace_back(std::move(key), std::move(value));
    };
    if (method != "GET" && method != "HEAD") {
        reply.status = 405;
        header("Allow", "GET, HEAD");
        return reply;
    }
    const std::optional<fs::path> file = Resolve(target);
    if (!file) {
        reply.status = 404;
        header("Content-Type", "text/plain; charset=utf-8");
        if (method == "GET") reply.body = "not found\n";
        return reply;
    }
    const std::string name = file->filename().string();
    const FileStamp plain = Stamp(*file);
    // A copy older than its file is left over from an earlier build.
    auto fresh = [&](const char* suffix) {
        // The suffix is added to the full name: "game.js" looks for "game.js.br". The copy may
        // itself be a link, so it gets its own check against the root.
        const fs::path copy = fs::path(file->string() + suffix);
        std::error_code ec;
        const fs::path real = fs::canonical(copy, ec);
        if (ec || !SameOrInside(root_, real)) return FileStamp{};
        const FileStamp s = Stamp(copy);
        // Equal times count as fresh. The empty stamp returned otherwise has `regular` false,
        // which keeps PreferredEncoding from choosing that copy.
        return s.regular && s.mtimeNs >= plain.mtimeNs ? s : FileStamp{};
    };
    const FileStamp br = fresh(".br");
    const FileStamp gz = fresh(".gz");
    const std::string_view encoding = PreferredEncoding(acceptEncoding, br.regular, gz.regular);
    const FileStamp& sent = encoding == "br" ? br : encoding == "gzip" ? gz : plain;
    const std::string tag = ETagOf(sent, encoding);

    header("Content-Type", std::string(ContentTypeFor(name)));
    header("ETag", tag);
    // A hashed name may be kept for 365 days (31536000 seconds) without asking again. With
    // "no-cache" a browser may store the file but must revalidate it, which the ETag makes cheap.
    header("Cache-Control",
           NameCarriesBuildHash(name) ? "public, max-age=31536000, immutable" : "no-cache");
    // Sent even when the plain file is chosen; otherwise a shared cache could hand one client's
    // variant to another that accepts different codings.
    if (br.regular || gz.regular) header("Vary", "Accept-Encoding");
    if (!encoding.empty()) header("Content-Encoding", std::string(encoding));
    // Comes after the headers so that the 304 carries them, and before the read so that an
    // unchanged file is not loaded.
    if (!ifNoneMatch.empty() && TagMatches(ifNoneMatch, tag)) {
        reply.status = 304;
        return reply;
    }
    const fs::path from = encoding == "br"     ? fs::path(file->string() + ".br")
                          : encoding == "gzip" ? fs::path(file->string() + ".gz")
                                               : *file;
    if (!ReadWhole(from, reply.body)) {
        // Starts afresh, so the error does not go out with the file's ETag, encoding or year-long
        // cache lifetime.
        reply = StaticReply{};
        reply.status = 500;
        return reply;
    }
    reply.status = 200;
    if (method == "HEAD") {
        // The length a GET would send.
        header("Content-Length", std::to_string(reply.body.size()));
        reply.body.clear();
    }
    return reply;
}

}  // namespace tp
