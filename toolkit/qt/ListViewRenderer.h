// ListViewRenderer: the widget side of a list view, virtualised as the list view is: it keeps
// widgets only for the rows the list has realised and reuses them as cells are recycled
// while scrolling; a row that lays out plain views paints them itself (PlainViewPicture) instead
// of keeping a widget per view. The wheel and a drag scroll; a click on a row is a tap on it;
// dragging down at the top (or F5) pulls to refresh, with a turning indicator while the list
// refreshes. The list takes focus: the arrow, page and Home/End keys move a marked current row and
// keep it in view, and Enter or Space taps it. While its owner has more to show sideways than
// fits (a wide grid), a scroll bar along the bottom scrolls it, as Shift+wheel does.
#pragma once

#include <unordered_map>

#include <QPointer>

#include "toolkit/lists/ListView.h"
#include "toolkit/qt/ViewRenderer.h"

class QKeyEvent;
class QScrollBar;

namespace tk::qt {

class ElementWidget;
class SpinnerWidget;

class ListViewRenderer : public ViewRenderer {
    Q_OBJECT
public:
    /// How far (in units) a drag down from the top must go to start a refresh.
    static constexpr double PullThreshold = 60;
    /// Height of the refresh indicator's strip.
    static constexpr int IndicatorHeight = 44;

    ListViewRenderer(ListView& list, MainWindow& window);
    ~ListViewRenderer() override;

    void Retire() override;
    void SyncChildren() override;
    QWidget* ChildHost() const override { return nullptr; }
    bool OnRefreshKey() override;

    /// The widget rows are placed in (clips them to the list's bounds).
    QWidget* Viewport() const;
    /// The strip shown while the list refreshes or is being pulled.
    QWidget* RefreshIndicator() const;
    /// Row widgets made so far (shown or kept for recycled cells).
    std::size_t RowWidgetCount() const { return rows_.size(); }
    /// Scrolls by `delta` units (positive moves the content up) and syncs the widgets.
    void ScrollBy(double delta);
    /// The frame drawn around the current row (hidden without one).
    QWidget* CurrentRowMarker() const;
    /// The sideways scroll bar (hidden while everything fits across).
    QScrollBar* SidewaysBar() const;

    // The list as a table for assistive tools: one column per view of a row's content, headed
    // by the views of the row just above the list that has as many (a grid's header).
    ListView* List() const { return static_cast<ListView*>(Element()); }
    int ColumnCount() const;
    /// The text of one cell, also of a row out of view (read from a cell made for it).
    QString CellText(std::size_t row, int column) const;
    /// Where the cell is on the screen; empty for rows without a cell now.
    QRect CellRect(std::size_t row, int column) const;
    /// The widget heading a column, or null.
    QWidget* ColumnHeader(int column) const;
    QString ColumnName(int column) const;
    /// Taps a row as a click does.
    void TapRow(std::size_t row);

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidget {
        ObjectRef Cell;
        QPointer<ElementWidget> Widget;
        unsigned Generation = 0;
    };

    void ShowIndicator();
    /// Tells assistive tools which row is current while the list has the focus.
    void AnnounceCurrentRow();
    /// The views of a row's content, one per column; for a row out of view, those of a cell
    /// made for it.
    std::vector<VisualElement*> RowParts(std::size_t row) const;
    /// The realised cell of a row, or else one made for it (kept while the row's item stays).
    std::shared_ptr<Cell> CellOf(std::size_t row) const;
    /// Tells assistive tools that the selection within the list changed.
    void AnnounceSelection();
    /// The visual children of the view heading the list's columns, or nothing.
    std::vector<VisualElement*> HeaderParts() const;
    void OnPress(QPointF position);
    void OnMove(QPointF position);
    void OnRelease(QPointF position);
    /// Moves the current row or taps it for a navigation key; false for other keys.
    bool OnKey(int key);
    /// Offers a key the list does not use to the list's owner (a grid moves across columns).
    bool OfferKey(const QKeyEvent& event);
    void OnSidewaysScroll(double delta);
    void PlaceCurrentRowMarker();
    /// Brings the sideways scroll bar in line with the list's sideways range.
    void ShowSidewaysBar();

    QPointer<QWidget> viewport_;
    QPointer<SpinnerWidget> indicator_;
    std::unordered_map<const Cell*, RowWidget> rows_;
    unsigned generation_ = 0;
    QPointer<QWidget> marker_;
    EventToken realisedToken_ = 0;
    EventToken currentToken_ = 0;
    EventToken selectedToken_ = 0;
    EventToken sidewaysToken_ = 0;
    QPointer<QScrollBar> sidewaysBar_;
    /// The cell made for the last row out of view that was read, and the item it shows.
    struct DetachedRow {
        std::size_t Row = 0;
        Value Item;
        std::shared_ptr<tk::Cell> Made;
    };
    mutable DetachedRow detached_;
    bool pressed_ = false;
    bool dragging_ = false;
    QPointF pressPosition_;
    double pressScrollY_ = 0;
    double pull_ = 0;
};

} // namespace tk::qt
