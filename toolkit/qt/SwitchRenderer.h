// SwitchRenderer: a phone-style toggle; a click flips IsToggled.
#pragma once

#include "toolkit/qt/ViewRenderer.h"
#include "toolkit/views/Switch.h"

namespace tk::qt {

class SwitchRenderer : public ViewRenderer {
    Q_OBJECT
public:
    SwitchRenderer(Switch& toggle, MainWindow& window);

    QAccessible::Role AccessibleRole() const override { return QAccessible::CheckBox; }
    /// The switch has no text: it is named by the label just before it, as a person reads it.
    QString AccessibleName() const override;
    QAccessible::State AccessibleState() const override;

protected:
    QWidget* CreateWidget(QWidget* parent) override;
    void Update(std::string_view property) override;
    bool HandlesTaps() const override { return true; }
    void OnTapped() override;
};

} // namespace tk::qt
