/*
 * A leaf's window is its control's top-level window, or null once the control is gone.
 */
#include "screenreader/AccessibleLeaf.h"

#include <QWindow>

namespace accessible {

QWindow *Leaf::window() const
{
    return m_control ? m_control->window()->windowHandle() : nullptr;
}

}   // namespace accessible
