#include "ui/testmain.h"

#include "engine/teststate.h"
#include "platform/graphics.h"

#include <QApplication>

TForm1* Form1 = nullptr;

namespace {

constexpr int ClientWidth = 330;
constexpr int ClientHeight = 299;
constexpr int TitleLeft = 53;

// Binds a handler method to a control's event.
template <class Event, class... Args> Event Bind(TForm1* form, void (TForm1::*handler)(Args...)) {
    return [form, handler](Args... args) { (form->*handler)(args...); };
}

} // namespace

TForm1::TForm1() : TForm(ClientWidth, ClientHeight) {
    setWindowTitle(QStringLiteral("Сборник психологических тестов"));
    setFont(SansSerifFont(10));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, clBtnFace());
    palette.setColor(QPalette::WindowText, clWindowText());
    setPalette(palette);
    CreateMenu();
    // Created bottom to top: a later sibling lies above the ones before it.
    CreateMemo();
    CreateQuestionPanel();
    CreateCatalogue();
}

void TForm1::CreateMenu() {
    MainMenu1 = menuBar();
    // The menu bar and its drop-down speak the system's menu font, not the form's.
    MainMenu1->setFont(QApplication::font("QMenuBar"));
    N1 = MainMenu1->addMenu(QStringLiteral("Тесты"));
    N5 = new TMenuItem(QStringLiteral("Список тестов"), this);
    N5->OnClick = Bind<TNotifyEvent>(this, &TForm1::N5Click);
    N1->addAction(N5);
    N6 = N1->addSeparator();
    N4 = new TMenuItem(QStringLiteral("Выход"), this);
    N4->OnClick = Bind<TNotifyEvent>(this, &TForm1::N4Click);
    N1->addAction(N4);
}

void TForm1::CreateMemo() {
    Memo = new TMemo(Client());
    Memo->setGeometry(0, 0, ClientWidth, ClientHeight);
    Memo->setFont(SansSerifFont(11, fsBold));
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Base, clBlack);
    palette.setColor(QPalette::Text, clLime);
    Memo->setPalette(palette);
    Memo->hide();
}

void TForm1::CreateQuestionPanel() {
    pnTest = new TPanel(Client());
    pnTest->setGeometry(0, 0, ClientWidth, ClientHeight);
    pnTest->SetColor(clBlack);
    pnTest->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::pnTestMouseMove);

    lbQuest = AddQuestionLabel({16, 13, 293, 66}, QStringLiteral("lbQuest"), clYellow);
    lbQuest->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::pnTestMouseMove);
    Bevel1 = new TBevel(pnTest);
    Bevel1->setGeometry(15, 83, 312, 3);
    lbOne = AddQuestionLabel({16, 92, 293, 40}, QStringLiteral("lbOne"), clSilver);
    lbOne->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbOneClick);
    lbOne->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbOneMouseMove);
    lbTwo = AddQuestionLabel({16, 139, 293, 41}, QStringLiteral("lbTwo"), clSilver);
    lbTwo->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbTwoClick);
    lbTwo->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbTwoMouseMove);
    lbThree = AddQuestionLabel({16, 186, 293, 41}, QStringLiteral("lbThree"), clSilver);
    lbThree->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbThreeClick);
    lbThree->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbThreeMouseMove);
}

TLabel* TForm1::AddQuestionLabel(const QRect& geometry, const QString& name, const QColor& color) {
    auto* label = new TLabel(pnTest, name);
    label->setGeometry(geometry);
    label->setFont(SansSerifFont(11, fsBold));
    SetFontColor(*label, color);
    label->SetAlignment(Qt::AlignCenter);
    label->SetWordWrap(true);
    return label;
}

void TForm1::CreateCatalogue() {
    pnMenu = new TPanel(Client());
    pnMenu->setGeometry(0, 0, ClientWidth, ClientHeight);
    pnMenu->SetColor(clMenu());
    Label1 = AddTitle(13, QStringLiteral("Экстраверт или интраверт?"), &TForm1::Label1Click);
    Label2 = AddTitle(38, QStringLiteral("Умение отдыхать..."), &TForm1::Label2Click);
    Label9 = AddTitle(64, QStringLiteral("Умение отдыхать - 2"), &TForm1::Label9Click);
    Label6 = AddTitle(90, QStringLiteral("Общительный ли Вы человек?"), &TForm1::Label6Click);
    Label4 = AddTitle(116, QStringLiteral("Пессимист или оптимист?"), &TForm1::Label4Click);
    Label8 =
        AddTitle(141, QStringLiteral("Близки ли Вы к золотой середине?"), &TForm1::Label8Click);
    Label5 =
        AddTitle(167, QStringLiteral("Умеете ли Вы контролировать себя?"), &TForm1::Label5Click);
    Label7 = AddTitle(193, QStringLiteral("Лёгкий ли у Вас характер?"), &TForm1::Label7Click);
    Label3 = AddTitle(219, QStringLiteral("Эмоциональная стойкость..."), &TForm1::Label3Click);
    Label16 = AddTitle(245, QStringLiteral("Как у Вас с чувством юмора?"), &TForm1::Label16Click);
}

TLabel* TForm1::AddTitle(int top, const QString& caption, void (TForm1::*click)(TObject*)) {
    auto* label = new TLabel(pnMenu, caption);
    label->move(TitleLeft, top);
    label->setFont(SansSerifFont(13));
    SetFontColor(*label, clBlue);
    label->setCursor(Qt::PointingHandCursor);
    label->SetAutoSize(true);
    label->OnClick = Bind<TNotifyEvent>(this, click);
    label->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::Label1MouseMove);
    label->OnMouseLeave = Bind<TNotifyEvent>(this, &TForm1::Label1MouseLeave);
    return label;
}

void TForm1::Label1Click(TObject*) {
    TestFile = QStringLiteral("exin.tst");
    NewTest();
}

void TForm1::Label2Click(TObject*) {
    TestFile = QStringLiteral("dosug.tst");
    NewTest();
}

void TForm1::Label3Click(TObject*) {
    TestFile = QStringLiteral("emoz.tst");
    NewTest();
}

void TForm1::Label4Click(TObject*) {
    TestFile = QStringLiteral("optim.tst");
    NewTest();
}

void TForm1::Label5Click(TObject*) {
    TestFile = QStringLiteral("contr.tst");
    NewTest();
}

void TForm1::Label6Click(TObject*) {
    TestFile = QStringLiteral("obs.tst");
    NewTest();
}

void TForm1::Label7Click(TObject*) {
    TestFile = QStringLiteral("char.tst");
    NewTest();
}

void TForm1::Label8Click(TObject*) {
    TestFile = QStringLiteral("golg.tst");
    NewTest();
}

void TForm1::Label9Click(TObject*) {
    TestFile = QStringLiteral("dosug2.tst");
    NewTest();
}

void TForm1::Label16Click(TObject*) {
    TestFile = QStringLiteral("jumor.tst");
    NewTest();
}

void TForm1::Label1MouseMove(TObject* Sender, int, int) {
    if (auto* title = qobject_cast<TLabel*>(Sender))
        SetFontStyle(*title, fsUnderline);
}

void TForm1::Label1MouseLeave(TObject* Sender) {
    if (auto* title = qobject_cast<TLabel*>(Sender))
        SetFontStyle(*title, 0);
}

void TForm1::lbOneClick(TObject*) {
    AnswerQuest(ScoreOne);
}
void TForm1::lbTwoClick(TObject*) {
    AnswerQuest(ScoreTwo);
}
void TForm1::lbThreeClick(TObject*) {
    AnswerQuest(ScoreThree);
}

void TForm1::HighlightAnswer(TLabel* answer) {
    for (TLabel* label : {lbOne, lbTwo, lbThree})
        SetFontColor(*label, label == answer ? clLime : clSilver);
}

void TForm1::lbOneMouseMove(TObject*, int, int) {
    HighlightAnswer(lbOne);
}
void TForm1::lbTwoMouseMove(TObject*, int, int) {
    HighlightAnswer(lbTwo);
}
void TForm1::lbThreeMouseMove(TObject*, int, int) {
    HighlightAnswer(lbThree);
}
void TForm1::pnTestMouseMove(TObject*, int, int) {
    HighlightAnswer(nullptr);
}

void TForm1::N5Click(TObject*) {
    pnMenu->show();
    pnMenu->raise();
}

void TForm1::N4Click(TObject*) {
    Close();
}
