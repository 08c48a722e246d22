/*
 * Builds a panel from a QTabBar and one child page widget per caption, with all pages stacked to
 * cover the whole panel and the bar centred on top, straddling the painted frame. m_value holds
 * the page in front, and showPage sets it and shows only that page. A user's tab switch
 * (currentChanged), a click on the tab already in front (tabBarClicked) and setValue each emit
 * change once. layoutParts must run after any size or font change, since both it and paintEvent
 * read the bar's size hint.
 */
#include "controls/TabPanel.h"

#include <QPainter>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>

TabPanel::TabPanel(const QStringList &captions, QWidget *parent) : QWidget(parent)
{
    m_bar = new QTabBar(this);
    m_bar->setExpanding(false);
    m_bar->setDrawBase(false);
    m_bar->setFocusPolicy(Qt::TabFocus);
    for (const QString &c : captions) {
        m_bar->addTab(c);
        auto *page = new QWidget(this);
        page->setObjectName(QStringLiteral("page:") + c);
        m_pages.push_back(page);
    }
    // Pages made after the bar stack above it, so the bar is raised back on top.
    m_bar->raise();
    connect(m_bar, &QTabBar::currentChanged, this, [this](int index) {
        // Ignores -1 (no tabs) and the currentChanged(0) the first addTab fires while m_value is
        // already 0.
        if (index < 0 || index == m_value)
            return;
        showPage(index);
        emit change();
    });
    // A click on the caption already in front is a change as well.
    connect(m_bar, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0 && index == m_value)
            emit change();
    });
    // With no captions the loop does nothing and m_value stays 0.
    showPage(0);
    layoutParts();
}

QWidget *TabPanel::page(int index) const
{
    return index >= 0 && index < pageCount() ? m_pages[index] : nullptr;
}

QString TabPanel::caption(int index) const
{
    return m_bar->tabText(index);
}

void TabPanel::setValue(int index)
{
    if (index < 0 || index >= pageCount())
        return;
    if (index != m_value) {
        // Blocked so the currentChanged handler does not emit a second change.
        const QSignalBlocker block(m_bar);
        m_bar->setCurrentIndex(index);
        showPage(index);
    }
    emit change();
}

void TabPanel::showPage(int index)
{
    m_value = index;
    for (int i = 0; i < pageCount(); ++i)
        m_pages[i]->setVisible(i == index);
}

void TabPanel::setTextSize(int points)
{
    QFont f = m_bar->font();
    // Sizes come as the design's points, one pixel each.
    f.setPixelSize(points);
    m_bar->setFont(f);
    layoutParts();
}

int TabPanel::tabBarHeight() const
{
    return m_bar->sizeHint().height();
}

void TabPanel::resizeEvent(QResizeEvent *)
{
    layoutParts();
}

void TabPanel::layoutParts()
{
    // Captions centred across the top, straddling the frame's upper edge.
    const QSize hint = m_bar->sizeHint();
    // Example: a hint 300 wide in a 500-wide panel gives x 100; in a 200-wide panel the bar is cut
    // to 200 at x 0.
    const int w = std::min(hint.width(), width());
    m_bar->setGeometry((width() - w) / 2, 0, w, hint.height());
    for (QWidget *p : m_pages)
        p->setGeometry(0, 0, width(), height());
    m_bar->raise();
    update();
}

void TabPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QStyleOptionTabWidgetFrame opt;
    opt.initFrom(this);
    // With a bar hint 24 high the frame starts at y 12, halfway down the captions.
    const int top = m_bar->sizeHint().height() / 2;
    opt.rect = QRect(0, top, width(), height() - top);
    opt.shape = QTabBar::RoundedNorth;
    opt.tabBarSize = m_bar->size();
    opt.tabBarRect = m_bar->geometry();
    opt.lineWidth = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    style()->drawPrimitive(QStyle::PE_FrameTabWidget, &opt, &p, this);
}
