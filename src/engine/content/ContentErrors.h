#pragma once

#include <string>
#include <vector>

namespace tp {

// What is wrong with a piece of authored content. Tests check the kind, people read the message.
enum class ContentErrorKind {
    Unreadable,        // the file cannot be read
    Syntax,            // malformed JSON
    Missing,           // a required member is absent
    WrongType,         // a member has the wrong JSON type
    OutOfRange,        // a number or count outside what works
    UnknownReference,  // names a track, colour, file or point that does not exist
    Duplicate,         // the same thing listed twice where it must be unique
    Geometry,          // points or positions that cannot make a playable track
    Inconsistent,      // members that contradict each other
    UnknownMember,     // a member no reader knows, most often a typo
};

[[nodiscard]] const char* ContentErrorKindName(ContentErrorKind kind);

struct ContentError {
    ContentErrorKind kind;
    std::string file;  // as the designer knows it, e.g. "content/levels/loop.json"
    std::string path;  // JSON pointer, e.g. "/startPoints/2/track"; "" for the whole file
    std::string message;

    // "content/levels/loop.json: /startPoints/2/track: unknown track "lop" (tracks: main, loop)"
    [[nodiscard]] std::string ToString() const;
};

// Every error found, so a designer sees all problems of a file at once, and the warnings:
// content that loads and plays but is most likely not what the designer meant. Warnings never
// make content fail; empty() and size() count errors only.
class ContentErrors {
public:
    void Add(ContentErrorKind kind, std::string file, std::string path, std::string message);
    void Warn(ContentErrorKind kind, std::string file, std::string path, std::string message);
    [[nodiscard]] const std::vector<ContentError>& warnings() const { return warnings_; }
    [[nodiscard]] bool empty() const { return errors_.empty(); }
    [[nodiscard]] std::size_t size() const { return errors_.size(); }
    [[nodiscard]] const std::vector<ContentError>& all() const { return errors_; }
    [[nodiscard]] bool Has(ContentErrorKind kind, const std::string& pathPrefix = "") const;
    void Append(const ContentErrors& other);
    // One line per error.
    [[nodiscard]] std::string ToString() const;
    // What `check` prints: "error: FILE: PATH: message" for every error, then
    // "warning: FILE: PATH: message" for every warning, then "N errors, M warnings".
    [[nodiscard]] std::string Report() const;

private:
    std::vector<ContentError> errors_;
    std::vector<ContentError> warnings_;
};

}  // namespace tp
