#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"

namespace tp {

class Font;

enum class TextAlign : unsigned char { Left, Center, Right };
enum class TextVerticalAlign : unsigned char { Top, Middle, Bottom };

// A text in its object's RectTransform. Lines are placed inside the rectangle by the
// alignments; text that does not fit overflows the rectangle (TextBounds says where it went).
class Text : public Component {
public:
    std::string text;                  // UTF-8
    std::shared_ptr<const Font> font;  // none: the text takes no room and draws nothing
    float fontSize = 40.0f;            // em size, local units
    glm::vec4 color{1.0f};             // RGBA 0..1
    TextAlign align = TextAlign::Center;
    TextVerticalAlign verticalAlign = TextVerticalAlign::Middle;
    bool wrap = false;           // break lines to the rectangle's width
    float lineSpacing = 1.0f;    // factor on the font's line height
    bool raycastTarget = false;  // takes pointer presses over the rectangle while shown

    void SetText(std::string_view value) { text.assign(value.data(), value.size()); }

    // The lines as they are drawn now; recomputed only when the text, font, size, spacing or
    // wrapping width changed since the last call.
    [[nodiscard]] const TextLayout& Layout() const;
    // Where line `index` starts: its left end and the top of its line box, local units.
    [[nodiscard]] glm::vec2 LineTopLeft(std::size_t index) const;
    // The union of the line boxes (each line's width × the line height), local units; an empty
    // rectangle at the alignment point for an empty text.
    [[nodiscard]] UiRect TextBounds() const;
    // Room for laying out any text up to the string's present capacity without allocating.
    void ReserveLayout() const;

private:
    [[nodiscard]] UiRect OwnRect() const;
    [[nodiscard]] float WrapWidth() const;

    mutable TextLayout layout_;
    mutable std::string laidText_;
    mutable const Font* laidFont_ = nullptr;
    mutable float laidSize_ = -1.0f;
    mutable float laidSpacing_ = -1.0f;
    mutable float laidWidth_ = -1.0f;
};

}  // namespace tp
