// Pictures of the two summary pages and the Category/Month View filled with a household's figures, in
// both window modes, saved for looking at (COINHARBOR_SHOTS names the folder;
// a temporary folder of the run otherwise). Each is also checked: no text of a shown
// column, heading or total field is wider than its place.

#include "SummaryFixture.h"
#include "support/ShotsFolder.h"

#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

QString shotPath(const QString &name)
{
    return ShotPath(QStringLiteral("coinharbor-") + name + QStringLiteral(".png"));
}

// Texts of the shown columns firstColumn..lastColumn and of their headings that need
// more room than their column has (a cell keeps 2 pixels each side).
QStringList cutOff(const ListBox *lb, const QString &name, int firstColumn, int lastColumn)
{
    QStringList faults;
    const QFontMetrics cells(lb->font());
    const QFontMetrics heads(lb->horizontalHeader()->font());
    for (int c = firstColumn; c <= lastColumn; ++c) {
        const int room = lb->columnWidth(c) - 4;
        if (lb->hasHeading() && heads.horizontalAdvance(lb->heading(c)) > room)
            faults << QStringLiteral("%1 heading %2 \"%3\"").arg(name).arg(c).arg(lb->heading(c));
        for (int r = 0; r < lb->rowCount(); ++r)
            if (cells.horizontalAdvance(lb->cell(r, c)) > room)
                faults << QStringLiteral("%1 row %2 column %3 \"%4\"")
                              .arg(name)
                              .arg(r)
                              .arg(c)
                              .arg(lb->cell(r, c));
    }
    return faults;
}

QStringList fieldCutOff(const ListBox *field, const QString &name)
{
    const int need = QFontMetrics(field->font()).horizontalAdvance(field->cell(0, 0)) + 4;
    if (need > field->viewport()->width())
        return {QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                    .arg(name, field->cell(0, 0))
                    .arg(need)
                    .arg(field->viewport()->width())};
    return {};
}

QStringList labelCutOff(const QLabel *label, const QString &name)
{
    const int need = label->fontMetrics().horizontalAdvance(label->text());
    if (need > label->width())
        return {QStringLiteral("%1 \"%2\" needs %3 px, has %4")
                    .arg(name, label->text())
                    .arg(need)
                    .arg(label->width())};
    return {};
}

class SummaryPictures : public SummaryWindowTest, public ::testing::WithParamInterface<bool> {
protected:
    bool Wide() const override { return GetParam(); }

    // Long names and five-figure amounts, as a household's year has them.
    void loadHousehold()
    {
        w->Year = 2024;
        w->StartMonth = 7;
        w->ClearAllEntries();
        Bank b;
        b.BankNo = 1;
        b.Number = QStringLiteral("12-345");
        b.Initial = Money::fromText(QStringLiteral("25000.00"));
        w->AppendAccount(b);
        b.BankNo = 2;
        b.Number = QStringLiteral("S-1");
        w->AppendAccount(b);
        category(1, "Household insurance", true, false, "1250.00");
        category(2, "Salary and bonuses", false, false, "8500.00");
        category(3, "Holidays abroad", true, false, "-1.00");
        category(4, "To savings", false, true, "-1.00");
        category(5, "Repairs to the house", true, false, "0.00");
        for (int month : {7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6}) {
            entry(month, 1, 2, "9123.45", "Salary");
            entry(month, 3, 1, "1387.65", "Insurance");
            entry(month, 9, 4, "1500.00", "Savings");
        }
        entry(8, 14, 3, "4321.09", "Flights");
        entry(3, 20, 5, "-12.50", "Refund");
        finishLoad();
    }
};

}   // namespace

TEST_P(SummaryPictures, BothSummaryPagesShowEveryColumnWhole)
{
    const bool wide = GetParam();
    w->show();
    QApplication::processEvents();
    loadHousehold();
    const QString mode = wide ? QStringLiteral("wide") : QStringLiteral("narrow");

    w->ViewTabPanel->setValue(2);
    w->MonthMenu->setListIndex(11);
    QApplication::processEvents();
    ASSERT_EQ(w->MonthLB->rowCount(), 4);
    QStringList faults = cutOff(w->MonthLB, QStringLiteral("MonthLB"), 0, 4);
    faults << fieldCutOff(w->BTotalField, QStringLiteral("BTotalField"))
           << fieldCutOff(w->MTotalField, QStringLiteral("MTotalField"))
           << fieldCutOff(w->YTotalField, QStringLiteral("YTotalField"));
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("month-summary-") + mode)));

    w->ViewTabPanel->setValue(3);
    w->CategoryMenu->setListIndex(1);
    QApplication::processEvents();
    ASSERT_EQ(w->CategoryLB->rowCount(), 12);
    faults << cutOff(w->CategoryLB, QStringLiteral("CategoryLB"), 0, 3)
           << fieldCutOff(w->TotField, QStringLiteral("TotField"))
           << fieldCutOff(w->AveField, QStringLiteral("AveField"))
           << fieldCutOff(w->YTDField, QStringLiteral("YTDField"))
           << labelCutOff(w->BudgetText, QStringLiteral("BudgetText"));
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("category-summary-") + mode)));

    // Drilled down from the category summary's first row: the Category/Month
    // View. Its text columns shorten long names as the register does; dates
    // and amounts show whole.
    w->CategoryLB->setListIndex(0);
    emit w->CategoryLB->doubleClick();
    QApplication::processEvents();
    ASSERT_EQ(w->ViewTabPanel->value(), 1);
    ASSERT_EQ(w->CatTListBox->rowCount(), 1);
    for (int c : {0, 3, 4, 5})
        faults << cutOff(w->CatTListBox, QStringLiteral("CatTListBox"), c, c);
    EXPECT_TRUE(w->grab().save(shotPath(QStringLiteral("category-month-") + mode)));
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modes, SummaryPictures, ::testing::Values(false, true),
                         [](const auto &info) { return info.param ? "Wide" : "Narrow"; });

// On a 1920 x 1080 screen at a scale of 1.5 (a desktop's 144 dots an inch)
// the window opens shorter than the design, and so does the graph's canvas:
// the graph is drawn whole, smaller, from the axis's top and the budget
// line over the bars to the months beneath them, with nothing to scroll. On
// a canvas lower still (the splitter dragged down) the graph opens showing
// its top, and the wheel over it scrolls down to its months.
TEST_F(SummaryWindowTest, TheGraphOnAShortWindowAtAScaleOfOneAndAHalfShowsItsTop)
{
    StandInScreen({QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720)});
    w->show();
    QApplication::processEvents();
    load();
    w->ViewTabPanel->setValue(3);
    w->CategoryMenu->setListIndex(0);   // Food: 80.00 and 150.00, budget 100.00
    w->CatTabPanel->setValue(1);
    QApplication::processEvents();
    Canvas *canvas = w->CatCanvas;
    ASSERT_TRUE(canvas->isVisible());
    struct Ink {
        int top, bottom, green, height;
    };
    // The rows of the graph's ink at a scale of 1.5, inside the canvas's
    // edge (which the focus ring may take).
    constexpr int edge = 4;
    auto ink = [canvas](const QString &name) {
        constexpr double ratio = 1.5;
        QImage shot((QSizeF(canvas->size()) * ratio).toSize(), QImage::Format_RGB32);
        shot.setDevicePixelRatio(ratio);
        canvas->render(&shot);
        const QString file = QStringLiteral("coinharbor-graph-at-1.5-") + name + QStringLiteral(".png");
        EXPECT_TRUE(shot.save(ShotPath(file)));
        // The graph's paper, right of the lines' ends.
        const QColor paper = shot.pixelColor(shot.width() - 2 * edge, edge);
        Ink found {shot.height(), -1, 0, shot.height()};
        for (int y = edge; y < shot.height() - edge; ++y)
            for (int x = edge; x < shot.width() - edge; ++x) {
                const QColor c = shot.pixelColor(x, y);
                if (c != paper) {
                    found.top = std::min(found.top, y);
                    found.bottom = std::max(found.bottom, y);
                }
                if (c.green() > 150 && c.red() < 100 && c.blue() < 100)
                    ++found.green;
            }
        return found;
    };
    ASSERT_LT(canvas->height(), 250) << "the window did not open shorter than the design";
    const Ink whole = ink(QStringLiteral("whole"));
    EXPECT_GT(whole.top, edge) << "the graph's top is cut off";
    EXPECT_LT(whole.bottom, whole.height - edge - 1) << "the graph's foot is cut off";
    EXPECT_GT(whole.green, 0) << "no budget line";
    EXPECT_FALSE(w->CatScrollBar->isEnabled());

    // The splitter low: a canvas of 100 points.
    app.WinCentre = app.Winsize - 202 - 100;
    w->RedrawWindow();
    QApplication::processEvents();
    ASSERT_EQ(canvas->height(), 100);
    const Ink top = ink(QStringLiteral("top"));
    EXPECT_GT(top.top, edge) << "the graph's top is cut off";
    EXPECT_GT(top.green, 0) << "no budget line";
    ASSERT_TRUE(w->CatScrollBar->isEnabled());
    for (int turn = 0; turn < 50 && w->CatScrollBar->value() < w->CatScrollBar->maximum(); ++turn) {
        const QPointF at(canvas->width() / 2.0, canvas->height() / 2.0);
        QWheelEvent down(at, canvas->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                         Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas, &down);
    }
    EXPECT_EQ(w->CatScrollBar->value(), w->CatScrollBar->maximum()) << "the wheel does not scroll the graph";
    QApplication::processEvents();
    const Ink foot = ink(QStringLiteral("foot"));
    EXPECT_LT(foot.bottom, foot.height - edge - 1) << "the graph's foot is cut off";
}
