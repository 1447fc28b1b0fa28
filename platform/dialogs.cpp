// SPDX-License-Identifier: MIT
#include "platform/dialogs.h"

#include "platform/centring.h"
#include "platform/events.h"

#include <QAccessible>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A label (so assistive technology reads it as one) that lays its plain text out
// itself: a label breaks only at blanks, and one long word would widen the box
// past the screen.
class BoxText : public QLabel {
public:
    explicit BoxText(const QString& text) : QLabel(text) {
        setTextFormat(Qt::PlainText);
        setWordWrap(true);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    }

    // Width of the longest paragraph on one line.
    int NaturalWidth() const {
        int widest = 0;
        for (const QString& paragraph : text().split(u'\n'))
            widest = std::max(widest, fontMetrics().horizontalAdvance(paragraph));
        return widest + 1;
    }

    int heightForWidth(int width) const override { return Layout(width, nullptr); }
    QSize sizeHint() const override { return {width(), heightForWidth(width())}; }
    QSize minimumSizeHint() const override { return {1, heightForWidth(width())}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        Layout(width(), &painter);
    }

private:
    // Lays the text out at the width, drawing it when a painter is given; returns the height.
    int Layout(int width, QPainter* painter) const {
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        int y = 0;
        for (const QString& paragraph : text().split(u'\n')) {
            QTextLayout layout(paragraph, font());
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, y));
                y += fontMetrics().lineSpacing();
            }
            layout.endLayout();
            if (painter)
                layout.draw(painter, QPointF());
        }
        return y;
    }
};

QStyle::StandardPixmap PixmapOf(QMessageBox::Icon icon) {
    switch (icon) {
    case QMessageBox::Critical:
        return QStyle::SP_MessageBoxCritical;
    case QMessageBox::Warning:
        return QStyle::SP_MessageBoxWarning;
    case QMessageBox::Question:
        return QStyle::SP_MessageBoxQuestion;
    default:
        return QStyle::SP_MessageBoxInformation;
    }
}

void ShowModalBox(const BoxRequest& request) {
    TMessageBox box(request);
    box.exec();
}

BoxPresenter& Presenter() {
    static BoxPresenter presenter = ShowModalBox;
    return presenter;
}

} // namespace

QString ApplicationTitle;

TMessageBox::TMessageBox(const BoxRequest& request) : text_(request.text) {
    setWindowTitle(request.caption);
    setModal(true);
    new ScreenCentring(this);

    auto* row = new QHBoxLayout;
    row->setSpacing(style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing) * 2);
    if (request.icon != QMessageBox::NoIcon) {
        auto* icon = new QLabel;
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        icon->setPixmap(style()->standardIcon(PixmapOf(request.icon)).pixmap(size, size));
        row->addWidget(icon, 0, Qt::AlignTop);
    }
    auto* text = new BoxText(request.text);
    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->setWidget(text);
    scroller->setBackgroundRole(QPalette::Window);
    row->addWidget(scroller, 1);

    // A classic box's OK: no icon, whatever the desktop's style says.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    buttons->setCenterButtons(true);
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    ok->setIcon(QIcon());
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->addLayout(row);
    column->addWidget(buttons);
    column->setSizeConstraint(QLayout::SetFixedSize);

    // Short texts stay on one line, longer ones wrap at a comfortable width, and
    // only a very long text widens the box, never past the screen; what still does
    // not fit scrolls.
    const QScreen* screen = this->screen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
    const int chrome = 160; // icon, margins, button row and frame
    int width = std::min(text->NaturalWidth(), std::max(300, std::min(500, available.width() / 2)));
    if (text->heightForWidth(width) > available.height() / 2)
        width = std::min(text->NaturalWidth(), available.width() * 4 / 5 - chrome);
    const int height = text->heightForWidth(width);
    const int maxHeight = available.height() - chrome;
    const int bar = height > maxHeight ? scroller->verticalScrollBar()->sizeHint().width() : 0;
    scroller->setFixedSize(width + bar, std::min(height, maxHeight));
    text->setFixedWidth(width);
}

void TMessageBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    QAccessibleEvent alert(this, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
}

BoxPresenter SetBoxPresenter(BoxPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

void ShowMessage(const QString& text) {
    Presenter()({ApplicationTitle, text, QMessageBox::NoIcon});
}

// Shown once the command that asked for it has returned: a screen reader that chose
// the command gets its answer before the modal box runs a loop of its own.
void ShowTextBox(const QString& caption, const QString& text) {
    QTimer::singleShot(0, qApp, [caption, text] {
        DispatchEvent([&] { Presenter()({caption, text, QMessageBox::NoIcon}); });
    });
}

void ShowErrorBox(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    Presenter()({ApplicationTitle, text, QMessageBox::Critical});
}
