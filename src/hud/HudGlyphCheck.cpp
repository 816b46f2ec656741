/*
 * Reads hud.json again as raw JSON and walks the whole tree, checking the characters of each text
 * it recognises against the font named beside it. The loaded HudContent supplies the font objects
 * and the file name for the warnings, while the JSON supplies the texts and the paths. After the
 * walk, the characters of the composed texts are checked against both fonts.
 */
#include "hud/HudGlyphCheck.h"

#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/content/BoundedFile.h"
#include "engine/content/ShownName.h"
#include "engine/ui/Font.h"

namespace tp {

namespace {

// The texts the game composes: level label and picker, percentages in either notation.
constexpr const char* kCodeText = "Level LEVEL 0123456789%.,-";

std::string CodepointName(char32_t c) {
    char buffer[16];
    // Pads to at least four digits, so é reads U+00E9; a longer code such as U+1F600 keeps all its
    // digits.
    std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(c));
    return buffer;
}

struct Checker {
    const HudContent& hud;
    ContentErrors& errors;

    const Font* FontNamed(const std::string& name) const {
        // Any name other than "bold" falls back to the regular font, while the warning still
        // quotes the name as authored.
        return (name == "bold" ? hud.boldFont : hud.regularFont).get();
    }

    void CheckText(const std::string& text, const Font* font, const std::string& fontName,
                   const std::string& path) {
        if (!font) return;
        std::set<char32_t> reported;
        std::size_t i = 0;
        char32_t c = 0;
        while (NextCodepoint(text, i, c)) {
            // The insert comes last, so only missing characters enter the set and each is warned
            // of once per text, however often it recurs.
            if (c == U' ' || c == U'\n' || font->HasGlyph(c) || !reported.insert(c).second)
                continue;
            std::string glyph;
            // Only visible ASCII is quoted as itself, as in 'A' (U+0041); anything else is named
            // by its code alone.
            if (c >= 0x21 && c < 0x7f) glyph = std::string("'") + static_cast<char>(c) + "' ";
            errors.Warn(ContentErrorKind::UnknownReference, hud.file, path,
                        "the " + fontName + " font has no glyph for " + glyph + "(" +
                            CodepointName(c) + ") in \"" + ShownValue(text) + "\"");
        }
    }

    void Walk(const nlohmann::json& node, const std::string& path) {
        if (node.is_array()) {
            for (std::size_t i = 0; i < node.size(); ++i)
                Walk(node[i], path + "/" + std::to_string(i));
            return;
        }
        if (!node.is_object()) return;
        const auto fontOf = [](const nlohmann::json& o) {
            const auto f = o.find("font");
            return f != o.end() && f->is_string() ? f->get<std::string>() : std::string("regular");
        };
        if (const auto t = node.find("text"); t != node.end() && t->is_string()) {
            const std::string font = fontOf(node);
            CheckText(t->get<std::string>(), FontNamed(font), font, path + "/text");
        }
        // The touch-error messages are drawn in the marker's message text.
        for (const char* key : {"tooCloseText", "OnLineText"}) {
            const auto t = node.find(key);
            if (t == node.end() || !t->is_string()) continue;
            const auto message = node.find("message");
            // These strings sit beside the "message" object rather than inside it, so the font is
            // taken from that sibling, or is the regular one when there is no such object.
            const std::string font =
                message != node.end() && message->is_object() ? fontOf(*message) : "regular";
            CheckText(t->get<std::string>(), FontNamed(font), font, path + "/" + key);
        }
        // Strings under other keys are passed over. The root path is empty, so nested paths grow
        // as "/a/0/text".
        for (const auto& [key, value] : node.items())
            if (value.is_object() || value.is_array()) Walk(value, path + "/" + key);
    }
};

}  // namespace

void CheckHudGlyphs(const std::string& contentDir, const HudContent& hud, ContentErrors& errors) {
    std::string text;
    // Loading has reported a file that cannot be read.
    if (!ReadBoundedFile(contentDir + "/hud.json", kContentFileLimit, text).empty()) return;
    const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
    // Parsing is told not to throw, so malformed JSON arrives here as a discarded value and ends
    // the check without a warning.
    if (json.is_discarded()) return;
    Checker checker{hud, errors};
    checker.Walk(json, "");
    checker.CheckText(kCodeText, hud.regularFont.get(), "regular", "/fonts/regular");
    checker.CheckText(kCodeText, hud.boldFont.get(), "bold", "/fonts/bold");
}

}  // namespace tp
