#pragma once
// The parts a control's accessible object has made (Leaf), each made once
// and registered with Qt under a key of the owner's choosing, so a screen
// reader asking twice gets the same object; all are let go with the cache.

#include <QAccessible>
#include <QHash>

#include <optional>
#include <utility>

namespace accessible {

template <typename Key>
class ChildCache {
public:
    ChildCache() = default;
    ~ChildCache() { clear(); }
    ChildCache(const ChildCache &) = delete;
    ChildCache &operator=(const ChildCache &) = delete;

    // The part kept under `key`; nullptr for none.
    QAccessibleInterface *find(const Key &key) const
    {
        const auto found = m_ids.constFind(key);
        return found == m_ids.constEnd() ? nullptr : QAccessible::accessibleInterface(*found);
    }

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

    // Each part kept is filed anew under the key `where(part)` gives it, or
    // let go where that gives none (a part whose place is gone).
    template <typename Where>
    void refile(Where where)
    {
        QHash<Key, QAccessible::Id> kept;
        for (auto i = m_ids.constBegin(); i != m_ids.constEnd(); ++i) {
            QAccessibleInterface *part = QAccessible::accessibleInterface(i.value());
            const std::optional<Key> key = part ? where(part) : std::nullopt;
            if (key && !kept.contains(*key))
                kept.insert(*key, i.value());
            else if (part)
                QAccessible::deleteAccessibleInterface(i.value());
        }
        m_ids = std::move(kept);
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
