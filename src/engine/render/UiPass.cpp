/*
 * Fills a UiDrawList from the scene's UI. Add refreshes the cached list of outermost canvases when
 * the engine's canvas version has moved, then sends each canvas through Walk, which keeps the
 * list's opacity stack in step with the hierarchy and hands widgets to AddImage and AddText. Those
 * two convert local coordinates to pixels with a ScreenMap. Text also needs a drawing font from
 * fonts_, which DrawingFont fills on demand and Adopt fills ahead of time with what Prepare baked.
 */
#include "engine/render/UiPass.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <future>
#include <string>
#include <string_view>

#include "engine/render/SdfFont.h"
#include "engine/render/UiDrawList.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace tp {

namespace {

// Where a widget's local plane lands on screen: UI objects only translate and scale, so two
// points fix it, and one walk up the hierarchy per point serves every corner and size.
struct ScreenMap {
    glm::vec2 origin{0.0f};  // screen pixels of the local origin
    glm::vec2 scale{1.0f};   // screen pixels per local unit, per axis (negative when mirrored)

    // The scale is the distance between the images of (0,0) and (1,1). If these land at (100,50)
    // and (102,52), the scale is (2,2) and local (10,5) maps to (120,60). The scale reads origin,
    // so origin must stay declared first.
    explicit ScreenMap(const RectTransform& rt)
        : origin(rt.LocalToScreen(glm::vec2(0.0f))),
          scale(rt.LocalToScreen(glm::vec2(1.0f)) - origin) {}
    [[nodiscard]] glm::vec2 operator()(glm::vec2 local) const { return origin + scale * local; }
    [[nodiscard]] DrawRect operator()(const UiRect& local) const {
        const glm::vec2 a = (*this)(local.min);
        const glm::vec2 b = (*this)(local.max());
        // A mirrored axis swaps the corners: with origin 100 and scale -2, local 0..10 gives 100
        // and 80, sorted here to 80..100.
        return DrawRect{glm::min(a, b), glm::max(a, b)};
    }
};

}  // namespace

UiPass::UiPass() = default;
UiPass::~UiPass() = default;

void UiPass::Add(const Engine& engine, UiDrawList& out) {
    // canvasVersion_ starts at 0 and engines count from 1, so the first call always orders the
    // canvases.
    if (engine.canvasVersion() != canvasVersion_) OrderCanvases(engine);
    for (const Canvas* canvas : canvases_) Add(*canvas, out);
}

void UiPass::Add(const Canvas& canvas, UiDrawList& out) {
    const GameObject& object = canvas.gameObject();
    if (!canvas.enabled() || !object.activeInHierarchy() || object.destroyed()) return;
    const Transform* parent = object.transform().parent();
    // Starts at the parent because Walk pushes the group on the canvas's own object; starting at
    // the object would count that alpha twice.
    out.PushOpacity(parent ? EffectiveAlpha(parent->gameObject()) : 1.0f);
    Walk(object.transform(), out);
    out.PopOpacity();
}

namespace {

// Number of ancestors; a root has depth 0.
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

// Whether `a` comes before `b` in a depth-first walk of the scene; neither holds the other.
bool SceneBefore(const Engine& engine, const Transform* a, const Transform* b) {
    // Lifts the deeper one to the level of the other, then climbs both until they share a parent.
    // With depths 3 and 1, `a` climbs two steps first. Two different roots share the null parent,
    // so the climb ends there at the latest.
    int da = Depth(a), db = Depth(b);
    for (; da > db; --da) a = a->parent();
    for (; db > da; --db) b = b->parent();
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    const std::vector<Transform*>& siblings =
        a->parent() ? a->parent()->children() : engine.RootTransforms();
    for (const Transform* t : siblings) {
        if (t == a) return true;
        if (t == b) return false;
    }
    return false;
}

}  // namespace

void UiPass::OrderCanvases(const Engine& engine) {
    canvasVersion_ = engine.canvasVersion();
    canvases_.clear();
    for (const Canvas* canvas : engine.canvases()) {
        // A canvas inside another one is drawn (or hidden) with it.
        bool nested = false;
        // A disabled Canvas above counts too: Walk stops at it, so what it holds stays hidden
        // instead of being drawn on its own.
        for (const Transform* t = canvas->transform().parent(); t && !nested; t = t->parent())
            nested = t->gameObject().GetComponent<Canvas>() != nullptr;
        if (!nested) canvases_.push_back(canvas);
    }
    std::sort(canvases_.begin(), canvases_.end(), [&](const Canvas* a, const Canvas* b) {
        return SceneBefore(engine, &a->transform(), &b->transform());
    });
}

// Visits the whole hierarchy with an explicit stack. The visiting order is free, since the widgets
// are only counted and their fonts collected.
std::size_t UiPass::Reserve(const Engine& engine, UiDrawList& out,
                            std::vector<const SdfFont*>& fonts) {
    // Pieces one widget can be cut into: a filled rectangle 11, an outline 16 (UiDrawList).
    constexpr std::size_t kRectPieces = 11, kOutlinePieces = 16;
    std::size_t quads = 0, shapes = 0, groups = 0;
    std::vector<const Transform*> stack(engine.RootTransforms().begin(),
                                        engine.RootTransforms().end());
    while (!stack.empty()) {
        const Transform* t = stack.back();
        stack.pop_back();
        stack.insert(stack.end(), t->children().begin(), t->children().end());
        const GameObject& object = t->gameObject();
        if (const auto* image = object.GetComponent<Image>()) {
            quads += image->outlineWidth > 0.0f ? kOutlinePieces : kRectPieces;
            ++shapes;
        }
        if (const auto* text = object.GetComponent<Text>(); text && text->font) {
            // Capacity is counted rather than length, so the string can later grow to its capacity
            // within the same room.
            text->ReserveLayout();
            // At most a glyph per byte.
            quads += text->text.capacity();
            shapes += text->text.capacity();
            // This bakes the font if it has no entry yet. A font that failed to bake gives null
            // and is not listed.
            if (const SdfFont* sdf = DrawingFont(text->font);
                sdf && std::find(fonts.begin(), fonts.end(), sdf) == fonts.end())
                fonts.push_back(sdf);
        }
        if (object.GetComponent<CanvasGroup>()) ++groups;
    }
    // An opaque panel cuts the flat quads it half covers into up to four pieces each.
    quads *= 2;
    out.Reserve(quads, shapes, groups + engine.canvases().size() + 1);
    return quads;
}

// Looks the font up by address, but an entry counts only while its layout font lives, since a new
// font may get the address of a dead one. The result stays put when fonts_ grows, because the
// entry owns it through a pointer; it is freed once its layout font is gone and the slot is
// reused.
const SdfFont* UiPass::DrawingFont(const std::shared_ptr<const Font>& font) {
    if (!font) return nullptr;
    BakedFont* reuse = nullptr;
    for (BakedFont& f : fonts_) {
        if (f.raw == font.get() && !f.font.expired()) return f.sdf.get();
        // The search goes on after a dead slot is found, as the live entry may come later.
        if (!reuse && f.font.expired()) reuse = &f;
    }
    std::string error;
    // A failed bake is stored as null as well, so later calls return null at once.
    BakedFont baked{font, font.get(), SdfFont::FromFont(*font, error, fontCache_)};
    if (reuse) {
        *reuse = std::move(baked);
        return reuse->sdf.get();
    }
    fonts_.push_back(std::move(baked));
    return fonts_.back().sdf.get();
}

std::vector<UiPass::PreparedFont> UiPass::Prepare(
    const std::vector<std::shared_ptr<const Font>>& fonts,
    const std::filesystem::path& cacheFolder) {
    // The list is complete before any baking starts: the tasks hold references into it, which
    // growth would break.
    std::vector<PreparedFont> out;
    for (const std::shared_ptr<const Font>& font : fonts)
        if (font && std::none_of(out.begin(), out.end(),
                                 [&](const PreparedFont& p) { return p.font == font; }))
            out.push_back({font, nullptr});
    const auto bake = [&cacheFolder](PreparedFont& p) {
        std::string error;
        p.sdf = SdfFont::FromFont(*p.font, error, cacheFolder);
    };
#ifdef __EMSCRIPTEN__
    // The browser build has no threads: std::async there would wait forever.
    for (PreparedFont& p : out) bake(p);
#else
    // Each font bakes on a thread of its own: baking without a cache takes a good part of a
    // second per font.
    std::vector<std::future<void>> others;
    for (std::size_t i = 1; i < out.size(); ++i)
        others.push_back(std::async(std::launch::async, bake, std::ref(out[i])));
    // The calling thread takes the first font itself, so n fonts need n - 1 extra threads.
    if (!out.empty()) bake(out[0]);
    // get() waits for the task and rethrows what it threw.
    for (std::future<void>& f : others) f.get();
#endif
    return out;
}

// A null result is adopted too and stops DrawingFont from trying again. Entries hold the layout
// font weakly, so something else must keep it alive after `fonts` is gone.
void UiPass::Adopt(std::vector<PreparedFont> fonts) {
    for (PreparedFont& p : fonts) {
        const bool known = std::any_of(fonts_.begin(), fonts_.end(), [&](const BakedFont& f) {
            return f.raw == p.font.get() && !f.font.expired();
        });
        if (!known) fonts_.push_back({p.font, p.font.get(), std::move(p.sdf)});
    }
}

void UiPass::Walk(const Transform& node, UiDrawList& out) {
    const GameObject& object = node.gameObject();
    // The object's own flag is enough here: Add checked the ancestors of the canvas, and Walk has
    // passed each node in between.
    if (!object.activeSelf() || object.destroyed()) return;
    if (const auto* canvas = object.GetComponent<Canvas>(); canvas && !canvas->enabled()) return;
    const auto* group = object.GetComponent<CanvasGroup>();
    const bool grouped = group && group->enabled();
    // The returns above come before this push, so each push meets its pop below. Nested alphas of
    // 0.5 and 0.5 leave 0.25.
    if (grouped) out.PushOpacity(group->alpha);
    // A fully transparent subtree adds nothing; skip the walk.
    if (out.opacity() > 0.0f) {
        if (const auto* image = object.GetComponent<Image>(); image && image->enabled())
            AddImage(object, *image, out);
        if (const auto* text = object.GetComponent<Text>(); text && text->enabled())
            AddText(object, *text, out);
        for (const Transform* child : node.children()) Walk(*child, out);
    }
    if (grouped) out.PopOpacity();
}

void UiPass::AddImage(const GameObject& object, const Image& image, UiDrawList& out) {
    const auto* rt = object.GetComponent<RectTransform>();
    if (!rt || image.color.a <= 0.0f) return;
    const ScreenMap map(*rt);
    const UiRect local = rt->rect();
    const DrawRect rect = map(local);
    // Also drops widgets scaled to zero on either axis.
    if (rect.max.x <= rect.min.x || rect.max.y <= rect.min.y) return;
    const glm::vec2 ppu = glm::abs(map.scale);
    // One factor for both axes keeps corners round and outlines even: at scale (2,3), a radius of
    // 4 becomes 8 pixels.
    const float scale = std::min(ppu.x, ppu.y);
    const float radius = image.CornerRadiusFor(local.size) * scale;
    // The whole rectangle and the cut are passed separately, so the radius belongs to the full
    // shape and not to the filled part.
    const DrawRect clip = image.fillMethod == ImageFill::None ? rect : map(image.FilledRect());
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
    const ScreenMap map(*rt);
    // The layout font's sizes are em sizes; the drawing font's are ascent-to-descent heights.
    const float emPixels = text.fontSize * std::abs(map.scale.y);
    // For example, size 20 at scale 2 is 40 em pixels; with an ascent of 0.9 and a descent of 0.3
    // the height is 48.
    const float pixelSize = emPixels * (text.font->Ascent(1.0f) + text.font->Descent(1.0f));
    // Written as a negation so that NaN is rejected along with zero and negative sizes.
    if (!(pixelSize > 0.0f)) return;
    const TextLayout& layout = text.Layout();
    const std::string_view all = text.text;
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        const TextLine& line = layout.lines[i];
        // An empty line draws nothing but keeps its index, which places the lines after it.
        if (line.end <= line.begin) continue;
        // Local y points up, so the baseline is the line's top minus the ascent: top 30 and ascent
        // 12 give 18.
        const glm::vec2 baseline = text.LineTopLeft(i) - glm::vec2(0.0f, layout.ascent);
        out.AddText(*sdf, all.substr(line.begin, line.end - line.begin), map(baseline), pixelSize,
                    text.color);
    }
}

}  // namespace tp
