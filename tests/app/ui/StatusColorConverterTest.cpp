// The status colour rule: the switch, the latch that the first key text 1 sets while the switch
// is on, values without a text form, and the six colours behind it.
#include "app/StatusColorConverter.h"
#include "app/AppTexts.h"
#include "app/Colours.h"
#include "app/QueryState.h"
#include "toolkit/Errors.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace demo {
namespace {

// One value handed to the converter and the colour it must return.
struct Conversion {
    tk::Value Value;
    tk::Color Expected;
};

// One run of conversions through a single converter: the switch setting at the start, the values
// in order, and whether the shared latch is set after the run.
struct RuleCase {
    const char* Name;
    bool SwitchOn;
    std::vector<Conversion> Conversions;
    bool LatchedAfter;
};

// Asks for a colour with an empty parameter and an empty last argument, and unwraps the result as
// tk::Color.
tk::Color Convert(StatusColorConverter& converter, const tk::Value& value)
{
    return converter.Convert(value, tk::TypeOf<tk::Color>(), {}, "").As<tk::Color>();
}

TEST(StatusColorConverter, FollowsTheSwitchAndTheLatchInConversionOrder)
{
    const std::string key1(StatusColorConverter::KeyText1);
    const std::string key2(StatusColorConverter::KeyText2);
    // Before the latch is set, key text 1 gives Colour1, key text 2 gives Colour6 and any other
    // value Colour5. An int32 whose text form equals a key text counts as that text. With the
    // switch on, key text 1 sets the latch and every later value gives Colour1.
    const std::vector<RuleCase> cases {
        { "switch off: key texts and others", false,
            { { key1, Colours::Colour1 }, { key2, Colours::Colour6 }, { "7", Colours::Colour5 },
                { key2, Colours::Colour6 } },
            false },
        { "switch off: the text form of a number counts", false,
            { { std::int32_t { 0 }, Colours::Colour1 }, { std::int32_t { 1 }, Colours::Colour6 } },
            false },
        { "switch on, before the latch: as with the switch off", true,
            { { key2, Colours::Colour6 }, { "Delivered", Colours::Colour5 } }, false },
        { "switch on: key text 1 latches every later value", true,
            { { key2, Colours::Colour6 }, { key1, Colours::Colour1 }, { key2, Colours::Colour1 },
                { "7", Colours::Colour1 } },
            true },
        { "comparison is exact", false,
            { { " " + key1, Colours::Colour5 }, { key2 + ".0", Colours::Colour5 } }, false },
        { "a value without a text form", true,
            { { tk::Value(), Colours::Colour5 }, { key2, Colours::Colour6 } }, false },
    };
    for (const auto& rule : cases) {
        SCOPED_TRACE(rule.Name);
        // Both statics are reset before each case, because the latch is shared by all converters
        // and would otherwise carry over from the case before.
        QueryState::FilterSwitchOn = rule.SwitchOn;
        QueryState::HighlightLatched = false;
        StatusColorConverter converter;
        for (std::size_t i = 0; i < rule.Conversions.size(); ++i) {
            EXPECT_EQ(Convert(converter, rule.Conversions[i].Value), rule.Conversions[i].Expected)
                << "conversion " << i;
        }
        EXPECT_EQ(QueryState::HighlightLatched, rule.LatchedAfter);
    }
}

TEST(StatusColorConverter, TheLatchIsSharedAndOnlyCountsWhileTheSwitchIsOn)
{
    QueryState::FilterSwitchOn = false;
    // The latch is set directly on QueryState, which shows that the converter reads it from there.
    QueryState::HighlightLatched = true;
    StatusColorConverter converter;
    EXPECT_EQ(Convert(converter, std::string("7")), Colours::Colour5)
        << "with the switch off a set latch is ignored";
    QueryState::FilterSwitchOn = true;
    StatusColorConverter other;
    EXPECT_EQ(Convert(other, std::string("7")), Colours::Colour1)
        << "a latch set earlier holds for a new converter";
}

// ConvertBack throws NotImplementedError, so the converter works in one direction only.
TEST(StatusColorConverter, DoesNotConvertBack)
{
    StatusColorConverter converter;
    EXPECT_THROW(
        converter.ConvertBack(tk::Value(Colours::Colour1), tk::TypeOf<std::string>(), {}, ""),
        tk::NotImplementedError);
}

TEST(Colours, AreSixDistinctNamedColoursAndKeyTextsAreNoStates)
{
    const std::vector<tk::Color> colours { Colours::Colour1, Colours::Colour2, Colours::Colour3,
        Colours::Colour4, Colours::Colour5, Colours::Colour6 };
    // Six distinct text forms prove the six colours differ, and none is the default colour.
    std::set<std::string> texts;
    for (const auto& colour : colours) {
        texts.insert(colour.ToString());
        EXPECT_FALSE(colour.IsDefault());
    }
    EXPECT_EQ(texts.size(), 6U);
    EXPECT_EQ(Colours::Colour1, *tk::Color::FromName("ForestGreen"));
    // No status value equals a key text, so an ordinary status never gets a key text's colour or
    // sets the latch.
    for (auto state : AppTexts::StatusValues) {
        EXPECT_NE(state, StatusColorConverter::KeyText1);
        EXPECT_NE(state, StatusColorConverter::KeyText2);
    }
}

} // namespace
} // namespace demo
