#include "controls/DrawingCache.h"

#include <QApplication>
#include <QHash>
#include <QIcon>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QWidget>

namespace {

// The application's own style, whose standard icons are each made once.
class KeptIconsStyle : public QProxyStyle {
public:
    explicit KeptIconsStyle(const QString &key) : QProxyStyle(key) { }

    QIcon standardIcon(StandardPixmap which, const QStyleOption *option, const QWidget *widget) const override
    {
        // An icon asked with an option may follow it: made as the style
        // makes it. Without one it follows the writing direction alone
        // (Back points the other way right to left).
        if (option)
            return QProxyStyle::standardIcon(which, option, widget);
        const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
        const int key = int(which) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
        auto kept = m_kept.constFind(key);
        if (kept == m_kept.cend())
            kept = m_kept.insert(key, QProxyStyle::standardIcon(which, nullptr, widget));
        return *kept;
    }

    // Another style or icon theme makes them anew.
    void unpolish(QApplication *application) override
    {
        m_kept.clear();
        QProxyStyle::unpolish(application);
    }

private:
    mutable QHash<int, QIcon> m_kept;
};

}   // namespace

void InstallDrawingCacheBound()
{
    QPixmapCache::setCacheLimit(kDrawingCacheKB);
    if (!dynamic_cast<KeptIconsStyle *>(QApplication::style()))
        QApplication::setStyle(new KeptIconsStyle(QApplication::style()->name()));
}
