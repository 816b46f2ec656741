/*
 * Checks which files a StaticSite hands out for a request, and with which status, headers and
 * body. The fixture builds a small site in a temporary folder, with a secret file and a folder
 * beside it and links pointing in and out. Each test then makes a StaticSite over that folder and
 * calls Answer with a method, a target, the accepted encodings and the tags the client already
 * holds. File bodies are short distinct texts, so the body of a reply shows which file on disk was
 * read.
 */
#include "platform/server/StaticSite.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempFolder.h"

namespace tp {
namespace {

namespace fs = std::filesystem;

// Makes missing parent folders first, since an output stream does not create them. The stream is a
// temporary, so the file is flushed and closed before the function returns, and an existing file
// is truncated.
void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// Gives the value of the first header with exactly this name, case included. An absent header and
// an empty one both give "", so a comparison with "" means that the header carries nothing.
std::string Header(const StaticReply& r, const std::string& key) {
    for (const auto& [k, v] : r.headers)
        if (k == key) return v;
    return "";
}

class StaticSiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir / "site/index.html", "<!doctype html>page");
        // The copies hold marker texts rather than compressed data, so a test can tell which one
        // was sent. They are written after game.js and are therefore not older than it.
        Write(dir / "site/game.js", "plain js");
        Write(dir / "site/game.js.gz", "gzip js");
        Write(dir / "site/game.js.br", "brotli js");
        Write(dir / "site/game.0123456789abcdef.wasm", "wasm");
        Write(dir / "site/sub/notes.txt", "notes");
        Write(dir / "site/.hidden", "hidden");
        Write(dir / "secret.txt", "secret");
        fs::create_symlink(dir / "secret.txt", dir / "site/out-link");
        // The target does not exist yet. The link dangles until the next line creates the folder
        // together with x.txt.
        fs::create_symlink(dir / "outside", dir / "site/out-folder");
        Write(dir / "outside/x.txt", "outside");
        // Counterpart of out-link: this one ends inside the site, so "/in-link" is answered with
        // the notes.
        fs::create_symlink(dir / "site/sub/notes.txt", dir / "site/in-link");
    }
    test::TempFolder dir;
};

TEST_F(StaticSiteTest, PathsStayInsideTheSite) {
    StaticSite site(dir / "site");
    struct Case {
        const char* target;
        int status;
        const char* body;
    };
    // Refused targets often name a file that exists, so a 404 comes from the rule and not from a
    // missing file. "/sub/%6Eotes.txt" decodes to "/sub/notes.txt" and is served, while
    // "/sub%2Fnotes.txt" would decode to the same path and is refused because the separator itself
    // was escaped. A query is dropped before the lookup, even when it contains a slash.
    const Case cases[] = {
        {"/", 200, "<!doctype html>page"},
        {"/?analytics=/collect", 200, "<!doctype html>page"},
        {"/index.html", 200, "<!doctype html>page"},
        {"/sub/notes.txt", 200, "notes"},
        {"/sub/%6Eotes.txt", 200, "notes"},
        {"/in-link", 200, "notes"},
        {"/../secret.txt", 404, ""},
        {"/sub/../index.html", 404, ""},
        {"/%2e%2e/secret.txt", 404, ""},
        {"/sub/%2E%2E/%2E%2E/secret.txt", 404, ""},
        {"/sub%2Fnotes.txt", 404, ""},
        {"/sub%2fnotes.txt", 404, ""},
        {"/sub%5Cnotes.txt", 404, ""},
        {"/sub\\notes.txt", 404, ""},
        {"/index.html%00.js", 404, ""},
        {"/index.html%", 404, ""},
        {"/index.html%zz", 404, ""},
        {"//index.html", 404, ""},
        {"/./index.html", 404, ""},
        {"/.hidden", 404, ""},
        {"/out-link", 404, ""},
        {"/out-folder/x.txt", 404, ""},
        {"/game.js.gz", 404, ""},
        {"/game.js.br", 404, ""},
        {"/missing.js", 404, ""},
        {"/sub", 404, ""},
        {"index.html", 404, ""},
        {"", 404, ""},
    };
    for (const Case& c : cases) {
        const StaticReply r = site.Answer("GET", c.target, "", "");
        EXPECT_EQ(r.status, c.status) << c.target;
        if (c.status == 200) {
            EXPECT_EQ(r.body, c.body) << c.target;
        }
        // Checked for refusals too, where the body is not compared: an error page must not carry
        // the text of a file outside the site.
        EXPECT_EQ(r.body.find("secret"), std::string::npos) << c.target;
        EXPECT_EQ(r.body.find("outside"), std::string::npos) << c.target;
    }
}

TEST_F(StaticSiteTest, PrecompressedCopyFollowsAcceptEncoding) {
    StaticSite site(dir / "site");
    struct Case {
        const char* accept;
        const char* encoding;
        const char* body;
    };
    // With both accepted, br wins over gzip whatever their order. A weight of zero, written 0 or
    // 0.0, rules an encoding out, so "br;q=0, gzip" falls to gzip, whereas q=0.5 still allows it.
    const Case cases[] = {
        {"gzip, deflate, br", "br", "brotli js"},
        {"br", "br", "brotli js"},
        {"gzip", "gzip", "gzip js"},
        {"GZIP", "gzip", "gzip js"},
        {"br;q=0, gzip", "gzip", "gzip js"},
        {"br;q=0.0, gzip;q=0", "", "plain js"},
        {"br;q=0.5", "br", "brotli js"},
        {"identity", "", "plain js"},
        {"", "", "plain js"},
    };
    for (const Case& c : cases) {
        const StaticReply r = site.Answer("GET", "/game.js", c.accept, "");
        EXPECT_EQ(r.status, 200) << c.accept;
        EXPECT_EQ(Header(r, "Content-Encoding"), c.encoding) << c.accept;
        EXPECT_EQ(r.body, c.body) << c.accept;
        // Expected on the plain reply as well: a cache that stored it without Vary could hand it
        // to clients asking for another encoding, or the reverse.
        EXPECT_EQ(Header(r, "Vary"), "Accept-Encoding") << c.accept;
        EXPECT_EQ(Header(r, "Content-Type"), "text/javascript; charset=utf-8") << c.accept;
    }
    // A file without copies is sent as it is, whatever is accepted.
    const StaticReply page = site.Answer("GET", "/", "br, gzip", "");
    EXPECT_EQ(Header(page, "Content-Encoding"), "");
    EXPECT_EQ(Header(page, "Vary"), "");
}

TEST_F(StaticSiteTest, StaleCopyIsNotSent) {
    // The file was rebuilt after its copies were made.
    fs::last_write_time(dir / "site/game.js.br",
                        fs::last_write_time(dir / "site/game.js") - std::chrono::hours(1));
    StaticSite site(dir / "site");
    // Both encodings are accepted and br would normally win. Only the brotli copy was dated back
    // an hour, so the gzip copy is the one left to send.
    const StaticReply r = site.Answer("GET", "/game.js", "br, gzip", "");
    EXPECT_EQ(Header(r, "Content-Encoding"), "gzip");
}

TEST_F(StaticSiteTest, ConditionalRequestOfTheSameEncodingIs304) {
    StaticSite site(dir / "site");
    const StaticReply first = site.Answer("GET", "/game.js", "br", "");
    const std::string tag = Header(first, "ETag");
    // With an empty tag the next request would be unconditional, and its result would say nothing
    // about tags.
    ASSERT_FALSE(tag.empty());
    const StaticReply again = site.Answer("GET", "/game.js", "br", tag);
    EXPECT_EQ(again.status, 304);
    EXPECT_TRUE(again.body.empty());
    // The tag may stand anywhere in a list and may carry the weak prefix: for a tag "abc" the
    // header reads "x", W/"abc".
    EXPECT_EQ(site.Answer("GET", "/game.js", "br", "\"x\", W/" + tag).status, 304);
    EXPECT_EQ(site.Answer("GET", "/game.js", "br", "*").status, 304);
    // The gzip copy is another representation with its own tag.
    EXPECT_EQ(site.Answer("GET", "/game.js", "gzip", tag).status, 200);
    EXPECT_EQ(site.Answer("GET", "/game.js", "br", "\"other\"").status, 200);
    // A changed file has a new tag.
    Write(dir / "site/index.html", "<!doctype html>new page");
    // The two pages differ in length, 23 bytes against 33, so they can be told apart even if both
    // writes get the same modification time.
    const std::string pageTag = Header(site.Answer("GET", "/", "", ""), "ETag");
    Write(dir / "site/index.html", "<!doctype html>newer page, longer");
    EXPECT_EQ(site.Answer("GET", "/", "", pageTag).status, 200);
}

TEST_F(StaticSiteTest, CacheRulesAndTypes) {
    StaticSite site(dir / "site");
    const StaticReply wasm = site.Answer("GET", "/game.0123456789abcdef.wasm", "", "");
    EXPECT_EQ(Header(wasm, "Content-Type"), "application/wasm");
    // 31536000 seconds are 365 days. Such a long life is only right for a name that changes with
    // the content, so names without a hash get no-cache below.
    EXPECT_EQ(Header(wasm, "Cache-Control"), "public, max-age=31536000, immutable");
    EXPECT_EQ(Header(site.Answer("GET", "/", "", ""), "Cache-Control"), "no-cache");
    EXPECT_EQ(Header(site.Answer("GET", "/game.js", "", ""), "Cache-Control"), "no-cache");
    EXPECT_EQ(site.Answer("POST", "/", "", "").status, 405);

    // The hash is a part between dots of at least 16 lowercase hex digits. It may come first in
    // the name, as in the 20 digits of the next case, but the last part is the extension and does
    // not count.
    EXPECT_TRUE(NameCarriesBuildHash("trackpaint.0123456789abcdef.js"));
    EXPECT_TRUE(NameCarriesBuildHash("0123456789abcdef0123.data"));
    EXPECT_FALSE(NameCarriesBuildHash("trackpaint.js"));
    EXPECT_FALSE(NameCarriesBuildHash("sw.js"));
    EXPECT_FALSE(NameCarriesBuildHash("trackpaint.0123456789abcde.js"));   // 15 digits
    EXPECT_FALSE(NameCarriesBuildHash("trackpaint.0123456789ABCDEF.js"));  // not lowercase
    EXPECT_FALSE(NameCarriesBuildHash("x.0123456789abcdef"));              // the extension
    EXPECT_EQ(ContentTypeFor("manifest.webmanifest"), "application/manifest+json");
    EXPECT_EQ(ContentTypeFor("trackpaint.data"), "application/octet-stream");
    EXPECT_EQ(ContentTypeFor("page.css"), "text/css; charset=utf-8");
}

}  // namespace
}  // namespace tp
