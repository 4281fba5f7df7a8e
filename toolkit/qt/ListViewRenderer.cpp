/*
 * Shows a list view as a frame widget that holds a viewport with one row widget per realised cell,
 * a refresh spinner, a ring around the current row and a sideways scroll bar. SyncChildren matches
 * row widgets to the list's realised rows by cell address and uses a generation counter to find
 * rows that were left out. Widgets of cells that still exist are hidden and kept; widgets of
 * destroyed cells are deleted. One event filter on the frame and the viewport turns mouse, wheel
 * and key input into taps, scrolling, pull-to-refresh and current-row moves. The table queries
 * read the views of a row, using a detached cell for rows out of view, and supply assistive tools
 * with cell texts, places and column headers.
 */
#include "toolkit/qt/ListViewRenderer.h"

#include <cmath>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "toolkit/application/UnhandledException.h"
#include "toolkit/lists/ViewCell.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/ElementWidget.h"
#include "toolkit/qt/ListAccessible.h"
#include "toolkit/qt/MainWindow.h"
#include "toolkit/qt/PlainViewPicture.h"
#include "toolkit/qt/SpinnerWidget.h"

namespace tk::qt {

namespace {

/// A drag shorter than this is still a click.
constexpr double DragSlop = 8;
// Fills the whole rect of a selected row before its text, separator and painted views are drawn
// over it.
const QColor SelectedRowColour(209, 209, 214);
// Passed to ToQColor together with the list's SeparatorColor in SyncChildren.
const QColor UsualSeparatorColour(198, 198, 200);

/// One row: the selection shade and separator under the cell's content, and for cells
/// without views the item's text, as a plain list shows it. A row whose views are all plain
/// paints them too (see PlainViewPicture).
class RowWidgetImpl : public ElementWidget {
public:
    // The picture is bound to this widget, so the plain views it follows are painted into this
    // row.
    explicit RowWidgetImpl(QWidget* parent)
        : ElementWidget(parent)
        , picture_(*this)
    {
    }

    // SyncChildren uses this to make the row paint a view's plain children, and CellRect uses it
    // to ask where each child was painted.
    PlainViewPicture& Picture() { return picture_; }

    // SyncChildren calls this for every realised row on every sync, so the comparison keeps
    // unchanged rows from repainting and from resetting their accessible name.
    void SetRow(bool selected, const QColor& separator, const QString& text)
    {
        if (selected != selected_ || separator != separator_ || text != text_) {
            selected_ = selected;
            separator_ = separator;
            text_ = text;
            setAccessibleName(text);
            update();
        }
    }

protected:
    // Paints in layers: selection fill, then text, then separator, then the picture on top. The
    // text box is inset 16 on each side and elided to width minus 32 to match. For example, a
    // width of 300 gives a box from x 16 to 284 and an elision width of 268.
    void PaintContent(QPainter& painter) override
    {
        if (selected_) {
            painter.fillRect(rect(), SelectedRowColour);
        }
        // Text is empty for rows whose cell has views, so only rows without views draw it.
        if (!text_.isEmpty()) {
            painter.setPen(Qt::black);
            painter.drawText(rect().adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter,
                fontMetrics().elidedText(text_, Qt::ElideRight, width() - 32));
        }
        // An invalid colour means SeparatorVisibility is None. The line is 1 high, at the bottom,
        // and runs from x 16 to the right edge.
        if (separator_.isValid()) {
            painter.fillRect(QRect(16, height() - 1, width() - 16, 1), separator_);
        }
        picture_.Paint(painter);
    }

private:
    PlainViewPicture picture_;
    bool selected_ = false;
    QColor separator_;
    QString text_;
};

/// The ring around the keyboard's current row, over the row's content; mouse input passes
/// through it to the row.
class CurrentRowMarkerImpl : public QWidget {
public:
    // `list` is the frame from CreateWidget, and its focus decides how strong the ring is. The
    // parent is the viewport, so the ring is clipped with the rows.
    CurrentRowMarkerImpl(QWidget* parent, QWidget* list)
        : QWidget(parent)
        , list_(list)
    {
        // Presses on the ring reach the viewport beneath, and the viewport's event filter turns
        // them into taps and drags.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("tkCurrentRow"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Strong while the list has the focus, faint otherwise, so the row is found again.
        bool focused = list_ && list_->hasFocus();
        // Focused: opaque ring, tint alpha 36, pen 3. Unfocused: ring alpha 90, tint alpha 18, pen
        // 2.
        QColor ring = focused ? QColor(0, 95, 204) : QColor(0, 95, 204, 90);
        // A light tint as well, so the row stands apart where the ring meets the list's edge.
        painter.fillRect(rect(), QColor(0, 95, 204, focused ? 36 : 18));
        painter.setPen(QPen(ring, focused ? 3 : 2));
        painter.setBrush(Qt::NoBrush);
        // Insetting by 1.5 keeps a 3-wide pen, which is centred on the path, inside the widget:
        // its outer edge lands on 0.
        painter.drawRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
    }

private:
    // QPointer becomes null if the frame is destroyed, so the check in paintEvent then treats the
    // list as unfocused.
    QPointer<QWidget> list_;
};

} // namespace

// The four subscriptions are undone in Retire with these tokens. A change of realised rows only
// requests a sync, while a change of current row moves the marker and announces it at once.
ListViewRenderer::ListViewRenderer(ListView& list, MainWindow& window)
    : ViewRenderer(list, window)
{
    realisedToken_ = list.RealisedRowsChanged.Add(
        [this](Object&, const EventArgs&) { Window().RequestSync(); });
    currentToken_ = list.CurrentRowChanged.Add([this](Object&, const EventArgs&) {
        PlaceCurrentRowMarker();
        AnnounceCurrentRow();
    });
    selectedToken_ = list.ItemSelected.Add(
        [this](Object&, const SelectedItemChangedEventArgs&) { AnnounceSelection(); });
    sidewaysToken_
        = list.SidewaysChanged.Add([this](Object&, const EventArgs&) { ShowSidewaysBar(); });
}

// The qualified call runs this class's Retire, which unsubscribes and then runs the base's Retire.
ListViewRenderer::~ListViewRenderer()
{
    ListViewRenderer::Retire();
}

// Tokens are removed only while List() still returns the list. The detached cell is released here
// as well.
void ListViewRenderer::Retire()
{
    if (auto* list = List()) {
        list->RealisedRowsChanged.Remove(realisedToken_);
        list->CurrentRowChanged.Remove(currentToken_);
        list->ItemSelected.Remove(selectedToken_);
        list->SidewaysChanged.Remove(sidewaysToken_);
    }
    // Releases the shared_ptr to the cell made for an out-of-view row.
    detached_ = {};
    ViewRenderer::Retire();
}

// The frame is the renderer's widget. The viewport holds the rows and the marker. The indicator
// and the sideways bar are children of the frame, so they sit over the viewport. Both the frame
// and the viewport are filtered, so a press on either reaches eventFilter.
QWidget* ListViewRenderer::CreateWidget(QWidget* parent)
{
    auto* frame = new ElementWidget(parent);
    viewport_ = new ElementWidget(frame);
    viewport_->setObjectName(QStringLiteral("tkListViewport"));
    viewport_->installEventFilter(this);
    indicator_ = new SpinnerWidget(frame);
    indicator_->setObjectName(QStringLiteral("tkRefreshIndicator"));
    indicator_->SetBackground(QColor(255, 255, 255, 235));
    indicator_->hide();
    marker_ = new CurrentRowMarkerImpl(viewport_, frame);
    marker_->hide();
    sidewaysBar_ = new QScrollBar(Qt::Horizontal, frame);
    sidewaysBar_->setObjectName(QStringLiteral("tkSidewaysBar"));
    // NoFocus keeps keyboard focus on the frame when the bar is clicked.
    sidewaysBar_->setFocusPolicy(Qt::NoFocus);
    sidewaysBar_->hide();
    // The bar's value is an absolute offset, but the list takes a delta. With offset 40 and the
    // bar dragged to 100, SendSidewaysScroll gets 60.
    connect(sidewaysBar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (auto* list = List()) {
            OnSidewaysScroll(value - list->Sideways().Offset);
        }
    });
    // StrongFocus lets the frame take focus by click and Tab, so key presses arrive in eventFilter
    // for the frame.
    frame->setFocusPolicy(Qt::StrongFocus);
    frame->installEventFilter(this);
    return frame;
}

QScrollBar* ListViewRenderer::SidewaysBar() const
{
    return sidewaysBar_;
}

// The hidden width is ceil(Content − Shown). For example, Content 900.5 and Shown 600 give a range
// of 0 to 301 and a page step of 600. If nothing is hidden, the bar is hidden.
void ListViewRenderer::ShowSidewaysBar()
{
    auto* list = List();
    if (!list || !sidewaysBar_) {
        return;
    }
    const auto& range = list->Sideways();
    int hidden = static_cast<int>(std::ceil(std::max(0.0, range.Content - range.Shown)));
    if (hidden <= 0) {
        sidewaysBar_->hide();
        return;
    }
    // Set from the list, not moved by the user: no scroll request goes back.
    QSignalBlocker quiet(sidewaysBar_);
    sidewaysBar_->setRange(0, hidden);
    sidewaysBar_->setPageStep(std::max(1, static_cast<int>(range.Shown)));
    sidewaysBar_->setSingleStep(16);
    sidewaysBar_->setValue(static_cast<int>(std::lround(range.Offset)));
    int height = sidewaysBar_->sizeHint().height();
    // Laid along the bottom of the frame over the rows, then raised above them.
    sidewaysBar_->setGeometry(0, Widget()->height() - height, Widget()->width(), height);
    sidewaysBar_->show();
    sidewaysBar_->raise();
}

QWidget* ListViewRenderer::Viewport() const
{
    return viewport_;
}

QWidget* ListViewRenderer::RefreshIndicator() const
{
    return indicator_;
}

QWidget* ListViewRenderer::CurrentRowMarker() const
{
    return marker_;
}

// An empty property means a full update, which refreshes the indicator. The separator properties
// need a sync because SyncChildren passes the separator to every row.
void ListViewRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    if (property.empty() || property == "IsRefreshing") {
        ShowIndicator();
    }
    if (property == "SeparatorVisibility" || property == "SeparatorColor") {
        Window().RequestSync();
    }
}

// Visible while refreshing or once the pull passes DragSlop; spinning while refreshing or once the
// pull reaches PullThreshold. A pull of 30 shows a still indicator, and a pull of 70 shows it
// spinning.
void ListViewRenderer::ShowIndicator()
{
    auto* list = List();
    if (!list || !indicator_) {
        return;
    }
    bool refreshing = list->IsRefreshing();
    bool pulling = pull_ > DragSlop;
    indicator_->SetSpinning(refreshing || pull_ >= PullThreshold);
    indicator_->setGeometry(0, 0, Widget()->width(), IndicatorHeight);
    indicator_->setVisible(refreshing || pulling);
    if (indicator_->isVisible()) {
        // Raised each time because row widgets made later would otherwise cover it.
        indicator_->raise();
    }
}

// Must run after the list has laid out its realised rows. Everything here derives from
// RealisedRows and ScrollY.
void ListViewRenderer::SyncChildren()
{
    auto* list = List();
    if (!list) {
        return;
    }
    viewport_->setGeometry(Widget()->rect());
    ShowIndicator();
    ShowSidewaysBar();
    // Each row touched in this pass takes the new generation. Entries left with an older one are
    // the rows the list no longer realises.
    ++generation_;
    // Row bounds are in content coordinates. A row at Y 400 with ScrollY 350 is placed at y 50 in
    // the viewport.
    double scrollY = list->ScrollY();
    QColor separator = list->SeparatorVisibility() == SeparatorVisibility::None
        ? QColor()
        : ToQColor(list->SeparatorColor(), UsualSeparatorColour);
    for (const auto& row : list->RealisedRows()) {
        // operator[] adds an empty entry for a cell seen for the first time.
        auto& entry = rows_[row.Cell.get()];
        // A new widget is made when the entry's ObjectRef does not resolve to this cell (a new
        // entry, or one left from an earlier cell at the same address) or its widget is gone.
        if (entry.Cell.Get() != row.Cell.get() || !entry.Widget) {
            if (entry.Widget) {
                // Deletion is deferred to the event loop rather than done at once.
                entry.Widget->deleteLater();
            }
            entry.Cell = ObjectRef(*row.Cell);
            entry.Widget = new RowWidgetImpl(viewport_);
        }
        entry.Generation = generation_;
        Rect bounds = row.Bounds();
        bounds.Y -= scrollY;
        QRect geometry = ToQRect(bounds);
        // Setting the geometry only when it changed avoids needless relayout of unchanged rows.
        if (entry.Widget->geometry() != geometry) {
            entry.Widget->setGeometry(geometry);
        }
        auto* viewCell = dynamic_cast<ViewCell*>(row.Cell.get());
        auto view = viewCell ? viewCell->View() : nullptr;
        // The cast holds because every entry widget is created as a RowWidgetImpl above.
        auto* rowWidget = static_cast<RowWidgetImpl*>(entry.Widget.data());
        rowWidget->SetRow(
            row.IsSelected, separator, viewCell ? QString() : ToQString(row.Item.ToString()));
        if (entry.Widget->isHidden()) {
            entry.Widget->show();
        }
        // A row that lays out plain views (a grid's row of text cells) paints them itself: a
        // widget per view would cost far more to make and show than the row's own painting. A
        // row that is a single view, or holds any other kind of view, keeps a widget per view.
        bool painted
            = view && !view->LogicalChildren().empty() && rowWidget->Picture().Follow(view.get());
        // When the picture declined the view, or the view has no children, the picture is told to
        // follow nothing so it stops painting, and the view gets its own widgets synced into the
        // row widget.
        if (!painted) {
            rowWidget->Picture().Follow(nullptr);
            if (view) {
                Window().SyncElement(*view, entry.Widget);
            }
        }
    }
    // Rows of cells waiting to be recycled keep their widgets, hidden, so that scrolling
    // reuses them; rows of destroyed cells go.
    for (auto it = rows_.begin(); it != rows_.end();) {
        auto& entry = it->second;
        // A null cell here is the destroyed-cell case named above. A live cell keeps its widget,
        // hidden.
        auto* cell = static_cast<Cell*>(entry.Cell.Get());
        if (entry.Generation == generation_) {
            ++it;
        } else if (cell && entry.Widget) {
            entry.Widget->hide();
            auto* viewCell = dynamic_cast<ViewCell*>(cell);
            bool painted
                = static_cast<RowWidgetImpl*>(entry.Widget.data())->Picture().IsFollowing();
            // A kept row's view is still synced into the hidden widget, so a recycled cell looks
            // right when it is shown again. Rows the picture paints have no per-view widgets to
            // sync.
            if (viewCell && viewCell->View() && !painted) {
                Window().SyncElement(*viewCell->View(), entry.Widget);
            }
            ++it;
        } else {
            if (entry.Widget) {
                entry.Widget->hide();
                entry.Widget->deleteLater();
            }
            // erase returns the next iterator, so the loop neither skips nor revisits an entry.
            it = rows_.erase(it);
        }
    }
    // Runs after the rows exist, so the raise puts the ring above rows created in this pass.
    PlaceCurrentRowMarker();
}

// Takes every row as ActualRowHeight high. Row 5 with height 44 and ScrollY 100 is placed at y
// 120.
void ListViewRenderer::PlaceCurrentRowMarker()
{
    auto* list = List();
    if (!list || !marker_) {
        return;
    }
    auto current = list->CurrentRow();
    if (!current) {
        marker_->hide();
        return;
    }
    double height = list->ActualRowHeight();
    marker_->setGeometry(ToQRect(Rect {
        0, double(*current) * height - list->ScrollY(), double(viewport_->width()), height }));
    marker_->show();
    marker_->raise();
    marker_->update();
}

// Rows at or past ItemCount are ignored. The tap goes through UnhandledException::Guard, like
// every call into the list from input here, and the window is synced at once so the result shows
// immediately.
void ListViewRenderer::TapRow(std::size_t row)
{
    auto* list = List();
    if (!list || row >= list->ItemCount()) {
        return;
    }
    // The same path as a click: selection, then whatever the page does with it.
    UnhandledException::Guard([&] { list->SendTap(row); });
    Window().Sync();
}

// Does nothing without an active accessibility system, a current row, or a ListAccessible behind
// the frame widget.
void ListViewRenderer::AnnounceCurrentRow()
{
    auto* list = List();
    if (!QAccessible::isActive() || !list || !list->CurrentRow() || !Widget()) {
        return;
    }
    auto* table = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(Widget()));
    auto* cell
        = table ? table->cellAt(int(*list->CurrentRow()), int(list->CurrentColumn())) : nullptr;
    if (cell == nullptr) {
        return;
    }
    // The current row is the table's active descendant; with the keyboard on the list it is
    // also what has the focus, which is what a screen reader reads out.
    QAccessibleEvent moved(Widget(), QAccessible::ActiveDescendantChanged);
    // The event names the cell by its index in the table.
    moved.setChild(table->indexOfChild(cell));
    QAccessible::updateAccessibility(&moved);
    // Only with keyboard focus on the list is the cell also announced as focused.
    if (Widget()->hasFocus()) {
        QAccessibleEvent focus(cell, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

// Only realised rows are checked, so a selected row out of view raises no event.
void ListViewRenderer::AnnounceSelection()
{
    if (!QAccessible::isActive() || !Widget()) {
        return;
    }
    auto* list = List();
    auto* table = dynamic_cast<ListAccessible*>(QAccessible::queryAccessibleInterface(Widget()));
    if (list == nullptr || table == nullptr) {
        return;
    }
    // The selected row's cells say that they are selected now.
    for (const auto& row : list->RealisedRows()) {
        if (!row.IsSelected) {
            continue;
        }
        for (int column = 0, columns = table->columnCount(); column < columns; ++column) {
            if (auto* cell = table->cellAt(int(row.Index), column)) {
                QAccessibleEvent selected(cell, QAccessible::SelectionAdd);
                QAccessible::updateAccessibility(&selected);
            }
        }
    }
}

// Prefers the realised cell. Otherwise one detached cell is kept and made again when the row index
// or the item's identity changes, so reading two out-of-view rows in turn remakes it each time.
// `detached_` is mutable because this is a const query.
std::shared_ptr<Cell> ListViewRenderer::CellOf(std::size_t row) const
{
    auto* list = List();
    if (list == nullptr || row >= list->ItemCount()) {
        return nullptr;
    }
    if (auto cell = list->RealisedCell(row)) {
        return cell;
    }
    Value item = list->ItemAt(row);
    if (!detached_.Made || detached_.Row != row || !detached_.Item.SameObject(item)) {
        detached_ = { row, item, list->MakeDetachedCell(row) };
    }
    return detached_.Made;
}

// The columns are the visual logical children of the cell's view. A view without visual children
// is a single column itself, and a cell without a view gives no columns.
std::vector<VisualElement*> ListViewRenderer::RowParts(std::size_t row) const
{
    auto cell = CellOf(row);
    auto* viewCell = dynamic_cast<ViewCell*>(cell.get());
    auto view = viewCell ? viewCell->View() : nullptr;
    if (!view) {
        return {};
    }
    std::vector<VisualElement*> parts;
    for (const auto& child : view->LogicalChildren()) {
        if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
            parts.push_back(visual);
        }
    }
    if (parts.empty()) {
        parts.push_back(view.get());
    }
    return parts;
}

// Scans the list's parent's children that come before the list. The last one with as many visual
// children as the first realised row has columns wins. For example, with title (1 child), header
// (3) and list, and rows of 3, the header wins. Siblings after the list are never considered.
std::vector<VisualElement*> ListViewRenderer::HeaderParts() const
{
    auto* list = List();
    auto* parent = list ? list->Parent() : nullptr;
    if (!parent || list->RealisedRows().empty()) {
        return {};
    }
    std::size_t columns = RowParts(list->RealisedRows().front().Index).size();
    std::vector<VisualElement*> header;
    for (const auto& sibling : parent->LogicalChildren()) {
        if (sibling.get() == list) {
            break;
        }
        std::vector<VisualElement*> parts;
        for (const auto& child : sibling->LogicalChildren()) {
            if (auto* visual = dynamic_cast<VisualElement*>(child.get())) {
                parts.push_back(visual);
            }
        }
        if (parts.size() == columns) {
            header = std::move(parts);
        }
    }
    return header;
}

// Column count comes from the first realised row. With items but none realised it is 1, and with
// no items it is 0.
int ListViewRenderer::ColumnCount() const
{
    auto* list = List();
    if (!list || list->RealisedRows().empty()) {
        return list && list->ItemCount() > 0 ? 1 : 0;
    }
    return int(RowParts(list->RealisedRows().front().Index).size());
}

// A column out of range yields text only for column 0 of a cell without views. With a renderer,
// its accessible name is used, falling back to its descendants' names joined by spaces.
QString ListViewRenderer::CellText(std::size_t row, int column) const
{
    auto parts = RowParts(row);
    if (column < 0 || std::size_t(column) >= parts.size()) {
        auto cell = CellOf(row);
        // A row without views shows its item's text.
        if (cell && column == 0 && !dynamic_cast<ViewCell*>(cell.get())) {
            return ToQString(List()->ItemAt(row).ToString());
        }
        return {};
    }
    const VisualElement& part = *parts[std::size_t(column)];
    auto* renderer = Window().RendererFor(part);
    if (!renderer) {
        // A row that paints its plain views itself: they say what their texts say.
        return PlainViewPicture::Texts(part).join(QLatin1Char(' '));
    }
    QString name = renderer->AccessibleName();
    return name.isEmpty() ? renderer->DescendantNames().join(QLatin1Char(' ')) : name;
}

// Returns screen coordinates. A part with its own widget answers from that widget. A painted part
// answers from the row widget, so a row with no realised cell or a hidden widget is empty.
QRect ListViewRenderer::CellRect(std::size_t row, int column) const
{
    auto parts = RowParts(row);
    if (column < 0 || std::size_t(column) >= parts.size()) {
        return {};
    }
    const VisualElement& part = *parts[std::size_t(column)];
    if (QWidget* widget = Window().WidgetFor(part)) {
        return widget->isVisible() ? QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size())
                                   : QRect();
    }
    // A row that paints its plain views itself knows where it painted each.
    auto it = rows_.find(List()->RealisedCell(row).get());
    if (it == rows_.end() || !it->second.Widget || !it->second.Widget->isVisible()) {
        return {};
    }
    auto* rowWidget = static_cast<RowWidgetImpl*>(it->second.Widget.data());
    QRect where = rowWidget->Picture().Where(part);
    // Where gives row-widget coordinates, which are mapped to the screen.
    return where.isEmpty() ? QRect() : QRect(rowWidget->mapToGlobal(where.topLeft()), where.size());
}

// Null when the column has no header part or the header part has no widget of its own.
QWidget* ListViewRenderer::ColumnHeader(int column) const
{
    auto header = HeaderParts();
    return column >= 0 && std::size_t(column) < header.size()
        ? Window().WidgetFor(*header[std::size_t(column)])
        : nullptr;
}

// Empty without a header part or a renderer for it.
QString ListViewRenderer::ColumnName(int column) const
{
    auto header = HeaderParts();
    if (column < 0 || std::size_t(column) >= header.size()) {
        return {};
    }
    auto* renderer = Window().RendererFor(*header[std::size_t(column)]);
    if (!renderer) {
        return {};
    }
    // The first text of the cell: its title, not what an indicator beside it says.
    QStringList names = renderer->DescendantNames();
    return names.isEmpty() ? renderer->AccessibleName() : names.front();
}

// The first shown row is ceil(ScrollY / row height): ScrollY 130 and height 44 give 3. A page is
// floor(viewport / height) − 1, at least 1: a viewport of 500 gives 10. Without a current row, Up
// and Down settle on the first shown row instead of moving.
bool ListViewRenderer::OnKey(int key)
{
    auto* list = List();
    std::size_t count = list ? list->ItemCount() : 0;
    if (count == 0) {
        return false;
    }
    double rowHeight = list->ActualRowHeight();
    auto firstShown = static_cast<std::size_t>(std::ceil(list->ScrollY() / rowHeight));
    // A page keeps one row of the previous view in sight.
    auto page = static_cast<std::size_t>(
        std::max(1.0, std::floor(list->ViewportHeight() / rowHeight) - 1));
    auto current = list->CurrentRow();
    std::size_t row = current.value_or(firstShown);
    switch (key) {
    case Qt::Key_Down:
        row = current ? row + 1 : row;
        break;
    case Qt::Key_Up:
        row = current && row > 0 ? row - 1 : row;
        break;
    case Qt::Key_PageDown:
        row += page;
        break;
    case Qt::Key_PageUp:
        row = row > page ? row - page : 0;
        break;
    case Qt::Key_Home:
        row = 0;
        break;
    case Qt::Key_End:
        row = count - 1;
        break;
    // Sets the current row first, so the tap acts on the row the keyboard is on.
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // The same path as a tap: selection, then whatever the page does with it.
        UnhandledException::Guard([&] { list->SetCurrentRow(row); });
        TapRow(row);
        return true;
    default:
        return false;
    }
    // Navigation keys set the current row and sync at once.
    UnhandledException::Guard([&] { list->SetCurrentRow(row); });
    Window().Sync();
    return true;
}

// Keys that ToKeyEventArgs cannot convert are never offered. The window syncs only when the list
// reports the key handled.
bool ListViewRenderer::OfferKey(const QKeyEvent& event)
{
    auto* list = List();
    if (!list) {
        return false;
    }
    auto key = ToKeyEventArgs(event);
    if (!key) {
        return false;
    }
    bool handled = false;
    UnhandledException::Guard([&] { handled = list->SendKey(*key); });
    if (handled) {
        Window().Sync();
    }
    return handled;
}

// Syncs only when the list reports that it scrolled.
void ListViewRenderer::OnSidewaysScroll(double delta)
{
    auto* list = List();
    bool scrolled = false;
    UnhandledException::Guard([&] { scrolled = list && list->SendSidewaysScroll(delta); });
    if (scrolled) {
        Window().Sync();
    }
}

// Clamped to between 0 and content height minus viewport height. With content 1000, viewport 400,
// ScrollY 580 and delta 50, the target is 600. A target equal to the current ScrollY does nothing.
void ListViewRenderer::ScrollBy(double delta)
{
    auto* list = List();
    if (!list || delta == 0) {
        return;
    }
    double limit = std::max(0.0, list->ContentHeight() - list->ViewportHeight());
    double target = std::clamp(list->ScrollY() + delta, 0.0, limit);
    if (target != list->ScrollY()) {
        UnhandledException::Guard([&] { list->ScrollTo(target); });
        Window().Sync();
    }
}

// Refuses when the widget is hidden, refresh is not allowed, or a refresh is already running.
// Otherwise it returns the list's answer.
bool ListViewRenderer::OnRefreshKey()
{
    auto* list = List();
    if (!list || !Widget()->isVisible() || !list->RefreshAllowed() || list->IsRefreshing()) {
        return false;
    }
    return list->SendRefresh();
}

// The scroll position at the press is kept so each move is measured from the press instead of
// adding up.
void ListViewRenderer::OnPress(QPointF position)
{
    pressed_ = true;
    dragging_ = false;
    pull_ = 0;
    pressPosition_ = position;
    pressScrollY_ = List() ? List()->ScrollY() : 0;
}

// Moves within DragSlop are ignored until the first move beyond it, and after that the gesture
// stays a drag. A downward drag pulls only if the list was at the top when pressed. Otherwise the
// content follows the pointer: with a press ScrollY of 200, dy −30 and current ScrollY 210,
// ScrollBy gets 20.
void ListViewRenderer::OnMove(QPointF position)
{
    auto* list = List();
    if (!pressed_ || !list) {
        return;
    }
    double dy = position.y() - pressPosition_.y();
    if (!dragging_ && std::abs(dy) < DragSlop) {
        return;
    }
    dragging_ = true;
    if (pressScrollY_ <= 0 && dy > 0 && list->RefreshAllowed()) {
        pull_ = dy;
        ShowIndicator();
        return;
    }
    pull_ = 0;
    ScrollBy(pressScrollY_ - dy - list->ScrollY());
}

// A drag ends by refreshing if it was pulled to PullThreshold, and pull_ is zeroed first so the
// indicator hides unless refreshing. A click hits a realised row by content y; a click below every
// row does nothing.
void ListViewRenderer::OnRelease(QPointF position)
{
    auto* list = List();
    if (!pressed_ || !list) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        bool refresh = pull_ >= PullThreshold && !list->IsRefreshing();
        pull_ = 0;
        if (refresh) {
            UnhandledException::Guard([&] { list->SendRefresh(); });
        }
        ShowIndicator();
        return;
    }
    double contentY = position.y() + list->ScrollY();
    for (const auto& row : list->RealisedRows()) {
        if (contentY >= row.Bounds().Y && contentY < row.Bounds().Bottom()) {
            TapRow(row.Index);
            return;
        }
    }
}

// A left press focuses the frame so keys reach it. A move is consumed only during a press.
bool ListViewRenderer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == viewport_ || watched == Widget()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                Widget()->setFocus(Qt::MouseFocusReason);
                OnPress(mouse->position());
                return true;
            }
            break;
        }
        case QEvent::MouseMove:
            OnMove(static_cast<QMouseEvent*>(event)->position());
            return pressed_;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && pressed_) {
                OnRelease(static_cast<QMouseEvent*>(event)->position());
                return true;
            }
            break;
        case QEvent::Wheel: {
            auto* wheel = static_cast<QWheelEvent*>(event);
            // pixelDelta (a touchpad) is preferred over angleDelta, and either is used as units
            // directly. A delta y of 120 scrolls by −120, moving toward the top.
            QPoint steps
                = !wheel->pixelDelta().isNull() ? wheel->pixelDelta() : wheel->angleDelta();
            // Shift turns the wheel sideways; a touchpad moves sideways by itself.
            double sideways = (wheel->modifiers() & Qt::ShiftModifier) != 0
                ? (steps.x() != 0 ? steps.x() : steps.y())
                : steps.x();
            // With Shift held the wheel scrolls only sideways. Without Shift, a touchpad's x
            // scrolls sideways and its y still scrolls vertically.
            if (sideways != 0) {
                OnSidewaysScroll(-sideways);
                if ((wheel->modifiers() & Qt::ShiftModifier) != 0) {
                    return true;
                }
            }
            ScrollBy(-steps.y());
            return true;
        }
        // The list's owner sees a key first. Navigation needs no modifier, though the keypad flag
        // counts as none, so keypad arrows work.
        case QEvent::KeyPress:
            if (watched == Widget() && OfferKey(*static_cast<QKeyEvent*>(event))) {
                return true;
            }
            if (watched == Widget()) {
                auto* keyEvent = static_cast<QKeyEvent*>(event);
                if (keyEvent->modifiers() == Qt::NoModifier
                    || keyEvent->modifiers() == Qt::KeypadModifier) {
                    if (OnKey(keyEvent->key())) {
                        return true;
                    }
                }
            }
            break;
        // Repaints the ring so its strength follows the frame's focus.
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            if (marker_) {
                marker_->update();
            }
            break;
        // The viewport, indicator and bar follow the frame's size without waiting for a sync.
        case QEvent::Resize:
            if (watched == Widget()) {
                viewport_->setGeometry(Widget()->rect());
                ShowIndicator();
                ShowSidewaysBar();
            }
            break;
        default:
            break;
        }
    }
    // Events not consumed above go on to the base filter.
    return ViewRenderer::eventFilter(watched, event);
}

} // namespace tk::qt
