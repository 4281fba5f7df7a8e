// What the paged grid's benchmarks against Qt's SQL models share: the shipment record of their
// 10-million-row tables, the event loop as a shown window runs it, and a page with a paged grid
// in a shown window of the Qt platform, painted until a row shows.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <QWidget>
#include <boost/describe/class.hpp>

#include "bench/grid/PalettedGrid.h"
#include "bench/qt/QtBenchApplication.h"
#include "grid/PagedRecordSource.h"
#include "toolkit/application/ContentPage.h"
#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ListViewRenderer.h"
#include "toolkit/qt/QtPlatform.h"

namespace pagedbench {

struct Shipment {
    std::string Name;
    std::int64_t Id = 0;
    std::string City;
    double Weight = 0;
    std::int64_t Code = 0;
};
BOOST_DESCRIBE_STRUCT(Shipment, (), (Name, Id, City, Weight, Code))

constexpr std::int64_t tableRows = 10'000'000;

inline std::size_t ResidentBytes()
{
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    std::size_t resident = 0;
    statm >> pages >> resident;
    return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

/// Runs what a shown window runs between frames.
inline void SettleEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Waits for the next events, as an application's event loop does, and runs them; a timer
/// wakes it at least every 10 ms.
inline void AwaitEvents()
{
    static QTimer* wake = [] {
        auto* timer = new QTimer();
        timer->start(10);
        return timer;
    }();
    static_cast<void>(wake);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

/// A page with a paged grid on the Qt platform, in a shown window.
class PagedWindow {
public:
    PagedWindow()
    {
        bench::EnsureApplication();
        platform_ = std::make_shared<tk::qt::QtPlatform>(tk::TargetIdiom::Phone);
        tk::Platform::Set(platform_);
        platform_->Window().show();
        SettleEvents();
        canvas_ = QImage(platform_->Window().size(), QImage::Format_ARGB32_Premultiplied);
    }
    ~PagedWindow()
    {
        Close();
        tk::Platform::Set(nullptr);
    }
    PagedWindow(const PagedWindow&) = delete;
    PagedWindow& operator=(const PagedWindow&) = delete;

    /// A new grid on `source`, shown.
    void Open(std::shared_ptr<grid::PagedRecordSource> source)
    {
        grid_ = bench::PalettedGrid({ "Name", "Id", "City", "Weight", "Code" });
        grid_->SetRecordSource(tk::Value(std::move(source)));
        auto page = std::make_shared<tk::ContentPage>();
        page->SetContent(grid_);
        platform_->PresentMainPage(page);
    }
    void Close()
    {
        platform_->Window().SetRoot(nullptr);
        grid_.reset();
        SettleEvents();
    }

    /// Runs the event loop until row `row` is painted showing `name`; false after 60 s.
    bool PaintUntil(std::size_t row, const QString& name)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            SettleEvents();
            auto* renderer = dynamic_cast<tk::qt::ListViewRenderer*>(
                platform_->Window().RendererFor(*grid_->RecordList()));
            if (renderer != nullptr && renderer->CellText(row, 0) == name) {
                QPainter painter(&canvas_);
                platform_->Window().render(&painter);
                return true;
            }
            AwaitEvents();
        }
        return false;
    }
    /// Runs the event loop until the grid knows the table's row count; false after 60 s.
    bool AwaitCount()
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (grid_->RecordList()->ItemCount() != static_cast<std::size_t>(tableRows)) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            AwaitEvents();
        }
        return true;
    }
    /// Scrolls to the end once the scroll bar reaches past the first block (the source's
    /// estimate, or the count), and runs the event loop until the list's last row is painted
    /// showing `name`, the last row of the order; false after 60 s. The view is not scrolled
    /// again: when the count replaces the estimate, the rows at the end must stay in view.
    bool PaintLast(const QString& name)
    {
        auto& list = *grid_->RecordList();
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (list.ItemCount() <= static_cast<std::size_t>(grid_->PageBlockSize())) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            AwaitEvents();
        }
        list.ScrollTo(list.ContentHeight());
        while (std::chrono::steady_clock::now() < deadline) {
            SettleEvents();
            auto* renderer
                = dynamic_cast<tk::qt::ListViewRenderer*>(platform_->Window().RendererFor(list));
            if (renderer != nullptr && renderer->CellText(list.ItemCount() - 1, 0) == name) {
                QPainter painter(&canvas_);
                platform_->Window().render(&painter);
                return true;
            }
            AwaitEvents();
        }
        return false;
    }

    grid::RecordGrid& Grid() { return *grid_; }

private:
    std::shared_ptr<tk::qt::QtPlatform> platform_;
    std::shared_ptr<grid::RecordGrid> grid_;
    QImage canvas_;
};

/// A shown window of the grid's window's size, for Qt's tables.
class QtWindow : public QWidget {
public:
    QtWindow()
    {
        bench::EnsureApplication();
        resize(tk::qt::QtPlatform(tk::TargetIdiom::Phone).Window().size());
        show();
        SettleEvents();
    }
};

} // namespace pagedbench
