#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tp {

// What the site answers to one GET or HEAD of a file.
struct StaticReply {
    int status = 404;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;  // empty for HEAD and 304
};

// The built web game, served from one folder. Paths never leave it: "..", "." and empty
// segments, backslashes, NUL, encoded slashes, names starting with a dot and symbolic links that
// point out of the folder are refused. Files with a precompressed copy beside them (NAME.br,
// NAME.gz) are sent compressed when the request accepts it; the copies themselves are not
// served under their own names.
class StaticSite {
public:
    explicit StaticSite(std::filesystem::path root);

    // `target` is the request target as sent (still percent-encoded, query included).
    [[nodiscard]] StaticReply Answer(std::string_view method, std::string_view target,
                                     std::string_view acceptEncoding,
                                     std::string_view ifNoneMatch) const;

    // The file a target names inside the site, or nothing when it is refused or missing.
    [[nodiscard]] std::optional<std::filesystem::path> Resolve(std::string_view target) const;

    [[nodiscard]] const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;  // canonical
};

// The MIME type served for a file name.
[[nodiscard]] std::string_view ContentTypeFor(std::string_view fileName);
// Whether a file name carries a build hash (a dot-separated part of 16 or more hex digits),
// which makes it safe to cache for a long time.
[[nodiscard]] bool NameCarriesBuildHash(std::string_view fileName);
// Which precompressed copy to send for an Accept-Encoding header: "br", "gzip" or "".
[[nodiscard]] std::string_view PreferredEncoding(std::string_view acceptEncoding, bool haveBrotli,
                                                 bool haveGzip);

// Headers every answer of the server carries.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; style-src 'self'; "
    "img-src 'self'; connect-src 'self'; worker-src 'self'; manifest-src 'self'; "
    "object-src 'none'; base-uri 'none'; frame-ancestors 'none'; form-action 'none'";

}  // namespace tp
