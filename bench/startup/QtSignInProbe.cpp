// The demo's sign-in page written by hand on Qt Widgets, reporting when its window has first
// been painted: the least a Qt program pays to start and paint that page. It shows what the
// demo's page shows, in the same fonts and colours: two headlines (bold and italic), an empty
// message line, the instruction, a password box with its placeholder and a round "Go" button.
#include <QApplication>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

#include "app/AppTexts.h"
#include "bench/startup/FirstPaintSignal.h"

namespace {

// The sign-in page's text sizes in pixels: headlines, body text and the button's caption.
constexpr int HeadlineSize = 20;
constexpr int BodySize = 16;
constexpr int CaptionSize = 14;

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QFont Font(int pixelSize, bool bold = false, bool italic = false)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QLabel* Label(std::string_view text, const QFont& font, Qt::Alignment alignment)
{
    auto* label = new QLabel(Text(text));
    label->setFont(font);
    label->setAlignment(alignment);
    return label;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // The caption's size is the application's, so that no widget starts in a font nobody shows.
    QApplication::setFont(Font(CaptionSize));
    bench::FirstPaintSignal signal;

    QWidget window;
    window.setWindowTitle(QStringLiteral("Dispatch desk — Sign in"));
    QPalette colours = window.palette();
    colours.setColor(QPalette::Window, Qt::white);
    window.setPalette(colours);
    window.setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(&window);
    // The window's size is set below; the layout need not hand size limits to the window.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addStretch();
    layout->addWidget(
        Label(demo::AppTexts::SignInHeadline, Font(HeadlineSize, true), Qt::AlignCenter));
    layout->addStretch();
    layout->addWidget(
        Label(demo::AppTexts::SignInSubheadline, Font(HeadlineSize, false, true), Qt::AlignCenter));
    layout->addStretch();
    QLabel* message = Label({}, Font(BodySize), Qt::AlignLeft);
    QPalette messageColours = message->palette();
    messageColours.setColor(QPalette::WindowText, QColor(220, 20, 60));
    message->setPalette(messageColours);
    layout->addWidget(message);
    layout->addStretch();
    layout->addWidget(Label(demo::AppTexts::SignInInstruction, Font(BodySize), Qt::AlignLeft));
    layout->addStretch();

    auto* code = new QLineEdit;
    code->setFont(Font(BodySize));
    code->setEchoMode(QLineEdit::Password);
    code->setPlaceholderText(Text(demo::AppTexts::AccessCodePlaceholder));
    layout->addWidget(code, 0, Qt::AlignLeft);
    layout->addStretch();

    auto* go = new QPushButton(Text(demo::AppTexts::SignInCaption));
    go->setFlat(true);
    go->setFixedSize(60, 60);
    QPalette goColours = go->palette();
    goColours.setColor(QPalette::ButtonText, QColor(0, 122, 255));
    go->setPalette(goColours);
    layout->addWidget(go, 0, Qt::AlignRight);

    window.resize(390, 844);
    window.show();
    return QApplication::exec();
}
