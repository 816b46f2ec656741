#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "engine/render/SdfFont.h"

namespace tp {

class Canvas;
class Engine;
class Font;
class GameObject;
class Image;
class Text;
class Transform;
class UiDrawList;

// Turns the UI widgets of a scene into the shapes and texts of a UiDrawList, each frame before
// the renderer draws the list over the scene.
//
// What is drawn: every Canvas that is enabled on an object active in the hierarchy (as the
// engine lists them; the scene is not searched), in scene order, and in each one its subtree in
// drawing order (a parent before its children, siblings in order, so later widgets cover earlier
// ones). Inactive objects, disabled components and disabled canvases draw nothing. Every enabled
// CanvasGroup, above the canvas too, multiplies the opacity of its subtree by its alpha. On each
// object an Image comes before a Text:
//  - Image: its screen rectangle in its colour, rounded by its corner radius, as a band along the
//    edge when it has an outline, cut to FilledRect() when it is filled;
//  - Text: its lines as Text::Layout() breaks them, where Text::LineTopLeft puts them, at its
//    size on screen, drawn with an SDF font baked once from the bytes of its layout Font, so the
//    glyphs land where the layout measured them.
//
// Once every font is baked and the list has grown to the HUD's size, a frame allocates nothing.
class UiPass {
public:
    UiPass();
    ~UiPass();
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // Adds every shown canvas of the scene to `out` (which is not cleared first).
    void Add(const Engine& engine, UiDrawList& out);
    // Adds one canvas, if it is shown, with the opacity of the groups above it.
    void Add(const Canvas& canvas, UiDrawList& out);

    // Readies every widget of the scene, hidden ones included, to be drawn without allocating:
    // bakes their fonts (listed in `fonts`), sets layout storage aside for each text up to its
    // string's capacity, and gives `out` room for all of them at once. Returns the quads that
    // room holds.
    std::size_t Reserve(const Engine& engine, UiDrawList& out, std::vector<const SdfFont*>& fonts);

    // The drawing font of a layout font, baked on first use and kept while the layout font
    // lives; null for no font or one that cannot be baked.
    [[nodiscard]] const SdfFont* DrawingFont(const std::shared_ptr<const Font>& font);
    // Where drawing fonts are kept baked between runs (SdfFont); empty: nowhere.
    void SetFontCache(std::filesystem::path folder) { fontCache_ = std::move(folder); }

    // Drawing fonts baked ahead of their first use.
    struct PreparedFont {
        std::shared_ptr<const Font> font;
        std::unique_ptr<SdfFont> sdf;  // null when baking failed
    };
    // Bakes the drawing fonts of `fonts` as DrawingFont would, keeping them in `cacheFolder`.
    // It touches no pass and no GPU, so a loading thread may run it while the drawing thread
    // sets up; Adopt then hands them to the pass that draws.
    [[nodiscard]] static std::vector<PreparedFont> Prepare(
        const std::vector<std::shared_ptr<const Font>>& fonts,
        const std::filesystem::path& cacheFolder);
    // Takes prepared drawing fonts for their layout fonts, unless they have one already.
    void Adopt(std::vector<PreparedFont> fonts);

private:
    struct BakedFont {
        std::weak_ptr<const Font> font;
        const Font* raw = nullptr;
        std::unique_ptr<SdfFont> sdf;  // null when baking failed, so it is not tried again
    };

    // The engine's canvases that are not inside another canvas, in scene order.
    void OrderCanvases(const Engine& engine);
    // Adds the widgets at and below `node`, inside a canvas.
    void Walk(const Transform& node, UiDrawList& out);
    void AddImage(const GameObject& object, const Image& image, UiDrawList& out);
    void AddText(const GameObject& object, const Text& text, UiDrawList& out);

    std::vector<BakedFont> fonts_;
    std::filesystem::path fontCache_;
    std::vector<const Canvas*> canvases_;  // as ordered for canvasVersion_
    std::uint64_t canvasVersion_ = 0;
};

}  // namespace tp
