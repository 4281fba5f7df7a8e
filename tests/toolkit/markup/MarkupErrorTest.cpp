/*
 * Checks that each markup document in a table of faulty ones fails to load with a tk::MarkupError
 * that names the line of the fault. Every entry gives the text, the expected line and a fragment
 * of the expected message, and one parameterised test body runs them all. Texts load into a
 * TestPage, which offers handlers, except those prefixed "new:", which go through
 * MarkupLoader::Load with the prefix removed. The error's Line() must equal the table's line, and
 * its message must contain both "at line N:" and the fragment.
 */
#include <gtest/gtest.h>

#include "MarkupFixtures.h"

using namespace markup_test;

namespace {

struct BadDocument {
    // Names the generated test case, so it must be unique and made of letters, digits and
    // underscores.
    const char* Name;
    /// Loaded into a TestPage (which offers handlers) unless it starts with "new:".
    std::string_view Text;
    int Line;
    // A fragment the message must contain, not the whole message.
    const char* Problem;
};

// Line 1 of each document is its root element.
const BadDocument BadDocuments[] = {
    { "MalformedXml", "<Holder>\n  <Panel>\n</Holder>", 3, "not well-formed XML" },
    { "UnknownElement", "<Holder>\n  <Bogus/>\n</Holder>", 2, "unknown element <Bogus>" },
    { "UnknownProperty", "<Holder>\n <Panel>\n  <Caption Txt=\"a\"/>\n </Panel>\n</Holder>", 3,
        "a Caption has no property or event 'Txt'" },
    { "UnknownPropertyOnALaterLine",
        "<Holder>\n  <Caption Text=\"a\"\n           Colour=\"Red\"/>\n</Holder>", 3,
        "no property or event 'Colour'" },
    { "BadNumber", "<Holder>\n  <Caption FontSize=\"big\"/>\n</Holder>", 2,
        "cannot convert \"big\" to Double for 'FontSize'" },
    { "BadEnumMember", "<Holder>\n  <Caption Tone=\"Shouty\"/>\n</Holder>", 2,
        "cannot convert \"Shouty\"" },
    { "BadColour", "<Holder BackgroundColor=\"#12\"/>", 1, "cannot convert \"#12\" to Color" },
    { "BadLibraryValue", "<Holder>\n  <Caption Score=\"3\"/>\n</Holder>", 2,
        "A rating is written as stars." },
    { "RefusedByValidation", "<Holder>\n  <Caption FontSize=\"-1\"/>\n</Holder>", 2,
        "cannot set 'FontSize' of a Caption" },
    { "MissingResource", "<Holder>\n  <Caption Text=\"{StaticResource nope}\"/>\n</Holder>", 2,
        "no resource has the key 'nope'" },
    { "ResourceDeclaredAfterUse",
        "<Holder xmlns:x=\"urn:x\">\n  <Caption Text=\"{StaticResource late}\"/>\n"
        "  <Holder.Resources><x:String x:Key=\"late\">a</x:String></Holder.Resources>\n</Holder>",
        2, "no resource has the key 'late'" },
    { "MissingHandler", "<Holder>\n  <Caption Pressed=\"OnMissing\"/>\n</Holder>", 2,
        "the root has no handler of that name" },
    { "HandlerOfOtherArguments", "<Holder>\n  <Caption Toggled=\"OnPress\"/>\n</Holder>", 2,
        "the handler does not take markup_test::ToggleArgs" },
    { "RootWithoutHandlers", "new:<Panel>\n  <Caption Pressed=\"OnPress\"/>\n</Panel>", 2,
        "the document's root offers no handlers" },
    { "UnclosedExtension", "<Holder>\n  <Caption Text=\"{Binding Name\"/>\n</Holder>", 2,
        "bad markup extension" },
    { "UnknownExtension", "<Holder>\n  <Caption Text=\"{Dynamic x}\"/>\n</Holder>", 2,
        "unknown markup extension 'Dynamic'" },
    { "UnknownBindingArgument", "<Holder>\n  <Caption Text=\"{Binding Name, Foo=1}\"/>\n</Holder>",
        2, "a binding has no 'Foo'" },
    { "BadBindingMode", "<Holder>\n  <Caption Text=\"{Binding Name, Mode=Sideways}\"/>\n</Holder>",
        2, "cannot convert \"Sideways\" to tk::BindingMode" },
    { "ConverterThatIsNot",
        "<Holder xmlns:x=\"urn:x\">\n <Holder.Resources><x:String x:Key=\"c\">a</x:String>"
        "</Holder.Resources>\n  <Caption Text=\"{Binding Name, Converter={StaticResource c}}\"/>\n"
        "</Holder>",
        3, "the binding's Converter is not a value converter" },
    { "BindingOnPlainProperty", "<Holder>\n  <Caption Tag=\"{Binding Name}\"/>\n</Holder>", 2,
        "'Tag' of a Caption is not a bindable property" },
    { "DuplicateName",
        "<Holder xmlns:x=\"urn:x\">\n <Panel>\n  <Caption x:Name=\"a\"/>\n  <Caption x:Name=\"a\"/>"
        "\n </Panel>\n</Holder>",
        4, "the name 'a' is already used at line 3" },
    { "UnknownReference",
        "<Holder>\n  <Caption Text=\"{Binding Text, Source={x:Reference ghost}}\"/>\n</Holder>", 2,
        "no object is named 'ghost'" },
    { "UnknownAttachedProperty", "<Holder>\n  <Caption Panel.Column=\"1\"/>\n</Holder>", 2,
        "'Panel.Column' is not an attached property" },
    { "UnknownOwnerType", "<Holder>\n  <Caption Nope.Row=\"1\"/>\n</Holder>", 2,
        "unknown type 'Nope' in 'Nope.Row'" },
    { "ContentForATypeWithoutContent",
        "<Holder>\n  <Caption>\n    <Caption/>\n  </Caption>\n</Holder>", 3,
        "a Caption takes no content" },
    { "TwoValuesForSingleContent", "<Holder>\n  <Panel/>\n  <Panel/>\n</Holder>", 3,
        "'TestPage.Content' takes a single value" },
    { "WrongKindOfContent", "<Holder>\n  <RowDef/>\n</Holder>", 2,
        "'TestPage.Content' takes a View, not a RowDef" },
    { "WrongRootType", "<Panel/>", 1, "the document's root is a Panel, which a TestPage is not" },
    { "ResourceWithoutKey",
        "<Holder>\n  <Holder.Resources>\n    <Caption/>\n  </Holder.Resources>\n"
        "</Holder>",
        3, "a resource needs an x:Key" },
    { "DuplicateResourceKey",
        "<Holder xmlns:x=\"urn:x\">\n  <Holder.Resources>\n    <x:Int32 x:Key=\"k\">1</x:Int32>\n"
        "    <x:Int32 x:Key=\"k\">2</x:Int32>\n  </Holder.Resources>\n</Holder>",
        4, "the resource key 'k' is used twice" },
    { "KeyOutsideResources", "<Holder xmlns:x=\"urn:x\">\n  <Panel x:Key=\"p\"/>\n</Holder>", 2,
        "x:Key is allowed only on the entries of resources" },
    { "UnknownDirective", "<Holder xmlns:x=\"urn:x\">\n  <Panel x:Shared=\"false\"/>\n</Holder>", 2,
        "unknown directive 'x:Shared'" },
    { "StyleWithoutTargetType",
        "<Holder>\n  <Holder.Resources>\n    <Style/>\n  </Holder.Resources>\n</Holder>", 3,
        "a Style needs a TargetType" },
    { "SetterOfUnknownProperty",
        "<Holder>\n <Holder.Resources>\n  <Style TargetType=\"Caption\">\n"
        "   <Setter Property=\"Colour\" Value=\"Red\"/>\n  </Style>\n "
        "</Holder.Resources>\n</Holder>",
        4, "a Caption has no property 'Colour'" },
    { "SetterOfPlainProperty",
        "<Holder>\n <Holder.Resources>\n  <Style TargetType=\"Caption\">\n"
        "   <Setter Property=\"Tag\" Value=\"x\"/>\n  </Style>\n </Holder.Resources>\n</Holder>",
        4, "so a Style cannot set it" },
    { "SetterWithBadValue",
        "<Holder>\n <Holder.Resources>\n  <Style TargetType=\"Caption\">\n"
        "   <Setter Property=\"FontSize\"\n           Value=\"big\"/>\n  </Style>\n"
        " </Holder.Resources>\n</Holder>",
        5, "cannot convert \"big\" to Double" },
    { "BasedOnAnotherTargetType",
        "<Holder xmlns:x=\"urn:x\">\n <Holder.Resources>\n  <Style x:Key=\"b\" "
        "TargetType=\"Panel\"/>\n"
        "  <Style x:Key=\"c\" TargetType=\"Caption\" BasedOn=\"{StaticResource b}\"/>\n"
        " </Holder.Resources>\n</Holder>",
        4, "a Style for Caption cannot be based on a Style for Panel" },
    { "TemplateWithTwoElements",
        "<Holder xmlns:x=\"urn:x\">\n <Holder.Resources>\n  <Template x:Key=\"t\">\n"
        "   <Caption/>\n   <Caption/>\n  </Template>\n </Holder.Resources>\n</Holder>",
        5, "a template holds exactly one element" },
    { "ErrorInsideATemplate",
        "<Holder xmlns:x=\"urn:x\">\n <Holder.Resources>\n  <Template x:Key=\"t\">\n"
        "   <Caption FontSize=\"big\"/>\n  </Template>\n </Holder.Resources>\n</Holder>",
        4, "cannot convert \"big\"" },
    { "PropertyElementOfUnknownProperty",
        "<Holder>\n  <Caption>\n    <Caption.Colour>Red</Caption.Colour>\n  </Caption>\n</Holder>",
        3, "a Caption has no property 'Colour'" },
    { "ValueElementWithChildren",
        "<Holder xmlns:x=\"urn:x\">\n <Holder.Resources>\n  <x:Double x:Key=\"d\">\n"
        "   <Caption/>\n  </x:Double>\n </Holder.Resources>\n</Holder>",
        4, "a <x:Double> value holds only text" },
};

// Parameterised over BadDocument; every case runs the single test body below.
class MarkupErrorTest : public ::testing::TestWithParam<BadDocument> {
protected:
    // Runs once before the first case of the suite, so the test types are registered for every
    // document.
    static void SetUpTestSuite() { RegisterTestTypes(); }
};

std::string CaseName(const ::testing::TestParamInfo<BadDocument>& info)
{
    // Gives each instantiated case the Name of its document.
    return info.param.Name;
}

} // namespace

TEST_P(MarkupErrorTest, FailsNamingTheLineAndTheProblem)
{
    const BadDocument& bad = GetParam();
    try {
        // The "new:" prefix selects the plain loader, with no TestPage to supply handlers or a
        // root type.
        if (bad.Text.starts_with("new:")) {
            // substr(4) drops the four characters of "new:", and the line count starts from what
            // is left.
            tk::MarkupLoader::Load(bad.Text.substr(4));
        } else {
            // Constructing the page loads the text into it; the page itself is discarded.
            TestPage page(bad.Text);
        }
        // Reached only if loading threw nothing.
        FAIL() << "the document loaded";
    } catch (const tk::MarkupError& error) {
        std::string message = error.what();
        EXPECT_EQ(error.Line(), bad.Line) << message;
        EXPECT_NE(message.find("at line " + std::to_string(bad.Line) + ":"), std::string::npos)
            << message;
        EXPECT_NE(message.find(bad.Problem), std::string::npos) << message;
    }
}

// ValuesIn walks the whole table, and CaseName names each instance, e.g.
// BadDocuments/MarkupErrorTest.FailsNamingTheLineAndTheProblem/MalformedXml.
INSTANTIATE_TEST_SUITE_P(
    BadDocuments, MarkupErrorTest, ::testing::ValuesIn(BadDocuments), CaseName);
