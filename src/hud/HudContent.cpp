/*
 * Reads hud.json and the optional progress.json into a HudContent, from which the HUD is built.
 * LoadHudContent reads the first file, ParseHudContent turns it into data, and the progress file
 * is added last because it uses the fonts the first one named. Most readers take a parent node and
 * a key, check the member names and return a value. Mistakes do not stop the reading: they are
 * added to a shared ContentErrors and a fallback takes the value's place, so one run can report
 * many. The returned content therefore looks complete even after errors, and the caller has to
 * look at the list.
 */
#include "hud/HudContent.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "engine/animation/AnimationContent.h"
#include "engine/content/JsonNode.h"
#include "engine/content/ShownName.h"
#include "engine/ui/Font.h"

namespace tp {

namespace {

namespace fs = std::filesystem;

// The two fonts handed down to every reader of texts. Either can be null when its file was not
// named or could not be loaded.
struct Fonts {
    std::shared_ptr<const Font> regular;
    std::shared_ptr<const Font> bold;
};

// The size is checked before the elements are indexed. Both numbers are read before either is
// tested, so a pair with two wrong entries gets both reported.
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

// [x, y], or `fallback` when absent.
glm::vec2 OptionalVec2(const JsonNode& parent, std::string_view key, glm::vec2 fallback) {
    // An absent member is fine and gives the fallback quietly; one that is there but malformed is
    // reported by AsVec2 and gives the fallback as well.
    auto m = parent.Member(key, {.required = false});
    if (!m) return fallback;
    return AsVec2(*m).value_or(fallback);
}

// A required [width, height].
glm::vec2 Size2(const JsonNode& parent, std::string_view key) {
    auto m = parent.Member(key);
    // A missing or malformed size becomes 0 by 0 once the error is noted. Zero itself is accepted
    // here, so callers that need more than that, such as the bars and the canvas, test for it
    // themselves.
    const glm::vec2 v = m ? AsVec2(*m).value_or(glm::vec2(0.0f)) : glm::vec2(0.0f);
    if (v.x < 0.0f || v.y < 0.0f) {
        parent.ErrorAt(key, ContentErrorKind::OutOfRange, "a size is never negative");
        return glm::vec2(0.0f);
    }
    return v;
}

// Members left out keep HudRect's defaults. The checks at the end only report: the rect is
// returned as read, even when an anchor is out of range.
HudRect ReadRect(const JsonNode& parent, std::string_view key) {
    HudRect r;
    auto n = parent.Object(key);
    if (!n) return r;
    n->KnownMembers({"anchor", "anchorMin", "anchorMax", "pivot", "position", "size", "scale"});
    // A shorthand for a rect tied to one point: "anchor": [0.5, 1] sets both anchors to the middle
    // of the top edge. Giving it beside anchorMin or anchorMax is an error, and the shorthand is
    // the one used.
    if (n->Has("anchor")) {
        if (n->Has("anchorMin") || n->Has("anchorMax"))
            n->ErrorAt("anchor", ContentErrorKind::Inconsistent,
                       "give either anchor or anchorMin and anchorMax");
        r.anchorMin = r.anchorMax = OptionalVec2(*n, "anchor", r.anchorMin);
    } else {
        r.anchorMin = OptionalVec2(*n, "anchorMin", r.anchorMin);
        r.anchorMax = OptionalVec2(*n, "anchorMax", r.anchorMax);
    }
    r.pivot = OptionalVec2(*n, "pivot", r.pivot);
    r.position = OptionalVec2(*n, "position", r.position);
    r.size = OptionalVec2(*n, "size", r.size);
    // The lower bound keeps a widget from being given a scale of zero or a mirrored one.
    r.scale =
        n->Float("scale", {.required = false, .min = 0.001f, .max = 1000.0f, .fallback = r.scale});
    const auto fraction = [&](glm::vec2 v, const char* name) {
        if (v.x < 0.0f || v.x > 1.0f || v.y < 0.0f || v.y > 1.0f)
            n->ErrorAt(name, ContentErrorKind::OutOfRange, "anchors and pivots are fractions 0..1");
    };
    // Names the member the file really contains, so that the error does not point at an anchorMin
    // nobody wrote.
    fraction(r.anchorMin, n->Has("anchor") ? "anchor" : "anchorMin");
    fraction(r.anchorMax, n->Has("anchor") ? "anchor" : "anchorMax");
    fraction(r.pivot, "pivot");
    // Can only fail for separate anchors, since the shorthand makes the two equal.
    if (r.anchorMin.x > r.anchorMax.x || r.anchorMin.y > r.anchorMax.y)
        n->ErrorAt("anchorMax", ContentErrorKind::Inconsistent,
                   "anchorMax must not be left of or below anchorMin");
    return r;
}

// Every member is optional, so an empty object is a valid image with the defaults.
HudImage ReadImageNode(const JsonNode& n) {
    HudImage img;
    n.KnownMembers({"color", "shape", "cornerRadius", "outlineWidth"});
    img.color = n.Color("color", {.required = false, .fallback = img.color});
    // An unknown name is reported and the image keeps its default shape. A new shape needs a
    // branch here and its name in the error's list.
    const std::string shape = n.String("shape", {.required = false, .fallback = "rectangle"});
    if (shape == "rectangle") {
        img.shape = ImageShape::Rectangle;
    } else if (shape == "rounded") {
        img.shape = ImageShape::RoundedRectangle;
    } else {
        n.ErrorAt("shape", ContentErrorKind::OutOfRange,
                  "unknown shape \"" + ShownValue(shape) + "\" (shapes: rectangle, rounded)");
    }
    img.cornerRadius = n.Float("cornerRadius", {.required = false, .min = 0.0f});
    img.outlineWidth = n.Float("outlineWidth", {.required = false, .min = 0.0f});
    return img;
}

// The object itself is required: Object reports a missing one, and a default image takes its
// place.
HudImage ReadImage(const JsonNode& parent, std::string_view key) {
    auto n = parent.Object(key);
    return n ? ReadImageNode(*n) : HudImage{};
}

// Lets one reader serve two kinds of text: those written in the file and shown as they are, and
// those whose words are set while the game runs.
struct TextOptions {
    bool needsText = false;  // shown to the player: "text" is required and not empty
};

HudText ReadText(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                 const TextOptions& options = {}) {
    HudText t;
    // Set before the node is looked up, so a text whose section is missing still has a font.
    t.font = fonts.regular;
    auto n = parent.Object(key);
    if (!n) return t;
    n->KnownMembers(
        {"text", "font", "size", "color", "align", "verticalAlign", "wrap", "lineSpacing"});
    t.text = n->String("text", {.required = options.needsText});
    // Has is asked first so that a missing text gives one error, from String, and not a second one
    // for being empty.
    if (options.needsText && n->Has("text") && t.text.empty())
        n->ErrorAt("text", ContentErrorKind::OutOfRange,
                   "this text is shown to the player; write it");
    const std::string font = n->String("font", {.required = false, .fallback = "regular"});
    if (font == "bold") {
        t.font = fonts.bold;
    } else if (font != "regular") {
        n->ErrorAt("font", ContentErrorKind::UnknownReference,
                   "unknown font \"" + ShownValue(font) + "\" (fonts: regular, bold)");
    }
    t.size = n->Float("size", {.required = false, .min = 1.0f, .max = 1000.0f, .fallback = t.size});
    t.color = n->Color("color", {.required = false, .fallback = t.color});
    // The centred choices, here and for the vertical alignment, match no branch and assign
    // nothing. They rest on HudText's defaults, so a change to those would change every text that
    // does not name an alignment.
    const std::string align = n->String("align", {.required = false, .fallback = "center"});
    if (align == "left") {
        t.align = TextAlign::Left;
    } else if (align == "right") {
        t.align = TextAlign::Right;
    } else if (align != "center") {
        n->ErrorAt("align", ContentErrorKind::OutOfRange,
                   "unknown alignment \"" + ShownValue(align) + "\" (left, center, right)");
    }
    const std::string valign =
        n->String("verticalAlign", {.required = false, .fallback = "middle"});
    if (valign == "top") {
        t.verticalAlign = TextVerticalAlign::Top;
    } else if (valign == "bottom") {
        t.verticalAlign = TextVerticalAlign::Bottom;
    } else if (valign != "middle") {
        n->ErrorAt(
            "verticalAlign", ContentErrorKind::OutOfRange,
            "unknown vertical alignment \"" + ShownValue(valign) + "\" (top, middle, bottom)");
    }
    t.wrap = n->Bool("wrap", {.required = false});
    t.lineSpacing =
        n->Float("lineSpacing", {.required = false, .min = 0.1f, .max = 10.0f, .fallback = 1.0f});
    return t;
}

// Both members are required objects, as ReadRect and ReadImage report them when they are absent.
HudBox ReadBox(const JsonNode& parent, std::string_view key) {
    HudBox b;
    auto n = parent.Object(key);
    if (!n) return b;
    n->KnownMembers({"rect", "image"});
    b.rect = ReadRect(*n, "rect");
    b.image = ReadImage(*n, "image");
    return b;
}

// Passes the options on to ReadText; whether the words must be there depends on who asks for the
// label.
HudLabel ReadLabel(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                   const TextOptions& options) {
    HudLabel l;
    auto n = parent.Object(key);
    if (!n) return l;
    n->KnownMembers({"rect", "text"});
    l.rect = ReadRect(*n, "rect");
    l.text = ReadText(*n, "text", fonts, options);
    return l;
}

// A button must have words on it. The sound switch has its two texts elsewhere, so it is read
// piece by piece in ReadInGameExtras instead.
HudButton ReadButton(const JsonNode& parent, std::string_view key, const Fonts& fonts) {
    HudButton b;
    auto n = parent.Object(key);
    if (!n) return b;
    n->KnownMembers({"rect", "image", "label"});
    b.rect = ReadRect(*n, "rect");
    b.image = ReadImage(*n, "image");
    b.label = ReadText(*n, "label", fonts, {.needsText = true});
    return b;
}

// At least one column, so that laying out the grid never divides by zero. The cell size is
// required, while the spacing may be left out.
HudGrid ReadGrid(const JsonNode& parent, std::string_view key) {
    HudGrid g;
    auto n = parent.Object(key);
    if (!n) return g;
    n->KnownMembers({"rect", "columns", "cell", "spacing", "centerVertically", "shrinkToFit"});
    g.rect = ReadRect(*n, "rect");
    g.columns = n->Int("columns", {.min = 1, .max = 64, .fallback = 1});
    g.cell = Size2(*n, "cell");
    g.spacing = OptionalVec2(*n, "spacing", g.spacing);
    g.centerVertically = n->Bool("centerVertically", {.required = false});
    g.shrinkToFit = n->Bool("shrinkToFit", {.required = false});
    return g;
}

// Result panels ask for the percentage label; the in-game bars may go without one.
struct BarsOptions {
    bool needsPercent = false;  // the bars show their share as a label
};

// Fills the style through a reference into the result, so an early return still hands back
// whatever was read up to then.
HudBars ReadBars(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                 const BarsOptions& options) {
    HudBars bars;
    auto n = parent.Object(key);
    if (!n) return bars;
    n->KnownMembers({"grid", "bar"});
    bars.grid = ReadGrid(*n, "grid");
    auto b = n->Object("bar");
    if (!b) return bars;
    b->KnownMembers(
        {"slider", "track", "fill", "point", "point2", "percent", "percentBacking", "youTag"});
    HudBarStyle& s = bars.bar;
    s.slider = ReadRect(*b, "slider");
    // Sizes are relative to the distance between the anchors. Only when the anchors meet is size.x
    // the bar's real width; with stretched anchors it would be a difference from the parent's
    // width.
    if (s.slider.anchorMin != s.slider.anchorMax)
        b->ErrorAt("slider", ContentErrorKind::Inconsistent,
                   "the bar's anchors must meet: its size is its width");
    // Size2 is not used for this rect, so a zero or negative width has to be caught here.
    if (s.slider.size.x <= 0.0f)
        b->ErrorAt("slider", ContentErrorKind::OutOfRange, "the bar needs a width above 0");
    s.track = ReadImage(*b, "track");
    s.fill = ReadImage(*b, "fill");
    // Reads both points with the same code, through pointers into s. A missing point is reported
    // and skipped, and the other one is still read.
    for (auto [name, size, image] : {std::tuple{"point", &s.pointSize, &s.point},
                                     std::tuple{"point2", &s.point2Size, &s.point2}}) {
        auto p = b->Object(name);
        if (!p) continue;
        p->KnownMembers({"size", "image"});
        *size = Size2(*p, "size");
        *image = ReadImage(*p, "image");
    }
    // When the label is needed but absent, ReadLabel is called all the same so that it reports the
    // missing member.
    if (b->Has("percent") || options.needsPercent)
        s.percent = ReadLabel(*b, "percent", fonts, {.needsText = false});
    // Has to come after the percentage label, because the check below looks at whether that was
    // read.
    if (auto pb = b->Object("percentBacking", {.required = false})) {
        pb->KnownMembers({"rect", "image", "light", "dark"});
        HudBarStyle::Backing backing;
        backing.rect = ReadRect(*pb, "rect");
        backing.image = ReadImage(*pb, "image");
        backing.light = pb->Color("light");
        backing.dark = pb->Color("dark");
        if (!s.percent)
            pb->Error(ContentErrorKind::Inconsistent,
                      "a percentage backing needs a percent label on the bar");
        s.percentBacking = backing;
    }
    // Has is tested first because ReadLabel treats its object as required. Without the tag the
    // optional stays empty and MakeBar adds none.
    if (b->Has("youTag")) s.youTag = ReadLabel(*b, "youTag", fonts, {.needsText = true});
    return bars;
}

// Takes the node itself and not a key, since the notice's members lie beside those of the section
// that holds it. It does not check member names: the caller's KnownMembers has to list box,
// holdSeconds and fadeSeconds.
HudNoticeStyle ReadNotice(const JsonNode& n) {
    HudNoticeStyle s;
    s.box = ReadBox(n, "box");
    s.holdSeconds = n.Float("holdSeconds", {.min = 0.0f, .max = 10.0f, .fallback = s.holdSeconds});
    // The lower bound keeps the fade time above zero.
    s.fadeSeconds = n.Float("fadeSeconds", {.min = 0.05f, .max = 10.0f, .fallback = s.fadeSeconds});
    return s;
}

// For texts kept as plain strings and not as part of a label. A missing one is reported by String,
// an empty one here, so neither gets two errors.
std::string ShownText(const JsonNode& n, std::string_view key) {
    const std::string text = n.String(key);
    if (n.Has(key) && text.empty())
        n.ErrorAt(key, ContentErrorKind::OutOfRange, "this text is shown to the player; write it");
    return text;
}

// Reads sections of the same object as ReadInGame and leaves the check of member names to it. A
// new section read here has to be added to the list there, or it is reported as unknown.
void ReadInGameExtras(const JsonNode& n, const Fonts& fonts, HudInGame& g) {
    if (auto b = n.Object("introBanner")) {
        b->KnownMembers(
            {"box", "holdSeconds", "fadeSeconds", "title", "task", "taskText", "taskTextOne"});
        // Each time has its own range, but the sum is limited as well: 1.5 and 0.5 seconds pass,
        // 1.5 and 0.6 are reported.
        g.introBanner.notice = ReadNotice(*b);
        // The words may be absent from the label because taskText and taskTextOne, read below,
        // carry the task line's wording.
        g.introBanner.title = ReadLabel(*b, "title", fonts, {.needsText = false});
        g.introBanner.task = ReadLabel(*b, "task", fonts, {.needsText = false});
        g.introBanner.taskText = ShownText(*b, "taskText");
        g.introBanner.taskTextOne = ShownText(*b, "taskTextOne");
        // The banner is a greeting, not a pause: it must be gone soon after the first taps.
        if (g.introBanner.notice.holdSeconds + g.introBanner.notice.fadeSeconds > 2.0f)
            b->ErrorAt("holdSeconds", ContentErrorKind::OutOfRange,
                       "the banner must be gone within 2 seconds (holdSeconds + fadeSeconds)");
    }
    if (auto m = n.Object("tutorialMiss")) {
        m->KnownMembers({"box", "holdSeconds", "fadeSeconds", "message"});
        g.tutorialMiss.notice = ReadNotice(*m);
        g.tutorialMiss.message = ReadLabel(*m, "message", fonts, {.needsText = true});
    }
    if (auto c = n.Object("coach", {.required = false})) {
        c->KnownMembers({"box", "holdSeconds", "fadeSeconds", "caption", "captions", "skipButton"});
        // The coach counts as present as soon as its section exists, even if parts of it are then
        // reported as wrong. MakeInGameExtras makes its widgets on that ground.
        HudCoach& coach = g.coach.emplace();
        coach.caption = ReadNotice(*c);
        coach.captionText = ReadLabel(*c, "caption", fonts, {.needsText = false});
        {
            for (const JsonNode& e : c->Array("captions")) {
                // An entry that is not a text, or is empty, is reported and left out, so the list
                // can end up shorter than the array in the file.
                std::optional<std::string> text = e.AsString();
                if (!text || text->empty())
                    e.Error(ContentErrorKind::WrongType,
                            "a caption is a text shown to the player; write it");
                else
                    coach.captions.push_back(std::move(*text));
            }
        }
        coach.skipButton = ReadButton(*c, "skipButton", fonts);
    }
    if (auto s = n.Object("soundSwitch")) {
        s->KnownMembers({"rect", "image", "label", "onText", "offText", "offAlpha"});
        g.soundSwitch.button.rect = ReadRect(*s, "rect");
        g.soundSwitch.button.image = ReadImage(*s, "image");
        // No words are required here, because the switch shows onText or offText, which are.
        g.soundSwitch.button.label = ReadText(*s, "label", fonts);
        g.soundSwitch.onText = ShownText(*s, "onText");
        g.soundSwitch.offText = ShownText(*s, "offText");
        g.soundSwitch.offAlpha = s->Float(
            "offAlpha",
            {.required = false, .min = 0.0f, .max = 1.0f, .fallback = g.soundSwitch.offAlpha});
    }
}

// Fills the caller's struct in place. The name check covers the sections read by ReadInGameExtras
// too, as both functions work on the same node.
void ReadInGame(const JsonNode& n, const Fonts& fonts, HudInGame& g) {
    n.KnownMembers({"outline", "levelLabel", "bars", "dots", "hint", "flash", "touchPlane",
                    "introBanner", "tutorialMiss", "soundSwitch", "hintFadeSeconds", "coach"});
    ReadInGameExtras(n, fonts, g);
    g.outline = ReadBox(n, "outline");
    g.levelLabel = ReadLabel(n, "levelLabel", fonts, {.needsText = false});
    g.bars = ReadBars(n, "bars", fonts, {.needsPercent = false});
    if (auto d = n.Object("dots")) {
        d->KnownMembers({"row", "count", "ring", "innerInset", "inner"});
        g.dots.row = ReadGrid(*d, "row");
        // The number of dots built at start-up, and so the most that a level can show.
        g.dots.count = d->Int("count", {.min = 1, .max = 32, .fallback = g.dots.count});
        g.dots.ring = ReadImage(*d, "ring");
        g.dots.innerInset = d->Float("innerInset", {.required = false, .min = 0.0f});
        g.dots.inner = ReadImage(*d, "inner");
        // Compares against the cell, so the row must be read first. Twice the inset has to be
        // smaller than the cell's shorter side: with cells of 40 an inset of 19 leaves 2, and 20
        // is reported.
        if (2.0f * g.dots.innerInset >= std::min(g.dots.row.cell.x, g.dots.row.cell.y))
            d->ErrorAt("innerInset", ContentErrorKind::OutOfRange,
                       "the inset leaves nothing of the dot's inner part");
    }
    g.hint = ReadLabel(n, "hint", fonts, {.needsText = true});
    g.hintFadeSeconds =
        n.Float("hintFadeSeconds",
                {.required = false, .min = 0.0f, .max = 10.0f, .fallback = g.hintFadeSeconds});
    if (auto f = n.Object("flash")) {
        f->KnownMembers({"color"});
        g.flashColor = f->Color("color", {.fallback = g.flashColor});
    }
    if (auto tp = n.Object("touchPlane")) {
        tp->KnownMembers({"rect", "errorMarker", "tutorialMarkers", "lossHint", "coachMarks"});
        if (auto k = tp->Object("coachMarks", {.required = false})) {
            k->KnownMembers({"count", "size", "image"});
            HudCoachMarks& m = g.touchPlane.coachMarks;
            // Zero is allowed and means that no mark is built.
            m.count = k->Int("count", {.min = 0, .max = 32});
            m.size = Size2(*k, "size");
            m.image = ReadImage(*k, "image");
        }
        g.touchPlane.rect = ReadRect(*tp, "rect");
        if (auto e = tp->Object("errorMarker")) {
            HudErrorMarker& m = g.touchPlane.errorMarker;
            e->KnownMembers({"size", "image", "messageBox", "message", "messagePadding",
                             "screenMargin", "tooCloseText", "OnLineText", "PoseOffset"});
            m.size = Size2(*e, "size");
            m.image = ReadImage(*e, "image");
            m.messageBox = ReadBox(*e, "messageBox");
            // The words come from tooCloseText or OnLineText, so the text in this style need not
            // be given.
            m.message = ReadText(*e, "message", fonts);
            m.messagePadding = e->Float("messagePadding", {.required = false, .min = 0.0f});
            m.screenMargin = e->Float("screenMargin", {.required = false, .min = 0.0f});
            m.tooCloseText = e->String("tooCloseText");
            m.OnLineText = e->String("OnLineText");
            // Has no range, so an offset in either direction is accepted.
            m.PoseOffset = e->Float("PoseOffset", {.required = false});
            // Both messages get the same test. A missing one was already reported where it was
            // read, so only those present are looked at.
            for (const char* key : {"tooCloseText", "OnLineText"})
                if (e->Has(key) && e->String(key).empty())
                    e->ErrorAt(key, ContentErrorKind::OutOfRange,
                               "this message is shown to the player; write it");
        }
        if (auto t = tp->Object("tutorialMarkers")) {
            HudTutorialMarkers& m = g.touchPlane.tutorialMarkers;
            t->KnownMembers({"count", "size", "ring", "innerSize", "inner"});
            m.count = t->Int("count", {.min = 0, .max = 32, .fallback = m.count});
            m.size = Size2(*t, "size");
            m.ring = ReadImage(*t, "ring");
            m.innerSize = Size2(*t, "innerSize");
            m.inner = ReadImage(*t, "inner");
        }
        if (auto h = tp->Object("lossHint", {.required = false})) {
            h->KnownMembers({"size", "image", "label"});
            // Created once the section exists, which is what makes MakeTouchPlane build the hint
            // and set hud.lossHint.
            HudLossHint& m = g.touchPlane.lossHint.emplace();
            m.size = Size2(*h, "size");
            m.image = ReadImage(*h, "image");
            m.label = ReadLabel(*h, "label", fonts, {.needsText = true});
        }
    }
}

// Used for the win panel and the loss panel. When the section is missing, p keeps its defaults and
// the error is already noted.
void ReadResultPanel(const JsonNode& parent, std::string_view key, const Fonts& fonts,
                     HudResultPanel& p) {
    auto n = parent.Object(key);
    if (!n) return;
    n->KnownMembers({"fader", "body", "title", "narrowTitle", "narrowMargin", "winner",
                     "shareLabel", "bars", "nextButton", "skipButton", "animator"});
    if (auto f = n->Object("fader")) {
        f->KnownMembers({"color"});
        p.faderColor = f->Color("color", {.fallback = p.faderColor});
    }
    p.body = ReadBox(*n, "body");
    p.title = ReadLabel(*n, "title", fonts, {.needsText = true});
    p.words.narrowTitle = n->String("narrowTitle", {.required = false});
    p.words.narrowMargin =
        n->Float("narrowMargin", {.required = false, .min = 0.0f, .max = 100.0f, .fallback = 0.0f});
    // The winner line, share label and skip control are optional. They are read only when present,
    // so an absent one leaves its optional empty and MakeResultPanel builds no widget for it.
    if (n->Has("winner")) p.words.winner = ReadLabel(*n, "winner", fonts, {.needsText = true});
    if (n->Has("shareLabel"))
        p.words.shareLabel = ReadLabel(*n, "shareLabel", fonts, {.needsText = true});
    // Here the percentage is required, unlike in the in-game bars, because a result panel has to
    // show each share.
    p.bars = ReadBars(*n, "bars", fonts, {.needsPercent = true});
    p.nextButton = ReadButton(*n, "nextButton", fonts);
    if (n->Has("skipButton")) p.skipButton = ReadButton(*n, "skipButton", fonts);
    if (auto a = n->Object("animator")) {
        // Appear must be among the states, since the panel plays it by that name; a missing one is
        // reported here and not left to show up when a level ends.
        p.states = ReadAnimationStates(*a);
        if (!a->Has("Appear"))
            a->ErrorAt("Appear", ContentErrorKind::Missing,
                       "the panel plays the state \"Appear\"; add it");
        for (const AnimationState& s : p.states) {
            // Goes back to the state's raw JSON so that an error can point at the exact track.
            // This counts on each state's name being a member of the same object.
            const JsonNode stateNode(a->json()[s.name], a->file(), a->errors(), a->PathOf(s.name));
            // A state that is not an array gives an empty list, so the loop below has nothing to
            // check.
            const auto tracks =
                stateNode.IsArray() ? stateNode.Elements() : std::vector<JsonNode>{};
            // Stops at the shorter of the parsed and the written tracks, so neither is indexed
            // past its end.
            for (std::size_t i = 0; i < s.tracks.size() && i < tracks.size(); ++i) {
                const std::string& target = s.tracks[i].target;
                // Targets are paths of node names that MakeResultPanel gives its widgets. A new
                // animated node has to be added to kResultPanelTargets and to the text of the
                // error below as well.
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

// Looks up its own section from the root, so a file without a level picker is reported even if its
// open control is never shown.
void ReadLevelPicker(const JsonNode& parent, const Fonts& fonts, HudLevelPicker& p) {
    auto n = parent.Object("levelPicker");
    if (!n) return;
    n->KnownMembers({"openButton", "panel", "title", "closeButton", "list", "button"});
    p.openButton = ReadButton(*n, "openButton", fonts);
    p.panel = ReadImage(*n, "panel");
    p.title = ReadLabel(*n, "title", fonts, {.needsText = true});
    p.closeButton = ReadButton(*n, "closeButton", fonts);
    p.list = ReadGrid(*n, "list");
    // The pattern for one level's button, from which MakeLevelPicker makes a template. It takes no
    // rect, as the grid places the buttons, and no words, as those depend on the level.
    if (auto b = n->Object("button")) {
        b->KnownMembers({"image", "label"});
        p.buttonImage = ReadImage(*b, "image");
        p.buttonLabel = ReadText(*b, "label", fonts);
    }
}

// Marks progress as present before reading any section, and the map separately through hasMap.
// BuildHud tests the first for the stars row and the second for the map.
void ReadProgress(const JsonNode& root, const Fonts& fonts, HudProgress& p) {
    p.present = true;
    const JsonNode* n = &root;
    n->KnownMembers({"comment", "stars", "map"});
    if (auto m = n->Object("map", {.required = false})) {
        // One list for the whole map section. A member read below but not named here would be
        // reported as unknown whenever a file uses it.
        m->KnownMembers(
            {"openButton",     "panel",        "topBar",        "title",          "total",
             "closeButton",    "viewport",     "chapterHeight", "chapterGap",     "chapterTitle",
             "chapterTotal",   "columns",      "cell",          "spacing",        "cellImage",
             "number",         "stars",        "starGlyph",     "emptyStarGlyph", "totalText",
             "streakText",     "reachedColor", "currentColor",  "lockedColor",    "bottomBar",
             "continueButton", "dailyButton",  "streak",        "chapterSize",    "dragSlop"});
        HudLevelMap& map = p.map;
        p.hasMap = true;
        map.openButton = ReadButton(*m, "openButton", fonts);
        map.panel = ReadImage(*m, "panel");
        map.topBar = ReadBox(*m, "topBar");
        map.title = ReadLabel(*m, "title", fonts, {.needsText = true});
        // Labels read with empty options may come without words: the totals, the level number, the
        // stars and the streak are filled in by code.
        map.total = ReadLabel(*m, "total", fonts, {});
        map.closeButton = ReadButton(*m, "closeButton", fonts);
        map.viewport = ReadRect(*m, "viewport");
        // Heights are in the same units as the cells. MakeLevelMap adds the chapter height before
        // a chapter's cells and the gap after them.
        map.chapterHeight = m->Float("chapterHeight", {.min = 0.0f, .max = 10000.0f});
        map.chapterGap = m->Float("chapterGap", {.min = 0.0f, .max = 10000.0f});
        map.chapterTitle = ReadLabel(*m, "chapterTitle", fonts, {.needsText = true});
        map.chapterTotal = ReadLabel(*m, "chapterTotal", fonts, {});
        // Between 1 and 20, with 5 as the fallback after an error. MakeLevelMap divides by it.
        map.columns = m->Int("columns", {.min = 1, .max = 20, .fallback = 5});
        map.cell = Size2(*m, "cell");
        map.spacing = OptionalVec2(*m, "spacing", map.spacing);
        map.cellImage = ReadImage(*m, "cellImage");
        map.number = ReadLabel(*m, "number", fonts, {});
        map.stars = ReadLabel(*m, "stars", fonts, {});
        // Glyphs and patterns are plain strings that must be there; an empty one is accepted
        // without an error.
        map.starGlyph = m->String("starGlyph");
        map.emptyStarGlyph = m->String("emptyStarGlyph");
        map.totalText = m->String("totalText");
        map.streakText = m->String("streakText");
        map.reachedColor =
            m->Color("reachedColor", {.required = false, .fallback = map.reachedColor});
        map.currentColor =
            m->Color("currentColor", {.required = false, .fallback = map.currentColor});
        map.lockedColor = m->Color("lockedColor", {.required = false, .fallback = map.lockedColor});
        map.bottomBar = ReadBox(*m, "bottomBar");
        map.continueButton = ReadButton(*m, "continueButton", fonts);
        map.dailyButton = ReadButton(*m, "dailyButton", fonts);
        map.streak = ReadLabel(*m, "streak", fonts, {});
        // How many levels share one heading. With the fallback of 20, levels 1 to 20 form the
        // first chapter and 21 to 40 the second.
        map.chapterSize =
            m->Int("chapterSize", {.required = false, .min = 1, .max = 1000, .fallback = 20});
        map.dragSlop = m->Float(
            "dragSlop", {.required = false, .min = 0.0f, .max = 1000.0f, .fallback = 24.0f});
    }
    // Independent of the map, so either section may be left out without an error.
    if (auto s = n->Object("stars", {.required = false})) {
        s->KnownMembers({"row", "star", "spacing", "earnedColor", "emptyColor", "best", "news",
                         "newBestText", "newStarText"});
        HudStars& st = p.stars;
        st.row = ReadRect(*s, "row");
        st.star = ReadText(*s, "star", fonts, {.needsText = true});
        // The distance from one star to the next, and also the width of each star's box in
        // MakeStarsRow.
        st.spacing = s->Float("spacing", {.min = 0.0f, .max = 10000.0f});
        st.earnedColor = s->Color("earnedColor", {.required = false, .fallback = st.earnedColor});
        st.emptyColor = s->Color("emptyColor", {.required = false, .fallback = st.emptyColor});
        st.best = ReadLabel(*s, "best", fonts, {.needsText = true});
        st.news = ReadLabel(*s, "news", fonts, {.needsText = false});
        st.newBestText = s->String("newBestText");
        st.newStarText = s->String("newStarText");
    }
}

// Returns null when there is no usable name. That null then goes into each text that asked for the
// font, so errors must be looked at before the HUD is drawn.
std::shared_ptr<const Font> ReadFont(const JsonNode& fontsNode, std::string_view key,
                                     const std::string& dir) {
    const std::string rel = fontsNode.String(key);
    if (rel.empty()) return nullptr;
    const fs::path p(rel);
    // Keeps fonts inside the content directory. The test looks for two dots anywhere in the name,
    // so a file called "a..b.ttf" is refused as well.
    if (p.is_absolute() || rel.find("..") != std::string::npos) {
        fontsNode.ErrorAt(key, ContentErrorKind::OutOfRange,
                          "fonts are named relative to the content directory, without \"..\"");
        return nullptr;
    }
    // The loader reports into a list of its own. Each error is then moved to the member of
    // hud.json that named the font, with the font file's name put before the message, so that the
    // reader sees both places.
    ContentErrors fontErrors;
    auto font = Font::Load((fs::path(dir) / p).string(), ShownContentFile(dir, rel), fontErrors);
    for (const ContentError& e : fontErrors.all())
        fontsNode.ErrorAt(key, e.kind, e.file + ": " + e.message);
    return font;
}

}  // namespace

// Works on JSON that is already in memory; dir is used only to find the fonts. The fonts have to
// be read before the in-game and result sections, because each text takes its font pointer while
// it is being read.
HudContent ParseHudContent(const nlohmann::json& json, const std::string& dir,
                           const std::string& shownName, ContentErrors& errors) {
    HudContent c;
    c.file = shownName;
    JsonNode root(json, shownName, errors);
    // With anything but an object there is nothing to look members up in, so this is the one
    // mistake that ends the reading early.
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "hud.json holds one JSON object");
        return c;
    }
    root.KnownMembers({"comment", "canvas", "fonts", "inGame", "resultPanels", "levelPicker"});
    if (auto canvas = root.Object("canvas")) {
        canvas->KnownMembers({"referenceResolution", "column"});
        c.referenceResolution = Size2(*canvas, "referenceResolution");
        // Also catches the 0 by 0 that Size2 returns for a bad value. A usable resolution is put
        // in its place, so code that scales by it does not divide by zero.
        if (c.referenceResolution.x <= 0.0f || c.referenceResolution.y <= 0.0f) {
            canvas->ErrorAt("referenceResolution", ContentErrorKind::OutOfRange,
                            "the reference resolution needs a width and a height above 0");
            c.referenceResolution = glm::vec2(1080.0f, 1920.0f);
        }
        // The landscape column is optional. Without it no column places are recorded and
        // SetHudScreenSize has no widgets to move.
        if (auto column = canvas->Object("column", {.required = false})) {
            column->KnownMembers(
                {"comment", "resolution", "minAspect", "resultBody", "resultBars"});
            c.columnResolution = Size2(*column, "resolution");
            if (c.columnResolution.x <= 0.0f || c.columnResolution.y <= 0.0f) {
                column->ErrorAt("resolution", ContentErrorKind::OutOfRange,
                                "the column needs a width and a height above 0");
                // Resets both sides, so that a half valid size such as [900, 0] is not kept.
                c.columnResolution = glm::vec2(0.0f);
            }
            c.columnMinAspect = column->Float("minAspect", {.min = 1.0f, .max = 10.0f});
            // Both result panels take the same places in the column.
            for (const auto& [key, widget] :
                 {std::pair{"resultBody", "Body"}, std::pair{"resultBars", "Body/Bars"}}) {
                if (!column->Has(key)) continue;
                // Read once and stored for both panels: "resultBody" becomes "WinPanel/Body" and
                // "LosePanel/Body". BuildHud follows these paths by node name, so they must match
                // the names given there.
                const HudRect rect = ReadRect(*column, key);
                for (const char* panel : {"WinPanel/", "LosePanel/"})
                    c.columnRects.push_back({std::string(panel) + widget, rect});
            }
        }
    }
    Fonts fonts;
    if (auto f = root.Object("fonts")) {
        f->KnownMembers({"regular", "bold"});
        fonts.regular = ReadFont(*f, "regular", dir);
        fonts.bold = ReadFont(*f, "bold", dir);
    }
    // Kept in the content as well, because ParseProgressContent runs later on another file and
    // takes its fonts from here.
    c.regularFont = fonts.regular;
    c.boldFont = fonts.bold;
    if (auto g = root.Object("inGame")) ReadInGame(*g, fonts, c.inGame);
    for (int i = 0; i < kPlayerColorCount; ++i) {
        // "RED" reads "Red" unless the file names it.
        std::string name(PlayerColorName(static_cast<PlayerColor>(i)));
        // Starts at 1 to leave the first letter as it is. The cast to unsigned char is needed
        // because std::tolower is undefined for negative values other than EOF.
        for (std::size_t k = 1; k < name.size(); ++k)
            name[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[k])));
        // Every colour gets a name before the file's own names are read, so the file may name just
        // some of them.
        c.colorNames[static_cast<std::size_t>(i)] = std::move(name);
    }
    if (auto r = root.Object("resultPanels")) {
        r->KnownMembers({"win", "lose", "colorNames"});
        ReadResultPanel(*r, "win", fonts, c.win);
        ReadResultPanel(*r, "lose", fonts, c.lose);
        if (auto names = r->Object("colorNames", {.required = false})) {
            // A key that is no colour, or a name that is empty or not a text, is reported, and the
            // built-in name stays in place.
            for (const auto& [key, node] : names->Members()) {
                const std::optional<PlayerColor> color = PlayerColorFromName(key);
                const std::optional<std::string> name = node.AsString();
                if (!color)
                    names->ErrorAt(key, ContentErrorKind::UnknownReference,
                                   "\"" + ShownValue(key) + "\" is not a colour");
                else if (!name || name->empty())
                    names->ErrorAt(key, ContentErrorKind::WrongType,
                                   "a colour's name is a text that is not empty");
                else
                    c.colorNames[static_cast<std::size_t>(*color)] = *name;
            }
        }
    }
    ReadLevelPicker(root, fonts, c.levelPicker);
    return c;
}

// When hud.json cannot be read the result is a default HudContent, and progress.json is not
// opened, as there would be no fonts to read it with.
HudContent LoadHudContent(const std::string& dir, ContentErrors& errors) {
    const std::string shown = ShownContentFile(dir, "hud.json");
    auto json = ReadJsonFile((fs::path(dir) / "hud.json").string(), shown, errors);
    if (!json) return HudContent{};
    HudContent c = ParseHudContent(*json, dir, shown, errors);
    ReadProgressFile(dir, c, errors);
    return c;
}

// The file is optional: without it the function returns with no error and hud.progress is left as
// it was. The error_code overload does not throw, and a path that cannot be examined counts as
// absent.
void ReadProgressFile(const std::string& dir, HudContent& hud, ContentErrors& errors) {
    const fs::path path = fs::path(dir) / "progress.json";
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    const std::string shown = ShownContentFile(dir, "progress.json");
    auto json = ReadJsonFile(path.string(), shown, errors);
    if (!json) return;
    ParseProgressContent(*json, shown, hud, errors);
}

// Needs a HudContent that ParseHudContent has already filled, since the fonts come from it.
// Changes nothing in hud but its progress part.
void ParseProgressContent(const nlohmann::json& json, const std::string& shownName, HudContent& hud,
                          ContentErrors& errors) {
    JsonNode root(json, shownName, errors);
    if (!root.IsObject()) {
        root.Error(ContentErrorKind::WrongType, "progress.json holds one JSON object");
        return;
    }
    Fonts fonts;
    fonts.regular = hud.regularFont;
    fonts.bold = hud.boldFont;
    ReadProgress(root, fonts, hud.progress);
}

}  // namespace tp
