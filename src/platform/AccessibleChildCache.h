#pragma once
// The parts a control's accessible object has made (Leaf), each made once
// and registered with Qt under a key of the owner's choosing, so a screen
// reader asking twice gets the same object; all are let go with the cache.

#include <QAccessible>
#include <QHash>

#include <utility>

namespace accessible {

template <typename Key>
class ChildCache {
public:
    ChildCache() = default;
    ~ChildCache() { clear(); }
    ChildCache(const ChildCache &) = delete;
    ChildCache &operator=(const ChildCache &) = delete;

    // The part kept under `key`, or the one `make()` makes, kept from now on.
    template <typename Make>
    QAccessibleInterface *get(const Key &key, Make make)
    {
        if (const auto found = m_ids.constFind(key); found != m_ids.constEnd())
            if (QAccessibleInterface *kept = QAccessible::accessibleInterface(*found))
                return kept;
        QAccessibleInterface *made = make();
        m_ids.insert(key, QAccessible::registerAccessibleInterface(made));
        return made;
    }

    void clear()
    {
        for (QAccessible::Id id : std::as_const(m_ids))
            if (QAccessible::accessibleInterface(id))
                QAccessible::deleteAccessibleInterface(id);
        m_ids.clear();
    }

private:
    QHash<Key, QAccessible::Id> m_ids;
};

}   // namespace accessible
