/*
 * Collects the images and texts of active canvases into a UiDrawList. Both Add overloads start
 * Walk, which goes depth first and hands components to AddImage and AddText; these map local
 * rectangles to screen pixels and emit shapes. Opacity travels in the draw list as pushes and pops
 * around each group's subtree. Fonts baked for drawing stay in fonts_ between calls, and the
 * list's segments point at them.
 */
#include "platform/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/SdfFont.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace tp {

namespace {

// A local rectangle of `rt` on screen, in pixels.
DrawRect ToScreen(const RectTransform& rt, const UiRect& local) {
    // Sorting the two mapped corners per axis keeps min below max when a negative scale mirrors
    // the rectangle.
    const glm::vec2 a = rt.LocalToScreen(local.min);
    const glm::vec2 b = rt.LocalToScreen(local.max());
    return DrawRect{glm::min(a, b), glm::max(a, b)};
}

// Screen pixels per local unit of `rt` along x and y (the scales of the subtree and the canvas).
glm::vec2 PixelsPerUnit(const RectTransform& rt) {
    // Subtracting the mapped origin cancels the translation and leaves only the scale.
    return glm::abs(rt.LocalToScreen(glm::vec2(1.0f)) - rt.LocalToScreen(glm::vec2(0.0f)));
}

}  // namespace

UiPass::UiPass() = default;
UiPass::~UiPass() = default;

void UiPass::Add(const Engine& engine, UiDrawList& out) {
    for (const Transform* root : engine.RootTransforms()) Walk(*root, false, out);
}

// Starts in the middle of a tree, so what Walk would have met on the way down is settled here:
// inactive ancestors and the alpha from above. The alpha is asked of the parent because Walk
// pushes the canvas object's own group, which would otherwise count twice.
void UiPass::Add(const Canvas& canvas, UiDrawList& out) {
    const GameObject& object = canvas.gameObject();
    if (!canvas.enabled() || !object.activeInHierarchy() || object.destroyed()) return;
    const Transform* parent = object.transform().parent();
    out.PushOpacity(parent ? EffectiveAlpha(parent->gameObject()) : 1.0f);
    Walk(object.transform(), true, out);
    out.PopOpacity();
}

// Finds or bakes the drawing version of a font; fonts_ owns the result. It is stored even when
// null, so a font that fails to bake is not tried again every frame.
const SdfFont* UiPass::DrawingFont(const std::shared_ptr<const Font>& font) {
    if (!font) return nullptr;
    BakedFont* reuse = nullptr;
    for (BakedFont& f : fonts_) {
        // A new font may be allocated at the address of a freed one, so the raw pointer counts
        // only while the weak reference is alive.
        if (f.raw == font.get() && !f.font.expired()) return f.sdf.get();
        // The search goes on after an expired slot is found, as a live match may come later.
        // Reusing that slot keeps the table from growing as fonts come and go.
        if (!reuse && f.font.expired()) reuse = &f;
    }
    std::string error;
    const std::vector<unsigned char>& bytes = font->bytes();
    BakedFont baked{font, font.get(), SdfFont::FromMemory({bytes.begin(), bytes.end()}, error)};
    if (reuse) {
        *reuse = std::move(baked);
        return reuse->sdf.get();
    }
    fonts_.push_back(std::move(baked));
    return fonts_.back().sdf.get();
}

// Checking activeSelf is enough, since an inactive parent has already ended the walk above.
// `inCanvas` is passed by value, so a canvas affects its own subtree and not its siblings. The
// early returns come before PushOpacity, which keeps pushes and pops paired.
void UiPass::Walk(const Transform& node, bool inCanvas, UiDrawList& out) {
    const GameObject& object = node.gameObject();
    if (!object.activeSelf() || object.destroyed()) return;
    if (const auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->enabled()) return;
        inCanvas = true;
    }
    const auto* group = object.GetComponent<CanvasGroup>();
    const bool grouped = group && group->enabled();
    if (grouped) out.PushOpacity(group->alpha);
    // A fully transparent subtree adds nothing; skip the walk.
    if (out.opacity() > 0.0f) {
        if (inCanvas) {
            // Image, then text, then children: a child covers its parent, and a later sibling an
            // earlier one.
            if (const auto* image = object.GetComponent<Image>(); image && image->enabled())
                AddImage(object, *image, out);
            if (const auto* text = object.GetComponent<Text>(); text && text->enabled())
                AddText(object, *text, out);
        }
        for (const Transform* child : node.children()) Walk(*child, inCanvas, out);
    }
    if (grouped) out.PopOpacity();
}

void UiPass::AddImage(const GameObject& object, const Image& image, UiDrawList& out) {
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt || image.color.a <= 0.0f) return;
    const UiRect local = rt->rect();
    const DrawRect rect = ToScreen(*rt, local);
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y) return;
    const glm::vec2 ppu = PixelsPerUnit(*rt);
    // The smaller scale serves radius and outline, so they stay even when x and y are stretched
    // differently.
    const float scale = std::min(ppu.x, ppu.y);
    const float radius = image.CornerRadiusFor(local.size) * scale;
    // A partial fill narrows only the clip: a 200 pixel bar filled to half keeps its full
    // rectangle and is cut at 100.
    const DrawRect clip =
        image.fillMethod == ImageFill::None ? rect : ToScreen(*rt, image.FilledRect());
    if (image.outlineWidth > 0.0f)
        out.AddOutline(rect, image.color, radius, image.outlineWidth * scale, clip);
    else
        out.AddRect(rect, image.color, radius, clip);
}

void UiPass::AddText(const GameObject& object, const Text& text, UiDrawList& out) {
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt || !text.font || text.text.empty() || text.color.a <= 0.0f) return;
    const SdfFont* sdf = DrawingFont(text.font);
    if (!sdf) return;
    // The layout font's sizes are em sizes; the drawing font's are ascent-to-descent heights.
    const float emPixels = text.fontSize * PixelsPerUnit(*rt).y;
    // With 40 pixels per em, an ascent of 0.95 and a descent of 0.25 the height is 40 * 1.2 = 48.
    const float pixelSize = emPixels * (text.font->Ascent(1.0f) + text.font->Descent(1.0f));
    if (!(pixelSize > 0.0f)) return;
    const TextLayout& layout = text.Layout();
    const std::string_view all = text.text;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        // An empty line draws nothing but keeps its index, so the lines after it stay in place.
        if (line.end <= line.begin) continue;
        // The baseline lies one ascent below the line's top, worked out in local units before the
        // mapping to pixels.
        const glm::vec2 baseline = text.LineTopLeft(i) - glm::vec2(0.0f, layout.ascent);
        out.AddText(*sdf, all.substr(line.begin, line.end - line.begin),
                    rt->LocalToScreen(baseline), pixelSize, text.color);
    }
}

}  // namespace tp
