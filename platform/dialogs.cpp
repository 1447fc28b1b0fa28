#include "platform/dialogs.h"

#include "platform/forms.h"

namespace {

void ShowModalBox(const BoxRequest& request) {
    QMessageBox box(request.icon, request.caption, request.text, QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Ok);
    box.exec();
}

BoxPresenter& Presenter() {
    static BoxPresenter presenter = ShowModalBox;
    return presenter;
}

QString Caption() {
    return Application ? Application->Title : QString();
}

} // namespace

BoxPresenter SetBoxPresenter(BoxPresenter presenter) {
    return std::exchange(Presenter(), std::move(presenter));
}

void ShowMessage(const QString& text) {
    Presenter()({Caption(), text, QMessageBox::NoIcon});
}

void ShowErrorBox(const QString& message) {
    QString text = message;
    if (!text.isEmpty() && text.back() > u'.')
        text += u'.';
    Presenter()({Caption(), text, QMessageBox::Critical});
}
