// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dialogs.h"
#include "support/testsupport.h"
#include "ui/testmain.h"

#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

// Records every message and error box instead of showing it, for as long as it lives.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    const std::vector<BoxRequest>& Boxes() const { return boxes_; }
    // Text of the only box shown; fails the test when there was not exactly one.
    QString OnlyText() const;

private:
    std::vector<BoxRequest> boxes_;
    BoxPresenter previous_;
};

// Lines of a description file: question i reads "Вопрос i", its answer k "Ответ i.k"
// and that answer's score line is scores[i][k]; then the spacer and the results.
QStringList TestLines(const std::vector<QStringList>& scores, const QStringList& results);

// The window on a fresh data/ folder, shown offscreen, with boxes recorded.
class FormTest : public testing::Test {
protected:
    FormTest() { form.show(); }

    // Writes data/exin.tst, goes back to the catalogue and clicks the test's title.
    void Start(const QStringList& lines);
    void Click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }
    // The layer the user sees.
    QWidget* Front() const { return form.FrontControl(); }
    QStringList Captions() const;

    DataFolder folder;
    BoxRecorder boxes;
    TForm1 form;
};
