/*
 * Binds an Entry view to a QLineEdit in both directions. The user's edits and Return go to the
 * view through UnhandledException::Guard. Update pushes text, placeholder, echo mode, input-method
 * hints, font and colours from the view into the edit.
 */
#include "toolkit/qt/EntryRenderer.h"

#include <QLineEdit>

#include "toolkit/application/UnhandledException.h"
#include "toolkit/qt/Conversions.h"
#include "toolkit/qt/InputLook.h"

namespace tk::qt {

EntryRenderer::EntryRenderer(Entry& entry, MainWindow& window)
    : ViewRenderer(entry, window)
{
}

QWidget* EntryRenderer::CreateWidget(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setTextMargins(4, 0, 4, 0);
    // Only the user's edits flow back: text set from the view does not echo into it.
    QObject::connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        UnhandledException::Guard([&] {
            if (auto* entry = static_cast<Entry*>(Element())) {
                // The edited text is handed to the view as a std::string from toStdString.
                entry->SetText(text.toStdString());
            }
        });
    });
    QObject::connect(edit, &QLineEdit::returnPressed, this, [this] {
        UnhandledException::Guard([this] {
            if (auto* entry = static_cast<Entry*>(Element())) {
                entry->SendCompleted();
            }
        });
    });
    return edit;
}

void EntryRenderer::Update(std::string_view property)
{
    ViewRenderer::Update(property);
    auto* entry = static_cast<Entry*>(Element());
    auto* edit = static_cast<QLineEdit*>(Widget());
    if (!entry) {
        return;
    }
    // A view with no text shows an empty edit.
    QString text = ToQString(entry->Text().value_or(""));
    // setText moves the cursor to the end and drops the selection. It therefore runs only when the
    // text really differs, such as a change made by the view, not the echo of the user's own
    // typing.
    if (edit->text() != text) {
        edit->setText(text);
    }
    edit->setPlaceholderText(ToQString(entry->Placeholder()));
    // What the box asks for is its name for assistive tools, as it is for a sighted user.
    edit->setAccessibleName(ToQString(entry->Placeholder()));
    edit->setEchoMode(entry->IsPassword() ? QLineEdit::Password : QLineEdit::Normal);
    // Keyboards other than the four named ones give no hint.
    Qt::InputMethodHints hints = Qt::ImhNone;
    switch (entry->Keyboard()) {
    case Keyboard::Numeric:
        hints = Qt::ImhFormattedNumbersOnly;
        break;
    case Keyboard::Email:
        hints = Qt::ImhEmailCharactersOnly;
        break;
    case Keyboard::Telephone:
        hints = Qt::ImhDialableCharactersOnly;
        break;
    case Keyboard::Url:
        hints = Qt::ImhUrlCharactersOnly;
        break;
    default:
        break;
    }
    // The password hints are added to the keyboard hint, so a numeric password keeps
    // ImhFormattedNumbersOnly while also hiding the text and turning off prediction.
    if (entry->IsPassword()) {
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    }
    edit->setInputMethodHints(hints);
    edit->setFont(ToQFont({ std::nullopt, entry->FontSize(), FontAttributes::None }));
    // Unset colours fall back to black text, the usual placeholder colour and a white field.
    InputLook::Apply(*edit, ToQColor(entry->TextColor(), Qt::black),
        ToQColor(entry->PlaceholderColor(), InputLook::UsualPlaceholder),
        ToQColor(entry->BackgroundColor(), Qt::white));
}

} // namespace tk::qt
