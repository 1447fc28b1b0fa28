// SPDX-License-Identifier: MIT
// Prints where the window puts things, as shell assignments, for the scripts
// that drive the real window (scripts/geometry.sh builds and runs it), so that
// they read the one table the window is built from.
#include "ui/catalogue.h"

#include <cstdio>

namespace {

void PrintRect(const ClientRect& rect, const char* around) {
    std::printf("%c%d %d %d %d%c", around[0], rect.left, rect.top, rect.width, rect.height,
                around[1]);
}

} // namespace

int main() {
    std::printf("client_w=%d client_h=%d title_left=%d\n", ClientWidth, ClientHeight, TitleLeft);
    std::printf("title_tops=(");
    for (const CatalogueRow& row : Catalogue)
        std::printf(" %d", row.top);
    std::printf(" )\nquestion=");
    PrintRect(QuestionRect, "()");
    std::printf("\nanswers=(");
    for (const ClientRect& answer : AnswerRects) {
        std::printf(" ");
        PrintRect(answer, "\"\"");
    }
    std::printf(" )\n");
}
