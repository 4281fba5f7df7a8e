/*
 * Accessible interface of a QComboBox that is also its own text interface: interface_cast returns
 * this object for text queries, and the text methods read the combo's current text. The popup's
 * list view is shown as the child, and both the show-menu and the press action open the popup.
 */
#include "toolkit/qt/PickerAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace tk::qt {

PickerAccessible::PickerAccessible(QComboBox* combo)
    : QAccessibleWidget(combo, QAccessible::ComboBox)
{
}

QComboBox* PickerAccessible::Combo() const
{
    return static_cast<QComboBox*>(widget());
}

void* PickerAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        // The cast to the text-interface base gives the pointer Qt expects for that interface
        // type.
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

QString PickerAccessible::text(QAccessible::Text kind) const
{
    switch (kind) {
    case QAccessible::Name:
        // Without an accessible name, the current text names the combo.
        return Combo()->accessibleName().isEmpty() ? Combo()->currentText()
                                                   : Combo()->accessibleName();
    case QAccessible::Value:
        return Combo()->currentText();
    default:
        return QAccessibleWidget::text(kind);
    }
}

int PickerAccessible::childCount() const
{
    // One child only while the combo has a list view.
    return Combo()->view() != nullptr ? 1 : 0;
}

QAccessibleInterface* PickerAccessible::child(int index) const
{
    return index == 0 && Combo()->view() != nullptr
        ? QAccessible::queryAccessibleInterface(Combo()->view())
        : nullptr;
}

int PickerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    return child != nullptr && Combo()->view() != nullptr && child->object() == Combo()->view()
        ? 0
        : -1;
}

QStringList PickerAccessible::actionNames() const
{
    return QAccessibleWidget::actionNames() << showMenuAction() << pressAction();
}

void PickerAccessible::doAction(const QString& action)
{
    if (action == showMenuAction() || action == pressAction()) {
        Combo()->showPopup();
        return;
    }
    QAccessibleWidget::doAction(action);
}

void PickerAccessible::selection(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

QString PickerAccessible::text(int startOffset, int endOffset) const
{
    // With current text "Medium", offsets 2 and 5 give "diu".
    return Combo()->currentText().mid(startOffset, endOffset - startOffset);
}

int PickerAccessible::characterCount() const
{
    return int(Combo()->currentText().size());
}

QString PickerAccessible::attributes(int, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

} // namespace tk::qt
