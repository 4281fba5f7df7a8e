// Records, a headless platform and helpers shared by the grid's tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "grid/GridColumn.h"
#include "grid/GridRowCell.h"
#include "grid/RecordGrid.h"
#include "grid/RecordRows.h"
#include "toolkit/ObservableCollection.h"
#include "toolkit/headless/HeadlessPlatform.h"

namespace grid {

/// What the tests read inside a grid: the rows the record list reads and the position lookup.
struct RecordGridAccess {
    static const std::shared_ptr<RecordRows>& Rows(const RecordGrid& grid) { return grid.Rows(); }
    static std::int32_t IndexOfRecord(RecordGrid& grid, const tk::Value& record)
    {
        return grid.IndexOfRecord(record);
    }
};

} // namespace grid

namespace gridtest {

struct Person {
    std::optional<std::string> Name;
    std::int32_t Age = 0;
    std::optional<std::string> City;
    std::vector<std::int32_t> Scores;
};
BOOST_DESCRIBE_STRUCT(Person, (), (Name, Age, City, Scores))

inline std::shared_ptr<Person> MakePerson(std::string name, std::int32_t age, std::string city = {})
{
    return std::make_shared<Person>(Person { std::move(name), age, std::move(city), {} });
}

inline std::shared_ptr<grid::GridColumn> MakeColumn(
    const std::string& header, std::optional<std::string> path)
{
    auto column = std::make_shared<grid::GridColumn>();
    column->SetHeaderText(header);
    column->SetValuePath(std::move(path));
    return column;
}

/// Name, Age and City columns.
inline std::shared_ptr<grid::ColumnList> PersonColumns()
{
    return std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> {
            MakeColumn("Name", "Name"), MakeColumn("Age", "Age"), MakeColumn("City", "City") });
}

inline std::shared_ptr<tk::ObservableCollection> Collection(
    const std::vector<std::shared_ptr<Person>>& people)
{
    auto collection = std::make_shared<tk::ObservableCollection>();
    for (const auto& person : people) {
        collection->Add(tk::Value(person));
    }
    return collection;
}

/// The names of the grid's InternalRecords, in order.
inline std::vector<std::string> Names(const grid::RecordGrid& grid)
{
    std::vector<std::string> names;
    if (grid.InternalRecords()) {
        for (const auto& item : grid.InternalRecords()->Items()) {
            names.push_back(item.As<std::shared_ptr<Person>>()->Name.value_or(""));
        }
    }
    return names;
}

/// True when the grid's record list reads the grid's rows and they hold InternalRecords, in
/// order.
inline bool ListShowsInternalRecords(const grid::RecordGrid& grid)
{
    const auto& records = grid.InternalRecords();
    const auto* shown = tk::Enumerable::From(grid.RecordList()->ItemsSource());
    if (!records || shown == nullptr || shown != grid::RecordGridAccess::Rows(grid).get()
        || shown->Count() != records->Count()) {
        return false;
    }
    for (std::size_t i = 0; i < records->Count(); ++i) {
        if (!shown->ItemAt(i).SameObject(records->ItemAt(i))) {
            return false;
        }
    }
    return true;
}

/// A test with the headless platform installed.
class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override { platform_ = tk::HeadlessPlatform::Install(); }
    void TearDown() override { tk::Platform::Set(nullptr); }

    /// Measures and lays the grid out in a window of the given size, which realises the rows
    /// that fit.
    static void LayOut(tk::View& view, double width = 400, double height = 400)
    {
        view.Measure(width, height);
        view.Layout({ 0, 0, width, height });
    }

    /// The realised row cell of row `index`.
    static grid::GridRowCell& Row(const grid::RecordGrid& grid, std::size_t index)
    {
        auto cell = grid.RecordList()->RealisedCell(index);
        EXPECT_NE(cell, nullptr) << "row " << index << " is not realised";
        return dynamic_cast<grid::GridRowCell&>(*cell);
    }

    std::shared_ptr<tk::HeadlessPlatform> platform_;
};

} // namespace gridtest
