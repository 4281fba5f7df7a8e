/*
 * Tests for the bindable-property system, run against a Gauge type that registers four static
 * properties. Level validates, coerces and reports changes; Items builds a default value per
 * instance; Row is attached; Needle only reports changes. Every callback and handler appends to
 * one shared Log, and SetUp empties it, so each test compares the whole sequence of calls in
 * order. The tests cover lookup by name, the order of the assignment steps, refusal, equal values,
 * type widening, local values over style values, and handlers that change the handler list or
 * assign again during a notification. The Reentry struct and a table of cases drive that last
 * group.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/BindableObject.h"
#include "toolkit/List.h"

namespace {

// A function-local static, because the callbacks are static registrations with no test object to
// reach; it lives for the whole run, so only SetUp's clear keeps tests apart.
std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class Gauge : public tk::BindableObject {
    TK_OBJECT(Gauge, tk::BindableObject)
public:
    static const tk::BindableProperty& LevelProperty;
    static const tk::BindableProperty& ItemsProperty;
    static const tk::BindableProperty& RowProperty;
    static const tk::BindableProperty& NeedleProperty;
    int Level() const { return GetValue(LevelProperty).As<std::int32_t>(); }
};

// Default 5. Validation refuses negatives, and coercion caps at 100, so 150 is stored as 100. The
// changed callback reads the stored value back, which shows that storing happens before it runs.
const tk::BindableProperty& Gauge::LevelProperty = tk::BindableProperty::Create({
    .Name = "Level",
    .ReturnType = &tk::TypeOf<std::int32_t>(),
    .DeclaringType = &Gauge::StaticType(),
    .DefaultValue = tk::Value(5),
    .ValidateValue =
        [](tk::BindableObject&, const tk::Value& v) {
            Log().push_back("validate " + v.ToString());
            return v.As<std::int32_t>() >= 0;
        },
    .PropertyChanged =
        [](tk::BindableObject& self, const tk::Value& oldValue, const tk::Value& newValue) {
            Log().push_back("changed " + oldValue.ToString() + "->" + newValue.ToString()
                + " stored " + self.GetValue(LevelProperty).ToString());
        },
    .CoerceValue =
        [](tk::BindableObject&, const tk::Value& v) {
            Log().push_back("coerce " + v.ToString());
            return tk::Value(std::min(v.As<std::int32_t>(), 100));
        },
});

// The creator runs per instance, unlike a shared DefaultValue, so each Gauge gets its own List.
const tk::BindableProperty& Gauge::ItemsProperty = tk::BindableProperty::Create({
    .Name = "Items",
    .ReturnType = &tk::List::StaticType(),
    .DeclaringType = &Gauge::StaticType(),
    .DefaultValueCreator
    = [](tk::BindableObject&) { return tk::Value(std::make_shared<tk::List>()); },
});

// Attached: it can be read and set on objects that are not Gauges, as the
// AttachedPropertyIsStoredOnAnyObject test shows.
const tk::BindableProperty& Gauge::RowProperty = tk::BindableProperty::CreateAttached({
    .Name = "Row",
    .ReturnType = &tk::TypeOf<std::int32_t>(),
    .DeclaringType = &Gauge::StaticType(),
    .DefaultValue = tk::Value(0),
});

// No validation or coercion: repeated assignments take the short path.
const tk::BindableProperty& Gauge::NeedleProperty = tk::BindableProperty::Create({
    .Name = "Needle",
    .ReturnType = &tk::TypeOf<std::int32_t>(),
    .DeclaringType = &Gauge::StaticType(),
    .DefaultValue = tk::Value(0),
    .PropertyChanged =
        [](tk::BindableObject& self, const tk::Value& oldValue, const tk::Value& newValue) {
            Log().push_back("changed " + oldValue.ToString() + "->" + newValue.ToString()
                + " stored " + self.GetValue(NeedleProperty).ToString());
        },
});

// Log is static, so without this clear one test's entries would leak into the next test's expected
// sequence.
class BindableProperty : public testing::Test {
protected:
    void SetUp() override { Log().clear(); }
};

} // namespace

TEST_F(BindableProperty, RegistrationIsFindableByNameOnTheOwner)
{
    const auto* property = Gauge::StaticType().FindProperty("Level");
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->BindableHandle, &Gauge::LevelProperty);
    EXPECT_EQ(Gauge::LevelProperty.DefaultBindingMode(), tk::BindingMode::OneWay);
    EXPECT_TRUE(Gauge::RowProperty.IsAttached());
    EXPECT_NE(Gauge::StaticType().FindProperty("BindingContext"), nullptr)
        << "inherited from the base";
}

TEST_F(BindableProperty, AssignmentRunsValidateCoerceStoreChangedNotifyInOrder)
{
    auto gauge = std::make_shared<Gauge>();
    gauge->AddPropertyChanged([](tk::Object&, const tk::PropertyChangedEventArgs& args) {
        Log().push_back("notify " + std::string(args.PropertyName));
    });
    // Traced: validate sees 150, coerce turns it into 100, 100 is stored, changed reports the
    // default 5 going to 100, and only then do handlers get "Level".
    gauge->SetValue(Gauge::LevelProperty, tk::Value(150));
    EXPECT_EQ(gauge->Level(), 100);
    EXPECT_EQ(Log(),
        (std::vector<std::string> {
            "validate 150", "coerce 150", "changed 5->100 stored 100", "notify Level" }));
}

TEST_F(BindableProperty, RefusingValidateRejectsAndStoresNothing)
{
    auto gauge = std::make_shared<Gauge>();
    gauge->SetValue(Gauge::LevelProperty, tk::Value(7));
    Log().clear();
    // -1 fails validation, so coercion never runs and the earlier 7 stays; the log shows only the
    // validate step.
    EXPECT_THROW(gauge->SetValue(Gauge::LevelProperty, tk::Value(-1)), tk::ArgumentError);
    EXPECT_EQ(gauge->Level(), 7);
    EXPECT_EQ(Log(), (std::vector<std::string> { "validate -1" }));
}

TEST_F(BindableProperty, EqualValueRunsNoChangedCallback)
{
    auto gauge = std::make_shared<Gauge>();
    // 5 equals the default, so validate and coerce run but neither the changed callback nor any
    // notification does.
    gauge->SetValue(Gauge::LevelProperty, tk::Value(5));
    EXPECT_EQ(Log(), (std::vector<std::string> { "validate 5", "coerce 5" }));
}

TEST_F(BindableProperty, WrongTypeIsRefusedAndNumbersWiden)
{
    auto gauge = std::make_shared<Gauge>();
    // A string is refused with ArgumentError and leaves the default 5; a double 12.0 is accepted
    // and reads back as int 12.
    EXPECT_THROW(gauge->SetValue(Gauge::LevelProperty, tk::Value("ten")), tk::ArgumentError);
    EXPECT_EQ(gauge->Level(), 5);
    gauge->SetValue(Gauge::LevelProperty, tk::Value(12.0));
    EXPECT_EQ(gauge->Level(), 12);
}

TEST_F(BindableProperty, DefaultValueCreatorGivesEachInstanceItsOwnValue)
{
    auto a = std::make_shared<Gauge>();
    auto b = std::make_shared<Gauge>();
    auto listA = a->GetValue(Gauge::ItemsProperty).As<std::shared_ptr<tk::List>>();
    auto listB = b->GetValue(Gauge::ItemsProperty).As<std::shared_ptr<tk::List>>();
    ASSERT_NE(listA, nullptr);
    EXPECT_NE(listA, listB);
    // A second Get returns the same list, so the creator runs only once; IsSet stays false because
    // a created default is not a local value.
    EXPECT_EQ(listA, a->GetValue(Gauge::ItemsProperty).As<std::shared_ptr<tk::List>>())
        << "created once";
    listA->Add(tk::Value(1));
    EXPECT_EQ(listB->Count(), 0U);
    EXPECT_FALSE(a->IsSet(Gauge::ItemsProperty));
}

TEST_F(BindableProperty, AttachedPropertyIsStoredOnAnyObject)
{
    auto child = std::make_shared<tk::BindableObject>();
    EXPECT_EQ(child->GetValue(Gauge::RowProperty).As<std::int32_t>(), 0);
    child->SetValue(Gauge::RowProperty, tk::Value(2));
    EXPECT_EQ(child->GetValue(Gauge::RowProperty).As<std::int32_t>(), 2);
}

// Traced: style 20 shows; local 30 hides it; style 40 stays hidden under 30; clearing local shows
// 40; clearing style falls back to the default 5.
TEST_F(BindableProperty, LocalBeatsStyleAndClearingShowsTheLowerLayer)
{
    auto gauge = std::make_shared<Gauge>();
    gauge->SetStyleValue(Gauge::LevelProperty, tk::Value(20));
    EXPECT_EQ(gauge->Level(), 20);
    gauge->SetValue(Gauge::LevelProperty, tk::Value(30));
    gauge->SetStyleValue(Gauge::LevelProperty, tk::Value(40));
    EXPECT_EQ(gauge->Level(), 30);
    gauge->ClearValue(Gauge::LevelProperty);
    EXPECT_EQ(gauge->Level(), 40);
    gauge->ClearStyleValue(Gauge::LevelProperty);
    EXPECT_EQ(gauge->Level(), 5);
}

TEST_F(BindableProperty, HandlerRemovingItselfDuringNotificationIsSafe)
{
    auto gauge = std::make_shared<Gauge>();
    int calls = 0;
    tk::EventToken token = 0;
    // token is captured by reference and assigned when AddPropertyChanged returns, so the handler
    // sees the real token when it runs. First SetValue: calls becomes 1 and the new handler does
    // not run. Second: only the added handler runs, so 1 + 10 = 11.
    token = gauge->AddPropertyChanged([&](tk::Object&, const tk::PropertyChangedEventArgs&) {
        ++calls;
        gauge->RemovePropertyChanged(token);
        gauge->AddPropertyChanged(
            [&](tk::Object&, const tk::PropertyChangedEventArgs&) { calls += 10; });
    });
    gauge->SetValue(Gauge::LevelProperty, tk::Value(8));
    EXPECT_EQ(calls, 1) << "a handler added during a notification waits for the next one";
    gauge->SetValue(Gauge::LevelProperty, tk::Value(9));
    EXPECT_EQ(calls, 11);
}

namespace {

// Handlers named by a letter that record their name when called; every handler then runs the
// case's action, which changes the handler list or assigns the property again.
struct Reentry {
    std::shared_ptr<Gauge> Target = std::make_shared<Gauge>();
    std::map<char, tk::EventToken> Tokens;
    std::string Heard;
    int Step = 0;
    // Every handler runs this after recording its letter; the case's action decides whether that
    // call changes anything.
    void (*Act)(Reentry&, char who) = nullptr;

    void Add(char who)
    {
        Tokens[who] = Target->AddPropertyChanged(
            [this, who](tk::Object&, const tk::PropertyChangedEventArgs&) {
                Heard += who;
                Act(*this, who);
            });
    }
    void Remove(char who) { Target->RemovePropertyChanged(Tokens.at(who)); }
    void Set(int value) { Target->SetValue(Gauge::NeedleProperty, tk::Value(value)); }
    // True only for the named actor at the expected Step, and then it advances Step. Each action
    // therefore fires at most once, even though handlers run again in nested and later
    // notifications.
    bool Once(char who, char actor, int step)
    {
        if (who != actor || Step != step) {
            return false;
        }
        ++Step;
        return true;
    }
};

struct ReentryCase {
    const char* Name;
    void (*Act)(Reentry&, char who);
    const char* FirstRaise;
    const char* SecondRaise;
};

} // namespace

TEST_F(BindableProperty, HandlersChangingTheListDuringANotification)
{
    // Trace of the "removes the outer caller" case: A; then B (step 0) assigns 100, and the nested
    // run hears A, B and C, where C (step 1) removes B; then the outer run resumes with C. That
    // gives ABABCC; afterwards only A and C remain.
    const ReentryCase cases[] = {
        { "removes itself",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Remove('A');
                }
            },
            "ABC", "BC" },
        { "removes a later one, which is not called",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Remove('C');
                }
            },
            "AB", "AB" },
        { "removes an earlier one",
            [](Reentry& r, char who) {
                if (r.Once(who, 'C', 0)) {
                    r.Remove('A');
                }
            },
            "ABC", "BC" },
        { "adds one, which waits for the next notification",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Add('D');
                }
            },
            "ABC", "ABCD" },
        { "adds one and removes it again",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Add('D');
                    r.Remove('D');
                }
            },
            "ABC", "ABC" },
        { "assigns again: the nested notification reaches all, then the outer one goes on",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Set(100);
                }
            },
            "AABCBC", "ABC" },
        { "removes a later one in a nested notification: neither notification calls it",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Set(100);
                } else if (r.Once(who, 'B', 1)) {
                    r.Remove('C');
                }
            },
            "AABB", "AB" },
        { "removes the outer caller in a nested notification",
            [](Reentry& r, char who) {
                if (r.Once(who, 'B', 0)) {
                    r.Set(100);
                } else if (r.Once(who, 'C', 1)) {
                    r.Remove('B');
                }
            },
            "ABABCC", "AC" },
        { "adds one in a nested notification: neither notification calls it",
            [](Reentry& r, char who) {
                if (r.Once(who, 'A', 0)) {
                    r.Set(100);
                } else if (r.Once(who, 'B', 1)) {
                    r.Add('D');
                }
            },
            "AABCBC", "ABCD" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Reentry r;
        r.Act = c.Act;
        for (char who : { 'A', 'B', 'C' }) {
            r.Add(who);
        }
        // Set(1) differs from Needle's default 0, so the first notification fires; Set(2) differs
        // again and fires the second.
        r.Set(1);
        EXPECT_EQ(r.Heard, c.FirstRaise);
        r.Heard.clear();
        r.Set(2);
        EXPECT_EQ(r.Heard, c.SecondRaise);
    }
}

TEST_F(BindableProperty, RepeatedAssignmentsOfAPlainPropertyKeepOrderAndLayers)
{
    auto gauge = std::make_shared<Gauge>();
    tk::EventToken token = 0;
    token = gauge->AddPropertyChanged([&](tk::Object&, const tk::PropertyChangedEventArgs& args) {
        Log().push_back("notify " + std::string(args.PropertyName));
        gauge->RemovePropertyChanged(token);
        gauge->AddPropertyChanged([](tk::Object&, const tk::PropertyChangedEventArgs&) {
            Log().push_back("second handler");
        });
    });
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(1));
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(2));
    // The repeated 2 equals the stored value, so nothing is logged for it. The first handler ran
    // only for 1, where it removed itself and added "second handler".
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(2));
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(3));
    EXPECT_EQ(Log(),
        (std::vector<std::string> { "changed 0->1 stored 1", "notify Needle",
            "changed 1->2 stored 2", "second handler", "changed 2->3 stored 3",
            "second handler" }));

    // An empty value and a value of another type still go through the full checks.
    Log().clear();
    // An empty Value is accepted and stored as empty, and an int64 4 reads back as int32 4, so
    // neither the plain path nor the empty value skips type checking.
    gauge->SetValue(Gauge::NeedleProperty, tk::Value());
    EXPECT_TRUE(gauge->GetValue(Gauge::NeedleProperty).IsEmpty());
    EXPECT_THROW(gauge->SetValue(Gauge::NeedleProperty, tk::Value("four")), tk::ArgumentError);
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(std::int64_t { 4 }));
    EXPECT_EQ(gauge->GetValue(Gauge::NeedleProperty).As<std::int32_t>(), 4);

    // A style value under the local one shows again once the local value is cleared.
    gauge->SetStyleValue(Gauge::NeedleProperty, tk::Value(9));
    gauge->SetValue(Gauge::NeedleProperty, tk::Value(5));
    gauge->ClearValue(Gauge::NeedleProperty);
    EXPECT_EQ(gauge->GetValue(Gauge::NeedleProperty).As<std::int32_t>(), 9);
}
