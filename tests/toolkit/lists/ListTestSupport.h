// Fixtures shared by the list view tests: a headless platform per test, a cell that logs what
// happens to it, a template that counts the cells it makes, and sources of numbered items.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/List.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/lists/DataTemplate.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/lists/ViewCell.h"

namespace listtest {

/// What happened to cells, in order, as "event:detail" lines.
inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

/// A view cell with one text property for presets; logs its presets, binding context, parent
/// and appearance changes.
class RecordingCell : public tk::ViewCell {
    TK_OBJECT(RecordingCell, tk::ViewCell)
public:
    static const tk::BindableProperty& TagProperty;
    static const tk::BindableProperty& KindProperty;

    std::string Tag() const { return GetValue(TagProperty).As<std::string>(); }
    void SetTag(const std::string& tag) { SetValue(TagProperty, tk::Value(tag)); }
    std::string Kind() const { return GetValue(KindProperty).As<std::string>(); }

protected:
    void OnPropertyChanged(const tk::BindableProperty& property) override
    {
        tk::ViewCell::OnPropertyChanged(property);
        if (&property == &TagProperty || &property == &KindProperty) {
            Log().push_back(property.PropertyName() + "=" + GetValue(property).ToString());
        }
    }
    void OnBindingContextChanged() override
    {
        tk::ViewCell::OnBindingContextChanged();
        Log().push_back("context:" + BindingContext().ToString());
    }
    void OnParentSet() override
    {
        tk::ViewCell::OnParentSet();
        Log().push_back(Parent() != nullptr ? "parent:set" : "parent:none");
    }
    void OnAppearing() override { Log().push_back("appearing"); }
    void OnDisappearing() override { Log().push_back("disappearing"); }
};

inline const tk::BindableProperty& RecordingCell::TagProperty = tk::BindableProperty::Create({
    .Name = "Tag",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &RecordingCell::StaticType(),
    .DefaultValue = tk::Value(std::string()),
});
inline const tk::BindableProperty& RecordingCell::KindProperty = tk::BindableProperty::Create({
    .Name = "Kind",
    .ReturnType = &tk::TypeOf<std::string>(),
    .DeclaringType = &RecordingCell::StaticType(),
    .DefaultValue = tk::Value(std::string()),
});

/// A template of RecordingCells that counts how many it made.
struct CountingTemplate {
    std::shared_ptr<int> Created = std::make_shared<int>(0);
    std::shared_ptr<tk::DataTemplate> Template
        = std::make_shared<tk::DataTemplate>([created = Created]() -> std::shared_ptr<tk::Object> {
              ++*created;
              return std::make_shared<RecordingCell>();
          });
};

/// A list of `count` items: the text "item N" for N from 0.
inline std::shared_ptr<tk::List> TextItems(std::size_t count)
{
    std::vector<tk::Value> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        items.emplace_back("item " + std::to_string(i));
    }
    return std::make_shared<tk::List>(std::move(items));
}

/// A list of `count` integers 0, 1, 2, ...
inline std::shared_ptr<tk::List> NumberItems(std::size_t count)
{
    std::vector<tk::Value> items;
    items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        items.emplace_back(static_cast<std::int32_t>(i));
    }
    return std::make_shared<tk::List>(std::move(items));
}

/// The realised row indices, in order.
inline std::vector<std::size_t> RowIndices(const tk::ListView& list)
{
    std::vector<std::size_t> indices;
    for (const auto& row : list.RealisedRows()) {
        indices.push_back(row.Index);
    }
    return indices;
}

/// first, first + 1, ..., end - 1.
inline std::vector<std::size_t> Range(std::size_t first, std::size_t end)
{
    std::vector<std::size_t> indices;
    for (std::size_t i = first; i < end; ++i) {
        indices.push_back(i);
    }
    return indices;
}

/// Checks that every realised row shows the source's item at its index, in its own rectangle.
inline void ExpectRowsShowSource(const tk::ListView& list, const tk::Enumerable& source)
{
    double rowHeight = list.ActualRowHeight();
    for (const auto& row : list.RealisedRows()) {
        ASSERT_LT(row.Index, source.Count());
        EXPECT_EQ(row.Item, source.ItemAt(row.Index)) << "row " << row.Index;
        EXPECT_EQ(row.Cell->BindingContext(), source.ItemAt(row.Index)) << "row " << row.Index;
        EXPECT_EQ(row.Bounds(),
            (tk::Rect { 0, static_cast<double>(row.Index) * rowHeight, 400, rowHeight }))
            << "row " << row.Index;
        EXPECT_EQ(row.Cell->Parent(), &list);
    }
}

/// Each test runs on a fresh headless platform and with an empty log.
class ListViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform_ = tk::HeadlessPlatform::Install();
        Log().clear();
    }
    void TearDown() override { tk::Platform::Set(nullptr); }

    /// A list laid out 400 wide in an 800-high viewport.
    static std::shared_ptr<tk::ListView> MakeList(tk::ListViewCachingStrategy strategy,
        const std::shared_ptr<tk::DataTemplate>& itemTemplate, const tk::Value& source)
    {
        auto list = std::make_shared<tk::ListView>(strategy);
        list->SetItemTemplate(itemTemplate);
        list->SetItemsSource(source);
        list->Layout({ 0, 0, 400, 800 });
        return list;
    }

    std::shared_ptr<tk::HeadlessPlatform> platform_;
};

} // namespace listtest
