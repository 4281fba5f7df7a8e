#include "toolkit/qt/PickerRenderer.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QScrollBar>
#include <QStyledItemDelegate>

#include "toolkit/IPlatform.h"
#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/InputLook.h"

namespace tk::qt {

PickerRenderer::PickerRenderer(Picker& picker, MainWindow& window)
    : ViewRenderer(picker, window)
{
}

QWidget* PickerRenderer::CreateWidget(QWidget* parent)
{
    auto* combo = new QComboBox(parent);
    combo->setFocusPolicy(Qt::StrongFocus);
    // A phone picker reads as a text box: the layout sizes it for its text plus the insets of
    // an entry, so the text gets the same insets and no arrow takes room from it. Unavailable,
    // it greys like an entry.
    combo->setStyleSheet(
        QStringLiteral(
            "QComboBox { border: 1px solid #c6c6c8; border-radius: 5px; padding: 0px 7px;"
            " background: white; }"
            "QComboBox:disabled { background: %1; color: %2; border-color: #e5e5ea; }"
            "QComboBox::drop-down { width: 0px; border: none; }"
            "QComboBox QAbstractItemView::item { padding: 4px 7px; }")
            .arg(InputLook::DisabledBackground.name(), InputLook::DisabledText.name()));
    // The items draw as list rows: the menu-like rows a combo box draws by default take the
    // box's own style sheet, which paints the current item as an empty box.
    combo->setItemDelegate(new QStyledItemDelegate(combo));
    // activated is the user's choice only; indexes set from the view do not echo back.
    QObject::connect(combo, &QComboBox::activated, this, [this](int index) {
        UnhandledException::Guard([&] {
            if (auto* picker = static_cast<Picker*>(Element())) {
                picker->SetSelectedIndex(index);
            }
        });
    });
    return combo;
}

void PickerRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* picker = static_cast<Picker*>(Element());
    auto* combo = static_cast<QComboBox*>(Widget());
    if (!picker) {
        return;
    }
    QStringList items;
    for (const auto& item : picker->Items()) {
        items << ToQString(item);
    }
    QStringList shown;
    for (int i = 0; i < combo->count(); ++i) {
        shown << combo->itemText(i);
    }
    if (shown != items) {
        combo->clear();
        combo->addItems(items);
    }
    combo->setPlaceholderText(ToQString(picker->Title()));
    // Named by its title, as an entry by its caption; the chosen item is its value.
    combo->setAccessibleName(ToQString(picker->Title()));
    if (combo->currentIndex() != picker->SelectedIndex()) {
        combo->setCurrentIndex(picker->SelectedIndex());
    }
    if (combo->currentText() != toldChoice_) {
        // The choice is the picker's value and its text: a screen reader reads the new text.
        QAccessibleValueChangeEvent valueChanged(combo, combo->currentText());
        QAccessible::updateAccessibility(&valueChanged);
        QAccessibleTextUpdateEvent textChanged(combo, 0, toldChoice_, combo->currentText());
        QAccessible::updateAccessibility(&textChanged);
        toldChoice_ = combo->currentText();
        if (combo->hasFocus() && !combo->view()->isVisible()) {
            // Arrowed on a closed picker: Qt's AT-SPI bridge gives the combo box no selection a
            // screen reader can follow, so the new choice is said.
            tk::Platform::Announce(toldChoice_.toStdString());
        }
    }
    combo->setFont(ToQFont({ std::nullopt, picker->FontSize(), FontAttributes::None }));
    InputLook::Apply(
        *combo, ToQColor(picker->TextColor(), Qt::black), InputLook::UsualPlaceholder, Qt::white);
    FitPopupToItems(*combo);
}

void PickerRenderer::FitPopupToItems(QComboBox& combo)
{
    // The layout makes the picker as wide as its current item, which is narrower than the
    // others: the drop-down takes the width of its longest item instead, so no item is cut.
    QAbstractItemView* list = combo.view();
    list->setFont(combo.font());
    int widest = list->sizeHintForColumn(0);
    int chrome = 2 * list->frameWidth() + list->verticalScrollBar()->sizeHint().width();
    list->setMinimumWidth(std::max(0, widest) + chrome);
}

} // namespace tk::qt
