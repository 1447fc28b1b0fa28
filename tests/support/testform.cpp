// SPDX-License-Identifier: MIT
#include "support/testform.h"

// Records boxes by swapping in its own presenter. The earlier one stays in previous_ until the
// destructor puts it back. Start writes a test file and opens it from the catalogue.
BoxRecorder::BoxRecorder()
    : previous_(SetBoxPresenter([this](const BoxRequest& box) { boxes_.push_back(box); })) {}

BoxRecorder::~BoxRecorder() {
    SetBoxPresenter(previous_);
}

QString BoxRecorder::OnlyText() const {
    EXPECT_EQ(boxes_.size(), 1u);
    return boxes_.empty() ? QString() : boxes_.back().text;
}

QStringList TestLines(const std::vector<QStringList>& scores, const QStringList& results) {
    // The first question's answer count is declared for all of them, so every row needs the same
    // length; with no questions it is 2.
    const int answers = scores.empty() ? 2 : int(scores[0].size());
    QStringList lines{QString::number(scores.size()), QString::number(answers)};
    for (size_t i = 0; i < scores.size(); ++i) {
        lines << QStringLiteral("Вопрос %1").arg(i);
        for (int k = 0; k < scores[i].size(); ++k)
            lines << QStringLiteral("Ответ %1.%2").arg(i).arg(k + 1) << scores[i][k];
    }
    return lines << QStringLiteral("***") << results;
}

void FormTest::Start(const QStringList& lines) {
    folder.WriteLines(QStringLiteral("exin.tst"), lines);
    form.N5->trigger();
    Click(form.Label1);
}

QStringList FormTest::Captions() const {
    return {form.lbQuest->Caption(), form.lbOne->Caption(), form.lbTwo->Caption(),
            form.lbThree->Caption()};
}
