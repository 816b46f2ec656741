#include "hud/HudContent.h"

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "platform/animation/AnimationContent.h"
#include "platform/content/JsonNode.h"
#include "platform/ui/Font.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

struct Fonts {
    std::shared_ptr<const Font> regular;
    std::shared_ptr<const Font> bold;
};

// Members nobody reads are typos more often than not; say so instead of ignoring them.
void KnownMembers(const JsonNode& node, std::initializer_list<std::string_view> keys) {
    if (!node.IsObject()) return;
    for (auto it = node.json().begin(); it != node.json().end(); ++it) {
        const std::string& key = it.key();
        if (key == "$schema" || key == "comment") continue;
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) continue;
        std::string list;
        for (std::string_view k : keys) {
            if (!list.empty()) list += ", ";
            list += k;
        }
        node.ErrorAt(key, ContentErrorKind::UnknownReference,
                     "unknown member \"" + key + "\" (members here: " + list + ")");
    }
}

std::optional<glm::vec2> AsVec2(const JsonNode& n) {
    if (!n.IsArray() || n.json().size() != 2) {
        n.Error(ContentErrorKind::WrongType, "expected [x, y]");
        return std::nullopt;
    }
    auto e = n.Elements();
    auto x = e[0].AsFloat();
    auto y = e[1].AsFloat();
    if (!x || !y) return std::nullopt;
    return glm::vec2(*x, *y);
}

glm::vec2 Vec2(const JsonNode& parent, std::string_view key, glm::vec2 fallback,
               bool required = false) {
    auto m = parent.Member(key, required);
    if (!m) return fallback;
    return AsVec2(*m).value_or(fallback);
}

glm::vec2 Size2(const JsonNode& parent, std::string_view key, bool required = true) {
    const glm::vec2 v = Vec2(parent, key, glm::vec2(0.0f), required);
    if (v.x < 0.0f || v.y < 0.0f) {
        parent.ErrorAt(key, ContentErrorKind::OutOfRange, "a size is never negative");
        return glm::vec2(0.0f);
    }
    return v;
}

HudRect ReadRect(const JsonNode& parent, std::string_view key, bool required = true) {
    HudRect r;
    auto n = parent.Object(key, required);
    if (!n) return r;
    KnownMembers(*n, {"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "scale"});
    if (n->Has("anchor")) {
        if (n->Has("anchorMin") || n->Has("anchorMax"))
            n->ErrorAt("anchor", ContentErrorKind::Inconsistent,
                       "give either anchor or anchorMin and anchorMax");
        r.anchorMin = r.anchorMax = Vec2(*n, "anchor", r.anchorMin);
    } else {
        r.anchorMin = Vec2(*n, "anchorMin", r.anchorMin);
        r.anchorMax = Vec2(*n, "anchorMax", r.anchorMax);
    }
    r.pivot = Vec2(*n, "pivot", r.pivot);
    r.position = Vec2(*n, "position", r.position);
    r.size = Vec2(*n, "size", r.size);
    r.scale = n->Float("scale", r.scale, 0.001f, 1000.0f, false);
    const auto fraction = [&](glm::vec2 v, const char* name) {
        if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
            n->ErrorAt(name, ContentErrorKind::OutOfRange, "anchors and pivots are fractions 0..1");
    };
    fraction(r.anchorMin, n->Has("anchor") ? "anchor" : "anchorMin");
    fraction(r.anchorMax, n->Has("anchor") ? "anchor" : "anchorMax");
    fraction(r.pivot, "pivot");
    if (r.anchorMin.x > r.anchorMax.x || r.anchorMin.y > r.anchorMax.y)
        n->ErrorAt("anchorMax", ContentErrorKind::Inconsistent,
                   "anchorMax must not be left of or below anchorMin");
    return r;
}

HudImage ReadImageNode(const JsonNode& n) {
    HudImage img;
    KnownMembers(n, {"color", "shape", "cornerRadius", "outlineWidth"});
    img.color = n.Color("color", img.color, false);
    const std::string shape = n.String("shape", "rectangle", false);
    if (shape == "rectangle") {
        img.shape = ImageShape::Rectangle;
    } else if (shape == "rounded") {
        img.shape = ImageShape::RoundedRectangle;
    } else {
        n.ErrorAt("shape", ContentErrorKind::OutOfRange,
                  "unknown shape \"" + shape + "\" (shapes: rectangle, rounded)");
    }
    img.cornerRadius = n.Float("cornerRadius", 0.0f, 0.0f, std::nullopt, false);
    img.outlineWidth = n.Float("outlineWidth", 0.0f, 0.0f, std::nullopt, false);
    return img;
}

HudImage ReadImage(const JsonNode& parent, std::string_view key, bool required = true) {
    auto n = parent.Object(key, required);
    return n ? ReadImageNode(*n) : HudImage{};
}

HudText ReadText(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                 bool required = true, bool needsText = false) {
    HudText t;
    t.font = fonts.regular;
    auto n = parent.Object(key, required);
    if (!n) return t;
    KnownMembers(
        *n, {"text", "font", "size", "color", "align", "verticalAlign", "wrap", "lineSpacing"});
    t.text = n->String("text", "", needsText);
    if (needsText && n->Has("text") && t.text.empty())
        n->ErrorAt("text", ContentErrorKind::OutOfRange,
                   "this text is shown to the player; write it");
    const std::string font = n->String("font", "regular", false);
    if (font == "bold") {
        t.font = fonts.bold;
    } else if (font != "regular") {
        n->ErrorAt("font", ContentErrorKind::UnknownReference,
                   "unknown font \"" + font + "\" (fonts: regular, bold)");
    }
    t.size = n->Float("size", t.size, 1.0f, 1000.0f, false);
    t.color = n->Color("color", t.color, false);
    const std::string align = n->String("align", "center", false);
    if (align == "left") {
        t.align = TextAlign::Left;
    } else if (align == "right") {
        t.align = TextAlign::Right;
    } else if (align != "center") {
        n->ErrorAt("align", ContentErrorKind::OutOfRange,
                   "unknown alignment \"" + align + "\" (left, center, right)");
    }
    const std::string valign = n->String("verticalAlign", "middle", false);
    if (valign == "top") {
        t.verticalAlign = TextVerticalAlign::Top;
    } else if (valign == "bottom") {
        t.verticalAlign = TextVerticalAlign::Bottom;
    } else if (valign != "middle") {
        n->ErrorAt("verticalAlign", ContentErrorKind::OutOfRange,
                   "unknown vertical alignment \"" + valign + "\" (top, middle, bottom)");
    }
    t.wrap = n->Bool("wrap", false, false);
    t.lineSpacing = n->Float("lineSpacing", 1.0f, 0.1f, 10.0f, false);
    return t;
}

HudBox ReadBox(const JsonNode& parent, std::string_view key) {
    HudBox b;
    auto n = parent.Object(key);
    if (!n) return b;
    KnownMembers(*n, {"rect", "image"});
    b.rect = ReadRect(*n, "rect");
    b.image = ReadImage(*n, "image");
    return b;
}

HudLabel ReadLabel(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                   bool needsText) {
    HudLabel l;
    auto n = parent.Object(key);
    if (!n) return l;
    KnownMembers(*n, {"rect", "text"});
    l.rect = ReadRect(*n, "rect");
    l.text = ReadText(*n, "text", fonts, true, needsText);
    return l;
}

HudButton ReadButton(const JsonNode& parent, std::string_view key, const Fonts& fonts) {
    HudButton b;
    auto n = parent.Object(key);
    if (!n) return b;
    KnownMembers(*n, {"rect", "image", "label"});
    b.rect = ReadRect(*n, "rect");
    b.image = ReadImage(*n, "image");
    b.label = ReadText(*n, "label", fonts, true, true);
    return b;
}

HudGrid ReadGrid(const JsonNode& parent, std::string_view key) {
    HudGrid g;
    auto n = parent.Object(key);
    if (!n) return g;
    KnownMembers(*n, {"rect", "columns", "cell", "spacing", "centerVertically", "shrinkToFit"});
    g.rect = ReadRect(*n, "rect");
    g.columns = n->Int("columns", 1, 1, 64);
    g.cell = Size2(*n, "cell");
    g.spacing = Vec2(*n, "spacing", g.spacing);
    g.centerVertically = n->Bool("centerVertically", false, false);
    g.shrinkToFit = n->Bool("shrinkToFit", false, false);
    return g;
}

HudBars ReadBars(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                 bool needsPercent) {
    HudBars bars;
    auto n = parent.Object(key);
    if (!n) return bars;
    KnownMembers(*n, {"grid", "bar"});
    bars.grid = ReadGrid(*n, "grid");
    auto b = n->Object("bar");
    if (!b) return bars;
    KnownMembers(*b, {"slider", "track", "fill", "point", "point2", "percent", "percentBacking", "youTag"});
    HudBarStyle& s = bars.bar;
    s.slider = ReadRect(*b, "slider");
    if (s.slider.anchorMin != s.slider.anchorMax)
        b->ErrorAt("slider", ContentErrorKind::Inconsistent,
                   "the bar's anchors must meet: its size is its width");
    if (s.slider.size.x <= 0.0f)
        b->ErrorAt("slider", ContentErrorKind::OutOfRange, "the bar needs a width above 0");
    s.track = ReadImage(*b, "track");
    s.fill = ReadImage(*b, "fill");
    for (auto [name, size, image] : {std::tuple{"point", &s.pointSize, &s.point},
                                     std::tuple{"point2", &s.point2Size, &s.point2}}) {
        auto p = b->Object(name);
        if (!p) continue;
        KnownMembers(*p, {"size", "image"});
        *size = Size2(*p, "size");
        *image = ReadImage(*p, "image");
    }
    if (b->Has("percent") || needsPercent) s.percent = ReadLabel(*b, "percent", fonts, false);
    if (auto pb = b->Object("percentBacking", false)) {
        KnownMembers(*pb, {"rect", "image", "light", "dark"});
        HudBarStyle::Backing backing;
        backing.rect = ReadRect(*pb, "rect");
        backing.image = ReadImage(*pb, "image");
        backing.light = pb->Color("light");
        backing.dark = pb->Color("dark");
        if (!s.percent)
            pb->Error(ContentErrorKind::Inconsistent, "a percentage backing needs a percent label on the bar");
        s.percentBacking = backing;
    }
    if (b->Has("youTag")) s.youTag = ReadLabel(*b, "youTag", fonts, true);
    return bars;
}

HudNoticeStyle ReadNotice(const JsonNode& n) {
    HudNoticeStyle s;
    s.box = ReadBox(n, "box");
    s.holdSeconds = n.Float("holdSeconds", s.holdSeconds, 0.0f, 10.0f);
    s.fadeSeconds = n.Float("fadeSeconds", s.fadeSeconds, 0.05f, 10.0f);
    return s;
}

std::string ShownText(const JsonNode& n, std::string_view key) {
    const std::string text = n.String(key);
    if (n.Has(key) && text.empty())
        n.ErrorAt(key, ContentErrorKind::OutOfRange, "this text is shown to the player; write it");
    return text;
}

void ReadInGameExtras(const JsonNode& n, const Fonts& fonts, HudInGame& g) {
    if (auto b = n.Object("introBanner")) {
        KnownMembers(*b, {"box", "holdSeconds", "fadeSeconds", "title", "task", "taskText", "taskTextOne"});
        g.introBanner.notice = ReadNotice(*b);
        g.introBanner.title = ReadLabel(*b, "title", fonts, false);
        g.introBanner.task = ReadLabel(*b, "task", fonts, false);
        g.introBanner.taskText = ShownText(*b, "taskText");
        g.introBanner.taskTextOne = ShownText(*b, "taskTextOne");
        // The banner is a greeting, not a pause: it must be gone soon after the first taps.
        if (g.introBanner.notice.holdSeconds + g.introBanner.notice.fadeSeconds > 2.0f)
            b->ErrorAt("holdSeconds", ContentErrorKind::OutOfRange,
                       "the banner must be gone within 2 seconds (holdSeconds + fadeSeconds)");
    }
    if (auto m = n.Object("tutorialMiss")) {
        KnownMembers(*m, {"box", "holdSeconds", "fadeSeconds", "message"});
        g.tutorialMiss.notice = ReadNotice(*m);
        g.tutorialMiss.message = ReadLabel(*m, "message", fonts, true);
    }
    if (auto s = n.Object("soundSwitch")) {
        KnownMembers(*s, {"rect", "image", "label", "onText", "offText", "offAlpha"});
        g.soundSwitch.button.rect = ReadRect(*s, "rect");
        g.soundSwitch.button.image = ReadImage(*s, "image");
        g.soundSwitch.button.label = ReadText(*s, "label", fonts);
        g.soundSwitch.onText = ShownText(*s, "onText");
        g.soundSwitch.offText = ShownText(*s, "offText");
        g.soundSwitch.offAlpha = s->Float("offAlpha", g.soundSwitch.offAlpha, 0.0f, 1.0f, false);
    }
}

void ReadInGame(const JsonNode& n, const Fonts& fonts, HudInGame& g) {
    KnownMembers(n, {"outline", "levelLabel", "bars", "dots", "hint", "flash", "touchPlane", "introBanner",
                     "tutorialMiss", "soundSwitch"});
    ReadInGameExtras(n, fonts, g);
    g.outline = ReadBox(n, "outline");
    g.levelLabel = ReadLabel(n, "levelLabel", fonts, false);
    g.bars = ReadBars(n, "bars", fonts, false);
    if (auto d = n.Object("dots")) {
        KnownMembers(*d, {"row", "count", "ring", "innerInset", "inner"});
        g.dots.row = ReadGrid(*d, "row");
        g.dots.count = d->Int("count", g.dots.count, 1, 32);
        g.dots.ring = ReadImage(*d, "ring");
        g.dots.innerInset = d->Float("innerInset", 0.0f, 0.0f, std::nullopt, false);
        g.dots.inner = ReadImage(*d, "inner");
        if (2.0f * g.dots.innerInset >= std::min(g.dots.row.cell.x, g.dots.row.cell.y))
            d->ErrorAt("innerInset", ContentErrorKind::OutOfRange,
                       "the inset leaves nothing of the dot's inner part");
    }
    g.hint = ReadLabel(n, "hint", fonts, true);
    if (auto f = n.Object("flash")) {
        KnownMembers(*f, {"color"});
        g.flashColor = f->Color("color", g.flashColor);
    }
    if (auto tp = n.Object("touchPlane")) {
        KnownMembers(*tp, {"rect", "errorMarker", "tutorialMarkers"});
        g.touchPlane.rect = ReadRect(*tp, "rect");
        if (auto e = tp->Object("errorMarker")) {
            HudErrorMarker& m = g.touchPlane.errorMarker;
            KnownMembers(*e, {"size", "image", "messageBox", "message", "messagePadding",
                              "screenMargin", "tooCloseText", "OnLineText", "PoseOffset"});
            m.size = Size2(*e, "size");
            m.image = ReadImage(*e, "image");
            m.messageBox = ReadBox(*e, "messageBox");
            m.message = ReadText(*e, "message", fonts);
            m.messagePadding = e->Float("messagePadding", 0.0f, 0.0f, std::nullopt, false);
            m.screenMargin = e->Float("screenMargin", 0.0f, 0.0f, std::nullopt, false);
            m.tooCloseText = e->String("tooCloseText");
            m.OnLineText = e->String("OnLineText");
            m.PoseOffset = e->Float("PoseOffset", 0.0f, std::nullopt, std::nullopt, false);
            for (const char* key : {"tooCloseText", "OnLineText"})
                if (e->Has(key) && e->String(key).empty())
                    e->ErrorAt(key, ContentErrorKind::OutOfRange,
                               "this message is shown to the player; write it");
        }
        if (auto t = tp->Object("tutorialMarkers")) {
            HudTutorialMarkers& m = g.touchPlane.tutorialMarkers;
            KnownMembers(*t, {"count", "size", "ring", "innerSize", "inner"});
            m.count = t->Int("count", m.count, 0, 32);
            m.size = Size2(*t, "size");
            m.ring = ReadImage(*t, "ring");
            m.innerSize = Size2(*t, "innerSize");
            m.inner = ReadImage(*t, "inner");
        }
    }
}

void ReadResultPanel(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                     HudResultPanel& p) {
    auto n = parent.Object(key);
    if (!n) return;
    KnownMembers(*n, {"fader", "body", "title", "bars", "nextButton", "animator"});
    if (auto f = n->Object("fader")) {
        KnownMembers(*f, {"color"});
        p.faderColor = f->Color("color", p.faderColor);
    }
    p.body = ReadBox(*n, "body");
    p.title = ReadLabel(*n, "title", fonts, true);
    p.bars = ReadBars(*n, "bars", fonts, true);
    p.nextButton = ReadButton(*n, "nextButton", fonts);
    if (auto a = n->Object("animator")) {
        p.states = ReadAnimationStates(*a);
        if (!a->Has("Appear"))
            a->Error(ContentErrorKind::Missing, "the panel plays the state \"Appear\"; add it");
        for (const AnimationState& s : p.states) {
            const JsonNode stateNode(a->json()[s.name], a->file(), a->errors(), a->PathOf(s.name));
            const auto tracks =
                stateNode.IsArray() ? stateNode.Elements() : std::vector<JsonNode>{};
            for (std::size_t i = 0; i < s.tracks.size() && i < tracks.size(); ++i) {
                const std::string& target = s.tracks[i].target;
                const bool known =
                    std::any_of(std::begin(kResultPanelTargets), std::end(kResultPanelTargets),
                                [&](const char* k) { return target == k; });
                if (!known)
                    tracks[i].ErrorAt("target", ContentErrorKind::UnknownReference,
                                      "unknown target \"" + target +
                                          "\" (targets: Body, Body/Title, Body/Bars, "
                                          "Body/NextButton)");
            }
        }
    }
}

void ReadLevelPicker(const JsonNode& parent, const Fonts& fonts, HudLevelPicker& p) {
    auto n = parent.Object("levelPicker");
    if (!n) return;
    KnownMembers(*n, {"openButton", "panel", "title", "closeButton", "list", "button"});
    p.openButton = ReadButton(*n, "openButton", fonts);
    p.panel = ReadImage(*n, "panel");
    p.title = ReadLabel(*n, "title", fonts, true);
    p.closeButton = ReadButton(*n, "closeButton", fonts);
    p.list = ReadGrid(*n, "list");
    if (auto b = n->Object("button")) {
        KnownMembers(*b, {"image", "label"});
        p.buttonImage = ReadImage(*b, "image");
        p.buttonLabel = ReadText(*b, "label", fonts);
    }
}

std::shared_ptr<const Font> ReadFont(const JsonNode& fontsNode, std::string_view key,
                                     const std::string& dir, const std::string& shownDir) {
    const std::string rel = fontsNode.String(key);
    if (rel.empty()) return nullptr;
    const fs::path p(rel);
    if (p.is_absolute() || rel.find("..") != std::string::npos) {
        fontsNode.ErrorAt(key, ContentErrorKind::OutOfRange,
                          "fonts are named relative to the content directory, without \"..\"");
        return nullptr;
    }
    ContentErrors fontErrors;
    auto font = Font::Load((fs::path(dir) / p).string(), shownDir + "/" + rel, fontErrors);
    for (const ContentError& e : fontErrors.all())
        fontsNode.ErrorAt(key, e.kind, e.file + ": " + e.message);
    return font;
}

}  // namespace

HudContent ParseHudContent(const nlohmann::json& json, const std::string& dir,
                           const std::string& shownName, ContentErrors& errors) {
    HudContent c;
    c.file = shownName;
    JsonNode root(json, shownName, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "hud.json holds one JSON object");
        return c;
    }
    KnownMembers(root, {"canvas", "fonts", "inGame", "resultPanels", "levelPicker"});
    if (auto canvas = root.Object("canvas")) {
        KnownMembers(*canvas, {"referenceResolution"});
        c.referenceResolution = Size2(*canvas, "referenceResolution");
        if (c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f) {
            canvas->ErrorAt("referenceResolution", ContentErrorKind::OutOfRange,
                            "the reference resolution needs a width and a height above 0");
            c.referenceResolution = glm::vec2(1080.0f, 1920.0f);
        }
    }
    Fonts fonts;
    const std::string shownDir = fs::path(shownName).parent_path().string().empty()
                                     ? "."
                                     : fs::path(shownName).parent_path().string();
    if (auto f = root.Object("fonts")) {
        KnownMembers(*f, {"regular", "bold"});
        fonts.regular = ReadFont(*f, "regular", dir, shownDir);
        fonts.bold = ReadFont(*f, "bold", dir, shownDir);
    }
    c.regularFont = fonts.regular;
    c.boldFont = fonts.bold;
    if (auto g = root.Object("inGame")) ReadInGame(*g, fonts, c.inGame);
    if (auto r = root.Object("resultPanels")) {
        KnownMembers(*r, {"win", "lose"});
        ReadResultPanel(*r, "win", fonts, c.win);
        ReadResultPanel(*r, "lose", fonts, c.lose);
    }
    ReadLevelPicker(root, fonts, c.levelPicker);
    return c;
}

HudContent LoadHudContent(const std::string& dir, ContentErrors& errors) {
    const std::string shownDir =
        fs::path(dir).filename().string().empty() ? dir : fs::path(dir).filename().string();
    const std::string shown = shownDir + "/hud.json";
    auto json = ReadJsonFile((fs::path(dir) / "hud.json").string(), shown, errors);
    if (!json) return HudContent{};
    return ParseHudContent(*json, dir, shown, errors);
}

}  // namespace tp
