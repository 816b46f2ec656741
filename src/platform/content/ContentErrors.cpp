/*
 * Collects content errors in a list and turns them into text. Errors enter through Add or are
 * copied from another list by Append, and ToString prints one line for each in the order they were
 * added, without sorting or merging duplicates.
 */
#include "platform/content/ContentErrors.h"

namespace tp {

const char* ContentErrorKindName(ContentErrorKind kind) {
    switch (kind) {
        case ContentErrorKind::Unreadable: return "unreadable";
        case ContentErrorKind::Syntax: return "syntax";
        case ContentErrorKind::Missing: return "missing";
        case ContentErrorKind::WrongType: return "wrong type";
        case ContentErrorKind::OutOfRange: return "out of range";
        case ContentErrorKind::UnknownReference: return "unknown reference";
        case ContentErrorKind::Duplicate: return "duplicate";
        case ContentErrorKind::Geometry: return "geometry";
        case ContentErrorKind::Inconsistent: return "inconsistent";
    }
    return "?";
}

std::string ContentError::ToString() const {
    std::string out = file;
    out += ": ";
    // An empty path means the error concerns the whole file: "a.json: message" instead of "a.json:
    // /size: message".
    if (!path.empty()) {
        out += path;
        out += ": ";
    }
    out += message;
    return out;
}

void ContentErrors::Add(ContentErrorKind kind, std::string file, std::string path,
                        std::string message) {
    errors_.push_back({kind, std::move(file), std::move(path), std::move(message)});
}

// The prefix is compared as plain text, not by path segment: "/items/1" matches "/items/1/name"
// and also "/items/10". An empty prefix matches an error of that kind at whatever path.
bool ContentErrors::Has(ContentErrorKind kind, const std::string& pathPrefix) const {
    for (const auto& e : errors_)
        if (e.kind == kind && e.path.compare(0, pathPrefix.size(), pathPrefix) == 0) return true;
    return false;
}

void ContentErrors::Append(const ContentErrors& other) {
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
}

std::string ContentErrors::ToString() const {
    std::string out;
    for (const auto& e : errors_) {
        out += e.ToString();
        out += '\n';
    }
    return out;
}

}  // namespace tp
