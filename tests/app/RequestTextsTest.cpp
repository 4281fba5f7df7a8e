// The texts around an exchange: answer cleanup, query normalisation, request bodies (also
// for hostile input) and the reading of sign-in answers.
#include "app/DataService.h"
#include "app/SignInExchange.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace demo {
namespace {

// Each case pairs a raw service answer with the exact text JsonCleanup must return for it, so one
// loop checks renaming and prefix removal together.
TEST(JsonCleanup, MapsHistoricNamesAndRemovesThePrefix)
{
    struct Case {
        std::string Answer;
        std::string Cleaned;
    };
    // The cases show that "Manifest": becomes "Text1": and "StopNumber": becomes "Number1": only
    // when the quoted name is followed by its colon. The prefix goes only with its line end, and
    // it goes even when it appears twice in a row. Empty input stays empty, and leading bytes
    // outside ASCII do not stop the renaming.
    const Case cases[] = {
        { ")]}',\n[{\"Manifest\":\"MAN104\",\"StopNumber\":3,\"Text2\":\"DD1\"}]",
            "[{\"Text1\":\"MAN104\",\"Number1\":3,\"Text2\":\"DD1\"}]" },
        { "[{\"Manifest\":\"A\"},{\"Manifest\":\"B\",\"StopNumber\":1},{\"StopNumber\":2}]",
            "[{\"Text1\":\"A\"},{\"Text1\":\"B\",\"Number1\":1},{\"Number1\":2}]" },
        { ")]}',\n)]}',\n[]", "[]" },
        // Without the colon it is a value, not a member name, and stays.
        { "[{\"Text2\":\"Manifest\",\"Text3\":\"StopNumber\"}]",
            "[{\"Text2\":\"Manifest\",\"Text3\":\"StopNumber\"}]" },
        // The prefix needs its line end.
        { ")]}',[]", ")]}',[]" },
        { "", "" },
        { "\xff\xfe\"Manifest\":", "\xff\xfe\"Text1\":" },
    };
    for (const Case& c : cases) {
        // The trace attaches the input to any failure, so a failing case can be told apart from
        // the others in the same loop.
        SCOPED_TRACE(c.Answer);
        EXPECT_EQ(DataService::JsonCleanup(c.Answer), c.Cleaned);
    }
}

TEST(NormaliseQueryText, TrimsWhiteSpaceAtBothEnds)
{
    // Spaces, tab, carriage return and line feed are all removed from the ends.
    EXPECT_EQ(DataService::NormaliseQueryText("  MAN104 \t\r\n"), "MAN104");
    // Inner text is never touched, so a route and a state that run together stay one word.
    EXPECT_EQ(DataService::NormaliseQueryText("MAN104Out for delivery"), "MAN104Out for delivery");
    // Text made only of white space comes back empty rather than failing.
    EXPECT_EQ(DataService::NormaliseQueryText(" \n "), "");
    EXPECT_EQ(DataService::NormaliseQueryText(""), "");
}

TEST(RequestBodies, HaveTheFixedShape)
{
    // Bodies are compact JSON with a fixed member order: query first, then stop.
    EXPECT_EQ(DataService::ShortBody(std::string("MAN104")), R"({"query":"MAN104"})");
    EXPECT_EQ(DataService::FullBody(std::string("MAN104"), 5), R"({"query":"MAN104","stop":5})");
    // The query text is trimmed and every "#" removed before it goes in, while a negative stop is
    // written unchanged.
    EXPECT_EQ(
        DataService::FullBody(std::string(" #MAN#104 "), -12), R"({"query":"MAN104","stop":-12})");
    // An absent query is sent as an empty string, not left out and not written as null.
    EXPECT_EQ(DataService::ShortBody(std::nullopt), R"({"query":""})");
    // The sign-in body trims the access code in the same way but has only its one member.
    EXPECT_EQ(SignInExchange::BuildBody(" harbour-7391 "), R"({"accessCode":"harbour-7391"})");
    EXPECT_EQ(SignInExchange::BuildBody(""), R"({"accessCode":""})");
}

// Whatever is typed, a body stays one object whose members are exactly the fixed ones and
// whose text member holds the normalised text.
TEST(RequestBodies, HostileTextCannotChangeTheirStructure)
{
    // Each text tries to break out of the JSON string: closing quotes, an injected member, a
    // trailing backslash, control characters, script and SQL fragments, a line separator, and an
    // embedded NUL. The explicit length of 7 keeps the NUL, because the constructor taking only a
    // pointer would stop at it.
    const std::string texts[] = {
        R"(MAN"})",
        R"(MAN","stop":99,"x":")",
        R"(MAN\)",
        R"(MAN\"}, {"query":"GLA)",
        "MAN\n104\t\x01\x1f",
        "</script><script>alert(1)</script>",
        "'; DROP TABLE parcel; --",
        "Zoë ✓ \u2028",
        std::string("MAN\0"
                    "104",
            7),
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        // The expected value follows the data bodies' rule: normalise, then drop every "#". The
        // sign-in check below compares with the normalised text alone.
        std::string expected = DataService::NormaliseQueryText(text);
        std::erase(expected, '#');

        // Parsing the body, rather than comparing strings, checks its structure. An unescaped
        // quote would add members or make the parse throw, and a throw also fails the test.
        const boost::json::value shortBody = boost::json::parse(DataService::ShortBody(text));
        ASSERT_TRUE(shortBody.is_object());
        EXPECT_EQ(shortBody.as_object().size(), 1U);
        EXPECT_EQ(shortBody.at("query").as_string(), expected);

        const boost::json::value fullBody = boost::json::parse(DataService::FullBody(text, 7));
        // Exactly two members means the injected ","stop":99 text neither added a member nor
        // replaced the stop, which stays 7.
        EXPECT_EQ(fullBody.as_object().size(), 2U);
        EXPECT_EQ(fullBody.at("query").as_string(), expected);
        EXPECT_EQ(fullBody.at("stop").as_int64(), 7);

        const boost::json::value signIn = boost::json::parse(SignInExchange::BuildBody(text));
        EXPECT_EQ(signIn.as_object().size(), 1U);
        EXPECT_EQ(signIn.at("accessCode").as_string(), DataService::NormaliseQueryText(text));
    }
}

TEST(SignInAnswers, AreReadAsAcceptedRefusedOrUnreadable)
{
    struct Case {
        std::string Answer;
        SignInOutcome Outcome;
        std::string Name;
    };
    // A name is accepted after trimming. "ACCESS DENIED" is refused only in exact upper case, and
    // even as bare text outside JSON, while the lower-case form is taken as a name. An empty or
    // blank name, a missing "d", two objects, an HTML page or a long run of opening braces all
    // count as unreadable.
    const Case cases[] = {
        { R"({"d":"Priya Natarajan"})", SignInOutcome::Accepted, "Priya Natarajan" },
        { " { \"d\" : \"  Tom Okafor \" } \n", SignInOutcome::Accepted, "Tom Okafor" },
        { "{\"d\":\"Zo\xc3\xab L\xc3\xa9vy\"}", SignInOutcome::Accepted, "Zo\xc3\xab L\xc3\xa9vy" },
        { "{\"d\":\"\xff\xfe\"}", SignInOutcome::Accepted, "\xff\xfe" },
        { R"({"d":"ACCESS DENIED"})", SignInOutcome::Refused, "" },
        { R"({"d":" ACCESS DENIED "})", SignInOutcome::Refused, "" },
        { "ACCESS DENIED", SignInOutcome::Refused, "" },
        { R"({"d":"access denied"})", SignInOutcome::Accepted, "access denied" },
        { "", SignInOutcome::Unreadable, "" },
        { R"({"d":""})", SignInOutcome::Unreadable, "" },
        { R"({"d":"   "})", SignInOutcome::Unreadable, "" },
        { "Priya Natarajan", SignInOutcome::Unreadable, "" },
        { R"({"name":"Priya Natarajan"})", SignInOutcome::Unreadable, "" },
        { R"({"d":"a"} {"d":"b"})", SignInOutcome::Unreadable, "" },
        { "<html><body><h1>502 Bad Gateway</h1></body></html>", SignInOutcome::Unreadable, "" },
        { std::string(100000, '{'), SignInOutcome::Unreadable, "" },
    };
    for (const Case& c : cases) {
        // Only the first 80 characters go into the trace, because one answer is 100000 characters
        // long.
        SCOPED_TRACE(c.Answer.substr(0, 80));
        const SignInAnswer answer = SignInExchange::CheckAnswer(c.Answer);
        EXPECT_EQ(answer.Outcome, c.Outcome);
        EXPECT_EQ(answer.Name, c.Name);
    }
}

// The answer is read as JSON: escapes in the name are decoded, and only one object with one
// text member "d" names anybody.
TEST(SignInAnswers, Issue10_AreReadAsJson)
{
    struct Case {
        std::string Answer;
        SignInOutcome Outcome;
        std::string Name;
    };
    const Case cases[] = {
        { R"({"d":"Dan \"DJ\" Reyes"})", SignInOutcome::Accepted, "Dan \"DJ\" Reyes" },
        { R"({"d":"Ren\u00e9e Dubois"})", SignInOutcome::Accepted, "Ren\u00e9e Dubois" },
        { R"({"d":"back\\slash \/ tab\t"})", SignInOutcome::Accepted, "back\\slash / tab" },
        { R"({"d":"ACCESS\u0020DENIED"})", SignInOutcome::Refused, "" },
        { R"({"d":"Dan "DJ" Reyes"})", SignInOutcome::Unreadable, "" },
        { R"({"d":"bad \q escape"})", SignInOutcome::Unreadable, "" },
        { R"({"d":"Priya","e":"x"})", SignInOutcome::Unreadable, "" },
        { R"({"d":42})", SignInOutcome::Unreadable, "" },
        { R"({"d":null})", SignInOutcome::Unreadable, "" },
        { R"(["Priya"])", SignInOutcome::Unreadable, "" },
        { R"({"d":"Priya")", SignInOutcome::Unreadable, "" },
        { R"({"d":"Priya"},)", SignInOutcome::Unreadable, "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Answer);
        const SignInAnswer answer = SignInExchange::CheckAnswer(c.Answer);
        EXPECT_EQ(answer.Outcome, c.Outcome);
        EXPECT_EQ(answer.Name, c.Name);
    }
}

} // namespace
} // namespace demo
