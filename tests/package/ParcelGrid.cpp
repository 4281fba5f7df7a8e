// A program of another project: reads its own parcels from a resource it embeds, shows them in a
// RecordGrid on the headless platform, sorts them by two columns and checks what the grid shows.
// Exits 0 when everything is as expected and names the first difference otherwise.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/RecordGrid.h"
#include "grid/SortSpec.h"
#include "toolkit/EmbeddedResources.h"
#include "toolkit/ObservableCollection.h"
#include "toolkit/headless/HeadlessPlatform.h"
#include "toolkit/lists/Cell.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/views/Label.h"

RGK_DECLARE_RESOURCE_MODULE(parcels);

namespace {

struct Parcel {
    std::string Tracking;
    std::int32_t Stop = 0;
    std::string Recipient;
};
BOOST_DESCRIBE_STRUCT(Parcel, (), (Tracking, Stop, Recipient))

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Expect(bool condition, const std::string& what)
{
    if (!condition) {
        throw Failure(what);
    }
}

std::vector<std::shared_ptr<Parcel>> ReadParcels()
{
    std::vector<std::shared_ptr<Parcel>> parcels;
    std::istringstream lines(
        tk::EmbeddedResources::GetText(RGK_RESOURCE_MODULE(parcels), "parcels.csv"));
    for (std::string line; std::getline(lines, line);) {
        auto firstComma = line.find(',');
        auto secondComma = line.find(',', firstComma + 1);
        parcels.push_back(std::make_shared<Parcel>(Parcel { line.substr(0, firstComma),
            std::stoi(line.substr(firstComma + 1, secondComma - firstComma - 1)),
            line.substr(secondComma + 1) }));
    }
    return parcels;
}

std::shared_ptr<grid::GridColumn> MakeColumn(const std::string& header, const std::string& path)
{
    auto column = std::make_shared<grid::GridColumn>();
    column->SetHeaderText(header);
    column->SetValuePath(path);
    return column;
}

/// The texts of the labels in the tree under `element`, each with its top edge in the
/// coordinates of the tree's root. Rows are cells placed in a list's scrolled content.
void CollectLabels(
    const tk::Element& element, double top, std::vector<std::pair<double, std::string>>& labels)
{
    if (const auto* visual = dynamic_cast<const tk::VisualElement*>(&element)) {
        top += visual->Bounds().Y;
        if (const auto* label = dynamic_cast<const tk::Label*>(visual); label && label->Text()) {
            labels.emplace_back(top, *label->Text());
        }
        if (const auto* list = dynamic_cast<const tk::ListView*>(visual)) {
            top -= list->ScrollY();
        }
    } else if (const auto* cell = dynamic_cast<const tk::Cell*>(&element)) {
        top += cell->RowBounds().Y;
    }
    for (const auto& child : element.LogicalChildren()) {
        CollectLabels(*child, top, labels);
    }
}

/// The tracking numbers the grid shows, from the top of the window down.
std::vector<std::string> ShownTrackingNumbers(grid::RecordGrid& grid)
{
    grid.Measure(400, 600);
    grid.Layout({ 0, 0, 400, 600 });
    std::vector<std::pair<double, std::string>> labels;
    CollectLabels(grid, 0, labels);
    // Labels of one row share a top edge; the tree's order keeps the columns apart.
    std::stable_sort(labels.begin(), labels.end(),
        [](const auto& left, const auto& right) { return left.first < right.first; });
    std::vector<std::string> shown;
    for (const auto& [top, text] : labels) {
        if (text.starts_with("HX-")) {
            shown.push_back(text);
        }
    }
    return shown;
}

std::vector<std::string> TrackingNumbers(const std::vector<std::shared_ptr<Parcel>>& parcels)
{
    std::vector<std::string> numbers;
    numbers.reserve(parcels.size());
    for (const auto& parcel : parcels) {
        numbers.push_back(parcel->Tracking);
    }
    return numbers;
}

std::string Join(const std::vector<std::string>& texts)
{
    std::string joined;
    for (const auto& text : texts) {
        joined += (joined.empty() ? "" : " ") + text;
    }
    return joined;
}

void ExpectShown(grid::RecordGrid& grid, const std::vector<std::shared_ptr<Parcel>>& expected,
    const std::string& order)
{
    auto shown = ShownTrackingNumbers(grid);
    Expect(shown == TrackingNumbers(expected),
        order + ": the grid shows " + Join(shown) + " instead of "
            + Join(TrackingNumbers(expected)));
}

void Run()
{
    auto platform = tk::HeadlessPlatform::Install();
    auto parcels = ReadParcels();
    Expect(parcels.size() == 6,
        "the embedded parcels.csv holds " + std::to_string(parcels.size()) + " parcels, not 6");

    auto records = std::make_shared<tk::ObservableCollection>();
    for (const auto& parcel : parcels) {
        records->Add(tk::Value(parcel));
    }
    auto grid = std::make_shared<grid::RecordGrid>();
    grid->SetColumns(std::make_shared<grid::ColumnList>(
        std::initializer_list<std::shared_ptr<grid::GridColumn>> {
            MakeColumn("Tracking", "Tracking"), MakeColumn("Stop", "Stop"),
            MakeColumn("Recipient", "Recipient") }));
    grid->SetRecordSource(tk::Value(records));
    ExpectShown(*grid, parcels, "unsorted");

    // By stop, descending: equal stops keep the order they had.
    grid->SetSortState(std::make_shared<grid::SortSpec>(1, grid::SortOrder::Descending));
    auto byStop = parcels;
    std::stable_sort(byStop.begin(), byStop.end(),
        [](const auto& left, const auto& right) { return left->Stop > right->Stop; });
    ExpectShown(*grid, byStop, "by stop, descending");

    // The order indicator draws the grid library's own embedded arrow.
    auto indicator = grid->Columns()->At(1)->SortIndicator();
    Expect(indicator->Source() != nullptr, "the sorted column shows no order indicator");
    auto arrow = platform->MeasureImage(*indicator->Source());
    Expect(arrow && arrow->Width == 9 && arrow->Height == 5,
        "the order indicator's image " + indicator->Source()->Describe() + " cannot be read");

    grid->SetSortState(std::make_shared<grid::SortSpec>(0, grid::SortOrder::Ascending));
    auto byTracking = parcels;
    std::stable_sort(byTracking.begin(), byTracking.end(),
        [](const auto& left, const auto& right) { return left->Tracking < right->Tracking; });
    ExpectShown(*grid, byTracking, "by tracking number, ascending");
    tk::Platform::Set(nullptr);
}

} // namespace

int main()
{
    try {
        Run();
        std::puts("The grid showed the parcels in every order asked of it.");
        return 0;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
