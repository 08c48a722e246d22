#pragma once
// A tab panel: captions on top, a frame, and one page per caption. Each page
// is a transparent container covering the panel; controls placed on a page
// are its children, so they show only while their page is in front and move
// with the panel when it moves. Their own visibility is kept apart: hiding a
// control on a page stays in force when the page comes back.

#include <QWidget>

#include <vector>

class QTabBar;

class TabPanel : public QWidget {
    Q_OBJECT
public:
    explicit TabPanel(const QStringList &captions, QWidget *parent = nullptr);

    int pageCount() const { return int(m_pages.size()); }
    QWidget *page(int index) const;
    QString caption(int index) const;

    int value() const { return m_value; }   // the page in front, from 0
    // Brings a page to the front; change is raised also when it already was.
    void setValue(int index);

    void setTextSize(int points);   // the design's points: one pixel each
    int tabBarHeight() const;

    QTabBar *tabBar() const { return m_bar; }

signals:
    void change();

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    void layoutParts();
    void showPage(int index);

    QTabBar *m_bar = nullptr;
    std::vector<QWidget *> m_pages;
    int m_value = 0;
};
