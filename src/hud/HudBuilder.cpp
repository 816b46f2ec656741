/*
 * Turns a parsed HudContent into a tree of live scene objects and hands back a Hud full of
 * pointers into it. BuildHud makes the canvas and the input first, because later pieces are given
 * pointers to them, then adds the children from back to front, so the order of its calls is also
 * the drawing order. Small helpers make one node with its components and return a reference; the
 * larger ones store those references in the fields of panel components or in the Hud. Node names
 * matter, since animation tracks and column places find their widgets by them. SetHudScreenSize
 * ends the build and can be called again whenever the screen changes.
 */
#include "hud/HudBuilder.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/Animator.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeepOnScreen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiInput.h"
#include "hud/DebugLevelPanel.h"
#include "hud/Dotindicator.h"
#include "hud/HudNotice.h"
#include "hud/InGamePanel.h"
#include "hud/LevelDebugButton.h"
#include "hud/LevelIntroBanner.h"
#include "hud/LevelMap.h"
#include "hud/ProgressSlider.h"
#include "hud/ResultWording.h"
#include "hud/SliderObject.h"
#include "hud/SoundSwitch.h"
#include "hud/StarsRow.h"
#include "hud/TouchIndicator.h"
#include "hud/TouchIndicatorPlane.h"
#include "hud/TutorialTouchIndicator.h"
#include "hud/UiManager.h"
#include "hud/WinPanel.h"
#include "hud/WrongTouchIndicator.h"
#include "platform/locale/DecimalSeparator.h"

namespace tp {

namespace {

// With the anchors on the parent's opposite corners the size is a difference from the parent's, so
// an inset of (4, 4) gives (-8, -8): 4 less on each side when the pivot is in the middle.
HudRect Stretch(glm::vec2 inset = glm::vec2(0.0f)) {
    HudRect r;
    r.anchorMin = glm::vec2(0.0f);
    r.anchorMax = glm::vec2(1.0f);
    r.size = -2.0f * inset;
    return r;
}

// Sets the size and nothing else. The placing comes from HudRect's defaults, so a change to those
// moves the markers and the bars' second point too.
HudRect Centered(glm::vec2 size) {
    HudRect r;
    r.size = size;
    return r;
}

// The one place where HUD nodes get their RectTransform. Callers such as MakeTouchPlane
// dereference GetComponent<RectTransform>() without a null check and rely on that.
GameObject& Node(Engine& engine, std::string name, Transform* parent, const HudRect& r) {
    GameObject& o = engine.CreateGameObject(std::move(name), parent);
    auto& rt = o.AddComponent<RectTransform>();
    rt.anchorMin = r.anchorMin;
    rt.anchorMax = r.anchorMax;
    rt.pivot = r.pivot;
    rt.anchoredPosition = r.position;
    rt.sizeDelta = r.size;
    // Depth keeps a scale of 1, as the content's scale is a single number meant for the plane of
    // the screen.
    o.transform().localScale = glm::vec3(r.scale, r.scale, 1.0f);
    return o;
}

// Presses pass through an image unless the caller asks otherwise. The fader, the picker's and
// map's backgrounds and the map's two bars pass true, because what lies under them must not be
// pressed through them.
Image& AddImage(GameObject& o, const HudImage& d, bool raycastTarget = false) {
    auto& img = o.AddComponent<Image>();
    img.color = d.color;
    img.shape = d.shape;
    img.cornerRadius = d.cornerRadius;
    img.outlineWidth = d.outlineWidth;
    img.raycastTarget = raycastTarget;
    return img;
}

Text& AddText(GameObject& o, const HudText& d) {
    auto& t = o.AddComponent<Text>();
    t.text = d.text;
    t.font = d.font;
    t.fontSize = d.size;
    t.color = d.color;
    t.align = d.align;
    t.verticalAlign = d.verticalAlign;
    t.wrap = d.wrap;
    t.lineSpacing = d.lineSpacing;
    return t;
}

Text& Label(Engine& e, std::string name, Transform* parent, const HudLabel& d) {
    return AddText(Node(e, std::move(name), parent, d.rect), d.text);
}

// Leaves onClick empty: the caller, or the component that is given the button, adds the listeners.
// The label stretches over the whole button and is its only child on return, which
// MakeInGameExtras counts on.
Button& MakeButton(Engine& e, std::string name, Transform* parent, const HudButton& d) {
    GameObject& o = Node(e, std::move(name), parent, d.rect);
    AddImage(o, d.image);
    auto& b = o.AddComponent<Button>();
    AddText(Node(e, "Label", &o.transform(), Stretch()), d.label);
    return b;
}

// Whether inactive children are skipped is the caller's choice and not the content's. Bars and
// dots pass true, as they start inactive and are switched on as a level needs them; the picker's
// list passes false.
GridLayout& AddGrid(GameObject& o, const HudGrid& g, bool skipInactive) {
    auto& grid = o.AddComponent<GridLayout>();
    grid.columns = g.columns;
    grid.cellSize = g.cell;
    grid.spacing = g.spacing;
    grid.centerVertically = g.centerVertically;
    grid.shrinkToFit = g.shrinkToFit;
    grid.skipInactive = skipInactive;
    return grid;
}

// The bar's own rect stays at the defaults because the grid it is put in gives it its place. Track
// and fill use the same rect, so the fill lies exactly over the track, and both points hang under
// the fill.
SliderObject& MakeBar(Engine& e, std::string name, Transform* parent, const HudBarStyle& s,
                      const std::string& separator, bool first) {
    GameObject& bar = Node(e, std::move(name), parent, HudRect{});
    auto& so = bar.AddComponent<SliderObject>();
    AddImage(Node(e, "Track", &bar.transform(), s.slider), s.track);
    GameObject& fill = Node(e, "Fill", &bar.transform(), s.slider);
    so.slider = &AddImage(fill, s.fill);
    so.slider->fillMethod = ImageFill::Horizontal;
    // Starts empty, so a bar that is switched on before its first value shows no share left over
    // from the set-up.
    so.slider->fillAmount = 0.0f;
    HudRect left;
    // Both anchors sit at the middle of the fill's left edge, so the point's offset is counted
    // from the left end of the bar.
    left.anchorMin = left.anchorMax = glm::vec2(0.0f, 0.5f);
    left.size = s.pointSize;
    so.point = &AddImage(Node(e, "Point", &fill.transform(), left), s.point);
    so.point2 = &AddImage(Node(e, "Point2", &fill.transform(), Centered(s.point2Size)), s.point2);
    // Made before the percentage label so that the label, a later sibling, is drawn on top.
    // Without a backing in the content the three fields keep the values SliderObject gives them.
    if (s.percentBacking) {
        GameObject& backing = Node(e, "PercentBacking", &bar.transform(), s.percentBacking->rect);
        so.procentBacking = &AddImage(backing, s.percentBacking->image);
        so.backingLight = s.percentBacking->light;
        so.backingDark = s.percentBacking->dark;
    }
    // ReadBars makes the label compulsory for result panels but not for the in-game bars, so
    // procentText may stay unset and the code that uses it has to allow for that.
    if (s.percent) so.procentText = &Label(e, "Percent", &bar.transform(), *s.percent);
    // The first bar is always the player's.
    if (first && s.youTag) Label(e, "YouTag", &bar.transform(), *s.youTag);
    so.decimalSeparator = separator;
    return so;
}

// Makes a bar for each player colour up front and hides it, so a level only has to switch on the
// ones it uses. The index in sliders is the order of creation, and only index 0 can carry the tag.
ProgressSlider& MakeBars(Engine& e, std::string name, Transform* parent, const HudBars& d,
                         const std::string& separator) {
    GameObject& o = Node(e, std::move(name), parent, d.grid.rect);
    AddGrid(o, d.grid, true);
    auto& ps = o.AddComponent<ProgressSlider>();
    for (int i = 0; i < kPlayerColorCount; ++i) {
        SliderObject& bar =
            MakeBar(e, "Bar" + std::to_string(i), &o.transform(), d.bar, separator, i == 0);
        bar.gameObject().SetActive(false);
        ps.sliders.push_back(&bar);
    }
    return ps;
}

// Builds the win panel and the loss panel alike; the differences come from the content's optional
// parts and the two callbacks. The names Body, Title, Bars and NextButton are the paths that
// animation tracks and BuildHud's column places look up, so renaming a node here breaks both.
WinPanel& MakeResultPanel(Engine& e, std::string name, Transform* parent, const HudResultPanel& d,
                          const HudContent& content, const std::string& separator,
                          std::function<void()> onContinue, std::function<void()> onSkip,
                          Hud& hud) {
    GameObject& root = Node(e, std::move(name), parent, Stretch());
    auto& panel = root.AddComponent<WinPanel>();
    auto& anim = root.AddComponent<Animator>();
    anim.states = d.states;
    anim.ReserveForStates();
    panel.anim = &anim;

    GameObject& fader = Node(e, "Fader", &root.transform(), Stretch());
    // Takes presses, so that nothing behind an open result panel reacts to them.
    panel.Fader = &AddImage(fader, HudImage{d.faderColor, ImageShape::Rectangle, 0.0f, 0.0f}, true);
    // Only the opacity is cleared. The content's red, green and blue stay in the image, ready to
    // be faded in.
    panel.Fader->color.a = 0.0f;

    GameObject& body = Node(e, "Body", &root.transform(), d.body.rect);
    AddImage(body, d.body.image);
    // Body, title, bars and next button each get a CanvasGroup. These are the same four nodes an
    // animation track may name as its target, so each can be faded as a whole with its children.
    body.AddComponent<CanvasGroup>();
    panel.winPanel = &body.transform();

    Text& title = Label(e, "Title", &body.transform(), d.title);
    title.gameObject().AddComponent<CanvasGroup>();
    auto& words = root.AddComponent<ResultWording>();
    // The wording component is given both titles: the text the label starts with as clearTitle,
    // and the one for a narrow result, together with the margin that goes with it.
    words.title = &title;
    words.clearTitle = d.title.text.text;
    words.narrowTitle = d.words.narrowTitle;
    words.narrowMargin = d.words.narrowMargin;
    words.colorNames = content.colorNames;
    // An optional part. When the content has no winner line, neither the label nor its text is set
    // and ResultWording keeps its own defaults.
    if (d.words.winner) {
        words.winner = &Label(e, "Winner", &body.transform(), *d.words.winner);
        words.winnerText = d.words.winner->text.text;
    }
    if (d.words.shareLabel) Label(e, "ShareLabel", &body.transform(), *d.words.shareLabel);
    panel.words = &words;
    ProgressSlider& bars = MakeBars(e, "Bars", &body.transform(), d.bars, separator);
    bars.gameObject().AddComponent<CanvasGroup>();
    panel.winProgressSlider = &bars;
    Button& next = MakeButton(e, "NextButton", &body.transform(), d.nextButton);
    next.gameObject().AddComponent<CanvasGroup>();
    // An empty callback is left out and not registered, because calling an empty std::function
    // throws std::bad_function_call.
    if (onContinue) next.onClick.AddListener(std::move(onContinue));
    panel.nextButton = &next.transform();
    // The control starts hidden and is reached only through the Hud passed in, which is why the
    // caller decides whether anyone can ever show it.
    if (d.skipButton) {
        Button& skip = MakeButton(e, "SkipButton", &body.transform(), *d.skipButton);
        if (onSkip) skip.onClick.AddListener(std::move(onSkip));
        skip.gameObject().SetActive(false);
        hud.skipButton = &skip.gameObject();
    }

    // The body is both scaled to nothing and inactive, while the root stays active, so the
    // WinPanel and Animator on the root are still there to bring the body into view.
    body.transform().localScale = glm::vec3(0.0f);
    body.SetActive(false);
    return panel;
}

// Puts the markers under one plane, whose rect is the common frame they are placed in. Tutorial
// and error markers go to the plane's component; coach marks and the loss hint are handed out
// through the Hud instead.
TouchIndicatorPlane& MakeTouchPlane(Engine& e, Transform* parent, const HudTouchPlane& d,
                                    Canvas& canvas, Hud& hud) {
    GameObject& o = Node(e, "TouchPlane", parent, d.rect);
    auto& plane = o.AddComponent<TouchIndicatorPlane>();
    auto& reference = *o.GetComponent<RectTransform>();
    // Common set-up for every kind of marker: its own rect, the canvas, and the plane's rect as
    // reference. It also hides the marker, so a new kind that skips this call would be visible
    // from the start and have no frame to be placed in.
    const auto wire = [&](TouchIndicator& marker) {
        marker.rt = marker.gameObject().GetComponent<RectTransform>();
        marker.canvas = &canvas;
        marker.rectTransform = &reference;
        marker.gameObject().SetActive(false);
    };
    const HudTutorialMarkers& tm = d.tutorialMarkers;
    // The count may be 0, in which case the list stays empty and no tutorial marker exists.
    for (int i = 0; i < tm.count; ++i) {
        GameObject& m =
            Node(e, "TutorialMarker" + std::to_string(i), &o.transform(), Centered(tm.size));
        AddImage(m, tm.ring);
        AddImage(Node(e, "Inner", &m.transform(), Centered(tm.innerSize)), tm.inner);
        auto& marker = m.AddComponent<TutorialTouchIndicator>();
        wire(marker);
        plane.tutorialIndicators.push_back(&marker);
    }
    const HudErrorMarker& em = d.errorMarker;
    GameObject& m = Node(e, "ErrorMarker", &o.transform(), Centered(em.size));
    AddImage(m, em.image);
    auto& error = m.AddComponent<WrongTouchIndicator>();
    // The message box is where the marker puts it; the bubble inside it moves only as far as
    // it must to stay on screen near the screen's corners.
    GameObject& box = Node(e, "MessageBox", &m.transform(), em.messageBox.rect);
    // The marker is given the outer box, while KeepOnScreen gets the bubble inside it. Each moves
    // a rect of its own, so the two do not overwrite each other's position.
    error.textRt = box.GetComponent<RectTransform>();
    GameObject& bubble = Node(e, "Bubble", &box.transform(), Stretch());
    AddImage(bubble, em.messageBox.image);
    error.infoTextField = &AddText(
        Node(e, "Message", &bubble.transform(), Stretch(glm::vec2(em.messagePadding))), em.message);
    // Sits on the plane and not on the marker, because the marker is switched off between uses and
    // the plane is not switched off with it.
    auto& keep = o.AddComponent<KeepOnScreen>();
    keep.target = bubble.GetComponent<RectTransform>();
    keep.unscaled = &m.transform();
    keep.margin = em.screenMargin;
    error.tooCloseText = em.tooCloseText;
    error.OnLineText = em.OnLineText;
    // Room for either message, so that showing one allocates nothing.
    error.infoTextField->text.reserve(std::max(em.tooCloseText.size(), em.OnLineText.size()));
    error.PoseOffset = em.PoseOffset;
    wire(error);
    plane.errorIndicator = &error;
    // Stored in order of creation, so the index in hud.coachMarks matches the number in the node's
    // name.
    for (int i = 0; i < d.coachMarks.count; ++i) {
        GameObject& k =
            Node(e, "CoachMark" + std::to_string(i), &o.transform(), Centered(d.coachMarks.size));
        AddImage(k, d.coachMarks.image);
        auto& mark = k.AddComponent<TouchIndicator>();
        wire(mark);
        hud.coachMarks.push_back(&mark);
    }
    // Without a loss hint in the content hud.lossHint stays null, so its users must test it.
    if (d.lossHint) {
        GameObject& h = Node(e, "LossHint", &o.transform(), Centered(d.lossHint->size));
        AddImage(h, d.lossHint->image);
        Label(e, "Label", &h.transform(), d.lossHint->label);
        auto& hint = h.AddComponent<TouchIndicator>();
        wire(hint);
        hud.lossHint = &hint;
    }
    return plane;
}

// Starts inactive, fully transparent and letting presses through, so a notice over the playing
// field does not swallow a tap. Callers add their labels under the returned object afterwards, and
// these then fade with its group.
HudNotice& MakeNotice(Engine& e, std::string name, Transform* parent, const HudNoticeStyle& d) {
    GameObject& o = Node(e, std::move(name), parent, d.box.rect);
    AddImage(o, d.box.image);
    auto& notice = o.AddComponent<HudNotice>();
    notice.group = &o.AddComponent<CanvasGroup>();
    notice.group->alpha = 0.0f;
    notice.group->blocksRaycasts = false;
    notice.holdSeconds = d.holdSeconds;
    notice.fadeSeconds = d.fadeSeconds;
    o.SetActive(false);
    return notice;
}

// The level's intro banner, drawn just above the level label: bold texts in one run.
void MakeIntroBanner(Engine& e, Transform* parent, const HudIntroBanner& b, Hud& hud) {
    // The banner component is added to the notice's own object, so one fade covers the title and
    // the task line together.
    HudNotice& notice = MakeNotice(e, "IntroBanner", parent, b.notice);
    auto& banner = notice.gameObject().AddComponent<LevelIntroBanner>();
    banner.notice = &notice;
    banner.title = &Label(e, "Title", &notice.transform(), b.title);
    banner.task = &Label(e, "Task", &notice.transform(), b.task);
    banner.taskText = b.taskText;
    banner.taskTextOne = b.taskTextOne;
    hud.introBanner = &banner;
}

// Children are made from back to front: outline, level label, banner, bars, dots, hint, touch
// plane and, last, the flash that covers them.
InGamePanel& MakeInGamePanel(Engine& e, Transform* parent, const HudInGame& d, Canvas& canvas,
                             const std::string& separator, Hud& hud) {
    GameObject& o = Node(e, "InGamePanel", parent, Stretch());
    auto& panel = o.AddComponent<InGamePanel>();
    Transform* t = &o.transform();

    GameObject& outline = Node(e, "Outline", t, d.outline.rect);
    panel.outlineScreen = &AddImage(outline, d.outline.image);
    panel.levelText = &Label(e, "LevelLabel", t, d.levelLabel);
    MakeIntroBanner(e, t, d.introBanner, hud);
    panel.progressSlider = &MakeBars(e, "Bars", t, d.bars, separator);

    GameObject& row = Node(e, "Dots", t, d.dots.row.rect);
    AddGrid(row, d.dots.row, true);
    // Makes the largest number of dots a level can show, each inactive. The inner part is inset
    // from the ring on every side: in a cell of 40 with an inset of 6 it is 28 across.
    for (int i = 0; i < d.dots.count; ++i) {
        GameObject& dotObject = Node(e, "Dot" + std::to_string(i), &row.transform(), HudRect{});
        AddImage(dotObject, d.dots.ring);
        auto& dot = dotObject.AddComponent<Dotindicator>();
        GameObject& inner =
            Node(e, "Inner", &dotObject.transform(), Stretch(glm::vec2(d.dots.innerInset)));
        dot.childGroup = &inner.AddComponent<CanvasGroup>();
        dot.childImage = &AddImage(inner, d.dots.inner);
        dotObject.SetActive(false);
        panel.dotsIndicator.push_back(&dot);
    }

    panel.firstTutorialText = &Label(e, "Hint", t, d.hint);
    // The group lets the hint fade without touching its text colour, and it must not block
    // presses, as the hint lies over the area the player taps.
    hud.firstHint = &panel.firstTutorialText->gameObject().AddComponent<CanvasGroup>();
    hud.firstHint->blocksRaycasts = false;
    panel.touchIndicatorPlane = &MakeTouchPlane(e, t, d.touchPlane, canvas, hud);

    // Covers the whole panel and comes last, so it must start at zero opacity and let presses
    // through; otherwise it would hide the level or take every tap.
    GameObject& flash = Node(e, "Flash", t, Stretch());
    panel.Blink = &flash.AddComponent<CanvasGroup>();
    panel.Blink->alpha = 0.0f;
    panel.Blink->blocksRaycasts = false;
    AddImage(flash, HudImage{d.flashColor, ImageShape::Rectangle, 0.0f, 0.0f});
    return panel;
}

// The tutorial miss message and the sound switch, drawn above the in-game panel.
void MakeInGameExtras(Engine& e, Transform* parent, const HudInGame& d, Hud& hud) {
    HudNotice& miss = MakeNotice(e, "TutorialMiss", parent, d.tutorialMiss.notice);
    Label(e, "Message", &miss.transform(), d.tutorialMiss.message);
    hud.tutorialMiss = &miss;

    // Without a coach in the content the caption, its text and the skip control all stay null in
    // the Hud. The caption texts themselves are not copied here, only the label that shows one of
    // them.
    if (d.coach) {
        HudNotice& caption = MakeNotice(e, "CoachCaption", parent, d.coach->caption);
        hud.coachCaption = &caption;
        hud.coachCaptionText = &Label(e, "Text", &caption.transform(), d.coach->captionText);
        hud.coachSkip = &MakeButton(e, "CoachSkip", parent, d.coach->skipButton);
        hud.coachSkip->gameObject().SetActive(false);
    }

    const HudSoundSwitch& s = d.soundSwitch;
    Button& button = MakeButton(e, "SoundSwitch", parent, s.button);
    auto& sw = button.gameObject().AddComponent<SoundSwitch>();
    sw.button = &button;
    sw.image = button.gameObject().GetComponent<Image>();
    // Relies on the label being the button's first child. A child added before it in MakeButton
    // would make this a null pointer or the wrong text.
    sw.label = button.transform().GetChild(0)->gameObject().GetComponent<Text>();
    sw.onText = s.onText;
    sw.offText = s.offText;
    sw.offAlpha = s.offAlpha;
    hud.soundSwitch = &sw;
}

// Looks at direct children only and returns the first match, or null when there is none. Siblings
// that share a name cannot be told apart by it.
Transform* ChildNamed(const Transform& t, std::string_view name) {
    for (std::size_t i = 0; i < t.childCount(); ++i)
        if (t.GetChild(i)->gameObject().name() == name) return t.GetChild(i);
    return nullptr;
}

// The picker is built whatever the option says; showOpenControl only hides the button that opens
// it, so hud.levelPanel is there in both cases.
DebugLevelPanel& MakeLevelPicker(Engine& e, Transform* parent, const HudLevelPicker& d,
                                 bool showOpenControl) {
    GameObject& o = Node(e, "LevelPicker", parent, Stretch());
    auto& picker = o.AddComponent<DebugLevelPanel>();
    picker.openButton = &MakeButton(e, "OpenButton", &o.transform(), d.openButton);
    picker.openButton->gameObject().SetActive(showOpenControl);

    GameObject& body = Node(e, "Panel", &o.transform(), Stretch());
    AddImage(body, d.panel, true);
    picker.Parent = &body.transform();
    Label(e, "Title", &body.transform(), d.title);
    picker.closeButton = &MakeButton(e, "CloseButton", &body.transform(), d.closeButton);
    GameObject& list = Node(e, "List", &body.transform(), d.list.rect);
    AddGrid(list, d.list, false);
    picker.container = &list.transform();

    // Copied so that the template's function can own them: it is kept by the picker and runs after
    // this call, when the content that d refers to may be gone.
    const HudImage image = d.buttonImage;
    const HudText label = d.buttonLabel;
    picker.buttonPref = std::make_shared<const Template>(
        "LevelButton", [image, label](Engine& engine, Transform* under) -> GameObject& {
            // Default rect, because the list's grid places each level button.
            GameObject& b = Node(engine, "LevelButton", under, HudRect{});
            AddImage(b, image);
            b.AddComponent<Button>();
            auto& ldb = b.AddComponent<LevelDebugButton>();
            ldb.text = &AddText(Node(engine, "Label", &b.transform(), Stretch()), label);
            return b;
        });
    body.SetActive(false);
    return picker;
}

// Adds to a result panel that already exists: panel.winPanel must be set. Being under the body,
// the stars appear, grow and hide together with it.
StarsRow& MakeStarsRow(Engine& e, WinPanel& panel, const HudStars& d,
                       const std::string& separator) {
    Transform* body = panel.winPanel;
    // Fills the body: the row and the labels are placed in it.
    GameObject& o = Node(e, "Stars", body, Stretch());
    auto& row = o.AddComponent<StarsRow>();
    GameObject& line = Node(e, "Row", &o.transform(), d.row);
    // Each star's box is as wide as the spacing, so neighbours meet without overlapping.
    // Subtracting 1 centres a row of three: a spacing of 120 gives x = -120, 0 and 120. Another
    // number of stars would need another offset.
    for (std::size_t i = 0; i < row.stars.size(); ++i) {
        HudRect r;
        r.size = glm::vec2(d.spacing, d.row.size.y);
        r.position = glm::vec2((static_cast<float>(i) - 1.0f) * d.spacing, 0.0f);
        row.stars[i] = &AddText(Node(e, "Star" + std::to_string(i), &line.transform(), r), d.star);
    }
    row.earnedColor = d.earnedColor;
    row.emptyColor = d.emptyColor;
    row.bestText = &Label(e, "Best", &o.transform(), d.best);
    row.bestLabel = d.best.text.text;
    row.newsText = &Label(e, "News", &o.transform(), d.news);
    row.newBestText = d.newBestText;
    row.newStarText = d.newStarText;
    row.decimalSeparator = separator;
    panel.stars = &row;
    return row;
}

// Hangs a rect from the middle of its parent's top edge, so a negative y goes down. MakeLevelMap
// passes the centre of a cell as the position.
HudRect TopCentre(glm::vec2 position, glm::vec2 size) {
    HudRect r;
    r.anchorMin = r.anchorMax = glm::vec2(0.5f, 1.0f);
    r.position = position;
    r.size = size;
    return r;
}

// Replaces the first "{0}" only, three characters long: "Part {0}" with 3 gives "Part 3". A
// pattern without it comes back unchanged.
std::string WithNumber(const std::string& pattern, int n) {
    std::string out = pattern;
    if (const auto at = out.find("{0}"); at != std::string::npos)
        out.replace(at, 3, std::to_string(n));
    return out;
}

// The map's open control goes with the in-game HUD (under the result panels); the panel itself
// over everything but the level picker.
Button& MakeMapButton(Engine& e, Transform* parent, const HudLevelMap& d) {
    return MakeButton(e, "MapButton", parent, d.openButton);
}

// Lays out the scrolling list by hand, chapter by chapter, and builds the bars and controls around
// it. hud.canvas and hud.input must be set beforehand. Cells are appended in level order, so
// map.cells[i] belongs to level i counted from 0, while the number shown on it is i + 1.
LevelMap& MakeLevelMap(Engine& e, Transform* parent, const HudLevelMap& d, int levels, bool daily,
                       Hud& hud, Button& open) {
    GameObject& o = Node(e, "LevelMap", parent, Stretch());
    auto& map = o.AddComponent<LevelMap>();
    map.openButton = &open;
    map.canvas = hud.canvas;
    map.input = hud.input;
    GameObject& panel = Node(e, "Panel", &o.transform(), Stretch());
    AddImage(panel, d.panel, true);
    map.panel = &panel;

    GameObject& viewport = Node(e, "Viewport", &panel.transform(), d.viewport);
    map.viewport = viewport.GetComponent<RectTransform>();
    HudRect listRect;
    // Tied to the viewport's top edge with the pivot at the top, so a taller list grows downwards
    // and its first chapter stays at the top.
    listRect.anchorMin = glm::vec2(0.0f, 1.0f);
    listRect.anchorMax = glm::vec2(1.0f, 1.0f);
    listRect.pivot = glm::vec2(0.5f, 1.0f);
    GameObject& list = Node(e, "List", &viewport.transform(), listRect);
    map.content = list.GetComponent<RectTransform>();

    // At least 1 for both, even if the content was never read from a file: 0 columns would divide
    // by zero, and a chapter size of 0 would keep the loop below from ever advancing.
    const int columns = std::max(d.columns, 1);
    const int perChapter = std::max(d.chapterSize, 1);
    const glm::vec2 step = d.cell + d.spacing;
    // Distance from the top of the list down to where the next piece starts. It grows as pieces
    // are added, so positions take it with a minus sign.
    float y = 0.0f;
    for (int first = 0; first < levels; first += perChapter) {
        LevelMap::Chapter chapter;
        chapter.first = first;
        // The last chapter takes what is left: 50 levels in chapters of 20 give 20, 20 and 10.
        chapter.count = std::min(perChapter, levels - first);
        const std::string tag = std::to_string(first / perChapter);
        HudLabel title = d.chapterTitle;
        // The content places the title relative to the top of its chapter; taking y off shifts the
        // copy down to this chapter.
        title.rect.position.y -= y;
        title.text.text = WithNumber(d.chapterTitle.text.text, first / perChapter + 1);
        chapter.title = &Label(e, "Chapter" + tag, &list.transform(), title);
        HudLabel total = d.chapterTotal;
        total.rect.position.y -= y;
        chapter.total = &Label(e, "ChapterTotal" + tag, &list.transform(), total);
        y += d.chapterHeight;
        // Rounds up so that a partly filled row counts: 12 levels in 5 columns give (12 + 4) / 5 =
        // 3 rows.
        const int rows = (chapter.count + columns - 1) / columns;
        for (int i = 0; i < chapter.count; ++i) {
            const int row = i / columns, col = i % columns;
            // Centres the full set of columns: 5 columns with a step of 200 give -400, -200, 0,
            // 200 and 400. The column count is used even for a short last row, so that row starts
            // at the left like the others.
            const float x =
                (static_cast<float>(col) - 0.5f * static_cast<float>(columns - 1)) * step.x;
            const float cy = y + static_cast<float>(row) * step.y + 0.5f * d.cell.y;
            const int index = first + i;
            GameObject& cellObject = Node(e, "Level" + std::to_string(index), &list.transform(),
                                          TopCentre({x, -cy}, d.cell));
            LevelMap::Cell cell;
            cell.rect = cellObject.GetComponent<RectTransform>();
            cell.image = &AddImage(cellObject, d.cellImage);
            HudLabel number = d.number;
            number.text.text = std::to_string(index + 1);
            cell.number = &Label(e, "Number", &cellObject.transform(), number);
            cell.stars = &Label(e, "Stars", &cellObject.transform(), d.stars);
            map.cells.push_back(cell);
        }
        // The product has one spacing too many after the last row, so it is taken off before the
        // gap. With 4 rows, cells of 160, a spacing of 20 and a gap of 40 this adds 720 - 20 + 40
        // = 740.
        y += static_cast<float>(rows) * step.y - d.spacing.y + d.chapterGap;
        map.chapters.push_back(chapter);
    }
    map.contentHeight = y;
    // A width difference of 0 keeps the list as wide as the viewport.
    map.content->sizeDelta = glm::vec2(0.0f, y);

    // The bars come after the viewport, so they are drawn over cells scrolled beneath them, and
    // they take the presses that would otherwise reach those cells.
    GameObject& top = Node(e, "TopBar", &panel.transform(), d.topBar.rect);
    AddImage(top, d.topBar.image, true);
    Label(e, "Title", &panel.transform(), d.title);
    map.totalText = &Label(e, "Total", &panel.transform(), d.total);
    Button& close = MakeButton(e, "CloseButton", &panel.transform(), d.closeButton);
    close.onClick.AddListener([&map] { map.Close(); });
    GameObject& bottom = Node(e, "BottomBar", &panel.transform(), d.bottomBar.rect);
    AddImage(bottom, d.bottomBar.image, true);
    map.continueButton = &MakeButton(e, "ContinueButton", &panel.transform(), d.continueButton);
    map.dailyButton = &MakeButton(e, "DailyButton", &panel.transform(), d.dailyButton);
    map.streakText = &Label(e, "Streak", &panel.transform(), d.streak);
    // The daily controls are built in either case and merely hidden, so their pointers are valid
    // without a daily level.
    map.dailyButton->gameObject().SetActive(daily);
    map.streakText->gameObject().SetActive(daily);

    map.starGlyph = d.starGlyph;
    map.emptyStarGlyph = d.emptyStarGlyph;
    map.totalFormat = d.totalText;
    map.streakFormat = d.streakText;
    map.reachedColor = d.reachedColor;
    map.currentColor = d.currentColor;
    map.lockedColor = d.lockedColor;
    map.dragSlop = d.dragSlop;
    // Has to stay below the assignments above, so that Init finds every field filled in.
    map.Init();
    // Opening the map wakes every cell at once: room for all of them, so that frame allocates
    // nothing however long the sequence is.
    e.ReserveActivations(0, panel.GetComponentsInChildren<Component>(true).size());
    return map;
}

}  // namespace

// Every call below that takes &root.transform() adds the next layer on top: in-game panel, notices
// and switches, map button, result panels, map, level picker. Moving a call changes what covers
// what.
Hud BuildHud(Engine& engine, const HudContent& content, const HudOptions& options,
             Transform* parent) {
    // Settled once and passed down, so that the bars and the stars row write their percentages the
    // same way.
    const std::string separator = options.decimalSeparator.value_or(DeviceDecimalSeparator());
    Hud hud;
    Engine::LoadScope scope(engine);

    GameObject& root = Node(engine, "Hud", parent, HudRect{});
    hud.root = &root;
    hud.canvas = &root.AddComponent<Canvas>();
    hud.canvas->referenceResolution = content.referenceResolution;
    hud.canvas->columnResolution = content.columnResolution;
    hud.canvas->columnMinAspect = content.columnMinAspect;
    hud.input = &root.AddComponent<UiInput>();
    hud.input->canvas = hud.canvas;
    hud.uiManager = &root.AddComponent<UiManager>();

    hud.uiManager->inGamePanel =
        &MakeInGamePanel(engine, &root.transform(), content.inGame, *hud.canvas, separator, hud);
    MakeInGameExtras(engine, &root.transform(), content.inGame, hud);
    // Needs both a map in the content and at least one level. Otherwise the button is not made and
    // hud.levelMap stays null.
    const bool withMap = content.progress.hasMap && options.mapLevels > 0;
    Button* mapButton =
        withMap ? &MakeMapButton(engine, &root.transform(), content.progress.map) : nullptr;
    // Only the loss panel offers a skip; a win panel's skip control would never show.
    Hud noSkip;
    hud.uiManager->winPanel =
        &MakeResultPanel(engine, "WinPanel", &root.transform(), content.win, content, separator,
                         options.onWinContinue, {}, noSkip);
    hud.uiManager->LosePanel =
        &MakeResultPanel(engine, "LosePanel", &root.transform(), content.lose, content, separator,
                         options.onLoseContinue, options.onSkip, hud);
    // Follows the win panel because the row is placed inside that panel's body.
    if (content.progress.present) {
        hud.stars =
            &MakeStarsRow(engine, *hud.uiManager->winPanel, content.progress.stars, separator);
        hud.stars->Init();
    }
    if (mapButton)
        hud.levelMap = &MakeLevelMap(engine, &root.transform(), content.progress.map,
                                     options.mapLevels, options.mapDaily, hud, *mapButton);
    hud.levelPanel =
        &MakeLevelPicker(engine, &root.transform(), content.levelPicker, options.levelPicker);
    // Walks each path one name at a time from the root. "WinPanel/Body" first finds WinPanel, then
    // Body; after the last name start lies past the end and stops the loop. A path that leads
    // nowhere gives null and is skipped.
    for (const HudColumnRect& c : content.columnRects) {
        Transform* t = &root.transform();
        for (std::size_t start = 0; t != nullptr && start <= c.path.size();) {
            const std::size_t end = std::min(c.path.find('/', start), c.path.size());
            t = ChildNamed(*t, std::string_view(c.path).substr(start, end - start));
            start = end + 1;
        }
        auto* rt = t != nullptr ? t->gameObject().GetComponent<RectTransform>() : nullptr;
        if (rt == nullptr) continue;
        // The ordinary place is read back from the live rect, so this has to run before
        // SetHudScreenSize moves anything into the column.
        HudRect normal;
        normal.anchorMin = rt->anchorMin;
        normal.anchorMax = rt->anchorMax;
        normal.pivot = rt->pivot;
        normal.position = rt->anchoredPosition;
        normal.size = rt->sizeDelta;
        hud.columnRects.push_back({rt, normal, c.rect});
    }
    SetHudScreenSize(hud, options.screenSize);
    return hud;
}

// Can be called with any new size, as often as needed. The canvas always learns the size, but the
// widgets are rewritten only when the answer to whether the HUD is in the column changes.
void SetHudScreenSize(Hud& hud, glm::vec2 screenSize) {
    // Must come before InColumn, which would otherwise answer for the old size.
    hud.canvas->screenSize = screenSize;
    const bool column = hud.canvas->InColumn();
    if (column == hud.inColumn) return;
    hud.inColumn = column;
    for (Hud::ColumnRect& c : hud.columnRects) {
        const HudRect& r = column ? c.column : c.normal;
        c.rect->anchorMin = r.anchorMin;
        c.rect->anchorMax = r.anchorMax;
        c.rect->pivot = r.pivot;
        c.rect->anchoredPosition = r.position;
        c.rect->sizeDelta = r.size;
        // Scale is left alone: a result panel's body grows into view by it.
    }
}

}  // namespace tp
