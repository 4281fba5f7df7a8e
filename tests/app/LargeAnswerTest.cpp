// The answer-size setting: its default takes an answer of a million records (about 91 MB)
// through the real path, exchange and reader.
#include "app/DataService.h"
#include "app/QueryState.h"
#include "app/ServiceAddress.h"
#include "tests/app/FixtureServer.h"

#include <string>

#include <gtest/gtest.h>

namespace demo {
namespace {

class LargeAnswer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every exchange in the test goes to the fixture server.
        ServiceAddress::Set(server_.BaseUrl());
        QueryState::QueryText = "MAN104";
    }
    // Clearing the address keeps later tests from using this server once it is destroyed.
    void TearDown() override { ServiceAddress::Set(""); }

    testing::FixtureServer server_;
};

TEST_F(LargeAnswer, Issue10_AMillionRecordAnswerIsReadWithTheDefaultAnswerSize)
{
    constexpr std::size_t records = 1'000'000;
    // The answer starts with the )]}', line before the array, so the path must get past that
    // prefix to read the records.
    std::string answer = ")]}',\n[";
    answer.reserve(95'000'000);
    for (std::size_t i = 0; i < records; ++i) {
        answer += i > 0 ? "," : "";
        answer += R"({"Manifest":"MAN104","StopNumber":)";
        // StopNumber cycles from 1 to 60.
        answer += std::to_string(i % 60 + 1);
        // Text2 runs from RC100000000GB to RC100999999GB. The last record's value is checked to
        // show nothing was cut off.
        answer += R"(,"Text2":"RC)" + std::to_string(100'000'000 + i)
            + R"(GB","Date1":"2024-05-14T08:40:00Z"})";
    }
    answer += "]";
    ASSERT_GT(answer.size(), 90'000'000U);
    // The answer must stay under the default limit, so the test shows that the default admits it.
    ASSERT_LT(answer.size(), DataService::Limits().MaxAnswerBytes);
    server_.Answer(std::string(DataService::ConsignmentsByStopPath), std::move(answer));
    QueryState::QueryNumber = 5;
    const auto consignments = DataService::PostKeyedQuery();
    ASSERT_EQ(consignments.size(), records);
    EXPECT_EQ(consignments.back()->Text2, "RC" + std::to_string(100'000'000 + records - 1) + "GB");
}

} // namespace
} // namespace demo
