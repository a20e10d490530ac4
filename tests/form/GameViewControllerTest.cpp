// The game view's rules for its font and area, without a window: stand-ins
// for the window's settings storage, its font dialog and its controls.
#include "form/GameViewController.h"

#include "TempFolder.h"
#include "FontBytes.h"
#include "files/Failures.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace krlc::form {
namespace {

using files::test::TempFolder;

class MapSettings final : public GameViewSettingsStore {
public:
    std::optional<std::string> Read(std::string_view name) const override
    {
        const auto value = values.find(std::string(name));
        // An empty value reads as nothing, the same as a name that was never written.
        return value == values.end() || value->second.empty() ? std::nullopt : std::optional(value->second);
    }
    void Write(std::string_view name, const std::string& value) override { values[std::string(name)] = value; }
    void Remove(std::string_view name) override { values.erase(std::string(name)); }

    std::map<std::string, std::string> values;
};

// Answers the font dialog from a list: a file name, or nothing for Cancel;
// notes what the rules show in the window.
class ScriptedWindow final : public GameViewWindow {
public:
    // Notes the call before looking for an answer, so a dialog that is cancelled still counts as
    // asked. With no answers left it cancels.
    std::optional<files::Path> ChooseGameFontFile(const files::Path& lastFont) override
    {
        ++asked;
        startedAt.push_back(lastFont);
        if (answers.empty())
            return std::nullopt;
        std::optional<files::Path> answer = answers.front();
        answers.pop_front();
        return answer;
    }

    // Each call adds its word and a space to one string, so a single comparison checks which calls
    // came, how often and in what order.
    void ShowChoices() override { shown += "choices "; }
    void Refresh() override { shown += "refresh "; }
    void Redraw() override { shown += "redraw "; }
    void PlaceBesideOwner() override { shown += "place "; }
    void ShowOnTop() override { shown += "top "; }

    // What was shown since the last call.
    std::string TakeShown() { return std::exchange(shown, std::string()); }

    std::deque<std::optional<files::Path>> answers;
    int asked = 0;
    std::vector<files::Path> startedAt; // where each dialog started
    std::string shown;
};

// The files a case names: a good font, one that is no font, one missing.
enum class FontFile { None, Good, Other, NotAFont, Missing };

// Open returns true, returns false or throws files::Failure; these are the three ways a case can
// end.
enum class Outcome { Opened, StaysClosed, Throws };

// Settings and the dialog's answer go in; the result, whether the dialog was shown, and what is
// remembered afterwards come out.
struct OpenCase {
    const char* name;
    FontFile remembered;
    const char* rememberedArea;
    // Filled in even for some cases that must not ask: there the answer stays unused, and asking
    // by mistake would open another font and change the result.
    std::optional<FontFile> chosen; // the dialog's answer; nothing: Cancel
    Outcome outcome;
    bool asks;
    FontFile fontSettingAfter; // None: the setting is gone or was never written
    game::TextArea areaAfter;
};

class GameViewOpen : public TempFolder, public ::testing::WithParamInterface<OpenCase> {
protected:
    void SetUp() override
    {
        TempFolder::SetUp();
        good = Write("FONT5X6P.SYS", game::test::DistinctGlyphsFont());
        other = Write("FONTBIG.SYS", game::test::DistinctGlyphsFont(3));
        notAFont = Write("README.TXT", "not a font");
    }

    // Turns a case's file into a full path in the test's folder. Missing names a file that is not
    // written, and None gives an empty name.
    std::string NameOf(FontFile file) const
    {
        switch (file) {
        case FontFile::Good:
            return good;
        case FontFile::Other:
            return other;
        case FontFile::NotAFont:
            return notAFont;
        case FontFile::Missing:
            return Path("GONE.SYS");
        case FontFile::None:
            break;
        }
        return {};
    }

    std::string good, other, notAFont;
};

TEST_P(GameViewOpen, AsksRemembersForgetsAndRestores)
{
    const OpenCase& c = GetParam();
    MapSettings settings;
    if (c.remembered != FontFile::None)
        settings.values[std::string(FontSetting)] = NameOf(c.remembered);
    // Tests the first character: with "" the setting is not written at all, as on a first start.
    if (*c.rememberedArea)
        settings.values[std::string(AreaSetting)] = c.rememberedArea;
    ScriptedWindow window;
    if (c.chosen)
        window.answers.push_back(NameOf(*c.chosen));
    else
        window.answers.push_back(std::nullopt);
    GameViewController controller(settings, window);

    // Stays at Throws when Open throws, since the assignment is then skipped. Only files::Failure
    // is caught, so an exception of another kind fails the test.
    Outcome outcome = Outcome::Throws;
    try {
        outcome = controller.Open() ? Outcome::Opened : Outcome::StaysClosed;
    } catch (const files::Failure&) {
    }

    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(controller.Model().HasFont(), c.outcome == Outcome::Opened);
    EXPECT_EQ(window.asked, c.asks ? 1 : 0);
    // After a failure the setting must be gone, not merely unused, or the next start would fail on
    // the same file again.
    EXPECT_EQ(settings.Read(FontSetting), c.fontSettingAfter == FontFile::None
                                              ? std::nullopt
                                              : std::optional(NameOf(c.fontSettingAfter)));
    EXPECT_EQ(controller.FontFileName(), c.outcome == Outcome::Opened ? NameOf(c.fontSettingAfter) : "");
    EXPECT_EQ(controller.Model().Area(), c.areaAfter);
    // The window must be left alone unless the view opens: neither Cancel nor a failed load may
    // show anything.
    EXPECT_EQ(window.shown.empty(), c.outcome != Outcome::Opened);
}

class GameViewFonts : public TempFolder {};

using enum FontFile;
using game::TextArea;
// A remembered area takes effect only with a view that opens: after Cancel or a failed load it is
// still Scroll, although "conversation" was stored. A remembered font that does not load throws at
// once, without asking, and is forgotten.
INSTANTIATE_TEST_SUITE_P(
    Rules, GameViewOpen,
    ::testing::Values(
        OpenCase{"FirstTimeAsksAndRemembers", None, "", Good, Outcome::Opened, true, Good, TextArea::Scroll},
        OpenCase{"CancelledLeavesItClosed", None, "conversation", std::nullopt, Outcome::StaysClosed, true, None,
                 TextArea::Scroll},
        OpenCase{"ChosenFileThatIsNoFontIsNotRemembered", None, "", NotAFont, Outcome::Throws, true, None,
                 TextArea::Scroll},
        OpenCase{"RememberedFontNeedsNoQuestion", Good, "conversation", Other, Outcome::Opened, false, Good,
                 TextArea::Conversation},
        OpenCase{"RememberedAreaComesBackWithAChosenFont", None, "none", Good, Outcome::Opened, true, Good,
                 TextArea::None},
        OpenCase{"UnknownAreaNameIsPassedOver", Good, "margin", std::nullopt, Outcome::Opened, false, Good,
                 TextArea::Scroll},
        OpenCase{"RememberedFontGoneIsForgotten", Missing, "conversation", Good, Outcome::Throws, false, None,
                 TextArea::Scroll},
        OpenCase{"RememberedFileNoLongerAFontIsForgotten", NotAFont, "", Good, Outcome::Throws, false, None,
                 TextArea::Scroll}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameViewFonts, ForgottenFontIsAskedForNextTimeAndAnOpenViewAsksNothing)
{
    MapSettings settings;
    settings.values[std::string(FontSetting)] = Path("GONE.SYS");
    ScriptedWindow window;
    const std::string font = Write("FONT5X6P.SYS", game::test::DistinctGlyphsFont());
    // One answer for three calls of Open. The first fails on the remembered font without asking,
    // the second asks, and the third finds the view open.
    window.answers = {font};
    GameViewController controller(settings, window);

    EXPECT_THROW(controller.Open(), files::Failure);
    EXPECT_TRUE(controller.Open());
    EXPECT_EQ(window.asked, 1);
    EXPECT_TRUE(controller.Open());
    EXPECT_EQ(window.asked, 1);
    EXPECT_EQ(settings.Read(FontSetting), font);
    // The dialog started where the forgotten font was.
    EXPECT_EQ(window.startedAt, std::vector<files::Path>{Path("GONE.SYS")});
}

TEST_F(GameViewFonts, AnotherFontReplacesTheOneInUseOnlyWhenItLoads)
{
    MapSettings settings;
    ScriptedWindow window;
    const std::string first = Write("FONT5X6P.SYS", game::test::DistinctGlyphsFont());
    const std::string second = Write("FONTBIG.SYS", game::test::DistinctGlyphsFont(3));
    // Taken in order: the first by Open, then Cancel, a file that is no font, and a good one by
    // the three later choices.
    window.answers = {first, std::nullopt, Write("NOTES.TXT", "no font"), second};
    GameViewController controller(settings, window);
    ASSERT_TRUE(controller.Open());

    EXPECT_FALSE(controller.ChooseAnotherFont()); // cancelled
    EXPECT_THROW(controller.ChooseAnotherFont(), files::Failure);
    // Neither Cancel nor a file that does not load may touch the font in use or the remembered
    // name. The next dialog therefore starts at the first font, not at NOTES.TXT.
    EXPECT_EQ(controller.FontFileName(), first);
    EXPECT_EQ(settings.Read(FontSetting), first);

    EXPECT_TRUE(controller.ChooseAnotherFont());
    EXPECT_EQ(controller.FontFileName(), second);
    EXPECT_EQ(settings.Read(FontSetting), second);
    // The first dialog knew no font; each later one starts at the font in use.
    EXPECT_EQ(window.startedAt, (std::vector<files::Path>{"", first, first, first}));
}

TEST_F(GameViewFonts, TheWindowShowsEachChangeAndIsPlacedBesideItsOwnerOnce)
{
    MapSettings settings;
    ScriptedWindow window;
    const std::string font = Write("FONT5X6P.SYS", game::test::DistinctGlyphsFont());
    // Five answers for six calls, because the third one, Open on a view already open, asks
    // nothing.
    window.answers = {std::nullopt, font, std::nullopt, Write("NOTES.TXT", "no font"), font};
    GameViewController controller(settings, window);

    EXPECT_FALSE(controller.Open());
    EXPECT_EQ(window.TakeShown(), "");
    EXPECT_TRUE(controller.Open());
    // The choices are shown first and the window comes to the top last. The cancelled Open before
    // this did not use up the one placing beside the owner.
    EXPECT_EQ(window.TakeShown(), "choices refresh place top ");
    EXPECT_TRUE(controller.Open()); // shown again where the user left it
    EXPECT_EQ(window.TakeShown(), "choices refresh top ");

    EXPECT_FALSE(controller.ChooseAnotherFont());
    EXPECT_THROW(controller.ChooseAnotherFont(), files::Failure);
    EXPECT_EQ(window.TakeShown(), "");
    EXPECT_TRUE(controller.ChooseAnotherFont());
    // An open view is only redrawn for a new font or area; it is neither placed again nor brought
    // to the top.
    EXPECT_EQ(window.TakeShown(), "choices redraw ");
    controller.ChooseArea(game::TextArea::None);
    EXPECT_EQ(window.TakeShown(), "choices redraw ");
}

TEST(GameViewController, AChosenAreaIsUsedAndRememberedByName)
{
    MapSettings settings;
    ScriptedWindow window;
    GameViewController controller(settings, window);
    // No font has been loaded here: the area can be chosen and stored before the view opens, under
    // the same name that Open reads back.
    controller.ChooseArea(game::TextArea::Conversation);
    EXPECT_EQ(controller.Model().Area(), game::TextArea::Conversation);
    EXPECT_EQ(settings.Read(AreaSetting), "conversation");
}

TEST_F(GameViewFonts, AFontChosenByARelativeNameIsRememberedByItsAbsoluteOne)
{
    const std::string font = Write("FONT5X6P.SYS", game::test::DistinctGlyphsFont());
    const auto previous = std::filesystem::current_path();
    // The relative name can only be resolved while this is the working directory. That directory
    // belongs to the whole process, so it is put back before the checks, where a stored
    // "./FONT5X6P.SYS" would no longer lead to the file.
    std::filesystem::current_path(folder);
    MapSettings settings;
    ScriptedWindow window;
    window.answers = {files::Path("./FONT5X6P.SYS")};
    GameViewController controller(settings, window);
    EXPECT_TRUE(controller.Open());
    std::filesystem::current_path(previous);
    EXPECT_EQ(settings.Read(FontSetting), font);
    EXPECT_EQ(controller.FontFileName(), font);
}

} // namespace
} // namespace krlc::form
