#include "controls/DrawingCache.h"

#include <QPixmapCache>

void InstallDrawingCacheBound()
{
    QPixmapCache::setCacheLimit(kDrawingCacheKB);
}
