/*
 * Collects content problems in two lists, errors and warnings, each in the order they were added,
 * and words them for people. Has and the list's ToString look at errors alone, while Report covers
 * both lists and closes with the counts.
 */
#include "engine/content/ContentErrors.h"

namespace tp {

// There is no default case, so a compiler can warn when a new kind is not handled. The "?" is for
// a value outside the enumeration.
const char* ContentErrorKindName(ContentErrorKind kind) {
    switch (kind) {
        case ContentErrorKind::Unreadable:
            return "unreadable";
        case ContentErrorKind::Syntax:
            return "syntax";
        case ContentErrorKind::Missing:
            return "missing";
        case ContentErrorKind::WrongType:
            return "wrong type";
        case ContentErrorKind::OutOfRange:
            return "out of range";
        case ContentErrorKind::UnknownReference:
            return "unknown reference";
        case ContentErrorKind::Duplicate:
            return "duplicate";
        case ContentErrorKind::Geometry:
            return "geometry";
        case ContentErrorKind::Inconsistent:
            return "inconsistent";
        case ContentErrorKind::UnknownMember:
            return "unknown member";
    }
    return "?";
}

// Gives "file: path: message", or "file: message" when the path is empty. The kind is not part of
// the text.
std::string ContentError::ToString() const {
    std::string out = file;
    out += ": ";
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

void ContentErrors::Warn(ContentErrorKind kind, std::string file, std::string path,
                         std::string message) {
    warnings_.push_back({kind, std::move(file), std::move(path), std::move(message)});
}

// The prefix is compared by characters, not by path parts: "a/b" also matches "a/bc". An empty
// prefix matches every error of the kind, and a path shorter than the prefix does not match.
// Warnings are not searched.
bool ContentErrors::Has(ContentErrorKind kind, const std::string& pathPrefix) const {
    for (const auto& e : errors_)
        if (e.kind == kind && e.path.compare(0, pathPrefix.size(), pathPrefix) == 0) return true;
    return false;
}

// Adds after the existing entries, keeping the order of both lists. `other` must be a different
// object, since a vector cannot insert a range of its own elements.
void ContentErrors::Append(const ContentErrors& other) {
    errors_.insert(errors_.end(), other.errors_.begin(), other.errors_.end());
    warnings_.insert(warnings_.end(), other.warnings_.begin(), other.warnings_.end());
}

// Empty when there are no errors, even if there are warnings.
std::string ContentErrors::ToString() const {
    std::string out;
    for (const auto& e : errors_) {
        out += e.ToString();
        out += '\n';
    }
    return out;
}

std::string ContentErrors::Report() const {
    std::string out;
    for (const auto& e : errors_) out += "error: " + e.ToString() + "\n";
    for (const auto& w : warnings_) out += "warning: " + w.ToString() + "\n";
    // Picks the singular for exactly 1, so the last line can read "1 error, 0 warnings".
    auto count = [](std::size_t n, const char* one, const char* many) {
        return std::to_string(n) + " " + (n == 1 ? one : many);
    };
    // Added even when both lists are empty, so a report always has at least this line.
    out += count(errors_.size(), "error", "errors") + ", " +
           count(warnings_.size(), "warning", "warnings") + "\n";
    return out;
}

}  // namespace tp
