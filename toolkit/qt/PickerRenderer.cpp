#include "toolkit/qt/PickerRenderer.h"

#include <QComboBox>

#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/Conversions.h"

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
    // an entry, so the text gets the same insets and no arrow takes room from it.
    combo->setStyleSheet(QStringLiteral(
        "QComboBox { border: 1px solid #c6c6c8; border-radius: 5px; padding: 0px 7px;"
        " background: white; }"
        "QComboBox::drop-down { width: 0px; border: none; }"));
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
    combo->setAccessibleDescription(ToQString(picker->Title()));
    if (combo->currentIndex() != picker->SelectedIndex()) {
        combo->setCurrentIndex(picker->SelectedIndex());
    }
    combo->setFont(ToQFont({ std::nullopt, picker->FontSize(), FontAttributes::None }));
    QPalette colours = combo->palette();
    colours.setColor(QPalette::ButtonText, ToQColor(picker->TextColor(), Qt::black));
    colours.setColor(QPalette::Text, ToQColor(picker->TextColor(), Qt::black));
    combo->setPalette(colours);
}

} // namespace tk::qt
