// A grid over a paged source on the offscreen Qt platform: the rows that arrive in blocks from
// the source's worker are painted, at first and after a jump to the end.
#include "tests/toolkit/qt/UiFixture.h"

#include "grid/ColumnList.h"
#include "grid/GridColumn.h"
#include "grid/PagedRecordSource.h"
#include "grid/RecordGrid.h"
#include "toolkit/qt/MainWindow.h"

namespace {

struct Crate {
    std::string Name;
    std::int64_t Id = 0;
};
BOOST_DESCRIBE_STRUCT(Crate, (), (Name, Id))

/// Rows "crate-0" .. "crate-(n-1)", read as an engine reads them: on the grid's worker.
class CrateSource : public grid::PagedRecordSource {
    TK_OBJECT(CrateSource, grid::PagedRecordSource)
public:
    explicit CrateSource(std::size_t rows)
        : rows_(rows)
    {
    }
    std::size_t CountRows(const grid::PagedQuery&) override { return rows_; }
    std::vector<grid::PagedRow> FetchRows(
        const grid::PagedQuery&, std::size_t first, std::size_t count) override
    {
        std::vector<grid::PagedRow> rows;
        for (std::size_t i = first; i < std::min(first + count, rows_); ++i) {
            auto key = static_cast<std::int64_t>(i);
            rows.push_back({ key,
                tk::Value(std::make_shared<Crate>(Crate { "crate-" + std::to_string(i), key })) });
        }
        return rows;
    }

private:
    std::size_t rows_;
};

class PagedGridUi : public tk::qt::test::UiTest {
protected:
    void Show(std::size_t rows)
    {
        grid = std::make_shared<grid::RecordGrid>();
        auto columns = std::make_shared<grid::ColumnList>();
        for (const char* member : { "Name", "Id" }) {
            auto column = std::make_shared<grid::GridColumn>();
            column->SetHeaderText(member);
            column->SetValuePath(std::string(member));
            columns->Add(tk::Value(column));
        }
        grid->SetColumns(columns);
        grid->SetRecordSource(tk::Value(std::make_shared<CrateSource>(rows)));
        auto canvas = std::make_shared<tk::qt::test::Canvas>();
        canvas->Add(grid, { 0, 0, 390, 600 });
        Window().SetRoot(canvas);
    }

    QWidget* Body() const { return Window().WidgetFor(*grid->RecordList()); }
    /// The body as the window paints it now.
    QImage BodyPainted() const
    {
        QWidget* body = Body();
        if (body == nullptr) {
            return {};
        }
        QRect rows(body->mapTo(&Window(), QPoint(0, 0)), body->size());
        return Window().grab(rows).toImage().convertToFormat(QImage::Format_RGB32);
    }
    /// How many of the painted body's pixels are dark: text, where the rows are painted.
    int DarkPixels() const
    {
        QImage body = BodyPainted();
        int dark = 0;
        for (int y = 0; y < body.height(); ++y) {
            for (int x = 0; x < body.width(); ++x) {
                dark += qGray(body.pixel(x, y)) < 96 ? 1 : 0;
            }
        }
        return dark;
    }
    /// True once row `row`'s block is here.
    bool Fetched(std::size_t row) const
    {
        auto& list = *grid->RecordList();
        return row < list.ItemCount() && !list.ItemAt(row).IsEmpty();
    }

    std::shared_ptr<grid::RecordGrid> grid;
};

TEST_F(PagedGridUi, RowsThatArriveInBlocksArePaintedAtFirstAndAfterAJumpToTheEnd)
{
    Show(2000);
    ASSERT_TRUE(WaitFor([&] { return Fetched(0); }));
    // Every shown row holds two texts: many dark pixels, where lines and borders are light.
    EXPECT_TRUE(WaitFor([&] { return DarkPixels() > 500; })) << DarkPixels();

    auto& list = *grid->RecordList();
    ASSERT_TRUE(WaitFor([&] { return list.ItemCount() == 2000; }));
    list.ScrollTo(list.ContentHeight());
    ASSERT_TRUE(WaitFor([&] { return Fetched(1999); }));
    EXPECT_TRUE(WaitFor([&] { return DarkPixels() > 500; })) << DarkPixels();
}

} // namespace
