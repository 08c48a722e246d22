// Qt's own table under a screen reader, for comparison with the register: a
// plain QTableView of the rows of a tab-separated file (its first line the
// headings), whole rows chosen one at a time, the keys on the first row.
// Nothing of the program is linked. The window is named by the file, as the
// program's window is named by its data file.
//
//   qt-table FILE.tsv

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: qt-table FILE.tsv\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "qt-table: cannot read %s\n", argv[1]);
        return 1;
    }
    QStandardItemModel model;
    QTextStream in(&file);
    bool headings = true;
    while (!in.atEnd()) {
        const QStringList cells = in.readLine().split(QLatin1Char('\t'));
        if (headings) {
            model.setHorizontalHeaderLabels(cells);
            headings = false;
            continue;
        }
        QList<QStandardItem *> row;
        for (const QString &c : cells) {
            auto *item = new QStandardItem(c);
            item->setEditable(false);
            row << item;
        }
        model.appendRow(row);
    }
    QTableView view;
    view.setModel(&model);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.verticalHeader()->hide();
    view.setWindowTitle(QFileInfo(file.fileName()).fileName());
    view.resize(900, 700);
    view.show();
    view.setFocus();
    view.selectRow(0);
    return app.exec();
}
