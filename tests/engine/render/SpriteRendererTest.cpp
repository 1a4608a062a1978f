#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextureCache.h"

namespace eng::test {
namespace {

class SpriteRendererTest : public RenderFixture {
protected:
    SpriteRenderer* Add(const std::string& name, const std::filesystem::path& svg, Vec3 position = {}) {
        Object& o = world->CreateObject(name);
        o.GetTransform().SetPosition(position);
        auto* sr = o.AddComponent<SpriteRenderer>();
        sr->SetSprite(Sprite::FromFile(svg));
        return sr;
    }
    // Length of the run of colour c through the centre row of the screen.
    int RunAcrossCentre(char c) {
        int n = 0;
        for (int x = 0; x < 1280; ++x) n += ColourAt({static_cast<float>(x), 360}) == c;
        return n;
    }
};

TEST_F(SpriteRendererTest, SvgIsRasterisedOncePerPixelSize) {
    const auto file = Svg("square", 100, 100, "#FF0000");
    TextureCache& cache = render->Textures();
    const Texture* a = cache.Get(file, 80, 80);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Width(), 80);
    EXPECT_EQ(cache.Get(file, 80, 80), a);
    EXPECT_EQ(cache.Rasterisations(), 1u);
    const Texture* b = cache.Get(file, 40, 40);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->Width(), 40);
    EXPECT_EQ(cache.Rasterisations(), 2u);
    EXPECT_EQ(cache.Count(), 2u);
}

TEST_F(SpriteRendererTest, DrawnSizeFollowsPixelsPerUnitAndScaleWithoutReRasterisingStillFrames) {
    // 100 px of SVG is 1 unit; at 1280 x 720 a unit is 66.67 px.
    auto* sr = Add("Square", Svg("square", 100, 100, "#FF0000"));
    render->DrawFrame(*world);
    EXPECT_NEAR(RunAcrossCentre('r'), 67, 1);
    render->DrawFrame(*world);
    EXPECT_EQ(render->Textures().Rasterisations(), 1u);

    sr->GetTransform().SetLocalScale({3, 3, 1});
    render->DrawFrame(*world); // the first frame at a new size may come from a nearby raster
    render->DrawFrame(*world); // a size held for a frame is rasterised exactly
    EXPECT_NEAR(RunAcrossCentre('r'), 200, 1);
    const Texture* exact = render->Textures().Get(Sprite::FromFile(m_dir / "square.svg")->File(), 200, 200);
    EXPECT_EQ(render->Textures().Rasterisations(), 3u) << "ladder raster, then the exact one";
    ASSERT_NE(exact, nullptr);
}

TEST_F(SpriteRendererTest, APictureDrawnHugeIsRasterisedNoLargerThanTheLimitAndStretched) {
    // 100 px of SVG at scale 120 is drawn 8,000 px wide on a 1280 x 720 output.
    render->SetMaxRasterSide(640);
    auto* sr = Add("Huge", Svg("huge", 100, 100, "#FF0000", "#00FF00"));
    sr->GetTransform().SetLocalScale({120, 120, 1});
    sr->GetTransform().SetPosition({30, 0, 0}); // the screen lies inside the red (left) half
    render->DrawFrame(*world);
    render->DrawFrame(*world);
    EXPECT_LE(render->Textures().Bytes(), size_t{640} * 640 * 4) << "one raster of at most the limit";
    EXPECT_EQ(ColourAt({100, 360}), 'r');
    EXPECT_EQ(ColourAt({1200, 360}), 'r') << "still drawn at its full size: the screen is inside the red half";
}

// The process's peak resident memory in KiB since the last ResetPeakMemory.
long PeakResidentKiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
void ResetPeakMemory() { std::ofstream("/proc/self/clear_refs") << "5"; }

TEST_F(SpriteRendererTest, APictureManyTimesTheScreenIsBlittedOnlyWhereItLandsOnTheScreen) {
    // 8,000 x 8,000 px on a 1280 x 720 output: scaling the whole picture before clipping it would take
    // 256 MB (the living room's opening figure, drawn once at a hundred times its size, took 9 GB and 20 s).
    render->SetMaxRasterSide(640);
    auto* sr = Add("Huge", Svg("huge", 100, 100, "#FF0000", "#00FF00"));
    sr->GetTransform().SetLocalScale({120, 120, 1});
    render->DrawFrame(*world); // rasterised once
    ResetPeakMemory();
    const long before = PeakResidentKiB();
    render->DrawFrame(*world);
    const long grown = PeakResidentKiB() - before;
    EXPECT_LT(grown, 64 * 1024) << "KiB more at the peak for one frame";
    // Still in place: the middle of the picture (red left, green right) is the middle of the screen.
    EXPECT_EQ(ColourAt({630, 360}), 'r');
    EXPECT_EQ(ColourAt({650, 360}), 'g');
    EXPECT_EQ(ColourAt({0, 0}), 'r');
    EXPECT_EQ(ColourAt({1279, 719}), 'g');
}

TEST_F(SpriteRendererTest, RotationIsCounterClockwiseAndFlipMirrors) {
    // A 2 x 1 unit sprite, red on its left half, blue on its right.
    auto* sr = Add("Half", Svg("half", 200, 100, "#FF0000", "#0000FF"));
    const Vec2 centre{640, 360};
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt(centre + Vec2{-30, 0}), 'r');
    EXPECT_EQ(ColourAt(centre + Vec2{30, 0}), 'b');

    sr->GetTransform().SetLocalEuler({0, 0, 90}); // the right half turns to the top
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt(centre + Vec2{0, 30}), 'b');
    EXPECT_EQ(ColourAt(centre + Vec2{0, -30}), 'r');

    sr->GetTransform().SetLocalEuler({0, 0, 0});
    sr->flipX = true;
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt(centre + Vec2{-30, 0}), 'b');
    EXPECT_EQ(ColourAt(centre + Vec2{30, 0}), 'r');

    sr->flipX = false;
    sr->GetTransform().SetLocalScale({-1, 1, 1}); // a negative scale mirrors too
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt(centre + Vec2{-30, 0}), 'b');
}

TEST_F(SpriteRendererTest, TurnedSpriteHeldStillIsDrawnFromACopyThatLooksTheSame) {
    auto* sr = Add("Half", Svg("half", 200, 100, "#FF0000", "#0000FF"));
    sr->GetTransform().SetLocalEuler({0, 0, 30});
    // Red and blue coverage and the red half's centre, over the area round the sprite.
    struct Shape {
        int red = 0, blue = 0;
        Vec2 redCentre;
    };
    auto measure = [&] {
        Shape s;
        for (int y = 260; y < 460; ++y)
            for (int x = 520; x < 760; ++x) {
                const char c = ColourAt({static_cast<float>(x), static_cast<float>(y)});
                if (c == 'r') {
                    ++s.red;
                    s.redCentre += Vec2{static_cast<float>(x), static_cast<float>(y)};
                }
                s.blue += c == 'b';
            }
        s.redCentre = s.redCentre / static_cast<float>(std::max(1, s.red));
        return s;
    };
    render->DrawFrame(*world); // turned directly
    const Shape direct = measure();
    render->DrawFrame(*world); // the copy is made
    render->DrawFrame(*world); // and used
    const Shape cached = measure();
    EXPECT_GT(direct.red, 1500);
    EXPECT_NEAR(cached.red, direct.red, direct.red * 0.05);
    EXPECT_NEAR(cached.blue, direct.blue, direct.blue * 0.05);
    EXPECT_LT(Vec2::Distance(cached.redCentre, direct.redCentre), 1.5f);
    EXPECT_LT(direct.redCentre.x, 640) << "the red half turns down and left";
    EXPECT_LT(direct.redCentre.y, 360);
}

TEST_F(SpriteRendererTest, TintAndPivotMoveAndColourThePicture) {
    auto* sr = Add("White", Svg("white", 100, 100, "#FFFFFF"));
    sr->color = Color::Hex(0x00FF00);
    sr->pivot = {0, 0}; // the picture now extends right and up from the object
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({640 + 30, 360 + 30}), 'g');
    EXPECT_EQ(ColourAt({640 - 30, 360 - 30}), 'k');
}

// Fully opaque pictures are copied without blending; pictures with see-through parts, and opaque
// ones faded by their tint, still blend over what is under them, also right after the same picture
// was copied untinted in the same frame.
TEST_F(SpriteRendererTest, OpaquePicturesCoverWhatIsUnderAndTheRestStillBlends) {
    struct Case {
        const char* name;
        const char* right; // colour of the picture's right half
        float alpha;       // the tint's alpha
        char expect;       // at the right half's centre: 'r' red, 'b' the blue beneath, 'm' a mix
    };
    const Case cases[] = {
        {"opaque", "#FF0000", 1.0f, 'r'},
        {"see-through right half", "none", 1.0f, 'b'},
        {"opaque, faded by its tint", "#FF0000", 0.5f, 'm'},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        world = std::make_unique<World>();
        render = &world->InstallSys(std::make_unique<RenderSystem>(RenderConfig{}));
        Add("Blue", Svg("blue", 600, 300, "#0000FF"), {0, 0, 0})->sortingOrder = 0;
        const auto file = Svg(std::string("picture-") + c.right + std::to_string(c.alpha), 120, 120, "#FF0000", c.right);
        Add("Untinted", file, {-4, 0, 0})->sortingOrder = 1; // the same texture, copied first
        SpriteRenderer* sr = Add("Picture", file, {0, 0, 0});
        sr->sortingOrder = 2;
        sr->color.a = c.alpha;
        render->DrawFrame(*world);
        const Vec2 at{640 + 30, 360};
        if (c.expect == 'm') {
            const Color px = render->PixelAt(at);
            EXPECT_GT(px.r, 0.3f);
            EXPECT_GT(px.b, 0.3f);
        } else {
            EXPECT_EQ(ColourAt(at), c.expect);
        }
        EXPECT_EQ(ColourAt({640 - 30, 360}), c.alpha < 1 ? '?' : 'r');
    }
}

struct SortCase {
    const char* name;
    int layerA, orderA;
    float zA;
    int layerB, orderB;
    float zB;
    char top; // 'r' for A (made first, red), 'b' for B (blue)
};

class SortingOrder : public SpriteRendererTest, public ::testing::WithParamInterface<SortCase> {};

TEST_P(SortingOrder, DecidesWhichOverlappingSpriteIsOnTop) {
    const SortCase& c = GetParam();
    auto* a = Add("A", Svg("red", 100, 100, "#FF0000"), {0, 0, c.zA});
    auto* b = Add("B", Svg("blue", 100, 100, "#0000FF"), {0, 0, c.zB});
    a->sortingLayer = c.layerA;
    a->sortingOrder = c.orderA;
    b->sortingLayer = c.layerB;
    b->sortingOrder = c.orderB;
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({640, 360}), c.top);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortingOrder,
    ::testing::Values(SortCase{"LaterCreatedOnTop", 0, 0, 0, 0, 0, 0, 'b'}, SortCase{"HigherOrderOnTop", 0, 1, 0, 0, 0, 0, 'r'},
                      SortCase{"LowerOrderBelow", 0, 0, 0, 0, -1, 0, 'r'}, SortCase{"LayerBeatsOrder", 1, 0, 0, 0, 5, 0, 'r'},
                      SortCase{"NearerZOnTop", 0, 0, -1, 0, 0, 0, 'r'}, SortCase{"FurtherZBelow", 0, 0, 0, 0, 0, 2, 'r'},
                      SortCase{"OrderBeatsZ", 0, 0, -5, 0, 1, 5, 'b'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpriteRendererTest, MissingSpriteLogsOnceAndDrawsNothing) {
    Object& o = world->CreateObject("Ghost");
    auto* sr = o.AddComponent<SpriteRenderer>();
    sr->sprite = "Sprites/demo/no_such_picture";
    for (int i = 0; i < 3; ++i) render->DrawFrame(*world);
    const auto& lines = Log::Lines();
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("no_such_picture") != std::string::npos; }),
              1);
    EXPECT_EQ(ColourAt({640, 360}), 'k');
    EXPECT_EQ(sr->GetSprite(), nullptr);
}

TEST_F(SpriteRendererTest, SpriteCutFromARectangleShowsOnlyThatPart) {
    // Show only the right (blue) half of a red|blue image: a progress-bar style cut.
    auto full = Sprite::FromFile(Svg("bar", 200, 100, "#FF0000", "#0000FF"));
    auto* sr = world->CreateObject("Bar").AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::Cut(*full, {100, 0, 100, 100}));
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({640, 360}), 'b');
    EXPECT_NEAR(RunAcrossCentre('b'), 67, 1);
    EXPECT_EQ(RunAcrossCentre('r'), 0);
}

TEST_F(SpriteRendererTest, SlicedSpriteKeepsItsCornersAndFillsTheDrawSize) {
    // 100 x 100 picture: a 20 px red frame round a blue centre; drawn 4 x 1 units.
    auto file = m_dir / "frame.svg";
    std::ofstream(file)
        << "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100' viewBox='0 0 100 100'>"
           "<rect width='100' height='100' fill='#FF0000'/><rect x='20' y='20' width='60' height='60' fill='#0000FF'/></svg>";
    auto* sr = world->CreateObject("Panel").AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::FromFile(file, {}, {0.5f, 0.5f}, 100, {20, 20, 20, 20}));
    sr->drawMode = SpriteDrawMode::Sliced;
    sr->size = {4, 1};
    render->DrawFrame(*world);
    // 4 units = 267 px wide; each side border stays 20 px of art = 13 px on screen.
    const int red = RunAcrossCentre('r'), blue = RunAcrossCentre('b');
    EXPECT_NEAR(red, 27, 3);
    EXPECT_NEAR(blue, 267 - 27, 4);
}

} // namespace
} // namespace eng::test

namespace eng::test {
namespace {

// The clear before a frame is left out when the first picture covers the whole output with opaque
// pixels; every other frame still starts from the camera's colour.
TEST_F(SpriteRendererTest, AFrameStartsFromTheBackgroundUnlessAnOpaquePictureCoversItAll) {
    Object& cam = world->CreateObject("Main Camera");
    cam.SetTag("MainCamera");
    cam.AddComponent<Camera>()->backgroundColor = Color{0, 0, 1, 1};
    Object& back = world->CreateObject("back");
    auto* sr = back.AddComponent<SpriteRenderer>();
    sr->SetSprite(Sprite::FromFile(Svg("back", 1920, 1080, "#FF0000"))); // the whole view, opaque
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({5, 5}), 'r');
    EXPECT_EQ(ColourAt({1275, 715}), 'r');

    sr->color = Color{1, 1, 1, 0.5f}; // still covering, but translucent
    render->DrawFrame(*world);
    const Color c = render->PixelAt({5, 5});
    EXPECT_NEAR(c.r, 0.5f, 0.02f);
    EXPECT_NEAR(c.b, 0.5f, 0.02f) << "blended over the background, not over the last frame";

    sr->color = Color::White();
    back.GetTransform().SetLocalScale({0.5f, 0.5f, 1}); // now covers the middle only
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({640, 360}), 'r');
    EXPECT_EQ(ColourAt({5, 5}), 'b') << "the clear came back once the picture stopped covering";

    back.SetActive(false);
    render->DrawFrame(*world);
    EXPECT_EQ(ColourAt({640, 360}), 'b') << "nothing drawn: the background alone";
}

} // namespace
} // namespace eng::test
